#pragma once

#include "backup/AutoBackup.h"
#include "backup/BackupWriter.h"
#include "platform/PhraseNames.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {
class Database;
}

namespace backup {

// The refusal of a backup of the logged-in account's name written under another password (%1: the
// name): neither a restore nor a merge takes it.
inline constexpr ui::Phrase kOtherPasswordRefusal{
    "Cadangan ini milik akun %1 dengan password lain. Data akun Anda tidak diubah.",
    "This backup belongs to an account %1 with another password. Your account's data was not changed."};

// A backup (or a device's file of the same format) read with its key, checked and laid out as a
// user database in a temporary folder of the data root, which goes with it. What the file alone
// can tell is checked: the stream, the manifest, the snapshot's schema and integrity, and that the
// snapshot's login record is the file's account. Safe on a worker: it touches no shared connection
// and no session.
class BackupCopy {
public:
    ~BackupCopy();
    BackupCopy(const BackupCopy&) = delete;
    BackupCopy& operator=(const BackupCopy&) = delete;

    // Reads `path` with the key `keyFor` gives for its checked header into a new folder of the data
    // root named `folderPrefix` and six random characters. Tells `progress` the clear bytes read of
    // the whole and stops once it answers false. Throws BackupError with the message to show.
    // A refusal names the file as `kind`.
    static std::unique_ptr<BackupCopy> read(const QString& path, const KeyFor& keyFor, const QString& folderPrefix,
                                            const Progress& progress = {}, FileKind kind = FileKind::Backup);

    QString folderPath() const;
    QString databasePath() const;
    // The folder stays once the copy goes (it was moved into place).
    void keepFolder();

    const QString& userName() const { return userName_; }
    // The password hash of the file's login row.
    const QString& passwordHash() const { return passwordHash_; }
    // The key the laid-out database is sealed under.
    const std::shared_ptr<const crypto::RecordKey>& recordKey() const { return recordKey_; }
    const QStringList& loginRow() const { return loginRow_; }
    // The device that wrote it, when its manifest names one (a device's file): empty otherwise.
    const QString& deviceId() const { return deviceId_; }
    const QString& deviceName() const { return deviceName_; }

    // Adds to the login database's pick-lists the file's entries they miss, inside the caller's
    // transaction; returns them ("tbAgama: Kristen"...).
    QStringList addMissingPickListEntries(db::Database& login) const;

private:
    BackupCopy() = default;
    struct Folder;
    std::unique_ptr<Folder> folder_;
    QString userName_;
    QString passwordHash_;
    std::shared_ptr<const crypto::RecordKey> recordKey_;
    QStringList loginRow_;
    QList<QPair<QString, QStringList>> pickLists_;
    QString deviceId_;
    QString deviceName_;
};

// A backup read, checked and laid out beside the data, not yet put in place. Nothing outside its
// own temporary folder has changed while it was prepared.
class PreparedRestore {
public:
    enum class Target {
        NewAccount,     // the name is free on this machine: the account is created as it was
        CurrentAccount, // the logged-in account's own backup: its records are replaced
    };
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore&) = delete;
    PreparedRestore& operator=(const PreparedRestore&) = delete;

    // read(), then findTarget(): the whole preparation on the calling thread.
    static std::unique_ptr<PreparedRestore> prepare(const QString& path, const QString& password);

    // The slow half of prepare(), safe on a worker (it touches no shared connection and no
    // session): reads `path` with `password` into a temporary folder in the data root (removing
    // what an unfinished restore left there) and checks what the file alone can tell: the
    // stream, the manifest, the snapshot's schema and integrity, and that the snapshot's login
    // record is the backup's account. Tells `progress` the clear bytes read of the whole and stops
    // once it answers false (the folder then goes with the failure). Throws BackupError with the
    // message to show.
    static std::unique_ptr<PreparedRestore> read(const QString& path, const QString& password,
                                                 const Progress& progress = {});
    // The other half, on the window's thread: where the backup can go. Throws BackupError when it
    // can go nowhere (a name taken by another account, another password of the logged-in
    // account).
    void findTarget();

    Target target() const { return target_; }
    const QString& userName() const { return copy_->userName(); }

    // NewAccount: the user folder with its database moves into place whole, the tbLogin row is
    // added and missing pick-list entries too, in one transaction of the login database. Returns
    // the pick-list entries added ("tbAgama: Kristen"...). Throws BackupError; nothing is then
    // left of the attempt. The folder carries login::unfinishedRestoreMarker from before its move
    // until after the commit, so whatever step a crash ends it at, the next start or check of a
    // name finishes or undoes it.
    QStringList createAccount();
    // The steps of createAccount, in order, for a test that ends the program at each one.
    enum class Step { Marked, Moved, Inserted, Committed };
    static void setStepHookForTests(std::function<void(Step)> hook);
    // CurrentAccount: first an automatic backup of the current records into the backup folder of
    // `settings` (its path in `safetyBackup`); then the logged-in account's records are replaced
    // by the backup's in one transaction of its database (every connection to it stays valid and
    // sees the new records), missing pick-list entries are added, and the shared user connections
    // are reopened. Returns the pick-list entries added. Throws BackupError; when the automatic
    // backup or the replacement fails, the records are as they were.
    QStringList replaceCurrentAccount(const BackupSettings& settings, QString* safetyBackup);
    // The same in three steps, for a worker. On the window's thread, what the replacement needs
    // (the automatic backup of the current records, gathered). Throws BackupError.
    struct Replacement {
        AutomaticBackup safetyBackup;
        QString userName;
        QString passwordHash;
    };
    Replacement prepareReplacement(const BackupSettings& settings) const;
    // On any thread (no shared connection, no session): writes the automatic backup and returns
    // its path, then replaces the records in one transaction. `progress` (thousandths) is asked
    // until the automatic backup is written; once it answered false nothing is written and the
    // path is empty. Past that point it runs to its end. Throws BackupError (the records then
    // as they were).
    QString replaceRecords(const Replacement& replacement, const Progress& progress = {}) const;
    // On the window's thread once the records are replaced: the shared user connections are
    // reopened and missing pick-list entries added. Returns those added. Throws BackupError,
    // which says the records were restored.
    QStringList finishReplacement();

private:
    PreparedRestore() = default;

    std::unique_ptr<BackupCopy> copy_;
    Target target_ = Target::NewAccount;
};

} // namespace backup
