#pragma once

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
// the main window let go of what it lists and stop its commands, wipes the record key in place
// (every connection and recordset that holds it loses it with it), clears a secret left on the
// clipboard and shows the unlock dialog through its window hook. The history records the lock
// and the unlock in the logging language.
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

signals:
    // The key is about to be wiped: what reads with it on a thread of its own ends first.
    void aboutToLock();
    void locked();
    void unlocked();

private:
    SessionLock();
    void lockNow();
    void lockWhenFree();
    // Each window's wait note shown while the lock waits for work that window holds.
    void showWaitNotes();

    std::vector<QPointer<QObject>> typed_;
    std::vector<QPointer<QLabel>> notes_;
    bool waiting_ = false;
    std::optional<core::DataCategory> category_;
};

} // namespace common
