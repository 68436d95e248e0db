// The tray's icon while a user is logged in: its menu's items, what each runs and when it is off,
// in both languages; the icon's life with the session; the main window's close kept in the tray
// or not, and the window coming back from it.

#include "common/FormBukaKunci.h"
#include "common/ModuleProcedures.h"
#include "common/SessionLock.h"
#include "core/MainSettings.h"
#include "core/MenuEntries.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "main/FORM_UTAMA.h"
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"
#include "today/ReminderRows.h"
#include "today/Reminders.h"
#include "tray/TrayIcon.h"
#include "tray/TraySettings.h"
#include "tray/WindowRows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

using Icon = platform::MessageBox::Icon;
using main_window::FORM_UTAMA;
using tray::TrayIcon;

namespace {

const char* const kItems[] = {"trayCariCepat", "trayKunci", "trayHariIni", "trayTampilkan", "trayLogOut"};

QAction* item(const char* name)
{
    return TrayIcon::instance().menu()->findChild<QAction*>(QLatin1String(name));
}

common::FormBukaKunci* unlockDialog()
{
    return testsupport::topLevel<common::FormBukaKunci>();
}

} // namespace

class TestTrayIcon : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    bool trayThere = true;
    int quickFindRuns = 0;
    int loginShown = 0;

    // The main window logged in as "Budiman" in `language`, its session's services started (the
    // tray's icon among them), Quick Find's entry a recorder.
    FORM_UTAMA* mainWindow(int language = 0)
    {
        core::addMenuEntry({.name = "menuCariCepat",
                            .caption = {"Cari Cepat...", "Quick Find..."},
                            .onMain = [this](core::MainWindowPort&) { ++quickFindRuns; }});
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        if (!loggedIn->logIn(language))
            return nullptr;
        core::windowHooks().loginWindow = [this] { ++loginShown; };
        return loggedIn->show("Budiman");
    }

    // The session's state as the tray's commands change it, in one line.
    QString state(FORM_UTAMA* w) const
    {
        const core::Session& session = core::Session::instance();
        return QString("quick find %1, %2, %3%4, %5")
            .arg(quickFindRuns)
            .arg(session.isLocked() ? "locked" : "unlocked")
            .arg(w->isVisible() ? "shown" : "hidden")
            .arg(w->isMinimized() ? " minimised" : "")
            .arg(w->isEnabled() ? "working" : "logging out");
    }

    void typeUnlock()
    {
        QPointer<common::FormBukaKunci> dialog = unlockDialog();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>("textPassword")->setText("rahasia-1");
        dialog->findChild<QPushButton*>("cmBuka")->click();
        QTRY_VERIFY(!dialog);
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        trayThere = true;
        quickFindRuns = 0;
        loginShown = 0;
        tray::installWindowRows();
        today::installReminders(); // a click on a reminder raises the main window
        TrayIcon::setTrayAvailability([this] { return trayThere; });
    }
    void cleanup()
    {
        loggedIn.reset();
        env.reset();
    }

    // Each item's caption and whether it is on, as the session stands; the captions follow a
    // switch of the language made after the menu was (pictures with KTN_SHOTS).
    void theMenuSaysWhatItOffers_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("on"); // an item each, in order
        const QStringList id{"Cari Cepat...", "Kunci", "Hari Ini...", "Tampilkan ktn", "Keluar (Log Out)"};
        const QStringList en{"Quick Find...", "Lock", "Today...", "Show ktn", "Log Out"};
        const QStringList idLocked{"Cari Cepat...", "Buka Kunci...", "Hari Ini...", "Tampilkan ktn",
                                   "Keluar (Log Out)"};
        const QStringList enLocked{"Quick Find...", "Unlock...", "Today...", "Show ktn", "Log Out"};
        QTest::newRow("unlocked id") << "unlocked" << 0 << id << "11111";
        QTest::newRow("unlocked en") << "unlocked" << 1 << en << "11111";
        QTest::newRow("locked id") << "locked" << 0 << idLocked << "01011";
        QTest::newRow("locked en") << "locked" << 1 << enLocked << "01011";
        QTest::newRow("a modal window over ktn") << "modal" << 0 << id << "01010";
        QTest::newRow("logging out") << "logging out" << 0 << id << "00010";
        QTest::newRow("without Quick Find") << "no quick find" << 0 << id << "01111";
    }
    void theMenuSaysWhatItOffers()
    {
        QFETCH(QString, standing);
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        QFETCH(QString, on);
        FORM_UTAMA* w = mainWindow(1 - language);
        QVERIFY(w);
        QVERIFY(TrayIcon::instance().menu());
        QDialog modal(w);
        if (standing == "locked")
            common::SessionLock::request();
        else if (standing == "modal") {
            modal.setModal(true);
            modal.show();
        } else if (standing == "logging out")
            w->logOutNow();
        else if (standing == "no quick find")
            core::forgetMenuEntries();
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        if (standing != "unlocked" && standing != "locked")
            TrayIcon::instance().updateMenu(); // as the menu shows
        QStringList shown;
        QString enabled;
        for (const char* name : kItems) {
            shown << item(name)->text();
            enabled += item(name)->isEnabled() ? "1" : "0";
        }
        QCOMPARE(shown, captions);
        QCOMPARE(enabled, on);
        if (standing == "unlocked") {
            QMenu* menu = TrayIcon::instance().menu();
            menu->popup(QPoint(40, 40));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QVERIFY(testsupport::saveShot(menu, language == 0 ? "tray-id" : "tray-en"));
            menu->hide();
        }
    }

    // What each item runs; an item that is off runs nothing even when triggered.
    void eachItemRunsItsCommand_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after"); // the state
        QTest::newRow("Quick Find") << "trayCariCepat"
                                    << "shown"
                                    << "quick find 1, unlocked, shown, working";
        QTest::newRow("Quick Find while locked") << "trayCariCepat"
                                                 << "locked"
                                                 << "quick find 0, locked, shown, working";
        QTest::newRow("Quick Find, a modal window come since the menu showed")
            << "trayCariCepat"
            << "modal"
            << "quick find 0, unlocked, shown, working";
        QTest::newRow("Lock") << "trayKunci"
                              << "shown"
                              << "quick find 0, locked, shown, working";
        QTest::newRow("Unlock... shows the window") << "trayKunci"
                                                    << "locked and hidden"
                                                    << "quick find 0, locked, shown, working";
        QTest::newRow("Show a hidden window") << "trayTampilkan"
                                              << "hidden"
                                              << "quick find 0, unlocked, shown, working";
        QTest::newRow("Show a minimised window") << "trayTampilkan"
                                                 << "minimised"
                                                 << "quick find 0, unlocked, shown, working";
        QTest::newRow("Today") << "trayHariIni"
                               << "shown"
                               << "quick find 0, unlocked, shown, working";
        QTest::newRow("Today while locked") << "trayHariIni"
                                            << "locked"
                                            << "quick find 0, locked, shown, working";
        QTest::newRow("Log Out, shown first") << "trayLogOut"
                                              << "hidden"
                                              << "quick find 0, unlocked, shown, logging out";
        QTest::newRow("Log Out while locked, answered No") << "trayLogOut"
                                                           << "locked and hidden"
                                                           << "quick find 0, locked, shown, working";
    }
    void eachItemRunsItsCommand()
    {
        QFETCH(QString, item);
        QFETCH(QString, before);
        QFETCH(QString, after);
        FORM_UTAMA* w = mainWindow();
        QVERIFY(w);
        if (before.startsWith("locked"))
            common::SessionLock::request();
        if (before.endsWith("hidden"))
            w->hide();
        if (before == "minimised")
            w->showMinimized();
        QDialog modal(w);
        if (before == "modal") {
            modal.setModal(true);
            modal.show();
        }
        if (item == "trayLogOut" && before == "hidden")
            env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::Yes,
                           "Anda yakin ingin Log Out dari Akun Anda? \n(Budiman)");
        if (item == "trayLogOut" && before == "locked and hidden")
            env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::No);
        ::item(qPrintable(item))->trigger();
        QCOMPARE(state(w), after);
        // Only Today's item opens the "Hari Ini" window, and only unlocked.
        const QWidgetList windows = QApplication::topLevelWidgets();
        const bool todayShown = std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
            return window->objectName() == QLatin1String("FormHariIni") && window->isVisible();
        });
        QCOMPARE(todayShown, item == "trayHariIni" && before == "shown");
        if (core::Session::instance().isLocked() && w->isVisible())
            QTRY_VERIFY(unlockDialog() && unlockDialog()->isVisible());
    }

    // The icon shows at the session's start with the user in its tip, stays over a lock and goes
    // at the log-out, which ends the session as ever with the window in the tray.
    void theIconLivesWithTheSession()
    {
        QVERIFY(tray::saveTraySettings({.keepInTray = true}));
        QPointer<FORM_UTAMA> w = mainWindow();
        QVERIFY(w);
        QSystemTrayIcon* icon = TrayIcon::instance().icon();
        QVERIFY(icon);
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->toolTip(), QString("ktn - Budiman"));

        common::SessionLock::request();
        QVERIFY(core::Session::instance().isLocked());
        QCOMPARE(TrayIcon::instance().icon(), icon);
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->toolTip(), QString("ktn - Budiman (terkunci)"));
        typeUnlock();
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->toolTip(), QString("ktn - Budiman"));

        QVERIFY(!w->close());
        QVERIFY(!QApplication::quitOnLastWindowClosed());
        env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::Yes);
        item("trayLogOut")->trigger();
        for (int step = 2; step <= 100; ++step)
            w->TimerProgress_Timer();
        QVERIFY(!TrayIcon::instance().icon()); // before the window it belongs to goes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QCOMPARE(loginShown, 1);
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(QApplication::quitOnLastWindowClosed());
    }

    // A session that ends at once (its database replaced under it) takes the icon with it, though
    // its main window stays until the next login; the window hidden in the tray no longer keeps
    // the program.
    void theIconGoesWhenTheSessionEndsAtOnce()
    {
        QVERIFY(tray::saveTraySettings({.keepInTray = true}));
        FORM_UTAMA* w = mainWindow();
        QVERIFY(w);
        QVERIFY(!w->close());
        common::LogOutAtOnce();
        QCOMPARE(loginShown, 1);
        QVERIFY(!TrayIcon::instance().icon());
        QVERIFY(QApplication::quitOnLastWindowClosed());
    }

    // The main window's close with the setting on and off, a tray there or not, locked or not:
    // hidden in the tray, or what the close always did (closed; locked, the log-out's question).
    void theCloseKeepsKtnInTheTrayOnlyWhenItCan_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("after");
        QTest::newRow("off") << false << true << false << "closed, hidden, ends with its last window";
        QTest::newRow("off, locked") << false << true << true << "asked, shown, ends with its last window";
        QTest::newRow("on") << true << true << false << "kept, hidden, goes on without a window";
        QTest::newRow("on, locked") << true << true << true << "kept, hidden, goes on without a window";
        QTest::newRow("on, no tray") << true << false << false << "closed, hidden, ends with its last window";
        QTest::newRow("on, no tray, locked") << true << false << true << "asked, shown, ends with its last window";
    }
    void theCloseKeepsKtnInTheTrayOnlyWhenItCan()
    {
        QFETCH(bool, keep);
        QFETCH(bool, tray);
        QFETCH(bool, locked);
        QFETCH(QString, after);
        QVERIFY(tray::saveTraySettings({.keepInTray = keep}));
        trayThere = tray;
        FORM_UTAMA* w = mainWindow();
        QVERIFY(w);
        if (locked)
            common::SessionLock::request();
        if (after.startsWith("asked"))
            env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::No);
        const int boxes = env->boxes().size();
        const bool closed = w->close();
        const QString outcome = env->boxes().size() > boxes ? "asked" : closed ? "closed" : "kept";
        QCOMPARE(
            QString("%1, %2, %3")
                .arg(outcome, w->isVisible() ? "shown" : "hidden",
                     QApplication::quitOnLastWindowClosed() ? "ends with its last window" : "goes on without a window"),
            after);
        QVERIFY(core::Session::instance().isLoggedIn());
        QCOMPARE(core::Session::instance().isLocked(), locked);
    }

    // A window kept in the tray comes back from the tray's Show, the icon's click, a click on a
    // reminder or a second copy's ask, with its unlock dialog when locked, even for a lock that came while it was
    // hidden; the program then ends with its last window again.
    void theHiddenWindowComesBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("lock"); // none, before the close, while hidden
        QTest::newRow("Show") << "show"
                              << "none";
        QTest::newRow("Show, locked before") << "show"
                                             << "before";
        QTest::newRow("Show, locked while hidden") << "show"
                                                   << "while hidden";
        QTest::newRow("the click") << "click"
                                   << "none";
        QTest::newRow("the click, locked while hidden") << "click"
                                                        << "while hidden";
        QTest::newRow("a reminder's click") << "reminder"
                                            << "none";
        QTest::newRow("a reminder's click, locked while hidden") << "reminder"
                                                                 << "while hidden";
        QTest::newRow("a second copy") << "second copy"
                                       << "none";
        QTest::newRow("a second copy, locked while hidden") << "second copy"
                                                            << "while hidden";
    }
    void theHiddenWindowComesBack()
    {
        QFETCH(QString, how);
        QFETCH(QString, lock);
        QVERIFY(tray::saveTraySettings({.keepInTray = true}));
        FORM_UTAMA* w = mainWindow();
        QVERIFY(w);
        if (lock == "before")
            common::SessionLock::request();
        QVERIFY(!w->close());
        QVERIFY(!w->isVisible());
        if (lock == "while hidden") {
            common::SessionLock::request(); // the idle time's
            QVERIFY(core::Session::instance().isLocked());
        }
        if (lock != "none") {
            QVERIFY(unlockDialog());
            QVERIFY(!unlockDialog()->isVisible());
        }
        if (how == "show")
            item("trayTampilkan")->trigger();
        else if (how == "click")
            emit TrayIcon::instance().icon()->activated(QSystemTrayIcon::Trigger);
        else if (how == "reminder")
            emit today::Reminders::instance().activated();
        else
            loggedIn->host().raiseWindow();
        QVERIFY(w->isVisible());
        QVERIFY(QApplication::quitOnLastWindowClosed());
        if (lock != "none")
            QTRY_VERIFY(unlockDialog() && unlockDialog()->isVisible());
    }

    // The click hides a window that shows, where there is a tray to bring it back from.
    void theClickHidesTheWindow_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a tray") << true << false;
        QTest::newRow("no tray") << false << true;
    }
    void theClickHidesTheWindow()
    {
        QFETCH(bool, tray);
        QFETCH(bool, shown);
        trayThere = tray;
        FORM_UTAMA* w = mainWindow();
        QVERIFY(w);
        emit TrayIcon::instance().icon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(w->isVisible(), shown);
        emit TrayIcon::instance().icon()->activated(QSystemTrayIcon::Context);
        QCOMPARE(w->isVisible(), shown);
    }
};

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
