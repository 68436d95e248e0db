#pragma once
// Which passwords a backup file opens with, as the restore reads it.

#include "backup/BackupFile.h"

#include <QBuffer>
#include <QStringList>

namespace testsupport {

// Those of `passwords` that open the backup file at `path`, in their order, joined by ",".
inline QString passwordsOpening(const QString& path, const QStringList& passwords)
{
    QStringList with;
    for (const QString& password : passwords) {
        QByteArray manifest;
        QBuffer database;
        database.open(QIODevice::WriteOnly);
        if (backup::readBackupFile(path, password, &manifest, database) == backup::Refusal::None)
            with << password;
    }
    return with.join(u',');
}

} // namespace testsupport
