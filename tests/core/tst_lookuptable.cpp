// The six shared pick-lists, on a real login database made as the program makes it.

#include "core/LookupTable.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <memory>

using core::LookupTable;
using Id = LookupTable::Id;

// The data tables below pass ids through a column of this type, which QTest stores as a variant
// and hands back through QFETCH. The macro must stand outside every namespace.
Q_DECLARE_METATYPE(LookupTable::Id)

namespace {

// Keeps the order and the duplicates, so comparing the result checks where entries stand without
// knowing their rowids.
QStringList textsOf(const QList<LookupTable::Entry>& entries)
{
    QStringList texts;
    for (const LookupTable::Entry& e : entries)
        texts << e.text;
    return texts;
}

// Reads the key straight from the table. The result is -1 both when no row has this rowid and when
// its key is NULL, so callers can use -1 to tell that an entry is gone. The key is read only after
// step() has found a row.
qint64 agamaKeyOf(db::Database& login, qint64 rowid)
{
    db::Statement key = login.prepare("SELECT Entry_Key FROM tbAgama WHERE rowid = ?1");
    key.bindInt(1, rowid);
    return key.step() && !key.isNull(0) ? key.int64(0) : -1;
}

} // namespace

// QTest calls init() and cleanup() around each data row, so each starts from a newly installed
// database and nothing appended carries over. The tests change a list through append, rename or
// remove, read it again with entries(), and mostly derive the expected list from one read before
// the change, because the tables need not start empty.
class TestLookupTable : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Open only between init() and cleanup(). Declared after env, so it is also destroyed before
    // it.
    db::Database login;

    // Shared by the tests that must hold for every list. Each row is named after its table, so a
    // failure tells which one broke.
    void addTableRows()
    {
        QTest::addColumn<Id>("table");
        for (const LookupTable& t : LookupTable::all())
            QTest::newRow(qPrintable(t.name())) << t.id();
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        QVERIFY(db::installLoginDatabase(db::loginDatabasePath()));
        login.open(db::loginDatabasePath());
    }
    void cleanup()
    {
        // The connection goes before the environment it was opened under; the other way round it
        // would still be open while that is taken down.
        login.close();
        env.reset();
    }

    void entriesInStoredOrder_data()
    {
        QTest::addColumn<Id>("table");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("tbAgama: the text, not the key")
            << Id::tbAgama << QStringList{"-", "Islam", "Kristen Protestan", "Katolik", "Hindu", "Buddha", "Khonghucu"};
        // Not alphabetical: sorting by text would put "AB" before "B", so this row fails if the
        // stored order is lost.
        QTest::newRow("tbGolonganDarah") << Id::tbGolonganDarah << QStringList{"-", "A", "B", "AB", "O"};
        QTest::newRow("tbPertanyaanRahasia: empty") << Id::tbPertanyaanRahasia << QStringList{};
    }
    void entriesInStoredOrder()
    {
        QFETCH(Id, table);
        QFETCH(QStringList, texts);
        QCOMPARE(textsOf(LookupTable::of(table).entries(login)), texts);
    }

    void appendGoesToTheEnd_data() { addTableRows(); }
    void appendGoesToTheEnd()
    {
        QFETCH(Id, table);
        const LookupTable& t = LookupTable::of(table);
        // Checks that the lookup gave the list asked for; otherwise the rest could pass on another
        // table.
        QCOMPARE(t.id(), table);
        const QStringList before = textsOf(t.entries(login));
        // Equal entries may stand side by side; a hostile text is only text.
        const QString hostile = "x'); DROP TABLE " + t.name() + "; --";
        const qint64 first = t.append(login, "Baru");
        const qint64 second = t.append(login, "Baru");
        const qint64 third = t.append(login, hostile);

        const QList<LookupTable::Entry> after = t.entries(login);
        QCOMPARE(textsOf(after), before + QStringList({"Baru", "Baru", hostile}));
        // append() returns the rowid of the new entry, which is what tells the two "Baru" apart.
        // With the 5 entries of tbGolonganDarah, the list now has 8 and mid(5) gives the three new
        // ones.
        QCOMPARE(after.mid(after.size() - 3),
                 (QList<LookupTable::Entry>{{first, "Baru"}, {second, "Baru"}, {third, hostile}}));
    }

    void renameMovesTheEntryToTheEnd_data() { addTableRows(); }
    // The renamed entry starts between two others, so staying in place would show: "satu", "dua",
    // "tiga" must become "satu", "tiga", "dua baru".
    void renameMovesTheEntryToTheEnd()
    {
        QFETCH(Id, table);
        const LookupTable& t = LookupTable::of(table);
        t.append(login, "satu");
        const qint64 middle = t.append(login, "dua");
        t.append(login, "tiga");
        const QStringList before = textsOf(t.entries(login));

        const qint64 renamed = t.rename(login, middle, "dua baru");

        QStringList expected = before;
        expected.removeOne("dua");
        expected << "dua baru";
        QCOMPARE(textsOf(t.entries(login)), expected);
        QCOMPARE(t.entries(login).constLast().rowid, renamed);
        // The old rowid is no longer valid after a rename; a caller has to go on with the returned
        // one.
        QVERIFY(renamed != middle);
    }

    void agamaKeyComesFromTheDatabase()
    {
        const LookupTable& agama = LookupTable::of(Id::tbAgama);
        const qint64 added = agama.append(login, "Kepercayaan");
        const qint64 key = agamaKeyOf(login, added);
        // This also rules out the -1 that agamaKeyOf() gives for a missing row or key.
        QVERIFY(key > 0);
        const qint64 renamed = agama.rename(login, added, "Aliran Kepercayaan");
        // A rename takes a fresh, larger key instead of carrying the old one over, and the old row
        // is gone, hence the -1 below.
        QVERIFY(agamaKeyOf(login, renamed) > key);
        QCOMPARE(agamaKeyOf(login, added), -1);
    }

    // Once the key the database fills has reached SQLite's largest number, no entry can be added:
    // SQLite calls that "full", which is no disk's doing. The refusal says what happened, and
    // neither an add nor a rename changes the list.
    void aListWhoseKeysAreUsedUpSaysSo_data()
    {
        // The two ways to reach the limit, 2^63 - 1: the counter alone stands there with no such
        // row, or a row really holds that key.
        QTest::addColumn<QString>("craft");
        QTest::newRow("the sequence at its largest")
            << "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'tbAgama'";
        QTest::newRow("an entry keyed with the largest")
            << "INSERT INTO tbAgama (Entry_Key, Entry_Text) VALUES (9223372036854775807, 'Terakhir')";
    }
    void aListWhoseKeysAreUsedUpSaysSo()
    {
        QFETCH(QString, craft);
        const LookupTable& agama = LookupTable::of(Id::tbAgama);
        // Added while keys are still left; after the craft no append succeeds, and the rename
        // below needs an existing entry.
        const qint64 entry = agama.append(login, "lama");
        login.exec(craft);
        // Read after the craft, since the second row's craft adds an entry of its own.
        const QList<LookupTable::Entry> before = agama.entries(login);
        const QString said = "The list cannot take more entries: the numbers the database gives its entries are used "
                             "up (table tbAgama). Nothing was written; the disk is not full.";
        // Caught by hand because the message itself is compared, not just the type of the
        // exception.
        try {
            agama.append(login, "baru");
            QFAIL("the entry was added");
        } catch (const db::Error& e) {
            QCOMPARE(e.description(), said);
        }
        try {
            agama.rename(login, entry, "baru");
            QFAIL("the entry was renamed");
        } catch (const db::Error& e) {
            QCOMPARE(e.description(), said);
        }
        QCOMPARE(agama.entries(login), before);
        // The other lists fill no key of their own and go on taking entries.
        LookupTable::of(Id::tbGolonganDarah).append(login, "baru");
    }

    void renameWhoseAppendFailsKeepsTheOldEntry_data() { addTableRows(); }
    void renameWhoseAppendFailsKeepsTheOldEntry()
    {
        QFETCH(Id, table);
        const LookupTable& t = LookupTable::of(table);
        const qint64 entry = t.append(login, "lama");
        // The trigger refuses only the text "ditolak", so just the insert made by the rename
        // fails. ABORT undoes that one statement and not earlier ones in the same transaction, so
        // a rename that had already deleted "lama" must roll that back itself to pass.
        login.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.Entry_Text = 'ditolak' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(t.name()));
        const QList<LookupTable::Entry> before = t.entries(login);

        QVERIFY_THROWS_EXCEPTION(db::Error, t.rename(login, entry, "ditolak"));

        QCOMPARE(t.entries(login), before);
    }

    void renameOfAnEntryThatIsGoneChangesNothing()
    {
        const LookupTable& t = LookupTable::of(Id::tbStatusHubungan);
        const qint64 entry = t.append(login, "sementara");
        QVERIFY(t.remove(login, entry));
        const QList<LookupTable::Entry> before = t.entries(login);
        // A rename must not turn into a plain append when its rowid finds nothing: "baru" may not
        // appear.
        QVERIFY_THROWS_EXCEPTION(db::Error, t.rename(login, entry, "baru"));
        QCOMPARE(t.entries(login), before);
    }

    void removeDeletesOnlyThatEntry_data() { addTableRows(); }
    // Two entries share one text, so deleting by text would take both. Only the rowid picks the
    // second, which was appended last and is therefore the one dropped from the expected list.
    // Removing it again returns false and changes nothing.
    void removeDeletesOnlyThatEntry()
    {
        QFETCH(Id, table);
        const LookupTable& t = LookupTable::of(table);
        t.append(login, "sama");
        const qint64 second = t.append(login, "sama");
        QList<LookupTable::Entry> expected = t.entries(login);
        expected.removeLast();

        QVERIFY(t.remove(login, second));
        QCOMPARE(t.entries(login), expected);
        QVERIFY(!t.remove(login, second));
        QCOMPARE(t.entries(login), expected);
    }

    void textLongerThan254IsRefused_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("stored");
        QTest::newRow("254") << 254 << true;
        QTest::newRow("255") << 255 << false;
        QTest::newRow("1000") << 1000 << false;
    }
    void textLongerThan254IsRefused()
    {
        QFETCH(int, length);
        QFETCH(bool, stored);
        const LookupTable& t = LookupTable::of(Id::tbKategoriSoftware);
        const qint64 entry = t.append(login, "pendek");
        // Each "é" is one character but two bytes in UTF-8. The 254 row is 508 bytes long and must
        // still be stored, so the limit counts characters, not bytes.
        const QString text(length, QChar(u'é'));
        const QList<LookupTable::Entry> before = t.entries(login);
        if (stored) {
            t.append(login, text);
            t.rename(login, entry, text);
            // The last entry in before is "pendek", which the rename takes away. If before had 6
            // entries, 5 remain in front, and mid(5) gives the appended text followed by the
            // renamed one.
            QCOMPARE(textsOf(t.entries(login)).mid(before.size() - 1), QStringList({text, text}));
            return;
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, t.append(login, text));
        QVERIFY_THROWS_EXCEPTION(db::Error, t.rename(login, entry, text));
        QCOMPARE(t.entries(login), before);
    }
};

QTEST_MAIN(TestLookupTable)
#include "tst_lookuptable.moc"
