#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace backup {

// The automatic backup's settings, kept in their own section of the settings file.
struct BackupSettings {
    bool automatic = true; // at log-out, when records changed since the last automatic backup
    QString folder;        // empty: "backup" in the user's own folder
    int keep = 10;         // the newest this many automatic backups stay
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

// "<user>-yyyyMMdd-HHmmss.ktnbackup", with "-2", "-3"... when that name is taken in `folder`.
QString automaticBackupPath(const QString& folder, const QString& userName, const QDateTime& at);

// Removes the automatic backups of `userName` in `folder` beyond the newest `keep` (by the time
// in their names); other files are never touched. Returns the paths removed.
QStringList pruneBackups(const QString& folder, const QString& userName, int keep);

// Writes an automatic backup of the logged-in account into its backup folder now (made owner-only
// when missing), prunes the older ones and records the state backed up. Returns the new file's
// path. Throws BackupError.
QString writeAutomaticBackup(const BackupSettings& settings);

// What the log-out does: when automatic backups are on and the records changed since the last
// automatic backup, writes one. Returns the new file's path, empty when none was needed. Throws
// BackupError.
QString backUpAtLogOut();

} // namespace backup
