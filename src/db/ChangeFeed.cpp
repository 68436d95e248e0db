#include "db/ChangeFeed.h"

#include "db/Database.h"
#include "db/RowScan.h"

#include <QMutexLocker>

namespace db {

bool Change::touches(const QString& table) const
{
    return kind != Kind::Tables || tables.contains(table.toLower());
}

struct ChangeFeed::Watcher {
    Database connection;               // its own, on the watched file
    const Connection* watched = nullptr; // the session's, whose close ends the watch
    QString path;
    qint64 known = -1; // the data version as of the last commit told or look taken
};

ChangeFeed::ChangeFeed() : watcher_(new Watcher)
{
    qRegisterMetaType<db::Change>();
}

ChangeFeed& ChangeFeed::instance()
{
    // Never destroyed: a connection that closes as the program ends still finds it.
    static ChangeFeed* const feed = new ChangeFeed;
    return *feed;
}

qint64 ChangeFeed::versionNow() const
{
    return dataVersion(watcher_->connection);
}

void ChangeFeed::watch(const Database& session)
{
    Database own;
    own.open(session.path(), Database::OpenMode::ReadWrite, session.sharedRecordKey());
    keepFewPages(own);
    Database before;
    {
        const QMutexLocker lock(&mutex_);
        before = std::exchange(watcher_->connection, own);
        watcher_->watched = session.c_.get();
        watcher_->path = session.path();
        watcher_->known = versionNow();
    }
    // The one watched before closes here, outside the lock its close takes.
}

bool ChangeFeed::isWatching() const
{
    const QMutexLocker lock(&mutex_);
    return watcher_->connection.isOpen();
}

void ChangeFeed::look()
{
    QString path;
    {
        const QMutexLocker lock(&mutex_);
        if (!watcher_->connection.isOpen())
            return;
        const qint64 version = versionNow();
        if (version == watcher_->known)
            return;
        watcher_->known = version;
        path = watcher_->path;
    }
    emit committed(Change{Change::Kind::Elsewhere, path, {}});
}

void ChangeFeed::publish(Change change)
{
    // The write is committed: nothing here may make it look failed to its writer. What cannot be
    // told (the watcher's read failing, a listener throwing) leaves the watcher not knowing the
    // file's version, so the next look tells every listener the file changed elsewhere, and
    // each reads it again whole.
    try {
        {
            // The watcher takes this commit as told: what changed its view of the file since is
            // another's. A commit of another process between this one and this reading is taken
            // for this one's.
            const QMutexLocker lock(&mutex_);
            if (watcher_->connection.isOpen() && change.path == watcher_->path)
                watcher_->known = versionNow();
        }
        if (change.kind == Change::Kind::Tables && change.tables.isEmpty())
            return;
        emit committed(change);
    } catch (...) {
        const QMutexLocker lock(&mutex_);
        watcher_->known = -1;
    }
}

void tellCommitted(Change change)
{
    ChangeFeed::instance().publish(std::move(change));
}

void tellClosed(const Connection* connection)
{
    ChangeFeed::instance().closed(connection);
}

void ChangeFeed::closed(const Connection* connection)
{
    Database own;
    {
        const QMutexLocker lock(&mutex_);
        if (!connection || connection != watcher_->watched)
            return;
        own = std::exchange(watcher_->connection, Database());
        watcher_->watched = nullptr;
        watcher_->path.clear();
        watcher_->known = -1;
    }
    // `own` closes here, outside the lock, its page key with it.
}

} // namespace db
