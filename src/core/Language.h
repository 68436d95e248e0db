#pragma once

#include <QString>

namespace core {

// The user-interface language: 0 Indonesian, 1 English.
int UiLanguage();

// The text in the current user-interface language.
inline QString byLanguage(const QString& indonesian, const QString& english)
{
    return UiLanguage() == 1 ? english : indonesian;
}

} // namespace core
