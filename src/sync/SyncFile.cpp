#include "sync/SyncFile.h"

#include "core/Session.h"
#include "core/TextFile.h"
#include "db/Locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

namespace folder_sync {
namespace {

// Where the user's folder keeps the path of the sync file this device wrote last, so that its own
// earlier file (and no other device's) is removed when its name changes.
QString writtenRecordPath(const QString& userName)
{
    return db::userFolder(userName) + QStringLiteral("/sync.written");
}

QString lastWritten(const QString& userName)
{
    QFile file(writtenRecordPath(userName));
    if (QFileInfo(file.fileName()).isSymLink() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096)).trimmed();
}

// Removes `earlier`, the file this device wrote before `written`, when it is this account's file of
// another device id in the same folder: a regular file, not a link.
void removeEarlier(const QString& earlier, const QString& written, const QString& userName)
{
    if (earlier.isEmpty() || earlier == written)
        return;
    const QFileInfo old(earlier);
    const QRegularExpression ownName(QStringLiteral("^%1\\.[0-9a-f]{32}\\.%2$")
                                         .arg(QRegularExpression::escape(userName), QLatin1String(kSyncSuffix)));
    if (old.absolutePath() != QFileInfo(written).absolutePath() || !ownName.match(old.fileName()).hasMatch())
        return;
    if (!old.isSymLink() && old.isFile())
        QFile::remove(earlier);
}

} // namespace

QString syncFileName(const QString& userName, const QString& deviceId)
{
    return userName + QLatin1Char('.') + deviceId + QLatin1Char('.') + QLatin1String(kSyncSuffix);
}

PendingSyncFile PendingSyncFile::ofSession(const QString& deviceId, const QString& deviceName)
{
    const core::Session& session = core::Session::current();
    if (session.isLoggedIn() && session.isLocked())
        throw backup::BackupError(ui::Phrase{"Sesi sedang terkunci.", "The session is locked."});
    PendingSyncFile file;
    file.pending_ = backup::PendingBackup::ofSession();
    file.pending_->addManifestMember(
        QStringLiteral("device"), QJsonObject{{QStringLiteral("id"), deviceId}, {QStringLiteral("name"), deviceName}});
    file.key_ = std::make_shared<const backup::BackupKey>(
        backup::BackupKey::forSync(session.recordKey(), session.passwordHash()));
    file.deviceId_ = deviceId;
    return file;
}

QString PendingSyncFile::write(const QString& folder, const backup::Progress& progress) const
{
    if (!QFileInfo(folder).isDir())
        throw backup::BackupError(ui::Phrase{"Folder sinkronisasi %1 tidak ada.", "The sync folder %1 is not there."},
                                  {folder});
    if (!key_->isValid())
        throw backup::BackupError(QStringLiteral("The account's key cannot serve for a sync file."));
    const QString path = QDir(folder).filePath(syncFileName(userName(), deviceId_));
    if (!pending_->write(path, *key_, {}, progress))
        return {};
    removeEarlier(lastWritten(userName()), path, userName());
    // Not knowing what was written last only leaves an earlier file of this device behind.
    core::WriteTextFile(writtenRecordPath(userName()), path);
    return path;
}

} // namespace folder_sync
