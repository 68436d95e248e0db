#pragma once
// The road of an account's removal, below any window: removeAccount → the account's tbLogin row
// found (the name exactly as stored, the key verifier given) → a marker written into the user
// folder, naming the account and the files outside the folder that go with it → the folder
// renamed out of DataRoot/pggn/ into DataRoot/.removal-XXXXXX/ (one rename: the account can no
// longer log in, and nothing of it is lost yet) → the row deleted in one transaction, the point of
// no return → the remembered login and the keyring's password when they name this account → the
// listed files (the automatic backups of a backup folder outside the user folder) → every file of
// the folder → the marker last → the empty folders. settleUnfinishedRemovals, run where the
// restore's half-done work is settled (the login window's start, every check of a name), finishes
// or undoes what a crash left at any step: with the row still there, the folder goes back into
// pggn/ and loses its marker, so the whole account logs in as before; without it, the rest is
// removed, so nothing of the account remains and its name is free. Every other account's row,
// folder and files are never touched.

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

namespace login {

// What goes: the account, named as its row is, and the files outside its user folder that go
// with it (its automatic backups in a backup folder elsewhere: backup/AutoBackup.h finds them).
// A listed file inside the user folder goes with the folder; a link is never followed.
struct AccountToRemove {
    QString storedName;   // Nama_Pengguna exactly as stored, letter case included
    QString passwordHash; // the row's Password as stored (its key verifier)
    QStringList files;    // absolute paths
};

// Removes the account as told above. Throws db::Error, with everything as it was, when no row
// of that name holds that verifier, or when a step before the row's deletion fails (the folder
// is then put back). After the row is gone nothing throws: a file that cannot be removed stays
// in the removal's folder with the marker, and the next settle removes it.
void removeAccount(const db::Database& loginDatabase, const AccountToRemove& account);

// Finishes or undoes the removals a crash cut short (see above). A folder that cannot be moved
// back, or a name whose folder is taken meanwhile, stays as it is, for the next time.
void settleUnfinishedRemovals(const db::Database& loginDatabase);

// The marker's path in `folder` (a user folder, or the removal's copy of it).
QString unfinishedRemovalMarker(const QString& folder);

// The moments of a removal, each told to the test hook once it is reached.
enum class RemovalStep {
    Marked,            // the marker is written in the user folder
    MovedAside,        // the folder is out of pggn/
    RowDeleted,        // the account's row is deleted and committed
    LoginForgotten,    // the remembered login and the keyring no longer name the account
    FileRemoved,       // one more listed file is removed (once for each)
    FolderFileRemoved, // one more file of the folder is removed (once for each)
    MarkerRemoved,     // the marker is gone; only empty folders remain
};

namespace testing {
// Runs at each step the removal reaches (a test kills the process there); empty to stop.
void setRemovalStepHook(std::function<void(RemovalStep step)> hook);
} // namespace testing

} // namespace login
