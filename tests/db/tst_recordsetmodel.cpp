// The list model every list and grid is a view of.

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"
#include "support/ModelRows.h"
#include "support/ScratchUserDatabase.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <memory>

using db::RecordsetModel;

// Runs a model over a real recordset in a scratch database. Each test starts with the same three
// records, stored in the order budi, ani, cici. The tests change something from one side (the
// model, a view or the recordset) and look at another, so they check that the sides agree.
class TestRecordsetModel : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    db::Database d;
    std::unique_ptr<db::Recordset> rs;
    std::unique_ptr<RecordsetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    QString cell(int row, int column) const { return model->index(row, column).data().toString(); }
    QStringList column(int c) const { return testsupport::shownColumn(*model, c); }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        QDir().mkpath(db::userFolder("budi"));
        db::createUserDatabase(db::userFolder("budi"), "data.vtd", testsupport::scratchKey());
        db::openUserDatabase(d, db::userDatabasePath("budi"), testsupport::sealKeyFor(db::userDatabasePath("budi")));
        // The Password column holds secrets, so the key has to be in place before the first
        // addNew().
        d.setRecordKey(std::make_shared<crypto::RecordKey>(crypto::RecordKey::fromBytes(QByteArray(32, 'k'))));
        rs = std::make_unique<db::Recordset>(d);
        rs->open(db::Query::all("tbJejaringSosial"));
        // facebook and Facebook are equal when case is ignored, and the passwords zeta, Alpha,
        // beta are stored in neither ascending nor descending order, so each sort below has
        // something to show.
        for (const QStringList& row : QList<QStringList>{{"Kaskus", "budi", "b@x.id", "zeta", "-", "-", "-", "-"},
                                                         {"facebook", "ani", "a@x.id", "Alpha", "-", "-", "-", "-"},
                                                         {"Facebook", "cici", "c@x.id", "beta", "-", "-", "-", "-"}})
            rs->addNew(row);
        rs->refresh();
        model = std::make_unique<RecordsetModel>(*rs);
        // The tester listens to the model's signals for the whole test and reports an inconsistent
        // index, row count or signal order as a test failure, so each test also checks the model's
        // protocol.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // Takes things down in the reverse order of init(): the tester watches the model, the model
    // works on the recordset and the recordset on the database. Resetting an empty pointer does
    // nothing, so a test may drop the tester and the model itself.
    void cleanup()
    {
        tester.reset();
        model.reset();
        rs.reset();
        d.close();
        env.reset();
    }

    void withoutColumnsEveryFieldIsShownUnderItsName()
    {
        QCOMPARE(model->columnCount(), 8);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QString("Password"));
        QCOMPARE(column(3), QStringList({"zeta", "Alpha", "beta"})); // decrypted
    }

    void columnsShowWhatTheirFunctionsSay()
    {
        model->setColumns(
            {RecordsetModel::field(0, "Nama"),
             {"Pengguna <Mail>",
              [](const db::Recordset& r, int row) { return r.valueAt(row, 1) + " <" + r.valueAt(row, 2) + ">"; }, 1},
             RecordsetModel::masked(3, "Password")});
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(cell(1, 1), QString("ani <a@x.id>"));
        // The mask is the same for zeta and Alpha, so it does not give away a secret's length.
        QCOMPARE(column(2), QStringList(3, RecordsetModel::kMask));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Pengguna <Mail>"));
        model->setHeader(1, "User <Mail>");
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("User <Mail>"));
    }

    void sortingIsStableAndKeepsTheCurrentRecord()
    {
        // With case ignored the order becomes facebook (ani), Facebook (cici), Kaskus (budi), so
        // the current record moves from row 2 to row 1 and the recordset must still stand on it.
        model->setCurrentRow(2); // "Facebook", cici
        model->sort(0, Qt::AscendingOrder);
        QCOMPARE(column(1), QStringList({"ani", "cici", "budi"})); // equal names keep stored order
        QCOMPARE(model->currentRow(), 1);
        QCOMPARE(rs->field(1), QString("cici"));
        model->sort(3, Qt::DescendingOrder); // a secret sorts by its clear text
        QCOMPARE(column(3), QStringList({"zeta", "beta", "Alpha"}));

        model->setColumns({RecordsetModel::masked(3)});
        const QStringList before = column(0);
        model->sort(0);
        QCOMPARE(column(0), before); // a masked column does not sort (it would tell the order of secrets)
        // The shown column is all masks whatever the order, so the recordset itself is asked: an
        // ascending sort would have put Alpha first.
        QCOMPARE(rs->valueAt(0, 3), QString("zeta"));
    }

    // An index a view holds on to (its current cell, a selection) stays on its record through
    // a sort.
    void aPersistentIndexFollowsItsRecordThroughASort_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<int>>("rows"); // where Kaskus, facebook and Facebook stand after it
        // By name the order is facebook, Facebook, Kaskus, which puts Kaskus at 2, facebook at 0
        // and Facebook at 1.
        QTest::newRow("by name, ascending") << 0 << true << QList<int>{2, 0, 1};
        QTest::newRow("by user, ascending") << 1 << true << QList<int>{1, 0, 2};
        QTest::newRow("by password, descending") << 3 << false << QList<int>{0, 2, 1};
    }
    void aPersistentIndexFollowsItsRecordThroughASort()
    {
        QFETCH(int, column);
        QFETCH(bool, ascending);
        QFETCH(QList<int>, rows);
        const QList<int> columns{1, 2, 5};
        QList<QPersistentModelIndex> held;
        for (int i = 0; i < columns.size(); ++i)
            held << QPersistentModelIndex(model->index(i, columns[i]));
        model->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        const QStringList users{"budi", "ani", "cici"};
        for (int i = 0; i < held.size(); ++i) {
            QCOMPARE(held[i].row(), rows[i]);
            QCOMPARE(held[i].column(), columns[i]);
            // The user name shows that the index is on the record it was taken from, not merely at
            // the expected row number.
            QCOMPARE(cell(held[i].row(), 1), users[i]);
        }
    }

    void theViewAndTheRecordsetShareTheCurrentRow()
    {
        QTableView view;
        view.setModel(model.get());
        // This ties both directions: a move in the view moves the recordset, and setCurrentRow()
        // moves the view's current cell and selects the row.
        model->followSelection(view.selectionModel());
        QCOMPARE(view.currentIndex().row(), 0); // the recordset stands on its first record

        view.setCurrentIndex(model->index(2, 4));
        QCOMPARE(rs->position(), 2);
        model->setCurrentRow(1);
        QCOMPARE(view.currentIndex().row(), 1);
        QVERIFY(view.selectionModel()->isRowSelected(1, {}));

        QSignalSpy moved(model.get(), &RecordsetModel::currentRowChanged);
        // Row 1 (ani) goes, leaving budi and cici. The recordset stays at the gap, so moveNext()
        // lands on cici, now row 1, and does not skip past that record.
        model->deleteCurrent(); // the deleted record: no current row until the next move
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.last().at(0).toInt(), -1);
        QCOMPARE(model->rowCount(), 2);
        rs->moveNext();
        model->reload();
        QCOMPARE(rs->field(1), QString("cici"));
        QCOMPARE(view.currentIndex().row(), 1);
    }

    void editsThroughTheModelReachTheViews()
    {
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        model->setCurrentRow(0);
        model->replaceCurrent({"Kaskus", "budi", "b@x.id", "new", "-", "-", "-", "edited"});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 0);
        QCOMPARE(cell(0, 7), QString("edited"));
        QCOMPARE(cell(0, 3), QString("new"));

        model->addNew({"Twitter", "dodi", "d@x.id", "pw", "-", "-", "-", "-"});
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->currentRow(), 3);
        QCOMPARE(cell(3, 0), QString("Twitter"));

        // A refused write changes nothing the views know of.
        QVERIFY_THROWS_EXCEPTION(db::Error, model->addNew({QString(255, 'x')}));
        QCOMPARE(model->rowCount(), 4);

        // The rowid finds the record again after refresh() has made row 0 current; a row number
        // would not survive a change of order.
        const qint64 twitter = model->currentRowid();
        model->refresh(); // the query again: the first record is current
        QCOMPARE(model->currentRow(), 0);
        QVERIFY(model->setCurrentRowid(twitter));
        QCOMPARE(rs->field(0), QString("Twitter"));
        QCOMPARE(model->index(3, 0).data(RecordsetModel::RowidRole).toLongLong(), twitter);
    }

    // Whoever opens, refreshes, sorts or replaces the recordset, the model's views hear of it
    // without being told by hand; a model that went is forgotten.
    void theRecordsetTellsItsModel_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("names"); // column 0 afterwards
        QTest::newRow("open") << "open" << QStringList{"facebook", "Kaskus", "Facebook"};
        QTest::newRow("refresh after a write elsewhere")
            << "refresh" << QStringList{"Kaskus", "facebook", "Facebook", "Orkut"};
        QTest::newRow("sort") << "sort" << QStringList{"facebook", "Facebook", "Kaskus"};
        QTest::newRow("another recordset moved in") << "move" << QStringList{"Kaskus"};
        QTest::newRow("close") << "close" << QStringList{};
    }
    void theRecordsetTellsItsModel()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, names);
        // Made after init() has filled the model, so it counts only the resets of the change under
        // test. Exactly one is expected for each kind of change.
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        if (change == "open") {
            rs->open(db::Query::all("tbJejaringSosial").orderedBy("Nama_Pengguna"));
        } else if (change == "refresh") {
            db::Recordset other(d);
            other.open(db::Query::all("tbJejaringSosial"));
            other.addNew({"Orkut", "eko", "e@x.id", "pw", "-", "-", "-", "-"});
            rs->refresh();
        } else if (change == "sort") {
            rs->sort(0, true);
        } else if (change == "move") {
            // The contents move into the same Recordset object the model was made on, so the model
            // stays attached although fresh ends with this block.
            db::Recordset fresh(d);
            fresh.open(db::Query::all("tbJejaringSosial").where("Nama_Pengguna = ?1", {"budi"}));
            *rs = std::move(fresh);
        } else {
            rs->close();
        }
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model->rowCount(), int(names.size()));
        QCOMPARE(column(0), names);

        // With the model gone the recordset must no longer call it. In the close row refresh()
        // also has to open the query again, since rs must be open afterwards.
        tester.reset();
        model.reset();
        rs->refresh(); // nobody left to tell
        QVERIFY(rs->isOpen());
    }
};

// The table view needs a QApplication, which QTEST_MAIN makes in a build with Qt Widgets. The moc
// include belongs here because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRecordsetModel)
#include "tst_recordsetmodel.moc"
