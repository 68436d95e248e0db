// The session's health report, for the marks on other windows' lines: computed in the
// background when asked, each record's problems told by its rowid, and let go when a write makes
// it stale, at a lock and at a log-out.
#include "health/RecordRowid.h"
#include "support/FakeMainWindow.h"
#include "support/TestEnvironment.h"
#include "support/WrittenRows.h"

#include "common/LogOutRun.h"
#include "common/SessionLock.h"
#include "core/ActivityHistory.h"
#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "db/Database.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "health/HealthSettings.h"
#include "health/SessionHealth.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>

using core::DataCategory;
using health::SessionHealth;

// SessionHealth is a single instance that outlives each test, while the account, the host and the
// records are made anew. What a test leaves in that instance therefore has to be dropped in
// cleanup.
class TestSessionHealth : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // windowHooks keeps a plain pointer to it, so it must live until cleanup has cleared the hook.
    std::unique_ptr<testsupport::FakeMainWindowHost> host;
    QTemporaryDir files;

    // The report computed in the background and landed.
    static bool computed()
    {
        // Only starts the work. The wait below runs the event loop, which the result needs in
        // order to land.
        SessionHealth::instance().ensure();
        return QTest::qWaitFor([] { return SessionHealth::instance().held(); });
    }

private slots:
    // Logging in comes first: the records go in through the session's own connection, which exists
    // only after it.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        core::ActivityHistory::instance().bind();
        host = std::make_unique<testsupport::FakeMainWindowHost>();
        core::windowHooks().mainWindowHost = host.get();
        SessionHealth::install();
        const db::Database& data = core::UserConnection();
        testsupport::writeRows(data, "tbJejaringSosial", {"Nama_Jejaring", "Password"},
                               {{"Twitter", "password"}, {"Mastodon", "c0rrect-h0rse-Battery-staple-91"}});
        // Gmail holds two secrets, a password shared with Kaskus and a weak answer, so that the
        // problems of one record have to be joined.
        testsupport::writeRows(data, "tbElectronicMail", {"Nama_Server", "Password", "Jawaban_Pertanyaan"},
                               {{"Gmail", "Vq8#mT2!xLp9zR4w", "Jakarta1990"}});
        testsupport::writeRows(data, "tbForumInternet", {"Nama_Forum", "Password"}, {{"Kaskus", "Vq8#mT2!xLp9zR4w"}});
        // "password" is the list's one line, its first and its last.
        QFile list(files.filePath("pwned.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8:9545824\r\n");
        list.close();
        // The path and the days are taken from the saved settings, since ensure has no arguments.
        // The list is closed before this, so its line is on disk when a compute opens it.
        QVERIFY(health::saveHealthSettings({list.fileName(), health::kDefaultOldDays}));
    }
    void cleanup()
    {
        // The report goes first, while the session it was computed from still exists; then the
        // hook is cleared before its host is destroyed.
        SessionHealth::instance().drop();
        core::windowHooks().mainWindowHost = nullptr;
        host.reset();
        env.reset();
    }

    // Computed once asked, on a thread of its own; each record's problems together.
    void tellsEachRecordsProblems()
    {
        SessionHealth& health = SessionHealth::instance();
        QVERIFY(!health.held());
        // Without a report the answer is 0, the same as for a record without problems. Only held()
        // tells the two apart.
        QCOMPARE(health.problemsOf(DataCategory::JejaringSosial,
                                   testsupport::rowidOf(DataCategory::JejaringSosial, "Twitter")),
                 0u);
        QSignalSpy changed(&health, &SessionHealth::changed);
        health.ensure();
        QVERIFY(health.isComputing());
        // Certain even if the thread is already done: the result lands through the event loop,
        // which has not run since ensure.
        QVERIFY(!health.held());
        QTRY_VERIFY(health.held());
        QCOMPARE(changed.size(), 1);
        QVERIFY(!health.isComputing());
        const struct {
            DataCategory category;
            const char* name;
            unsigned problems;
        } expected[] = {
            {DataCategory::JejaringSosial, "Twitter", health::Weak | health::Breached},
            {DataCategory::JejaringSosial, "Mastodon", 0},
            // Its answer is weak, its password reused.
            {DataCategory::ElectronicMail, "Gmail", health::Weak | health::Reused},
            {DataCategory::ForumInternet, "Kaskus", health::Reused},
        };
        for (const auto& e : expected)
            QCOMPARE(health.problemsOf(e.category, testsupport::rowidOf(e.category, e.name)), e.problems);
        // A rowid of another category is another record.
        QCOMPARE(
            health.problemsOf(DataCategory::Blogging, testsupport::rowidOf(DataCategory::JejaringSosial, "Twitter")),
            0u);
        // Asked again while held: nothing is computed.
        health.ensure();
        // Tested right after ensure, before the event loop runs, so a compute that had been
        // started would still show here.
        QVERIFY(!health.isComputing());
    }

    // A write the program announces into a category's table makes the report stale; one
    // elsewhere leaves it.
    void droppedByAWrite_data()
    {
        QTest::addColumn<std::function<void()>>("write");
        QTest::addColumn<bool>("stale");
        QTest::newRow("a record added") << std::function<void()>([] {
            testsupport::writeRows(core::UserConnection(), "tbFTP", {"Nama_Host", "Password"}, {{"nas", "x"}});
        }) << true;
        QTest::newRow("a record edited") << std::function<void()>([] {
            db::Recordset record(core::UserConnection());
            record.open(core::recordQuery(DataCategory::ForumInternet,
                                          testsupport::rowidOf(DataCategory::ForumInternet, "Kaskus")));
            QStringList values = record.values();
            values[record.fieldIndex("Password")] = "another-long-passphrase-77";
            record.replaceCurrent(values);
        }) << true;
        // Deletes Mastodon, not Twitter: the test asks for Twitter's problems before and after the
        // write.
        QTest::newRow("a record deleted") << std::function<void()>([] {
            db::Recordset record(core::UserConnection());
            record.open(core::recordQuery(DataCategory::JejaringSosial,
                                          testsupport::rowidOf(DataCategory::JejaringSosial, "Mastodon")));
            record.deleteCurrent();
        }) << true;
        QTest::newRow("a two-factor secret set") << std::function<void()>([] {
            const qint64 twitter = testsupport::rowidOf(DataCategory::JejaringSosial, "Twitter");
            const auto facts = db::recordFacts(core::UserConnection(), "tbJejaringSosial", twitter);
            QVERIFY(facts);
            db::setTwoFactorSecret(core::UserConnection(), facts->id, "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV");
        }) << true;
        // Writes through a second connection, which announces nothing to the session, yet the
        // report must count as stale.
        QTest::newRow("a write behind the program's back") << std::function<void()>([] {
            db::Database other;
            testsupport::openSealed(other, core::UserConnection().path());
            other.exec("UPDATE tbForumInternet SET Nama_Forum = 'Kaskus Lama'");
        }) << true;
        QTest::newRow("the activity history written")
            << std::function<void()>([] { core::AppendActivityEntry(ui::InBoth{"Dicatat", "Noted"}); }) << false;
    }
    void droppedByAWrite()
    {
        QFETCH(std::function<void()>, write);
        QFETCH(bool, stale);
        QVERIFY(computed());
        // Looked up before the write, so nothing but the report is asked between the write and the
        // checks.
        const qint64 twitter = testsupport::rowidOf(DataCategory::JejaringSosial, "Twitter");
        QSignalSpy changed(&SessionHealth::instance(), &SessionHealth::changed);
        write();
        // A QVERIFY that fails inside the lambda returns from the lambda alone, so the test has to
        // stop itself here.
        if (QTest::currentTestFailed())
            return;
        // Asked straight after the write, with no event loop in between: a stale report must
        // already answer 0. The signal may come later, which is why it is waited for below.
        QCOMPARE(SessionHealth::instance().problemsOf(DataCategory::JejaringSosial, twitter),
                 stale ? 0u : unsigned(health::Weak | health::Breached));
        QCOMPARE(SessionHealth::instance().held(), !stale);
        QTRY_COMPARE(changed.size(), stale ? 1 : 0);
        if (stale) {
            // Stale is not final: asking again computes a new report with Twitter's problems as
            // before.
            QVERIFY(computed());
            QCOMPARE(SessionHealth::instance().problemsOf(DataCategory::JejaringSosial, twitter),
                     unsigned(health::Weak | health::Breached));
        }
    }

    // A lock and a log-out let go of it, and of a compute under way, whose result lands on
    // nothing; no connection keeps the page key.
    void droppedAtTheLockAndTheLogOut_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::addColumn<int>("compute"); // 0: landed, 1: under way, 2: ended, its result not landed
        QTest::newRow("lock") << true << 0;
        QTest::newRow("lock while computing") << true << 1;
        QTest::newRow("lock before the result lands") << true << 2;
        QTest::newRow("log-out") << false << 0;
        QTest::newRow("log-out while computing") << false << 1;
        QTest::newRow("log-out before the result lands") << false << 2;
    }
    void droppedAtTheLockAndTheLogOut()
    {
        QFETCH(bool, lock);
        QFETCH(int, compute);
        SessionHealth& health = SessionHealth::instance();
        // Read first, while the user's connection is open; after a lock no sealed connection is
        // left to ask.
        const qint64 twitter = testsupport::rowidOf(DataCategory::JejaringSosial, "Twitter");
        if (compute) {
            health.ensure();
            QVERIFY(health.isComputing());
            // Its few secrets are checked meanwhile; the result waits for the event loop.
            if (compute == 2)
                QThread::msleep(500);
        } else {
            QVERIFY(computed());
        }
        // Set up after any landing, so the one signal expected below is the drop's own. It is sent
        // even when no report was held and only a compute was under way.
        QSignalSpy changed(&health, &SessionHealth::changed);
        if (lock) {
            common::SessionLock::request();
            QVERIFY(core::Session::instance().isLocked());
        } else {
            common::runLogOutServices(&host->main);
        }
        QVERIFY(!health.isComputing());
        QVERIFY(!health.held());
        QCOMPARE(changed.size(), 1);
        QTest::qWait(50); // a result queued before the drop would land now
        QVERIFY(!health.held());
        QCOMPARE(health.problemsOf(DataCategory::JejaringSosial, twitter), 0u);
        if (lock) {
            // Counts the sealed connections of the whole process, so one left open by the
            // computing thread would show here too.
            QCOMPARE(db::sealedConnectionCount(), 0);
            // Locked, nothing is computed.
            health.ensure();
            QVERIFY(!health.isComputing());
        }
    }
};

// The full application is started, unlike in a test without windows, since this one works with a
// main window host.
QTEST_MAIN(TestSessionHealth)
#include "tst_sessionhealth.moc"
