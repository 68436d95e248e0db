// What is due from a fixed day: birthdays on their day (a 29 February on the 28th in a common
// year), with the age they turn when the year is known, and agenda entries by their start, a time
// in one of Indonesia's zones by that zone's clock and one that does not read as all day, written
// in both languages.

#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"
#include "today/DueItems.h"

#include <QTest>
#include <memory>

using core::DataCategory;
// QTest::addColumn and QFETCH look a column's type up in the meta-type system, so the type is
// declared there before the first table that uses it.
Q_DECLARE_METATYPE(core::DataCategory)

namespace {

// Values go in by position, so a row must follow its category's column order, as written above the
// two tables in init().
void store(db::Database& database, DataCategory category, const QList<QStringList>& rows)
{
    db::Recordset records(database);
    records.open(core::categoryQuery(category));
    for (const QStringList& row : rows)
        records.addNew(row);
}

// The day is what "Hari ini" and "Besok" are counted from, so callers pass the same day they gave
// to dueItems(). Language 0 is Indonesian, 1 English.
QStringList linesOf(const QList<today::DueItem>& items, const QDate& day, int language)
{
    QStringList out;
    for (const today::DueItem& item : items)
        out << item.line(day, language);
    return out;
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, not just each function, so what one row
// stores in the database is gone for the next.
class TestToday : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Declared after env, so it is destroyed first; cleanup() keeps the same order.
    db::Database database;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsWhatIsDueSoonestFirst_data();
    void listsWhatIsDueSoonestFirst();
    void namesEachItemsRecord();
    void aLineShowsTheTextAsTyped_data();
    void aLineShowsTheTextAsTyped();
    void anEntryOfTheDayBeforeByItsZone_data();
    void anEntryOfTheDayBeforeByItsZone();
};

void TestToday::initTestCase()
{
    // The clock in WIT: an entry in WIB late in the evening starts after midnight by it.
    qputenv("TZ", "WIT-9");
}

// Besides ordinary rows there are ones at the edges: a year of 0 means the year is not known, so
// Rudi gets no age; Tono's date cannot be read and gives no line. "Tiap tahun" has year 0 too, but
// an agenda entry does not come back yearly as a birthday does, so it is missing even from the
// list for 31 December.
void TestToday::init()
{
    env = std::make_unique<testsupport::TestEnvironment>();
    testsupport::openScratchUserDatabase(database);
    // Nama, TTL, Keterangan
    store(database, DataCategory::UlangTahun,
          {
              {"Siti", "31 - 12 - 1996", "-"},
              {"Bayu", "1 - 1 - 2000", "-"},
              {"Lina", "29 - 2 - 2000", "-"},
              {"Rudi", "1 - 3 - 0", "-"},
              {"Tono", "kapan-kapan", "-"},
          });
    // Kode_Agenda, Nama_Agenda, Tema, Tanggal, Waktu_Mulai, Waktu_Akhir, Tempat, Keterangan_Lain
    store(database, DataCategory::Agenda,
          {
              {"A1", "Rapat", "-", "31 - 12 - 2024", "19.30 WIB", "21.00 WIB", "-", "-"},
              {"A2", "Makan malam", "-", "31 - 12 - 2024", "20.00", "22.00 WITA", "-", "-"},
              {"A3", "Kembang api", "-", "1 - 1 - 2025", "00.00 WIT", "-", "-", "-"},
              {"A4", "Arisan", "-", "1 - 1 - 2025", "pagi", "-", "-", "-"},
              {"A5", "Ronda", "-", "1 - 1 - 2025", "-", "-", "-", "-"},
              {"A6", "Sidang", "-", "28 - 2 - 2025", "09.00", "-", "-", "-"},
              {"A7", "Tiap tahun", "-", "31 - 12 - 0", "10.00", "-", "-", "-"},
          });
}

// Runs after a failed test as well. The database is closed while the environment it was opened in
// still stands.
void TestToday::cleanup()
{
    database.close();
    env.reset();
}

void TestToday::listsWhatIsDueSoonestFirst_data()
{
    // The window includes both ends: 0 days ahead is the day itself, 1 adds tomorrow.
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("lines");

    // 20.00 WITA is 19.00 WIB, before 19.30 WIB; the end's zone holds for a start without one.
    QTest::newRow("year's edge") << QDate(2024, 12, 31) << 1 << 0
                                 << QStringList{"Hari ini: Ulang tahun Siti (28 tahun)",
                                                "Hari ini 20.00 WITA: Makan malam",
                                                "Hari ini 19.30 WIB: Rapat",
                                                "Besok: Ulang tahun Bayu (25 tahun)",
                                                "Besok: Arisan (waktu: pagi)",
                                                "Besok: Ronda",
                                                "Besok 00.00 WIT: Kembang api"};
    // The order is that of the Indonesian row. The wording and the time separator change (19.30
    // becomes 19:30), while typed text such as "pagi" stays as it is.
    QTest::newRow("year's edge, English") << QDate(2024, 12, 31) << 1 << 1
                                          << QStringList{"Today: Siti's birthday (turns 28)",
                                                         "Today 20:00 WITA: Makan malam",
                                                         "Today 19:30 WIB: Rapat",
                                                         "Tomorrow: Bayu's birthday (turns 25)",
                                                         "Tomorrow: Arisan (time: pagi)",
                                                         "Tomorrow: Ronda",
                                                         "Tomorrow 00:00 WIT: Kembang api"};
    // 2025 has no 29 February, so Lina turns 2025 - 2000 = 25 on the 28th, one day ahead. From two
    // days ahead the line gives weekday and date instead of a word.
    QTest::newRow("29 February, common year") << QDate(2025, 2, 27) << 2 << 0
                                              << QStringList{"Besok: Ulang tahun Lina (25 tahun)",
                                                             "Besok 09.00: Sidang",
                                                             "Sabtu, 1 Maret: Ulang tahun Rudi"};
    // In a leap year the birthday stays on the 29th: seen from the 28th it is tomorrow, not today.
    QTest::newRow("29 February, leap year") << QDate(2028, 2, 28) << 2 << 1
                                            << QStringList{"Tomorrow: Lina's birthday (turns 28)",
                                                           "Wednesday, 1 March: Rudi's birthday"};
    // The entries of 31 December do not carry over: 19.30 WIB is 21.30 by the WIT clock, still the
    // day before.
    QTest::newRow("today only") << QDate(2025, 1, 1) << 0 << 1
                                << QStringList{"Today: Bayu's birthday (turns 25)",
                                               "Today: Arisan (time: pagi)",
                                               "Today: Ronda",
                                               "Today 00:00 WIT: Kembang api"};
    QTest::newRow("nothing due") << QDate(2025, 6, 15) << 7 << 0 << QStringList{};
}

void TestToday::listsWhatIsDueSoonestFirst()
{
    QFETCH(QDate, day);
    QFETCH(int, daysAhead);
    QFETCH(int, language);
    QFETCH(QStringList, lines);
    QCOMPARE(linesOf(today::dueItems(database, day, daysAhead), day, language), lines);
}

// An item must lead back to its own record: category and rowid together are looked up again, since
// a rowid alone does not say which table it belongs to.
void TestToday::namesEachItemsRecord()
{
    const QList<today::DueItem> items = today::dueItems(database, QDate(2024, 12, 31), 1);
    QStringList named;
    for (const today::DueItem& item : items) {
        db::Recordset records(database);
        records.open(core::recordQuery(item.category, item.rowid));
        // Exactly one record, so that reading row 0 below is reading the item's own.
        QCOMPARE(records.recordCount(), 1);
        // The first two columns are name and date for a birthday, code and name for an agenda
        // entry.
        named << QString::fromLatin1(core::descriptor(item.category).table) + QStringLiteral(": ") + records.valueAt(0, 0) +
                     u' ' + records.valueAt(0, 1);
    }
    // The same order as the lines for the year's edge above, told apart here by table and code.
    QCOMPARE(named, (QStringList{"tbUlangTahun: Siti 31 - 12 - 1996", "tbAgenda: A2 Makan malam", "tbAgenda: A1 Rapat",
                                 "tbUlangTahun: Bayu 1 - 1 - 2000", "tbAgenda: A4 Arisan", "tbAgenda: A5 Ronda",
                                 "tbAgenda: A3 Kembang api"}));
}

// A record's text is typed by a person, or imported: whatever it holds, a line says it as it is,
// on one line, with the age after the name.
void TestToday::aLineShowsTheTextAsTyped_data()
{
    QTest::addColumn<DataCategory>("category");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("line");

    // Were the line built by one QString::arg() after another, the %2 in the name would be filled
    // with the age.
    QTest::newRow("a placeholder in a name") << DataCategory::UlangTahun << QStringList{"Budi %2", "1 - 6 - 1990", "-"}
                                             << "Hari ini: Ulang tahun Budi %2 (35 tahun)";
    // Here a second arg() would take the name's %1 as the lowest marker left and put the age in
    // place of the name.
    QTest::newRow("the first placeholder")
        << DataCategory::UlangTahun << QStringList{"%1", "1 - 6 - 1990", "-"} << "Hari ini: Ulang tahun %1 (35 tahun)";
    // The break inside becomes one space; those at the end disappear.
    QTest::newRow("line breaks in a name")
        << DataCategory::UlangTahun << QStringList{"Siti\nRahma\r\n", "1 - 6 - 1990", "-"}
        << "Hari ini: Ulang tahun Siti Rahma (35 tahun)";
    // A tab, U+2028 (line separator) and a line feed each become a space, in the name and in the
    // time alike.
    QTest::newRow("control characters in an entry")
        << DataCategory::Agenda
        << QStringList{"A9", "Rapat\tRT\u2028warga", "-", "1 - 6 - 2025", "pagi\nsekali", "-", "-", "-"}
        << "Hari ini: Rapat RT warga (waktu: pagi sekali)";
    // U+2068 and U+2069 isolate the name, so its direction does not reorder the age after it.
    // Plain names above get no such marks.
    QTest::newRow("a name right to left")
        << DataCategory::UlangTahun << QStringList{"\u0633\u0627\u0631\u0629", "1 - 6 - 1990", "-"}
        << "Hari ini: Ulang tahun \u2068\u0633\u0627\u0631\u0629\u2069 (35 tahun)";
    // The override U+202E is left open by the name, so U+202C closes it before the isolate ends.
    QTest::newRow("a name turning what follows")
        << DataCategory::UlangTahun << QStringList{"Budi\u202e", "1 - 6 - 1990", "-"}
        << "Hari ini: Ulang tahun \u2068Budi\u202e\u202c\u2069 (35 tahun)";
    // The name's U+2069 and U+202C close nothing of its own and are dropped; otherwise the first
    // would end the isolate around the name early.
    QTest::newRow("a name ending what sets it apart")
        << DataCategory::UlangTahun << QStringList{"Budi\u2069\u202c\u202e", "1 - 6 - 1990", "-"}
        << "Hari ini: Ulang tahun \u2068Budi\u202e\u202c\u2069 (35 tahun)";
    // This U+2069 closes the name's own U+2067 and is kept. It ends the override inside as well,
    // so no U+202C is added.
    QTest::newRow("a name with its own isolate")
        << DataCategory::UlangTahun << QStringList{"\u2067\u0633\u202e\u2069 Budi", "1 - 6 - 1990", "-"}
        << "Hari ini: Ulang tahun \u2068\u2067\u0633\u202e\u2069 Budi\u2069 (35 tahun)";
}

void TestToday::aLineShowsTheTextAsTyped()
{
    QFETCH(DataCategory, category);
    QFETCH(QStringList, row);
    QFETCH(QString, line);
    store(database, category, {row});
    // None of the records from init() falls on this day or the day before, so the new row must
    // give the one and only line.
    const QDate day(2025, 6, 1);
    QCOMPARE(linesOf(today::dueItems(database, day, 0), day, 0), QStringList{line});
}

// An entry of the day before whose start, in its zone, is today by the clock is due today; one
// that began before midnight by the clock, or names no zone, is not.
void TestToday::anEntryOfTheDayBeforeByItsZone_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("lines");
    // 23.30 WIB is 01.30 WIT on 1 June. The line still shows the entry's own date and zone.
    QTest::newRow("after midnight by the clock")
        << "23.30 WIB" << QStringList{"Sabtu, 31 Mei 23.30 WIB: Webinar", "Hari ini 08.00: Upacara"};
    // 21.30 WIB is 23.30 WIT, still 31 May.
    QTest::newRow("before midnight by the clock") << "21.30 WIB" << QStringList{"Hari ini 08.00: Upacara"};
    QTest::newRow("in the clock's zone") << "23.30 WIT" << QStringList{"Hari ini 08.00: Upacara"};
    QTest::newRow("no zone") << "23.30" << QStringList{"Hari ini 08.00: Upacara"};
}

void TestToday::anEntryOfTheDayBeforeByItsZone()
{
    QFETCH(QString, start);
    QFETCH(QStringList, lines);
    // Upacara is due in every case, so a missing Webinar shows as left out and not as an empty
    // list.
    store(database, DataCategory::Agenda,
          {{"A8", "Webinar", "-", "31 - 5 - 2025", start, "-", "-", "-"},
           {"A9", "Upacara", "-", "1 - 6 - 2025", "08.00", "-", "-", "-"}});
    const QDate day(2025, 6, 1);
    QCOMPARE(linesOf(today::dueItems(database, day, 0), day, 0), lines);
}

QTEST_MAIN(TestToday)
#include "tst_today.moc"
