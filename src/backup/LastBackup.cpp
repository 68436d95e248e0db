/*
 * Keeps one small JSON record per user of the latest backup written, and reads it back. Both
 * directions go through recordPath and kindName, so what recordLastBackup stores is what
 * lastBackup looks for. A backup by hand is written first and recorded only when that write
 * answers true, so a cancelled one leaves the earlier record as it was.
 */
#include "backup/LastBackup.h"

#include "core/TextFile.h"
#include "db/Locations.h"
#include "platform/SystemInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace backup {
namespace {

// Searched by lastBackup to turn a stored name back into its kind; a kind left out here would be
// read back as ByHand.
constexpr BackupKind kKinds[] = {BackupKind::ByHand, BackupKind::Automatic, BackupKind::BeforeRestore};
// A record is a few hundred bytes; anything much larger is no record of this program's.
constexpr qint64 kMaxRecordBytes = 64 * 1024;

QString recordPath(const QString& userName)
{
    return db::userFolder(userName) + QStringLiteral("/backup.last");
}

} // namespace

const char* kindName(BackupKind kind)
{
    switch (kind) {
    case BackupKind::ByHand: return "byHand";
    case BackupKind::Automatic: return "automatic";
    case BackupKind::BeforeRestore: return "beforeRestore";
    }
    return "byHand";
}

bool recordLastBackup(const QString& userName, const QString& path, BackupKind kind, const QDateTime& at,
                      QString* error)
{
    // The time is kept in UTC and to the whole second, since Qt::ISODate drops milliseconds:
    // 07:30:15.250 at UTC+7 is stored with the time 00:30:15Z.
    const QJsonObject record{{"at", at.toUTC().toString(Qt::ISODate)},
                             {"path", QFileInfo(path).absoluteFilePath()},
                             {"kind", QLatin1String(kindName(kind))}};
    return core::WriteTextFile(recordPath(userName), QString::fromUtf8(QJsonDocument(record).toJson()), error);
}

std::optional<LastBackup> lastBackup(const QString& userName)
{
    QFile file(recordPath(userName));
    if (QFileInfo(file.fileName()).isSymLink() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Text that does not parse gives an empty object, whose missing time and path then fail the
    // check further down.
    const QJsonObject record = QJsonDocument::fromJson(file.read(kMaxRecordBytes)).object();
    LastBackup last;
    last.at = QDateTime::fromString(record.value(QLatin1String("at")).toString(), Qt::ISODate).toUTC();
    last.path = record.value(QLatin1String("path")).toString();
    const QString kind = record.value(QLatin1String("kind")).toString();
    // An unknown name leaves the ByHand default: a record is refused for its time or path, not for
    // its kind.
    for (BackupKind k : kKinds)
        if (kind == QLatin1String(kindName(k)))
            last.kind = k;
    if (!last.at.isValid() || last.path.isEmpty())
        return std::nullopt;
    return last;
}

bool writeBackupByHand(const PendingBackup& pending, const QString& path, const BackupKey& key,
                       const Progress& progress, QString* notRecorded)
{
    if (!pending.write(path, key, {BackupKind::ByHand, 0}, progress))
        return false;
    QString error;
    if (!recordLastBackup(pending.userName(), path, BackupKind::ByHand, platform::Clock::now(), &error) && notRecorded)
        *notRecorded = error;
    return true;
}

} // namespace backup
