// The search's index kept while logged in: read on its own thread once the main window has
// listed its first category, current at the next keystroke after a write from anywhere, and
// dropped (wiped, its connection closed) at a lock and at a log-out.
#include "support/LoggedInMainWindow.h"
#include "support/TestEnvironment.h"
#include "support/WrittenExtras.h"
#include "support/WrittenRows.h"

#include "common/ModuleProcedures.h"
#include "common/SessionLock.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "main/FORM_UTAMA.h"
#include "quickfind/FormCariCepat.h"
#include "quickfind/SessionIndex.h"
#include "quickfind/WindowRows.h"
#include "transfer/ImportPlan.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>

using quickfind::SessionIndex;

namespace {

constexpr char kUser[] = "budiman";
constexpr char kPassword[] = "rahasia-1";

void writeRow(const db::Database& connection, const QString& table, const QStringList& columns,
              const QStringList& values)
{
    testsupport::writeRows(connection, table, columns, {values});
}

// The first record of `table`, opened as an editor opens it.
db::Recordset firstRecordOf(const QString& table)
{
    db::Recordset record(core::UserConnection());
    record.open(db::Query::all(table));
    return record;
}

QStringList namesOf(const quickfind::Results& results)
{
    QStringList names;
    for (const quickfind::Hit& hit : results.hits)
        names << hit.name;
    return names;
}

QString statusOf(QWidget* window)
{
    return window->findChild<QLabel*>("LabelStatus")->text();
}

} // namespace

class TestSessionIndex : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;

    // The main window of the default account, its first list shown, and the index read.
    main_window::FORM_UTAMA* mainWindowWithTheIndex()
    {
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        if (!loggedIn->logIn(0, kUser, kPassword))
            return nullptr;
        addRecords();
        main_window::FORM_UTAMA* w = loggedIn->show(kUser);
        if (w && !QTest::qWaitFor([] { return SessionIndex::instance().isReady(); }))
            return nullptr;
        return w;
    }

    static void addRecords()
    {
        writeRow(core::UserConnection(), "tbJejaringSosial", {"Nama_Jejaring", "Nama_Pengguna", "Password"},
                 {"Facebook", "siti.rahayu", "sandi-facebook"});
        writeRow(core::UserConnection(), "tbUlangTahun", {"Nama", "TTL"}, {"Siti Rahayu", "Bandung, 12-03-1990"});
    }

    // The Quick Find window over `main`, with `typed` answered.
    static quickfind::FormCariCepat* openWindow(QWidget* main, const QString& typed)
    {
        auto* w = new quickfind::FormCariCepat(main);
        w->show();
        QTest::keyClicks(w->findChild<QLineEdit*>("textCari"), typed);
        return w;
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        quickfind::installWindowRows();
    }
    void cleanup()
    {
        db::testing::setConnectionOpenedHook({});
        loggedIn.reset();
        env.reset();
    }

    // A write from anywhere shows in the results: where the program said which table it wrote
    // to, once that category is read again (the keystroke answered meanwhile); where nobody said
    // (a database replaced whole, a write behind the program's back), once everything is read
    // again, the status line saying so meanwhile.
    void resultsFollowEveryWrite_data()
    {
        QTest::addColumn<std::function<void()>>("write");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("a new record saved") << std::function<void()>([] {
            db::Recordset record = firstRecordOf("tbUlangTahun");
            record.addNew({"Siti Aminah", "-"});
        }) << QStringList{"Siti Rahayu", "Siti Aminah", "Facebook"}
                                            << true;
        QTest::newRow("a record edited") << std::function<void()>([] {
            db::Recordset record = firstRecordOf("tbJejaringSosial");
            QStringList values;
            for (int i = 0; i < record.fieldCount(); ++i)
                values << record.field(i);
            values[record.fieldIndex("Nama_Pengguna")] = "budi";
            record.replaceCurrent(values);
        }) << QStringList{"Siti Rahayu"} << true;
        QTest::newRow("a record deleted") << std::function<void()>([] {
            db::Recordset record = firstRecordOf("tbUlangTahun");
            record.deleteCurrent();
        }) << QStringList{"Facebook"} << true;
        QTest::newRow("an import on a connection and a thread of its own") << std::function<void()>([] {
            QTemporaryDir folder;
            const QString path = folder.filePath("passwords.csv");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("name,url,username,password,note\r\nSiti Forum,https://forum.example.com/,ani,kunci-1,\r\n");
            file.close();
            transfer::ImportPlan plan(transfer::readImportFile(path, transfer::importFormat("browser-csv")), {});
            db::Database connection;
            core::ReopenUserConnection(connection);
            plan.markStored(connection);
            std::optional<transfer::ImportResult> result =
                QtConcurrent::run([&] { return transfer::writeImportRows(connection, plan); }).result();
            QVERIFY(result);
            transfer::recordImportHistory(*result);
        }) << QStringList{"Siti Rahayu", "Siti Forum", "Facebook"} << true;
        QTest::newRow("the database replaced whole, as a restore does") << std::function<void()>([] {
            QTemporaryDir folder;
            const QString path = folder.filePath("snapshot.vtd");
            core::UserConnection().snapshotTo(path);
            db::Database snapshot;
            snapshot.open(path, db::Database::OpenMode::ReadWrite, core::Session::instance().sharedRecordKey());
            writeRow(snapshot, "tbUlangTahun", {"Nama", "TTL"}, {"Siti Cadangan", "-"});
            core::UserConnection().replaceContentWith(snapshot);
        }) << QStringList{"Siti Rahayu", "Siti Cadangan", "Facebook"} << false;
        QTest::newRow("a write behind the program's back") << std::function<void()>([] {
            db::Database other;
            testsupport::openSealed(other, core::UserConnection().path());
            other.exec("INSERT INTO tbUlangTahun (Nama, TTL) VALUES ('Siti Lain', '-')");
        }) << QStringList{"Siti Rahayu", "Siti Lain", "Facebook"}
                                                           << false;
    }
    void resultsFollowEveryWrite()
    {
        QFETCH(std::function<void()>, write);
        QFETCH(QStringList, names);
        QFETCH(bool, atOnce);
        main_window::FORM_UTAMA* main = mainWindowWithTheIndex();
        QVERIFY(main);
        QPointer<quickfind::FormCariCepat> w = openWindow(main, "siti");
        QCOMPARE(namesOf(w->results()), (QStringList{"Siti Rahayu", "Facebook"}));
        write();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(w->findChild<QLineEdit*>("textCari"), Qt::Key_Space);
        if (atOnce) {
            // Answered from what the index holds, then again once the category is read.
            QTRY_COMPARE(namesOf(w->results()), names);
        } else {
            QCOMPARE(statusOf(w), QString("Menyiapkan pencarian..."));
            QTRY_COMPARE(namesOf(w->results()), names);
        }
        QCOMPARE(statusOf(w), QString("%1 ditemukan").arg(names.size()));
        w->close();
    }

    // A record's own fields and files are searched with it: a write of them, which names no
    // category, has the records read again.
    void aRecordsFieldsAndFilesAreReadAgain_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<db::CustomField>>("fields");
        QTest::addColumn<QList<db::Attachment>>("files");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("a field given") << "tbJejaringSosial"
                                       << QList<db::CustomField>{{"Nomor Nasabah", "7788", false, {}}}
                                       << QList<db::Attachment>{} << QStringList{"Facebook"};
        QTest::newRow("a file given") << "tbUlangTahun" << QList<db::CustomField>{}
                                      << QList<db::Attachment>{{0, "nasabah.pdf", 3, 0, "abc"}}
                                      << QStringList{"Siti Rahayu"};
    }
    void aRecordsFieldsAndFilesAreReadAgain()
    {
        QFETCH(QString, table);
        QFETCH(QList<db::CustomField>, fields);
        QFETCH(QList<db::Attachment>, files);
        QFETCH(QStringList, names);
        main_window::FORM_UTAMA* main = mainWindowWithTheIndex();
        QVERIFY(main);
        QPointer<quickfind::FormCariCepat> w = openWindow(main, "nasabah");
        QCOMPARE(namesOf(w->results()), QStringList());
        testsupport::writeExtras(core::UserConnection(), table, 1, fields, files);
        QTest::keyClick(w->findChild<QLineEdit*>("textCari"), Qt::Key_Space);
        QTRY_COMPARE(namesOf(w->results()), names);
        w->close();
    }

    // A save has its category read again on the index's thread: the keystroke right after it is
    // answered from what the index held, and the results follow, with no keystroke, once the
    // category is read.
    void aSaveIsReadWhileTheKeystrokeIsAnswered()
    {
        main_window::FORM_UTAMA* main = mainWindowWithTheIndex();
        QVERIFY(main);
        QPointer<quickfind::FormCariCepat> w = openWindow(main, "siti");
        QCOMPARE(namesOf(w->results()), (QStringList{"Siti Rahayu", "Facebook"}));
        firstRecordOf("tbUlangTahun").addNew({"Siti Aminah", "-"});
        QVERIFY(SessionIndex::instance().isCatchingUp());
        QTest::keyClick(w->findChild<QLineEdit*>("textCari"), Qt::Key_Space);
        QCOMPARE(namesOf(w->results()), (QStringList{"Siti Rahayu", "Facebook"}));
        QCOMPARE(statusOf(w), QString("2 ditemukan"));
        QTRY_COMPARE(namesOf(w->results()), (QStringList{"Siti Rahayu", "Siti Aminah", "Facebook"}));
        QCOMPARE(statusOf(w), QString("3 ditemukan"));
        QVERIFY(!SessionIndex::instance().isCatchingUp());
        w->close();
    }

    // Nothing is read for the search until the main window has shown its first list.
    void readOnlyAfterTheFirstList()
    {
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        QVERIFY(loggedIn->logIn(0, kUser, kPassword));
        addRecords();
        main_window::FORM_UTAMA* w = loggedIn->show(kUser, false);
        QVERIFY(w);
        // The first list waits on its timer, held here while the window's events run.
        w->findChild<QTimer*>("timerDefaultTampilkanData")->stop();
        QCoreApplication::processEvents();
        QVERIFY(!SessionIndex::instance().isReading());
        QVERIFY(!SessionIndex::instance().isReady());
        w->timerDefaultTampilkanData_Timer();
        QVERIFY(w->currentCategory());
        QTRY_VERIFY(SessionIndex::instance().isReady());
    }

    // While the index is being read the window says so, and answers what was typed once it is;
    // a lock meanwhile waits for the reading, and what it read is dropped, never taken up.
    void theWindowWaitsForTheIndex_data()
    {
        QTest::addColumn<bool>("lockMeanwhile");
        QTest::newRow("answered once read") << false;
        QTest::newRow("a lock meanwhile") << true;
    }
    void theWindowWaitsForTheIndex()
    {
        QFETCH(bool, lockMeanwhile);
        // Each connection the index reads on its thread waits here until the test lets it go.
        QSemaphore held;
        db::testing::setConnectionOpenedHook([&held](sqlite3*) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                held.acquire();
        });
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        QVERIFY(loggedIn->logIn(0, kUser, kPassword));
        addRecords();
        main_window::FORM_UTAMA* main = loggedIn->show(kUser);
        QVERIFY(main);
        QPointer<quickfind::FormCariCepat> w = openWindow(main, "siti");
        QVERIFY(SessionIndex::instance().isReading());
        QCOMPARE(statusOf(w), QString("Menyiapkan pencarian..."));
        QVERIFY(w->results().hits.empty());
        held.release(1000);
        if (!lockMeanwhile) {
            QTRY_COMPARE(namesOf(w->results()), (QStringList{"Siti Rahayu", "Facebook"}));
            QCOMPARE(statusOf(w), QString("2 ditemukan"));
            w->close();
            return;
        }
        common::SessionLock::request();
        QCOMPARE(db::sealedConnectionCount(), 0);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!SessionIndex::instance().isReady());
        QVERIFY(!SessionIndex::instance().isReading());
        QCOMPARE(db::sealedConnectionCount(), 0);
    }

    // A lock and a log-out close the window, wipe the index and close its connection, so no page
    // key stays in SQLite's memory; the unlock and the next login read it again.
    void lockAndLogOutDropTheIndex_data()
    {
        QTest::addColumn<int>("end"); // 0: a lock, 1: the log-out, 2: the session ended at once
        QTest::newRow("lock") << 0;
        QTest::newRow("log-out") << 1;
        QTest::newRow("the session ended at once (its database replaced)") << 2;
    }
    void lockAndLogOutDropTheIndex()
    {
        QFETCH(int, end);
        const bool lock = end == 0;
        main_window::FORM_UTAMA* main = mainWindowWithTheIndex();
        QVERIFY(main);
        QPointer<quickfind::FormCariCepat> w = openWindow(main, "siti");
        QCOMPARE(w->results().hits.size(), std::size_t(2));
        if (lock) {
            common::SessionLock::request();
            QVERIFY(core::Session::instance().isLocked());
        } else if (end == 1) {
            main->logOutNow();
            for (int step = 1; step < 100; ++step)
                main->TimerProgress_Timer();
            QVERIFY(!core::Session::instance().isLoggedIn());
        } else {
            common::LogOutAtOnce();
            QVERIFY(!core::Session::instance().isLoggedIn());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!SessionIndex::instance().isReady());
        QCOMPARE(db::sealedConnectionCount(), 0);

        if (lock) {
            crypto::RecordKey key;
            QVERIFY(crypto::passwordTakes(core::Session::instance().passwordHash(), kPassword, &key));
            common::SessionLock::unlock(std::move(key));
        } else {
            QVERIFY(env->logIn(kUser, kPassword));
            main = loggedIn->show(kUser);
            QVERIFY(main);
        }
        QTRY_VERIFY(SessionIndex::instance().isReady());
        w = openWindow(main, "siti");
        QCOMPARE(namesOf(w->results()), (QStringList{"Siti Rahayu", "Facebook"}));
        w->close();
    }
};

QTEST_MAIN(TestSessionIndex)
#include "tst_sessionindex.moc"
