// Many records written at once: into their tables by column name, the secret columns encrypted
// as a recordset would store them, and all or nothing, whether a row is refused or the progress
// cancels.

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/RecordPast.h"
#include "db/RecordWriter.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "support/ScratchUserDatabase.h"
#include "support/TemporaryTrigger.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <memory>

using db::Database;
using db::Recordset;
using db::RecordWriter;

namespace {
constexpr int kRows = 1300; // more than two progress steps

// Row i of a long write: an even one is a social network account, an odd one a birthday.
QStringList socialRow(int i)
{
    return {QStringLiteral("pw-%1").arg(i), QStringLiteral("site%1.example.com").arg(i),
            QStringLiteral("https://site%1.example.com/").arg(i)};
}
QStringList birthdayRow(int i)
{
    return {QStringLiteral("Nama %1").arg(i), QStringLiteral("1 - 1 - 1990"), QStringLiteral("-")};
}
} // namespace

class TestRecordWriter : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    Database d;

    // Writes `count` rows, `change` making row i what the test needs; the progress's reports are
    // kept in `reports`, and `goOn` answers them.
    bool writeRows(int count, QList<QPair<qint64, qint64>>& reports, const std::function<bool(qint64 done)>& goOn = {},
                   const std::function<void(int i, QStringList& values)>& change = {})
    {
        RecordWriter writer(d);
        // The columns named in an order of their own, and only some of them.
        const int social = writer.addTable("tbJejaringSosial", {"Password", "Nama_Jejaring", "url"});
        const int birthdays = writer.addTable("tbUlangTahun", {"Nama", "TTL", "Keterangan"});
        int i = 0;
        return writer.write(
            count,
            [&](RecordWriter::Row& row) {
                if (i == count)
                    return false;
                row.table = i % 2 ? birthdays : social;
                row.values = i % 2 ? birthdayRow(i) : socialRow(i);
                if (change)
                    change(i, row.values);
                ++i;
                return true;
            },
            [&](qint64 done, qint64 total) {
                reports.append({done, total});
                return !goOn || goOn(done);
            });
    }

    int rowCount(const QString& table)
    {
        db::Statement st = d.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        st.step();
        return int(st.int64(0));
    }
    QStringList storedColumn(const QString& table, const QString& column)
    {
        QStringList out;
        db::Statement st = d.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(column, table));
        while (st.step())
            out << (st.isNull(0) ? QStringLiteral("NULL") : st.text(0));
        return out;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::openScratchUserDatabase(d);
        d.setRecordKey(std::make_shared<crypto::RecordKey>(crypto::RecordKey::fromBytes(QByteArray(32, 'k'))));
    }
    void cleanup()
    {
        d.close();
        env.reset();
    }

    // Each row goes into its table by column name; a secret is stored encrypted (an empty one
    // empty) and a recordset reads it back in clear; the columns not named stay NULL.
    void rowsAreStoredAsARecordsetStoresThem()
    {
        QList<QPair<qint64, qint64>> reports;
        QVERIFY(writeRows(3, reports, {}, [](int i, QStringList& values) {
            if (i == 2)
                values[0] = QString(""); // no password
        }));
        QCOMPARE(reports, (QList<QPair<qint64, qint64>>{{3, 3}}));

        Recordset social(d);
        social.open(db::Query::all("tbJejaringSosial"));
        QCOMPARE(social.rowAt(0),
                 (QStringList{"site0.example.com", "", "", "pw-0", "https://site0.example.com/", "", "", ""}));
        QCOMPARE(social.rowAt(1).at(3), QString(""));
        const QStringList passwords = storedColumn("tbJejaringSosial", "Password");
        QCOMPARE(passwords.size(), 2);
        QVERIFY2(crypto::looksEncrypted(passwords[0]), qPrintable(passwords[0]));
        QCOMPARE(passwords[1], QString(""));
        QCOMPARE(storedColumn("tbJejaringSosial", "Nama_Jejaring"),
                 (QStringList{"site0.example.com", "site2.example.com"}));
        QCOMPARE(storedColumn("tbJejaringSosial", "Pemilik_Akun"), (QStringList{"NULL", "NULL"}));
        Recordset birthdays(d);
        birthdays.open(db::Query::all("tbUlangTahun"));
        QCOMPARE(birthdays.recordCount(), 1);
        QCOMPARE(birthdays.rowAt(0), birthdayRow(1));
    }

    // The progress is told every 512 rows and once more before the commit; a "no" at any of
    // them, the last included, rolls back every row written before it.
    void aCancelWritesNothing_data()
    {
        QTest::addColumn<qint64>("cancelAt"); // -1: never
        QTest::addColumn<int>("stored");
        QTest::newRow("never") << qint64(-1) << kRows;
        QTest::newRow("at the first report") << qint64(512) << 0;
        QTest::newRow("when every row is written") << qint64(kRows) << 0;
    }
    void aCancelWritesNothing()
    {
        QFETCH(qint64, cancelAt);
        QFETCH(int, stored);
        QList<QPair<qint64, qint64>> reports;
        QCOMPARE(writeRows(kRows, reports, [cancelAt](qint64 done) { return done != cancelAt; }), cancelAt < 0);
        QCOMPARE(reports.first(), (QPair<qint64, qint64>(512, kRows)));
        QCOMPARE(reports.last(), (QPair<qint64, qint64>(cancelAt < 0 ? kRows : cancelAt, kRows)));
        QCOMPARE(rowCount("tbJejaringSosial") + rowCount("tbUlangTahun"), stored);
    }

    // A row that cannot be written, first or late (after whole steps were written), fails with
    // why, and nothing of the write is left.
    void aRefusedRowWritesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("error");
        const QString tooLong = "A value is longer than 254 characters; nothing was saved.";
        QTest::newRow("too long, the first row") << "long" << 0 << tooLong;
        QTest::newRow("too long, a late birthday") << "long" << 1201 << tooLong;
        QTest::newRow("refused by the database") << "trigger" << 1102 << "disk penuh";
        QTest::newRow("no record key") << "no key" << 0
                                       << "The key for the secret fields is not available; please log in again.";
    }
    void aRefusedRowWritesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(int, at);
        QFETCH(QString, error);
        std::optional<testsupport::TemporaryTrigger> refuse;
        if (fault == "trigger") {
            refuse.emplace(QStringLiteral("BEFORE INSERT ON tbJejaringSosial WHEN NEW.Nama_Jejaring = "
                                          "'site%1.example.com' BEGIN SELECT RAISE(ABORT, 'disk penuh'); END")
                               .arg(at));
            refuse->on(d);
        }
        if (fault == "no key")
            d.setRecordKey(nullptr);
        QList<QPair<qint64, qint64>> reports;
        QString thrown;
        try {
            writeRows(kRows, reports, {}, [&](int i, QStringList& values) {
                if (fault == "long" && i == at)
                    values[0] = QString(255, u'x');
            });
        } catch (const db::Error& e) {
            thrown = e.description();
        }
        QVERIFY2(thrown.contains(error), qPrintable(thrown));
        QCOMPARE(reports.size(), at / 512); // the steps written before the refusal
        QCOMPARE(rowCount("tbJejaringSosial"), 0);
        QCOMPARE(rowCount("tbUlangTahun"), 0);
    }

    // A row's two-factor URI is kept sealed by its record's new id, in the same write: a row
    // without one keeps none (not the row's before it), and a table that keeps no facts cannot
    // take one.
    void aRowsTwoFactorSecretIsKeptByItsRecord()
    {
        const QString uri = "otpauth://totp/site0?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30";
        RecordWriter writer(d);
        const int social = writer.addTable("tbJejaringSosial", {"Nama_Jejaring", "Password"});
        int i = 0;
        QVERIFY(writer.write(2, [&](RecordWriter::Row& row) {
            if (i == 2)
                return false;
            row.table = social;
            row.values = QStringList{QStringLiteral("site%1").arg(i), "pw"};
            if (i++ == 0)
                row.sides = {uri}; // the two-factor table's place among the side tables
            return true;
        }));
        Recordset written(d);
        written.open(db::Query::all("tbJejaringSosial"));
        QCOMPARE(written.recordCount(), 2);
        const db::RecordId first = db::recordFacts(d, "tbJejaringSosial", written.rowidAt(0))->id;
        QCOMPARE(db::recordIdsWithTwoFactor(d), std::vector<db::RecordId>{first});
        QCOMPARE(db::twoFactorSecret(d, first), std::optional<QString>(uri));
        db::Statement stored = d.prepare(QStringLiteral("SELECT Nilai FROM tbRahasia2FA"));
        QVERIFY(stored.step());
        QVERIFY(crypto::looksEncrypted(stored.text(0)));

        RecordWriter history(d);
        const int table = history.addTable("tbRiwayat", {"Aktivitas"});
        bool given = false;
        QVERIFY_THROWS_EXCEPTION(db::Error, history.write(1, [&](RecordWriter::Row& row) {
            row = {table, {"Impor"}, {uri}};
            return !std::exchange(given, true);
        }));
        QCOMPARE(rowCount("tbRiwayat"), 0);
    }

    // Only the tables and columns the program knows are written to.
    void unknownNamesAreRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("error");
        QTest::newRow("table") << "tbLain"
                               << "Nama"
                               << "There is no table tbLain to write to.";
        QTest::newRow("column") << "tbUlangTahun"
                                << "Umur"
                                << "The table tbUlangTahun has no column Umur.";
    }
    void unknownNamesAreRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, error);
        RecordWriter writer(d);
        QString thrown;
        try {
            writer.addTable(table, {"Nama", column});
        } catch (const db::Error& e) {
            thrown = e.description();
        }
        QCOMPARE(thrown, error);
    }
};

QTEST_MAIN(TestRecordWriter)
#include "tst_recordwriter.moc"
