// A window's worker: a job's result lands from the window's event loop after start() has
// returned, however quickly the job ends, so the window can set up its waiting state first.
#include "core/Worker.h"

#include <QTest>
#include <QWidget>

class TestWorker : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { core::Worker::setStartHookForTests({}); }

    void aJobThatEndsAtOnceStillLandsAfterTheStart()
    {
        // The job has ended before its result is awaited: the quickest a job can be.
        core::Worker::setStartHookForTests([](QFuture<void> job) { job.waitForFinished(); });
        QWidget window;
        core::Worker worker(&window);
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
        core::Worker::setStartHookForTests([](QFuture<void> job) { job.waitForFinished(); });
        bool landed = false;
        {
            QWidget window;
            core::Worker worker(&window);
            QVERIFY(worker.start([] { return 1; }, [&landed](int) { landed = true; }));
        }
        QCoreApplication::processEvents();
        QVERIFY(!landed);
    }
};

QTEST_MAIN(TestWorker)
#include "tst_worker.moc"
