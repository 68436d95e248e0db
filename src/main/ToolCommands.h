#pragma once

class QWidget;

namespace main_window {

// The main window's Tools and Help menu commands. Each takes the window its boxes stand over;
// none of them writes the status line or the activity history.

// Tools: the companion tools from their folders under the program folder, and the desktop's
// on-screen keyboard, sticky notes and text editor. A missing program gives its critical box.
void menuZarnquil_Click(QWidget* parent);
void menuPlovendra_Click(QWidget* parent);
void menuMaskoret_Click(QWidget* parent); // reads "v1.3" but starts the tool of version 2.0
void menuKV_Click(QWidget* parent);
void menuSN_Click(QWidget* parent);
void menuNotepad_Click(QWidget* parent);

// Help: the help centre (its missing-help box when it is not installed), the maker's software
// page (under two items), a new mail to the maker, the About box.
void menuPusatBantuan_Click(QWidget* parent);
void menuKH_Click(QWidget* parent);
void menuPVT_Click(QWidget* parent);
void menuHubungiDeveloper_Click(QWidget* parent);
void menuTKTN_Click(QWidget* parent);

// Connects every menu item above that `window` has (found by its objectName, "menuZarnquil"
// ...) to its command, with `window` as the parent; each command runs guarded, so a failure
// shows the error box and never crosses the event loop. Items the window lacks are skipped.
void ConnectToolAndHelpMenus(QWidget* window);

} // namespace main_window
