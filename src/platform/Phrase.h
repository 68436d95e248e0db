#pragma once

#include <QString>

namespace platform {

// A text in the program's two languages (0 Indonesian, 1 English), written as UTF-8: the one
// form every two-language text takes (`ui::Phrase` above this floor, `core::say` to show one).
struct Phrase {
    const char* indonesian;
    const char* english;
    QString in(int language) const { return QString::fromUtf8(language == 1 ? english : indonesian); }
};

} // namespace platform
