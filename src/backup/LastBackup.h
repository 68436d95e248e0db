#pragma once

#include "backup/BackupFile.h"
#include "backup/BackupWriter.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The last backup this computer wrote of an account, by hand or by itself: when, where and why,
// kept in the user's folder beside the automatic backup's stamp ("backup.last", one JSON object,
// owner-only, replaced whole) by every road that writes a backup file of the account (the backup
// window, the automatic backups, the command line) once the file is in place. A device's sync
// file is no backup and is not recorded. The record says what was written; whether the file is
// still there is the file's own business.
namespace backup {

struct LastBackup {
    QDateTime at; // UTC
    QString path; // absolute
    BackupKind kind = BackupKind::ByHand;
};

// Records that a backup of `userName` of `kind` was written at `path` at `at`. False when the
// record could not be written: why in `error` (in the interface language), the backup itself
// being written all the same.
bool recordLastBackup(const QString& userName, const QString& path, BackupKind kind, const QDateTime& at,
                      QString* error = nullptr);

// The last one recorded for `userName`; none when none was, or the record cannot be read.
std::optional<LastBackup> lastBackup(const QString& userName);

// The kind's name in the record and in the command line's JSON: "byHand", "automatic",
// "beforeRestore".
const char* kindName(BackupKind kind);

// A backup by hand: `pending` written to `path` with `key` (PendingBackup::write), then recorded as
// the last backup. What the backup window's job runs, and the command line's. False when
// `progress` answered false (nothing written); a record that could not be kept is said in
// `notRecorded` (the file written all the same). Throws BackupError.
bool writeBackupByHand(const PendingBackup& pending, const QString& path, const BackupKey& key,
                       const Progress& progress = {}, QString* notRecorded = nullptr);

} // namespace backup
