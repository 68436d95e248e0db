#pragma once

#include "backup/BackupWriter.h"
#include "db/Merge.h"
#include "platform/PhraseNames.h"
#include "sync/FolderScan.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace backup {
class PreparedMerge;
}
namespace db {
class Database;
}

namespace folder_sync {

// The keys of the account's password as other devices had it after a change there, by the salt
// and cost their files' headers carry (crypto::RecordKey: guarded memory, wiped when it goes).
using OtherKeys = std::map<QByteArray, std::shared_ptr<const crypto::RecordKey>>;
QByteArray keyPlace(const QByteArray& salt, crypto::Cost cost);

// What a reading of the folder needs, taken from the session on the window's thread.
struct ReadRequest {
    QString folder;
    QString userName;
    QString deviceId; // this device's
    QString passwordHash;
    std::shared_ptr<const crypto::RecordKey> key; // the session's
    SeenFiles seen;
    OtherKeys otherKeys;
};

// A file merged into the account's records; finish() of `prepared` is still to run on the
// window's thread.
struct MergedFile {
    QString path;
    FileMark mark;
    std::shared_ptr<backup::PreparedMerge> prepared;
    db::MergeCounts counts;
};

// A file that was not merged, by its name, and why.
struct NamedFile {
    QString fileName;
    ui::KeptPhrase why;
};

struct ReadOutcome {
    QList<MergedFile> merged;
    // Files whose merge would take away a large share of the account's records (db::removesMuch):
    // read and ready, nothing of them merged until the person says so.
    QList<MergedFile> held;
    QList<NamedFile> refused;
    QList<FoundFile> otherPassword; // this account's, under a password no key of `otherKeys` is for
    // Why the file at this device's own name was read like another device's: another computer
    // writes it under the same device id (writtenByAnotherComputer).
    std::optional<ui::KeptPhrase> ownNameTaken;
};

// On a worker: every other device's file of the account in the request's folder, checked, read and
// merged into `live` (the account's database on a connection of its own, under the session's key),
// one file after another, each in one transaction; a file that would remove much is held. The file
// at this device's own name is left out unless another computer wrote it. A file written under
// another password is read with its key from `otherKeys`, else handed back in `otherPassword`
// unread. `goOn` is asked between
// files; false stops the reading (what is merged stays merged). Throws nothing.
ReadOutcome readFolder(const ReadRequest& request, db::Database& live, const std::function<bool()>& goOn = {});

// The key of `password` for files whose header carries `header`'s salt and cost; invalid (empty)
// when it cannot be derived. Slow: on a worker.
std::shared_ptr<const crypto::RecordKey> deriveOtherKey(const QString& password, const backup::Header& header);

} // namespace folder_sync
