#pragma once

#include "platform/Phrase.h"

#include <QLocale>
#include <QString>

namespace core {

// The user-interface language: 0 Indonesian, 1 English.
int UiLanguage();

// The one way to show a two-language text: a platform::Phrase (Indonesian and English side by side,
// UTF-8) in the current user-interface language. Arguments go in afterwards with QString::arg;
// a text whose language is chosen later (a message kept and shown after a switch) keeps the
// Phrase itself.
inline QString say(const platform::Phrase& phrase)
{
    return phrase.in(UiLanguage());
}

// The locale of an interface language (0 Indonesian, 1 English): the names of months and days
// as that language writes them.
inline QLocale localeOf(int language)
{
    return language == 1 ? QLocale(QLocale::English, QLocale::UnitedStates)
                         : QLocale(QLocale::Indonesian, QLocale::Indonesia);
}

} // namespace core
