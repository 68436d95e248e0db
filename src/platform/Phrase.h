#pragma once
// Two languages, Indonesian the default. A window's controls take their texts from its captions
// table (ui::Caption); every other text the program shows is a Phrase, shown with core::say in the
// current language and given its values with .arg(); a phrase used twice in a file is a named
// constexpr ui::Phrase. A message kept and shown later, after a possible language switch, keeps
// its Phrase and values and is worded when shown (a platform::KeptPhrase: the import's messages,
// backup::BackupError, the sync's notes; the main window words its lasting panels again in
// updateCaptions). Phrase lives on this floor so platform's file messages use it too; db's errors
// that carry a path or a number keep two finished texts (db::Error::inBothLanguages). Before any
// account exists the language is switched in the login and account windows' "Menu"
// (login/LanguageItem, kept in the settings at once), and the login window takes the language as it
// is each time it shows again (FormLogin::followLanguage). Qt's own texts: core/QtTexts.h.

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
