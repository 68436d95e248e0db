#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordPast.h"
#include "db/RecordWriter.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"
#include "db/Upgrade.h"
#include "platform/SystemInfo.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimeZone>
#include <limits>
#include <memory>

using db::Database;
using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("budi");
const QString kHash = QStringLiteral("hash");
const QString kFtp = QStringLiteral("tbFTP");

// A record of tbFTP: Nama_Host, Port, Nama_Server, Nama_Pengguna, Alamat_Email, Password, Tanggal,
// Keterangan.
QStringList ftp(const QString& host, const QString& password)
{
    return {host, "21", "server", "budi", "budi@contoh.id", password, "1 Mei 2026", "-"};
}

bool isRandomUuid(const db::RecordId& id)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return form.match(id.text()).hasMatch();
}

qint64 nowMs()
{
    return platform::Clock::now().toMSecsSinceEpoch();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each deletion mark as "<id> <table> <deleted ms>".
QStringList marksOf(const Database& database)
{
    QStringList marks;
    for (const db::DeletionMark& mark : db::deletionMarks(database))
        marks << mark.id.text() + " " + mark.table + " " + QString::number(mark.deletedMs);
    return marks;
}

// The marks of records deleted for good: "<id> <table> <deleted>", in id order.
QStringList forgottenOf(const Database& database)
{
    QStringList marks;
    db::Statement read = database.prepare(QStringLiteral("SELECT Tabel, Dihapus FROM tbHapusPermanen ORDER BY Id"));
    while (read.step())
        marks << read.text(0) + " " + QString::number(read.int64(1));
    return marks;
}

QStringList pastValues(const Database& database, const db::RecordId& id)
{
    QStringList values;
    for (const db::PastSecret& past : db::pastSecrets(database, id))
        values << past.column + "=" + db::pastSecretValue(database, past.entry);
    return values;
}

// Each previous version of a record, newest first, as its values joined by "|" (its secrets
// decrypted when `secretsToo`).
QStringList versionsOf(const Database& database, const db::RecordId& id, bool secretsToo = true)
{
    QStringList versions;
    for (const db::PastVersion& version : db::pastVersions(database, id)) {
        QStringList values;
        for (const auto& [column, value] : db::pastVersionValues(database, version.entry, secretsToo))
            values << value;
        versions << values.join(u'|');
    }
    return versions;
}

} // namespace

class TestRecordPast : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    Database database;

    QString path() const { return db::userFolder(kUser) + "/data.vtd"; }

    // The facts of the record the recordset stands on.
    db::RecordFacts factsOf(const db::Recordset& records)
    {
        const auto facts = db::recordFacts(database, records.table(), records.rowidAt(records.position()));
        if (!facts)
            return {};
        return *facts;
    }

    // A recordset over tbFTP holding `hosts`, each with the password "<host>-1".
    std::unique_ptr<db::Recordset> ftpRecords(const QStringList& hosts)
    {
        auto records = std::make_unique<db::Recordset>(database);
        records->open(db::Query::all(kFtp));
        for (const QString& host : hosts)
            records->addNew(ftp(host, host + "-1"));
        return records;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::openScratchUserDatabase(database, kUser);
    }
    void cleanup()
    {
        database.close();
        env.reset();
    }

    // A file of version 1, as the releases before kept it: every record gets an id of its own and
    // the file's time, its values untouched, and the kept copy beside it is the file as it was.
    void aVersion1FileIsGivenIdsAndItsTime()
    {
        database.close();
        QFile::remove(path());
        QVERIFY(QFile::copy(QStringLiteral(KTN_DB_FIXTURES "/budi-v1.vtd"), path()));
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        const QDateTime fileTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
        {
            QFile file(path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(fileTime, QFileDevice::FileModificationTime));
        }

        db::openUserDatabase(database, path(), {kUser, kHash}, testsupport::scratchKey());
        {
            Database kept;
            testsupport::openSealed(kept, path() + ".v1");
            QCOMPARE(kept.tableNames().size(), 12);
        }
        db::Recordset records(database);
        records.open(db::Query::all(kFtp));
        QCOMPARE(records.recordCount(), 2);
        QCOMPARE(records.rowAt(0), ftp("ftp.satu.id", "sandi-satu"));
        QCOMPARE(records.rowAt(1), ftp("ftp.dua.id", "sandi-dua"));
        QSet<QString> ids;
        for (const QString& table : {kFtp, QStringLiteral("tbUlangTahun")}) {
            db::Recordset all(database);
            all.open(db::Query::all(table));
            for (int row = 0; row < all.recordCount(); ++row) {
                const auto facts = db::recordFacts(database, table, all.rowidAt(row));
                QVERIFY(facts);
                QVERIFY2(isRandomUuid(facts->id), qPrintable(facts->id.text()));
                ids << facts->id.text();
                QCOMPARE(facts->createdMs, fileTime.toMSecsSinceEpoch());
                QCOMPARE(facts->changedMs, fileTime.toMSecsSinceEpoch());
            }
        }
        QCOMPARE(ids.size(), 3);
        QVERIFY(!db::recordFacts(database, "tbDataLogin", 1));
        QVERIFY(db::binEntries(database).empty());
    }

    // Every road of a write gives a new record an id and times, and an edit keeps the id and
    // moves only the changed time; the login record and the history keep none.
    void idsAreGivenAndKeptByEveryWrite()
    {
        const qint64 start = nowMs();
        auto records = ftpRecords({"ftp.satu.id", "ftp.dua.id"});
        records->moveFirst();
        const db::RecordFacts first = factsOf(*records);
        records->moveLast();
        const db::RecordFacts second = factsOf(*records);
        QVERIFY(isRandomUuid(first.id));
        QVERIFY(isRandomUuid(second.id));
        QVERIFY(first.id != second.id);
        QCOMPARE(first.createdMs, start);
        QCOMPARE(first.changedMs, start);

        // An editor's save.
        env->advanceClock(5s);
        records->moveFirst();
        records->replaceCurrent(ftp("ftp.satu.id", "baru"));
        QCOMPARE(factsOf(*records).id, first.id);
        QCOMPARE(factsOf(*records).createdMs, start);
        QCOMPARE(factsOf(*records).changedMs, start + 5000);

        // A grid's edit, through its model.
        env->advanceClock(5s);
        db::RecordsetModel grid(*records);
        records->moveLast();
        QStringList edited = records->values();
        edited[2] = "server lain";
        grid.replaceCurrent(edited);
        QCOMPARE(factsOf(*records).id, second.id);
        QCOMPARE(factsOf(*records).changedMs, start + 10000);

        // An import: new ids for the category's rows only.
        db::RecordWriter writer(database);
        const int table = writer.addTable(kFtp, {"Nama_Host", "Password"});
        const int history = writer.addTable("tbRiwayat", {"Aktivitas"});
        QList<db::RecordWriter::Row> rows = {
            {table, {"ftp.tiga.id", "tiga"}}, {history, {"impor"}}, {table, {"ftp.empat.id", "empat"}}};
        QVERIFY(writer.write(rows.size(), [&rows](db::RecordWriter::Row& row) {
            if (rows.isEmpty())
                return false;
            row = rows.takeFirst();
            return true;
        }));
        records->refresh();
        QCOMPARE(records->recordCount(), 4);
        QSet<QString> ids;
        for (int row = 0; row < records->recordCount(); ++row) {
            const auto facts = db::recordFacts(database, kFtp, records->rowidAt(row));
            QVERIFY(facts);
            ids << facts->id.text();
        }
        QCOMPARE(ids.size(), 4);
        QVERIFY(!db::recordFacts(database, "tbRiwayat", 1));
        QVERIFY(!db::recordFacts(database, "tbDataLogin", 1));

        // Many at once, in the order asked, none for a rowid that holds no record.
        const std::vector<std::optional<db::RecordFacts>> many =
            db::recordFacts(database, kFtp, {records->rowidAt(1), 999, records->rowidAt(0)});
        QCOMPARE(many.size(), std::size_t(3));
        QCOMPARE(many[0]->id, second.id);
        QVERIFY(!many[1]);
        QCOMPARE(many[2]->id, first.id);
    }

    // A backup taken and put back brings the facts and the past of the secrets as they were.
    void aRestoreBringsItsFactsAndHistory()
    {
        auto records = ftpRecords({"ftp.satu.id", "ftp.dua.id"});
        records->moveFirst();
        records->replaceCurrent(ftp("ftp.satu.id", "satu-2"));
        const db::RecordFacts kept = factsOf(*records);
        const QString snapshot = env->dataRoot() + "/snapshot.vtd";
        QVERIFY(database.snapshotTo(snapshot));

        env->advanceClock(1s);
        records->replaceCurrent(ftp("ftp.satu.id", "satu-3"));
        records->moveLast();
        records->deleteCurrent();
        Database source;
        source.open(snapshot, Database::OpenMode::ReadWrite, testsupport::scratchKey());
        database.replaceContentWith(source);

        records->refresh();
        QCOMPARE(records->recordCount(), 2);
        QCOMPARE(factsOf(*records).id, kept.id);
        QCOMPARE(factsOf(*records).changedMs, kept.changedMs);
        QCOMPARE(pastValues(database, kept.id), QStringList({"Password=ftp.satu.id-1"}));
        QVERIFY(db::binEntries(database).empty());
    }

    // Each save that changes a secret keeps its old value, newest first, at most the depth's
    // number a record; a save that leaves the secret alone keeps nothing.
    void aChangedSecretKeepsItsOldValue_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("passwords"); // saved one after the other
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("three changes") << 10 << QStringList{"b", "c", "d"}
                                       << QStringList{"Password=c", "Password=b", "Password=ftp.satu.id-1"};
        QTest::newRow("the same password again")
            << 10 << QStringList{"ftp.satu.id-1", "b", "b"} << QStringList{"Password=ftp.satu.id-1"};
        QTest::newRow("capped") << 2 << QStringList{"b", "c", "d"} << QStringList{"Password=c", "Password=b"};
        QTest::newRow("none kept") << 0 << QStringList{"b", "c"} << QStringList{};
        QTest::newRow("from empty") << 10 << QStringList{"", "b"} << QStringList{"Password=ftp.satu.id-1"};
    }
    void aChangedSecretKeepsItsOldValue()
    {
        QFETCH(int, depth);
        QFETCH(QStringList, passwords);
        QFETCH(QStringList, kept);
        db::setSecretHistoryDepth(depth);
        auto records = ftpRecords({"ftp.satu.id", "ftp.dua.id"});
        records->moveFirst();
        for (const QString& password : passwords) {
            env->advanceClock(1s);
            records->replaceCurrent(ftp("ftp.satu.id", password));
        }
        const db::RecordId id = factsOf(*records).id;
        QCOMPARE(pastValues(database, id), kept);
        records->moveLast();
        QCOMPARE(pastValues(database, factsOf(*records).id), QStringList());
    }

    // Each save that changes a record keeps the whole record as it was before, secrets and all,
    // newest first, at most the depth's number a record; a save that changes nothing keeps
    // nothing, and the other records keep none.
    void aReplacedRecordKeepsItsPreviousVersion_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QList<QStringList>>("saves"); // saved one after the other
        QTest::addColumn<QStringList>("kept");
        const QStringList first = ftp("ftp.satu.id", "ftp.satu.id-1");
        QTest::newRow("every field but the password to \"-\"")
            << 10 << QList<QStringList>{{"-", "-", "-", "-", "-", "ftp.satu.id-1", "-", "-"}}
            << QStringList{"ftp.satu.id|21|server|budi|budi@contoh.id|ftp.satu.id-1|1 Mei 2026|-"};
        QTest::newRow("a password alone")
            << 10 << QList<QStringList>{ftp("ftp.satu.id", "b")}
            << QStringList{"ftp.satu.id|21|server|budi|budi@contoh.id|ftp.satu.id-1|1 Mei 2026|-"};
        QTest::newRow("two saves, newest first")
            << 10 << QList<QStringList>{ftp("ftp.baru.id", "ftp.satu.id-1"), ftp("ftp.lagi.id", "c")}
            << QStringList{"ftp.baru.id|21|server|budi|budi@contoh.id|ftp.satu.id-1|1 Mei 2026|-",
                           "ftp.satu.id|21|server|budi|budi@contoh.id|ftp.satu.id-1|1 Mei 2026|-"};
        QTest::newRow("nothing changed") << 10 << QList<QStringList>{first, first} << QStringList{};
        QTest::newRow("capped") << 1 << QList<QStringList>{ftp("ftp.baru.id", "b"), ftp("ftp.lagi.id", "c")}
                                << QStringList{"ftp.baru.id|21|server|budi|budi@contoh.id|b|1 Mei 2026|-"};
        QTest::newRow("none kept") << 0 << QList<QStringList>{ftp("ftp.baru.id", "b")} << QStringList{};
    }
    void aReplacedRecordKeepsItsPreviousVersion()
    {
        QFETCH(int, depth);
        QFETCH(QList<QStringList>, saves);
        QFETCH(QStringList, kept);
        db::setSecretHistoryDepth(depth);
        auto records = ftpRecords({"ftp.satu.id", "ftp.dua.id"});
        records->moveFirst();
        for (const QStringList& values : saves) {
            env->advanceClock(1s);
            records->replaceCurrent(values);
        }
        const db::RecordId id = factsOf(*records).id;
        QCOMPARE(versionsOf(database, id), kept);
        // Without its secrets unless asked for.
        QStringList masked = kept;
        for (QString& version : masked) {
            QStringList values = version.split(u'|');
            values[5] = "";
            version = values.join(u'|');
        }
        QCOMPARE(versionsOf(database, id, false), masked);
        records->moveLast();
        QCOMPARE(versionsOf(database, factsOf(*records).id), QStringList());
    }

    // A smaller depth keeps the newest of each record; 0 removes everything kept.
    void trimmingKeepsTheNewest()
    {
        auto records = ftpRecords({"ftp.satu.id", "ftp.dua.id"});
        QList<db::RecordId> ids;
        for (int row = 0; row < 2; ++row) {
            records->move(row);
            const QString host = records->field(0);
            for (const char* password : {"b", "c", "d"}) {
                env->advanceClock(1s);
                records->replaceCurrent(ftp(host, host + password));
            }
            ids << factsOf(*records).id;
        }
        const std::vector<db::PastSecret> past = db::pastSecrets(database, ids[0]);
        QCOMPARE(past.size(), std::size_t(3));
        QCOMPARE(past[0].replacedMs - past[2].replacedMs, 2000); // each when it was replaced
        db::trimSecretHistory(database, 2);
        QCOMPARE(pastValues(database, ids[0]), QStringList({"Password=ftp.satu.idc", "Password=ftp.satu.idb"}));
        QCOMPARE(pastValues(database, ids[1]), QStringList({"Password=ftp.dua.idc", "Password=ftp.dua.idb"}));
        QCOMPARE(versionsOf(database, ids[1]),
                 QStringList({"ftp.dua.id|21|server|budi|budi@contoh.id|ftp.dua.idc|1 Mei 2026|-",
                              "ftp.dua.id|21|server|budi|budi@contoh.id|ftp.dua.idb|1 Mei 2026|-"}));
        db::trimSecretHistory(database, 0);
        QCOMPARE(pastValues(database, ids[0]), QStringList());
        QCOMPARE(pastValues(database, ids[1]), QStringList());
        QCOMPARE(versionsOf(database, ids[1]), QStringList());
    }

    // The old values are stored as the secret is: neither the file nor its pages read without
    // the page cipher show one in clear.
    void oldSecretsAreNeverInClearOnDisk()
    {
        const QString marker = QStringLiteral("PenandaLama7731");
        auto records = ftpRecords({"ftp.satu.id"});
        records->moveFirst();
        records->replaceCurrent(ftp("ftp.satu.id", marker + "a"));
        records->replaceCurrent(ftp("ftp.satu.id", marker + "b"));
        records->replaceCurrent(ftp("ftp.satu.id", "terkini"));
        records->deleteCurrent(); // into the bin too
        QCOMPARE(db::binEntries(database).size(), std::size_t(1));
        records.reset();
        database.close();

        const QString plain = env->dataRoot() + "/plain.vtd";
        QVERIFY(QFile::copy(path(), plain));
        db::testing::unseal(plain, *testsupport::scratchKey());
        for (const QString& file : {path(), plain}) {
            const QByteArray bytes = contents(file);
            QVERIFY(!bytes.isEmpty());
            QVERIFY2(!bytes.contains(marker.toUtf8()), qPrintable(file));
            QVERIFY2(!bytes.contains("terkini"), qPrintable(file));
        }
        QVERIFY(contents(plain).contains("ftp.satu.id")); // the scan reads the pages in clear
    }

    // A delete moves the record into the bin as stored; it comes back with its id and created
    // time unless its name is taken meanwhile.
    void aDeletedRecordGoesToTheBinAndComesBack_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("its name is free") << false;
        QTest::newRow("its name is taken") << true;
    }
    void aDeletedRecordGoesToTheBinAndComesBack()
    {
        QFETCH(bool, taken);
        const qint64 created = nowMs();
        auto records = ftpRecords({"ftp.satu.id", "ftp.dua.id"});
        records->moveFirst();
        records->replaceCurrent(ftp("ftp.satu.id", "satu-2"));
        const db::RecordFacts facts = factsOf(*records);
        const qint64 rowid = records->rowidAt(0);
        env->advanceClock(1h);
        records->deleteCurrent();
        QVERIFY(!db::recordFacts(database, kFtp, rowid));

        const std::vector<db::BinEntry> bin = db::binEntries(database);
        QCOMPARE(bin.size(), std::size_t(1));
        QCOMPARE(bin[0].id, facts.id);
        QCOMPARE(bin[0].table, kFtp);
        QCOMPARE(bin[0].name, QString("ftp.satu.id"));
        QCOMPARE(bin[0].deletedMs, created + 3600 * 1000);
        QCOMPARE(marksOf(database),
                 QStringList({facts.id.text() + " tbFTP " + QString::number(created + 3600 * 1000)}));

        env->advanceClock(1h);
        QString askedTable;
        QStringList askedValues;
        const db::BinRestore result =
            db::restoreFromBin(database, bin[0].entry, [&](const QString& table, const QStringList& values) {
                askedTable = table;
                askedValues = values;
                return taken;
            });
        QCOMPARE(askedTable, kFtp);
        QCOMPARE(askedValues, ftp("ftp.satu.id", "satu-2"));
        records->refresh();
        if (taken) {
            QCOMPARE(result, db::BinRestore::NameTaken);
            QCOMPARE(records->recordCount(), 1);
            QCOMPARE(db::binEntries(database).size(), std::size_t(1));
            QCOMPARE(marksOf(database).size(), 1);
            return;
        }
        QCOMPARE(result, db::BinRestore::Restored);
        QCOMPARE(records->recordCount(), 2);
        QVERIFY(db::binEntries(database).empty());
        QVERIFY(records->find(0, "ftp.satu.id"));
        QCOMPARE(records->values(), ftp("ftp.satu.id", "satu-2"));
        QCOMPARE(factsOf(*records).id, facts.id);
        QCOMPARE(factsOf(*records).createdMs, created);
        QCOMPARE(factsOf(*records).changedMs, created + 2 * 3600 * 1000);
        QCOMPARE(pastValues(database, facts.id), QStringList({"Password=ftp.satu.id-1"}));
        QCOMPARE(marksOf(database), QStringList());
        QCOMPARE(db::restoreFromBin(database, bin[0].entry, {}), db::BinRestore::Gone);
    }

    // A record restored in the millisecond it was deleted, or on a clock set back since, is
    // changed after its deletion, so no copy that still holds the deletion can take it back.
    void aRestoreIsAChangeAfterTheDeletion_data()
    {
        QTest::addColumn<int>("clockMoves");   // milliseconds between the delete and the restore
        QTest::addColumn<qint64>("deletedAt"); // the deletion's time as a file written elsewhere says; 0: now
        QTest::addColumn<qint64>("changedAfterDeletion");
        QTest::newRow("later") << 5000 << qint64(0) << qint64(5000);
        QTest::newRow("the same millisecond") << 0 << qint64(0) << qint64(1);
        QTest::newRow("a clock set back") << -5000 << qint64(0) << qint64(1);
        // Nothing comes after the last time there is: the restore takes that time itself.
        QTest::newRow("deleted at the last time there is") << 0 << std::numeric_limits<qint64>::max() << qint64(0);
    }
    void aRestoreIsAChangeAfterTheDeletion()
    {
        QFETCH(int, clockMoves);
        QFETCH(qint64, deletedAt);
        QFETCH(qint64, changedAfterDeletion);
        auto records = ftpRecords({"ftp.satu.id"});
        records->moveFirst();
        records->deleteCurrent();
        if (deletedAt != 0) {
            db::Statement at = database.prepare(QStringLiteral("UPDATE tbTempatSampah SET Dihapus = ?1"));
            at.bindInt(1, deletedAt);
            at.step();
        }
        const db::BinEntry entry = db::binEntries(database).at(0);
        env->advanceClock(std::chrono::milliseconds(clockMoves));
        QCOMPARE(db::restoreFromBin(database, entry.entry, {}), db::BinRestore::Restored);
        records->refresh();
        records->moveFirst();
        QCOMPARE(factsOf(*records).changedMs, entry.deletedMs + changedAfterDeletion);
    }

    // A record that went into the bin before its values were packed as they are now (a byte of
    // storage class, little-endian lengths and numbers) comes back as it was stored.
    void aRecordBinnedInTheFirstPackedFormatComesBack()
    {
        auto records = ftpRecords({"ftp.satu.id"});
        records->moveFirst();
        records->deleteCurrent();
        const auto text = [](const QByteArray& utf8) { // TEXT, its length (each below 256), its bytes
            QByteArray field("\x03\0\0\0\0", 5);
            field[1] = char(utf8.size());
            return field + utf8;
        };
        QByteArray packed("\x01");
        packed += text("ftp.lama.id");
        packed += QByteArray("\x01\x15\0\0\0\0\0\0\0", 9); // INTEGER 21, stored as the column's text
        packed += text("server") + text("budi") + text("budi@contoh.id");
        packed += QByteArray("\x05", 1); // NULL
        packed += text("1 Mei 2026") + text("-");
        db::Statement old = database.prepare(QStringLiteral("UPDATE tbTempatSampah SET Isi = ?1"));
        old.bindBlob(1, packed);
        old.step();
        QCOMPARE(db::restoreFromBin(database, db::binEntries(database).at(0).entry, {}), db::BinRestore::Restored);
        db::Statement back = database.prepare(QStringLiteral("SELECT *, typeof(Port), typeof(Password) FROM tbFTP"));
        QVERIFY(back.step());
        QStringList values;
        for (int c = 0; c < back.columnCount(); ++c)
            values << back.text(c);
        QCOMPARE(values, (QStringList{"ftp.lama.id", "21", "server", "budi", "budi@contoh.id", "", "1 Mei 2026", "-",
                                      "text", "null"}));
    }

    // A rowid given out again after a delete belongs to a new record with facts of its own.
    void aReusedRowidGetsFreshFacts()
    {
        auto records = ftpRecords({"ftp.satu.id", "ftp.dua.id"});
        records->moveLast();
        const qint64 rowid = records->rowidAt(1);
        const db::RecordId gone = factsOf(*records).id;
        records->deleteCurrent();
        records->addNew(ftp("ftp.tiga.id", "tiga"));
        QCOMPARE(records->rowidAt(records->position()), rowid);
        QVERIFY(isRandomUuid(factsOf(*records).id));
        QVERIFY(factsOf(*records).id != gone);
    }

    // A record deleted from the bin goes for good with its past, and is marked so; the purge takes
    // those deleted before its time the same way. The marks stay a year.
    void theBinIsEmptiedForGood()
    {
        auto records = ftpRecords({"ftp.satu.id", "ftp.dua.id", "ftp.tiga.id"});
        const qint64 start = nowMs();
        records->moveFirst();
        records->replaceCurrent(ftp("ftp.satu.id", "satu-2"));
        const db::RecordId firstId = factsOf(*records).id;
        for (int i = 0; i < 3; ++i) {
            env->advanceClock(24h);
            records->moveFirst();
            records->deleteCurrent();
        }
        const std::vector<db::BinEntry> bin = db::binEntries(database);
        QCOMPARE(bin.size(), std::size_t(3));
        QCOMPARE(bin[0].name, QString("ftp.tiga.id")); // newest first
        QCOMPARE(bin[2].name, QString("ftp.satu.id"));

        // In the bin, a record keeps its previous versions; deleted for good, they go with it.
        QCOMPARE(versionsOf(database, firstId),
                 QStringList({"ftp.satu.id|21|server|budi|budi@contoh.id|ftp.satu.id-1|1 Mei 2026|-"}));
        db::deleteFromBin(database, bin[2].entry);
        QCOMPARE(db::binEntries(database).size(), std::size_t(2));
        QVERIFY(db::pastSecrets(database, firstId).empty());
        QCOMPARE(versionsOf(database, firstId), QStringList());
        db::deleteFromBin(database, bin[2].entry); // gone already: nothing
        // Gone from the bin, still known as deleted, and as deleted for good.
        QCOMPARE(marksOf(database).size(), 3);
        QVERIFY(marksOf(database).contains(firstId.text() + " tbFTP " + QString::number(start + 24 * 3600 * 1000)));
        QCOMPARE(forgottenOf(database), QStringList({"tbFTP " + QString::number(start + 24 * 3600 * 1000)}));

        // The first two were deleted a day and two days after the start.
        QCOMPARE(db::purgeBin(database, start + 2 * 24 * 3600 * 1000), 0);
        QCOMPARE(db::purgeBin(database, start + 2 * 24 * 3600 * 1000 + 1), 1);
        const std::vector<db::BinEntry> left = db::binEntries(database);
        QCOMPARE(left.size(), std::size_t(1));
        QCOMPARE(left[0].name, QString("ftp.tiga.id"));
        QCOMPARE(marksOf(database).size(), 3);
        QStringList forgotten = forgottenOf(database);
        forgotten.sort();
        QCOMPARE(forgotten, QStringList({"tbFTP " + QString::number(start + 24 * 3600 * 1000),
                                         "tbFTP " + QString::number(start + 2 * 24 * 3600 * 1000)}));

        // A year and a half day after the third deletion, the marks of the first two are older
        // than a year: a purge lets them go, unless the bin keeps its records longer than that.
        env->advanceClock(std::chrono::hours(364 * 24 + 12));
        QCOMPARE(db::purgeBin(database, start), 0);
        QCOMPARE(marksOf(database).size(), 3);
        QCOMPARE(forgottenOf(database).size(), 2);
        QCOMPARE(db::purgeBin(database, nowMs() - 30 * 24 * 3600 * 1000LL), 1);
        QCOMPARE(marksOf(database), QStringList({left[0].id.text() + " tbFTP " + QString::number(left[0].deletedMs)}));
        QCOMPARE(forgottenOf(database), QStringList({"tbFTP " + QString::number(left[0].deletedMs)}));
    }

    // How the fixture of version 1 was made (run with KTN_WRITE_DB_FIXTURE set to a folder): the
    // layout of version 1 sealed under the scratch key, budi's login record (password hash "hash"),
    // two FTP records with their passwords encrypted and a birthday.
    void writeVersion1Fixture()
    {
        const QString folder = qEnvironmentVariable("KTN_WRITE_DB_FIXTURE");
        if (folder.isEmpty())
            QSKIP("writes the fixture only when asked to");
        const QString file = folder + "/budi-v1.vtd";
        QFile::remove(file);
        testsupport::makeVersion1UserDatabase(file, testsupport::scratchKey(), {kUser, kHash, "Budi"});
        Database d;
        d.open(file, Database::OpenMode::ReadWrite, testsupport::scratchKey());
        for (const QStringList& row : {ftp("ftp.satu.id", "sandi-satu"), ftp("ftp.dua.id", "sandi-dua")}) {
            db::Statement insert = d.prepare("INSERT INTO tbFTP VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
            for (int c = 0; c < row.size(); ++c)
                insert.bind(c + 1, c == 5 ? db::storedSecret(d, kFtp, "Password", row[c]) : row[c]);
            insert.step();
        }
        d.exec("INSERT INTO tbUlangTahun VALUES ('Ani', '1 Mei', '-')");
    }
};

QTEST_MAIN(TestRecordPast)
#include "tst_recordpast.moc"
