#pragma once

#include "backup/BackupFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace backup {

inline constexpr int kDefaultKeep = 10;

// The automatic backup's settings, kept in their own section of the settings file.
struct BackupSettings {
    bool automatic = true;   // at log-out, when records changed since the last automatic backup
    QString folder;          // empty: "backup" in the user's own folder
    int keep = kDefaultKeep; // the newest this many automatic backups stay
    friend bool operator==(const BackupSettings&, const BackupSettings&) = default;
};
inline constexpr int kMinKeep = 1;
inline constexpr int kMaxKeep = 100;

// The stored settings; a value that is missing or out of its range reads as its default.
BackupSettings loadBackupSettings();
// Stores them; false when a value is out of range or the file could not be written.
bool saveBackupSettings(const BackupSettings& settings);

// Where the automatic backups of `userName` go: the chosen folder, else DataRoot/pggn/<user>/backup.
QString backupFolder(const BackupSettings& settings, const QString& userName);

// "<user>-yyyyMMdd-HHmmssZ.ktnbackup", the time in UTC, with "-2", "-3"... when that name is
// taken in `folder`.
QString automaticBackupPath(const QString& folder, const QString& userName, const QDateTime& at);

// Removes the automatic backups of `userName` in `folder` beyond the newest `keep`; `written`, the
// backup just written, is never removed and counts as the newest. A file is an automatic backup
// when its name is one ("<user>-<time>.ktnbackup", the time in UTC or, as older releases wrote
// it, local) and its header, read, says so and names this account; the newest are those written
// last (by the header's sequence; a file of an older release without one is older than any with
// it, and is ranked among its kind by the time in its name). Returns the paths removed.
QStringList pruneBackups(const QString& folder, const QString& userName, int keep, const QString& written = {});

// Writes an automatic backup of `kind` (Automatic, or BeforeRestore: never removed by the rotation)
// of the logged-in account into its backup folder now (made owner-only when missing), prunes the
// older automatic ones and records the state backed up. Returns the new file's path, which exists.
// Throws BackupError.
QString writeAutomaticBackup(const BackupSettings& settings, BackupKind kind);

// What the log-out does: when automatic backups are on and the records changed since the last
// automatic backup, writes one. Returns the new file's path, empty when none was needed. Throws
// BackupError.
QString backUpAtLogOut();

} // namespace backup
