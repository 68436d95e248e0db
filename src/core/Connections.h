#pragma once

#include "db/Database.h"

namespace core {

// The shared connections that live for the whole run.
db::Database& LoginConnection();
db::Database& UserConnection();
db::Database& DataLoginConnection();

// Closes the login connection if it is open and opens it on the login database. A missing
// or damaged file fails with db::Error.
void OpenLoginDatabase();

// Closes the connection if it is open and opens it, without create, on the database of the
// user held by the Session, with the session's record key. Fails with db::Error when nobody
// is logged in or the file is missing, damaged or not of the program's layout, and with
// db::Error::Kind::Foreign when it is not the logged-in account's own (a link, or a login
// record of another account: the file was replaced since the login), and with
// db::Error::Kind::Locked while the session is locked (nothing opens the data until the
// unlock has given the key back). The handle is new:
// recordsets bound to the old one keep the file they were opened on. The shared one
// (UserConnection) is then watched by db::ChangeFeed for commits nobody told of.
void ReopenUserConnection(db::Database& connection);
inline void ReopenUserConnection()
{
    ReopenUserConnection(UserConnection());
}

// Installs the login database when it is missing, as the installer would; an existing file
// is left as it is. Called once at start.
bool InstallLoginDatabaseIfMissing();

} // namespace core
