#pragma once

#include "platform/Phrase.h"

#include <QKeySequence>
#include <functional>
#include <span>
#include <vector>

class QWidget;

namespace core {

class MainWindowPort;

// The windows whose menus take entries.
enum class MenuWindow {
    Main,       // the main window of a logged-in user
    Login,      // the login window
    NewAccount, // the account window (the first window on a computer without an account)
    // The settings window: a button in the row of "Keamanan...", behind it and the entries
    // ranked before; its action is onOwner over the settings window. The place's menu and item,
    // and the keys, mean nothing there.
    Settings,
};

// An item that a library adds to a window's menu: what a window beyond the main window's own
// commands needs to be reached. Libraries add their entries when the program starts (their
// installWindowRows); each window draws the entries marked for it in one loop, so adding a
// window touches its own library and the list of installs only. Where an entry stands is not
// said by the entry but by the table of places below.
struct MenuEntry {
    const char* name; // the item's objectName; it finds the entry's place
    platform::Phrase caption;
    MenuWindow window = MenuWindow::Main;
    QKeySequence shortcut{};
    // The shortcut works in the manage window too (modal over the main window), running onMain.
    bool alsoInManage = false;
    // A key that runs onMain from every window of the program while a session can be locked
    // (logged in, not locked, the main window shown): the lock's watch takes it there before any
    // window's own, as it takes the lock's key.
    QKeySequence everyWindowKey{};
    // Its command needs a logged-in, unlocked session: the main window's lock turns it off, and
    // the login and account windows, which have none, never show it.
    bool needsSession = true;
    // What the item runs in the main window, over it.
    std::function<void(MainWindowPort& main)> onMain{};
    // What it runs in the login or account window, over `owner`; true when an account was made
    // (the account window then closes, accepted, and the login window follows). In the settings
    // window `owner` is that window and the answer means nothing.
    std::function<bool(QWidget* owner)> onOwner{};
};

// Where an entry of a window stands: in the menu named `menu`, right after the window's own item
// named `after`, or right before its own item named `before`; neither: first in the menu. Only
// the window's own items are named, never another library's. Entries of one place stand in the
// table's order: a row's rank is its place in the table. An entry no row names stands last in
// the window's "menuMenu", and so does one whose item the window does not have.
struct MenuPlace {
    const char* entry; // the entry's name
    MenuWindow window;
    const char* menu = "menuMenu";
    const char* after = nullptr;
    const char* before = nullptr;
};

// Every library's entries, in one table (core/MenuEntries.cpp): where each stands, and in
// what order.
std::span<const MenuPlace> menuPlaces();
// The row of `places` for `entry`; null when none names it.
const MenuPlace* placeOf(const MenuEntry& entry, std::span<const MenuPlace> places = menuPlaces());

// Adds `entry` to the list; an entry of the same name for the same window is replaced (a
// library installed twice adds nothing twice).
void addMenuEntry(MenuEntry entry);
// The entries for `window`, in the order of `places` (those it does not name last, in the
// order they were added).
std::vector<MenuEntry> menuEntries(MenuWindow window, std::span<const MenuPlace> places = menuPlaces());
// The main window's action of the entry whose every-window key is `key`; empty when none is.
std::function<void(MainWindowPort& main)> everyWindowAction(const QKeySequence& key);
// The shared-state list's piece: whether any entry is there, and the reset.
bool anyMenuEntry();
void forgetMenuEntries();

} // namespace core
