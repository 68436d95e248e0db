#pragma once

#include "backup/BackupWriter.h"
#include "platform/PhraseNames.h"

#include <QString>
#include <memory>
#include <optional>

namespace folder_sync {

// The file name ending of a device's sync file, without the dot.
inline constexpr char kSyncSuffix[] = "ktnsync";

// "<user>.<device id>.ktnsync": the one file a device writes for an account into the synced folder.
QString syncFileName(const QString& userName, const QString& deviceId);

// This device's sync file of the logged-in account: a backup of it (its login row, pick-lists and
// records, with their ids, times, earlier secrets, bin and deletion marks) keyed with the record
// key's own subkey for sync files, whose manifest also names the device. What it needs from the
// session and the shared connections is gathered on the window's thread; write() then touches
// neither, so it may run on a worker.
class PendingSyncFile {
public:
    // Throws backup::BackupError (nobody logged in, the session locked, no login record).
    static PendingSyncFile ofSession(const QString& deviceId, const QString& deviceName);

    // Writes `folder`/<user>.<device id>.ktnsync whole, owner-only, a link at that name replaced
    // and never followed, with a new write mark in its header that the user folder keeps; then
    // removes this device's own earlier file of the account from that folder when it had another
    // name (its device id changed) and still holds this device's last write. Returns the path
    // written; empty when `progress` answered false (nothing written). Throws backup::BackupError:
    // a folder that is not there, a file at that name written by another computer (see
    // writtenByAnotherComputer; it is left as it is), a failed write (an earlier file keeps its
    // content).
    QString write(const QString& folder, const backup::Progress& progress = {}) const;

    const QString& userName() const { return pending_->userName(); }

private:
    std::optional<backup::PendingBackup> pending_;
    std::shared_ptr<const backup::BackupKey> key_;
    QString deviceId_;
};

// Why this device's file of `userName` in `folder` must not be written: a file at its name carries
// a write mark this device never wrote there, so another computer writes under the same device id
// (a settings folder copied to it carries the id). None when the file is this device's, missing,
// or written by a release that put no mark.
std::optional<ui::KeptPhrase> writtenByAnotherComputer(const QString& folder, const QString& userName,
                                                       const QString& deviceId);

} // namespace folder_sync
