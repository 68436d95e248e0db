// The sort and search commands on a grid's recordset: the record source a sort gives, the order
// of clear texts (ties in stored order, letter case aside, numbers as text, secrets in clear),
// the whole-value search in the grid's order, the result text, and failures that leave the
// grid as it was.

#include "core/Connections.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"
#include "search/SortSearch.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <memory>

using core::DataCategory;
using search::searchGrid;
using search::sortGrid;

Q_DECLARE_METATYPE(core::DataCategory)

namespace {

const db::Query kDefaultSource = db::Query::all("tbRegistrasiSoftware").orderedBy("Nama_Software");
const QString kDefaultQuery = QStringLiteral("Select * From tbRegistrasiSoftware Order by Nama_Software asc;");

// Software records marked by their developer (column 2): names with ties and mixed case,
// categories that are numbers as text, serial keys (a secret) that tie without regard to case,
// and a record of quotes and pattern characters.
const QList<QStringList> kSoftware = {
    {"beta", "10", "r1", "user", "b-key", "Free", ""},    {"Alpha", "9", "r2", "user", "A-key", "Free", ""},
    {"alpha", "10", "r3", "user", "c-key", "Free", ""},   {"Gamma", "9", "r4", "user", "a-key", "Free", ""},
    {"O'Neil \"x\"", "%", "r5", "user", "*", "Free", ""},
};

} // namespace

class TestSortSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<db::Recordset> recordset;
    std::unique_ptr<db::RecordsetModel> grid;

    // The grid's records by their marks, in the grid's order.
    QStringList marks() const
    {
        QStringList m;
        for (int row = 0; row < recordset->recordCount(); ++row)
            m << recordset->valueAt(row, 2);
        return m;
    }
    QString currentMark() const { return recordset->hasCurrent() ? recordset->field(2) : QString(); }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budiman", "rahasia-1");
        QVERIFY(env->logIn("budiman", "rahasia-1"));
        db::Recordset store(core::UserConnection());
        store.open(db::Query::all("tbRegistrasiSoftware"));
        for (const QStringList& r : kSoftware)
            store.addNew(r);
        recordset = std::make_unique<db::Recordset>(core::UserConnection());
        recordset->open(kDefaultSource);
        grid = std::make_unique<db::RecordsetModel>(*recordset);
    }
    void cleanup()
    {
        grid.reset();
        recordset.reset();
        env.reset();
    }

    void sortQuery_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("query");
        QTest::newRow("serial key asc") << DataCategory::RegistrasiSoftware << 4 << 0
                                        << "Select * From tbRegistrasiSoftware Order by Serial_Key asc;";
        QTest::newRow("identity website desc")
            << DataCategory::IdentitasPribadi << 12 << 1 << "Select * From tbIdentitasPribadi Order by Website desc;";
        QTest::newRow("identity last") << DataCategory::IdentitasPribadi << 22 << 0
                                       << "Select * From tbIdentitasPribadi Order by Keterangan asc;";
        QTest::newRow("agenda first column")
            << DataCategory::Agenda << 0 << 0 << "Select * From tbAgenda Order by Kode_Agenda asc;";
        QTest::newRow("ftp password") << DataCategory::FTP << 5 << 1 << "Select * From tbFTP Order by Password desc;";
        QTest::newRow("birthday") << DataCategory::UlangTahun << 1 << 0
                                  << "Select * From tbUlangTahun Order by TTL asc;";
        QTest::newRow("past the last column") << DataCategory::Blogging << 7 << 0 << "";
        QTest::newRow("no column chosen") << DataCategory::Blogging << -1 << 0 << "";
        QTest::newRow("no sort") << DataCategory::Blogging << 0 << 2 << "";
        QTest::newRow("no mode") << DataCategory::Blogging << 0 << -1 << "";
    }
    void sortQuery()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, position);
        QFETCH(int, mode);
        QFETCH(QString, query);
        const auto built = search::sortQuery(category, position, mode);
        QCOMPARE(built ? built->text() : QString(""), query);
    }

    // Each mode on a column of mixed case, of numbers as text and of secrets: the grid shows the
    // new order with the first record current, and keeps its record source for a later refresh.
    void sort_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("order");
        const QStringList unchanged{"r2", "r3", "r1", "r4", "r5"};
        QTest::newRow("name asc, ties in stored order")
            << 0 << 0 << "Select * From tbRegistrasiSoftware Order by Nama_Software asc;" << unchanged;
        QTest::newRow("name desc, ties in stored order")
            << 0 << 1 << "Select * From tbRegistrasiSoftware Order by Nama_Software desc;"
            << QStringList{"r5", "r4", "r1", "r2", "r3"};
        QTest::newRow("numbers as text asc") << 1 << 0 << "Select * From tbRegistrasiSoftware Order by Kategori asc;"
                                             << QStringList{"r5", "r1", "r3", "r2", "r4"};
        QTest::newRow("numbers as text desc") << 1 << 1 << "Select * From tbRegistrasiSoftware Order by Kategori desc;"
                                              << QStringList{"r2", "r4", "r1", "r3", "r5"};
        QTest::newRow("secret asc") << 4 << 0 << "Select * From tbRegistrasiSoftware Order by Serial_Key asc;"
                                    << QStringList{"r5", "r2", "r4", "r1", "r3"};
        QTest::newRow("secret desc") << 4 << 1 << "Select * From tbRegistrasiSoftware Order by Serial_Key desc;"
                                     << QStringList{"r3", "r1", "r2", "r4", "r5"};
        QTest::newRow("no sort") << 1 << 2 << kDefaultQuery << unchanged;
        QTest::newRow("no column: the source again") << -1 << 1 << kDefaultQuery << unchanged;
    }
    void sort()
    {
        QFETCH(int, position);
        QFETCH(int, mode);
        QFETCH(QString, source);
        QFETCH(QStringList, order);
        grid->setCurrentRow(3);
        const bool ran = sortGrid(*grid, core::UserConnection(), DataCategory::RegistrasiSoftware, position, mode);
        QCOMPARE(ran, mode == 0 || mode == 1);
        QCOMPARE(recordset->query().text(), source);
        QCOMPARE(marks(), order);
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->index(0, 2).data().toString(), order[0]);
        QCOMPARE(grid->currentRow(), ran ? 0 : 3);
        // A refresh keeps the sort.
        recordset->refresh();
        QCOMPARE(marks(), order);
    }

    // "No sort" after a sort keeps the sorted order.
    void noSortKeepsAnEarlierSort()
    {
        sortGrid(*grid, core::UserConnection(), DataCategory::RegistrasiSoftware, 1, 1);
        sortGrid(*grid, core::UserConnection(), DataCategory::RegistrasiSoftware, 0, 2);
        QCOMPARE(marks(), (QStringList{"r2", "r4", "r1", "r3", "r5"}));
    }

    // The whole value of one column, letter case aside, in the grid's order from its first
    // record; a secret by its clear text; no character of the criterion has a meaning.
    void search_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("found"); // the mark; empty: none
        QTest::newRow("first of two in the grid's order") << 0 << "alpha"
                                                          << "r2";
        QTest::newRow("letter case aside") << 0 << "GAMMA"
                                           << "r4";
        QTest::newRow("not a prefix") << 0 << "alph"
                                      << "";
        QTest::newRow("not a pattern") << 0 << "%"
                                       << "";
        QTest::newRow("a lone quote") << 0 << "'"
                                      << "";
        QTest::newRow("quotes as typed") << 0 << "O'Neil \"x\""
                                         << "r5";
        QTest::newRow("a percent sign as such") << 1 << "%"
                                                << "r5";
        QTest::newRow("blanks count") << 1 << "10 "
                                      << "";
        QTest::newRow("number as text") << 1 << "10"
                                        << "r3";
        QTest::newRow("secret in clear") << 4 << "c-key"
                                         << "r3";
        QTest::newRow("secret, letter case aside") << 4 << "a-KEY"
                                                   << "r2";
        QTest::newRow("asterisk") << 4 << "*"
                                  << "r5";
        QTest::newRow("longer than a field holds") << 0 << QString(255, QLatin1Char('a')) << "";
        QTest::newRow("no such column") << 7 << "alpha"
                                        << "";
    }
    void search()
    {
        QFETCH(int, column);
        QFETCH(QString, criterion);
        QFETCH(QString, found);
        grid->setCurrentRow(4); // the search starts again from the first record
        QCOMPARE(searchGrid(*grid, column, criterion), !found.isEmpty());
        QCOMPARE(currentMark(), found);
        QCOMPARE(grid->currentRow() >= 0, !found.isEmpty());
        QCOMPARE(recordset->eof(), found.isEmpty());
        QCOMPARE(grid->rowCount(), 5);
        // The same search again finds the same record.
        QCOMPARE(searchGrid(*grid, column, criterion), !found.isEmpty());
        QCOMPARE(currentMark(), found);
    }

    // A secret's stored form is not its value.
    void searchNeverMatchesTheStoredForm()
    {
        const QString stored = env->rows(core::UserConnection(), "tbRegistrasiSoftware").value(2).value(4);
        QVERIFY(stored.startsWith("enc1:"));
        QVERIFY(!searchGrid(*grid, 4, stored));
    }

    // The search runs the grid's record source: after a sort it finds the first record in the
    // sorted order.
    void searchFollowsTheSort()
    {
        QVERIFY(searchGrid(*grid, 1, "10"));
        QCOMPARE(currentMark(), QString("r3"));
        sortGrid(*grid, core::UserConnection(), DataCategory::RegistrasiSoftware, 1, 1);
        QVERIFY(searchGrid(*grid, 1, "10"));
        QCOMPARE(currentMark(), QString("r1"));
        QCOMPARE(recordset->query().text(), QString("Select * From tbRegistrasiSoftware Order by Kategori desc;"));
    }

    void searchAnEmptyTable()
    {
        db::Recordset empty(core::UserConnection());
        empty.open(db::Query::all("tbUlangTahun").orderedBy("Nama"));
        db::RecordsetModel emptyGrid(empty);
        QVERIFY(!searchGrid(emptyGrid, 0, "x"));
        QCOMPARE(emptyGrid.currentRow(), -1);
    }

    // A query that fails leaves the grid with the rows, order, source and current record it had.
    void failuresLeaveTheGrid_data()
    {
        QTest::addColumn<bool>("sorting");
        QTest::newRow("sort") << true;
        QTest::newRow("search") << false;
    }
    void failuresLeaveTheGrid()
    {
        QFETCH(bool, sorting);
        grid->setCurrentRow(2);
        db::Database other;
        testsupport::openSealed(other, recordset->connection().path());
        other.exec("DROP TABLE tbRegistrasiSoftware");
        QVERIFY_THROWS_EXCEPTION(
            db::Error, sorting ? void(sortGrid(*grid, core::UserConnection(), DataCategory::RegistrasiSoftware, 1, 0))
                               : void(searchGrid(*grid, 0, "beta")));
        QCOMPARE(recordset->query().text(), kDefaultQuery);
        QCOMPARE(marks(), (QStringList{"r2", "r3", "r1", "r4", "r5"}));
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->currentRow(), 2);
    }

    // One "name : value" line per column, secrets in clear, joined by CR LF, nothing after the
    // last; an empty value keeps the blank after the colon.
    void resultText()
    {
        QVERIFY(searchGrid(*grid, 0, "beta"));
        QCOMPARE(search::searchResultText(*recordset),
                 QString("Nama_Software : beta\r\nKategori : 10\r\nDeveloper : r1\r\nUsername : user\r\n"
                         "Serial_Key : b-key\r\nJenis_Lisensi : Free\r\nKeterangan : "));

        db::Recordset birthdays(core::UserConnection());
        birthdays.open(db::Query::all("tbUlangTahun").orderedBy("Nama"));
        birthdays.addNew({"Budi", QString(), "teman"});
        birthdays.moveFirst();
        QCOMPARE(search::searchResultText(birthdays), QString("Nama : Budi\r\nTTL : \r\nKeterangan : teman"));
        birthdays.moveNext();
        QCOMPARE(search::searchResultText(birthdays), QString());
    }
};

QTEST_MAIN(TestSortSearch)
#include "tst_sortsearch.moc"
