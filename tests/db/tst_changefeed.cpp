#include "db/ChangeFeed.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "support/ScratchFtpRecords.h"

#include <QTest>
#include <functional>
#include <memory>
#include <utility>

using db::Change;
using db::Database;

namespace {
using testsupport::ftpRecord;
const QString kFtp = testsupport::kScratchFtp;
const QString kUri = QStringLiteral("otpauth://totp/ftp?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30");

qint64 rowsOf(const Database& database, const QString& table)
{
    db::Statement count = database.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return count.step() ? count.int64(0) : -1;
}

// What the feed told while it was heard, and, as each was told, how many FTP records a
// connection of its own read then: a change told before its commit finds the rows not there yet.
struct Heard {
    struct Told {
        Change change;
        qint64 ftpRowsSeen = -1;
    };
    std::vector<Told> told;
    QMetaObject::Connection connection;

    explicit Heard(const QString& path)
    {
        auto reader = std::make_shared<Database>();
        reader->open(path, Database::OpenMode::ReadWrite, testsupport::scratchKey());
        connection = QObject::connect(&db::ChangeFeed::instance(), &db::ChangeFeed::committed,
                                      [this, reader](const Change& change) {
                                          told.push_back({change, rowsOf(*reader, kFtp)});
                                      });
    }
    ~Heard() { QObject::disconnect(connection); }
};

// The kinds and tables told, one line each: "Tables tbftp,tbfaktadata".
QStringList linesOf(const Heard& heard)
{
    QStringList lines;
    for (const Heard::Told& told : heard.told) {
        QStringList tables = told.change.tables;
        tables.sort();
        const char* kind = told.change.kind == Change::Kind::Tables  ? "Tables"
                           : told.change.kind == Change::Kind::Whole ? "Whole"
                                                                     : "Elsewhere";
        lines << QStringLiteral("%1 %2").arg(QLatin1String(kind), tables.join(u',')).trimmed();
    }
    return lines;
}
} // namespace

class TestChangeFeed : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ScratchFtpRecords> scratch;

private slots:
    void init() { scratch = std::make_unique<testsupport::ScratchFtpRecords>(std::initializer_list{"ftp.satu.id"}); }
    void cleanup() { scratch.reset(); }

    // Each write is told once, after its commit (a connection of its own already reads what it
    // wrote), with the tables it wrote; a rollback, whole or of a nested guard, tells nothing of
    // what it undid.
    void toldAfterTheCommit_data()
    {
        using Write = std::function<void(Database&, db::Recordset&)>;
        QTest::addColumn<Write>("write");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<qint64>("ftpRowsSeen");
        QTest::newRow("a record added") << Write([](Database&, db::Recordset& r) { r.addNew(ftpRecord("ftp.dua.id")); })
                                        << QStringList{"Tables tbftp"} << qint64(2);
        QTest::newRow("a record deleted") << Write([](Database&, db::Recordset& r) { r.deleteCurrent(); })
                                          << QStringList{"Tables tbftp"} << qint64(0);
        QTest::newRow("a two-factor secret set") << Write([](Database& d, db::Recordset& r) {
            db::setTwoFactorSecret(d, db::recordFacts(d, kFtp, r.rowidAt(0))->id, kUri);
        }) << QStringList{"Tables tbfaktadata,tbrahasia2fa"} << qint64(1);
        QTest::newRow("two guards nested, both committed") << Write([](Database& d, db::Recordset& r) {
            Database::Transaction outer(d, {QStringLiteral("tbAgenda")});
            r.addNew(ftpRecord("ftp.dua.id"));
            outer.commit();
        }) << QStringList{"Tables tbagenda,tbftp"} << qint64(2);
        QTest::newRow("a nested guard rolled back, the outer committed") << Write([](Database& d, db::Recordset&) {
            Database::Transaction outer(d, {QStringLiteral("tbAgenda")});
            {
                Database::Transaction inner(d, {kFtp});
                d.exec(QStringLiteral("INSERT INTO tbFTP (Nama_Host) VALUES ('ftp.tiga.id')"));
            }
            outer.commit();
        }) << QStringList{"Tables tbagenda"} << qint64(1);
        QTest::newRow("a transaction rolled back") << Write([](Database& d, db::Recordset&) {
            Database::Transaction rolledBack(d, {kFtp});
            d.exec(QStringLiteral("INSERT INTO tbFTP (Nama_Host) VALUES ('ftp.tiga.id')"));
        }) << QStringList{} << qint64(-1);
        QTest::newRow("the database replaced whole") << Write([](Database& d, db::Recordset&) {
            QTemporaryDir folder;
            const QString path = folder.filePath("snapshot.vtd");
            d.snapshotTo(path);
            Database snapshot;
            snapshot.open(path, Database::OpenMode::ReadWrite, testsupport::scratchKey());
            snapshot.exec(QStringLiteral("INSERT INTO tbFTP (Nama_Host) VALUES ('ftp.cadangan.id')"));
            d.replaceContentWith(snapshot);
        }) << QStringList{"Whole"} << qint64(2);
    }
    void toldAfterTheCommit()
    {
        using Write = std::function<void(Database&, db::Recordset&)>;
        QFETCH(Write, write);
        QFETCH(QStringList, told);
        QFETCH(qint64, ftpRowsSeen);
        Database& database = scratch->database;
        Heard heard(database.path());
        write(database, *scratch->records);
        QCOMPARE(linesOf(heard), told);
        if (!heard.told.empty()) {
            QCOMPARE(heard.told.front().ftpRowsSeen, ftpRowsSeen);
            QCOMPARE(heard.told.front().change.path, database.path());
        }
        // Nothing named by a rolled-back guard is left over for the next commit to tell.
        heard.told.clear();
        Database::Transaction next(database, {QStringLiteral("tbAgenda")});
        next.commit();
        QCOMPARE(linesOf(heard), QStringList{"Tables tbagenda"});
    }

    // A listener that fails on a change does not make the committed write look failed: the
    // record is kept, the writer hears no error, and the next look tells every listener the file
    // changed, so what missed the change reads it again.
    void aListenerThatFailsLeavesTheWriteDone()
    {
        Database& database = scratch->database;
        Database watched;
        watched.open(database.path(), Database::OpenMode::ReadWrite, testsupport::scratchKey());
        db::ChangeFeed::instance().watch(watched);
        bool failing = true;
        const QMetaObject::Connection failer = QObject::connect(
            &db::ChangeFeed::instance(), &db::ChangeFeed::committed, [&failing](const Change&) {
                if (std::exchange(failing, false))
                    throw db::Error(QStringLiteral("a listener failed"));
            });
        try {
            scratch->records->addNew(ftpRecord("ftp.dua.id"));
        } catch (const db::Error& error) {
            QObject::disconnect(failer);
            QFAIL(qPrintable("the committed write was reported failed: " + error.description()));
        }
        QObject::disconnect(failer);
        QCOMPARE(rowsOf(database, kFtp), qint64(2));
        Heard heard(database.path());
        db::ChangeFeed::instance().look();
        QCOMPARE(linesOf(heard), QStringList{"Elsewhere"});
        watched.close();
    }

    // The watcher tells a commit nobody told of, once, when looked; a commit the feed told, on
    // another connection, is not that; it lets go of its connection with the one it watches.
    void theWatcherFindsWhatNobodyTold()
    {
        const Database& database = scratch->database;
        Database watched;
        watched.open(database.path(), Database::OpenMode::ReadWrite, testsupport::scratchKey());
        db::ChangeFeed::instance().watch(watched);
        QVERIFY(db::ChangeFeed::instance().isWatching());
        Heard heard(database.path());
        db::ChangeFeed::instance().look();
        QCOMPARE(linesOf(heard), QStringList{});

        // Told, on a connection of its own: the watcher takes it as told.
        scratch->records->addNew(ftpRecord("ftp.dua.id"));
        db::ChangeFeed::instance().look();
        QCOMPARE(linesOf(heard), QStringList{"Tables tbftp"});

        // Behind the feed's back: a statement outside any guard, on yet another connection.
        Database behind;
        behind.open(database.path(), Database::OpenMode::ReadWrite, testsupport::scratchKey());
        behind.exec(QStringLiteral("INSERT INTO tbFTP (Nama_Host) VALUES ('ftp.lain.id')"));
        db::ChangeFeed::instance().look();
        db::ChangeFeed::instance().look();
        QCOMPARE(linesOf(heard), (QStringList{"Tables tbftp", "Elsewhere"}));
        QCOMPARE(heard.told.back().change.path, database.path());

        const int sealed = db::sealedConnectionCount();
        watched.close();
        QVERIFY(!db::ChangeFeed::instance().isWatching());
        QCOMPARE(db::sealedConnectionCount(), sealed - 2);
        behind.exec(QStringLiteral("INSERT INTO tbFTP (Nama_Host) VALUES ('ftp.lagi.id')"));
        db::ChangeFeed::instance().look();
        QCOMPARE(linesOf(heard), (QStringList{"Tables tbftp", "Elsewhere"}));
    }
};

QTEST_GUILESS_MAIN(TestChangeFeed)
#include "tst_changefeed.moc"
