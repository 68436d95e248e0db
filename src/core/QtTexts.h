#pragma once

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
