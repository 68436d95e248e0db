#include "sync/SyncFile.h"

#include "backup/BackupFile.h"
#include "core/Session.h"
#include "core/TextFile.h"
#include "db/Locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <sodium.h>

namespace folder_sync {
namespace {

// Where the user's folder keeps the path of the sync file this device wrote last, so that its own
// earlier file (and no other device's) is removed when its name changes, and the write marks of
// its last few writes, newest first: a file at this device's name whose header carries another
// mark was written by another computer under the same device id.
QString writtenRecordPath(const QString& userName)
{
    return db::userFolder(userName) + QStringLiteral("/sync.written");
}

// Enough for a sync engine that brings back one of this device's own recent versions of the file.
constexpr int kMarksKept = 8;

struct WrittenRecord {
    QString path;
    QList<quint64> marks;
};

WrittenRecord lastWritten(const QString& userName)
{
    QFile file(writtenRecordPath(userName));
    if (QFileInfo(file.fileName()).isSymLink() || !file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    WrittenRecord record;
    for (const QString& line : lines) {
        if (record.path.isEmpty()) {
            record.path = line.trimmed();
            continue;
        }
        bool ok = false;
        if (const quint64 mark = line.trimmed().toULongLong(&ok); ok && mark != 0 && record.marks.size() < kMarksKept)
            record.marks << mark;
    }
    return record;
}

bool recordWritten(const QString& userName, const QString& path, quint64 mark, const WrittenRecord& before)
{
    QStringList lines{path, QString::number(mark)};
    for (const quint64 earlier : before.marks.mid(0, kMarksKept - 1))
        lines << QString::number(earlier);
    return core::WriteTextFile(writtenRecordPath(userName), lines.join(QLatin1Char('\n')));
}

// The write mark in the header of the file at `path`; none when it is not a sync file that can be
// read, or was written by a release that put no mark (0).
std::optional<quint64> markOf(const QString& path)
{
    backup::Header header;
    if (QFileInfo(path).isSymLink() || backup::readHeader(path, &header) != backup::Refusal::None || !header.origin ||
        header.origin->sequence == 0)
        return std::nullopt;
    return header.origin->sequence;
}

// The file at `path` carries a write mark this device never wrote (wherever the folder lay then: a
// mark is random, so one of its own is its own anywhere).
bool writtenElsewhere(const QString& path, const WrittenRecord& record)
{
    const std::optional<quint64> mark = markOf(path);
    return mark && !record.marks.contains(*mark);
}

quint64 newMark()
{
    quint64 mark = 0;
    while (mark == 0)
        randombytes_buf(&mark, sizeof mark);
    return mark;
}

// Removes `record`'s file, the one this device wrote before `written`, when it is this account's
// file of another device id in the same folder: a regular file, not a link, that still holds one
// of this device's writes (after a change of id, the old name may be another computer's now; the
// latest mark noted may be of a write that was cancelled).
void removeEarlier(const WrittenRecord& record, const QString& written, const QString& userName)
{
    const QString& earlier = record.path;
    if (earlier.isEmpty() || earlier == written || record.marks.isEmpty())
        return;
    const QFileInfo old(earlier);
    const QRegularExpression ownName(QStringLiteral("^%1\\.[0-9a-f]{32}\\.%2$")
                                         .arg(QRegularExpression::escape(userName), QLatin1String(kSyncSuffix)));
    if (old.absolutePath() != QFileInfo(written).absolutePath() || !ownName.match(old.fileName()).hasMatch())
        return;
    const std::optional<quint64> mark = markOf(earlier);
    if (!old.isSymLink() && old.isFile() && mark && record.marks.contains(*mark))
        QFile::remove(earlier);
}

constexpr ui::Phrase kWrittenElsewhere{
    "Berkas %1 ditulis oleh komputer lain yang memakai ID perangkat ini; buat ID baru di Pengaturan > "
    "Sinkronisasi.",
    "The file %1 was written by another computer that uses this device's id; make a new id in Settings > Sync."};

constexpr ui::Phrase kNotNoted{
    "Catatan berkas sinkronisasi yang ditulis perangkat ini tidak dapat disimpan; berkas sinkronisasi tidak "
    "ditulis.",
    "This device's note of the sync files it writes cannot be kept; the sync file was not written."};

} // namespace

QString syncFileName(const QString& userName, const QString& deviceId)
{
    return userName + QLatin1Char('.') + deviceId + QLatin1Char('.') + QLatin1String(kSyncSuffix);
}

PendingSyncFile PendingSyncFile::ofSession(const QString& deviceId, const QString& deviceName)
{
    const core::Session& session = core::Session::instance();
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
    const WrittenRecord record = lastWritten(userName());
    // Two computers under one id would replace each other's file in turn, and neither would ever
    // read the other's.
    if (writtenElsewhere(path, record))
        throw backup::BackupError(kWrittenElsewhere, {QFileInfo(path).fileName()});
    const quint64 mark = newMark();
    // The mark is noted down before any file carries it: a file of this device whose mark was
    // never noted (the note refused, a crash between the two) would look like another
    // computer's, and every later write would be refused.
    if (!recordWritten(userName(), record.path, mark, record))
        throw backup::BackupError(kNotNoted);
    if (!pending_->write(path, *key_, {backup::BackupKind::ByHand, mark}, progress))
        return {};
    removeEarlier(record, path, userName());
    // Not knowing which file was written last only leaves an earlier file of this device behind.
    recordWritten(userName(), path, mark, record);
    return path;
}

std::optional<ui::KeptPhrase> writtenByAnotherComputer(const QString& folder, const QString& userName,
                                                       const QString& deviceId)
{
    const QString name = syncFileName(userName, deviceId);
    if (!writtenElsewhere(QDir(folder).filePath(name), lastWritten(userName)))
        return std::nullopt;
    return ui::KeptPhrase(kWrittenElsewhere, {name});
}

} // namespace folder_sync
