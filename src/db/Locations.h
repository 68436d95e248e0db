#pragma once

#include <QString>
#include <QStringList>

namespace db {

// DataRoot/vtdln/lgn.vtd
QString loginDatabasePath();
// DataRoot/pggn: the folder of every user folder.
QString usersFolder();
// DataRoot/pggn/<user>: one folder per user name.
QString userFolder(const QString& userName);
// Takes the group's and others' access off DataRoot/pggn, as off the folders inside it: a
// folder left open lets other users list, or rename, every account's folder. The owner's own
// permissions stay as they are.
void keepUsersFolderToOwner();
// DataRoot/pggn/<user>/data.vtd
QString userDatabasePath(const QString& userName);

// True when a user name can serve as exactly one folder name: not empty, at most 254
// characters and 255 UTF-8 bytes, none of \ / : * ? " < > | nor a control character,
// and not "." or "..".
bool isValidUserName(const QString& userName);

// Creates the login database with its seed rows when it is missing (the installer's job).
// An existing file is never touched. True when a new file was made.
bool installLoginDatabase(const QString& path);

// Creates a user database with its twelve tables, empty but for `loginRecord` (the values of
// its DataLoginRecord, when given). It is built beside its final name and moved into place
// whole, so a crash half-way never leaves a file without its login record that blocks the
// account. Fails with db::Error, leaving any existing file untouched, when the file already
// exists.
void createUserDatabase(const QString& folder, const QString& fileName, const QStringList& loginRecord = {});

class Database;
// Open without create and check the layout (requireSchema) before anything is read. The
// folder and the file are first made the user's alone (group and others lose their access), and
// so is DataRoot/pggn when the user database lies in it.
// A user database whose file or folder is a link is refused (Error::Kind::Foreign).
void openUserDatabase(Database& database, const QString& path);
void openLoginDatabase(Database& database, const QString& path);

// The account a user database must belong to: its stored user name and the password hash
// that its login record (the first row of tbDataLogin) holds, as its tbLogin row does.
struct DatabaseOwner {
    QString userName;
    QString passwordHash;
};
// openUserDatabase, and the database's login record must be the owner's own: a database
// copied or linked in from another account would otherwise take the user's new records and
// hand over its own. A login record that is missing or another's fails with
// Error::Kind::Foreign, and the connection is closed.
void openUserDatabase(Database& database, const QString& path, const DatabaseOwner& owner);

} // namespace db
