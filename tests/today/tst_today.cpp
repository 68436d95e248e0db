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

namespace {

void store(db::Database& database, DataCategory category, const QList<QStringList>& rows)
{
    db::Recordset records(database);
    records.open(core::categoryQuery(category));
    for (const QStringList& row : rows)
        records.addNew(row);
}

QStringList linesOf(const QList<today::DueItem>& items, const QDate& day, int language)
{
    QStringList out;
    for (const today::DueItem& item : items)
        out << item.line(day, language);
    return out;
}

} // namespace

class TestToday : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    db::Database database;

private slots:
    void init();
    void cleanup();
    void listsWhatIsDueSoonestFirst_data();
    void listsWhatIsDueSoonestFirst();
    void namesEachItemsRecord();
};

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

void TestToday::cleanup()
{
    database.close();
    env.reset();
}

void TestToday::listsWhatIsDueSoonestFirst_data()
{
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
    QTest::newRow("year's edge, English") << QDate(2024, 12, 31) << 1 << 1
                                          << QStringList{"Today: Siti's birthday (turns 28)",
                                                         "Today 20:00 WITA: Makan malam",
                                                         "Today 19:30 WIB: Rapat",
                                                         "Tomorrow: Bayu's birthday (turns 25)",
                                                         "Tomorrow: Arisan (time: pagi)",
                                                         "Tomorrow: Ronda",
                                                         "Tomorrow 00:00 WIT: Kembang api"};
    QTest::newRow("29 February, common year") << QDate(2025, 2, 27) << 2 << 0
                                              << QStringList{"Besok: Ulang tahun Lina (25 tahun)",
                                                             "Besok 09.00: Sidang",
                                                             "Sabtu, 1 Maret: Ulang tahun Rudi"};
    QTest::newRow("29 February, leap year") << QDate(2028, 2, 28) << 2 << 1
                                            << QStringList{"Tomorrow: Lina's birthday (turns 28)",
                                                           "Wednesday, 1 March: Rudi's birthday"};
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

void TestToday::namesEachItemsRecord()
{
    const QList<today::DueItem> items = today::dueItems(database, QDate(2024, 12, 31), 1);
    QStringList named;
    for (const today::DueItem& item : items) {
        db::Recordset records(database);
        records.open(core::recordQuery(item.category, item.rowid));
        QCOMPARE(records.recordCount(), 1);
        named << QString::fromLatin1(core::descriptor(item.category).table) + QStringLiteral(": ") + records.valueAt(0, 0) +
                     u' ' + records.valueAt(0, 1);
    }
    QCOMPARE(named, (QStringList{"tbUlangTahun: Siti 31 - 12 - 1996", "tbAgenda: A2 Makan malam", "tbAgenda: A1 Rapat",
                                 "tbUlangTahun: Bayu 1 - 1 - 2000", "tbAgenda: A4 Arisan", "tbAgenda: A5 Ronda",
                                 "tbAgenda: A3 Kembang api"}));
}

QTEST_MAIN(TestToday)
#include "tst_today.moc"
