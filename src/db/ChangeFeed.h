#pragma once

#include "db/Change.h"

#include <QMutex>
#include <QObject>

namespace db {

class Database;

// What the program's writes changed, told after they committed and never before: a transaction
// (Database::Transaction) names the tables it writes, and once the outermost one has committed
// the feed signals committed() with them; a rollback, of the whole or of a nested part, takes
// its names back, so nothing is told of a write that never was. A database replaced whole
// (Database::replaceContentWith) is told as Kind::Whole.
//
// A write that named nothing (a statement outside a transaction, another process) is seen only
// by the one watcher of SQLite's data_version, on a connection of its own to the session's
// database (core starts it when it opens the shared user connection): look() tells
// Kind::Elsewhere when that file changed by a commit the feed did not tell. It looks only when
// asked: those who keep what they read ask before they answer from it.
//
// committed() is emitted on the thread that committed, right after the commit: a receiver on
// that thread is called there and then (so it must not throw, and should only note what changed
// and start its work), one on another thread through its event loop.
class ChangeFeed : public QObject {
    Q_OBJECT
public:
    static ChangeFeed& instance();

    // Watches the file of `session` (an open connection of the logged-in account) on a connection
    // of its own, opened here with the same key, until `session`'s connection closes (all its
    // copies let go), which closes it too. Throws an Error when it cannot be opened.
    void watch(const Database& session);
    // Signals Kind::Elsewhere when the watched file changed since the last look by a commit this
    // feed did not tell; nothing while nothing is watched.
    void look();
    bool isWatching() const;

signals:
    void committed(const db::Change& change);

private:
    friend void tellCommitted(Change change);
    friend void tellClosed(const Connection* connection);
    ChangeFeed();
    void publish(Change change);
    void closed(const Connection* connection);
    // The watcher's own view of the data version; call with the mutex held.
    qint64 versionNow() const;

    mutable QMutex mutex_; // the watcher's connection is used on the thread that commits as well
    struct Watcher;
    Watcher* watcher_;
};

} // namespace db
