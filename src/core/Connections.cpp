#include "core/Connections.h"

#include "core/Session.h"
#include "db/ChangeFeed.h"
#include "db/Locations.h"

namespace core {

db::Database& LoginConnection()
{
    static db::Database connection;
    return connection;
}

db::Database& UserConnection()
{
    static db::Database connection;
    return connection;
}

db::Database& DataLoginConnection()
{
    static db::Database connection;
    return connection;
}

void OpenLoginDatabase()
{
    db::openLoginDatabase(LoginConnection(), db::loginDatabasePath());
}

void ReopenUserConnection(db::Database& connection)
{
    if (connection.isOpen())
        connection.close();
    const Session& s = Session::instance();
    if (!s.isLoggedIn() || !db::isValidUserName(s.userName()))
        throw db::Error(QStringLiteral("No user is logged in."));
    // Locked, the user's data stays closed until the unlock, whatever still runs of a command
    // that the lock came into (the end of a save whose box stood when it fell).
    if (s.isLocked())
        throw db::Error(QStringLiteral("The session is locked."), db::Error::kGenericFailure, db::Error::Kind::Locked);
    // What the login checked, checked again: the file may have been replaced since.
    db::openUserDatabase(connection, db::userDatabasePath(s.userName()), {s.userName(), s.passwordHash()},
                         s.sharedRecordKey());
    if (&connection != &UserConnection())
        return;
    try {
        db::ChangeFeed::instance().watch(connection);
    } catch (const db::Error&) {
        // Unwatched, a commit of another program goes untold (the services keep what they read
        // until the program's own next write); the session goes on.
    }
}

bool InstallLoginDatabaseIfMissing()
{
    return db::installLoginDatabase(db::loginDatabasePath());
}

} // namespace core
