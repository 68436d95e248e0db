#include "backup/AccountMerge.h"

#include "core/ActivityHistory.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <optional>

namespace backup {
namespace {

const QString kMergePrefix = QStringLiteral(".merge-");

// The copies a merge lays out live only as long as it runs: those in the data root when this
// process reads its first one were left by a process that ended half-way (one copy of the program
// runs per user). Later reads leave the folders alone, since another merge may be using its own.
void removeEarlierCopies()
{
    static std::once_flag once;
    std::call_once(once, [] { removeLeftovers(platform::Paths::dataRoot(), kMergePrefix + QLatin1Char('*')); });
}

constexpr ui::Phrase kOtherAccountBackup{"Cadangan ini milik akun lain (%1). Data akun Anda tidak diubah.",
                                         "This backup belongs to another account (%1). Your account's data was "
                                         "not changed."};
constexpr ui::Phrase kOtherAccountFile{"Berkas ini milik akun lain (%1).",
                                       "This file belongs to another account (%1)."};

constexpr ui::Phrase kMergedEntry{"Digabung dari %1", "Merged from %1"};

BackupError afterMerge(const BackupError& what)
{
    return BackupError::around(ui::Phrase{"Data telah digabung, tetapi %1", "The records were merged, but %1"}, what);
}

} // namespace

PreparedMerge::~PreparedMerge() = default;

std::unique_ptr<PreparedMerge> PreparedMerge::read(const QString& path, const KeyFor& keyFor, const QString& userName,
                                                   const ui::Phrase& otherAccount, const Progress& progress,
                                                   FileKind kind)
{
    // Another account's file is told from its header, before the slow key derivation; the
    // manifest and the snapshot's login record, checked by the read, name the same account.
    Header header;
    if (const Refusal refusal = readHeader(path, &header); refusal != Refusal::None)
        throw BackupError(refusal, kind);
    if (header.userName != userName)
        throw BackupError(otherAccount, {header.userName});
    removeEarlierCopies();
    std::unique_ptr<PreparedMerge> r(new PreparedMerge);
    r->copy_ = BackupCopy::read(path, keyFor, kMergePrefix, progress, kind);
    return r;
}

std::unique_ptr<PreparedMerge> PreparedMerge::readBackup(const QString& path, const QString& password,
                                                         const QString& userName, const QString& passwordHash,
                                                         const Progress& progress)
{
    std::unique_ptr<PreparedMerge> r = read(
        path,
        [&password](const Header& h) {
            return BackupKey::derive(password, h.salt, {h.opslimit, h.memlimit});
        },
        userName, kOtherAccountBackup, progress, FileKind::Backup);
    return ownBackup(std::move(r), path, userName, passwordHash);
}

std::unique_ptr<PreparedMerge> PreparedMerge::readBackup(const QString& path, const crypto::RecordKey& key,
                                                         const QString& userName, const QString& passwordHash,
                                                         const Progress& progress)
{
    std::unique_ptr<PreparedMerge> r;
    try {
        r = read(
            path,
            [&key](const Header& h) {
                return BackupKey::fromRecordKey(key, h.salt, {h.opslimit, h.memlimit});
            },
            userName, kOtherAccountBackup, progress, FileKind::Backup);
    } catch (const BackupError& error) {
        // The account's key opens only what its current password sealed.
        if (error.refusal() == Refusal::WrongPassword)
            throw BackupError(kOtherPasswordRefusal, {userName});
        throw;
    }
    return ownBackup(std::move(r), path, userName, passwordHash);
}

std::unique_ptr<PreparedMerge> PreparedMerge::ownBackup(std::unique_ptr<PreparedMerge> r, const QString& path,
                                                        const QString& userName, const QString& passwordHash)
{
    // Another password's records are sealed under another key: a backup brings them back only
    // whole (a restore), never into this account's records.
    if (r->copy_->passwordHash() != passwordHash)
        throw BackupError(kOtherPasswordRefusal, {userName});
    r->sourceName_ = QFileInfo(path).fileName();
    return r;
}

std::unique_ptr<PreparedMerge> PreparedMerge::readSyncFile(const QString& path, const KeyFor& keyFor,
                                                           const QString& userName, const Progress& progress)
{
    std::unique_ptr<PreparedMerge> r = read(path, keyFor, userName, kOtherAccountFile, progress, FileKind::Sync);
    // The name goes into the history and the status line as the other device wrote it: one that
    // is blank or carries a control or text-direction character gives way to the file's name.
    const QString& device = r->copy_->deviceName();
    const bool shown = !device.trimmed().isEmpty() && std::none_of(device.begin(), device.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    r->sourceName_ = shown ? device : QFileInfo(path).fileName();
    return r;
}

void PreparedMerge::openCopy(db::Database& copy) const
{
    db::openUserDatabase(copy, copy_->databasePath(), {copy_->userName(), copy_->passwordHash()}, copy_->recordKey());
}

db::MergeCounts PreparedMerge::preview(const db::Database& live) const
{
    db::Database copy;
    openCopy(copy);
    return db::planMerge(live, copy);
}

db::MergeCounts PreparedMerge::merge(db::Database& live, db::MergeGuard guard) const
{
    db::Database copy;
    openCopy(copy);
    return db::merge(live, copy, guard);
}

QStringList PreparedMerge::finish(const db::MergeCounts& counts)
{
    QStringList added;
    std::optional<BackupError> failure;
    try {
        db::Database& login = loginDatabase();
        db::Database::Transaction transaction(login);
        added = copy_->addMissingPickListEntries(login);
        transaction.commit();
    } catch (const db::Error& error) {
        added.clear();
        failure = afterMerge(BackupError(error.description()));
    }
    // The history says the merge only when it changed something here.
    if (counts.writes > 0 || !added.isEmpty()) {
        try {
            core::AppendActivityEntry({kMergedEntry, {sourceName_}});
        } catch (const db::Error& error) {
            if (!failure)
                failure = afterMerge(BackupError(error.description()));
        }
    }
    if (failure)
        throw *failure;
    return added;
}

} // namespace backup
