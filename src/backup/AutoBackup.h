#pragma once

#include "backup/BackupWriter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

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

// The files in `folder` named as automatic backups of `userName` (see pruneBackups) whose clear
// header names this account, links and unreadable files left out, the latest name first: what
// the rotation looks at, before a key vouches for any of them. The name and the header are
// anybody's to write; only a key tells the account's own.
QStringList automaticBackupNames(const QString& folder, const QString& userName);

// Removes the automatic backups of `userName` in `folder` beyond the newest `keep`; `written`, the
// backup just written, is never removed and counts as the newest. A file is an automatic backup
// when its name is one ("<user>-<time>.ktnbackup", the time in UTC or, as older releases wrote
// it, local) and its header, vouched for by `key` (the account's backup key, as its automatic
// backups are written), says so and names this account; the newest are those written last (by
// the header's sequence; a file of an older release without one is older than any with it, and is
// ranked among its kind by the time in its name; one whose sequence is at its largest, with no
// next, is older than all). A file the key does not vouch for is not the account's and stays; an
// invalid key removes nothing. Returns the paths removed.
QStringList pruneBackups(const QString& folder, const QString& userName, int keep, const BackupKey& key,
                         const QString& written = {});

// The backups the program wrote of `userName` into `folder` by itself: the automatic ones and
// those a restore kept of the records it replaced, named as an automatic backup is and vouched for
// by `key` as the rotation finds them. A link, another account's file and a backup made by hand
// are never among them. What goes with the account when it is removed.
QStringList automaticBackupFiles(const QString& folder, const QString& userName, const BackupKey& key);

// An automatic backup of the logged-in account: what it needs from the session, the settings and
// the login database, gathered on the window's thread; run() then touches no shared connection
// and no session, so it may run on a worker.
class AutomaticBackup {
public:
    // One of `kind` (Automatic, or BeforeRestore: never removed by the rotation) into the backup
    // folder of `settings`, whatever changed. Throws BackupError (nobody logged in, no key).
    static AutomaticBackup now(const BackupSettings& settings, BackupKind kind);
    // What the log-out writes: one when automatic backups are on and the records changed since
    // the last automatic backup (none when nobody is logged in). Throws nothing.
    static AutomaticBackup atLogOut();

    // Writes it now (the folder made owner-only when missing), prunes the older automatic ones and
    // records the state backed up. Returns the new file's path, which exists; empty when none
    // was due, or when `progress` (told the thousandths done) answered false before anything
    // was written. Throws BackupError.
    QString run(const Progress& progress = {}) const;

    struct Gathered; // what was gathered (in the .cpp)

private:
    std::shared_ptr<const Gathered> gathered_;
};

// An automatic backup of `kind` now (AutomaticBackup::now, then run). Throws BackupError.
QString writeAutomaticBackup(const BackupSettings& settings, BackupKind kind);

// What the log-out does (AutomaticBackup::atLogOut, then run): returns the new file's path, empty
// when none was needed. Throws BackupError.
QString backUpAtLogOut();

} // namespace backup
