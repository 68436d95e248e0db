#pragma once
// Debian ships no Indonesian translation of Qt, so translations/qt_id.ts holds the program's own,
// only of the texts Qt draws here, under Qt's own contexts (QFileDialog, QFileSystemModel,
// QPlatformTheme, QGnomeTheme, QLineEdit, QWidgetTextControl), found by recording what Qt asks a
// translator for, not guessed. lrelease compiles it at build time into a resource of core
// (src/core/CMakeLists.txt); MainSettings calls followLanguageInQtTexts whenever the language is
// loaded or set. A new Qt-drawn text the program shows goes into the .ts with its context and
// source exactly as Qt has them; tests/core/tst_qttexts shows how to check one.

namespace core {

// Qt draws a few texts of its own in this program's windows: the file dialogs (labels, buttons,
// the "already exists, replace?" question), the standard buttons of message boxes, and the
// right-click menu of edit boxes. With the interface in Indonesian (0), the program's own
// translation of them is installed on the application; in English (1) it is removed, so they
// follow the language switch like every caption. Nothing happens when the language is the one
// already followed, or when there is no application yet.
void followLanguageInQtTexts(int language);

// Whether the Indonesian translation of Qt's texts is installed now.
bool qtTextsInIndonesian();

} // namespace core
