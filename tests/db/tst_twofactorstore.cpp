/*
 * Runs the two-factor store against a scratch database of two FTP records: what setting, replacing
 * and removing a secret leave behind, which input is refused, and how a secret follows its record
 * through the bin. init() builds a new scratch for each test and data row, so no secret carries
 * over. Tests address a secret by record id, which idAt() looks up through the recordset's current
 * rows, and use storedValues() to see the sealed text beneath the store's own calls.
 */
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "db/ChangeFeed.h"
#include "platform/SystemInfo.h"
#include "support/ScratchFtpRecords.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

using db::Database;

namespace {
const QString kFtp = testsupport::kScratchFtp;
const QString kUri = QStringLiteral("otpauth://totp/ftp?secret=JBFHX9CSUMMI2IFV&algorithm=SHA1&digits=6&period=30");
const QString kOtherUri = QStringLiteral("otpauth://totp/ftp?secret=GEZDGNBVGY&algorithm=SHA1&digits=6&period=30");

// The stored values, as the file holds them.
QStringList storedValues(const Database& database)
{
    QStringList values;
    // Without an ORDER BY the rows come in no promised order, so callers may compare counts and
    // contents but not tie a position to a record.
    db::Statement read = database.prepare(QStringLiteral("SELECT Nilai FROM tbRahasia2FA"));
    while (read.step())
        values << read.text(0);
    return values;
}
} // namespace

class TestTwoFactorStore : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ScratchFtpRecords> scratch;
    Database database;
    // Borrowed from `scratch`, like `env`: valid from init() until cleanup() resets it.
    db::Recordset* records = nullptr;
    testsupport::TestEnvironment* env = nullptr;

    // The id of the record at `row` of the recordset.
    db::RecordId idAt(int row) { return db::recordFacts(database, kFtp, records->rowidAt(row))->id; }

private slots:
    void init()
    {
        scratch = std::make_unique<testsupport::ScratchFtpRecords>(
            std::initializer_list<const char*>{"ftp.satu.id", "ftp.dua.id"});
        database = scratch->database;
        records = scratch->records.get();
        env = scratch->env.get();
    }
    void cleanup()
    {
        // The test's own handle is closed before the scratch that supplied it is destroyed.
        database.close();
        scratch.reset();
    }

    void keptEncryptedReplacedAndRemoved()
    {
        const db::RecordId first = idAt(0);
        const db::RecordId second = idAt(1);
        QCOMPARE(db::twoFactorSecret(database, first), std::nullopt);
        // Set up before the first write, since a spy records only what is emitted after it exists.
        QSignalSpy told(&db::ChangeFeed::instance(), &db::ChangeFeed::committed);

        db::setTwoFactorSecret(database, first, kUri);
        db::setTwoFactorSecret(database, second, kUri);
        QCOMPARE(db::twoFactorSecret(database, first), std::optional<QString>(kUri));
        // Two writes give two signals: a write also changes its record, yet is announced as one
        // commit.
        QCOMPARE(told.size(), 2);
        for (const QList<QVariant>& change : told)
            QVERIFY(change.at(0).value<db::Change>().touches("tbRahasia2FA"));
        // Sealed, each with a nonce of its own: the same URI twice is stored as two texts.
        const QStringList stored = storedValues(database);
        QCOMPARE(stored.size(), 2);
        QVERIFY(stored[0].startsWith(QLatin1String("enc1:")));
        QVERIFY(stored[0] != stored[1]);
        // Joining the texts searches both rows at once for readable parts of the URI.
        QVERIFY(!stored.join(u' ').contains(QLatin1String("JBSWY3DP")));
        QVERIFY(!stored.join(u' ').contains(QLatin1String("otpauth")));
        // The ids are listed in ascending order, which need not be the order of the rows, so the
        // expected list is sorted too.
        std::vector<db::RecordId> both = {first, second};
        std::sort(both.begin(), both.end());
        QCOMPARE(db::recordIdsWithTwoFactor(database), both);

        // Replacing overwrites the record's row: the count below stays at 2 and does not become 3.
        db::setTwoFactorSecret(database, first, kOtherUri);
        QCOMPARE(db::twoFactorSecret(database, first), std::optional<QString>(kOtherUri));
        QCOMPARE(storedValues(database).size(), 2);

        db::removeTwoFactorSecret(database, first);
        db::removeTwoFactorSecret(database, first); // none left: nothing
        QCOMPARE(db::twoFactorSecret(database, first), std::nullopt);
        QCOMPARE(db::recordIdsWithTwoFactor(database), std::vector<db::RecordId>{second});
    }

    // Setting, replacing or removing a secret changes its record (a merge lets the secret follow
    // the record's later change), in the same write; removing none changes nothing, and the other
    // record stays as it was.
    void aSecretsChangeIsItsRecordsChange_data()
    {
        QTest::addColumn<QString>("before"); // the first record's secret before: "" for none
        QTest::addColumn<QString>("step");   // "set" kUri, "replace" with kOtherUri, "remove"
        // Whether the step must bring the first record's change time up to the clock.
        QTest::addColumn<bool>("moves");
        QTest::newRow("set") << ""
                             << "set" << true;
        QTest::newRow("replaced") << kUri << "replace" << true;
        QTest::newRow("removed") << kUri << "remove" << true;
        QTest::newRow("none removed") << ""
                                      << "remove" << false;
    }
    void aSecretsChangeIsItsRecordsChange()
    {
        QFETCH(QString, before);
        QFETCH(QString, step);
        QFETCH(bool, moves);
        const db::RecordId first = idAt(0);
        // Written before the change times are read, so that this write's own change is not taken
        // for the step's.
        if (!before.isEmpty())
            db::setTwoFactorSecret(database, first, before);
        const auto changedAt = [this](int row) {
            return db::recordFacts(database, kFtp, records->rowidAt(row))->changedMs;
        };
        const qint64 firstBefore = changedAt(0);
        const qint64 secondBefore = changedAt(1);
        // The clock stands still unless advanced; without this the step would stamp the time
        // already there, and a change could not be told from none. With T as the earlier time,
        // "replaced" must give T + 5000 and "none removed" T.
        env->advanceClock(std::chrono::milliseconds(5000));
        const qint64 now = platform::Clock::now().toMSecsSinceEpoch();
        if (step == "set")
            db::setTwoFactorSecret(database, first, kUri);
        else if (step == "replace")
            db::setTwoFactorSecret(database, first, kOtherUri);
        else
            db::removeTwoFactorSecret(database, first);
        QCOMPARE(changedAt(0), moves ? now : firstBefore);
        QCOMPARE(changedAt(1), secondBefore);
    }

    // A secret is read back whole at any length a write keeps, far beyond a column's.
    void keptAtEveryLengthThatFits_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("a column's 254 characters and more") << 1200;
        QTest::newRow("8192 bytes, the longest kept") << 8192;
    }
    void keptAtEveryLengthThatFits()
    {
        QFETCH(int, bytes);
        QString uri = kUri + "&issuer=";
        // Pads the URI to exactly `bytes`: the text so far has 84 characters, so 1200 takes 1116
        // more and 8192 takes 8108. All are ASCII, one byte each in UTF-8.
        uri += QString(bytes - uri.size(), u'x');
        const db::RecordId first = idAt(0);
        db::setTwoFactorSecret(database, first, uri);
        QCOMPARE(db::twoFactorSecret(database, first), std::optional<QString>(uri));
    }

    void refusedWithNothingWritten_data()
    {
        // A placeholder is needed because Qt Test calls the _data function before init(), when
        // there is no recordset to ask for an id.
        QTest::addColumn<QString>("id"); // "first": the first record's
        QTest::addColumn<QString>("uri");
        QTest::newRow("not an id") << "ftp.satu.id" << kUri;
        QTest::newRow("no record's id") << "0b5a8f52-2b4e-4c1e-9a53-3c1f0f1c2d3e" << kUri;
        QTest::newRow("an empty secret") << "first"
                                         << "";
        // 84 + 8200 = 8284 bytes, over the 8192 that are kept.
        QTest::newRow("too long") << "first" << QString(kUri + "&issuer=" + QString(8200, 'x'));
    }
    void refusedWithNothingWritten()
    {
        QFETCH(QString, id);
        QFETCH(QString, uri);
        // Converted outside the check below, so the refusal has to come from the write and not
        // from reading the id.
        const db::RecordId recordId = id == "first" ? idAt(0) : db::RecordId::fromText(id);
        QVERIFY_THROWS_EXCEPTION(db::Error, db::setTwoFactorSecret(database, recordId, uri));
        QVERIFY(storedValues(database).isEmpty());
    }

    // The value is sealed for its own place: a record's password moved into the table does not
    // open there.
    void aValueSealedForAnotherPlaceDoesNotOpen()
    {
        const db::RecordId first = idAt(0);
        db::setTwoFactorSecret(database, first, kUri);
        // No WHERE is needed, as the table holds one row.
        db::Statement swap = database.prepare(QStringLiteral("UPDATE tbRahasia2FA SET Nilai = ?1"));
        // Same key and same text as a valid value; only the table and column it is sealed for
        // differ, so the place alone must make the read fail.
        swap.bind(1, crypto::encryptField(*database.recordKey(), kFtp, QStringLiteral("Password"), kUri));
        swap.step();
        QVERIFY_THROWS_EXCEPTION(db::Error, db::twoFactorSecret(database, first));
    }

    // In the bin a record keeps its secret, and a restore brings it back; the bin letting the
    // record go, by a delete or the purge, takes the secret with it.
    void theBinKeepsASecretUntilItLetsTheRecordGo()
    {
        const db::RecordId first = idAt(0);
        const db::RecordId second = idAt(1);
        db::setTwoFactorSecret(database, first, kUri);
        db::setTwoFactorSecret(database, second, kOtherUri);
        records->moveFirst();
        records->deleteCurrent();
        // A binned record drops out of the list, though its secret can still be read by id; a new
        // one is refused.
        QCOMPARE(db::recordIdsWithTwoFactor(database), std::vector<db::RecordId>{second});
        QCOMPARE(db::twoFactorSecret(database, first), std::optional<QString>(kUri));
        QVERIFY_THROWS_EXCEPTION(db::Error, db::setTwoFactorSecret(database, first, kOtherUri));

        QCOMPARE(db::restoreFromBin(database, db::binEntries(database).at(0).entry, {}), db::BinRestore::Restored);
        QCOMPARE(db::recordIdsWithTwoFactor(database).size(), std::size_t(2));
        QCOMPARE(db::twoFactorSecret(database, first), std::optional<QString>(kUri));

        // The restore went through the database and not this recordset, which must be reloaded
        // before it can stand on the record again.
        records->refresh();
        records->moveFirst();
        records->deleteCurrent();
        db::deleteFromBin(database, db::binEntries(database).at(0).entry);
        QCOMPARE(storedValues(database).size(), 1);
        // With the first record gone, this lands on the second, whose secret is the one row left.
        records->moveFirst();
        records->deleteCurrent();
        // One millisecond past the still clock, so that the entry binned at this very moment lies
        // before the time given.
        db::purgeBin(database, platform::Clock::now().toMSecsSinceEpoch() + 1);
        QVERIFY(storedValues(database).isEmpty());
    }
};

// Nothing here needs a GUI, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestTwoFactorStore)
#include "tst_twofactorstore.moc"
