#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace crypto {
class RecordKey;
}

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
// its DataLoginRecord, when given), sealed under `key` from its first page. It is built beside
// its final name and moved into place whole, so a crash half-way never leaves a file without its
// login record that blocks the account. Fails with db::Error, leaving any existing file
// untouched, when the file already exists.
void createUserDatabase(const QString& folder, const QString& fileName,
                        const std::shared_ptr<const crypto::RecordKey>& key, const QStringList& loginRecord = {});

class Database;
// Open without create, sealed under `key` (see Database::open), and check the layout
// (requireSchema) before anything is read. The folder and the file are first made the user's
// alone (group and others lose their access), and so is DataRoot/pggn when the user database
// lies in it. A user database whose file or folder is a link is refused (Error::Kind::Foreign);
// one of a release before the page cipher fails with Error::Kind::NotSealed (sealUserDatabase
// moves it in). Only that move opens a user database without a key (null).
void openUserDatabase(Database& database, const QString& path, std::shared_ptr<const crypto::RecordKey> key);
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
void openUserDatabase(Database& database, const QString& path, const DatabaseOwner& owner,
                      std::shared_ptr<const crypto::RecordKey> key);

// openUserDatabase under `key`, or, when the file is plain (Error::Kind::NotSealed), as it is:
// for what reads an account before its move into sealed pages (the login's checks, the automatic
// backup the move writes first). True when it opened plain.
bool openUserDatabaseSealedOrPlain(Database& database, const QString& path, const DatabaseOwner& owner,
                                   const std::shared_ptr<const crypto::RecordKey>& key);

// The move of a user database of a release before the page cipher into sealed pages. A file
// that opens under `key` is left as it is (AlreadySealed). A plain one is opened as it is (which
// rolls back a journal a crash left), held to every check of openUserDatabase with `owner` and to
// SQLite's quick_check, copied sealed under `key` into "<file>.sealing" beside it, the copy opened
// under the key and checked the same way, and renamed over the plain file: at every moment the
// name holds one of the two whole, so a crash at any step leaves a file the next login opens or
// moves again. `progress` (pages copied of the whole) may stop the copy before the rename
// (Cancelled; the plain file as it was). Throws db::Error, the file then as it was.
// Then, the file sealed (moved now or before), every copy an upgrade kept beside it that is plain
// (plainKeptCopies: taken from the plain file, or left by a release that kept them plain) is
// sealed under the same key the same way, through "<copy>.sealing" checked and renamed over it,
// so a crash leaves each copy whole, plain or sealed, and the next login seals what is plain.
// The outcome tells of the file itself; a cancel during the copies is Cancelled.
enum class SealOutcome { AlreadySealed, Sealed, Cancelled };
SealOutcome sealUserDatabase(const QString& path, const DatabaseOwner& owner,
                             const std::shared_ptr<const crypto::RecordKey>& key,
                             const std::function<bool(qint64 done, qint64 total)>& progress = {});

// The copies an upgrade kept beside the database at `path` ("<file>.v<N>", see keptCopyPath)
// that are plain databases, in the order of their names; a link is never counted.
QStringList plainKeptCopies(const QString& path);
// Every such copy, plain or sealed, in the order of their names; a link is never counted.
QStringList keptCopies(const QString& path);
// Whether `name` (a file name in the folder of `path`) is that of such a copy: "<file>.v<N>".
bool isKeptCopyName(const QString& path, const QString& name);

namespace testing {
// Tests only: runs at each step of sealUserDatabase that writes or renames (1: the copy made,
// 2: the copy checked, 3: renamed into place; 11, 12, 13 the same steps for a kept copy), so a
// test can end the process there.
void setSealingStepHook(std::function<void(int step)> hook);
// Tests only: turns the sealed user database at `path` back into a plain one, as a release
// before the page cipher kept it (the file a test of the move starts from).
void unseal(const QString& path, const crypto::RecordKey& key);
} // namespace testing

} // namespace db
