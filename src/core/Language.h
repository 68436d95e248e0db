#pragma once

#include <QLocale>
#include <QString>

namespace core {

// The user-interface language: 0 Indonesian, 1 English.
int UiLanguage();

// The text in the current user-interface language.
inline QString byLanguage(const QString& indonesian, const QString& english)
{
    return UiLanguage() == 1 ? english : indonesian;
}

// The locale of an interface language (0 Indonesian, 1 English): the names of months and days
// as that language writes them.
inline QLocale localeOf(int language)
{
    return language == 1 ? QLocale(QLocale::English, QLocale::UnitedStates)
                         : QLocale(QLocale::Indonesian, QLocale::Indonesia);
}

} // namespace core
