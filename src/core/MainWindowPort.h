#pragma once

#include "core/DataCategory.h"
#include "db/RecordsetModel.h"
#include "platform/KeptPhrase.h"

#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace core {

// What the windows above the main window (the record editors, the manage window, the dialogs
// they open) use of it; the main window implements it. Those windows never reach into its
// widgets, so their tests can stand a small fake in its place.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    // The window itself: the owner of the windows opened over it.
    virtual QWidget* portWindow() = 0;
    // The category whose button is selected; none before the first category is listed.
    virtual std::optional<DataCategory> currentCategory() const = 0;
    // A category's name on its button, in the language the window shows.
    virtual QString categoryCaption(DataCategory category) const = 0;
    // The user name as typed at the login, as the status bar shows it.
    virtual QString typedUserName() const = 0;
    // Lists a category, as its button does. Throws db::Error.
    virtual void loadCategory(DataCategory category) = 0;
    // Shows a note in the status bar's first panel, the whole note in its tip as well.
    virtual void showStatusNote(const QString& note) = 0;
    // Shows a service's note (the sync's outcome) in a panel of the status bar of its own, named
    // `panel`, which nothing else writes: it stays until the service replaces it, worded again
    // in the language chosen whenever the language changes (0 Indonesian, 1 English); no note
    // hides the panel. A window without such panels keeps this empty.
    using LastingNote = platform::KeptPhrase;
    virtual void showLastingNote(const char* /*panel*/, const LastingNote& /*note*/) {}
    // Lists every record of `query` (a whole table) as one column of the main list, `widthTwips`
    // wide and ordered by the text it shows; the caption, the status bar and the commands stay
    // as they are. Throws db::Error; the list is then empty.
    virtual void listOneColumn(const db::Query& query, const db::RecordsetModel::Column& column, int widthTwips) = 0;
    // The refresh command: the current category listed again with all its columns. Shows its
    // own failure.
    virtual void refreshList() = 0;

    // The lock (core/SessionLock): the window lets go of what it lists and shows, and its
    // commands stop; then, unlocked, it reads the user's data again and lists `category` (none:
    // nothing listed). A window without a lock of its own keeps these empty.
    virtual void showLocked() {}
    virtual void showUnlocked(std::optional<DataCategory> /*category*/) {}
    // The log-out without its question: the wait box, the progress, the login window.
    virtual void logOutNow() {}
    // The account's real name changed in its own login record: the window reads it again and its
    // caption says the new one. A window without the account's caption keeps this empty.
    virtual void showAccountName() {}
};

// The main window that `window` belongs to: the first one among its owners, else the one the
// installed host shows; null when there is none.
MainWindowPort* mainWindowOf(const QObject* window);

} // namespace core
