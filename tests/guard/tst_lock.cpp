// The lock of a logged-in session: what asks for it (the menu and Ctrl+L, the idle time, the
// desktop's screen lock on the session bus), what it does (windows closed, the list emptied, the
// key wiped, the clipboard cleared, the unlock dialog), the unlock and the log-out from there,
// the history entries, and the wait for typed work.
//
// The program listens to the session bus: the test runs on a private one of its own, so the
// signal it sends never reaches the desktop it runs on (see main() below).
#include "common/FormBukaKunci.h"
#include "common/SessionLock.h"
#include "core/ActivityHistory.h"
#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/SecretClipboard.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "editors/base/RecordEditor.h"
#include "guard/LockWatch.h"
#include "guard/WindowRows.h"
#include "login/FormLogOut.h"
#include "main/FORM_UTAMA.h"
#include "manage/ManageWindow.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "support/Editors.h"
#include "support/FakeMainWindow.h"
#include "support/LoggedInMainWindow.h"
#include "support/Looks.h"
#include "support/RunAgainUnder.h"
#include "support/SessionRecords.h"
#include "support/TestEnvironment.h"
#include "support/WindowManagerClose.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

using common::FormBukaKunci;
using core::DataCategory;
using core::Session;
using main_window::FORM_UTAMA;
using testsupport::addSocialRecord;
using testsupport::historyTexts;
using Icon = platform::MessageBox::Icon;
using namespace std::chrono_literals;

namespace {
constexpr char kPassword[] = "rahasia-1";

template <class T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

// A label shown with all of its text: wide and high enough for it, once its window has laid
// it out.
bool shownWhole(QLabel* label)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!label->isVisible() || label->width() <= 0)
        return false;
    return label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                             : label->sizeHint().width() <= label->width();
}

FormBukaKunci* unlockDialog()
{
    return testsupport::topLevel<FormBukaKunci>();
}

// Sends the screen saver's signal on a connection of its own, as the desktop would.
void sendScreenSaverActive(bool active, const QString& interface = "org.freedesktop.ScreenSaver")
{
    QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "tst-lock-desktop");
    QDBusMessage signal =
        QDBusMessage::createSignal("/" + QString(interface).replace('.', '/'), interface, "ActiveChanged");
    signal << active;
    QVERIFY(desktop.send(signal));
}
} // namespace

class TestLock : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    int loginShown = 0;

    // The main window of the default account as the program shows it, with every hook installed;
    // `category` listed.
    FORM_UTAMA* mainWindow(int language, std::optional<DataCategory> category = DataCategory::JejaringSosial)
    {
        testsupport::installEditorRows();
        manage::installWindowRows();
        guard::installWindowRows();
        guard::LockWatch::instance().start(); // as the program starts it
        core::windowHooks().loginWindow = [this] { ++loginShown; };
        core::windowHooks().logOutBox = &login::FormLogOut::showBox;
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        if (!loggedIn->logIn(language))
            return nullptr;
        FORM_UTAMA* w = loggedIn->show("Budiman", false);
        // The start's own first list would otherwise come whenever the event loop first runs,
        // which may be after an unlock the test is timing its history by.
        if (w)
            if (auto* start = w->findChild<QTimer*>(QStringLiteral("timerDefaultTampilkanData")))
                start->stop();
        if (w && category)
            w->loadCategory(*category);
        return w;
    }

    // The main window listing the birthdays, with one: the manage window opens on it.
    FORM_UTAMA* mainWindowWithABirthday()
    {
        FORM_UTAMA* w = mainWindow(0, DataCategory::UlangTahun);
        if (!w)
            return nullptr;
        db::Recordset rs(core::UserConnection());
        rs.open(db::Query::all("tbUlangTahun"));
        rs.addNew({"Kawan", "1 - 1 - 2000", "-"});
        w->loadCategory(DataCategory::UlangTahun);
        return w;
    }

    // What a lock shows: the session locked with its key wiped, the main window emptied and its
    // commands off, and the unlock dialog over it with the user name as typed.
    void checkLocked(FORM_UTAMA* w, const QString& lockedNote)
    {
        QVERIFY(Session::instance().isLoggedIn());
        QVERIFY(Session::instance().isLocked());
        QVERIFY(!Session::instance().recordKey().isValid());
        QCOMPARE(w->listModel()->rowCount(), 0);
        QCOMPARE(w->panelText(1), lockedNote);
        QCOMPARE(w->panelText(3), QString());
        QCOMPARE(w->panelText(4), QString());
        QCOMPARE(w->windowTitle(), QString("Kestrana - "));
        QVERIFY(!child<QPushButton>(w, "cmBaru")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "cmJejaringSosial")->isEnabled());
        QVERIFY(!child<QAction>(w, "menuLogOut")->isEnabled());
        FormBukaKunci* dialog = unlockDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // Nothing modal: a modal dialog swallows the main window's close, which must reach the
        // log-out.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(QGuiApplication::modalWindow(), nullptr);
        QCOMPARE(child<QLineEdit>(dialog, "TextNamaPengguna")->text(), QString("Budiman"));
        QCOMPARE(child<QLineEdit>(dialog, "textPassword")->echoMode(), QLineEdit::Password);
    }

    // Types `password` into the unlock dialog and waits for its check.
    void typeUnlock(const QString& password)
    {
        QPointer<FormBukaKunci> dialog = unlockDialog();
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "textPassword")->setText(password);
        child<QPushButton>(dialog, "cmBuka")->click();
        QTRY_VERIFY(!dialog || !dialog->isChecking());
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        loginShown = 0;
    }
    void cleanup()
    {
        loggedIn.reset();
        env.reset();
    }

    // "Kunci" stands in the "Menu" before the account's items; it and Ctrl+L lock at once.
    void theMenuItemAndItsKey_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("lockedNote");
        QTest::newRow("menu, id") << 0 << false << "Kunci"
                                  << "Terkunci";
        QTest::newRow("menu, en") << 1 << false << "Lock"
                                  << "Locked";
        QTest::newRow("Ctrl+L") << 0 << true << "Kunci"
                                << "Terkunci";
    }
    void theMenuItemAndItsKey()
    {
        QFETCH(int, language);
        QFETCH(bool, byKey);
        QFETCH(QString, item);
        QFETCH(QString, lockedNote);
        FORM_UTAMA* w = mainWindow(language);
        QVERIFY(w);
        addSocialRecord("Kawan", "sandi-kawan");
        w->loadCategory(DataCategory::JejaringSosial);
        QCOMPARE(w->listModel()->rowCount(), 1);
        QStringList items;
        for (QAction* a : child<QMenu>(w, "menuMenu")->actions())
            items << (a->menu() ? a->menu()->objectName() : a->objectName());
        QCOMPARE(items.mid(items.indexOf("menuKunci")), (QStringList{"menuKunci", "menuAkun"}));
        QAction* lock = child<QAction>(w, "menuKunci");
        QCOMPARE(lock->text(), item);
        QCOMPARE(lock->shortcut(), QKeySequence("Ctrl+L"));
        core::SecretClipboard::copySecret("sandi-kawan");

        if (byKey) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
        } else {
            lock->trigger();
        }
        checkLocked(w, lockedNote);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QVERIFY(!core::UserConnection().isOpen());
        // No connection keeps the page key in SQLite's memory, whoever held one.
        QCOMPARE(db::sealedConnectionCount(), 0);
        // A second request changes nothing: one dialog.
        common::SessionLock::request();
        QVERIFY(unlockDialog()); // one, or the support has failed the test
    }

    // The lock's key works in every window of the program, not only the main window: typed in
    // a dialog in front, it locks and the dialog goes.
    void theKeyLocksFromEveryWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("record editor") << "editor";
        QTest::newRow("manage window") << "manage";
        QTest::newRow("settings window") << "settings";
        QTest::newRow("password generator") << "generator";
    }
    void theKeyLocksFromEveryWindow()
    {
        QFETCH(QString, window);
        FORM_UTAMA* w = mainWindowWithABirthday();
        QVERIFY(w);
        QPointer<QWidget> shown;
        bool lockedInside = false;
        env->runOnNextModal([&](QWidget* modal) {
            shown = modal;
            QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClick(focus, Qt::Key_L, Qt::ControlModifier);
            lockedInside = Session::instance().isLocked();
        });
        if (window == "editor")
            std::unique_ptr<QDialog>(core::makeRecordEditor(DataCategory::UlangTahun, w))->exec();
        else if (window == "manage")
            w->cmManage_Click();
        else if (window == "settings")
            w->menuaPengaturan_Click();
        else
            child<QAction>(w, "menuPembuatPassword")->trigger();
        QVERIFY(lockedInside);
        QVERIFY(!shown || !shown->isVisible());
        checkLocked(w, "Terkunci");
    }

    // A lock that falls while the editor's "saved" box stands leaves the user's data closed:
    // what the save would still do after the box (empty the boxes, read the lists again, write
    // the history) waits for nothing and opens nothing; the record stays stored.
    void aLockInTheSavedBoxKeepsTheDataClosed()
    {
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        core::MainSettings& settings = core::MainSettings::instance();
        for (const auto& [setting, value] :
             {std::pair{core::Setting::cekPesanKonfirmasi, 0}, std::pair{core::Setting::cekAutoRefresh, 1},
              std::pair{core::Setting::cekTampilkanPesanSimpan, 1}, std::pair{core::Setting::cekKosongkanInput, 1},
              std::pair{core::Setting::CekTutupForm, 0}, std::pair{core::Setting::cekRiwayatAktivitas, 1}})
            QVERIFY(settings.setValue(setting, value));
        const QString path = loggedIn->account().databasePath;
        const qsizetype entries = historyTexts(*env, path).size();
        bool openAfterTheBox = true;
        env->runOnNextModal([&](QWidget* window) {
            auto* editor = qobject_cast<editors::RecordEditor*>(window);
            QVERIFY(editor);
            editor->GotFocus(0);
            QTest::keyClicks(editor->textBox(0), "Kawan");
            child<QPushButton>(editor, "cmVerifikasi")->click(); // the other rows "-"
            env->expectBox(Icon::Information, "Sukses");
            env->whenNextBoxShows([] { common::SessionLock::request(); });
            child<QPushButton>(editor, "cmSimpan")->click();
            openAfterTheBox = core::UserConnection().isOpen() || core::ActivityHistory::instance().isBound();
        });
        std::unique_ptr<QDialog>(core::makeRecordEditor(DataCategory::JejaringSosial, w))->exec();
        QVERIFY(Session::instance().isLocked());
        QVERIFY(!openAfterTheBox);
        // What the opener writes once its editor is back (New's history entry) writes nothing.
        QCOMPARE(core::AppendActivityEntry(ui::InBoth{"Jendela input ditutup", "Input window closed"}), QString());
        QVERIFY(!core::UserConnection().isOpen());
        QVERIFY(!core::ActivityHistory::instance().isBound());
        checkLocked(w, "Terkunci");
        QCOMPARE(env->rows(path, "tbJejaringSosial").size(), 1);
        // The list after the save, then the lock: nothing after it until the unlock.
        QCOMPARE(historyTexts(*env, path).mid(entries).last(), QString("Sesi dikunci"));
    }

    // A recordset left open on the user's data loses the key with the session: its secrets no
    // longer open.
    void theKeyIsWiped()
    {
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        addSocialRecord("Kawan", "sandi-kawan");
        db::Recordset held(core::UserConnection());
        held.open(db::Query::all("tbJejaringSosial"));
        const int password = held.fieldIndex("Password");
        QVERIFY(held.holdsRecordKey());
        QCOMPARE(held.valueAt(0, password), QString("sandi-kawan"));
        held.sort(password, true); // keeps the column's clear texts

        common::SessionLock::request();
        QVERIFY(Session::instance().isLocked());
        QVERIFY(!held.holdsRecordKey());
        QCOMPARE(held.valueAt(0, password), QString());
        QVERIFY(held.isUnreadable(0, password));
        QVERIFY(!held.find(password, "sandi-kawan"));
    }

    // Every window of the user but the main window closes; a window that holds nothing typed
    // does not hold the lock up.
    void otherWindowsClose()
    {
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        QPointer<QWidget> editor;
        bool lockedInside = false;
        env->runOnNextModal([&](QWidget* modal) {
            editor = modal;
            common::SessionLock::request();
            lockedInside = Session::instance().isLocked();
        });
        std::unique_ptr<QDialog>(core::makeRecordEditor(DataCategory::JejaringSosial, w))->exec();
        QVERIFY(lockedInside);
        QVERIFY(!editor || !editor->isVisible());
        checkLocked(w, "Terkunci");
    }

    // No input for the set minutes locks; input meanwhile starts the time again; 0 never locks.
    void theIdleTime_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("inputAfterSeconds"); // -1: none
        QTest::addColumn<int>("checkAfterSeconds");
        QTest::addColumn<bool>("locks");
        QTest::newRow("the minutes passed") << 5 << -1 << 300 << true;
        QTest::newRow("a second short") << 5 << -1 << 299 << false;
        QTest::newRow("input meanwhile") << 5 << 120 << 300 << false;
        QTest::newRow("the minutes since the input") << 5 << 120 << 420 << true;
        QTest::newRow("never") << 0 << -1 << 7200 * 60 << false;
    }
    void theIdleTime()
    {
        QFETCH(int, minutes);
        QFETCH(int, inputAfterSeconds);
        QFETCH(int, checkAfterSeconds);
        QFETCH(bool, locks);
        QVERIFY(platform::SettingsStore::write("keamanan", {{"spinMenitKunci", QString::number(minutes)}}));
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        guard::LockWatch& watch = guard::LockWatch::instance();
        QVERIFY(watch.isStarted());
        QVERIFY(watch.timer().isActive());
        QTest::keyClick(child<QTableView>(w, "LV"), Qt::Key_Home); // the time starts with the last input
        QCOMPARE(watch.lastInput(), platform::Clock::now());
        if (inputAfterSeconds >= 0) {
            env->advanceClock(std::chrono::seconds(inputAfterSeconds));
            QTest::keyClick(child<QTableView>(w, "LV"), Qt::Key_Down);
            env->advanceClock(std::chrono::seconds(checkAfterSeconds - inputAfterSeconds));
        } else {
            env->advanceClock(std::chrono::seconds(checkAfterSeconds));
        }
        watch.expire();
        QCOMPARE(Session::instance().isLocked(), locks);
        QCOMPARE(unlockDialog() != nullptr, locks);
    }

    // Stopped (at the program's end, or by the shared-state reset), the watch no longer sees the
    // program's input and its timer stands.
    void aStoppedWatchSeesNothing()
    {
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        guard::LockWatch& watch = guard::LockWatch::instance();
        const QDateTime started = watch.lastInput();
        watch.stop();
        QVERIFY(!watch.isStarted());
        QVERIFY(!watch.timer().isActive());
        env->advanceClock(std::chrono::seconds(60));
        QTest::keyClick(child<QTableView>(w, "LV"), Qt::Key_Down);
        QCOMPARE(watch.lastInput(), started);
    }

    // The desktop locking its screen locks, unless the settings say not to follow it.
    void theDesktopsScreenLock_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("follow");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("locks");
        const QString freedesktop = "org.freedesktop.ScreenSaver";
        QTest::newRow("screen locked") << freedesktop << "1" << true << true;
        QTest::newRow("screen unlocked") << freedesktop << "1" << false << false;
        QTest::newRow("not followed") << freedesktop << "0" << true << false;
        QTest::newRow("GNOME's screen locked") << "org.gnome.ScreenSaver"
                                               << "1" << true << true;
        QTest::newRow("another interface") << "org.freedesktop.PowerManagement"
                                           << "1" << true << false;
    }
    void theDesktopsScreenLock()
    {
        QFETCH(QString, interface);
        QFETCH(QString, follow);
        QFETCH(bool, active);
        QFETCH(bool, locks);
        QVERIFY(platform::SettingsStore::write("keamanan", {{"cekKunciSaatLayarTerkunci", follow}}));
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        QVERIFY(guard::LockWatch::instance().listensToSessionBus());
        sendScreenSaverActive(active, interface);
        if (locks) {
            QTRY_VERIFY(Session::instance().isLocked());
            checkLocked(w, "Terkunci");
        } else {
            // The signal has come when one sent after it has.
            sendScreenSaverActive(false);
            QTest::qWait(200);
            QVERIFY(!Session::instance().isLocked());
        }
    }

    // A wrong password gets the login's box and the dialog stays; the right one brings the main
    // window back on the category it showed, with the key and the commands.
    void unlockWrongThenRight_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("id, social network")
            << 0 << DataCategory::JejaringSosial << "Salah!"
            << "Maaf, Nama Pengguna atau Password Anda Salah atau Anda Tidak Terdaftar!\nSilahkan periksa kembali!";
        QTest::newRow("en, birthdays")
            << 1 << DataCategory::UlangTahun << "Wrong!"
            << "Sorry, User Name or Password is Wrong or You're Not Registered!\nPlease check it!";
    }
    void unlockWrongThenRight()
    {
        QFETCH(int, language);
        QFETCH(DataCategory, category);
        QFETCH(QString, title);
        QFETCH(QString, text);
        FORM_UTAMA* w = mainWindow(language, category);
        QVERIFY(w);
        addSocialRecord("Kawan", "sandi-kawan");
        w->loadCategory(category);
        const QString caption = w->windowTitle();
        const int rows = w->listModel()->rowCount();
        common::SessionLock::request();
        QVERIFY(Session::instance().isLocked());

        env->expectBox(Icon::Critical, title, platform::MessageBox::Ok, text);
        typeUnlock("rahasia-2");
        QVERIFY(Session::instance().isLocked());
        QVERIFY(unlockDialog());
        QCOMPARE(child<QLineEdit>(unlockDialog(), "textPassword")->text(), QString());

        typeUnlock(kPassword);
        QTRY_VERIFY(!unlockDialog());
        QVERIFY(!Session::instance().isLocked());
        QVERIFY(Session::instance().recordKey().isValid());
        QCOMPARE(w->currentCategory(), std::optional<DataCategory>(category));
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->listModel()->rowCount(), rows);
        QVERIFY(child<QPushButton>(w, "cmBaru")->isEnabled());
        QVERIFY(child<QAction>(w, "menuLogOut")->isEnabled());
        QVERIFY(core::UserConnection().isOpen());
        // The secrets open again.
        db::Recordset read(core::UserConnection());
        read.open(db::Query::all("tbJejaringSosial"));
        QCOMPARE(read.valueAt(0, read.fieldIndex("Password")), QString("sandi-kawan"));
    }

    // The unlock holds the session's verifier to the login's bounds through the same check: with
    // the program's cost raised above the account's, even the right password opens nothing,
    // and nothing is derived.
    void unlockHoldsTheVerifierToTheLoginsBounds()
    {
        FORM_UTAMA* w = mainWindow(0, DataCategory::JejaringSosial);
        QVERIFY(w);
        common::SessionLock::request();
        crypto::useTestCost({2, 16 * 1024});
        env->expectBox(Icon::Critical, "Salah!", platform::MessageBox::Ok,
                       "Maaf, Nama Pengguna atau Password Anda Salah atau Anda Tidak Terdaftar!\nSilahkan periksa "
                       "kembali!");
        typeUnlock(kPassword);
        QVERIFY(Session::instance().isLocked());
        QVERIFY(!Session::instance().recordKey().isValid());
        QVERIFY(unlockDialog());

        crypto::useTestCost();
        typeUnlock(kPassword);
        QTRY_VERIFY(!unlockDialog());
        QVERIFY(!Session::instance().isLocked());
    }

    // Locked before any category was listed: the unlock lists none.
    void unlockWithoutACategory()
    {
        FORM_UTAMA* w = mainWindow(0, std::nullopt);
        QVERIFY(w);
        common::SessionLock::request();
        typeUnlock(kPassword);
        QTRY_VERIFY(!unlockDialog());
        QCOMPARE(w->currentCategory(), std::nullopt);
        QCOMPARE(w->panelText(1), QString("Database Siap!"));
        QVERIFY(!child<QPushButton>(w, "cmBaru")->isEnabled()); // as before: nothing listed
        QVERIFY(child<QPushButton>(w, "cmJejaringSosial")->isEnabled());
    }

    // "Log Out" ends the session as the menu's log-out does, without its question. Closing the
    // main window or the dialog (their own close, the window manager's, Escape) asks the
    // log-out's question: Yes logs out (the window never only hides, leaving a locked session
    // behind), No leaves the lock as it was.
    void logOutFromTheUnlockDialog_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer"); // of the question; 0: none asked
        QTest::newRow("Log Out") << "Log Out" << 0;
        QTest::newRow("main window closed, yes") << "main close" << int(platform::MessageBox::Yes);
        QTest::newRow("main window closed, no") << "main close" << int(platform::MessageBox::No);
        QTest::newRow("main window closed by the desktop, yes")
            << "main desktop close" << int(platform::MessageBox::Yes);
        QTest::newRow("dialog closed by the desktop, yes") << "dialog desktop close" << int(platform::MessageBox::Yes);
        QTest::newRow("dialog closed by the desktop, no") << "dialog desktop close" << int(platform::MessageBox::No);
        QTest::newRow("Escape, yes") << "Escape" << int(platform::MessageBox::Yes);
        QTest::newRow("Escape, no") << "Escape" << int(platform::MessageBox::No);
    }
    void logOutFromTheUnlockDialog()
    {
        QFETCH(QString, way);
        QFETCH(int, answer);
        QPointer<FORM_UTAMA> w = mainWindow(0);
        QVERIFY(w);
        common::SessionLock::request();
        QPointer<FormBukaKunci> dialog = unlockDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (answer != 0)
            env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::Answer(answer),
                           "Anda yakin ingin Log Out dari Akun Anda? \n(Budiman)");
        if (way == "Log Out") {
            QTest::mouseClick(child<QPushButton>(dialog, "cmLogOut"), Qt::LeftButton);
        } else if (way == "main close") {
            w->close();
        } else if (way == "main desktop close") {
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QVERIFY(!testsupport::closeFromWindowManager(w));
        } else if (way == "dialog desktop close") {
            QVERIFY(!testsupport::closeFromWindowManager(dialog));
        } else {
            dialog->activateWindow();
            QTest::keyClick(child<QLineEdit>(dialog, "textPassword"), Qt::Key_Escape);
        }
        QTRY_COMPARE(env->pendingAnswers(), 0); // the desktop's close asks once it is over
        QVERIFY(w->isVisible());                // until the log-out's progress ends
        if (answer == platform::MessageBox::No) {
            QVERIFY(dialog && dialog->isVisible());
            QVERIFY(Session::instance().isLocked());
            QVERIFY(!testsupport::topLevel<login::FormLogOut>());
            QCOMPARE(loginShown, 0);
            return;
        }
        QTRY_VERIFY(!unlockDialog());
        QVERIFY(testsupport::topLevel<login::FormLogOut>());
        for (int step = 2; step <= 100; ++step)
            w->TimerProgress_Timer();
        // A tick of the progress's own clock after its end (a busy machine's) ends nothing twice.
        w->TimerProgress_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QCOMPARE(loginShown, 1);
        QVERIFY(!Session::instance().isLoggedIn());
        QVERIFY(!Session::instance().isLocked());
    }

    // The history has the lock and the unlock in the logging language, whatever the interface's.
    void historyEntries_data()
    {
        QTest::addColumn<int>("logging");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("id") << 0 << QStringList{"Sesi dikunci", "Sesi dibuka kembali"};
        QTest::newRow("en") << 1 << QStringList{"Session locked", "Session unlocked"};
    }
    void historyEntries()
    {
        QFETCH(int, logging);
        QFETCH(QStringList, entries);
        QVERIFY(core::SaveLoggingLanguage(logging));
        FORM_UTAMA* w = mainWindow(1 - logging);
        QVERIFY(w);
        const QString path = loggedIn->account().databasePath;
        common::SessionLock::request();
        QCOMPARE(historyTexts(*env, path).mid(historyTexts(*env, path).size() - 1), entries.mid(0, 1));
        typeUnlock(kPassword);
        QTRY_VERIFY(!unlockDialog());
        // The listing of the category comes between them.
        const QStringList texts = historyTexts(*env, path);
        QCOMPARE(texts.last(), entries.last());
        QCOMPARE(texts.at(texts.size() - 3), entries.first());
    }

    // Typed work holds the lock up, with a note, until the editor is cancelled, put back or
    // saved; then the lock comes and closes whatever is still open.
    void theLockWaitsForAnEditor_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("stored");
        QTest::newRow("cancelled") << "cmBatal" << 0;
        QTest::newRow("put back") << "cmReset" << 0;
        QTest::newRow("saved") << "cmSimpan" << 1;
    }
    void theLockWaitsForAnEditor()
    {
        QFETCH(QString, ending);
        QFETCH(int, stored);
        FORM_UTAMA* w = mainWindow(1);
        QVERIFY(w);
        bool waited = false;
        bool gaveUp = false;
        QString note;
        bool noteWhole = false;
        QString editorNote;
        bool whole = false;
        env->runOnNextModal([&](QWidget* window) {
            // Whatever fails here, the editor goes, and the test with it.
            auto cancel = qScopeGuard([window] { static_cast<QDialog*>(window)->reject(); });
            auto* editor = qobject_cast<editors::RecordEditor*>(window);
            QVERIFY(editor);
            for (int row = 0; row < editor->rowCount(); ++row) {
                editor->GotFocus(row);
                editor->textBox(row)->setText(QStringLiteral("typed %1").arg(row));
            }
            QTest::keyClicks(editor->textBox(0), "!");
            auto* waitNote = child<QLabel>(editor, "LabelKunciMenunggu");
            QVERIFY(waitNote);
            QVERIFY(!waitNote->isVisible());
            // The lock's key, typed where the person is typing.
            QTest::keyClick(editor->textBox(0), Qt::Key_L, Qt::ControlModifier);
            QCOMPARE(editor->textBox(0)->text(), QString("typed 0!"));
            waited = !Session::instance().isLocked() && common::SessionLock::instance().isWaiting();
            note = w->panelText(1);
            noteWhole = shownWhole(w->panel(1));
            editorNote = waitNote->isVisible() ? waitNote->text() : QString();
            whole = shownWhole(waitNote);
            // Another request while it waits changes nothing.
            guard::LockWatch::instance().screenSaverActiveChanged(true);
            waited = waited && !Session::instance().isLocked();
            if (ending == "cmSimpan") {
                env->expectBox(Icon::Question, "Confirmation", platform::MessageBox::Yes);
                env->expectBox(Icon::Information, "Success");
            }
            child<QPushButton>(editor, qPrintable(ending))->click();
            QCOMPARE(Session::instance().isLocked(), false); // once the command has run to its end
            cancel.dismiss();
            // A lock that never comes leaves the editor open: the test ends it, and fails.
            QTimer::singleShot(3000, editor, [editor, &gaveUp] {
                gaveUp = true;
                editor->reject();
            });
        });
        std::unique_ptr<QDialog>(core::makeRecordEditor(DataCategory::JejaringSosial, w))->exec();
        QVERIFY(!gaveUp);
        QVERIFY(waited);
        // The status bar says it short enough to be read whole; the editor says all of it.
        QCOMPARE(note, QString("The lock waits for data being typed"));
        QVERIFY(noteWhole);
        QCOMPARE(editorNote, QString("The lock waits: save or cancel what you are typing."));
        QVERIFY(whole);
        QTRY_VERIFY(Session::instance().isLocked());
        checkLocked(w, "Locked");
        QCOMPARE(env->rows(loggedIn->account().databasePath, "tbJejaringSosial").size(), stored);
    }

    // A lock asked for while an editor has nothing typed waits for nothing, even when an editor
    // had typed work once and saved it.
    void aSavedEditorHoldsNothing()
    {
        FORM_UTAMA* w = mainWindow(0);
        QVERIFY(w);
        std::unique_ptr<QDialog> editor(testsupport::makeEditor(DataCategory::JejaringSosial, w));
        QTest::keyClicks(child<QLineEdit>(editor.get(), "textJejaringSosial(0)"), "Kaw");
        QVERIFY(common::SessionLock::anyTypedWork());
        editor.reset();
        QVERIFY(!common::SessionLock::anyTypedWork());
    }

    void theLockWaitsForAGridEdit()
    {
        FORM_UTAMA* w = mainWindowWithABirthday();
        QVERIFY(w);
        bool waited = false;
        QString note;
        bool whole = false;
        QString statusNote;
        bool statusWhole = false;
        QPointer<QWidget> manage;
        core::MainSettings::instance().setValue(core::Setting::cekKunciTabel, 0); // cells take typing
        env->runOnNextModal([&](QWidget* window) {
            manage = window;
            const auto close = qScopeGuard([&waited, window] {
                if (!waited)
                    static_cast<QDialog*>(window)->reject();
            });
            auto* grid = child<QTableView>(window, "DataGrid1");
            const QModelIndex cell = grid->model()->index(0, 0);
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            auto* editing = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editing)
                editing = grid->viewport()->findChild<QLineEdit*>();
            QVERIFY(editing);
            QTest::keyClicks(editing, "x");
            QTest::keyClick(editing, Qt::Key_L, Qt::ControlModifier); // in the cell, where the person types
            waited = !Session::instance().isLocked() && common::SessionLock::instance().isWaiting();
            auto* waitNote = child<QLabel>(window, "LabelKunciMenunggu");
            QVERIFY(waitNote);
            note = waitNote->text();
            whole = shownWhole(waitNote);
            statusNote = w->panelText(1);
            statusWhole = shownWhole(w->panel(1));
            QTest::keyClick(editing, Qt::Key_Escape); // given up
        });
        w->cmManage_Click(); // back once the lock has closed the window
        QVERIFY(waited);
        QCOMPARE(note, QString("Kunci menunggu: simpan atau batalkan data yang sedang Anda ketik."));
        QVERIFY(whole);
        QCOMPARE(statusNote, QString("Kunci menunggu data yang sedang diketik"));
        QVERIFY(statusWhole);
        QVERIFY(Session::instance().isLocked());
        QVERIFY(!manage);
        checkLocked(w, "Terkunci");
    }

    void captionsInBothLanguages_data()
    {
        testsupport::addCaptionRows({
            {"FormBukaKunci", "Terkunci", "Locked"},
            {"LabelPesan", "Sesi Anda terkunci. Ketik password Anda untuk membukanya kembali.",
             "Your session is locked. Type your password to unlock it."},
            {"Label1", "Nama Pengguna", "User Name"},
            {"Label3", "Password", "Password"},
            {"cmBuka", "Buka", "Unlock"},
            {"cmLogOut", "Log Out", "Log Out"},
        });
    }
    void captionsInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        testsupport::FakeMainWindow main;
        main.typedName = "Budiman";
        FormBukaKunci w(main);
        QWidget* c = control == w.objectName() ? &w : w.findChild<QWidget*>(control);
        QVERIFY(c);
        QCOMPARE(testsupport::shownCaption(c), caption);
    }

    // Everything shows whole in both languages; pictures with KTN_SHOTS.
    void theLook_data() { testsupport::addLanguageRows(); }
    void theLook()
    {
        QFETCH(int, language);
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        testsupport::FakeMainWindow main;
        main.typedName = "Budiman Santoso";
        FormBukaKunci w(main);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(testsupport::clippedTexts(&w), QStringList());
        auto* name = child<QLineEdit>(&w, "TextNamaPengguna");
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) < name->contentsRect().width());
        QVERIFY(testsupport::saveShot(&w, QString("unlock-") + (language == 0 ? "id" : "en")));
        w.close();
    }
};

// The test sends the desktop's screen-lock signal: on a session bus of its own, never on the one
// of the desktop it may run on. Without one it runs itself again under dbus-run-session.
int main(int argc, char** argv)
{
    return testsupport::execUnder<TestLock>("KTN_PRIVATE_BUS", "dbus-run-session", {"--"}, "dbus-daemon", argc, argv);
}

#include "tst_lock.moc"
