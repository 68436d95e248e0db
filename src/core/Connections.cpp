#include "core/Connections.h"

#include "core/Session.h"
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
    db::Database& c = LoginConnection();
    if (c.isOpen())
        c.close();
    c.open(db::loginDatabasePath(), db::Database::OpenMode::ReadWrite);
}

void ReopenUserConnection(db::Database& connection)
{
    if (connection.isOpen())
        connection.close();
    const Session& s = Session::current();
    if (!s.isLoggedIn() || !db::isValidUserName(s.userName()))
        throw db::Error(QStringLiteral("No user is logged in."));
    connection.open(db::userDatabasePath(s.userName()), db::Database::OpenMode::ReadWrite);
    connection.setRecordKey(&s.recordKey());
}

bool InstallLoginDatabaseIfMissing()
{
    return db::installLoginDatabase(db::loginDatabasePath());
}

} // namespace core
