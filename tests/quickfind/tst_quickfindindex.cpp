// The search over every category: what a query finds and in which order, that no secret is ever
// searched, and that what was written since the last query shows at the next one.

#include "quickfind/QuickFindIndex.h"

#include "core/Connections.h"
#include "db/Query.h"
#include "db/RecordWriter.h"
#include "db/Recordset.h"
#include "db/RowScan.h"
#include "support/TestEnvironment.h"
#include "support/WrittenExtras.h"
#include "support/WrittenRows.h"

#include <QTest>
#include <memory>

using quickfind::QuickFindIndex;

namespace {

// One row to be written: values[i] goes into columns[i], so the two lists must have the same
// length and order. Columns left out here are simply not passed to the write.
struct FixtureRecord {
    const char* table;
    QStringList columns;
    QStringList values;
};

// A few records in every category. The secrets hold "zebra", which no other text does.
const QList<FixtureRecord>& fixture()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order of rows within a table matters: tests address records by rowid, such as the
    // third person as rowid 3 and the single tbJejaringSosial row as rowid 1. A new text must also
    // not contain a word that some test expects to be rare, such as "z", "9" or "kiki".
    static const QList<FixtureRecord> records{
        {"tbIdentitasPribadi",
         {"Nama_Lengkap", "Nama_Panggilan", "Keterangan"},
         {"Budi Santoso", "Budi", "tetangga Siti"}},
        {"tbIdentitasPribadi",
         {"Nama_Lengkap", "Nama_Panggilan", "Alamat_Rumah"},
         {"Andi Siti", "Andi", "Jl. Mawar 1, Jakarta"}},
        {"tbIdentitasPribadi",
         {"Nama_Lengkap", "Nama_Panggilan", "Alamat_Rumah"},
         {"Siti Rahayu", "Siti", "Jl. Melati 5, Bandung"}},
        {"tbBukuAlamat",
         {"Nama_Kontak", "Nomor_Telepon_Pribadi", "Alamat_Rumah"},
         {"Siti Rahayu", "0812345", "Jl. Melati 5, Bandung"}},
        {"tbUlangTahun", {"Nama", "TTL"}, {"Siti Rahayu", "Bandung, 12-03-1990"}},
        {"tbUlangTahun", {"Nama", "TTL"}, {"Tono\nWibowo", "Solo, 02-02-2002"}},
        {"tbAgenda", {"Nama_Agenda", "Tanggal", "Tempat"}, {"Rapat dengan Siti", "01-02-2026", "Kantor"}},
        {"tbRegistrasiSoftware",
         {"Nama_Software", "Username", "Serial_Key"},
         {"Photoshop", QString::fromUtf8("José Ramírez"), "ZEBRA-KEY-123"}},
        {"tbJejaringSosial",
         {"Nama_Jejaring", "Nama_Pengguna", "Password", "URL"},
         {"Facebook", "jose.r", "zebra-pass", "https://facebook.com"}},
        {"tbElectronicMail",
         {"Nama_Server", "Nama_Pengguna", "Password", "Pertanyaan_Rahasia", "Jawaban_Pertanyaan"},
         {"Gmail", "siti.rahayu", "zebra", "Nama hewan?", "zebra answer"}},
        {"tbForumInternet", {"Nama_Forum", "Nama_Pengguna", "Password"}, {"Forum Linux", "penguin", "zebra"}},
        {"tbFTP", {"Nama_Host", "Nama_Pengguna", "Password"}, {"ftp.kantor.co.id", "admin", "zebra"}},
        {"tbBlogging",
         {"Nama_Penyedia_Blog", "Nama_Pengguna", "Password", "Keterangan"},
         {"Wordpress", "siti", "zebra", "blog masak"}},
    };
    return records;
}

// Writes rows into one table as an import does: many at once, one transaction.
void writeRows(const QString& table, const QStringList& columns, const QList<QStringList>& rows)
{
    // Goes through the application's own connection, while the index reads through another one, so
    // every row written here reaches the index only by way of the database.
    testsupport::writeRows(core::UserConnection(), table, columns, rows);
}

// A result line as a person reads it: category, name and detail.
QStringList linesOf(const quickfind::Results& results)
{
    // The order of the hits is kept, so comparing these lists checks the ranking as well as the
    // matches. The count of hits left out is not part of the lines and has to be compared
    // separately.
    QStringList lines;
    for (const quickfind::Hit& hit : results.hits)
        lines << QStringLiteral("%1: %2 / %3")
                     .arg(QString::fromLatin1(core::descriptor(hit.category).table), hit.name, hit.detail);
    return lines;
}

} // namespace

// Each test function, and each data row of one, gets a new account filled with the fixture and an
// index that has answered nothing. Tests write through the user connection and ask the index,
// which has a connection of its own. Several tests ask a series of queries on purpose, since an
// answer must not depend on what was asked before.
class TestQuickFindIndex : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Declared after env, so that even without cleanup() it is destroyed before the environment
    // its connection belongs to.
    std::unique_ptr<QuickFindIndex> index;

    // Replaces the index with one that remembers no earlier query. The user must be logged in by
    // then, which is why init() calls it last.
    void makeIndex()
    {
        // A second connection to the user's database, separate from the one the tests write
        // through. The variable ends with this method, so the index may not rely on a reference to
        // it.
        db::Database own;
        core::ReopenUserConnection(own);
        index = std::make_unique<QuickFindIndex>(own);
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budi", "rahasia");
        // A failed check here leaves init() at once and the test function is not run, so no test
        // works on a half-built account.
        QVERIFY(env->logIn("budi", "rahasia"));
        // One call for each record, in fixture order, which gives the rows of a table the rowids
        // 1, 2, 3 in that order. The inner braces make a list holding a single row.
        for (const FixtureRecord& record : fixture())
            writeRows(QString::fromLatin1(record.table), record.columns, {record.values});
        makeIndex();
    }
    void cleanup()
    {
        // The index goes first, because its open connection would otherwise outlive the
        // environment that holds the database.
        index.reset();
        env.reset();
    }

    void findsEveryWordAnywhere_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // The three people are stored in the opposite order (the note is rowid 1, the name
        // beginning with the word is rowid 3), so this list passes only if hits are ranked within
        // a category and not merely read in rowid order.
        const QStringList siti{
            // The name begins with the word, a word of the name does, then the word only in a note.
            "tbIdentitasPribadi: Siti Rahayu / Siti",          "tbIdentitasPribadi: Andi Siti / Andi",
            "tbIdentitasPribadi: Budi Santoso / Budi",         "tbBukuAlamat: Siti Rahayu / 0812345",
            "tbUlangTahun: Siti Rahayu / Bandung, 12-03-1990", "tbAgenda: Rapat dengan Siti / 01-02-2026",
            "tbElectronicMail: Gmail / siti.rahayu",           "tbBlogging: Wordpress / siti",
        };
        QTest::newRow("one word, every category in order") << "siti" << siti;
        QTest::newRow("letter case") << "SiTi" << siti;
        // Both words must be in the same record, though not in the same column. The person whose
        // address is in Jakarta and the agenda entry hold "siti" but no "bandung", so they drop
        // out.
        const QStringList sitiInBandung{
            "tbIdentitasPribadi: Siti Rahayu / Siti",
            "tbBukuAlamat: Siti Rahayu / 0812345",
            "tbUlangTahun: Siti Rahayu / Bandung, 12-03-1990",
        };
        QTest::newRow("two words in two columns") << "siti bandung" << sitiInBandung;
        // Blanks at either end and a tab between words only separate words; they are not part of
        // what is searched.
        QTest::newRow("two words, other order, extra blanks") << "  BANDUNG\tsiti " << sitiInBandung;
        // "ahay" sits inside "Rahayu", and in the mail record inside the user name "siti.rahayu",
        // so a match need not start at the beginning of a word.
        QTest::newRow("a word inside a word") << "ahay"
                                              << QStringList{
                                                     "tbIdentitasPribadi: Siti Rahayu / Siti",
                                                     "tbBukuAlamat: Siti Rahayu / 0812345",
                                                     "tbUlangTahun: Siti Rahayu / Bandung, 12-03-1990",
                                                     "tbElectronicMail: Gmail / siti.rahayu",
                                                 };
        const QStringList jose{
            QString::fromUtf8("tbRegistrasiSoftware: Photoshop / José Ramírez"),
            "tbJejaringSosial: Facebook / jose.r",
        };
        QTest::newRow("no accent typed finds an accented text") << "jose" << jose;
        QTest::newRow("an accent typed finds the plain text") << QString::fromUtf8("JOSÉ") << jose;
        QTest::newRow("plain letters around an accented one")
            << "ramirez" << QStringList{QString::fromUtf8("tbRegistrasiSoftware: Photoshop / José Ramírez")};
        // Here the accent is a separate combining character after a plain "i", while the record
        // holds the single letter "í". Both must fold to "ramirez".
        QTest::newRow("accent taken apart")
            << QString::fromUtf8("rami\u0301rez")
            << QStringList{QString::fromUtf8("tbRegistrasiSoftware: Photoshop / José Ramírez")};
        // The agenda entry matches by its Tempat, which is not in its line; its detail is the
        // date.
        QTest::newRow("columns the list does not show") << "kantor"
                                                        << QStringList{
                                                               "tbAgenda: Rapat dengan Siti / 01-02-2026",
                                                               "tbFTP: ftp.kantor.co.id / admin",
                                                           };
        // The secrets hold a "z" too, so a leaked column would add lines such as the Facebook or
        // Gmail record.
        QTest::newRow("one letter, held by a shown column only")
            << "z" << QStringList{QString::fromUtf8("tbRegistrasiSoftware: Photoshop / José Ramírez")};
        QTest::newRow("one digit") << "9" << QStringList{"tbUlangTahun: Siti Rahayu / Bandung, 12-03-1990"};
        // One person's full name ends in "Santoso" and the next column is "Budi". Joined without a
        // separator, the two would match this word.
        QTest::newRow("a word across two columns") << "santosobudi" << QStringList{};
        // The break separates the words for the search but stays in the name that the hit returns.
        QTest::newRow("a line break in a name")
            << "wibowo" << QStringList{"tbUlangTahun: Tono\nWibowo / Solo, 02-02-2002"};
        QTest::newRow("a password, an answer or a serial key never") << "zebra" << QStringList{};
        // "gmail" is in a searched column, "answer" only in the secret answer of the same record.
        // Every word has to match, so the record is not found, and its secret is not given away by
        // a partial match.
        QTest::newRow("a secret's word with a shown one") << "gmail answer" << QStringList{};
        QTest::newRow("one word matches, the other nowhere") << "siti zzz" << QStringList{};
        // Each one-letter word is held by some record, never both by one.
        QTest::newRow("two one-letter words in two records") << "z 9" << QStringList{};
        // A record with "siti" and "Bandung" holds d, u and a, but nowhere in the sequence "dua".
        // Having the letters is not enough; the word itself must be there.
        QTest::newRow("a word whose letters are there, not the word") << "siti dua" << QStringList{};
        // A query of blanks alone has no words, and finds nothing instead of every record.
        QTest::newRow("no word") << " \t " << QStringList{};
    }
    void findsEveryWordAnywhere()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // Typed key by key, as the box asks: each query narrows the one before.
        quickfind::Results results;
        // "siti" is asked as "s", "si", "sit", "siti" of the same index, so the last answer may
        // build on the earlier ones. Only that last answer is compared.
        for (qsizetype typed = 1; typed <= query.size(); ++typed)
            results = index->find(query.left(typed));
        QCOMPARE(linesOf(results), expected);
        QCOMPARE(results.more, 0);
        // Asked whole (pasted) of an index that has answered nothing yet.
        makeIndex();
        results = index->find(query);
        QCOMPARE(linesOf(results), expected);
        QCOMPARE(results.more, 0);
    }

    // A record is found by its own fields' names, its clear fields' values and its files' names,
    // folded as its columns are, beside the words of its columns; never by a secret field's value
    // or a file's bytes.
    void findsARecordByItsOwnFieldsAndFiles_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Expected by most rows: the one tbJejaringSosial record, to which the test attaches two
        // fields and a file.
        const QStringList facebook{"tbJejaringSosial: Facebook / jose.r"};
        QTest::newRow("a field's name") << "nasabah" << facebook;
        QTest::newRow("a clear field's value") << "778899" << facebook;
        // Only the value of a secret field is withheld; its name is searched like any other.
        QTest::newRow("a secret field's name") << "pin" << facebook;
        QTest::newRow("a file's name") << "ktp" << facebook;
        // "jose" comes from the record's user name and "nasabah" from an attached field's name, so
        // columns and extras must count as one record when words are combined.
        QTest::newRow("a column's word and a field's") << "jose nasabah" << facebook;
        QTest::newRow("a field's word and a file's") << "778899 ktp" << facebook;
        QTest::newRow("a value beside another record's column")
            << "masak"
            << QStringList{"tbUlangTahun: Siti Rahayu / Bandung, 12-03-1990", "tbBlogging: Wordpress / siti"};
        QTest::newRow("an accented value") << "muller" << QStringList{"tbAgenda: Rapat dengan Siti / 01-02-2026"};
        QTest::newRow("a secret field's value never") << "zebra" << QStringList{};
        // The field's name ends in "Nasabah" and its value is "778899"; as with columns, the two
        // must not run together.
        QTest::newRow("a word across a name and its value") << "nasabah778899" << QStringList{};
    }
    void findsARecordByItsOwnFieldsAndFiles()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const db::Database& c = core::UserConnection();
        // Rowid 1 is the first fixture row of each table. The extras are written after init() has
        // made the index and before its first query, and that query must include them.
        testsupport::writeExtras(c, "tbJejaringSosial", 1,
                                 {{"Nomor Nasabah", "778899", false, {}}, {"PIN", "zebra-4321", true, {}}},
                                 {{0, "KTP Budi.pdf", 7, 1000, "kambing"}});
        testsupport::writeExtras(c, "tbUlangTahun", 1, {{"Hadiah", "Buku masak", false, {}}});
        testsupport::writeExtras(c, "tbAgenda", 1, {{"Ruang", QString::fromUtf8("Müller 2"), false, {}}});
        QCOMPARE(linesOf(index->find(query)), expected);
    }

    // Beyond the lines shown, the rest are only counted.
    void showsTheFirstAndCountsTheRest()
    {
        QList<QStringList> guests;
        // Padding to three digits gives "Tamu 000" to "Tamu 249", so alphabetical order and the
        // order of writing agree and the expected first and last names hold under either.
        for (int i = 0; i < 250; ++i)
            guests << QStringList{QStringLiteral("Tamu %1").arg(i, 3, 10, QLatin1Char('0')), "Bogor"};
        writeRows("tbUlangTahun", {"Nama", "TTL"}, guests);
        const quickfind::Results results = index->find("tamu");
        QCOMPARE(qsizetype(results.hits.size()), 200);
        // 250 matches less the 200 returned. The last one returned is number 199 because counting
        // starts at 0.
        QCOMPARE(results.more, 50);
        QCOMPARE(results.hits.front().name, "Tamu 000");
        QCOMPARE(results.hits.back().name, "Tamu 199");
    }

    // A query that does not narrow the one before (a letter taken back, a word changed) looks at
    // every record again.
    void aWiderQueryLooksAgain()
    {
        QCOMPARE(linesOf(index->find("sitix")), QStringList{});
        // One letter less than the query before, which found nothing. Searching only within that
        // empty answer would give 0 instead of the 8 records.
        QCOMPARE(index->find("siti").hits.size(), std::size_t(8));
        QCOMPARE(linesOf(index->find("siti bandung")).size(), 3);
        QCOMPARE(linesOf(index->find("bandung")),
                 (QStringList{"tbIdentitasPribadi: Siti Rahayu / Siti", "tbBukuAlamat: Siti Rahayu / 0812345",
                              "tbUlangTahun: Siti Rahayu / Bandung, 12-03-1990"}));
        // Neither of these two records was in the answer for "bandung", so they appear only if the
        // search starts from all records again.
        QCOMPARE(linesOf(index->find("jose")).size(), 2);
    }

    // Words asked again, and words that narrow an earlier query rather than the last one, find
    // what a first asking finds.
    void recentQueriesAnswerAsBefore()
    {
        // Kept as the reference for the same query asked again below, after two unrelated ones.
        const QStringList siti = linesOf(index->find("siti"));
        QCOMPARE(siti.size(), 8);
        const QStringList bandung{"tbIdentitasPribadi: Siti Rahayu / Siti", "tbBukuAlamat: Siti Rahayu / 0812345",
                                  "tbUlangTahun: Siti Rahayu / Bandung, 12-03-1990"};
        QCOMPARE(linesOf(index->find("bandung")), bandung);
        QCOMPARE(linesOf(index->find("jose")).size(), 2);
        QCOMPARE(linesOf(index->find("siti")), siti);
        // Narrows "bandung", asked three queries ago, and not "siti", the query just before it.
        QCOMPARE(linesOf(index->find("rahayu bandung")),
                 (QStringList{"tbIdentitasPribadi: Siti Rahayu / Siti", "tbBukuAlamat: Siti Rahayu / 0812345",
                              "tbUlangTahun: Siti Rahayu / Bandung, 12-03-1990"}));
        // Narrows "siti" again. The birthday record holds "Bandung" but not the street, so it
        // falls out and two lines remain.
        QCOMPARE(linesOf(index->find("siti melati")),
                 (QStringList{"tbIdentitasPribadi: Siti Rahayu / Siti", "tbBukuAlamat: Siti Rahayu / 0812345"}));
        QCOMPARE(linesOf(index->find("bandung")), bandung);
    }

    // Records after a deleted one keep their own rowids, and show their own texts.
    void aDeletedRecordLeavesTheOthersTheirs()
    {
        db::Recordset people(core::UserConnection());
        people.open(db::Query::all("tbIdentitasPribadi"));
        // Must succeed before the delete, since deleteCurrent() removes whichever record is
        // current.
        QVERIFY(people.find(0, "Andi Siti"));
        people.deleteCurrent();
        const quickfind::Results results = index->find("rahayu");
        QCOMPARE(
            linesOf(results),
            (QStringList{"tbIdentitasPribadi: Siti Rahayu / Siti", "tbBukuAlamat: Siti Rahayu / 0812345",
                         "tbUlangTahun: Siti Rahayu / Bandung, 12-03-1990", "tbElectronicMail: Gmail / siti.rahayu"}));
        // The deleted person was rowid 2. An index that took positions for rowids would now report
        // 2 here.
        QCOMPARE(results.hits.front().rowid, 3);
    }

    // A write on another connection, whatever road it takes, shows at the next query.
    void followsEveryWrite()
    {
        // Asks before any write, so the index has already answered this very word with nothing.
        // Each later step repeats the word, and a remembered answer would show up as a wrong
        // result.
        QCOMPARE(linesOf(index->find("kiki")), QStringList{});

        db::Recordset birthdays(core::UserConnection());
        birthdays.open(db::Query::all("tbUlangTahun"));
        birthdays.addNew({"Kiki Amelia", "Depok, 01-01-2000", ""});
        QCOMPARE(linesOf(index->find("kiki")), QStringList{"tbUlangTahun: Kiki Amelia / Depok, 01-01-2000"});

        birthdays.moveFirst();
        QVERIFY(birthdays.find(0, "Kiki Amelia"));
        // The record was found a moment ago; after the delete it must be gone from the index as
        // well, not just from the table.
        birthdays.deleteCurrent();
        QCOMPARE(linesOf(index->find("kiki")), QStringList{});

        // The second road: several rows in one go instead of through a Recordset. Both match by
        // user name alone, and they are expected in the order written, Twitter before Kaskus, not
        // by alphabet.
        writeRows("tbJejaringSosial", {"Nama_Jejaring", "Nama_Pengguna", "Password"},
                  {{"Twitter", "kiki99", "rahasia"}, {"Kaskus", "kiki_a", "rahasia"}});
        QCOMPARE(linesOf(index->find("kiki")),
                 (QStringList{"tbJejaringSosial: Twitter / kiki99", "tbJejaringSosial: Kaskus / kiki_a"}));
    }

    // The index keeps none of a secret column, and its database reader refuses to read one.
    void readsNoSecret()
    {
        // Checks the list of columns the index searches; the next check asks the reader directly,
        // so a mistake in that list would still be stopped there.
        QVERIFY(!QuickFindIndex::searchedColumns(core::descriptor(core::DataCategory::ElectronicMail))
                     .contains("Password"));
        // Asking for one secret column among permitted ones is enough to make the whole scan
        // throw. The callback is empty because no row is of interest.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::scanRows(core::UserConnection(), "tbFTP", {"Nama_Host", "Password"},
                                                         [](qint64, std::span<const QByteArrayView>) {}));
    }

    void clearDropsEverything()
    {
        index->find("siti");
        // Makes sure something was loaded, as the zero after clear() would otherwise prove
        // nothing.
        QVERIFY(index->recordCount() > 0);
        index->clear();
        QCOMPARE(index->recordCount(), 0);
        // A cleared index throws instead of returning an empty result, so it cannot be mistaken
        // for one that found nothing. To search again, a new index is needed, as makeIndex()
        // builds.
        QVERIFY_THROWS_EXCEPTION(db::Error, index->find("siti"));
    }
};

// Supplies main(), which runs the private slots as tests. The .moc include after it is needed
// because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestQuickFindIndex)
#include "tst_quickfindindex.moc"
