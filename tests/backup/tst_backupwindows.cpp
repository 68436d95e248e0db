// The backup, restore, merge and automatic-backup windows: opened from the main window's Menu,
// their captions in both languages, a backup, a restore and a merge as a person makes them, the
// main list after a restore over the logged-in account, the automatic backup as a log-out ends,
// and their look.
#include "backup/AccountBackup.h"
#include "backup/AutoBackup.h"
#include "backup/BackupFile.h"
#include "backup/FormCadangkanData.h"
#include "backup/FormGabungkanCadangan.h"
#include "backup/FormPengaturanCadangan.h"
#include "backup/FormPulihkanData.h"
#include "backup/LastBackup.h"
#include "backup/WindowParts.h"
#include "backup/WindowRows.h"
#include "core/Connections.h"
#include "core/LookupTable.h"
#include "core/MainSettings.h"
#include "core/Session.h"
#include "core/WindowHooks.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/Recordset.h"
#include "login/FormLogOut.h"
#include "login/FormLogin.h"
#include "login/PasswordChange.h"
#include "main/FORM_UTAMA.h"
#include "support/Controls.h"
#include "support/FakeMainWindow.h"
#include "support/FreshDataRoot.h"
#include "support/HeldJobs.h"
#include "support/LoggedInMainWindow.h"
#include "support/PickLists.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>
#include <atomic>
#include <memory>

using Icon = platform::MessageBox::Icon;
using testsupport::click;
using testsupport::type;
using main_window::FORM_UTAMA;

namespace {

// Works the four backup windows by typed text and clicks, and checks what they show, write and
// leave alone. A test first queues on env the answers for file dialogs and message boxes, then
// clicks, waits until the window's worker is idle, and last reads files, rows and unused answers.
// Windows are built on the fake main window or opened from the menus of a real one; a second data
// root stands for another computer. Two helpers hold work midway, so that progress and cancelling
// can be watched.
const QString kUser = QStringLiteral("budi");
const QString kPassword = QStringLiteral("rahasia-1");

// Clicks the restore window's Pulihkan; a window still open after a while (a flow that broke
// and waits for a click nobody makes) is closed, so the test fails rather than hangs.
void restoreWithDeadline(QWidget* restoreWindow)
{
    click(restoreWindow, "cmPulihkan");
    // The window is the timer's context object, so a window destroyed before the ten seconds are
    // over takes the pending call with it and the lambda does not touch a dead pointer. The timer
    // is started after the click, which relies on the click returning while the file is still
    // being read on a worker.
    QTimer::singleShot(10000, restoreWindow, [restoreWindow] {
        QWARN("the restore window was still open: closed");
        static_cast<QDialog*>(restoreWindow)->reject();
    });
}

// Holds every key derivation on its thread until the test lets it go, so a test sees what a
// window does while a slow derivation runs. A held derivation goes on by itself after a while: a
// window that derived on its own thread fails the test instead of hanging it.
class HeldDerivations {
public:
    // The hook captures the shared state and not this object, so a derivation still waiting when
    // the object is destroyed keeps the semaphore and the counter alive. The count rises before
    // the wait and falls after it, so it tells how many derivations are waiting at that moment,
    // not how many there have been.
    HeldDerivations()
    {
        crypto::setDerivationHookForTests([state = state_] {
            ++state->held;
            state->go.tryAcquire(1, kLongestHoldMs);
            --state->held;
        });
    }
    ~HeldDerivations()
    {
        // The hook goes first, so that no further derivation begins to wait; the permits then let
        // go those already waiting, with far more permits than a test has threads.
        crypto::setDerivationHookForTests({});
        state_->go.release(1000);
    }
    // There is one hook for the process: the destructor of a copy would take it away from the
    // object still in use.
    HeldDerivations(const HeldDerivations&) = delete;
    HeldDerivations& operator=(const HeldDerivations&) = delete;

    // Lets one derivation go on. With none waiting, the permit stays in the semaphore and the next
    // derivation passes without a stop.
    void release() { state_->go.release(); }
    int held() const { return state_->held; }

private:
    // The wait ends after this time even with no permit, and the derivation then goes on as if
    // released.
    static constexpr int kLongestHoldMs = 5000;
    struct State {
        QSemaphore go;
        // Written on the deriving thread and read on the test's, so it has to be atomic.
        std::atomic<int> held{0};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The text a control shows: a window's title, a label's or a button's text.
QString shownText(QWidget* window, const QString& control)
{
    // A window is listed under its own object name, so a row of captions_data can ask for the
    // title in the same way as for a label or a button.
    if (control == window->objectName())
        return window->windowTitle();
    if (auto* label = window->findChild<QLabel*>(control))
        return label->text();
    if (auto* button = window->findChild<QAbstractButton*>(control))
        return button->text();
    // A control that is not there gives a text with its name in it, so the comparison fails and
    // says which one was missing.
    return QStringLiteral("<no %1>").arg(control);
}

} // namespace

// Most tests are a pair of slots: the one ending in _data fills a table, and Qt Test runs the
// other once for each row. init and cleanup run around each row, so no row sees the account, files
// or settings of the one before.
class TestBackupWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Filled by openMainWindow in the tests that need the real menus or list, and empty in the
    // others.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;
    // Set once a test has made its backup: the file lies in the config folder, and its path is
    // still used after the data root has changed.
    std::unique_ptr<testsupport::FreshDataRoot> otherRoot;
    // The backup windows are built on this. Its count of refreshes shows whether a window reported
    // that the account's records had changed.
    std::unique_ptr<testsupport::FakeMainWindow> fake;

    // 0 is Indonesian and 1 English. Tests call this before they build a window, so the captions
    // are already set in that language.
    void useLanguage(int language) { core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language); }

    // `kUser` logged in (the fake main window shows the name as typed).
    void logInBudi()
    {
        env->createAccount(kUser, kPassword);
        // A failed QVERIFY leaves only this helper; the calling test is marked as failed but runs
        // on.
        QVERIFY(env->logIn(kUser, kPassword));
        fake->typedName = kUser;
    }

    // The key is the session's, so the file opens with the password budi is logged in with at the
    // time of the call. The path is the same each time: a test that needs two backups has to
    // rename the first before it asks for the second.
    QString backupOfBudi()
    {
        const QString path = env->configFolder() + QStringLiteral("/budi.ktnbackup");
        const core::Session& s = core::Session::instance();
        backup::backUpAccount(path, backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
        return path;
    }

    // The login password changed by the change's own road, the session logged in again with the
    // new password.
    void changeBudisPassword(const QString& newPassword)
    {
        const core::Session& session = core::Session::instance();
        // The request is filled while budi is still logged in, because the verifier and the key
        // come from the session. The key is copied, so the request still has it after the log-out
        // below.
        const login::PasswordChangeRequest request{
            kUser, session.passwordHash(), std::make_shared<const crypto::RecordKey>(session.recordKey().copy()),
            newPassword};
        // Both connections are closed and the session ended before the change, which then runs
        // with nobody logged in on what the request carries.
        core::UserConnection().close();
        core::DataLoginConnection().close();
        core::Session::instance().logOut();
        QVERIFY(login::changeLoginPassword(request).changed);
        // Logging in with the new password gives the session the new verifier and key, which the
        // windows opened afterwards check against.
        QVERIFY(env->logIn(kUser, newPassword));
    }

    // Types budi's password into `window`, clicks `action` and waits for the box expected.
    void refusedIn(const QString& window, const QString& action)
    {
        const std::unique_ptr<QDialog> w = makeWindow(window);
        w->show();
        type(w.get(), "textPassword", kPassword);
        click(w.get(), action.toLatin1().constData());
        QTRY_VERIFY(!busy(w.get()));
        // The caller has queued the box it expects, so an answer still waiting here means that the
        // box did not come.
        QCOMPARE(env->pendingAnswers(), 0);
        w->hide();
    }

    // True while the backup, restore or merge window runs a step on its worker.
    static bool busy(QDialog* w)
    {
        // Each window has its own name for being at work. The last case is a plain static_cast, so
        // the settings window, which fits none of these types, must not be passed in.
        if (auto* b = qobject_cast<backup::FormCadangkanData*>(w))
            return b->isChecking();
        if (auto* m = qobject_cast<backup::FormGabungkanCadangan*>(w))
            return m->isBusy();
        return static_cast<backup::FormPulihkanData*>(w)->isReading();
    }

    // The names are the windows' own object names, so a row can use one string both to build the
    // window and to recognise it. Any other name gives the settings window.
    std::unique_ptr<QDialog> makeWindow(const QString& name)
    {
        if (name == "FormCadangkanData")
            return std::make_unique<backup::FormCadangkanData>(*fake);
        if (name == "FormPulihkanData")
            return std::make_unique<backup::FormPulihkanData>(*fake);
        if (name == "FormGabungkanCadangan")
            return std::make_unique<backup::FormGabungkanCadangan>(*fake);
        return std::make_unique<backup::FormPengaturanCadangan>(fake.get());
    }

private slots:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // Runs before any window is made, and runs again in the tests that open windows after
        // moving to a fresh data root.
        backup::installWindowRows();
        fake = std::make_unique<testsupport::FakeMainWindow>();
    }
    void cleanup()
    {
        // Torn down from the outside in: first the windows, then the second root, which was built
        // on the environment's config folder, and the environment last.
        loggedIn.reset();
        fake.reset();
        otherRoot.reset();
        env.reset();
    }

    void theMenuOpensTheWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("back up") << "menuCadangkanData"
                                 << "FormCadangkanData"
                                 << "Cadangkan Data";
        QTest::newRow("restore") << "menuPulihkanData"
                                 << "FormPulihkanData"
                                 << "Pulihkan Data";
        QTest::newRow("merge") << "menuGabungkanCadangan"
                               << "FormGabungkanCadangan"
                               << "Gabungkan dari Cadangan";
    }
    void theMenuOpensTheWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, title);
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        QString shown, shownTitle, user;
        // trigger() opens a modal window and returns only once it closes, so the look at it is
        // queued beforehand. What it shows is copied out, because the window may be gone by the
        // time of the comparisons, and reject() lets trigger() return.
        env->runOnNextModal([&](QWidget* modal) {
            shown = modal->objectName();
            shownTitle = modal->windowTitle();
            if (auto* name = modal->findChild<QLineEdit*>("TextNamaPengguna"))
                user = name->text();
            static_cast<QDialog*>(modal)->reject();
        });
        main->findChild<QAction*>(item)->trigger();
        QCOMPARE(shown, window);
        QCOMPARE(shownTitle, title);
        // budiman is the account openMainWindow logs in. It is not kUser, which logInBudi creates
        // for the tests with the fake main window.
        if (window == "FormCadangkanData")
            QCOMPARE(user, QStringLiteral("budiman"));
        // The merge stands after the restore it resembles.
        const QList<QAction*> items = main->findChild<QMenu*>("menuMenu")->actions();
        // indexOf gives -1 for an item that is not in the menu, so a missing merge item fails this
        // comparison too.
        QVERIFY(items.indexOf(main->findChild<QAction*>("menuGabungkanCadangan")) >
                items.indexOf(main->findChild<QAction*>("menuPulihkanData")));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");
        // Window and control together name the row, as in "FormPulihkanData cmBatal", since a
        // control such as cmBatal occurs in several windows.
        const auto row = [](const char* window, const char* control, const char* id, const char* en) {
            QTest::addRow("%s %s", window, control) << window << control << id << en;
        };
        row("FormCadangkanData", "FormCadangkanData", "Cadangkan Data", "Back Up Data");
        row("FormCadangkanData", "LabelPengguna", "Nama Pengguna", "User Name");
        row("FormCadangkanData", "LabelPassword", "Password Login", "Login Password");
        row("FormCadangkanData", "LabelBerkas", "Berkas Cadangan", "Backup File");
        row("FormCadangkanData", "cmPengaturanCadangan", "&Cadangan Otomatis...", "&Automatic Backup...");
        row("FormCadangkanData", "cmCadangkan", "&Cadangkan", "&Back Up");
        row("FormCadangkanData", "cmBatal", "Batal", "Cancel");
        row("FormPulihkanData", "FormPulihkanData", "Pulihkan Data", "Restore Data");
        row("FormPulihkanData", "LabelBerkas", "Berkas Cadangan", "Backup File");
        row("FormPulihkanData", "LabelPassword", "Password Login", "Login Password");
        row("FormPulihkanData", "cmPulihkan", "&Pulihkan", "&Restore");
        row("FormPulihkanData", "cmBatal", "Batal", "Cancel");
        row("FormGabungkanCadangan", "FormGabungkanCadangan", "Gabungkan dari Cadangan", "Merge from Backup");
        row("FormGabungkanCadangan", "LabelBerkas", "Berkas Cadangan", "Backup File");
        row("FormGabungkanCadangan", "LabelPassword", "Password Login", "Login Password");
        row("FormGabungkanCadangan", "LabelPratinjau",
            "Yang akan terjadi pada data akun Anda (belum ada yang ditulis):",
            "What the merge does to your account's records (nothing written yet):");
        row("FormGabungkanCadangan", "LabelDitambah", "Ditambah", "Added");
        row("FormGabungkanCadangan", "LabelDiubah", "Diubah", "Changed");
        row("FormGabungkanCadangan", "LabelDihapus", "Dihapus", "Deleted");
        row("FormGabungkanCadangan", "LabelTetap", "Tetap", "Kept");
        row("FormGabungkanCadangan", "cmPratinjau", "&Pratinjau", "&Preview");
        row("FormGabungkanCadangan", "cmGabungkan", "&Gabungkan", "&Merge");
        row("FormGabungkanCadangan", "cmBatal", "Batal", "Cancel");
        row("FormPengaturanCadangan", "FormPengaturanCadangan", "Cadangan Otomatis", "Automatic Backup");
        row("FormPengaturanCadangan", "cekCadanganOtomatis", "Cadangkan otomatis saat Log Out bila data berubah",
            "Back up automatically at Log Out when the data changed");
        row("FormPengaturanCadangan", "LabelFolder", "Folder Cadangan", "Backup Folder");
        row("FormPengaturanCadangan", "cmFolderBawaan", "&Bawaan", "&Default");
        row("FormPengaturanCadangan", "LabelSimpan", "Simpan Cadangan Terbaru", "Keep Newest Backups");
        row("FormPengaturanCadangan", "cmOK", "&OK", "&OK");
    }
    void captions()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        logInBudi();
        // Each language gets a window of its own, built after the setting, so this checks the
        // captions a window opens with and not a change of language while it is open.
        for (int language : {0, 1}) {
            useLanguage(language);
            const std::unique_ptr<QDialog> w = makeWindow(window);
            QCOMPARE(shownText(w.get(), control), language ? english : indonesian);
        }
    }

    void backsUpThroughTheWindow_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("saveAs"); // "" cancels the save dialog
        QTest::addColumn<int>("icon");       // -1: no box
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text"); // %1: the file written
        QTest::addColumn<bool>("written");

        QTest::newRow("written") << 0 << kPassword << "mine" << int(Icon::Information) << "Cadangkan Data"
                                 << "Data akun budi telah dicadangkan ke:\n%1" << true;
        // The suffix is typed in capitals here, and the file is expected under just that name,
        // with no second suffix added.
        QTest::newRow("written, English")
            << 1 << kPassword << "mine.KTNBACKUP" << int(Icon::Information) << "Back Up Data"
            << "The data of account budi was backed up to:\n%1" << true;
        QTest::newRow("wrong password") << 0 << "rahasia-2"
                                        << "mine" << int(Icon::Critical) << "Salah!"
                                        << "Password login Anda salah." << false;
        // Differs from the right password in the case of one letter only.
        QTest::newRow("wrong password, English") << 1 << "Rahasia-1"
                                                 << "mine" << int(Icon::Critical) << "Wrong!"
                                                 << "Your login password is wrong." << false;
        // An empty box is told apart from a wrong password: a notice asking for the password, not
        // the error.
        QTest::newRow("no password") << 0 << ""
                                     << "mine" << int(Icon::Exclamation) << "Cadangkan Data"
                                     << "Ketik password login Anda: berkas cadangan hanya terbuka dengannya." << false;
        // Right password, but no file chosen: the window says nothing and writes nothing.
        QTest::newRow("save cancelled") << 0 << kPassword << "" << -1 << ""
                                        << "" << false;
    }
    void backsUpThroughTheWindow()
    {
        QFETCH(int, language);
        QFETCH(QString, password);
        QFETCH(QString, saveAs);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, written);
        logInBudi();
        useLanguage(language);
        const QString folder = env->configFolder() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(folder));
        const QString chosen = saveAs.isEmpty() ? QString() : folder + '/' + saveAs;
        // The name expected on disk: "mine" becomes mine.ktnbackup, and "mine.KTNBACKUP" stays as
        // it is. After a cancelled dialog the result is a bare suffix, which is not used because
        // written is false.
        const QString file = chosen.endsWith(".KTNBACKUP") ? chosen : chosen + QStringLiteral(".ktnbackup");
        // The save dialog comes after the password has been found right, so an answer is queued
        // for that case alone.
        if (!password.isEmpty() && password == kPassword)
            env->queueSave({chosen, 1});
        if (icon >= 0)
            env->expectBox(Icon(icon), title, platform::MessageBox::Ok, written ? text.arg(file) : text);

        backup::FormCadangkanData window(*fake);
        type(&window, "textPassword", password);
        click(&window, "cmCadangkan");
        QTRY_VERIFY(!window.isChecking()); // the password is checked on a worker
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 written ? QStringList{QFileInfo(file).fileName()} : QStringList());
        // What was written is the account's last backup.
        const std::optional<backup::LastBackup> last = backup::lastBackup("budi");
        // An attempt that wrote nothing must leave no last backup recorded either; with a new
        // account there is none from before.
        QCOMPARE(last ? last->path : QString(), written ? file : QString());
        if (!written)
            return;
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(env->saveRequests().constLast().filters,
                 QStringList{language ? "Backup Files (*.ktnbackup)" : "Berkas Cadangan (*.ktnbackup)"});
        // The dialog adds it before it asks about replacing a file of that name.
        QCOMPARE(env->saveRequests().constLast().defaultSuffix, QStringLiteral("ktnbackup"));
        // The content goes into a buffer nobody looks at. What counts is the result: the password
        // typed in the window opens the file that was written.
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QByteArray manifest;
        QCOMPARE(backup::readBackupFile(file, kPassword, &manifest, sink), backup::Refusal::None);
    }

    // The name the backup takes is the one asked about: "mybk.24.12" becomes mybk.24.12.ktnbackup,
    // and an older backup of that name is replaced only when the person says so (No opens the
    // dialog again; cancelled there, nothing is written).
    void asksAboutTheFileItWillReplace_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing"); // "" none
        QTest::addColumn<int>("answer");       // to the question; -1: none asked
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("dots, nothing there") << 1 << "mybk.24.12"
                                             << "" << -1 << "" << true;
        QTest::newRow("dots over an older backup, kept")
            << 1 << "mybk.24.12"
            << "mybk.24.12.ktnbackup" << int(platform::MessageBox::No)
            << "mybk.24.12.ktnbackup already exists.\nDo you want to replace it?" << false;
        QTest::newRow("dots over an older backup, replaced")
            << 1 << "mybk.24.12"
            << "mybk.24.12.ktnbackup" << int(platform::MessageBox::Yes)
            << "mybk.24.12.ktnbackup already exists.\nDo you want to replace it?" << true;
        QTest::newRow("suffix typed, Indonesian")
            << 0 << "mybk.KTNBACKUP"
            << "mybk.KTNBACKUP" << int(platform::MessageBox::No)
            << "mybk.KTNBACKUP sudah ada.\nApakah Anda ingin menggantinya?" << false;
    }
    void asksAboutTheFileItWillReplace()
    {
        QFETCH(int, language);
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(bool, replaced);
        logInBudi();
        useLanguage(language);
        const QString folder = env->configFolder() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(folder));
        // With no older file, the expected name is the typed one plus the suffix: the ".12" of
        // "mybk.24.12" is part of the name and is not exchanged.
        const QString file = folder + '/' + (existing.isEmpty() ? typed + ".ktnbackup" : existing);
        if (!existing.isEmpty()) {
            QFile older(file);
            QVERIFY(older.open(QIODevice::WriteOnly));
            // A text no backup would consist of, so that the end of the test can tell the old file
            // from a new one.
            older.write("cadangan lama");
        }
        // A single answer is queued. After a No the dialog opens a second time, finds none left
        // and counts as cancelled.
        env->queueSave({folder + '/' + typed, 1});
        const QString title = language ? "Back Up Data" : "Cadangkan Data";
        // Boxes are expected in the order they are queued: the question about replacing comes
        // before the closing box.
        if (answer >= 0)
            env->expectBox(Icon::Question, title, platform::MessageBox::Answer(answer), question);
        if (replaced)
            env->expectBox(Icon::Information, title);

        backup::FormCadangkanData window(*fake);
        type(&window, "textPassword", kPassword);
        click(&window, "cmCadangkan");
        QTRY_VERIFY(!window.isChecking());
        QCOMPARE(env->pendingAnswers(), 0);
        // One file in each case: a replacement takes the old name and leaves nothing beside it,
        // and a refusal adds nothing.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Checks both ways: the old text must be gone after a Yes or where nothing stood, and must
        // be untouched after a No.
        QCOMPARE(kept.readAll() == "cadangan lama", !replaced);
    }

    void restoresANewAccountThroughTheWindow()
    {
        logInBudi();
        testsupport::storeRecord("tbFTP", "milik budi");
        // A pick-list entry of the person's own, which the fresh data root will not have. The
        // restore has to bring it along and count it, hence the 1 in the closing box.
        core::LookupTable::of(core::LookupTable::Id::tbAgama)
            .append(core::LoginConnection(), QStringLiteral("Kaharingan"));
        const QString path = backupOfBudi();
        // The backup is finished by now, so all that budi has under the new root later comes from
        // the file.
        otherRoot = std::make_unique<testsupport::FreshDataRoot>(env->configFolder());
        backup::installWindowRows();
        // Somebody else is logged in while budi's account is restored, which is why the closing
        // box tells the person to log out first and then log in as budi.
        env->createAccount(QStringLiteral("andi"), QStringLiteral("sandi-andi"));
        QVERIFY(env->logIn(QStringLiteral("andi"), QStringLiteral("sandi-andi")));

        env->queueOpen(path);
        env->expectBox(Icon::Question, "Pulihkan Data", platform::MessageBox::Yes,
                       QStringLiteral("Akun budi belum ada di komputer ini. Buat akun budi dari cadangan ini?"));
        env->expectBox(Icon::Information, "Pulihkan Data", platform::MessageBox::Ok,
                       QStringLiteral("Akun budi telah dipulihkan. Untuk membukanya, Log Out lalu login sebagai budi "
                                      "dengan passwordnya.\n\nIsian daftar pilihan yang ditambahkan: 1 (lihat "
                                      "rinciannya)."));
        // No deadline is needed here: the window is not run as a modal one, and a wait that does
        // not end fails in QTRY_VERIFY.
        backup::FormPulihkanData window(*fake);
        type(&window, "textPassword", kPassword);
        click(&window, "cmPulihkan");
        QTRY_VERIFY(!window.isReading()); // the file is read on a worker
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(env->boxes().constLast().details, QStringLiteral("tbAgama: Kaharingan"));
        QCOMPARE(env->openRequests().constLast().filters, QStringList{"Berkas Cadangan (*.ktnbackup)"});
        QVERIFY(testsupport::pickListEntries(core::LookupTable::Id::tbAgama).contains("Kaharingan"));
        // budi logs in with the password the backup was made under, and the stored secret then
        // reads in clear.
        QVERIFY(env->logIn(kUser, kPassword));
        QCOMPARE(env->rows(db::userDatabasePath(kUser), "tbFTP", testsupport::Secrets::Clear)
                     .constFirst()
                     .at(db::findTable("tbFTP")->columns.indexOf("Password")),
                 QStringLiteral("Password milik budi"));
    }

    // On a new computer nobody can log in yet: the login window's menu restores the account.
    void restoresANewAccountFromTheLoginWindow()
    {
        logInBudi();
        testsupport::storeRecord("tbFTP", "milik budi");
        const QString path = backupOfBudi();
        otherRoot = std::make_unique<testsupport::FreshDataRoot>(env->configFolder());
        backup::installWindowRows();
        // The switch to a fresh data root has ended the session, so the restore below runs with
        // nobody logged in.
        QVERIFY(!core::Session::instance().isLoggedIn());

        env->queueOpen(path);
        env->expectBox(Icon::Question, "Pulihkan Data", platform::MessageBox::Yes,
                       QStringLiteral("Akun budi belum ada di komputer ini. Buat akun budi dari cadangan ini?"));
        env->expectBox(Icon::Information, "Pulihkan Data", platform::MessageBox::Ok,
                       QStringLiteral("Akun budi telah dipulihkan. Login sebagai budi dengan passwordnya."));
        login::FormLogin login(nullptr, login::FormLogin::Load::Later); // no first-start window
        auto* item = login.findChild<QAction*>(QStringLiteral("menuPulihkanData"));
        QVERIFY(item);
        // The window was built without its load step, so the captions are set by this call before
        // the item's text is read.
        login.PENGATURAN_BAHASA();
        QCOMPARE(item->text(), QStringLiteral("Pulihkan Data..."));
        bool shown = false;
        // The restore window is modal and trigger() waits for it, so typing and clicking are
        // queued first. The flag shows afterwards that it was the restore window that opened and
        // not another.
        testsupport::runOnNextModal([&shown](QWidget* modal) {
            shown = modal->objectName() == QLatin1String("FormPulihkanData");
            type(modal, "textPassword", kPassword);
            restoreWithDeadline(modal);
        });
        item->trigger();
        QVERIFY(shown);
        // Both the question and the closing box were answered; one left over would mean that the
        // restore stopped halfway.
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(env->logIn(kUser, kPassword));
        QCOMPARE(env->rows(db::userDatabasePath(kUser), "tbFTP", testsupport::Secrets::Clear)
                     .constFirst()
                     .at(db::findTable("tbFTP")->columns.indexOf("Password")),
                 QStringLiteral("Password milik budi"));
    }

    // On a new computer the account window comes first: its menu restores an account, and the
    // login window follows with no word about an account not made.
    void restoresANewAccountFromTheAccountWindow()
    {
        logInBudi();
        testsupport::storeRecord("tbFTP", "milik budi");
        const QString path = backupOfBudi();
        otherRoot = std::make_unique<testsupport::FreshDataRoot>(env->configFolder());
        backup::installWindowRows();

        env->queueOpen(path);
        env->expectBox(Icon::Question, "Pulihkan Data", platform::MessageBox::Yes);
        env->expectBox(Icon::Information, "Pulihkan Data", platform::MessageBox::Ok,
                       QStringLiteral("Akun budi telah dipulihkan. Login sebagai budi dengan passwordnya."));
        QString first;
        bool stayed = false;
        // The steps are nested as the windows are: the outer one runs when the account window
        // opens, and queues the inner one for the restore window that its menu is about to open.
        testsupport::runOnNextModal([&first, &stayed](QWidget* accountWindow) {
            first = accountWindow->objectName();
            testsupport::runOnNextModal([](QWidget* modal) {
                type(modal, "textPassword", kPassword);
                restoreWithDeadline(modal);
            });
            auto* item = accountWindow->findChild<QAction*>(QStringLiteral("menuPulihkanData"));
            QVERIFY(item);
            QCOMPARE(item->text(), QStringLiteral("Pulihkan Data..."));
            item->trigger();
            // trigger() is back, so the restore has ended, and the account window should have
            // closed by itself. One still open is closed here; otherwise load() would not return
            // and the check below would not be reached.
            stayed = accountWindow->isVisible();
            if (stayed)
                static_cast<QDialog*>(accountWindow)->reject();
        });
        login::FormLogin login(nullptr, login::FormLogin::Load::Later);
        login.load(); // no account here: the account window opens
        QCOMPARE(first, QStringLiteral("FormBuatAkunBaru"));
        QVERIFY2(!stayed, "the account window stayed open after the restore");
        QCOMPARE(env->pendingAnswers(), 0);
        // Both queued window steps were used up, so the account window and the restore window each
        // came.
        QCOMPARE(env->pendingModalSteps(), 0);
        QVERIFY(env->logIn(kUser, kPassword));
        QCOMPARE(env->rows(db::userDatabasePath(kUser), "tbFTP").size(), 1);
    }

    // Both windows open with the focus in the password box; the restore's box says which
    // password it means.
    void opensWithTheFocusOnThePassword_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("hint");
        // The backup window takes the password of the present login and needs no hint. The other
        // two ask for the one in force when the file was made, which may be an older one.
        QTest::newRow("back up") << "FormCadangkanData" << 0 << "";
        QTest::newRow("restore") << "FormPulihkanData" << 0 << "Password login saat cadangan dibuat";
        QTest::newRow("restore, English") << "FormPulihkanData" << 1 << "The login password when backed up";
        QTest::newRow("merge") << "FormGabungkanCadangan" << 1 << "The login password when backed up";
    }
    void opensWithTheFocusOnThePassword()
    {
        QFETCH(QString, window);
        QFETCH(int, language);
        QFETCH(QString, hint);
        logInBudi();
        useLanguage(language);
        const std::unique_ptr<QDialog> w = makeWindow(window);
        w->show();
        // Waits until the window is really on the screen before it asks for the focus.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Checked for null first, since the next line reads the name through this pointer.
        QVERIFY(w->focusWidget());
        QCOMPARE(w->focusWidget()->objectName(), QStringLiteral("textPassword"));
        QCOMPARE(w->findChild<QLineEdit*>("textPassword")->placeholderText(), hint);
    }

    // The slow step (the key derivation, and a restore's reading) runs on a worker under a
    // progress whose Batal leaves the window as it was, with nothing written.
    void aCancelledStepWritesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("before"); // steps that run to their end before the one cancelled
        QTest::newRow("back up") << "FormCadangkanData"
                                 << "cmCadangkan"
                                 << "Memeriksa password..." << 0;
        QTest::newRow("restore") << "FormPulihkanData"
                                 << "cmPulihkan"
                                 << "Membaca berkas cadangan..." << 0;
        QTest::newRow("back up, the write") << "FormCadangkanData"
                                            << "cmCadangkan"
                                            << "Mencadangkan data..." << 1;
        QTest::newRow("restore, the replacement") << "FormPulihkanData"
                                                  << "cmPulihkan"
                                                  << "Memulihkan data..." << 1;
        QTest::newRow("merge, the read") << "FormGabungkanCadangan"
                                         << "cmPratinjau"
                                         << "Membaca berkas cadangan..." << 0;
        QTest::newRow("merge, the merge") << "FormGabungkanCadangan"
                                          << "cmPratinjau"
                                          << "Menggabungkan data..." << 1;
    }
    void aCancelledStepWritesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(int, before);
        logInBudi();
        const QString path = backupOfBudi();
        // Stored after the backup, so the account has one FTP record and the file none: a restore
        // that went through in spite of the cancel would leave 0 rows instead of the 1 expected
        // below.
        testsupport::storeRecord("tbFTP", "sesudah");
        // The listing of the data root is compared again at the end, to show that a cancelled step
        // leaves no working file behind.
        const QStringList entries = QDir(env->dataRoot()).entryList(QDir::AllEntries | QDir::Hidden);
        const QString folder = env->configFolder() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(folder));
        // Holds the windows' worker jobs until release(), so that the test decides when each step
        // ends and can cancel while one is under way. It is set up after the backup above has been
        // made.
        testsupport::HeldJobs jobs;
        if (window != "FormCadangkanData")
            env->queueOpen(path);
        // The restore asks its question between reading and replacing, so the box comes only in
        // the row where the read runs to its end.
        if (before > 0 && window == "FormPulihkanData")
            env->expectBox(Icon::Question, "Pulihkan Data", platform::MessageBox::Yes);
        std::unique_ptr<QDialog> w = makeWindow(window);
        w->show();
        // The file is picked before the password is checked, so the write follows the check
        // directly, with no dialog between the two jobs.
        if (before > 0 && window == "FormCadangkanData") {
            env->queueSave({folder + QStringLiteral("/mine"), 1});
            click(w.get(), "cmPilihBerkas");
        }
        type(w.get(), "textPassword", kPassword);
        click(w.get(), action.toLatin1().constData());
        // Lets the earlier steps run to their end. With before 1, the first job is released and
        // the test waits until started() is 2: the second job has begun and is held in its turn.
        // With before 0, the loop is skipped and the first job is the one to be cancelled.
        for (int step = 0; step < before; ++step) {
            jobs.release();
            if (window == "FormGabungkanCadangan") { // the merge waits for its own click
                QTRY_VERIFY(!busy(w.get()));
                click(w.get(), "cmGabungkan");
            }
            QTRY_COMPARE(jobs.started(), step + 2);
        }
        QVERIFY(busy(w.get()));
        // Looked for by its object name among the window's children; the same search after the
        // step shows that it is gone.
        QProgressDialog* progress = w->findChild<QProgressDialog*>("progressKerja");
        QVERIFY(progress);
        QTRY_VERIFY(progress->isVisible()); // the window's loop runs meanwhile
        QCOMPARE(progress->labelText(), text);
        // The progress has one button, so the search needs no name.
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("&Batal"));
        cancel->click();
        // The progress disappears at the click although the job is still held; the window stays
        // busy until that job has ended.
        QVERIFY(!progress->isVisible());
        // Released after the cancel, so the job goes on with the cancel already made and has to
        // end without writing.
        jobs.release();
        QTRY_VERIFY(!busy(w.get()));
        QVERIFY(!w->findChild<QProgressDialog*>("progressKerja"));
        // 0 is the result of a dialog that was rejected but also of one nobody has closed yet, so
        // the next line checks that the window is still open.
        QCOMPARE(w->result(), 0);
        QVERIFY(w->isVisible());
        // The one save dialog is that of the file picked beforehand. A cancelled password check
        // does not get as far as asking where to save.
        QCOMPARE(env->saveRequests().size(), before > 0 && window == "FormCadangkanData" ? 1 : 0);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        // Replacing an account begins with an automatic backup of its present records; with no
        // folder for it, the cancelled restore did not get that far.
        QVERIFY(!QFileInfo::exists(db::userFolder(kUser) + "/backup"));
        QCOMPARE(env->rows(db::userDatabasePath(kUser), "tbFTP").size(), 1);
        QCOMPARE(fake->refreshes, 0);
        // A merge keeps the file it read while its window is open: Gabungkan may be clicked again.
        w.reset();
        QCOMPARE(QDir(env->dataRoot()).entryList(QDir::AllEntries | QDir::Hidden), entries);
    }

    // While a slow key derivation runs (held here), the window's event loop goes on: a timer
    // ticks and the progress shows. Once it ends, the password is told wrong as usual.
    void theWindowAnswersWhileTheKeyIsDerived_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("back up") << "FormCadangkanData"
                                 << "cmCadangkan"
                                 << "Salah!"
                                 << "Password login Anda salah.";
        QTest::newRow("restore") << "FormPulihkanData"
                                 << "cmPulihkan"
                                 << "Pulihkan Data"
                                 << "Password salah: password ini tidak membuka berkas cadangan.\n"
                                    "Tidak ada yang diubah.\n"
                                    "Cadangan ini mungkin dibuat dengan password login sebelumnya.";
    }
    void theWindowAnswersWhileTheKeyIsDerived()
    {
        QFETCH(QString, window);
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, text);
        logInBudi();
        const QString path = backupOfBudi();
        if (window == "FormPulihkanData")
            env->queueOpen(path);
        env->expectBox(Icon::Critical, title, platform::MessageBox::Ok, text);
        // Set up only now, so that making the account, the login and the backup above are not held
        // as well.
        HeldDerivations derivations;
        const std::unique_ptr<QDialog> w = makeWindow(window);
        w->show();
        type(w.get(), "textPassword", QStringLiteral("rahasia-2"));
        click(w.get(), action.toLatin1().constData());
        // Waits until a derivation has reached the hook; before that, ticks would prove nothing
        // about the time it takes.
        QTRY_COMPARE(derivations.held(), 1);
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(1);
        // Three ticks of the one-millisecond timer can come only if the window's thread keeps
        // running its event loop. A window that derived on that thread would be stuck in the hook
        // until the hold ran out.
        QTRY_VERIFY(ticks >= 3);
        // The progress is not shown at once but after a delay, so this waits for it instead of
        // looking a single time.
        QTRY_VERIFY(w->findChild<QProgressDialog*>("progressKerja")->isVisible());
        QCOMPARE(derivations.held(), 1); // all the while, the derivation was still running
        derivations.release();
        QTRY_VERIFY(!busy(w.get()));
        // The derivation has left the hook, so what the window told about the password came from a
        // finished check and not from the hold.
        QCOMPARE(derivations.held(), 0);
        w->hide();
    }

    // After a change, the backup window and the merge window check the typed password against
    // the session's new verifier: the old one is refused there.
    void theOldPasswordIsRefusedAfterAChange_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("back up") << "FormCadangkanData"
                                 << "cmCadangkan"
                                 << "Salah!"
                                 << "Password login Anda salah.";
        // The old password does open this file, made before the change. What it no longer fits is
        // the account, so the text differs from the one for a wrong password.
        QTest::newRow("merge") << "FormGabungkanCadangan"
                               << "cmPratinjau"
                               << "Gabungkan dari Cadangan"
                               << "Cadangan ini milik akun budi dengan password lain. Data akun Anda tidak diubah.\n"
                                  "Tidak ada yang diubah.";
    }
    void theOldPasswordIsRefusedAfterAChange()
    {
        QFETCH(QString, window);
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, text);
        logInBudi();
        // Made before the change, so it is sealed under the old password.
        const QString before = backupOfBudi();
        changeBudisPassword(QStringLiteral("rahasia-baru"));
        // The backup window reads no file, and an open dialog's answer queued for it would be left
        // over.
        if (window == "FormGabungkanCadangan")
            env->queueOpen(before);
        env->expectBox(Icon::Critical, title, platform::MessageBox::Ok, text);
        refusedIn(window, action);
    }

    // Only a password that does not open the file says it may be an earlier one's.
    void aFileOfAnotherKindSaysNoMore_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::newRow("restore") << "FormPulihkanData"
                                 << "cmPulihkan"
                                 << "Pulihkan Data";
        QTest::newRow("merge") << "FormGabungkanCadangan"
                               << "cmPratinjau"
                               << "Gabungkan dari Cadangan";
    }
    void aFileOfAnotherKindSaysNoMore()
    {
        QFETCH(QString, window);
        QFETCH(QString, action);
        QFETCH(QString, title);
        logInBudi();
        // The name has the right suffix, so it is the content that makes the window refuse the
        // file.
        const QString path = env->configFolder() + QStringLiteral("/catatan.ktnbackup");
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("bukan cadangan\n");
        text.close();
        env->queueOpen(path);
        // Two sentences and no third: the hint about an earlier login password would mislead here,
        // as no password could open this file.
        env->expectBox(Icon::Critical, title, platform::MessageBox::Ok,
                       QStringLiteral("Berkas ini bukan berkas cadangan program ini.\nTidak ada yang diubah."));
        refusedIn(window, action);
    }

    void aRefusedRestoreChangesNothing_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("answer"); // to the question, when it comes
        QTest::addColumn<QString>("text");
        // -1 means that no question comes: the file does not open, so there is nothing to ask
        // about yet.
        QTest::newRow("wrong password") << 0 << "rahasia-2" << -1
                                        << "Password salah: password ini tidak membuka berkas cadangan.\n"
                                           "Tidak ada yang diubah.\n"
                                           "Cadangan ini mungkin dibuat dengan password login sebelumnya.";
        QTest::newRow("wrong password, English") << 1 << "rahasia-2" << -1
                                                 << "Wrong password: this password does not open the backup file.\n"
                                                    "Nothing was changed.\n"
                                                    "This backup may have been made under an earlier login password.";
        // The file opens here, and the person says no to the question. That box's text is not
        // compared in this test, so the column is empty.
        QTest::newRow("answered No") << 0 << kPassword << int(platform::MessageBox::No) << "";
    }
    void aRefusedRestoreChangesNothing()
    {
        QFETCH(int, language);
        QFETCH(QString, password);
        QFETCH(int, answer);
        QFETCH(QString, text);
        logInBudi();
        const QString path = backupOfBudi();
        // Stored after the backup, so it is a record that the file lacks and a restore would take
        // away.
        testsupport::storeRecord("tbFTP", "sesudah");
        useLanguage(language);
        env->queueOpen(path);
        if (answer >= 0)
            env->expectBox(Icon::Question, "Pulihkan Data", platform::MessageBox::Answer(answer));
        else
            env->expectBox(Icon::Critical, language ? "Restore Data" : "Pulihkan Data", platform::MessageBox::Ok, text);
        backup::FormPulihkanData window(*fake);
        type(&window, "textPassword", password);
        click(&window, "cmPulihkan");
        QTRY_VERIFY(!window.isReading());
        // Still the one record stored after the backup; had the file's records replaced the
        // account's, the count would be 0.
        QCOMPARE(env->rows(db::userDatabasePath(kUser), "tbFTP").size(), 1);
        // The automatic backup of the present records is made as part of a restore that goes
        // ahead, so neither a refused password nor a No may leave one.
        QVERIFY(!QFileInfo::exists(db::userFolder(kUser) + "/backup"));
        QCOMPARE(fake->refreshes, 0);
        // The password box is empty again after the attempt, so a further try starts with typing.
        QCOMPARE(window.findChild<QLineEdit*>("textPassword")->text(), QString());
    }

    // The main list shows the restored records at once, and the automatic backup of the records
    // before is where the closing box says.
    void restoresOverTheLoggedInAccountFromTheMenu()
    {
        FORM_UTAMA* main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        testsupport::storeRecord("tbFTP", "satu");
        const core::Session& s = core::Session::instance();
        const QString path = env->configFolder() + QStringLiteral("/budiman.ktnbackup");
        // The backup holds one FTP record and the account gets two more afterwards, so the list
        // has to go from 3 rows to 1.
        backup::backUpAccount(path, backup::BackupKey::fromRecordKey(s.recordKey(), s.passwordHash()));
        testsupport::storeRecord("tbFTP", "dua");
        testsupport::storeRecord("tbFTP", "tiga");
        // The category is loaded before the restore, so the list shows the old records and the row
        // count below proves that the window read them anew.
        main->loadCategory(core::DataCategory::FTP);
        auto* list = main->findChild<QTableView*>("LV");
        QCOMPARE(list->model()->rowCount(), 3);

        env->queueOpen(path);
        env->expectBox(Icon::Question, "Pulihkan Data", platform::MessageBox::Yes,
                       QStringLiteral("Semua data akun budiman akan diganti dengan data dari cadangan ini, tidak "
                                      "digabung. Data saat ini lebih dulu dicadangkan otomatis.\nLanjutkan?"));
        // No text is given for this box, because it holds the path of the automatic backup; it is
        // compared below, once that path has been worked out.
        env->expectBox(Icon::Information, "Pulihkan Data");
        env->runOnNextModal([](QWidget* modal) {
            type(modal, "textPassword", kPassword);
            restoreWithDeadline(modal);
        });
        main->findChild<QAction*>("menuPulihkanData")->trigger();

        QCOMPARE(list->model()->rowCount(), 1);
        // The default folder of the account, with a name made of the account and the time in UTC.
        // The environment's clock stands still, so the name is known in advance.
        const QString kept = backup::backupFolder({}, "budiman") + "/budiman-" +
                             testsupport::TestEnvironment::fixedNow().toUTC().toString("yyyyMMdd-HHmmss'Z'") +
                             ".ktnbackup";
        QCOMPARE(env->boxes().constLast().text,
                 QStringLiteral("Data akun budiman telah dipulihkan dari cadangan.\nData sebelumnya dicadangkan "
                                "ke:\n") +
                     kept);
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QByteArray manifest;
        // The records from before the restore are not just in a file: that file opens with the
        // account's login password.
        QCOMPARE(backup::readBackupFile(kept, "rahasia-1", &manifest, sink), backup::Refusal::None);
    }

    // A backup that holds a record the account lost when it went back to an earlier backup: the
    // counts show first, nothing is written until Gabungkan, and the closing box says what was
    // done.
    void mergesThroughTheWindow_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("then"); // the button clicked once the counts show
        QTest::addColumn<QString>("box");  // the closing or refusing box; "" none
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<QStringList>("heard"); // what a screen reader says of each count
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("daysAhead"); // the later record dated so far beyond the merge's clock
        // In the order of the window: added, changed, deleted, kept. One record is in the backup
        // alone and one on both sides, hence 1, 0, 0, 1.
        const QStringList one{"1", "0", "0", "1"};
        const QStringList heardOne{"Ditambah: 1", "Diubah: 0", "Dihapus: 0", "Tetap: 1"};
        QTest::newRow("merged") << 0 << kPassword << "cmGabungkan"
                                << "Data dari cadangan telah digabung ke akun budi.\n\nDitambah: 1\nDiubah: 0\n"
                                   "Dihapus: 0\nTetap: 1"
                                << one << heardOne << 2 << 0;
        QTest::newRow("merged, English") << 1 << kPassword << "cmGabungkan"
                                         << "The backup's records were merged into account budi.\n\nAdded: 1\n"
                                            "Changed: 0\nDeleted: 0\nKept: 1"
                                         << one << QStringList{"Added: 1", "Changed: 0", "Deleted: 0", "Kept: 1"} << 2
                                         << 0;
        // Stops after the counts: they are the same as in a merge, but the account stays at its
        // one record.
        QTest::newRow("cancelled over the counts") << 0 << kPassword << "cmBatal"
                                                   << "" << one << heardOne << 1 << 0;
        // With no file opened there is nothing to count, and the window shows dashes, which are
        // not the same as zeros. The test ends after the first click, so no second button is
        // named.
        QTest::newRow("wrong password") << 0 << "rahasia-2"
                                        << ""
                                        << "Password salah: password ini tidak membuka berkas cadangan.\nTidak ada "
                                           "yang diubah.\nCadangan ini mungkin dibuat dengan password login sebelumnya."
                                        << QStringList{"-", "-", "-", "-"}
                                        << QStringList{"Ditambah: -", "Diubah: -", "Dihapus: -", "Tetap: -"} << 1 << 0;
        // The later record is dated two days ahead, more than the one day a merge accepts. It is
        // left out and named in the details, and the 1 that stays is the record both sides have.
        QTest::newRow("a record dated ahead of this computer's clock")
            << 0 << kPassword << "cmGabungkan"
            << "Tidak ada yang digabung dari cadangan ke akun budi.\n\nDitambah: 0\nDiubah: 0\nDihapus: 0\nTetap: "
               "1\n\nData cadangan yang tidak digabung: 1 (lihat rinciannya)."
            << QStringList{"0", "0", "0", "1"} << QStringList{"Ditambah: 0", "Diubah: 0", "Dihapus: 0", "Tetap: 1"} << 1
            << 2;
    }
    void mergesThroughTheWindow()
    {
        QFETCH(int, language);
        QFETCH(QString, password);
        QFETCH(QString, then);
        QFETCH(QString, box);
        QFETCH(QStringList, counts);
        QFETCH(QStringList, heard);
        QFETCH(int, records);
        QFETCH(int, daysAhead);
        logInBudi();
        testsupport::storeRecord("tbFTP", "satu");
        const QString earlier = env->configFolder() + QStringLiteral("/budi-awal.ktnbackup");
        // backupOfBudi writes to the same path each time, so the file is moved away before the
        // second backup is made.
        QVERIFY(QFile::rename(backupOfBudi(), earlier));
        // The clock runs ahead only while the second record and its backup are made, and is set
        // back before the merge. With daysAhead 0 both moves do nothing.
        env->advanceClock(std::chrono::hours(24 * daysAhead));
        testsupport::storeRecord("tbFTP", "dua");
        const QString later = env->configFolder() + QStringLiteral("/budi-akhir.ktnbackup");
        QVERIFY(QFile::rename(backupOfBudi(), later));
        env->advanceClock(-std::chrono::hours(24 * daysAhead));
        // Puts the account back to the earlier backup without a window: it now has "satu" alone,
        // while the later file has "satu" and "dua".
        backup::PreparedRestore::prepare(earlier, kPassword)
            ->replaceCurrentAccount(backup::loadBackupSettings(), nullptr);
        // Counted after the account was put back, so that the rows compared later are those the
        // merge itself adds.
        const int history = env->rows(db::userDatabasePath(kUser), "tbRiwayat").size();
        useLanguage(language);

        env->queueOpen(later);
        if (password != kPassword)
            env->expectBox(Icon::Critical, "Gabungkan dari Cadangan", platform::MessageBox::Ok, box);
        backup::FormGabungkanCadangan window(*fake);
        window.show();
        // Merging is not offered before a preview has read the file and counted.
        QVERIFY(!window.findChild<QAbstractButton*>("cmGabungkan")->isEnabled());
        type(&window, "textPassword", password);
        click(&window, "cmPratinjau");
        QTRY_VERIFY(!window.isBusy());
        QStringList shown;
        QStringList spoken;
        for (const char* name : {"textDitambah", "textDiubah", "textDihapus", "textTetap"}) {
            auto* count = window.findChild<QLabel*>(name);
            shown << count->text();
            // The name a screen reader speaks joins the caption and the number, as in "Ditambah:
            // 1"; the number alone would not say what it counts.
            spoken << QAccessible::queryAccessibleInterface(count)->text(QAccessible::Name);
        }
        QCOMPARE(shown, counts);
        QCOMPARE(spoken, heard);
        // A wrong password leaves the button disabled, since no file was opened that could be
        // merged.
        QCOMPARE(window.findChild<QAbstractButton*>("cmGabungkan")->isEnabled(), password == kPassword);
        // Nothing is written before the person merges.
        QCOMPARE(env->rows(db::userDatabasePath(kUser), "tbFTP").size(), 1);
        QCOMPARE(env->rows(db::userDatabasePath(kUser), "tbRiwayat").size(), history);
        QCOMPARE(fake->refreshes, 0);
        // The row with the wrong password ends here: its box has come and no second button is to
        // be clicked.
        if (then.isEmpty())
            return;

        if (then == "cmGabungkan")
            env->expectBox(Icon::Information, language ? "Merge from Backup" : "Gabungkan dari Cadangan",
                           platform::MessageBox::Ok, box);
        click(&window, then.toLatin1().constData());
        QTRY_VERIFY(!window.isBusy());
        QCOMPARE(env->pendingAnswers(), 0);
        // A merge that added nothing because of the dates still closes the window as accepted;
        // only Batal gives Rejected.
        QCOMPARE(window.result(), int(then == "cmGabungkan" ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(env->rows(db::userDatabasePath(kUser), "tbFTP").size(), records);
        // The main window is told to refresh once after each merge, even one that added nothing,
        // and not at all after Batal.
        QCOMPARE(fake->refreshes, then == "cmGabungkan" ? 1 : 0);
        if (daysAhead > 0)
            QCOMPARE(env->boxes().constLast().details,
                     "Nama_Host dua: waktunya lebih dari sehari di depan jam komputer "
                     "ini");
        const QList<QStringList> written = env->rows(db::userDatabasePath(kUser), "tbRiwayat");
        // One row of history for each record merged in: with records 2 that is one more than
        // before, and with records 1, nothing added, the count is unchanged.
        QCOMPARE(written.size(), history + records - 1);
        // The newest row of history names the file merged from, without its folder.
        if (records > 1)
            QCOMPARE(written.constLast().at(6), QStringLiteral("Digabung dari budi-akhir.ktnbackup"));
    }

    void theSettingsWindowStoresOnOK_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("stored");
        QTest::newRow("OK") << "cmOK" << true;
        QTest::newRow("Batal") << "cmBatal" << false;
    }
    void theSettingsWindowStoresOnOK()
    {
        QFETCH(QString, button);
        QFETCH(bool, stored);
        logInBudi();
        backup::FormPengaturanCadangan window(fake.get());
        // The window opens with the defaults of an account that has stored no settings: switched
        // on, ten backups kept, and the default folder written out although the stored folder is
        // empty.
        QVERIFY(window.findChild<QCheckBox*>("cekCadanganOtomatis")->isChecked());
        QCOMPARE(window.findChild<QSpinBox*>("spinSimpan")->value(), 10);
        QCOMPARE(window.findChild<QLineEdit*>("textFolder")->text(), db::userFolder(kUser) + "/backup");

        const QString synced = env->configFolder() + QStringLiteral("/tersinkron");
        env->queueFolder(synced);
        click(&window, "cmPilihFolder");
        QCOMPARE(window.findChild<QLineEdit*>("textFolder")->text(), synced);
        window.findChild<QSpinBox*>("spinSimpan")->setValue(3);
        window.findChild<QCheckBox*>("cekCadanganOtomatis")->setChecked(false);
        click(&window, button.toLatin1().constData());
        // Differs from the defaults in each of its three values, so one that was not stored shows
        // up in the comparison.
        const backup::BackupSettings expected{false, synced, 3};
        QCOMPARE(backup::loadBackupSettings() == expected, stored);
        // The second comparison tells what Batal leaves: the defaults, and not some mixture of old
        // and new that would also differ from the expected settings.
        QCOMPARE(backup::loadBackupSettings() == backup::BackupSettings{}, !stored);

        // The default folder again.
        backup::FormPengaturanCadangan again(fake.get());
        click(&again, "cmFolderBawaan");
        click(&again, "cmOK");
        // The default is stored as an empty folder and not as the path shown in the box, so it
        // stands for the account's own folder.
        QCOMPARE(backup::loadBackupSettings().folder, QString());
    }

    void theLogOutBacksUp_data()
    {
        QTest::addColumn<bool>("folderFails");
        QTest::newRow("written") << false;
        QTest::newRow("failed, reported, logged out") << true;
    }
    void theLogOutBacksUp()
    {
        QFETCH(bool, folderFails);
        // The log-out deletes the main window; the QPointer then turns null, which is how the test
        // sees it.
        QPointer<FORM_UTAMA> main = testsupport::openMainWindow(loggedIn, *env, 0);
        QVERIFY(main);
        // The login window that would follow a log-out is replaced by nothing, so the test ends
        // there; the box that asks about logging out is the real one.
        core::windowHooks().loginWindow = [] {};
        core::windowHooks().logOutBox = &login::FormLogOut::showBox;
        testsupport::storeRecord("tbFTP", "satu");
        backup::BackupSettings settings;
        // A plain file is put where the backup folder's parent should be. No folder can be made
        // beneath a file, so the backup fails whatever rights the user has.
        const QString blocker = env->configFolder() + QStringLiteral("/berkas");
        if (folderFails) {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
            settings.folder = blocker + QStringLiteral("/cadangan");
        }
        QVERIFY(backup::saveBackupSettings(settings));

        // The question comes before the backup is tried, so it is queued ahead of the warning
        // about the folder.
        env->expectBox(Icon::Question, "Log Out?", platform::MessageBox::Yes);
        bool progressOverTheBox = false;
        if (folderFails) {
            env->expectBox(Icon::Exclamation, "Cadangan Otomatis", platform::MessageBox::Ok,
                           QStringLiteral("Cadangan otomatis tidak dapat dibuat; Log Out tetap berjalan.\n"
                                          "Folder cadangan %1 tidak dapat dibuat.")
                               .arg(settings.folder));
            // The refusal stands past the moment the backup's progress would have shown: that
            // progress never comes over it (it would take the clicks meant for the box).
            env->whenNextBoxShows([&] {
                // The outer step belongs to the log-out question and only queues the inner one,
                // which then runs at the next box, the warning.
                env->whenNextBoxShows([&] {
                    // Stays on the warning 300 ms longer than the delay after which a progress is
                    // shown, so one still due would have appeared by now.
                    QTest::qWait(backup::parts::kShowProgressAfterMs + 300);
                    // Looks through all widgets of the program, as the progress could hang on any
                    // window or on none. The flag keeps a hit once found.
                    for (QWidget* w : QApplication::allWidgets())
                        progressOverTheBox =
                            progressOverTheBox || (qobject_cast<QProgressDialog*>(w) && w->isVisible());
                });
            });
        }
        main->findChild<QAction*>("menuLogOut")->trigger();
        // Moves the log-out's own timer forward by hand, 99 steps, instead of waiting for it to
        // run.
        for (int step = 1; step < 100; ++step)
            main->TimerProgress_Timer();
        // A window given to deleteLater goes when its event is handled. No event loop does that
        // here, so the pending deletions are carried out before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main);
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!progressOverTheBox);
        // The default folder is looked at in both rows: when the chosen folder fails, the backup
        // must not turn up here instead.
        const QStringList written = QDir(db::userFolder("budiman") + "/backup").entryList(QDir::Files);
        QCOMPARE(written,
                 folderFails
                     ? QStringList()
                     : QStringList{"budiman-" +
                                   testsupport::TestEnvironment::fixedNow().toUTC().toString("yyyyMMdd-HHmmss'Z'") +
                                   ".ktnbackup"});
    }

    // Pictures of the four windows in both languages (KTN_SHOTS names the folder); every caption
    // fits.
    void theLook_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("language");
        for (const char* w :
             {"FormCadangkanData", "FormPulihkanData", "FormGabungkanCadangan", "FormPengaturanCadangan"}) {
            QTest::addRow("%s id", w) << w << 0;
            QTest::addRow("%s en", w) << w << 1;
        }
    }
    void theLook()
    {
        QFETCH(QString, window);
        QFETCH(int, language);
        logInBudi();
        useLanguage(language);
        const std::unique_ptr<QDialog> w = makeWindow(window);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // A caption fits when the width a control asks for is no more than the width it was given;
        // the failure message names the text that was too long.
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
        for (QLabel* label : w->findChildren<QLabel*>())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        // Without the variable the test ends here, with the widths checked and no pictures
        // written.
        const QString shots = qEnvironmentVariable("KTN_SHOTS");
        if (shots.isEmpty() || !QDir().mkpath(shots))
            return;
        // The window and the language make up the file name, as in FormPulihkanData-en.png, so the
        // eight rows do not write over each other.
        QVERIFY(w->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, window, language ? "en" : "id")));
    }
};

QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
