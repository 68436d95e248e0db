#pragma once

#include "core/DataCategory.h"
#include "crypto/Secrets.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

namespace core {

class MainWindowPort;

// The lock of a logged-in session, whoever asks for it (the main window's menu, the idle time,
// the desktop's screen lock). Locking closes every window of the user but the main window, has
// the main window let go of what it lists and stop its commands, wipes the record key in place
// (every connection and recordset that holds it loses it with it), clears a secret left on the
// clipboard and shows the unlock dialog through its window hook. The history records the lock
// and the unlock in the logging language.
//
// Typed work is never lost: a window holding text the person typed and has not saved (a record
// editor, a cell edit in the manage grid) says so here, and a lock asked for meanwhile waits,
// with a note in the main window's status bar, until no window holds any; it then follows as
// soon as control is back in the event loop.
class SessionLock : public QObject {
    Q_OBJECT
public:
    static SessionLock& instance();

    // Locks the session of the main window shown now, or waits as above. Does nothing without
    // a logged-in main window, or when the session is locked already.
    static void request();
    // Whether a lock waits for typed work to be saved or cancelled.
    bool isWaiting() const { return waiting_; }

    // The unlock dialog's success: `key` was derived from the typed password and checked against
    // the session's stored hash. The session gets it back and the main window lists the category
    // it showed when the lock came.
    static void unlock(crypto::RecordKey key);
    // The unlock dialog's "Log Out": the main window's log-out, without its question.
    static void logOut();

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
    void locked();
    void unlocked();

private:
    SessionLock() = default;
    void lockNow();
    void lockWhenFree();

    std::vector<QPointer<QObject>> typed_;
    bool waiting_ = false;
    std::optional<DataCategory> category_;
};

} // namespace core
