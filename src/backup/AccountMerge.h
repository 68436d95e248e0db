#pragma once

#include "backup/AccountBackup.h"
#include "backup/BackupFile.h"
#include "db/Merge.h"
#include "platform/PhraseNames.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Database;
}

namespace backup {

// Another copy of the logged-in account (a backup of it, or another device's file) read, checked
// and laid out in a temporary folder of the data root, ready to be merged into the account's
// records. Nothing outside that folder is written until merge().
class PreparedMerge {
public:
    ~PreparedMerge();
    PreparedMerge(const PreparedMerge&) = delete;
    PreparedMerge& operator=(const PreparedMerge&) = delete;

    // On a worker: reads the backup at `path` with `password` (the reading and checks of a
    // restore). A backup of another account than `userName`, or of that name under another
    // stored password hash than `passwordHash`, is refused: only a copy sealed under the same key
    // is merged from a backup. Tells `progress` the clear bytes read of the whole and stops once
    // it answers false. Throws BackupError with the message to show.
    static std::unique_ptr<PreparedMerge> readBackup(const QString& path, const QString& password,
                                                     const QString& userName, const QString& passwordHash,
                                                     const Progress& progress = {});
    // The same read with the logged-in account's record key `key` in place of the password (the
    // key a backup of the account under its current password is sealed with, BackupKey::fromRecordKey):
    // a backup under another password reads as one of another password, as above.
    static std::unique_ptr<PreparedMerge> readBackup(const QString& path, const crypto::RecordKey& key,
                                                     const QString& userName, const QString& passwordHash,
                                                     const Progress& progress = {});
    // The same for a device's file, read with the key `keyFor` gives for its header (the account's
    // own, or one derived with the header's salt and cost when the password changed on that
    // device). A file of another account than `userName` is refused.
    static std::unique_ptr<PreparedMerge> readSyncFile(const QString& path, const KeyFor& keyFor,
                                                       const QString& userName, const Progress& progress = {});

    // Whom the merge comes from, as the history says it: the device's name, or the backup
    // file's name.
    const QString& sourceName() const { return sourceName_; }
    // The device that wrote the file, empty for a backup.
    const QString& deviceId() const { return copy_->deviceId(); }
    const QString& userName() const { return copy_->userName(); }
    // The stored password of the copy's login record (its key verifier).
    const QString& passwordHash() const { return copy_->passwordHash(); }

    // What merge() would do to `live` (the account's database on a connection of its own, opened
    // under the session's key), read only; safe on a worker. Throws db::Error.
    db::MergeCounts preview(const db::Database& live) const;
    // Merges the copy into `live` in one transaction of it; safe on a worker. Throws db::Error,
    // `live` then as it was. Under db::MergeGuard::HoldLargeRemoval a merge that would remove
    // much writes nothing and comes back `held`.
    db::MergeCounts merge(db::Database& live, db::MergeGuard guard = db::MergeGuard::None) const;
    // On the window's thread once merge() committed: the copy's pick-list entries this computer
    // misses are added and, when the merge wrote anything (those entries included), the history
    // gets "Digabung dari <source>". Returns the entries added. The caller lists its records
    // again. Throws BackupError, which says the records were merged.
    QStringList finish(const db::MergeCounts& counts);

private:
    PreparedMerge() = default;
    static std::unique_ptr<PreparedMerge> read(const QString& path, const KeyFor& keyFor, const QString& userName,
                                               const ui::Phrase& otherAccount, const Progress& progress, FileKind kind);
    // A backup read: refused unless it is the account's under its current password.
    static std::unique_ptr<PreparedMerge> ownBackup(std::unique_ptr<PreparedMerge> r, const QString& path,
                                                    const QString& userName, const QString& passwordHash);
    void openCopy(db::Database& copy) const;

    std::unique_ptr<BackupCopy> copy_;
    QString sourceName_;
};

} // namespace backup
