// The lock closes every window but the main one, also when closing one deletes others.
#include "common/SessionLock.h"
#include "core/Session.h"
#include "support/LoggedInMainWindow.h"

#include <QCloseEvent>
#include <QTest>
#include <malloc.h>

namespace {

// A window that, once closed, deletes the windows it was given: as a window whose close cancels
// work and with it the work's progress dialog.
class TakesOthersAlong : public QWidget {
public:
    QList<QPointer<QWidget>> others;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        for (const QPointer<QWidget>& other : others)
            delete other.data();
        others.clear();
        event->accept();
    }
};

} // namespace

class TestLockClosingWindows : public QObject {
    Q_OBJECT

private slots:
    // Freed memory is filled with a pattern, so a window used after it was deleted crashes here
    // rather than reading what happened to stay behind.
    void initTestCase() { mallopt(M_PERTURB, 0x55); }

    void closesWindowsDeletedByAnotherClose()
    {
        testsupport::TestEnvironment env;
        testsupport::LoggedInMainWindow held(env);
        QVERIFY(held.open(0));
        // Each deletes all the others, so whichever the lock closes first takes the rest with it.
        std::vector<TakesOthersAlong*> windows;
        for (int i = 0; i < 4; ++i) {
            windows.push_back(new TakesOthersAlong);
            windows.back()->show();
        }
        QList<QPointer<QWidget>> standing;
        for (TakesOthersAlong* window : windows)
            standing << window;
        for (TakesOthersAlong* window : windows)
            for (TakesOthersAlong* other : windows)
                if (other != window)
                    window->others << other;
        common::SessionLock::request();
        QVERIFY(core::Session::instance().isLocked());
        int left = 0;
        for (const QPointer<QWidget>& window : standing)
            if (window) {
                QVERIFY(!window->isVisible());
                ++left;
            }
        QCOMPARE(left, 1);
        for (const QPointer<QWidget>& window : standing)
            delete window.data();
    }
};

QTEST_MAIN(TestLockClosingWindows)
#include "tst_lockclosingwindows.moc"
