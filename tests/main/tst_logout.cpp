// Log-out from the main window: the question, the wait box and its progress, then the main
// window gone, the key wiped and the login window shown again.

#include "common/FormRiwayatAktivitas.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "login/FormLogOut.h"
#include "main/FORM_UTAMA.h"
#include "main/ProgramHost.h"
#include "platform/SingleInstance.h"
#include "support/LoggedInMainWindow.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUuid>
#include <memory>
#include <unistd.h>

using Icon = platform::MessageBox::Icon;
using main_window::FORM_UTAMA;

namespace {
// An unreadable file and an empty one both give an empty array, so comparing two results tells
// only whether the bytes read are the same.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// One object runs every test, so init() builds the shared state afresh each time. The login is
// made on top of the environment: env must exist before loggedIn and outlive it.
class TestLogOut : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    int loginShown = 0;

    // Logs in and shows the main window for "Budiman". A failed login gives nullptr, which callers
    // check before going on. The language number picks the texts: in the rows below, 0 is
    // Indonesian and 1 is English.
    FORM_UTAMA* mainWindow(int language)
    {
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        if (!loggedIn->logIn(language))
            return nullptr;
        // A counter stands in for the login window, so a test can tell "shown once" from "not
        // shown" and no real window opens. The wait box below is the real one.
        core::windowHooks().loginWindow = [this] { ++loginShown; };
        core::windowHooks().logOutBox = &login::FormLogOut::showBox;
        return loggedIn->show("Budiman");
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        loginShown = 0;
    }
    void cleanup()
    {
        // Goes first, as it was built with a reference to *env.
        loggedIn.reset();
        env.reset();
    }

    void theRoadFromTheQuestionToTheLoginWindow_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("progress"); // after the first step
        QTest::newRow("id") << 0 << "Anda yakin ingin Log Out dari Akun Anda? \n(Budiman)"
                            << " Sedang menyimpan data . . . (1 %)";
        QTest::newRow("en") << 1 << "Are You sure to Log Out from your account? \n(Budiman)"
                            << " Saving all data . . . (1 %)";
    }
    // Drives the whole log-out by hand: the menu action takes step 1, steps 2 to 99 keep the
    // window alive, and step 100 ends the session.
    void theRoadFromTheQuestionToTheLoginWindow()
    {
        QFETCH(int, language);
        QFETCH(QString, question);
        QFETCH(QString, progress);
        // QPointer turns null when the window is deleted, which is how its end is checked below; a
        // plain pointer would be left dangling.
        QPointer<FORM_UTAMA> w = mainWindow(language);
        QVERIFY(w);
        // The answer has to be in place before the trigger, because the question is asked and
        // answered inside it.
        env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::Yes, question);
        w->findChild<QAction*>("menuLogOut")->trigger();

        auto* box = testsupport::topLevel<login::FormLogOut>();
        QVERIFY(box);
        QCOMPARE(box->findChild<QLabel*>("Label2")->text(), progress);
        QVERIFY(!w->isEnabled());
        QCOMPARE(w->findChild<QProgressBar*>("ProgressLogOut")->value(), 1);
        // Logging in ends with the last step, not with the Yes: the session still stands while the
        // box counts.
        QVERIFY(core::Session::instance().isLoggedIn());

        // Calls the timer's slot directly instead of waiting for ticks. From 1, these 98 calls
        // bring the count to 99.
        for (int step = 2; step < 100; ++step)
            w->TimerProgress_Timer();
        QVERIFY(w); // still there at 99
        QCOMPARE(loginShown, 0);
        w->TimerProgress_Timer();
        // Deferred deletions wait for an event loop, and none is running here, so they are sent by
        // hand before the pointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!testsupport::topLevel<login::FormLogOut>());
        QCOMPARE(loginShown, 1);
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!core::Session::instance().recordKey().isValid());
        QVERIFY(!core::UserConnection().isOpen());
        QCOMPARE(db::sealedConnectionCount(), 0); // no page key left in SQLite's memory
    }

    void answeringNoChangesNothing()
    {
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        // No question text is given here; its wording is checked in the test above.
        env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::No);
        w->menuLogOut_Click();
        QVERIFY(w->isEnabled());
        QVERIFY(!testsupport::topLevel<login::FormLogOut>());
        QVERIFY(core::Session::instance().isLoggedIn());
        QCOMPARE(loginShown, 0);
    }

    // The history window left open shows nothing of the user who left.
    void theHistoryWindowForgetsTheUser()
    {
        QPointer<FORM_UTAMA> w = mainWindow(0);
        QVERIFY(w);
        common::FormRiwayatAktivitas* history = common::FormRiwayatAktivitas::showHistory();
        QVERIFY(history);
        // There must be rows to begin with, or the zero at the end would prove nothing.
        QVERIFY(history->findChild<QAbstractItemView*>()->model()->rowCount() > 0);
        env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::Yes);
        w->menuLogOut_Click();
        // Steps 2 to 100 are 99 calls, the closing step included.
        for (int step = 2; step <= 100; ++step)
            w->TimerProgress_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Activation is sent by hand so that the rows are counted after the window has had its
        // chance to react to coming forward: none may be left over and none loaded again.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(history, &activate);
        QCOMPARE(history->findChild<QAbstractItemView*>()->model()->rowCount(), 0);
        history->close();
        // Runs any deletion the close has posted before cleanup() takes the environment down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Another account's database put in place of the user's after the login is never used: the
    // next reopen (here a category's load) finds it out, says so in the login's words and ends
    // the session at once. Neither file is written.
    void anotherAccountsDatabaseSwappedInEndsTheSession_data()
    {
        QTest::addColumn<QString>("swap");
        QTest::addColumn<QString>("why"); // <db> the user's database
        // Sealed under another account's key, the file does not open at all.
        const QString sealedOther = "The database file does not open with this account's key: it is damaged, belongs "
                                    "to another account, or is not a database (<db>). Nothing was written.";
        QTest::newRow("a copy") << "copy" << sealedOther;
        QTest::newRow("a hard link") << "hard link" << sealedOther;
        QTest::newRow("a link") << "link"
                                << "The user database <db> is a link; it is not used.";
    }
    void anotherAccountsDatabaseSwappedInEndsTheSession()
    {
        QFETCH(QString, swap);
        QFETCH(QString, why);
        QPointer<FORM_UTAMA> w = mainWindow(0);
        QVERIFY(w);
        const QString own = loggedIn->account().databasePath;
        const QString other = env->createAccount("ani", "anipunya1").databasePath;
        {
            db::Database ani;
            testsupport::openSealed(ani, other);
            ani.exec("INSERT INTO tbUlangTahun VALUES ('Teman Ani', '1 - 1 - 2000', '-')");
        }
        // The old file has to go first: neither QFile::copy nor the link calls replace an existing
        // name. A handle already open keeps the removed file on Unix, so the swap is met only when
        // the path is opened again.
        QVERIFY(QFile::remove(own));
        if (swap == "copy")
            QVERIFY(QFile::copy(other, own));
        else if (swap == "hard link")
            QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(own).constData()), 0);
        else
            QVERIFY(QFile::link(other, own));
        // Taken after the insert and the swap, so later differences come from the click alone.
        // With either kind of link, a write through the user's path would land in this file.
        const QByteArray otherBefore = bytesOf(other);

        // The path is known only at run time, so it replaces <db> here: the link row becomes "The
        // user database", the path, then "is a link; it is not used."
        env->expectBox(Icon::Critical, "Database Pengguna", platform::MessageBox::Ok,
                       "Maaf, database pengguna 'Budiman' tidak dapat dibuka atau tidak lengkap!\n" +
                           QString(why).replace("<db>", own) + "\nSilahkan coba lagi atau hubungi administrator Anda.");
        QTest::mouseClick(w->findChild<QPushButton*>("cmUlangTahun"), Qt::LeftButton);

        // No timer steps are called in this test: the session must already be over when the click
        // returns.
        QCOMPARE(loginShown, 1);
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!core::Session::instance().recordKey().isValid());
        QVERIFY(!core::UserConnection().isOpen());
        QVERIFY(!core::DataLoginConnection().isOpen());
        QVERIFY(!core::ActivityHistory::instance().isBound());
        // Deferred deletions are not sent here, so the window can still be asked: it must be
        // hidden, no longer the host's shown window, and its list empty.
        QVERIFY(w);
        QVERIFY(!w->isVisible());
        QVERIFY(!loggedIn->host().shownMainWindow());
        QCOMPARE(w->listModel()->rowCount(), 0);
        QCOMPARE(bytesOf(other), otherBefore);
    }
};

// The class is declared in this .cpp, so the moc output for its Q_OBJECT is included right after.
QTEST_MAIN(TestLogOut)
#include "tst_logout.moc"
