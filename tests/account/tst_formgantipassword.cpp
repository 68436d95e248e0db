// The change of the login password in a logged-in session: the window's checks, a whole change
// through the main window's menu (the new password logs in and unlocks, the old one does neither;
// the keyring, the history, the services), and a change that does not happen.
#include "account/FormGantiPassword.h"
#include "account/SessionPasswordChange.h"
#include "account/WindowRows.h"
#include "backup/AutoBackup.h"
#include "common/FormBukaKunci.h"
#include "common/SessionLock.h"
#include "common/WorkProgress.h"
#include "core/Connections.h"
#include "core/Session.h"
#include "core/SessionService.h"
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "login/LoginCheck.h"
#include "login/PasswordChange.h"
#include "main/FORM_UTAMA.h"
#include "support/BackupOpening.h"
#include "support/FakeMainWindow.h"
#include "support/HeldJobs.h"
#include "support/LoggedInMainWindow.h"
#include "support/SessionRecords.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using core::Session;
using testsupport::addSocialRecord;
using testsupport::historyTexts;
using Icon = platform::MessageBox::Icon;

using Kept = QHash<QString, QString>; // the keyring's passwords by user name

namespace {
// The account's stored name is all lower case, while the tests show the main window under
// "Budiman". The two spellings let the keyring rows tell a password kept under the typed name from
// one kept under the stored name.
constexpr char kUser[] = "budiman";
constexpr char kOld[] = "rahasia-1";
constexpr char kNew[] = "sandi-baru-7";

// How a change that does not happen ends.
enum class Ends { Cancelled, Failed, TypedWork };

// A service that notes each moment it is told of.
struct Moments final : core::SessionService {
    // The calls are kept in the order they came, so a test can compare the whole sequence and not
    // just whether each call happened.
    QStringList seen;
    void aboutToLock() override { seen << "aboutToLock"; }
    void unlocked() override { seen << "unlocked"; }
    void keyChanged() override { seen << "keyChanged"; }
    // True from the first noted call until reset() empties the list.
    bool inUse() const override { return !seen.isEmpty(); }
    void reset() override { seen.clear(); }
};
// One static instance serves the whole run. It is registered by reference, so it has to outlive
// each test's environment; mainWindow() clears what an earlier row left in it.
Moments& moments()
{
    static Moments service;
    return service;
}

// Searches all descendants by object name and gives null when there is none. Callers use the
// result unchecked, so renaming a control in a window means renaming it here too.
template <class T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

// Opens a connection of its own to the login database and checks the password against the rows
// stored there. The running session is not consulted, so the result shows what a fresh login would
// meet.
login::LoginCheck logIn(const QString& password)
{
    db::Database login;
    login.open(db::loginDatabasePath());
    return login::checkLogin(login::findAccounts(login, kUser), password);
}

// The secret of the one social-network record, read through the session.
QString storedSecret()
{
    // Reads row 0 without looking for a name, so it is meaningful only while the first record is
    // the one mainWindow() added. Reading through the session's own connection also shows that
    // this connection still works after a change.
    db::Recordset read(core::UserConnection());
    read.open(db::Query::all("tbJejaringSosial"));
    return read.valueAt(0, read.fieldIndex("Password"));
}

void fill(QWidget* window, const QString& current, const QString& password, const QString& confirmation)
{
    child<QLineEdit>(window, "textPasswordLama")->setText(current);
    child<QLineEdit>(window, "textPasswordBaru")->setText(password);
    child<QLineEdit>(window, "textKonfirmasiPassword")->setText(confirmation);
}
} // namespace

class TestFormGantiPassword : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    // Built from *env, so it must go before env does. Being declared after env gives that order on
    // destruction, and cleanup() keeps the same order by hand.
    std::unique_ptr<testsupport::LoggedInMainWindow> loggedIn;

    // The main window of the account as the login leaves it, the name typed as "Budiman", its
    // one record listed.
    main_window::FORM_UTAMA* mainWindow(int language = 0)
    {
        account::installWindowRows();
        loggedIn = std::make_unique<testsupport::LoggedInMainWindow>(*env);
        // A failed login or window gives null, which each caller checks with QVERIFY before going
        // on.
        if (!loggedIn->logIn(language, kUser, kOld))
            return nullptr;
        main_window::FORM_UTAMA* w = loggedIn->show("Budiman");
        if (!w)
            return nullptr;
        // The record has to exist before the category is loaded, or the list would be empty and
        // the later row counts of 1 would fail.
        addSocialRecord("Kawan", "sandi-kawan");
        w->loadCategory(core::DataCategory::JejaringSosial);
        // Cleared last, so that whatever the login and the loading told the service does not count
        // as part of the change under test.
        moments().reset();
        return w;
    }

    // Types `password` into the unlock dialog and waits for its check.
    static void typeUnlock(const QString& password)
    {
        // The dialog may be deleted once it accepts a password. The guarded pointer then turns
        // null, which the wait below takes as finished, testing it before it calls isChecking().
        QPointer<common::FormBukaKunci> dialog = testsupport::topLevel<common::FormBukaKunci>();
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "textPassword")->setText(password);
        child<QPushButton>(dialog, "cmBuka")->click();
        QTRY_VERIFY(!dialog || !dialog->isChecking());
    }

private slots:
    // Registered once for the whole run, not per test, since the service is a static object that
    // lives through all of them.
    void initTestCase() { core::addSessionService(moments(), core::ServiceRank(1)); }
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanup()
    {
        // The main window rests on the environment, so it is taken down first.
        loggedIn.reset();
        env.reset();
    }

    // Each check of the window keeps it open with the focus where the fault is, and changes
    // nothing.
    void theWindowsChecks_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no current password") << 0 << "" << kNew << kNew << Icon::Exclamation << "Ganti Password Login"
                                             << "Ketik password login Anda saat ini."
                                             << "textPasswordLama";
        QTest::newRow("wrong current password") << 0 << "rahasia-2" << kNew << kNew << Icon::Critical << "Salah!"
                                                << "Password login Anda saat ini salah."
                                                << "textPasswordLama";
        // "abc12" has 5 characters, one below the minimum of 6. The current password is right and
        // the confirmation matches, so only the length can be at fault.
        QTest::newRow("too short") << 0 << kOld << "abc12"
                                   << "abc12" << Icon::Exclamation << "Ganti Password Login"
                                   << "Password setidaknya minimal 6 karakter!"
                                   << "textPasswordBaru";
        // An empty new password has no message of its own: 0 characters falls under the same
        // minimum of 6.
        QTest::newRow("no new password") << 0 << kOld << ""
                                         << "" << Icon::Exclamation << "Ganti Password Login"
                                         << "Password setidaknya minimal 6 karakter!"
                                         << "textPasswordBaru";
        // Both entries have 12 characters and differ only in the last one, 7 against 8. The focus
        // is expected on the new password, not on the confirmation.
        QTest::newRow("confirmation differs")
            << 0 << kOld << kNew << "sandi-baru-8" << Icon::Critical << "Ganti Password Login"
            << "Maaf, Konfirmasi password tidak sesuai dengan password baru yang diinputkan!"
            << "textPasswordBaru";
        // The current password is right, long enough and confirmed, so every other check passes
        // and only the sameness is left to refuse it.
        QTest::newRow("same as the current one")
            << 0 << kOld << kOld << kOld << Icon::Exclamation << "Ganti Password Login"
            << "Password baru sama dengan password saat ini: pilihlah password yang lain."
            << "textPasswordBaru";
        QTest::newRow("en, wrong current password") << 1 << "rahasia-2" << kNew << kNew << Icon::Critical << "Wrong!"
                                                    << "Your current login password is wrong."
                                                    << "textPasswordLama";
        QTest::newRow("en, too short") << 1 << kOld << "abc12"
                                       << "abc12" << Icon::Exclamation << "Change Login Password"
                                       << "Password at least a minimum of 6 characters!"
                                       << "textPasswordBaru";
        QTest::newRow("en, same as the current one")
            << 1 << kOld << kOld << kOld << Icon::Exclamation << "Change Login Password"
            << "The new password is the same as the current one: choose another."
            << "textPasswordBaru";
    }
    void theWindowsChecks()
    {
        QFETCH(int, language);
        QFETCH(QString, current);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(Icon, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        // The language is stored before the window is built, so its captions and messages come out
        // in the row's language: 0 for Indonesian, 1 for English.
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        const testsupport::Account account = env->createAccount(kUser, kOld);
        QVERIFY(env->logIn(kUser, kOld));
        int roads = 0;
        // Takes the place of the real change and only counts its calls. The count must still be 0
        // at the end, which shows that the window stopped at its own check and never started a
        // change.
        account::setPasswordChangeRoadForTests([&roads](const login::PasswordChangeRequest&, const auto&) {
            ++roads;
            return login::PasswordChangeResult{};
        });
        testsupport::FakeMainWindow main;
        main.typedName = "Budiman";
        account::FormGantiPassword w(main);
        w.show();
        fill(&w, current, password, confirmation);
        // The answer is queued before the click, because the message box opens while the click or
        // the check it starts is being handled.
        env->expectBox(icon, title, platform::MessageBox::Ok, text);
        child<QPushButton>(&w, "cmGanti")->click();
        // The password check can still be running when click() returns, so the results are read
        // only after it has ended.
        QTRY_VERIFY(!w.isChecking());
        // Zero means that the expected box did appear and used up its answer.
        QCOMPARE(env->pendingAnswers(), 0);
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // Without a focused widget this compares an empty name, so the test fails with a readable
        // message instead of following a null pointer.
        QCOMPARE(w.focusWidget() ? w.focusWidget()->objectName() : QString(), focus);
        QCOMPARE(roads, 0);
        QCOMPARE(Session::instance().passwordHash(), account.passwordHash);
        // The hash is compared in both places it lives, the session and the login database. Here
        // value(0) is the first account row and value(16) its password hash, so a change to the
        // column order of tbLogin has to be followed here.
        QCOMPARE(env->rows(db::loginDatabasePath(), "tbLogin").value(0).value(16), account.passwordHash);
        w.close();
    }

    // A whole change from the main window's menu: the session goes on under the new password,
    // the login and the unlock take only the new one, the keyring follows what was remembered,
    // the history says so without a password, and every service heard of the new key.
    void aWholeChange_data()
    {
        QTest::addColumn<bool>("keyringKeeps");
        QTest::addColumn<Kept>("keptBefore");
        QTest::addColumn<Kept>("keptAfter");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("reseal");
        QTest::addColumn<QString>("closing");
        // This part ends with a line break so that the next sentence starts on its own line. The
        // part about backups elsewhere has none, which is why the keyring row adds "\n" before its
        // extra sentence.
        const QString changed = "Password login telah diganti. Semua data akun ini di komputer ini kini dienkripsi "
                                "dengan password baru.\n";
        const QString elsewhere = "Cadangan yang Anda buat dengan \"Cadangkan Data...\" di tempat lain tetap terbuka "
                                  "hanya dengan password lama.";
        QTest::newRow("nothing remembered") << true << Kept{} << Kept{} << false << true << changed + elsewhere;
        // The entry keeps the name it was stored under and only its password changes. No second
        // entry appears under the other spelling.
        QTest::newRow("remembered under the name as typed")
            << true << Kept{{"Budiman", kOld}} << Kept{{"Budiman", kNew}} << false << true << changed + elsewhere;
        QTest::newRow("remembered under the stored name")
            << true << Kept{{kUser, kOld}} << Kept{{kUser, kNew}} << false << true << changed + elsewhere;
        // When the keyring will not keep the new password, the old entry is removed rather than
        // left behind, since it would no longer log in. The closing message says so.
        QTest::newRow("the keyring refuses the new one")
            << false << Kept{{"Budiman", kOld}} << Kept{} << false << true
            << changed + elsewhere + "\nPassword yang diingat untuk login tidak dapat diganti, maka dihapus.";
        QTest::newRow("an automatic backup sealed again")
            << true << Kept{} << Kept{} << true << true
            << changed + "Cadangan otomatis yang kini dengan password baru: 1.\n" + elsewhere;
        QTest::newRow("an automatic backup left under the old password")
            << true << Kept{} << Kept{} << true << false
            << changed + "Cadangan otomatis di folder cadangan akun ini tetap dengan password lama.\n" + elsewhere;
    }
    void aWholeChange()
    {
        QFETCH(bool, keyringKeeps);
        QFETCH(Kept, keptBefore);
        QFETCH(Kept, keptAfter);
        QFETCH(bool, backup);
        QFETCH(bool, reseal);
        QFETCH(QString, closing);
        main_window::FORM_UTAMA* w = mainWindow();
        QVERIFY(w);
        const QString databasePath = loggedIn->account().databasePath;
        // Set after the login, so the row alone decides what is remembered when the change starts.
        env->keyring().passwords = keptBefore;
        env->keyring().keeps = keyringKeeps;
        // Written before the change, so the file is sealed under the old password. Rows without a
        // backup leave the name empty, and it is then not used.
        const QString backupFile =
            backup ? backup::writeAutomaticBackup(backup::loadBackupSettings(), backup::BackupKind::Automatic) : "";
        const QStringList historyBefore = historyTexts(*env, databasePath);

        // Queued before the menu action, which returns only after the dialog has closed. The
        // function runs inside that dialog, so it has to fill it in and press the button itself.
        env->runOnNextModal([reseal](QWidget* window) {
            QCOMPARE(window->objectName(), QString("FormGantiPassword"));
            auto* tick = child<QCheckBox>(window, "cekEnkripsiUlangCadangan");
            // Sealing the backups again is the default, even with no backup to seal. The row's own
            // choice is set only after that has been checked.
            QVERIFY(tick->isChecked());
            tick->setChecked(reseal);
            fill(window, kOld, kNew, kNew);
            child<QPushButton>(window, "cmGanti")->click();
        });
        env->expectBox(Icon::Information, "Ganti Password Login", platform::MessageBox::Ok, closing);
        child<QAction>(w, "menuGantiPasswordLogin")->trigger();
        QCOMPARE(env->pendingAnswers(), 0);

        // The session went on where it was, under the new key.
        const Session& session = Session::instance();
        QVERIFY(!session.isLocked());
        QVERIFY(crypto::passwordTakes(session.passwordHash(), kNew));
        QVERIFY(!crypto::passwordTakes(session.passwordHash(), kOld));
        // The services were told of a lock and an unlock, yet the person must not be asked for a
        // password, so no unlock dialog may be left open.
        QVERIFY(!testsupport::topLevel<common::FormBukaKunci>());
        QCOMPARE(w->listModel()->rowCount(), 1);
        QCOMPARE(storedSecret(), QString("sandi-kawan"));
        // The order matters: the lock comes first, then the unlock, and the new key is announced
        // only once the session is open again.
        QCOMPARE(moments().seen, (QStringList{"aboutToLock", "unlocked", "keyChanged"}));
        QCOMPARE(env->keyring().passwords, keptAfter);

        // Both passwords are tried on the file and exactly one may open it: the new one after
        // resealing, the old one otherwise.
        if (backup)
            QCOMPARE(testsupport::passwordsOpening(backupFile, {kOld, kNew}), QString(reseal ? kNew : kOld));

        // The login takes the new password only.
        QCOMPARE(logIn(kNew).outcome, login::LoginCheck::Verified);
        QCOMPARE(logIn(kOld).outcome, login::LoginCheck::Refused);

        // The history tells of the change, and of no lock nor unlock.
        QCOMPARE(historyTexts(*env, databasePath).mid(historyBefore.size()),
                 (QStringList{"Data Jejaring Sosial ditampilkan", "Password login diganti"}));

        // The lock's unlock refuses the old password and takes the new one.
        common::SessionLock::request();
        QVERIFY(session.isLocked());
        // Only the first attempt, with the old password, may bring up this box. The same dialog
        // stays open for the second attempt.
        env->expectBox(Icon::Critical, "Salah!");
        typeUnlock(kOld);
        QVERIFY(session.isLocked());
        typeUnlock(kNew);
        QTRY_VERIFY(!testsupport::topLevel<common::FormBukaKunci>());
        QVERIFY(!session.isLocked());
        QCOMPARE(storedSecret(), QString("sandi-kawan"));
        // Goes through the whole history, not just the new entries, so a password written at any
        // step of the test is found.
        for (const QString& text : historyTexts(*env, databasePath)) {
            QVERIFY2(!text.contains(kOld), qPrintable(text));
            QVERIFY2(!text.contains(kNew), qPrintable(text));
        }
    }

    // A change that does not happen (cancelled, or failed before its point of no return) leaves
    // everything as it was, and the session goes on under the old password.
    void aChangeThatDoesNotHappen_data()
    {
        QTest::addColumn<Ends>("ends");
        QTest::addColumn<QString>("box");
        QTest::addColumn<account::ChangeOutcome>("outcome");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("history");
        // A held change tells of the lock and the unlock but not of a new key, since the key
        // stayed the same.
        const QStringList held{"aboutToLock", "unlocked"};
        const QStringList listedAgain{"Data Jejaring Sosial ditampilkan"};
        // An empty box text means that no message is expected after a cancel.
        QTest::newRow("cancelled") << Ends::Cancelled << "" << account::ChangeOutcome::Cancelled << held << listedAgain;
        QTest::newRow("failed") << Ends::Failed
                                << "Password login tidak diganti; akun ini tetap dengan password lama.\nDisk penuh."
                                << account::ChangeOutcome::Failed << held << listedAgain;
        // Nothing is held while a window holds typed work.
        QTest::newRow("typed work held")
            << Ends::TypedWork << "Password login belum diganti: simpan atau batalkan dulu data yang sedang Anda ketik."
            << account::ChangeOutcome::Cancelled << QStringList() << QStringList();
    }
    void aChangeThatDoesNotHappen()
    {
        QFETCH(Ends, ends);
        QFETCH(QString, box);
        QFETCH(account::ChangeOutcome, outcome);
        QFETCH(QStringList, told);
        QFETCH(QStringList, history);
        main_window::FORM_UTAMA* w = mainWindow();
        QVERIFY(w);
        const testsupport::Account& account = loggedIn->account();
        env->keyring().passwords = {{"Budiman", kOld}};
        // A failure stands in for the road's own before its commit; a cancel is the person's, on
        // the progress, before the road's first question.
        testsupport::HeldJobs held;
        // The timer and the token object are declared outside the switch because they must still
        // exist while changeSessionPassword() runs further down.
        QTimer cancel;
        QObject typing;
        switch (ends) {
        case Ends::Cancelled:
            // Fires every 10 ms while the change runs, and does nothing until the progress is
            // shown and a job is held. It presses cancel first and releases the job afterwards, so
            // the job finds the cancel already made. Releasing it first could let the change go
            // through.
            connect(&cancel, &QTimer::timeout, this, [w, &held] {
                auto* progress = w->findChild<common::WorkProgress*>("progressKerja");
                if (progress && held.held() > 0) {
                    progress->findChild<QPushButton*>()->click();
                    held.release();
                }
            });
            cancel.start(10);
            break;
        case Ends::Failed:
            account::setPasswordChangeRoadForTests([](const login::PasswordChangeRequest&, const auto&) {
                throw db::Error::inBothLanguages("Disk penuh.", "The disk is full.");
                // Never reached, but it gives the lambda its return type. With the throw alone the
                // type would be deduced as void and would not fit the road's signature.
                return login::PasswordChangeResult{};
            });
            // Nothing is to be cancelled here, so jobs are let through at once and the change runs
            // straight into the error.
            held.release();
            break;
        // The object only identifies who holds the typed work. The same address gives it back
        // after the change.
        case Ends::TypedWork: common::SessionLock::holdTypedWork(&typing); break;
        }
        const QStringList historyBefore = historyTexts(*env, account.databasePath);
        if (!box.isEmpty())
            env->expectBox(ends == Ends::Failed ? Icon::Critical : Icon::Exclamation, "Ganti Password Login",
                           platform::MessageBox::Ok, box);
        // Called directly instead of through the window, so that the outcome itself can be
        // compared. The window's checks are covered by the first test.
        QCOMPARE(account::changeSessionPassword(w, kNew), outcome);
        QCOMPARE(env->pendingAnswers(), 0);
        common::SessionLock::releaseTypedWork(&typing);

        const Session& session = Session::instance();
        QVERIFY(!session.isLocked());
        // The very same hash is expected, not merely one that takes the old password, so a rewrite
        // under the same password would show too.
        QCOMPARE(session.passwordHash(), account.passwordHash);
        QVERIFY(!testsupport::topLevel<common::FormBukaKunci>());
        QCOMPARE(moments().seen, told);
        QCOMPARE(w->listModel()->rowCount(), 1);
        QCOMPARE(storedSecret(), QString("sandi-kawan"));
        // Added only after the row count and the stored secret have been compared, as both expect
        // a single record.
        addSocialRecord("Teman", "sandi-teman"); // the session writes as before
        QCOMPARE(env->keyring().passwords, (Kept{{"Budiman", kOld}}));
        // No lock nor unlock.
        QCOMPARE(historyTexts(*env, account.databasePath).mid(historyBefore.size()), history);
        QCOMPARE(logIn(kOld).outcome, login::LoginCheck::Verified);
        QCOMPARE(logIn(kNew).outcome, login::LoginCheck::Refused);
    }
};

// Supplies main() with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFormGantiPassword)
#include "tst_formgantipassword.moc"
