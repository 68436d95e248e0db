/*
 * Exercises how a user's database keeps browser pairs and the permissions to fill a record on a
 * host. A pair enters through addBrowserPair, which returns an id; that id later opens, marks or
 * removes it, while browserPairs still lists a pair whose keys do not open. The pair's keys are
 * sealed under the record key set on the connection, so tests swap or drop that key, or edit cells
 * by SQL, and expect a throw. Permissions hang on a record's id and a host, and end when the
 * record is deleted for good. Several tests also watch ChangeFeed to see which tables a write
 * reports.
 */
#include "crypto/PairChannel.h"
#include "crypto/Secrets.h"
#include "db/BrowserPairs.h"
#include "db/ChangeFeed.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RecordId.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "support/KeyBytes.h"
#include "support/ScratchFtpRecords.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <limits>
#include <memory>

using db::Database;

namespace {

using testsupport::bytesOf;
using testsupport::guarded;

// Fixed and in UTC, so the ISO text built from it ends in Z and the expected listings hold in
// whatever time zone the test runs.
const QDateTime kPaired = QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC);
// Both keys are 32 bytes, the length addBrowserPair accepts; badKeysRefused cuts and lengthens
// them to 31 and 33.
const QByteArray kBrowserPublic =
    QByteArray::fromHex("35141890cfc513e30b7876e2b7784afd6a874b668d260942b00483a18f88bf3b");
const QByteArray kOwnSecret = QByteArray::fromHex("4f6e6c7920666f722074686520746573747320746861742073686f772074686f");

// Flattens the listing to one "name|paired|last used" line per pair, in the order browserPairs
// returns them, so one comparison checks content, order and count. No pairs gives an empty string.
QString listed(const Database& database)
{
    QStringList out;
    for (const db::BrowserPairListing& p : db::browserPairs(database))
        out << QStringLiteral("%1|%2|%3")
                   .arg(p.name, p.pairedAt.toString(Qt::ISODate),
                        p.lastUsed.isNull() ? QStringLiteral("never") : p.lastUsed.toString(Qt::ISODate));
    return out.join(u'\n');
}

} // namespace

class TestBrowserPairs : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Declared after env, so it is also destroyed before env should a test object go away without
    // cleanup.
    Database database;

    // Has to name the file that openScratchUserDatabase opened, because keysNotInClear reads that
    // file directly.
    QString path() const { return db::userDatabasePath(QStringLiteral("budi")); }

private slots:
    // Runs before each test and again before each data row, so no pair or permission carries over.
    // The environment comes first because the database is opened inside it.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::openScratchUserDatabase(database);
    }
    // Reverse of init: the database is closed while the environment it was opened in still exists.
    void cleanup()
    {
        database.close();
        env.reset();
    }

    void keptListedOpenedUsedAndRemoved()
    {
        // The spy must exist before the first add, since it records only signals sent after its
        // construction; the count of 2 below means one commit per add.
        QSignalSpy writes(&db::ChangeFeed::instance(), &db::ChangeFeed::committed);
        const QString id = db::addBrowserPair(database, QStringLiteral("Chromium di laptop"), kBrowserPublic,
                                              guarded(kOwnSecret), kPaired);
        QCOMPARE(id.size(), 32);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch());
        // The second pair takes the same two keys in exchanged roles, so mixing up the columns or
        // the rows shows when its own secret is read back.
        const QString second = db::addBrowserPair(database, QStringLiteral("Firefox"), kOwnSecret,
                                                  guarded(kBrowserPublic), kPaired.addDays(1));
        QVERIFY(second != id);
        QCOMPARE(listed(database), QStringLiteral("Chromium di laptop|2026-03-01T08:30:00Z|never\n"
                                                  "Firefox|2026-03-02T08:30:00Z|never"));
        QCOMPARE(writes.size(), 2);
        // The change names its tables in lower case, although the SQL here spells this one
        // tbPasanganBrowser.
        QCOMPARE(writes.first().first().value<db::Change>().tables, QStringList{QStringLiteral("tbpasanganbrowser")});

        const std::optional<db::BrowserPair> pair = db::browserPair(database, id);
        QVERIFY(pair);
        QCOMPARE(pair->id, id);
        QCOMPARE(pair->name, QStringLiteral("Chromium di laptop"));
        QCOMPARE(pair->browserPublic.toHex(), kBrowserPublic.toHex());
        QCOMPARE(bytesOf(pair->ownSecret).toHex(), kOwnSecret.toHex());
        QCOMPARE(bytesOf(db::browserPair(database, second)->ownSecret).toHex(), kBrowserPublic.toHex());

        // 90 seconds after 08:30:00 gives the 08:31:30 expected below; the other pair must stay at
        // "never".
        db::markBrowserPairUsed(database, id, kPaired.addSecs(90));
        QCOMPARE(listed(database), QStringLiteral("Chromium di laptop|2026-03-01T08:30:00Z|2026-03-01T08:31:30Z\n"
                                                  "Firefox|2026-03-02T08:30:00Z|never"));
        db::removeBrowserPair(database, id);
        // Removing an id that no pair has must pass quietly: an exception here would fail the
        // test.
        db::removeBrowserPair(database, QStringLiteral("00000000000000000000000000000000"));
        QVERIFY(!db::browserPair(database, id));
        QVERIFY(!db::browserPair(database, QStringLiteral("not an id")));
        QCOMPARE(listed(database), QStringLiteral("Firefox|2026-03-02T08:30:00Z|never"));
    }

    void nameKept_data()
    {
        // The limit is 64 UTF-16 units, counted after trimming. In the last row 63 letters, an
        // emoji of two units and an x make 66; a plain cut at 64 would split the emoji, so 63
        // remain.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");
        QTest::newRow("as given") << "Firefox ESR"
                                  << "Firefox ESR";
        QTest::newRow("blanks around") << "  Firefox \n"
                                       << "Firefox";
        QTest::newRow("too long") << QString(70, u'a') << QString(64, u'a');
        // The 64th character would be the first half of an emoji: cut before it.
        QTest::newRow("not half a character") << QString(63, u'b') + QString::fromUtf8("😀x") << QString(63, u'b');
    }
    void nameKept()
    {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        const QString id = db::addBrowserPair(database, name, kBrowserPublic, guarded(kOwnSecret), kPaired);
        QCOMPARE(db::browserPair(database, id)->name, kept);
    }

    void badKeysRefused_data()
    {
        QTest::addColumn<QByteArray>("browserPublic");
        QTest::addColumn<QByteArray>("ownSecret");
        // False takes the record key off the connection. That row has keys of the right length, so
        // the missing record key alone must cause the refusal.
        QTest::addColumn<bool>("withKey");
        QTest::newRow("browser's key short") << kBrowserPublic.left(31) << kOwnSecret << true;
        QTest::newRow("own key long") << kBrowserPublic << kOwnSecret + 'x' << true;
        QTest::newRow("no own key") << kBrowserPublic << QByteArray() << true;
        QTest::newRow("a connection without a key") << kBrowserPublic << kOwnSecret << false;
    }
    void badKeysRefused()
    {
        QFETCH(QByteArray, browserPublic);
        QFETCH(QByteArray, ownSecret);
        QFETCH(bool, withKey);
        if (!withKey)
            database.setRecordKey(nullptr);
        QVERIFY_THROWS_EXCEPTION(
            db::Error, db::addBrowserPair(database, QStringLiteral("x"), browserPublic, guarded(ownSecret), kPaired));
        // A refused add must leave no row behind, not even one with a name and no keys.
        QCOMPARE(listed(database), QString());
    }

    // The keys are sealed in their cells: neither their bytes nor their base64 or hex is in the
    // file once its pages are made plain.
    void keysNotInClear()
    {
        db::addBrowserPair(database, QStringLiteral("Chromium"), kBrowserPublic, guarded(kOwnSecret), kPaired);
        db::Statement stored =
            database.prepare(QStringLiteral("SELECT KunciBrowser, KunciSendiri FROM tbPasanganBrowser"));
        QVERIFY(stored.step());
        QVERIFY(stored.text(0).startsWith(QStringLiteral("enc1:")));
        QVERIFY(stored.text(1).startsWith(QStringLiteral("enc1:")));
        // Ends the read begun by step() before the connection is closed.
        stored.reset();
        database.close();
        // The file as a whole is sealed too. Searching it in that state would find no key whatever
        // the cells held, so its pages are made plain first; finding the name "Chromium" proves
        // that they are.
        db::testing::unseal(path(), *testsupport::scratchKey());
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("Chromium")); // plain indeed
        for (const QByteArray& key : {kBrowserPublic, kOwnSecret})
            for (const QByteArray& form : {key, key.toBase64(), key.toHex(), key.toHex().toUpper()})
                QVERIFY2(!bytes.contains(form), form.toHex().constData());
    }

    // Sealed under another account's key (or moved to another table's cell), the keys do not open.
    void wrongKeyRefused_data()
    {
        // SQL that alters the stored pair; an empty statement means the row changes the
        // connection's record key instead.
        QTest::addColumn<QString>("statement");
        QTest::newRow("another account's key") << "";
        // SQL evaluates both right-hand sides before assigning, so this is a true exchange. Both
        // cells remain intact and sealed under the right key; only their column is wrong.
        QTest::newRow("the columns swapped") << "UPDATE tbPasanganBrowser SET KunciBrowser = KunciSendiri, "
                                                "KunciSendiri = KunciBrowser";
        QTest::newRow("not sealed")
            << "UPDATE tbPasanganBrowser SET KunciBrowser = 'NRQYkM/FE+MLeHbit3hK/WqHS2aNJglCsASDoY+Ivzs='";
    }
    void wrongKeyRefused()
    {
        QFETCH(QString, statement);
        const QString id =
            db::addBrowserPair(database, QStringLiteral("x"), kBrowserPublic, guarded(kOwnSecret), kPaired);
        // The key is replaced after the pair was written, so the cells stay sealed under the
        // earlier one.
        if (statement.isEmpty())
            database.setRecordKey(std::make_shared<const crypto::RecordKey>(
                crypto::RecordKey::fromBytes(QByteArray(int(crypto::RecordKey::kSize), '\x11'))));
        else
            database.exec(statement);
        // Keys that do not open raise an error, unlike an unknown id, for which browserPair
        // returns an empty optional.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::browserPair(database, id));
        QCOMPARE(db::browserPairs(database).size(), std::size_t(1)); // still listed, to be unpaired
    }

    void fillAllowedPerRecordAndHost_data()
    {
        // Index into the ids array of the test: 0 is the record given the permission, 1 another
        // random id, 2 a default-constructed id that names no record.
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("the same") << 0 << "login.example.com" << true;
        QTest::newRow("upper case") << 0 << "Login.Example.COM" << true;
        QTest::newRow("another host of the domain") << 0 << "example.com" << false;
        QTest::newRow("another record") << 1 << "login.example.com" << false;
        QTest::newRow("no record") << 2 << "login.example.com" << false;
        QTest::newRow("no host") << 0 << "" << false;
    }
    void fillAllowedPerRecordAndHost()
    {
        QFETCH(int, record);
        QFETCH(QString, host);
        QFETCH(bool, allowed);
        const db::RecordId ids[] = {db::RecordId::random(), db::RecordId::random(), db::RecordId()};
        // Checked before any permission is given, so the rows expecting true cannot pass on a
        // default answer.
        QVERIFY(!db::fillAllowed(database, ids[0], QStringLiteral("login.example.com")));
        QSignalSpy writes(&db::ChangeFeed::instance(), &db::ChangeFeed::committed);
        db::allowFill(database, ids[0], QStringLiteral("login.example.com"));
        db::allowFill(database, ids[0], QStringLiteral("LOGIN.example.com")); // once is enough
        QCOMPARE(writes.first().first().value<db::Change>().tables, QStringList{QStringLiteral("tbizinisibrowser")});
        QCOMPARE(db::fillAllowed(database, ids[record], host), allowed);
        db::Statement count = database.prepare(QStringLiteral("SELECT count(*) FROM tbIzinIsiBrowser"));
        QVERIFY(count.step());
        // Two calls that differ only in the case of the host must share one row.
        QCOMPARE(count.int64(0), 1);
    }

    // The sites a record may be filled on stay while it is in the bin (a restore brings it back
    // whole) and go when it is deleted for good, from the bin or by its purge.
    void fillsGoWithTheRecord_data()
    {
        QTest::addColumn<bool>("purged"); // else deleted from the bin by hand
        QTest::newRow("deleted from the bin") << false;
        QTest::newRow("the bin purged") << true;
    }
    void fillsGoWithTheRecord()
    {
        QFETCH(bool, purged);
        db::Recordset records(database);
        records.open(db::Query::all(testsupport::kScratchFtp));
        records.addNew(testsupport::ftpRecord(QStringLiteral("ftp.satu.id")));
        records.addNew(testsupport::ftpRecord(QStringLiteral("ftp.dua.id")));
        // Makes row 0 current, so deleteCurrent below removes the record whose id is read into
        // gone. Both ids are taken beforehand, while the rows can still be looked up by rowid.
        records.moveFirst();
        const db::RecordId gone = db::recordFacts(database, testsupport::kScratchFtp, records.rowidAt(0))->id;
        const db::RecordId kept = db::recordFacts(database, testsupport::kScratchFtp, records.rowidAt(1))->id;
        db::allowFill(database, gone, QStringLiteral("ftp.satu.id"));
        db::allowFill(database, kept, QStringLiteral("ftp.dua.id"));
        records.deleteCurrent();
        // The record is now in the bin, and its permission must still hold there.
        QVERIFY(db::fillAllowed(database, gone, QStringLiteral("ftp.satu.id")));

        // Started after the setup, so the last signal checked below comes from the deletion for
        // good and not from allowFill.
        QSignalSpy writes(&db::ChangeFeed::instance(), &db::ChangeFeed::committed);
        // The largest possible limit lets the purge take the entry just binned; by hand, front()
        // is that same entry, the only one in the bin.
        if (purged)
            db::purgeBin(database, std::numeric_limits<qint64>::max());
        else
            db::deleteFromBin(database, db::binEntries(database).front().entry);
        QVERIFY(!db::fillAllowed(database, gone, QStringLiteral("ftp.satu.id")));
        // The second record is the control: removal must go by record id and not empty the whole
        // table.
        QVERIFY(db::fillAllowed(database, kept, QStringLiteral("ftp.dua.id")));
        QVERIFY(writes.last().first().value<db::Change>().touches(QStringLiteral("tbIzinIsiBrowser")));
    }

    // Giving a permission without a record or a host throws, whereas fillAllowed asked about the
    // same simply answers false.
    void fillNeedsRecordAndHost()
    {
        QVERIFY_THROWS_EXCEPTION(db::Error, db::allowFill(database, db::RecordId(), QStringLiteral("example.com")));
        QVERIFY_THROWS_EXCEPTION(db::Error, db::allowFill(database, db::RecordId::random(), QString()));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestBrowserPairs)
#include "tst_browserpairs.moc"
