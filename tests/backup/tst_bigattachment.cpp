// A record's largest file (16 MiB) through the roads that carry a record whole: a backup and its
// restore, a backup and a sync file merged in, a merge into a copy under another password, the
// bin and back, and a deletion for good.
#include "backup/AccountBackup.h"
#include "backup/AccountMerge.h"
#include "backup/AutoBackup.h"
#include "backup/BackupFile.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Merge.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"
#include "db/RecordStore.h"
#include "db/Recordset.h"
#include "platform/SystemInfo.h"
#include "support/FreshDataRoot.h"
#include "support/TestEnvironment.h"
#include "sync/SyncFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>

namespace {

const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("rahasia-1");

// 16 MiB from a fixed seed: the same bytes on every run, whose SHA-256 the test spells out.
const QByteArray& largestFile()
{
    static const QByteArray bytes = [] {
        QByteArray out(int(db::kMaxAttachmentBytes), '\0');
        QRandomGenerator random(20261225);
        random.fillRange(reinterpret_cast<quint32*>(out.data()), out.size() / 4);
        return out;
    }();
    return bytes;
}
const QString kLargestFile =
    QStringLiteral("scan.bin 16777216 42ffd3cde1bb920da92b5b2b215681151a72861f9d30e5e0126a58959adbe11c");

db::RecordId firstFtpRecord(const db::Database& database)
{
    db::Recordset rows(database);
    rows.open(db::Query::all(QStringLiteral("tbFTP")));
    if (rows.recordCount() == 0)
        return {};
    return db::recordFacts(database, QStringLiteral("tbFTP"), rows.rowidAt(0))->id;
}

// The record's files as "<name> <size> <SHA-256 of the bytes>", in order.
QStringList filesOf(const db::Database& database, const db::RecordId& id)
{
    QStringList files;
    for (const db::Attachment& a : db::attachments(database, id))
        files << QStringLiteral("%1 %2 %3").arg(a.name).arg(a.size).arg(QString::fromLatin1(
                     QCryptographicHash::hash(db::attachmentBytes(database, id, a.row), QCryptographicHash::Sha256)
                         .toHex()));
    return files;
}

qint64 rowsOfFiles(const db::Database& database)
{
    db::Statement count = database.prepare(QStringLiteral("SELECT count(*) FROM tbLampiran"));
    count.step();
    return count.int64(0);
}

// The record's files become `files`, with its change, as its editor's save writes them.
void setFiles(const db::Database& database, const db::RecordId& id, const QList<db::Attachment>& files)
{
    db::Database::Transaction transaction(database);
    db::writeAttachments(database, id, files);
    db::RecordStore(database).touch(id, platform::Clock::now().toMSecsSinceEpoch());
    transaction.commit();
}

} // namespace

class TestBigAttachment : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    QString backUp(const QString& name)
    {
        const QString path = env->configFolder() + QLatin1Char('/') + name + QStringLiteral(".ktnbackup");
        const core::Session& s = core::Session::instance();
        backup::backUpAccount(path, backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
        return path;
    }

    void restore(const QString& path)
    {
        QString kept;
        QCOMPARE(backup::PreparedRestore::prepare(path, kPassword)
                     ->replaceCurrentAccount(backup::loadBackupSettings(), &kept),
                 QStringList());
    }

    // The account's one FTP record takes `files`, a minute after its last change.
    void later(const QList<db::Attachment>& files)
    {
        env->advanceClock(std::chrono::minutes(1));
        setFiles(core::UserConnection(), firstFtpRecord(core::UserConnection()), files);
    }

    void merge(backup::PreparedMerge& prepared)
    {
        db::Database connection;
        core::ReopenUserConnection(connection);
        const db::MergeCounts counts = prepared.merge(connection);
        QCOMPARE(counts.changed, 1);
        prepared.finish(counts);
    }

    QStringList files() { return filesOf(core::UserConnection(), firstFtpRecord(core::UserConnection())); }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount(kUser, kPassword);
        QVERIFY(env->logIn(kUser, kPassword));
        testsupport::storeRecord(QStringLiteral("tbFTP"), QStringLiteral("satu"));
    }
    void cleanup() { env.reset(); }

    void theLargestFileRidesWithItsRecord()
    {
        const QString without = backUp("tanpa-berkas");
        later({{0, "scan.bin", largestFile().size(), 1000, largestFile()}});
        QCOMPARE(files(), QStringList{kLargestFile});
        const QString with = backUp("dengan-berkas");
        const core::Session& s = core::Session::instance();
        const QString synced = env->configFolder() + QStringLiteral("/sinkron");
        QVERIFY(QDir().mkpath(synced));
        const QString syncFile = folder_sync::PendingSyncFile::ofSession("0123abcd", "Laptop").write(synced);
        QVERIFY(!syncFile.isEmpty());

        // A restore brings it back after it was removed.
        later({});
        QCOMPARE(files(), QStringList());
        restore(with);
        QCOMPARE(files(), QStringList{kLargestFile});

        // A backup and a sync file that hold it, merged into the account as it was before it.
        restore(without);
        QCOMPARE(files(), QStringList());
        merge(*backup::PreparedMerge::readBackup(with, kPassword, s.userName(), s.passwordHash()));
        QCOMPARE(files(), QStringList{kLargestFile});
        restore(without);
        QCOMPARE(files(), QStringList());
        merge(*backup::PreparedMerge::readSyncFile(
            syncFile,
            [&s](const backup::Header&) { return backup::BackupKey::forSync(s.recordKey(), s.passwordHash()); },
            kUser));
        QCOMPARE(files(), QStringList{kLargestFile});

        // Into a copy of the account under another password, and back: nothing more to write.
        const auto otherKey = std::make_shared<const crypto::RecordKey>(
            crypto::RecordKey::fromBytes(QByteArray(int(crypto::RecordKey::kSize), '\x3c')));
        const QString folder = env->dataRoot() + QStringLiteral("/lain");
        QVERIFY(QDir().mkpath(folder));
        db::createUserDatabase(folder, QStringLiteral("data.vtd"), otherKey);
        db::Database other;
        db::openUserDatabase(other, folder + QStringLiteral("/data.vtd"), otherKey);
        QCOMPARE(db::merge(other, core::UserConnection()).added, 1);
        QCOMPARE(filesOf(other, firstFtpRecord(other)), QStringList{kLargestFile});
        QCOMPARE(db::merge(core::UserConnection(), other).writes, 0);

        // Into the bin and back with it; deleted for good, its rows go.
        db::Database& live = core::UserConnection();
        db::Recordset rows(live);
        rows.open(db::Query::all(QStringLiteral("tbFTP")));
        rows.deleteCurrent();
        const std::vector<db::BinEntry> bin = db::binEntries(live);
        QCOMPARE(bin.size(), std::size_t(1));
        QCOMPARE(filesOf(live, bin.front().id), QStringList{kLargestFile});
        QCOMPARE(db::restoreFromBin(live, bin.front().entry, {}), db::BinRestore::Restored);
        QCOMPARE(files(), QStringList{kLargestFile});
        rows.refresh();
        rows.deleteCurrent();
        db::deleteFromBin(live, db::binEntries(live).front().entry);
        QCOMPARE(rowsOfFiles(live), 0);
    }
};

QTEST_MAIN(TestBigAttachment)
#include "tst_bigattachment.moc"
