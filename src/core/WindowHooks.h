#pragma once
// A window of the first windows' own is one class in the folder of its floor, named as the design
// names it: a captions table, a look declared beside it and handed to common::Dress, handlers through
// common::guarded / connectGuarded, state in typed members with one updateCaptions(). If a lower floor
// must open it, it gets a row here (and its name in the table of (name, member) in WindowHooks.cpp,
// which the start-up test checks), filled in its library's installWindowRows(). Besides the first
// windows, three services stay typed hooks because they are not menu items: the password generator
// (the button beside a password box, whose "Use" fills the box), the strength meter (a widget inside
// the account window) and backupBeforeSealing (the automatic backup the login writes before it moves an earlier release's
// account into sealed pages; the login sits below the backup library). installWindows() fills them
// before any window shows.

#include "core/AccountEntry.h"
#include "core/DataCategory.h"
#include "core/ExportKind.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QDialog;
class QLineEdit;
class QWidget;

namespace common {
class LogOutBox;
} // namespace common

namespace core {

class GridPort;
class MainWindowHost;
class MainWindowPort;

// How the main window's own windows open a window of a higher layer: every such way, in one
// place. Each window library fills its own rows when the program starts (installWindows); a row
// left empty opens nothing. A window beyond these is reached through a menu entry instead
// (core/MenuEntries), and what lives for a session is a session service (core/SessionService).
struct WindowHooks {
    // Makes the record editor of one category, in insert mode, owned by `owner`. Its banner is
    // its child button "Command1".
    using EditorMaker = std::function<QDialog*(QWidget* owner)>;
    // A dialog over the manage window's grid, modal over that window.
    using GridDialogShower = std::function<void(GridPort& grid)>;

    std::array<EditorMaker, kCategoryCount> editors; // by DataCategory
    // The manage window, modal over the main window (once the Manage command's checks passed).
    std::function<void(MainWindowPort& main)> manageWindow;
    GridDialogShower sortDialog;
    GridDialogShower filterDialog;
    // The search dialog gets the caption the manage window's command made for it.
    std::function<void(GridPort& grid, const QString& caption)> searchDialog;
    // The column view of the main list, not blocking the main window.
    std::function<void(MainWindowPort& main)> columnView;
    // The login window again, after a log-out.
    std::function<void()> loginWindow;
    // Shows the log-out box (common/LogOutBox) and returns it.
    std::function<common::LogOutBox*()> logOutBox;
    // The summary of the account being created, and its export of the kind the account
    // window's command gives; both modal over the account window (`owner`), reading its entries
    // through `read`.
    std::function<void(QWidget* owner, AccountReader read)> summaryWindow;
    std::function<void(QWidget* owner, ExportKind kind, AccountReader read)> exportWindow;
    // The password generator, modal over `owner`. Its "Use" hands the password to `use`; without
    // one (opened from a menu) it only copies. A service of the editors' and the account
    // window's password boxes (the generator's button), not a menu item.
    using PasswordUse = std::function<void(const QString& password)>;
    std::function<void(QWidget* owner, PasswordUse use)> passwordGenerator;
    // A strength meter that follows what `box` holds, made as a child of `parent`: advice only.
    std::function<QWidget*(QLineEdit* box, QWidget* parent)> strengthMeter;
    // The automatic backup the login writes before it moves an account's plain database (of a
    // release before the page cipher) into sealed pages; shows its own failure over `owner`, and
    // the move goes on (it leaves the plain file whole until the sealed one is).
    std::function<void(QWidget* owner)> backupBeforeSealing;
    // What the login window uses of the main window; the main window's library installs it.
    MainWindowHost* mainWindowHost = nullptr;
};

// The hooks the program installed; all empty at start and after resetSharedState().
WindowHooks& windowHooks();

// The names of the hooks left empty ("editor JejaringSosial", "manageWindow"...), read from one
// table of the hooks; empty when every hook is set.
QStringList unsetWindowHooks();
bool anyWindowHookSet();

// The editor of `category` from its row, owned by `owner`; null when the row is empty or makes
// none.
QDialog* makeRecordEditor(DataCategory category, QWidget* owner);

} // namespace core
