// The data control as the windows drive it: navigation, forward search, where a delete leaves
// the current record, sorting, and what an edit writes back.

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "support/ScratchUserDatabase.h"
#include "support/WrittenRows.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <memory>

using db::Database;
using db::Recordset;

namespace {
// Drives db::Recordset against a scratch user database opened before each test run and closed
// after it, so no rows carry over. The Database d is the shared state: tests fill it through a
// Recordset, a bulk writer or plain SQL, act through a Recordset, then compare what that object
// reports with what the table holds. Secret columns depend on the record key set on d, which must
// be in place before secrets are written or read back. Keys are 32 repeats of one character, so
// two different characters give two different keys.
std::shared_ptr<crypto::RecordKey> makeKey(char fill)
{
    return std::make_shared<crypto::RecordKey>(crypto::RecordKey::fromBytes(QByteArray(32, fill)));
}
} // namespace

// Qt Test runs the private slots, with init() and cleanup() around every data row as well as every
// plain test. A slot ending in _data supplies the rows for the slot of the same name. Members are
// destroyed in reverse order, so d goes before env.
class TestRecordset : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    Database d;

    // A user database with the given birthday names, in this stored order.
    void withNames(const QStringList& names)
    {
        // Rows go in through a Recordset of its own that ends with this call, so a test opens
        // another one and starts on the first record. The list order becomes the insertion order,
        // which the expected positions rely on.
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        for (const QString& n : names)
            rs.addNew({n, "-", "-"});
    }

    // Reads the first row alone, so it suits tables holding one row. hex() gives upper-case
    // digits, and an empty result can mean empty text, NULL or no row at all. It shows the stored
    // bytes without the decoding and decrypting that a Recordset applies.
    QByteArray storedHex(const QString& table, const QString& column)
    {
        // Table and column names are pasted into the text because SQL parameters can stand for
        // values only.
        db::Statement st = d.prepare(QString("SELECT hex(%1) FROM %2").arg(column, table));
        return st.step() ? st.text(0).toLatin1() : QByteArray();
    }

private slots:
    void init()
    {
        // The environment must exist before the database is opened, and cleanup() undoes the two
        // in the opposite order.
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::openScratchUserDatabase(d);
    }
    void cleanup()
    {
        // Closed before the environment goes, so the database is not still open when its
        // surroundings are taken down.
        d.close();
        env.reset();
    }

    // A script of moves, one word each ("first", "last", "next", "prev", "move:N", "find:X",
    // "delete", "refresh"), run on a list of names; then where the list stands.
    void navigation_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("current"); // "" when no record is current
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");

        const QStringList none;
        const QStringList one = {"Ani"};
        const QStringList four = {"Ani", "Budi", "ani", "Cici"};
        // An empty list is before the first and past the end at once, and no move or search
        // changes that.
        QTest::newRow("empty: open") << none << ""
                                     << "" << true << true;
        QTest::newRow("empty: next") << none << "next"
                                     << "" << true << true;
        QTest::newRow("empty: prev") << none << "prev"
                                     << "" << true << true;
        QTest::newRow("empty: find") << none << "find:Ani"
                                     << "" << true << true;
        QTest::newRow("one: open") << one << ""
                                   << "Ani" << false << false;
        QTest::newRow("one: next") << one << "next"
                                   << "" << false << true;
        QTest::newRow("one: next twice stays at the end") << one << "next next"
                                                          << "" << false << true;
        QTest::newRow("one: prev") << one << "prev"
                                   << "" << true << false;
        // Before the first record is a position of its own: "prev" leaves the only record at index
        // 0 and "next" returns to it, rather than going past the end.
        QTest::newRow("one: prev then next") << one << "prev next"
                                             << "Ani" << false << false;
        QTest::newRow("last then next") << four << "last next"
                                        << "" << false << true;
        QTest::newRow("first then prev") << four << "first prev"
                                         << "" << true << false;
        QTest::newRow("end, back one") << four << "last next prev"
                                       << "Cici" << false << false;
        // Matching ignores case, so "ANI" stops at "Ani" in index 0 and does not go on to "ani" in
        // index 2.
        QTest::newRow("find from the first") << four << "find:ANI"
                                             << "Ani" << false << false;
        QTest::newRow("find from the middle goes forward") << four << "move:1 find:ani"
                                                           << "ani" << false << false;
        // "move:2" stands on "ani", which itself matches "Ani". A search starting one row later
        // would see only "Cici" and end past the last record.
        QTest::newRow("find counts the current record") << four << "move:2 find:Ani"
                                                        << "ani" << false << false;
        QTest::newRow("find without a match stands past the end") << four << "find:Dodi"
                                                                  << "" << false << true;
        // Searches run forward without wrapping: from index 3, "Budi" in index 1 is out of reach,
        // and the failed search leaves the list at the end.
        QTest::newRow("find behind the current record fails") << four << "move:3 find:Budi"
                                                              << "" << false << true;
        QTest::newRow("find from the end") << four << "last next find:Ani"
                                           << "" << false << true;
        // From before the first record the search covers the whole list, unlike a search from the
        // end, which has nothing left to look at.
        QTest::newRow("find from before the first") << four << "first prev find:Ani"
                                                    << "Ani" << false << false;
        QTest::newRow("refresh after a move stands on the first") << four << "move:3 refresh"
                                                                  << "Ani" << false << false;
        QTest::newRow("refresh at the end stands on the first") << four << "last next refresh"
                                                                << "Ani" << false << false;
        // After a delete in the middle there is no current record, yet neither end flag is set:
        // the list stands in the gap the row left.
        QTest::newRow("deleted record has no values") << four << "move:1 delete"
                                                      << "" << false << false;
        // Removing "Budi" moves "ani" up to index 1. "next" must stop there; simply adding one to
        // the index would land on "Cici".
        QTest::newRow("delete then next skips nothing") << four << "move:1 delete next"
                                                        << "ani" << false << false;
        QTest::newRow("delete then prev") << four << "move:1 delete prev"
                                          << "Ani" << false << false;
        // With no row after the gap, deleting the last record counts as being past the end, and
        // "prev" then gives the new last row, "ani".
        QTest::newRow("delete at the last row") << four << "last delete"
                                                << "" << false << true;
        QTest::newRow("delete at the last row, back one") << four << "last delete prev"
                                                          << "ani" << false << false;
        QTest::newRow("delete the first, then next") << four << "delete next"
                                                     << "Budi" << false << false;
        // Deleting the only row gives the same state as opening an empty table, with both flags
        // set.
        QTest::newRow("delete the only row") << one << "delete"
                                             << "" << true << true;
        // The pairs remove "Ani", "Budi" and "ani" in turn, each "next" stepping to the row that
        // followed the deleted one, so "Cici" is what remains.
        QTest::newRow("walk with deletes") << four << "delete next delete next delete next"
                                           << "Cici" << false << false;
        // The search starts at the row after the gap, "Budi", and finds "ani"; the deleted "Ani"
        // must not match.
        QTest::newRow("find after a delete") << four << "delete find:ani"
                                             << "ani" << false << false;
    }
    void navigation()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, script);
        QFETCH(QString, current);
        QFETCH(bool, bof);
        QFETCH(bool, eof);
        withNames(names);
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        // Steps are split at spaces, so a name or search text in a script cannot contain one.
        for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
            // Takes all that follows the first colon, and is empty for steps without one.
            const QString arg = step.section(':', 1);
            if (step == "first")
                rs.moveFirst();
            else if (step == "last")
                rs.moveLast();
            else if (step == "next")
                rs.moveNext();
            else if (step == "prev")
                rs.movePrevious();
            else if (step.startsWith("move:"))
                rs.move(arg.toInt());
            else if (step.startsWith("find:"))
                rs.find(0, arg);
            else if (step == "delete")
                rs.deleteCurrent();
            else if (step == "refresh")
                rs.refresh();
            else
                QFAIL(qPrintable("unknown step " + step));
        }
        // field() gives an empty string when there is no current record. The next check derives
        // hasCurrent() from the same column, so the names in the data must not be empty.
        QCOMPARE(rs.field(0), current);
        QCOMPARE(rs.hasCurrent(), !current.isEmpty());
        QCOMPARE(rs.bof(), bof);
        QCOMPARE(rs.eof(), eof);
    }

    void editsNeedACurrentRecord()
    {
        withNames({"Ani", "Budi"});
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        rs.deleteCurrent();
        // The list now stands in the gap left by "Ani". A second delete must throw instead of
        // taking "Budi", the row that moved up.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.deleteCurrent()); // the deleted one is gone already
        QVERIFY_THROWS_EXCEPTION(db::Error, rs.replaceCurrent({"x", "y", "z"}));
        // Moving on makes "Budi" current and edits work again, so the two refused calls did no
        // lasting harm to the list.
        rs.moveNext();
        rs.deleteCurrent();
        QCOMPARE(rs.recordCount(), 0);
        // Reads the table again, which shows that both rows left the database and not just the
        // list in memory.
        rs.refresh();
        QCOMPARE(rs.recordCount(), 0);
    }

    // More equal keys than an unstable sort keeps in order by luck, in a short list and in one
    // long enough to be sorted in runs on several cores and merged.
    void sortKeepsStoredOrderAmongEqualKeys_data()
    {
        QTest::addColumn<int>("ties");
        QTest::newRow("a short list") << 40;
        QTest::newRow("a list sorted in runs") << 60'000;
    }
    void sortKeepsStoredOrderAmongEqualKeys()
    {
        QFETCH(int, ties);
        // "budi" in three cases, each tie numbered in stored order, between "Ani" (stored last)
        // and "Cici" (stored first).
        QList<QStringList> rows{{"Cici", "first"}};
        // The spelling cycles through budi, Budi, BUDI while TTL counts 0, 1, 2 and so on. A sort
        // that told the cases apart would group the spellings and break the count.
        for (int i = 0; i < ties; ++i)
            rows << QStringList{i % 3 == 0 ? "budi" : i % 3 == 1 ? "Budi" : "BUDI", QString::number(i)};
        rows << QStringList{"Ani", "last"};
        testsupport::writeRows(d, "tbUlangTahun", {"Nama", "TTL"}, rows);
        Recordset rs(d);
        // Descending order reverses the keys but not the ties, so both directions expect the same
        // numbering in the middle.
        for (const bool ascending : {true, false}) {
            // Opened anew for each direction so that the sort starts from the stored order and not
            // from the result of the previous sort.
            rs.open(db::Query::all("tbUlangTahun"));
            rs.sort(0, ascending);
            QCOMPARE(rs.recordCount(), ties + 2);
            QCOMPARE(rs.valueAt(0, 0), ascending ? QString("Ani") : QString("Cici"));
            QCOMPARE(rs.valueAt(ties + 1, 0), ascending ? QString("Cici") : QString("Ani"));
            // Holds the first misplaced row, or -1. Comparing once after the loop reports that row
            // and avoids up to 60,000 separate checks.
            int outOfOrder = -1;
            // Row 0 holds one of the two outer keys, so row r must carry number r - 1: with 40
            // ties, row 1 holds "0" and row 40 holds "39".
            for (int r = 1; r <= ties && outOfOrder < 0; ++r)
                if (rs.valueAt(r, 1) != QString::number(r - 1))
                    outOfOrder = r;
            QCOMPARE(outOfOrder, -1);
        }
    }

    // A list sorted once is sorted again after rows were added or changed.
    void sortingAgainAfterAnEditTakesTheNewRowsIn()
    {
        withNames({"Budi", "Cici"});
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun").orderedBy("Nama"));
        rs.addNew({"Ani", "-", "-"});
        rs.sort(0, true);
        QCOMPARE(rs.rowAt(0).at(0), QString("Ani"));
        // A search goes forward from the current record, which may already be behind "Budi". If
        // the first try fails, the comma expression goes back to the first record and searches
        // once more.
        QVERIFY(rs.find(0, "Budi") || (rs.moveFirst(), rs.find(0, "Budi")));
        rs.replaceCurrent({"Zaki", "-", "-"});
        // The keys are now Ani, Zaki and Cici, so the edited record has to move from the middle to
        // index 2.
        rs.sort(0, true);
        QCOMPARE(rs.rowAt(2).at(0), QString("Zaki"));
        QCOMPARE(rs.field(0), QString("Zaki")); // the current record stays current
    }

    // ---- secrets ----

    void aSecretThatCannotBeReadIsNeverOverwritten_data()
    {
        QTest::addColumn<bool>("damaged"); // else: opened with another user's key
        QTest::newRow("one damaged byte") << true;
        QTest::newRow("another user's key") << false;
    }
    void aSecretThatCannotBeReadIsNeverOverwritten()
    {
        QFETCH(bool, damaged);
        // Kept in a variable because the owner's key is set again at the end of the test.
        const auto mine = makeKey('a');
        d.setRecordKey(mine);
        {
            // This scope ends the writing Recordset before the stored value or the key changes, so
            // the later one has to read the row for itself.
            Recordset rs(d);
            rs.open(db::Query::all("tbJejaringSosial"));
            rs.addNew({"Net", "user", "a@b.c", "Rahasia-1", "http://x", "me", "1-1-2020", "-"});
        }
        if (damaged) {
            const QString stored = [&] {
                db::Statement st = d.prepare("SELECT Password FROM tbJejaringSosial");
                st.step();
                return st.text(0);
            }();
            QString broken = stored;
            // Swaps one character near the end for a different one and keeps the length. An 'A'
            // becomes 'B', since writing 'A' again would damage nothing.
            broken[broken.size() - 3] = broken[broken.size() - 3] == 'A' ? 'B' : 'A';
            // Needs no WHERE clause because the table holds just the one row added above.
            db::Statement up = d.prepare("UPDATE tbJejaringSosial SET Password = ?1");
            up.bind(1, broken);
            up.step();
        } else {
            d.setRecordKey(makeKey('b'));
        }
        // Taken after the damage or key change, so the later comparison is with the bytes as the
        // Recordset found them.
        const QByteArray before = storedHex("tbJejaringSosial", "Password");

        Recordset rs(d);
        rs.open(db::Query::all("tbJejaringSosial"));
        QCOMPARE(rs.field(3), QString("")); // unreadable: shown empty, never as ciphertext
        QVERIFY(rs.isUnreadable(0, 3));
        // Readability is judged per field: the address in column 2 of the same row stays readable.
        QVERIFY(!rs.isUnreadable(0, 2));
        // The copied values carry "" for the password, as it is shown. Writing that back must
        // count as unchanged; otherwise editing the note in column 7 would wipe out a secret its
        // owner can still read.
        QStringList edited = rs.values();
        edited[7] = "edited";
        rs.replaceCurrent(edited);
        QCOMPARE(storedHex("tbJejaringSosial", "Password"), before);
        QCOMPARE(rs.field(7), QString("edited"));

        if (!damaged) { // the owner still reads the password
            d.setRecordKey(mine);
            Recordset owner(d);
            owner.open(db::Query::all("tbJejaringSosial"));
            QCOMPARE(owner.field(3), QString("Rahasia-1"));
            QCOMPARE(owner.field(7), QString("edited"));
        }
    }

    void aChangedSecretIsStoredEncrypted()
    {
        d.setRecordKey(makeKey('a'));
        Recordset rs(d);
        rs.open(db::Query::all("tbJejaringSosial"));
        rs.addNew({"Net", "user", "a@b.c", "old", "http://x", "me", "1-1-2020", "-"});
        QStringList edited = rs.values();
        edited[3] = "new-password";
        rs.replaceCurrent(edited);
        // storedHex() returns digits, so they are turned back into the stored text before its form
        // is tested.
        QVERIFY(crypto::looksEncrypted(
            QString::fromLatin1(QByteArray::fromHex(storedHex("tbJejaringSosial", "Password")))));
        // Reads the row again, so the password compared next comes from decrypting the stored form
        // and not from the value just handed in.
        rs.refresh();
        QCOMPARE(rs.field(3), QString("new-password"));
    }

    // A column that is itself a query of another table: the recordset reads, decrypts and writes
    // the table the query names, never the one inside the column.
    void aSubSelectColumnNeverNamesTheTable()
    {
        d.setRecordKey(makeKey('a'));
        Recordset ftp(d);
        ftp.open(db::Query::all("tbFTP"));
        ftp.addNew({"host-1"});
        ftp.addNew({"host-2"});
        Recordset rs(d);
        rs.open(db::Query::all("tbJejaringSosial"));
        rs.addNew({"Net", "user", "a@b.c", "Rahasia-1", "http://x", "me", "1-1-2020", "-"});

        Recordset counted(d);
        // The sub-select brings a second FROM, with tbFTP, ahead of the real one. Taking the first
        // table name found in the SQL would choose the wrong table.
        counted.open(db::Query::all("tbJejaringSosial").selecting({"*", "(Select count(*) From tbFTP) As n"}));
        QCOMPARE(counted.table(), QString("tbJejaringSosial"));
        // Eight columns of the table plus the computed n.
        QCOMPARE(counted.fieldCount(), 9);
        QCOMPARE(counted.field("n"), QString("2"));
        QCOMPARE(counted.field("Password"), QString("Rahasia-1"));
        QVERIFY(!counted.isUnreadable(0, 3));

        // These are nine values, the count n among them. The edit has to succeed although n is no
        // column of the table, while the new record below is given only the eight real ones.
        QStringList edited = counted.values();
        edited[7] = "edited";
        counted.replaceCurrent(edited);
        counted.addNew({"Net2", "user2", "b@c.d", "Rahasia-2", "http://y", "me", "2-2-2020", "-"});
        // A separate Recordset on the plain table confirms that the edit and the new record both
        // arrived there.
        rs.refresh();
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.field(7), QString("edited"));
        QCOMPARE(rs.field(3), QString("Rahasia-1"));
        ftp.refresh();
        QCOMPARE(ftp.recordCount(), 2);
        // The second tbFTP column was never given a value and still reads empty, so nothing meant
        // for the other table was written into it.
        QCOMPARE(ftp.rowAt(0).mid(0, 2), QStringList({"host-1", ""}));
    }

    // An empty secret is stored empty: a stored form that opens to nothing is then always one
    // that did not open.
    void anEmptySecretIsStoredEmptyAndReadable()
    {
        d.setRecordKey(makeKey('a'));
        Recordset rs(d);
        rs.open(db::Query::all("tbJejaringSosial"));
        rs.addNew({"Net", "user", "a@b.c", "", "http://x", "me", "1-1-2020", "-"});
        QCOMPARE(storedHex("tbJejaringSosial", "Password"), QByteArray());
        QCOMPARE(rs.field(3), QString(""));
        // An empty secret and an unreadable one both show as "", so this flag is what tells them
        // apart.
        QVERIFY(!rs.isUnreadable(0, 3));
    }

    void secretsSortAndMatchByTheirClearText()
    {
        d.setRecordKey(makeKey('a'));
        Recordset rs(d);
        rs.open(db::Query::all("tbJejaringSosial"));
        for (const char* pw : {"charlie", "alpha", "Bravo"})
            rs.addNew({"Net", "u", "e", pw, "-", "-", "-", "-"});
        // The expected order is alpha, Bravo, charlie. Comparing case would put "Bravo" first, and
        // comparing the stored forms would not follow the clear text.
        rs.sort(3, true);
        QCOMPARE(rs.rowAt(0).at(3), QString("alpha"));
        QCOMPARE(rs.rowAt(1).at(3), QString("Bravo"));
        // Searching runs forward, so it has to start at the top to cover all the rows.
        rs.moveFirst();
        QVERIFY(rs.find(3, "CHARLIE"));
        QCOMPARE(rs.position(), 2);
    }

    // A search on the secret column the rows were sorted by, after the rows changed.
    void aSearchAfterASecretSortSeesTheRowsAsTheyAreNow_data()
    {
        QTest::addColumn<QString>("change"); // "delete" the first row, "replace" the last one's
                                             // secret by "delta", "add" one with "echo", "key"
                                             // replaced by another user's
        QTest::addColumn<QString>("sought");
        QTest::addColumn<int>("foundAt"); // -1: not found
        QTest::newRow("nothing changed") << ""
                                         << "CHARLIE" << 2;
        // With "alpha" gone, "Bravo" moves from index 1 to 0; a position remembered from the sort
        // would be one too high.
        QTest::newRow("a row deleted") << "delete"
                                       << "bravo" << 0;
        // The sort has already seen "charlie" in clear text, but after the edit that text must no
        // longer match.
        QTest::newRow("a secret replaced: the old one") << "replace"
                                                        << "charlie" << -1;
        QTest::newRow("a secret replaced: the new one") << "replace"
                                                        << "Delta" << 2;
        // The new row comes after the three sorted ones, at index 3.
        QTest::newRow("a row added") << "add"
                                     << "echo" << 3;
        // Once the key is replaced, clear text obtained with the earlier key must not answer a
        // search.
        QTest::newRow("another key") << "key"
                                     << "charlie" << -1;
    }
    void aSearchAfterASecretSortSeesTheRowsAsTheyAreNow()
    {
        QFETCH(QString, change);
        QFETCH(QString, sought);
        QFETCH(int, foundAt);
        d.setRecordKey(makeKey('a'));
        Recordset rs(d);
        rs.open(db::Query::all("tbJejaringSosial"));
        for (const char* pw : {"charlie", "alpha", "Bravo"})
            rs.addNew({"Net", "u", "e", pw, "-", "-", "-", "-"});
        rs.sort(3, true); // alpha, Bravo, charlie
        if (change == "delete") {
            rs.moveFirst();
            rs.deleteCurrent();
        } else if (change == "replace") {
            rs.moveLast();
            QStringList edited = rs.values();
            edited[3] = "delta";
            rs.replaceCurrent(edited);
        } else if (change == "add") {
            rs.addNew({"Net", "u", "e", "echo", "-", "-", "-", "-"});
        } else if (change == "key") {
            d.setRecordKey(makeKey('b'));
        }
        // The changes leave the current record in different places, and a forward search from
        // there could miss a row that exists.
        rs.moveFirst();
        QCOMPARE(rs.find(3, sought), foundAt >= 0);
        if (foundAt >= 0)
            QCOMPARE(rs.position(), foundAt);
    }

    // ---- stored bytes ----

    void unchangedFieldsKeepTheirStoredBytes_data()
    {
        QTest::addColumn<QStringList>("columns"); // none: every column
        QTest::newRow("a column the query does not show") << QStringList{"Nama", "TTL"};
        QTest::newRow("a shown column left as it was") << QStringList{};
    }
    void unchangedFieldsKeepTheirStoredBytes()
    {
        QFETCH(QStringList, columns);
        const db::Query query = db::Query::all("tbUlangTahun").selecting(columns);
        // The bytes ff and a trailing c3 are not valid UTF-8. Decoding them to a QString and
        // encoding that again would give other bytes, so an edit that wrote every field back would
        // alter this one.
        d.exec("INSERT INTO tbUlangTahun (Nama, TTL, Keterangan) VALUES ('Ani', '1', CAST(x'41ff42c3' AS TEXT))");
        const QByteArray before = storedHex("tbUlangTahun", "Keterangan");
        // Confirms that the odd bytes were stored as given, without which the final comparison
        // would prove little.
        QCOMPARE(before, QByteArray("41FF42C3"));
        Recordset rs(d);
        rs.open(query);
        QStringList edited = rs.values();
        // TTL is index 1 in both column lists, so the same edit serves both data rows.
        edited[1] = "2";
        rs.replaceCurrent(edited);
        QCOMPARE(storedHex("tbUlangTahun", "Keterangan"), before);
        QCOMPARE(storedHex("tbUlangTahun", "TTL"), QByteArray("32"));
    }

    // Another program changed the row after the list read it, in a way its decoded text does not
    // show: the list may neither delete nor overwrite it. tbAngka is a table of no declared type,
    // the only kind where a number stays a number.
    void aChangeOfStoredBytesOrTypeAloneIsAChange_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("before"); // the stored value of TTL, as SQL
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("afterHex");
        QTest::addColumn<QString>("afterType");
        // Both values are invalid UTF-8 and decode to the same replacement characters, so
        // comparing the decoded text would miss the change.
        QTest::newRow("invalid bytes changed") << "tbUlangTahun"
                                               << "CAST(x'C0B0' AS TEXT)"
                                               << "CAST(x'C0B1' AS TEXT)"
                                               << "C0B1"
                                               << "text";
        // hex() of the number 22 and of the text '22' are both 3232, so only the type shows the
        // difference.
        QTest::newRow("integer to text") << "tbAngka"
                                         << "22"
                                         << "'22'"
                                         << "3232"
                                         << "text";
        QTest::newRow("text to integer") << "tbAngka"
                                         << "'22'"
                                         << "22"
                                         << "3232"
                                         << "integer";
        // NULL and empty text both read as "" and have an empty hex form; again the type alone
        // differs.
        QTest::newRow("null to empty text") << "tbUlangTahun"
                                            << "NULL"
                                            << "''"
                                            << ""
                                            << "text";
        QTest::newRow("blob to text") << "tbUlangTahun"
                                      << "x'4142'"
                                      << "'AB'"
                                      << "4142"
                                      << "text";
    }
    void aChangeOfStoredBytesOrTypeAloneIsAChange()
    {
        QFETCH(QString, table);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, afterHex);
        QFETCH(QString, afterType);
        // The scratch database has no such table, and leaving out the column types keeps SQLite
        // from converting 22 to text or back.
        if (table == "tbAngka")
            d.exec("CREATE TABLE tbAngka (Nama, TTL, Keterangan)");
        // The value is inserted as an SQL expression, since binding it as a string would lose the
        // difference between number, blob, NULL and text.
        d.exec(QString("INSERT INTO %1 (Nama, TTL, Keterangan) VALUES ('Ani', %2, '-')").arg(table, before));
        Recordset rs(d);
        rs.open(db::Query::all(table));
        QCOMPARE(rs.recordCount(), 1);
        // Changes the row behind the open list, which still holds the earlier value.
        d.exec(QString("UPDATE %1 SET TTL = %2").arg(table, after));

        // Both ways of editing are tried on the same open list. The refused delete must leave the
        // record current, or the replace would fail for another reason than the outside change.
        for (const bool deleting : {true, false}) {
            try {
                if (deleting)
                    rs.deleteCurrent();
                else
                    rs.replaceCurrent({"Ani", "edited", "-"});
                // Reached only if no error was thrown. QFAIL records the failure and returns, so
                // the handler below does not catch it.
                QFAIL(deleting ? "a changed row was deleted" : "a changed row was overwritten");
            } catch (const db::Error& e) {
                QCOMPARE(e.description(), QString("The record has been changed by another window; please refresh "
                                                  "the list."));
                QCOMPARE(e.number(), 3021L);
            }
        }
        // Asks the table itself: the row must keep its rowid, name and the outside change, with no
        // second row beside it.
        db::Statement kept = d.prepare(QString("SELECT rowid, Nama, hex(TTL), typeof(TTL) FROM %1").arg(table));
        QVERIFY(kept.step());
        QCOMPARE(kept.int64(0), 1);
        QCOMPARE(kept.text(1), QString("Ani"));
        QCOMPARE(kept.text(2), afterHex);
        QCOMPARE(kept.text(3), afterType);
        QVERIFY(!kept.step());
    }

    // An edit keeps the record's rowid, also for a record that is not the last (a new rowid
    // would then differ from the one that went).
    void anEditKeepsTheRowidOfEveryRecord()
    {
        withNames({"Ani", "Budi"});
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        // Edits the first of two records. Deleting and inserting "Ani" again would give it rowid
        // 3, since 2 is taken by "Budi".
        rs.moveFirst();
        rs.replaceCurrent({"Ani", "edited", "-"});
        QCOMPARE(rs.rowidAt(0), 1);
        QCOMPARE(rs.rowidAt(1), 2);
        // The list could report the old rowids from memory, so the same is checked in the table.
        db::Statement st = d.prepare("SELECT rowid, Nama, TTL FROM tbUlangTahun ORDER BY rowid");
        QList<QStringList> stored;
        while (st.step())
            stored << QStringList{QString::number(st.int64(0)), st.text(1), st.text(2)};
        QCOMPARE(stored, (QList<QStringList>{{"1", "Ani", "edited"}, {"2", "Budi", "-"}}));
    }

    void aLeadingByteOrderMarkIsPartOfTheValue()
    {
        // U+FEFF at the start of a text is often dropped as an encoding mark when UTF-8 is
        // decoded. The value is compared before and after refresh() because the first may come
        // from memory and the second has to be read back.
        const QString withMark = QChar(0xFEFF) + QString("Ani");
        Recordset rs(d);
        rs.open(db::Query::all("tbUlangTahun"));
        rs.addNew({withMark, "-", "-"});
        QCOMPARE(rs.field(0), withMark);
        rs.refresh();
        QCOMPARE(rs.field(0), withMark);
        rs.replaceCurrent({withMark, "edited", "-"});
        // EF BB BF is the mark in UTF-8 and 41 6E 69 is "Ani". Editing another field must leave
        // all six bytes in place.
        QCOMPARE(storedHex("tbUlangTahun", "Nama"), QByteArray("EFBBBF416E69"));
        QCOMPARE(rs.field(0), withMark);
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
