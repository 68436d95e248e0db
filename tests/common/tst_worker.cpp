// A window's worker: a job's result lands from the window's event loop after start() has
// returned, however quickly the job ends, so the window can set up its waiting state first.
// Its progress: the bar follows what the job reports, and a delayed one shows only for a step
// still running.
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {
// What happens before a delayed progress's moment comes.
enum class Meanwhile { Nothing, Cancel, WorkEnds, BoxOpens };
} // namespace

class TestWorker : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { common::Worker::setStartHookForTests({}); }

    void aJobThatEndsAtOnceStillLandsAfterTheStart()
    {
        // The job has ended before its result is awaited: the quickest a job can be.
        common::Worker::setStartHookForTests([](QFuture<void> job) { job.waitForFinished(); });
        QWidget window;
        common::Worker worker(&window);
        int landed = 0;
        QVERIFY(worker.start([] { return 7; }, [&landed](int result) { landed = result; }));
        QCOMPARE(landed, 0);
        QVERIFY(worker.isBusy());
        QVERIFY(!worker.start([] { return 8; }, [&landed](int result) { landed = result; }));
        QTRY_COMPARE(landed, 7);
        QVERIFY(!worker.isBusy());
    }

    void aWindowThatGoesMeanwhileIsNotCalledBack()
    {
        common::Worker::setStartHookForTests([](QFuture<void> job) { job.waitForFinished(); });
        bool landed = false;
        {
            QWidget window;
            common::Worker worker(&window);
            QVERIFY(worker.start([] { return 1; }, [&landed](int) { landed = true; }));
        }
        QCoreApplication::processEvents();
        QVERIFY(!landed);
    }

    // A step that must end before what follows it waits for its job, however the job ends: one
    // that threw has its error shown and the wait ends with no result, rather than for ever.
    void runAndWaitEndsWithTheJob()
    {
        testsupport::TestEnvironment env;
        QWidget window;
        const std::optional<int> result = common::runAndWait(&window, [] { return 7; });
        QCOMPARE(result, std::optional<int>(7));

        env.expectBox(platform::MessageBox::Ok);
        const std::optional<int> none =
            common::runAndWait(&window, []() -> int { throw std::runtime_error("disk gone"); });
        QVERIFY(!none);
        QCOMPARE(env.pendingAnswers(), 0);
    }

    void theBarFollowsTheJob_data()
    {
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("a share") << QList<int>{250} << 1000 << 250;
        QTest::newRow("cannot say: a moving bar") << QList<int>{common::JobProgress::kUnknown} << 0 << 0;
        QTest::newRow("a share once it can say") << QList<int>{common::JobProgress::kUnknown, 600} << 1000 << 600;
    }
    void theBarFollowsTheJob()
    {
        QFETCH(QList<int>, reports);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QWidget window;
        common::WorkProgress progress(&window, "t", "x", "c");
        auto* bar = progress.findChild<QProgressBar*>();
        QVERIFY(bar);
        for (int permille : reports) {
            QVERIFY(progress.job()->report(permille));
            QTRY_COMPARE(bar->maximum(), permille == common::JobProgress::kUnknown ? 0 : 1000);
        }
        QTRY_COMPARE(bar->value(), value);
        QCOMPARE(bar->maximum(), maximum);
    }

    void aDelayedProgressShowsOnlyWhileTheStepRuns_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the step still runs") << Meanwhile::Nothing << true;
        QTest::newRow("cancelled") << Meanwhile::Cancel << false;
        QTest::newRow("its work ended: hidden") << Meanwhile::WorkEnds << false;
        // The box that says how a step ended stands in front: the progress waits until it closes.
        QTest::newRow("a box opens over the window") << Meanwhile::BoxOpens << false;
    }
    void aDelayedProgressShowsOnlyWhileTheStepRuns()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(bool, shown);
        QWidget window;
        window.show();
        common::WorkProgress progress(&window, "t", "x", "c", 50);
        QDialog box(&window);
        switch (meanwhile) {
        case Meanwhile::Nothing: break;
        case Meanwhile::Cancel:
            emit progress.canceled(); // its Cancel button
            QVERIFY(!progress.job()->report(0));
            break;
        case Meanwhile::WorkEnds: progress.hide(); break;
        case Meanwhile::BoxOpens:
            box.setModal(true);
            box.show();
            break;
        }
        QVERIFY(!progress.isVisible());
        if (shown) {
            QTRY_VERIFY(progress.isVisible());
            return;
        }
        QTest::qWait(300);
        QVERIFY(!progress.isVisible());
        if (meanwhile == Meanwhile::BoxOpens) {
            box.close();
            QTRY_VERIFY(progress.isVisible());
        }
    }

    // Past the job's point of no return the progress offers no Cancel, and a cancel that comes
    // anyway (the window's close) does not stop the job.
    void aJobPastItsPointOfNoReturnCannotBeCancelled()
    {
        QWidget window;
        window.show();
        common::WorkProgress progress(&window, "t", "x", "c");
        QVERIFY(progress.findChild<QPushButton*>());
        progress.job()->passNoReturn();
        QTRY_VERIFY(!progress.findChild<QPushButton*>());
        emit progress.canceled();
        QVERIFY(progress.job()->report(500));
        QVERIFY(!progress.cancelled());
    }
};

QTEST_MAIN(TestWorker)
#include "tst_worker.moc"
