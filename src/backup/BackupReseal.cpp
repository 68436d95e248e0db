/*
 * Replaces backups sealed under an old login key with ones sealed under the new key, file by file.
 * resealBackupsIn clears leftovers, lists the account's files and hands each to one Resealer,
 * which decrypts it into a temporary snapshot, seals the login row and the snapshot again, writes
 * the result beside the original and renames it into place. The original is untouched until that
 * rename, so a failure or cancel leaves it opening with the old key. A later run recognises
 * finished files by the new key and counts them as done.
 */
#include "backup/BackupReseal.h"

#include "backup/AutoBackup.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "db/Rekey.h"
#include "db/Reseal.h"
#include "db/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sodium.h>

namespace backup {
namespace {

const QString kBeside = QStringLiteral(".resealing");
// Has to match the temporary file name used in Resealer::reseal, or a snapshot left by a crash
// would stay in the user's folder.
const QString kSnapshotPattern = QStringLiteral(".reseal-*");

// Empty unless a test sets it, so writeBeside tests it before calling.
std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The manifest with the login row of the new password: its verifier, its account secrets sealed
// again. Empty when it is not a manifest this program writes.
QByteArray resealedManifest(const QByteArray& manifest, const crypto::RecordKey& oldKey,
                            const crypto::RecordKey& newKey, const QString& newVerifier)
{
    // Bytes that are not a JSON object give an empty one here; its missing login array then fails
    // the size check below.
    QJsonObject m = QJsonDocument::fromJson(manifest).object();
    const db::TableSchema& login = db::loginTables().constFirst();
    const QJsonArray values = m.value(QStringLiteral("login")).toArray();
    const qsizetype passwordAt = login.columns.indexOf(QStringLiteral("Password"));
    // The row is matched to the columns by position alone, so a differing count would put values
    // under the wrong column.
    if (values.size() != login.columns.size() || passwordAt < 0)
        return {};
    QStringList row;
    for (const QJsonValue& v : values) {
        // toString() would silently turn a number or null into an empty string, and that loss
        // would be written into the new backup.
        if (!v.isString())
            return {};
        row << v.toString();
    }
    row = db::resealAccountRow(login.name, row, oldKey, newKey);
    // Set after the row is sealed again, so the new verifier stands whatever that step returned in
    // this column. The manifest's other members pass through unchanged.
    row[passwordAt] = newVerifier;
    m.insert(QStringLiteral("login"), QJsonArray::fromStringList(row));
    return QJsonDocument(m).toJson(QJsonDocument::Compact);
}

// What became of one file: sealed again (or found so), stopped by the progress, or kept and why.
struct Outcome {
    // Resealed is the default, so a plain `return {}` means success.
    enum { Resealed, Cancelled, Kept } kind = Resealed;
    ui::KeptPhrase why;
};
Outcome kept(ui::KeptPhrase why)
{
    return {Outcome::Kept, std::move(why)};
}

class Resealer {
public:
    // Keeps its own copies of both keys for the whole run. The new backup key is built once and
    // may be invalid; reseal() checks that before it writes anything.
    Resealer(const QString& userName, const crypto::RecordKey& oldKey, const crypto::RecordKey& newKey,
             const QString& newVerifier)
        : user_(userName), oldKey_(std::make_shared<const crypto::RecordKey>(oldKey.copy())),
          newKey_(std::make_shared<const crypto::RecordKey>(newKey.copy())), newVerifier_(newVerifier),
          newBackupKey_(BackupKey::fromRecordKey(newKey, newVerifier))
    {
    }

    Outcome reseal(const QString& path, const Progress& progress) const
    {
        Header header;
        if (const Refusal refusal = readHeader(path, &header); refusal != Refusal::None)
            return kept(refusalPhrase(refusal));
        if (readHeaderWrittenWith(path, newBackupKey_, &header) == Refusal::None)
            return {}; // sealed again before (a run cut off after its rename)
        // The salt and cost come from the file, since the account's stored verifier is already the
        // new one. If another password wrote the file, the check below answers WrongPassword.
        const BackupKey oldBackupKey =
            BackupKey::fromRecordKey(*oldKey_, header.salt, {header.opslimit, header.memlimit});
        const Refusal vouched = readHeaderWrittenWith(path, oldBackupKey, &header);
        if (vouched == Refusal::WrongPassword)
            return kept(kNotUnderTheOldPassword);
        if (vouched != Refusal::None)
            return kept(refusalPhrase(vouched));
        // Asked only once the header is vouched for, since anybody could have written the kind in
        // another one. A version 1 file has no origin and goes on.
        if (header.origin && header.origin->kind == BackupKind::ByHand)
            return kept(kMadeByHand);
        if (!newBackupKey_.isValid())
            return kept(QStringLiteral("The new key cannot serve for a backup."));

        QTemporaryFile snapshot(db::userFolder(user_) + QStringLiteral("/.reseal-XXXXXX"));
        if (!snapshot.open())
            return kept(QStringLiteral("%1: %2").arg(snapshot.fileTemplate(), snapshot.errorString()));
        QByteArray manifest;
        // The clear manifest carries the login row, so it is zeroed on every return below.
        const auto wipeManifest = qScopeGuard([&manifest] {
            sodium_memzero(manifest.data(), std::size_t(manifest.size()));
        });
        Refusal refusal = readBackupFile(
            path, [this](const Header& h) { return BackupKey::fromRecordKey(*oldKey_, h.salt, {h.opslimit, h.memlimit}); },
            &manifest, snapshot);
        // Buffered bytes may fail to reach the disk only here, as on a full disk; unnoticed, a
        // truncated snapshot would be sealed.
        if (refusal == Refusal::None && !snapshot.flush())
            refusal = Refusal::Unreadable;
        // Closing keeps the file, which the next steps open by name; it is deleted when `snapshot`
        // goes out of scope.
        snapshot.close();
        if (refusal != Refusal::None)
            return kept(refusalPhrase(refusal));
        const QByteArray resealed = resealedManifest(manifest, *oldKey_, *newKey_, newVerifier_);
        if (resealed.isEmpty())
            return kept(refusalPhrase(Refusal::BadContent));
        try {
            db::sealPrivateCopyAgain(snapshot.fileName(), *oldKey_, *newKey_, newVerifier_);
        } catch (const db::Error& error) {
            return kept(error.description());
        }
        return writeBeside(path, header, resealed, snapshot.fileName(), progress);
    }

private:
    Outcome writeBeside(const QString& path, const Header& header, const QByteArray& manifest,
                        const QString& snapshotPath, const Progress& progress) const
    {
        QFile database(snapshotPath);
        if (!database.open(QIODevice::ReadOnly))
            return kept(QStringLiteral("%1: %2").arg(snapshotPath, database.errorString()));
        // Same folder, hence same file system, which the rename below needs to replace the
        // original in one step.
        const QString beside = path + kBeside;
        QFile::remove(beside);
        // Its place in the write order: a file of the first format had none, and ranks as one.
        const Origin origin = header.origin.value_or(Origin{BackupKind::Automatic, 0});
        ui::KeptPhrase failure;
        // False with an empty reason is the writer's sign for a cancel.
        if (!writeBackup(beside, newBackupKey_, user_, manifest, database, &failure, origin, progress))
            return failure.isEmpty() ? Outcome{Outcome::Cancelled, kResealCancelled} : kept(failure);
        if (stepHook())
            stepHook()(path);
        // std::rename replaces an existing file on POSIX, where QFile::rename would refuse.
        if (std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) != 0) {
            // Read before the removal, which may change errno.
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(beside);
            return kept(QStringLiteral("%1: %2").arg(path, why));
        }
        return {};
    }

    QString user_;
    std::shared_ptr<const crypto::RecordKey> oldKey_;
    std::shared_ptr<const crypto::RecordKey> newKey_;
    QString newVerifier_;
    BackupKey newBackupKey_;
};

} // namespace

// Each listed path ends up in either `resealed` or `kept`; one file's failure does not stop the
// next.
ResealResult resealBackupsIn(const QString& folder, const QString& userName, const crypto::RecordKey& oldKey,
                             const crypto::RecordKey& newKey, const QString& newVerifier, const Progress& progress)
{
    ResealResult result;
    // One run at a time: what a run cut off left is no other's.
    removeLeftovers(folder, QStringLiteral("*.") + QLatin1String(kSuffix) + kBeside + QLatin1Char('*'));
    removeLeftovers(db::userFolder(userName), kSnapshotPattern);
    const QStringList paths = automaticBackupNames(folder, userName);
    const Resealer resealer(userName, oldKey, newKey, newVerifier);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Each file gets its share of 1000 steps: with three files, 0 to 333, 333 to 666 and 666
        // to 1000.
        const int from = int(1000 * i / paths.size());
        const int to = int(1000 * (i + 1) / paths.size());
        // Once cancelled, the progress is not asked again and the remaining files are listed as
        // kept.
        if (result.cancelled || (progress && !progress(from, 1000))) {
            result.cancelled = true;
            result.kept.append({paths[i], ui::KeptPhrase(kResealCancelled)});
            continue;
        }
        Outcome outcome;
        try {
            outcome = resealer.reseal(paths[i], partOf(progress, from, to));
        } catch (const db::Error& error) {
            outcome = kept(error.description());
        } catch (const std::exception& error) {
            outcome = kept(QString::fromLocal8Bit(error.what()));
        }
        if (outcome.kind == Outcome::Resealed) {
            result.resealed << paths[i];
            continue;
        }
        // Cannot clear an earlier cancel, because the check at the top of the loop skips this line
        // from then on.
        result.cancelled = outcome.kind == Outcome::Cancelled;
        result.kept.append({paths[i], outcome.why});
    }
    // With no files to seal, this is the only report; its answer is ignored as nothing is left to
    // cancel.
    if (progress && !result.cancelled)
        progress(1000, 1000);
    return result;
}

ResealResult resealAutomaticBackups(const QString& userName, const crypto::RecordKey& oldKey,
                                    const crypto::RecordKey& newKey, const QString& newVerifier,
                                    const Progress& progress)
{
    return resealBackupsIn(backupFolder(loadBackupSettings(), userName), userName, oldKey, newKey, newVerifier,
                           progress);
}

void testing::setResealStepHook(std::function<void(const QString& path)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace backup
