// A backup of the logged-in account merged into its records: the files the reader refuses (with
// nothing written), the counts the preview shows against what the merge then does, the history
// entry it leaves once, and the name a device's file is merged under.
#include "backup/AccountBackup.h"
#include "backup/AccountMerge.h"
#include "backup/AutoBackup.h"
#include "backup/BackupFile.h"
#include "core/Connections.h"
#include "core/LookupTable.h"
#include "core/Session.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "support/FreshDataRoot.h"
#include "support/PickLists.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QtTest>
#include <memory>

using testsupport::Secrets;

namespace {

const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("rahasia-1");

} // namespace

class TestAccountMerge : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::FreshDataRoot> otherRoot;

    void logIn(const QString& user, const QString& password)
    {
        if (!QFileInfo::exists(db::userFolder(user)))
            env->createAccount(user, password);
        QVERIFY(env->logIn(user, password));
    }

    // A backup of the logged-in account, in the configuration folder.
    QString backUp(const QString& name)
    {
        const QString path = env->configFolder() + QLatin1Char('/') + name + QStringLiteral(".ktnbackup");
        const core::Session& s = core::Session::instance();
        backup::backUpAccount(path, backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
        return path;
    }

    // The logged-in account's FTP records, each as "<host>=<password>" (the marks alone), sorted.
    QStringList records()
    {
        const db::TableSchema* table = db::findTable("tbFTP");
        QStringList shown;
        for (const QStringList& row : env->rows(db::userDatabasePath(kUser), "tbFTP", Secrets::Clear))
            shown << row.at(table->columns.indexOf("Nama_Host")).mid(10) + QLatin1Char('=') +
                         row.at(table->columns.indexOf("Password")).mid(9);
        shown.sort();
        return shown;
    }

    // The account's history rows that tell a merge.
    QStringList mergeEntries()
    {
        QStringList entries;
        for (const QStringList& row : env->rows(db::userDatabasePath(kUser), "tbRiwayat"))
            if (row.at(6).startsWith(QLatin1String("Digabung")))
                entries << row.at(6);
        return entries;
    }

    static void changePassword(const QString& mark, const QString& newMark)
    {
        db::Recordset rows(core::UserConnection());
        rows.open(db::Query::all("tbFTP"));
        QVERIFY(rows.find(rows.fieldIndex("Nama_Host"), "Nama_Host " + mark));
        QStringList values = rows.values();
        values[rows.fieldIndex("Password")] = "Password " + newMark;
        rows.replaceCurrent(values);
    }

    static void deleteRecord(const QString& mark)
    {
        db::Recordset rows(core::UserConnection());
        rows.open(db::Query::all("tbFTP"));
        QVERIFY(rows.find(rows.fieldIndex("Nama_Host"), "Nama_Host " + mark));
        rows.deleteCurrent();
    }

    static std::unique_ptr<backup::PreparedMerge> read(const QString& path, const QString& password = kPassword)
    {
        const core::Session& s = core::Session::instance();
        return backup::PreparedMerge::readBackup(path, password, s.userName(), s.passwordHash());
    }

    // The account's own database on a connection of its own, as the merge window opens it.
    static std::unique_ptr<db::Database> live()
    {
        auto connection = std::make_unique<db::Database>();
        core::ReopenUserConnection(*connection);
        return connection;
    }

    static QList<int> counted(const db::MergeCounts& c) { return {c.added, c.changed, c.deleted, c.kept}; }

    QStringList mergeFolders() const
    {
        return QDir(env->dataRoot()).entryList({".merge-*"}, QDir::AllEntries | QDir::Hidden);
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        otherRoot.reset();
        env.reset();
    }

    // Each is refused with its reason, the records and the history as they were, and nothing of
    // the read left in the data root.
    void refusesWhatIsNotThisAccountsCopy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");
        QTest::newRow("another account") << "andi" << kPassword
                                         << "Cadangan ini milik akun lain (andi). Data akun Anda tidak diubah.";
        QTest::newRow("the same name, another password")
            << "budi, another password"
            << "lain-lain"
            << "Cadangan ini milik akun budi dengan password lain. Data akun Anda tidak diubah.";
        QTest::newRow("wrong password") << "own"
                                        << "rahasia-2"
                                        << "Password salah: password ini tidak membuka berkas cadangan.";
        QTest::newRow("damaged") << "own, a byte changed" << kPassword << "Berkas cadangan rusak atau telah diubah.";
        QTest::newRow("not a backup") << "text" << kPassword << "Berkas ini bukan berkas cadangan program ini.";
    }
    void refusesWhatIsNotThisAccountsCopy()
    {
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(QString, text);
        // Another account's and another password's files are made in a data root of their own:
        // the account they are merged into lives in the next one.
        QString path;
        if (file == "andi") {
            logIn("andi", "sandi-andi");
            path = backUp("andi");
        } else if (file.startsWith("budi")) {
            logIn(kUser, "lain-lain");
            path = backUp("budi-lain");
        }
        otherRoot = std::make_unique<testsupport::FreshDataRoot>(env->configFolder());
        logIn(kUser, kPassword);
        testsupport::storeRecord("tbFTP", "satu");
        if (file.startsWith("own"))
            path = backUp("budi");
        if (file.endsWith("a byte changed")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(f.size() / 2));
            const char byte = f.peek(1).at(0);
            QVERIFY(f.putChar(char(byte ^ 0x20)));
        }
        if (file == "text") {
            path = env->configFolder() + "/catatan.ktnbackup";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("bukan cadangan\n");
        }
        testsupport::storeRecord("tbFTP", "dua"); // the account differs from its backup
        const QStringList before = records();
        const QList<QStringList> history = env->rows(db::userDatabasePath(kUser), "tbRiwayat");

        QString refused;
        try {
            read(path, password);
        } catch (const backup::BackupError& error) {
            refused = error.text();
        }
        QCOMPARE(refused, text);
        QCOMPARE(records(), before);
        QCOMPARE(env->rows(db::userDatabasePath(kUser), "tbRiwayat"), history);
        QCOMPARE(mergeFolders(), QStringList());
    }

    // The backup came from this account later on: a record added, one changed, one deleted. The
    // account went back to an earlier backup since, and changed a record of its own after both.
    void previewCountsWhatTheMergeDoes()
    {
        logIn(kUser, kPassword);
        for (const char* mark : {"satu", "dua", "tiga"})
            testsupport::storeRecord("tbFTP", mark);
        const QString earlier = backUp("awal");
        env->advanceClock(std::chrono::minutes(1));
        changePassword("dua", "dua-baru");
        deleteRecord("tiga");
        testsupport::storeRecord("tbFTP", "empat");
        const QString later = backUp("akhir");
        QString kept;
        backup::PreparedRestore::prepare(earlier, kPassword)
            ->replaceCurrentAccount(backup::loadBackupSettings(), &kept);
        env->advanceClock(std::chrono::minutes(1));
        changePassword("satu", "satu-baru");
        QCOMPARE(records(), QStringList({"dua=dua", "satu=satu-baru", "tiga=tiga"}));

        std::unique_ptr<backup::PreparedMerge> merge = read(later);
        QCOMPARE(merge->sourceName(), QStringLiteral("akhir.ktnbackup"));
        const std::unique_ptr<db::Database> connection = live();
        const db::MergeCounts preview = merge->preview(*connection);
        QCOMPARE(counted(preview), QList<int>({1, 1, 1, 1}));
        // The preview wrote nothing.
        QCOMPARE(records(), QStringList({"dua=dua", "satu=satu-baru", "tiga=tiga"}));
        QCOMPARE(mergeEntries(), QStringList());

        const db::MergeCounts done = merge->merge(*connection);
        QCOMPARE(counted(done), counted(preview));
        QCOMPARE(done.writes, preview.writes);
        QCOMPARE(merge->finish(done), QStringList());
        QCOMPARE(records(), QStringList({"dua=dua-baru", "empat=empat", "satu=satu-baru"}));
        QCOMPARE(mergeEntries(), QStringList({"Digabung dari akhir.ktnbackup"}));

        // The same backup again: nothing to do, and the history says nothing more.
        std::unique_ptr<backup::PreparedMerge> again = read(later);
        const db::MergeCounts second = again->preview(*connection);
        QCOMPARE(counted(second), QList<int>({0, 0, 0, 3}));
        QCOMPARE(second.writes, 0);
        QCOMPARE(again->merge(*connection).writes, 0);
        QCOMPARE(again->finish(second), QStringList());
        QCOMPARE(records(), QStringList({"dua=dua-baru", "empat=empat", "satu=satu-baru"}));
        QCOMPARE(mergeEntries(), QStringList({"Digabung dari akhir.ktnbackup"}));
        // What was read goes with the merge.
        merge.reset();
        again.reset();
        QCOMPARE(mergeFolders(), QStringList());
    }

    // A pick-list entry this computer lost is brought back by a merge that writes no record, and
    // that merge is in the history.
    void aPickListEntryAloneIsAMerge()
    {
        logIn(kUser, kPassword);
        testsupport::storeRecord("tbFTP", "satu");
        const core::LookupTable& religions = core::LookupTable::of(core::LookupTable::Id::tbAgama);
        const qint64 entry = religions.append(core::LoginConnection(), QStringLiteral("Kaharingan"));
        const QString path = backUp("budi");
        QVERIFY(religions.remove(core::LoginConnection(), entry));

        std::unique_ptr<backup::PreparedMerge> merge = read(path);
        const std::unique_ptr<db::Database> connection = live();
        const db::MergeCounts done = merge->merge(*connection);
        QCOMPARE(done.writes, 0);
        QCOMPARE(merge->finish(done), QStringList({"tbAgama: Kaharingan"}));
        QVERIFY(testsupport::pickListEntries(core::LookupTable::Id::tbAgama).contains("Kaharingan"));
        QCOMPARE(mergeEntries(), QStringList({"Digabung dari budi.ktnbackup"}));

        QCOMPARE(read(path)->finish(done), QStringList());
        QCOMPARE(mergeEntries(), QStringList({"Digabung dari budi.ktnbackup"}));
    }

    // A device's file names its device in the history; a name that cannot be shown as it is
    // gives way to the file's name.
    void aDevicesFileIsNamedByItsDevice_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("source");
        QTest::newRow("its name") << "Laptop Budi"
                                  << "Laptop Budi";
        QTest::newRow("blank") << "  "
                               << "budi.0123abcd.ktnsync";
        QTest::newRow("a line end") << "Laptop\nBudi"
                                    << "budi.0123abcd.ktnsync";
        QTest::newRow("a text-direction mark") << QString::fromUtf8("Laptop \u202eBudi") << "budi.0123abcd.ktnsync";
    }
    void aDevicesFileIsNamedByItsDevice()
    {
        QFETCH(QString, device);
        QFETCH(QString, source);
        logIn(kUser, kPassword);
        const core::Session& s = core::Session::instance();
        backup::PendingBackup pending = backup::PendingBackup::ofSession();
        pending.addManifestMember("device", QJsonObject{{"id", "0123abcd"}, {"name", device}});
        const QString path = env->configFolder() + "/budi.0123abcd.ktnsync";
        QVERIFY(pending.write(path, backup::BackupKey::forSync(s.recordKey(), s.passwordHash())));

        const std::unique_ptr<backup::PreparedMerge> merge = backup::PreparedMerge::readSyncFile(
            path, [&s](const backup::Header&) { return backup::BackupKey::forSync(s.recordKey(), s.passwordHash()); },
            kUser);
        QCOMPARE(merge->sourceName(), source);
        QCOMPARE(merge->deviceId(), QStringLiteral("0123abcd"));
    }
};

QTEST_MAIN(TestAccountMerge)
#include "tst_accountmerge.moc"
