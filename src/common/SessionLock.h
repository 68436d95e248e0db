#pragma once
// The road of a lock: "Kunci" in the main window's "Menu", or guard::LockWatch (Ctrl+L in any
// window, taken by its application-wide event filter while canLock(), like the menu entries'
// every-window keys; no key or mouse input for the security settings' minutes, read from the
// program's clock; the screen lock of org.freedesktop.ScreenSaver or org.gnome.ScreenSaver on the
// session bus and this session's Lock of org.freedesktop.login1 on the system bus when the settings
// follow it; no bus, no signal, no message) → request(). While a window holds typed work
// (holdTypedWork / releaseTypedWork: a record editor from its first typed change until it saves or
// closes, a typed cell of the manage grid) the lock waits, with a short note in the main window's
// status bar and the whole one in each such window's wait note (makeWaitNote). Then: the history
// entry; every window but the main window closed (dialogs rejected, kept dialogs let go); the main
// window lets go of its recordsets and their connections (Recordset::letGo) and stops its commands
// (MainWindowPort::showLocked); the session's services are told, from the last rank up
// (SessionService::aboutToLock), and every background job lets go of its connection
// (waitForJobConnections); the record key is wiped in place (Session::lock: every connection and recordset holding it loses it; a recordset's
// clear texts of a sorted secret column are overwritten as they go); the user's connections and
// the history's handle close (each releases its page cache first; SQLite's allocator wipes every
// block it frees, db/WipedMemory.h); until the unlock ReopenUserConnection refuses with
// db::Error::Kind::Locked, which shows no box, and AppendActivityEntry writes nothing, so the end
// of a command the lock came into opens nothing; a secret left on the clipboard is cleared; the
// unlock dialog (FormBukaKunci, beside it) shows over the stopped main window, not modal and without
// an event loop of its own (the lock may come inside another dialog's). Its password is checked on
// the worker by one derivation against the session's key verifier (crypto::passwordTakes, the one
// re-check the backup window and the password gate use too); unlock() gives the key back, the main
// window opens the data again on the category it showed (showUnlocked), and the history gets its
// entry. A change of the login password holds the session by the same steps (hold: no history
// entry, no dialog) and resumes it with the new key and verifier, or with the old key when the
// change did not happen (resume).

#include "core/DataCategory.h"
#include "crypto/Secrets.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

class QLabel;
class QWidget;

namespace core {
class MainWindowPort;
} // namespace core

namespace common {

// The lock of a logged-in session, whoever asks for it (the main window's menu, the idle time,
// the desktop's screen lock). Locking closes every window of the user but the main window, has
// the main window let go of what it lists and stop its commands, tells the session's services
// (core/SessionService), waits for every job's connection to be let go (common/BackgroundJob),
// wipes the record key in place (every connection and recordset that holds it loses it with it),
// clears a secret left on the clipboard and shows the unlock dialog (FormBukaKunci). The
// history records the lock and the unlock in the logging language.
//
// Typed work is never lost: a window holding text the person typed and has not saved (a record
// editor, a cell edit in the manage grid) says so here, and a lock asked for meanwhile waits,
// with a note in the main window's status bar and in the wait note of each window that holds
// work (where the person is typing), until no window holds any; it then follows as soon as
// control is back in the event loop.
class SessionLock : public QObject {
    Q_OBJECT
public:
    static SessionLock& instance();

    // Locks the session of the main window shown now, or waits as above. Does nothing without
    // a logged-in main window, or when the session is locked already.
    static void request();
    // Whether a lock waits for typed work to be saved or cancelled.
    bool isWaiting() const { return waiting_; }
    // Whether a request would lock now or wait: a logged-in session, not locked, its main
    // window shown.
    static bool canLock();
    // The lock's key, from every window of the program while a session can be locked.
    static QKeySequence lockKey() { return QKeySequence(Qt::CTRL | Qt::Key_L); }

    // The place in `window` where the note of a waiting lock shows, whole (it wraps): hidden
    // until a lock waits for typed work that this window holds. The window lays it out.
    static QLabel* makeWaitNote(QWidget* window);

    // The unlock dialog's success: `key` was derived from the typed password and checked against
    // the session's stored hash. The session gets it back and the main window lists the category
    // it showed when the lock came.
    static void unlock(crypto::RecordKey key);
    // The hold of a change of the session's key (the change of the login password): the lock's
    // steps, from closing the windows to closing the user's connections, without the history's
    // entry and without the unlock dialog; the session stays locked until resume(). Gives a copy
    // of the key the session held; none, and nothing is held, when a lock could not come now
    // (canLock) or a window holds typed work (the change does not wait: the person is in front
    // of it).
    static std::optional<crypto::RecordKey> hold();
    // The end of a hold: the session takes `key` back (a change that did not happen) or, with
    // `verifier`, the new verifier and the key made with it; then as an unlock, without its
    // history entry: each service's "unlocked", and the main window lists again the category it
    // showed. Does nothing without a hold.
    static void resume(crypto::RecordKey key, const QString& verifier = {});
    bool isHeld() const { return held_; }

    // The unlock dialog's "Log Out": every other window closes and the main window logs out,
    // without its question.
    static void logOut();
    // The unlock dialog closed and the main window closed while locked: the log-out's question
    // over the window in front, and on Yes the log-out above; on No the lock stays.
    static void askLogOut();

    // A window holds typed work from its first typed change until it is saved or cancelled; a
    // window that goes lets go of it by itself.
    static void holdTypedWork(QObject* window);
    static void releaseTypedWork(QObject* window);
    static bool anyTypedWork();

    // Whether a lock waits or a window holds typed work; forget() lets both go (the shared-state
    // list).
    bool isInUse() const;
    static void forget();

private:
    SessionLock();
    void lockNow();
    void lockWhenFree();
    // What a lock and a hold share: every window but `main` closed, the main window stopped, the
    // services told and the jobs' connections let go, the key wiped and the connections closed.
    void letGoOfTheKey(core::MainWindowPort& main);
    // What an unlock and a resume share, once the session holds its key again: the services told
    // from the first rank, the main window listing again; the main window shown, if any.
    core::MainWindowPort* openAgain();
    // Each window's wait note shown while the lock waits for work that window holds.
    void showWaitNotes();

    std::vector<QPointer<QObject>> typed_;
    std::vector<QPointer<QLabel>> notes_;
    bool waiting_ = false;
    bool held_ = false;
    std::optional<core::DataCategory> category_;
};

} // namespace common
