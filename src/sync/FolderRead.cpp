/*
 * Reads the sync folder for one account and sorts what it finds into the lists of a ReadOutcome.
 * scanFolder classifies the files without a key; readFolder then picks a key for each, prepares it
 * and merges it into the live database. deriveOtherKey makes the keys that a later request brings
 * along in otherKeys, filed under keyPlace.
 */
#include "sync/FolderRead.h"

#include "backup/AccountMerge.h"
#include "db/Database.h"
#include "sync/SyncFile.h"

#include <QFileInfo>
#include <QtEndian>

namespace folder_sync {
// The salt followed by two 8-byte little-endian numbers, so a 16-byte salt gives a 32-byte place.
// The same salt under another cost is another place, as it yields another key.
QByteArray keyPlace(const QByteArray& salt, crypto::Cost cost)
{
    QByteArray place = salt;
    const quint64 ops = qToLittleEndian(quint64(cost.opslimit));
    const quint64 mem = qToLittleEndian(quint64(cost.memlimit));
    place.append(reinterpret_cast<const char*>(&ops), sizeof ops);
    place.append(reinterpret_cast<const char*>(&mem), sizeof mem);
    return place;
}

ReadOutcome readFolder(const ReadRequest& request, db::Database& live, const std::function<bool()>& goOn)
{
    ReadOutcome outcome;
    const backup::BackupKey own = backup::BackupKey::forSync(*request.key, request.passwordHash);
    outcome.ownNameTaken = writtenByAnotherComputer(request.folder, request.userName, request.deviceId);
    // An empty name matches no entry in scanFolder, so the file at this device's name is then read
    // like the others.
    const QString ownFileName = outcome.ownNameTaken ? QString() : syncFileName(request.userName, request.deviceId);
    const QList<FoundFile> found =
        scanFolder(request.folder, request.userName, ownFileName, own.salt(), own.cost(), request.seen);
    for (const FoundFile& file : found) {
        // Files not reached when the reading stops appear in no list of the outcome.
        if (goOn && !goOn())
            break;
        const QString name = QFileInfo(file.path).fileName();
        if (file.state == FileState::Refused) {
            outcome.refused.append({name, ui::KeptPhrase(*file.why)});
            continue;
        }
        const crypto::Cost cost{file.header.opslimit, file.header.memlimit};
        std::shared_ptr<const crypto::RecordKey> otherKey;
        if (file.state == FileState::OtherPassword) {
            const auto known = request.otherKeys.find(keyPlace(file.header.salt, cost));
            if (known == request.otherKeys.end()) {
                outcome.otherPassword.append(file);
                continue;
            }
            otherKey = known->second;
        }
        // The key is chosen again from the header the reader checked, not the one scanned: the
        // file may have been replaced in between.
        const backup::KeyFor keyFor = [&](const backup::Header& header) {
            const crypto::Cost headerCost{header.opslimit, header.memlimit};
            // The session's key comes first: a file scanned under another password but since
            // replaced by one under the session's key opens with that key. A header fitting
            // neither key gets an empty one.
            if (header.salt == own.salt() && headerCost.opslimit == own.cost().opslimit &&
                headerCost.memlimit == own.cost().memlimit)
                return backup::BackupKey::forSync(*request.key, request.passwordHash);
            if (otherKey && keyPlace(header.salt, headerCost) == keyPlace(file.header.salt, cost))
                return backup::BackupKey::forSync(*otherKey, header.salt, headerCost);
            return backup::BackupKey{};
        };
        try {
            std::shared_ptr<backup::PreparedMerge> prepared =
                backup::PreparedMerge::readSyncFile(file.path, keyFor, request.userName);
            // A held merge keeps its prepared copy in the outcome, so it can be merged later
            // without reading the file again.
            const db::MergeCounts counts = prepared->merge(live, db::MergeGuard::HoldLargeRemoval);
            (counts.held ? outcome.held : outcome.merged).append({file.path, file.mark, std::move(prepared), counts});
        } catch (const backup::BackupError& error) {
            // A failure is noted for this file alone, and the loop goes on with the next.
            outcome.refused.append({name, error.words()});
        } catch (const db::Error& error) {
            outcome.refused.append({name, error.description()});
        }
    }
    return outcome;
}

std::shared_ptr<const crypto::RecordKey> deriveOtherKey(const QString& password, const backup::Header& header)
{
    const backup::BackupKey key = backup::BackupKey::derive(password, header.salt, {header.opslimit, header.memlimit});
    if (!key.isValid())
        return {};
    // The shared key is a copy, because the BackupKey it comes from ends with this function.
    return std::make_shared<const crypto::RecordKey>(key.passwordKey().copy());
}

} // namespace folder_sync
