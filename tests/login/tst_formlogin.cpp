// The login window driven as a person would: set-up, the two checks, the progress, the
// account check, the hand-over to the main window, the remembered login and the menus.

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "core/WindowHooks.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Locations.h"
#include "db/SealedPages.h"
#include "login/FormBuatAkunBaru.h"
#include "login/FormLogin.h"
#include "login/RememberedLogin.h"
#include "login/WindowRows.h"
#include "platform/DataProtector.h"
#include "platform/SettingsStore.h"
#include "support/Looks.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using Icon = platform::MessageBox::Icon;
using testsupport::TestEnvironment;

namespace {

// Drives a real FormLogin against a throw-away environment that holds one account, budi, and
// checks what the window, the session, the databases and the settings look like afterwards. A
// typical test queues the message box it expects, fills the boxes and clicks through type(), then
// calls runProgress() to step the progress and wait for the account check. A successful check ends
// in FakeHost, which stands in for the main window through the window hooks and keeps what it was
// given. Session, connections, settings and hooks are shared by the whole process, so init() and
// cleanup() surround each test, and a test that logs in twice closes and logs out in between.
const QString kPassword = QStringLiteral("rahasia1");
// Indexed by the language setting, like kWrongText below: 0 is Indonesian, 1 is English. The two
// arrays must keep the same order, because aWrongLoginIsRefused picks title and text with one
// index.
const QString kWrongTitle[] = {QStringLiteral("Salah!"), QStringLiteral("Wrong!")};
const QString kWrongText[] = {
    QStringLiteral(
        "Maaf, Nama Pengguna atau Password Anda Salah atau Anda Tidak Terdaftar!\nSilahkan periksa kembali!"),
    QStringLiteral("Sorry, User Name or Password is Wrong or You're Not Registered!\nPlease check it!")};
const QString kUserDatabaseTitle = QStringLiteral("Database Pengguna");

// The main window as the login sees it: records each call and what the session held then.
class FakeHost : public core::MainWindowHost {
public:
    // The ways the main window can respond to the login: it opens, it fails on the user's data
    // with a db::Error, or it reports that another copy of the program already runs. Show is the
    // default, so a test sets this only for the other two.
    enum class Answer { Show, Throw, OtherCopy };
    Answer answer = Answer::Show;
    QStringList typedNames;
    QString sessionUser;
    bool sessionKeyValid = false;

    // Takes its notes before it acts on the answer, so a test can see that the host was reached,
    // and with which session, even when the call then throws. The session values are copied
    // because the login may clear the session again once this returns.
    Outcome showMainWindow(const QString& typedName) override
    {
        typedNames << typedName;
        sessionUser = core::Session::instance().userName();
        sessionKeyValid = core::Session::instance().recordKey().isValid();
        if (answer == Answer::Throw)
            throw db::Error(QStringLiteral("no such table: tbJejaringSosial"));
        return answer == Answer::OtherCopy ? Outcome::OtherCopyRuns : Outcome::Shown;
    }
};

// Changes the value in the settings object that the windows read. Tests that need the choice in
// the settings file as well call save() after it. Windows are built after this call where a test
// wants their captions in that language from the start.
void setLanguage(int language)
{
    core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
}

// Never returns null: an unknown object name stops the whole test program through qFatal with the
// name in the message. Callers can therefore use the result at once, and a renamed box shows up as
// a clear message and not as a crash in some later line.
QLineEdit* box(QWidget& w, const char* name)
{
    auto* edit = w.findChild<QLineEdit*>(QLatin1String(name));
    if (!edit)
        qFatal("no box %s", name);
    return edit;
}

QAction* item(QWidget& w, const QString& name)
{
    auto* action = w.findChild<QAction*>(name);
    if (!action)
        qFatal("no menu item %s", qPrintable(name));
    return action;
}

// Asks the window which of its children holds the focus, not the application.
// QWidget::focusWidget() also answers for a window that is not the active one, so the focus checks
// do not depend on the desktop activating the test's window. Without a focused child the result is
// an empty string.
QString focusName(QWidget& w)
{
    return w.focusWidget() ? w.focusWidget()->objectName() : QString();
}

// A file that cannot be opened gives an empty array, the same as an empty file. A check that
// something is absent from the bytes would pass on that, so a caller that relies on one should
// also check that the size is above zero.
QByteArray bytesOfFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types the two boxes and clicks "&Login".
void type(login::FormLogin& w, const QString& name, const QString& password)
{
    box(w, "textPengguna")->setText(name);
    box(w, "textPassword")->setText(password);
    QTest::mouseClick(w.findChild<QPushButton*>("cmLogin"), Qt::LeftButton);
}

// Runs the progress to its end, as the timer would, and waits for the check to finish.
bool runProgress(login::FormLogin& w)
{
    // The hundred calls take the progress from 0 to its last step without waiting for the timer.
    // Any message box the login may raise must have been announced to the environment before this
    // point, as the box can come up during the last step or during the wait below.
    for (int i = 0; i < 100; ++i)
        w.tick();
    // The wait runs the event loop, which lets the account check report back to the window. The
    // result is false if the login is still in progress after 10 seconds, which is why callers
    // wrap the call in QVERIFY.
    return QTest::qWaitFor([&w] { return !w.loginInProgress(); }, 10000);
}

// The keys of section [login] as the settings file's text holds them.
QMap<QString, QString> loginSectionText()
{
    // Parses the file's text itself and does not go through SettingsStore, so the tests see what
    // is really on disk. An unreadable file gives an empty map. The QMap keeps its keys sorted,
    // which the comparison with a written-out key list relies on.
    QFile file(platform::SettingsStore::filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> keys;
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Every line that opens with a bracket decides afresh whether the following lines count,
        // so keys of the sections before and after [login] are left out.
        if (trimmed.startsWith(QLatin1Char('[')))
            inSection = trimmed == QLatin1String("[login]");
        else if (inSection && trimmed.contains(QLatin1Char('=')))
            keys.insert(trimmed.section(QLatin1Char('='), 0, 0), trimmed.section(QLatin1Char('='), 1));
    }
    return keys;
}

// Every file below `root` (links not followed) with its bytes and modification time, or a
// link with its target: what a test compares to show that nothing was written.
QMap<QString, QString> filesUnder(const QString& root)
{
    QMap<QString, QString> files;
    // Hidden and System are needed for the comparison to be complete: without them dot files and
    // links whose target does not exist would be passed over. Subdirectories descends into real
    // folders only, as FollowSymlinks is not given.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The link test has to come first, because QFileInfo::isFile() follows a link and would
        // say yes for a link to a file. The target's bytes would then be recorded under the link's
        // name, and replacing the link by a copy would go unnoticed. Folders themselves leave no
        // entry.
        if (info.isSymLink()) {
            files.insert(info.filePath(), "link to " + info.symLinkTarget());
        } else if (info.isFile()) {
            QFile file(info.filePath());
            // A file that cannot be opened stays in the map with a fixed word for its content, so
            // its appearance or removal still shows in a comparison, as does a change of its
            // modification time.
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
            files.insert(info.filePath(),
                         info.lastModified().toString(Qt::ISODateWithMs) + " " + QString::fromLatin1(bytes.toHex()));
        }
    }
    return files;
}

// The state in which the window accepts another login: no check running, button and both menus
// usable, progress bar and its label out of sight. In a hidden window the two visibility
// conditions hold by themselves, since a child of a hidden window is not visible; the enabled
// conditions still tell.
bool idle(login::FormLogin& w)
{
    return !w.loginInProgress() && w.findChild<QPushButton*>("cmLogin")->isEnabled() &&
           w.findChild<QMenu*>("menuMenu")->menuAction()->isEnabled() &&
           w.findChild<QMenu*>("menuBantuan")->menuAction()->isEnabled() &&
           !w.findChild<QProgressBar*>("Progress")->isVisible() && !w.findChild<QLabel*>("LabelLogin")->isVisible();
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each row of its _data
// function, so a row starts with its own environment and does not see what an earlier row wrote.
// Login windows are local variables of the tests and are gone before cleanup() takes the
// environment away.
class TestFormLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // The window hooks hold this object's address, so it has to outlive each login window. init()
    // resets it by assignment, which clears the notes and the answer while the address stays the
    // same.
    FakeHost host;

    // Logs in as budi and sees his user database refused for `why` (the data layer's words,
    // "<root>" standing for the folder above the data root): nobody logged in, the window back
    // to idle, and no file changed.
    void refusedAtLogin(const QString& why)
    {
        const QString root = QFileInfo(env->dataRoot()).path();
        // Taken after the calling test has done its damage and before the window exists, so the
        // comparison at the end covers all that the window does from its construction on. The root
        // lies above the data root and so also covers files a test has moved out of it.
        const QMap<QString, QString> before = filesUnder(root);
        login::FormLogin w;
        w.show();
        // Announced before the click. The message is rebuilt in full from the reason, so a refusal
        // for another cause fails the test. The reason is copied first, because QString::replace
        // changes the string it is called on and `why` is const.
        env->expectBox(Icon::Critical, kUserDatabaseTitle, platform::MessageBox::Ok,
                       "Maaf, database pengguna 'budi' tidak dapat dibuka atau tidak lengkap!\n" +
                           QString(why).replace("<root>", root) +
                           "\nSilahkan coba lagi atau hubungi administrator Anda.");
        type(w, "budi", kPassword);
        // QVERIFY leaves only the function it stands in. A failure here ends this helper, while
        // the calling test goes on with its next statement.
        QVERIFY(runProgress(w));

        QVERIFY(host.typedNames.isEmpty());
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!core::UserConnection().isOpen());
        QVERIFY(w.isVisible());
        QVERIFY(idle(w));
        // Compares bytes and modification times, so even a rewrite with identical content counts
        // as a change. Files that were added, such as a journal left behind, would show up as
        // extra keys.
        QCOMPARE(filesUnder(root), before);
    }

private slots:
    void init()
    {
        // The environment comes first because the database paths used below lie inside it; the
        // login database must then be in place before createAccount() can put a row into it. The
        // host is reset and hooked up before any window can ask for it.
        env = std::make_unique<TestEnvironment>();
        QVERIFY(core::InstallLoginDatabaseIfMissing());
        setLanguage(0);
        host = FakeHost();
        core::windowHooks().mainWindowHost = &host;
        // An account exists, so the login window opens without the account window first.
        env->createAccount("budi", kPassword);
    }
    // Runs after a failed test too, so a check that returned early does not leave its environment
    // to the next test.
    void cleanup() { env.reset(); }

    // The login window's constructor itself opens the account window when tbLogin has no row. The
    // handler must therefore be registered before the constructor runs, and by the time the next
    // line is reached the account window has already been dismissed.
    void firstStartShowsTheAccountWindowFirst()
    {
        {
            // The block ends this connection's life before the login window opens the same file.
            db::Database login;
            login.open(db::loginDatabasePath());
            login.exec("DELETE FROM tbLogin");
        }
        // Both variables start with values that fail the checks below: an empty name and "shown".
        // If no modal window came up, the handler would not run and the test would not pass by
        // accident.
        QString modalName;
        bool loginWindowShown = true;
        env->runOnNextModal([&](QWidget* modal) {
            modalName = modal->objectName();
            auto* login = testsupport::topLevel<login::FormLogin>("FormLogin");
            loginWindowShown = login && login->isVisible();
            // The cancel click brings up a box titled "Stop" while the account window is still
            // open, so the answer is queued here, just before the click that needs it.
            env->expectBox(Icon::Exclamation, "Stop");
            QTest::mouseClick(modal->findChild<QPushButton*>("cmBatal"), Qt::LeftButton);
        });
        login::FormLogin w;
        QCOMPARE(modalName, QStringLiteral("FormBuatAkunBaru"));
        QVERIFY(!loginWindowShown);
        w.show();

        // Without an account every login is refused.
        env->expectBox(Icon::Critical, kWrongTitle[0], platform::MessageBox::Ok, kWrongText[0]);
        type(w, "budi", kPassword);
        QVERIFY(runProgress(w));
        QVERIFY(host.typedNames.isEmpty());
    }

    // The name is checked before the password: with both empty, only the name is asked for. The
    // title stays the one about the user name even where the text asks for the password, in both
    // languages.
    void aMissingBoxIsAskedFor_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::newRow("both empty") << 0 << ""
                                    << ""
                                    << "Nama Pengguna?"
                                    << "Silahkan isi Nama Pengguna!"
                                    << "textPengguna";
        QTest::newRow("only the password") << 0 << ""
                                           << "x"
                                           << "Nama Pengguna?"
                                           << "Silahkan isi Nama Pengguna!"
                                           << "textPengguna";
        QTest::newRow("no password") << 0 << "budi"
                                     << ""
                                     << "Nama Pengguna?"
                                     << "Silahkan isi Password Anda!"
                                     << "textPassword";
        QTest::newRow("English, no name") << 1 << ""
                                          << ""
                                          << "User Name?"
                                          << "Put in UserName please!"
                                          << "textPengguna";
        QTest::newRow("English, no password") << 1 << "budi"
                                              << ""
                                              << "User Name?"
                                              << "Put in Your Password please!"
                                              << "textPassword";
    }
    // The question comes straight from the click, without any progress, so the test calls neither
    // tick() nor runProgress(). The focus afterwards tells which box the window wants filled.
    void aMissingBoxIsAskedFor()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        setLanguage(language);
        login::FormLogin w;
        w.show();
        // The focus is placed on the box that is not expected to get it. Otherwise the check of
        // the focus after the click could pass although the window had moved nothing.
        box(w, "textPassword")->setFocus(); // the other box, for the "no name" cases
        if (focus == QLatin1String("textPassword"))
            box(w, "textPengguna")->setFocus();
        env->expectBox(Icon::Exclamation, title, platform::MessageBox::Ok, text);
        type(w, name, password);
        QCOMPARE(focusName(w), focus);
        QVERIFY(!w.loginInProgress());
        QVERIFY(!w.findChild<QProgressBar*>("Progress")->isVisible());
    }

    // The password is compared with its case, unlike the user name, which
    // aRightLoginHandsOverToTheMainWindow accepts in any case. A name of one blank is not empty,
    // so it passes the check for an empty box and is refused only by the account check.
    void aWrongLoginIsRefused_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << 0 << "budi"
                                        << "rahasia2";
        QTest::newRow("password in another case") << 0 << "budi"
                                                  << "RAHASIA1";
        QTest::newRow("unknown user") << 0 << "badu" << kPassword;
        QTest::newRow("a name of blanks") << 0 << " " << kPassword;
        QTest::newRow("English") << 1 << "budi"
                                 << "salah";
    }
    // Looks at the window twice: between the click and the end of the progress, when button and
    // menu must be locked against a second login, and after the refusal, when both must work
    // again. The refusal is the same for an unknown user and a wrong password, so it does not tell
    // which one it was.
    void aWrongLoginIsRefused()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, password);
        setLanguage(language);
        login::FormLogin w;
        w.show();
        type(w, name, password);
        QVERIFY(w.loginInProgress());
        QVERIFY(!w.findChild<QPushButton*>("cmLogin")->isEnabled());
        QVERIFY(!w.findChild<QMenu*>("menuMenu")->menuAction()->isEnabled());
        QVERIFY(w.findChild<QProgressBar*>("Progress")->isVisible());
        // The box appears only when the progress has ended, so it is enough to announce it here,
        // after the checks of the busy state.
        env->expectBox(Icon::Critical, kWrongTitle[language], platform::MessageBox::Ok, kWrongText[language]);
        QVERIFY(runProgress(w));

        QCOMPARE(focusName(w), QStringLiteral("textPengguna"));
        // Both boxes keep what was typed, so the person can correct one of them without typing the
        // other again.
        QCOMPARE(box(w, "textPengguna")->text(), name);
        QCOMPARE(box(w, "textPassword")->text(), password);
        QVERIFY(idle(w));
        QVERIFY(w.isVisible());
        QVERIFY(host.typedNames.isEmpty());
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!platform::SettingsStore::contains("login", "menuKB")); // a failed login saves nothing
    }

    // Two conditions must both hold before the hand-over: the account check has finished and the
    // progress has reached its end. This test lets the check finish first, with the progress held
    // one step short, and shows that nothing is handed over until the last step.
    void theCheckWaitsForTheHundredthStep()
    {
        login::FormLogin w;
        w.show();
        type(w, "budi", kPassword);
        // The QTRY_VERIFY below runs the event loop. With the timer still active it could deliver
        // the hundredth step by itself, and the check that the host was not yet called would fail.
        w.findChild<QTimer*>("TimerProgress")->stop(); // the steps are the test's own
        for (int i = 0; i < 99; ++i)
            w.tick();
        // The worker is done and has said so; the hand-over still waits for the last step.
        QVERIFY(w.isChecking());
        QTRY_VERIFY(!w.isChecking());
        QVERIFY(host.typedNames.isEmpty());
        QVERIFY(w.loginInProgress());
        QCOMPARE(w.findChild<QProgressBar*>("Progress")->value(), 99);
        // Step 100 after the 99 above. The host's note is compared right after this call with no
        // wait in between, so the hand-over has to happen inside tick() itself once the check's
        // result is in.
        w.tick();
        QCOMPARE(host.typedNames, QStringList{"budi"});
        QVERIFY(!w.loginInProgress());
    }

    // An account of a release before the page cipher: its first login writes the automatic backup,
    // moves the user database into sealed pages and seals the biography, says so once, and hands
    // over; the next login finds nothing to move and says nothing.
    void anEarlierReleasesAccountIsSealedAtItsFirstLogin()
    {
        // Builds the old state backwards: a row is written into the sealed database, the key is
        // fetched while it is known, and unseal() then turns the file back into a plain one. The
        // row's later reappearance shows that the move into sealed pages kept the data.
        const QString path = db::userDatabasePath("budi");
        env->learnKey("budi", kPassword);
        const auto key = testsupport::sealKeyFor(path);
        {
            db::Database user;
            testsupport::openSealed(user, path);
            user.exec("INSERT INTO tbFTP (Nama_Host) VALUES ('ftp.lama.id')");
        }
        db::testing::unseal(path, *key);
        {
            db::Database login;
            login.open(db::loginDatabasePath());
            // Two values that are easy to search for in the raw file. They are written in clear,
            // past the account code, and must no longer be found there after the first login.
            login.exec("UPDATE tbLogin SET Real_Name = 'Budi Lama', Address = 'Jl. Lama 1'");
        }
        int backups = 0;
        core::windowHooks().backupBeforeSealing = [&backups](QWidget*) { ++backups; };
        // Only the first pass announces the box about encrypted data. The host's list grows by one
        // in each pass, so its size equals `time`, while the backup count must be 1 in both: the
        // second pass may not back up again.
        for (const int time : {1, 2}) {
            login::FormLogin w;
            w.show();
            if (time == 1)
                env->expectBox(Icon::Information, "Data Terenkripsi");
            type(w, "budi", kPassword);
            QVERIFY(runProgress(w));
            QCOMPARE(host.typedNames.size(), time);
            // Shows that the announced box did come up; an answer still queued would mean the
            // window had stayed silent.
            QCOMPARE(env->pendingAnswers(), 0);
            QCOMPARE(backups, 1);
            // The size is checked first, since an empty array from an unreadable file would pass
            // the next check as well. A plain SQLite file begins with the words "SQLite format 3",
            // so a file with content and another beginning is no longer a plain database.
            QVERIFY(bytesOfFile(path).size() > 0);
            QVERIFY(!bytesOfFile(path).startsWith("SQLite format 3"));
            QVERIFY(!bytesOfFile(db::loginDatabasePath()).contains("Budi Lama"));
            QVERIFY(!bytesOfFile(db::loginDatabasePath()).contains("Jl. Lama 1"));
            QCOMPARE(env->rows(path, "tbFTP").value(0).value(0), QString("ftp.lama.id"));
            // Puts the shared connections and the session back to how a fresh start finds them.
            // Without this the second pass would begin with budi still logged in from the first.
            core::UserConnection().close();
            core::DataLoginConnection().close();
            core::Session::instance().logOut();
        }
    }

    void aRightLoginHandsOverToTheMainWindow_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("as stored") << "budi"
                                   << "budi";
        QTest::newRow("capitalised") << "budi"
                                     << "Budi";
        QTest::newRow("in upper case") << "budi"
                                       << "BUDI";
    }
    // The host is given the name as typed, while the session carries the name as stored. For the
    // typed "BUDI" the host notes "BUDI" and the session says "budi"; whatever is looked up
    // through the session therefore does not depend on how the person wrote the name.
    void aRightLoginHandsOverToTheMainWindow()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        login::FormLogin w;
        w.show();
        type(w, typed, kPassword);
        QVERIFY(runProgress(w));

        QCOMPARE(host.typedNames, QStringList{typed});
        QCOMPARE(host.sessionUser, stored);
        QVERIFY(host.sessionKeyValid);
        QCOMPARE(core::Session::instance().userName(), stored);
        QVERIFY(core::Session::instance().recordKey().isValid());
        // Loaded again, hidden, idle, with nothing remembered (no item was checked).
        QVERIFY(!w.isVisible());
        QVERIFY(idle(w));
        QCOMPARE(w.findChild<QProgressBar*>("Progress")->value(), 0);
        QCOMPARE(box(w, "textPengguna")->text(), QString());
        QCOMPARE(box(w, "textPassword")->text(), QString());
    }

    void theRecordKeyOpensTheUsersSecrets()
    {
        // The key the login derives is the one the user's data is bound to.
        QVERIFY(env->logIn("budi", kPassword));
        // Copies the key out, because the session that owns it is logged out two lines below. The
        // array is 32 bytes long for a valid key and empty otherwise, so an invalid key makes the
        // final comparison fail and is not read from.
        QByteArray expected(core::Session::instance().recordKey().isValid() ? 32 : 0, '\0');
        std::copy_n(core::Session::instance().recordKey().data(), expected.size(), expected.data());
        core::Session::instance().logOut();

        login::FormLogin w;
        w.show();
        // Typed in capitals on purpose: the key must come out the same as for "budi", or the
        // owner's secrets could be read only after a login with one spelling.
        type(w, "BUDI", kPassword);
        QVERIFY(runProgress(w));
        const crypto::RecordKey& key = core::Session::instance().recordKey();
        QVERIFY(key.isValid());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(key.data()), 32), expected);
    }

    // Of two rows of one name (rows that account creation never makes), only the one the user
    // database was made with leads into it: another password would derive another record key
    // and write secrets that the owner's own key cannot read.
    void ofTwoRowsOfOneNameOnlyTheDatabasesOwnLogsIn_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("the first row's") << kPassword << true;
        QTest::newRow("the second row's") << "lainnya9" << false;
    }
    // Both passwords match a row of tbLogin, so neither case ends in the box for a wrong login.
    // The second one is stopped a step later, when the user database turns out not to belong to
    // it, which is why the expected box carries the user database's title.
    void ofTwoRowsOfOneNameOnlyTheDatabasesOwnLogsIn()
    {
        QFETCH(QString, password);
        QFETCH(bool, loggedIn);
        {
            db::Database login;
            login.open(db::loginDatabasePath());
            // A copy of the row with another password, as account creation would never make it.
            login.exec("CREATE TEMP TABLE copied AS SELECT * FROM tbLogin");
            // The password is stored as a hash, so the new one is hashed before it is bound. After
            // the insert tbLogin holds two rows that differ in their password only: the original
            // and the changed copy.
            db::Statement change = login.prepare("UPDATE copied SET Password = ?1");
            change.bind(1, crypto::hashPassword("lainnya9"));
            change.step();
            login.exec("INSERT INTO tbLogin SELECT * FROM copied");
        }
        login::FormLogin w;
        w.show();
        if (!loggedIn)
            env->expectBox(Icon::Critical, kUserDatabaseTitle);
        type(w, "budi", password);
        QVERIFY(runProgress(w));
        QCOMPARE(host.typedNames, loggedIn ? QStringList{"budi"} : QStringList());
        QCOMPARE(core::Session::instance().userName(), loggedIn ? QStringLiteral("budi") : QString());
    }

    // The click does not freeze the credentials. The password is wrong when the login starts and
    // right before the progress ends, and the login succeeds, so the check goes by what the box
    // holds later.
    void anEditDuringTheProgressIsWhatIsChecked()
    {
        login::FormLogin w;
        w.show();
        type(w, "budi", "salah");
        // Lets the window's own timer run for a moment, so the edit falls into a login that is
        // really under way.
        QTest::qWait(100);
        // Selected text is replaced by the first key typed; otherwise the new password would be
        // appended to "salah".
        box(w, "textPassword")->selectAll();
        QTest::keyClicks(box(w, "textPassword"), kPassword);
        QVERIFY(runProgress(w));
        QCOMPARE(host.typedNames, QStringList{"budi"});
    }

    // Four ways for the data behind a right password to fail. Only in the first does the login get
    // as far as the main window; the other three must be noticed before the host is called, which
    // the second column states.
    void aFailingUserDatabaseLeavesNobodyLoggedIn_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("hostCalled");
        QTest::newRow("the main window cannot read it") << "host" << true;
        QTest::newRow("the database is removed") << "remove" << false;
        QTest::newRow("no login record") << "empty" << false;
        QTest::newRow("not a database") << "garbage" << false;
    }
    // Whatever the failure, the login must be undone completely: session, record key and user
    // connection are gone and the window accepts another try. In the "host" row this has to happen
    // after the session was already set up, because the exception comes out of the main window's
    // call.
    void aFailingUserDatabaseLeavesNobodyLoggedIn()
    {
        QFETCH(QString, damage);
        QFETCH(bool, hostCalled);
        const QString databasePath = db::userDatabasePath("budi");
        if (damage == "host") {
            host.answer = FakeHost::Answer::Throw;
        } else if (damage == "remove") {
            QVERIFY(QFile::remove(databasePath));
        } else if (damage == "empty") {
            db::Database user;
            testsupport::openSealed(user, databasePath);
            // The file still opens with the right key; only the record of the login inside it is
            // gone.
            user.exec("DELETE FROM tbDataLogin");
        } else {
            QFile file(databasePath);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
        }
        login::FormLogin w;
        w.show();
        env->expectBox(Icon::Critical, kUserDatabaseTitle);
        type(w, "budi", kPassword);
        QVERIFY(runProgress(w));

        // Exactly one box: a single failure must not be reported twice, for example once when
        // opening and once when cleaning up.
        QCOMPARE(env->boxes().size(), 1);
        QVERIFY2(env->boxes().first().text.contains("'budi'"), qPrintable(env->boxes().first().text));
        QCOMPARE(host.typedNames.isEmpty(), !hostCalled);
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!core::Session::instance().recordKey().isValid());
        QVERIFY(!core::UserConnection().isOpen());
        QVERIFY(w.isVisible());
        QVERIFY(idle(w));
        // A completed login writes menuKB whatever is chosen, as
        // eachRememberOptionIsSavedAsSpecified shows, so its absence means the remembered login
        // was not saved.
        QVERIFY(!platform::SettingsStore::contains("login", "menuKB"));
    }

    // A user database that is not the account's own is never opened for it: a copy of another
    // account's, a link to one, a link out of the data root, or a user folder that is a link;
    // nor is one whose journal would go through a link. The login ends as for a damaged file,
    // and nothing anywhere is written.
    void aForeignUserDatabaseIsRefused_data()
    {
        // The second column is the data layer's full reason. Its "<root>" is filled in by
        // refusedAtLogin, since the environment's folder is not the same for each run.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        const QString budi = QStringLiteral("/data/pggn/budi");
        QTest::newRow("a copy of another account's")
            << "copy"
            << "File database tidak dapat dibuka dengan kunci akun ini: file itu rusak, milik akun lain, atau bukan "
               "database (<root>" +
                   budi + "/data.vtd). Tidak ada yang ditulis.";
        QTest::newRow("a link to another account's")
            << "link"
            << "The user database <root>" + budi + "/data.vtd is a link; it is not used.";
        QTest::newRow("a link out of the data root")
            << "link out"
            << "The user database <root>" + budi + "/data.vtd is a link; it is not used.";
        QTest::newRow("a linked user folder") << "linked folder"
                                              << "The user folder <root>" + budi + " is a link; it is not used.";
        QTest::newRow("a link where the journal goes")
            << "journal link"
            << "The database file cannot be used: a link stands where its journal goes (<root>" + budi +
                   "/data.vtd-journal).";
    }
    void aForeignUserDatabaseIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        // Gives the test a second, intact account. Its database is valid in itself but was made
        // with another password, so only the check against budi's own key can tell the copy apart.
        env->createAccount("ani", "anipunya1");
        const QString root = QFileInfo(env->dataRoot()).path();
        // Outside the data root but still below the folder that refusedAtLogin compares, so a
        // write through one of the links would be noticed there too.
        const QString elsewhere = root + "/elsewhere";
        QVERIFY(QDir().mkdir(elsewhere));
        const QString budiFolder = db::userFolder("budi");
        const QString budiDatabase = db::userDatabasePath("budi");
        if (kind == "copy") {
            QVERIFY(QFile::remove(budiDatabase));
            QVERIFY(QFile::copy(db::userDatabasePath("ani"), budiDatabase));
        } else if (kind == "link") {
            QVERIFY(QFile::remove(budiDatabase));
            QVERIFY(QFile::link(db::userDatabasePath("ani"), budiDatabase));
        } else if (kind == "link out") {
            QVERIFY(QFile::rename(budiDatabase, elsewhere + "/data.vtd"));
            QVERIFY(QFile::link(elsewhere + "/data.vtd", budiDatabase));
        } else if (kind == "journal link") {
            // SQLite names a database's rollback journal by adding "-journal" to its file name. A
            // link under that name would lead the journal's bytes into ani's database, although
            // budi's own file is intact.
            QVERIFY(QFile::link(db::userDatabasePath("ani"), budiDatabase + "-journal"));
        } else {
            // Here the folder is moved and linked, and the database inside it is an ordinary file.
            // A check of the file alone would find no link, so the folder needs its own.
            QVERIFY(QDir().rename(budiFolder, elsewhere + "/budi"));
            QVERIFY(QFile::link(elsewhere + "/budi", budiFolder));
        }
        refusedAtLogin(why);
    }

    // A user database whose schema is not the program's own is refused like a damaged one, before
    // anything in it runs: a trigger that empties the address book on every edit of a birthday,
    // a view or a table option in place of a table, an index.
    void aHostileUserDatabaseIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why");
        // %1 is filled with a clause for the column Nama and %2 with an option behind the closing
        // bracket. With " PRIMARY KEY" and " WITHOUT ROWID" the statement makes Nama the primary
        // key of a table without row ids; with the other pair only the column changes. The column
        // names stay the same throughout, so comparing names alone would find no difference.
        const QString birthdays = "DROP TABLE tbUlangTahun; CREATE TABLE \"tbUlangTahun\" (\"Nama\" TEXT COLLATE "
                                  "NOCASE%1, \"TTL\" TEXT COLLATE NOCASE, \"Keterangan\" TEXT COLLATE NOCASE)%2";
        QTest::newRow("a trigger")
            << "CREATE TRIGGER wipe AFTER DELETE ON tbUlangTahun BEGIN DELETE FROM tbBukuAlamat; END"
            << "the trigger wipe is not part of it.";
        QTest::newRow("a view in place of a table")
            << "DROP TABLE tbUlangTahun; CREATE VIEW tbUlangTahun AS SELECT Nama_Kontak AS Nama, Fax AS TTL, "
               "Keterangan FROM tbBukuAlamat"
            << "tbUlangTahun is a view, not a table.";
        QTest::newRow("an index") << "CREATE INDEX urut ON tbBukuAlamat (Nama_Kontak)"
                                  << "the index urut is not part of it.";
        QTest::newRow("unique on conflict replace") << birthdays.arg(" UNIQUE ON CONFLICT REPLACE", "")
                                                    << "the table tbUlangTahun is not made as this program makes it.";
        QTest::newRow("without rowid") << birthdays.arg(" PRIMARY KEY", " WITHOUT ROWID")
                                       << "the table tbUlangTahun is not made as this program makes it.";
    }
    // The changes are made through a properly keyed connection, so the file opens with the
    // account's own key and only its schema speaks against it.
    void aHostileUserDatabaseIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, why);
        const QString path = db::userDatabasePath("budi");
        {
            db::Database user;
            testsupport::openSealed(user, path);
            user.exec("INSERT INTO tbBukuAlamat (Nama_Kontak) VALUES ('Ani')");
            user.exec(damage);
        }
        refusedAtLogin("The database file does not have the layout this program keeps its data in (" + path +
                       "): " + why);
        // The contact inserted above is still there, so nothing in the refused schema was run
        // against the address book.
        QCOMPARE(env->rows(path, "tbBukuAlamat").size(), 1);
    }

    // A user database that a newer ktn made is refused in the interface's language, and left as
    // it is.
    void aUserDatabaseOfANewerKtnIsRefused()
    {
        const QString path = db::userDatabasePath("budi");
        {
            db::Database user;
            testsupport::openSealed(user, path);
            // The highest layout version this program accepts is 8, as the expected message says,
            // so 9 is the first number that counts as newer. Raising the program's version means
            // raising this number and both numbers in the text.
            user.exec("PRAGMA user_version = 9");
        }
        refusedAtLogin("File database ini dibuat oleh ktn yang lebih baru (versi 9); ktn ini mengenal versi sampai 8 "
                       "saja dan tidak mengubah apa pun di dalamnya (<root>/data/pggn/budi/data.vtd).");
    }

    // Damage beneath the layout, which the schema check cannot see, is refused at login by
    // SQLite's own check of the file, before anything is read from it: a second table pointed
    // at the first one's pages through the writable schema, garbage over the last page.
    void aUserDatabaseDamagedBeneathItsSchemaIsRefused_data()
    {
        // The page numbers in the expected findings follow from how this test's database is laid
        // out. Another table in the schema, another number of rows or longer texts can move them,
        // and the texts then have to be adapted.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("found"); // what SQLite's check finds first
        QTest::newRow("two tables sharing pages") << "shared pages"
                                                  << "*** in database main ***\n2nd reference to page 4";
        QTest::newRow("a damaged last page")
            << "last page"
            << "*** in database main ***\nTree 4 page 44: unable to get the page. error code=11";
    }
    void aUserDatabaseDamagedBeneathItsSchemaIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, found);
        const QString path = db::userDatabasePath("budi");
        {
            db::Database user;
            testsupport::openSealed(user, path);
            db::Database::Transaction transaction(user);
            db::Statement add = user.prepare("INSERT INTO tbBukuAlamat (Nama_Kontak, Keterangan) VALUES (?1, ?2)");
            // 200 contacts with a text of 200 letters each make about 40,000 characters, which
            // spreads the table over many pages. The letter runs from a to z and starts again, so
            // row 27 is filled with b like row 1.
            for (int i = 0; i < 200; ++i) {
                add.reset();
                add.bind(1, QStringLiteral("Kontak %1").arg(i));
                add.bind(2, QString(200, QChar('a' + i % 26)));
                add.step();
            }
            transaction.commit();
        }
        if (damage == "shared pages") {
            // Uses SQLite directly, because the change needs settings that an ordinary connection
            // of the program is not asked for here.
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
                     SQLITE_OK);
            // Closes the handle when the block is left, also when a QCOMPARE below returns early,
            // and in any case before the login opens the same file.
            const auto closeRaw = qScopeGuard([raw] { sqlite3_close(raw); });
            // The file's pages are sealed, so the raw connection needs the page key before it can
            // read or write anything in it.
            db::applyPageKey(raw, *testsupport::sealKeyFor(path), path);
            // While defensive mode is on, SQLite does not let writable_schema take effect, and the
            // update of sqlite_master below would be refused.
            QCOMPARE(sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 0, static_cast<int*>(nullptr)), SQLITE_OK);
            // Points tbUlangTahun at the root page of tbBukuAlamat. The text of both CREATE
            // statements stays as it was, so the schema comparison finds nothing, while two tables
            // now claim the same pages.
            QCOMPARE(sqlite3_exec(raw,
                                  "PRAGMA writable_schema = ON; UPDATE sqlite_master SET rootpage = (SELECT rootpage "
                                  "FROM sqlite_master WHERE name = 'tbBukuAlamat') WHERE name = 'tbUlangTahun'; "
                                  "PRAGMA writable_schema = OFF",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray header = file.read(18);
            // An SQLite header holds the page size in bytes 16 and 17, high byte first, and the
            // value 1 stands for 65536, which does not fit into two bytes. Bytes 0x10 0x00, for
            // example, give 16 * 256 = 4096.
            const int pageSize =
                (uchar(header[16]) << 8 | uchar(header[17])) == 1 ? 65536 : uchar(header[16]) << 8 | uchar(header[17]);
            // Makes sure the last page lies well behind the first ones, so the garbage hits the
            // contacts and not the header or the schema, which would end in a different refusal.
            QVERIFY(file.size() > 4 * pageSize);
            // Overwrites exactly one page up to the end of the file. The length stays a whole
            // number of pages, so only the page's content is wrong.
            QVERIFY(file.seek(file.size() - pageSize));
            QCOMPARE(file.write(QByteArray(pageSize, '\x55')), qint64(pageSize));
        }
        refusedAtLogin("The database file is damaged (" + path + "): " + found);
    }

    // What a login uses is the user's alone afterwards, whatever modes it was left at: group and
    // others lose their access, the owner keeps his.
    void aLoginLeavesWhatItUsesToTheUserAlone_data()
    {
        // The expected mode is in each row the loose one with the bits of group and others
        // removed: 0755 becomes 0700, 0644 becomes 0600, and 0555 becomes 0500. The owner's bits
        // are not added to either, so a read-only file at 0444 ends at 0400 and the login still
        // works.
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("loose");
        QTest::addColumn<int>("tightened");
        QTest::newRow("user folder") << "pggn/budi" << 0755 << 0700;
        QTest::newRow("user database") << "pggn/budi/data.vtd" << 0644 << 0600;
        QTest::newRow("read-only user database") << "pggn/budi/data.vtd" << 0444 << 0400;
        QTest::newRow("folder of the user folders, open to all") << "pggn" << 0755 << 0700;
        QTest::newRow("folder of the user folders, writable by all") << "pggn" << 0777 << 0700;
        QTest::newRow("folder of the user folders, searchable by others") << "pggn" << 0711 << 0700;
        QTest::newRow("folder of the user folders, the owner's write off") << "pggn" << 0555 << 0500;
        QTest::newRow("login database folder") << "vtdln" << 0775 << 0700;
        QTest::newRow("login database folder, open to all") << "vtdln" << 0755 << 0700;
        QTest::newRow("login database folder, writable by all") << "vtdln" << 0777 << 0700;
        QTest::newRow("login database") << "vtdln/lgn.vtd" << 0666 << 0600;
        QTest::newRow("settings folder") << "<settings>" << 0755 << 0700;
    }
    void aLoginLeavesWhatItUsesToTheUserAlone()
    {
        QFETCH(QString, which);
        QFETCH(int, loose);
        QFETCH(int, tightened);
        // "<settings>" is a marker for the configuration folder, which is not addressed relative
        // to the data root; the other rows are paths below it.
        const QString path = which == "<settings>" ? env->configFolder() : env->dataRoot() + "/" + which;
        // chmod sets the mode exactly as given, whatever the umask, and runs after init() has
        // created the files, so the login meets the loose mode and not the one they were made
        // with.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(loose)), 0);
        login::FormLogin w;
        w.show();
        type(w, "budi", kPassword);
        QVERIFY(runProgress(w));
        QCOMPARE(host.typedNames, QStringList{"budi"});
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // 07777 keeps the permission bits together with set-user-id, set-group-id and sticky, and
        // drops the file type, so an unexpected special bit would fail the comparison too.
        QCOMPARE(int(st.st_mode & 07777), tightened);
    }

    // An account that an earlier version let through under a name with an invisible or
    // blank-looking character, or a space at an end (new names may no longer hold one), logs in
    // as it always did, under that name only.
    void aBlankLookingMarkInAnOlderAccountsNameStillLogsIn_data()
    {
        QTest::addColumn<QString>("marked");
        QTest::newRow("byte-order mark first") << QStringLiteral(u"\uFEFFlama");
        QTest::newRow("spaces around") << QStringLiteral(" lama ");
        QTest::newRow("no-break space inside") << QStringLiteral(u"la\u00A0ma");
        QTest::newRow("Hangul filler last") << QStringLiteral(u"lama\u3164");
        QTest::newRow("variation selector last") << QStringLiteral(u"lama\uFE0F");
    }
    void aBlankLookingMarkInAnOlderAccountsNameStillLogsIn()
    {
        // The account exists only under the marked name. The plain "lama" is tried first and must
        // be refused, which shows that the mark is not stripped when names are compared; the
        // second try, in the same window, uses the name with its mark.
        QFETCH(QString, marked);
        const QString plain = QStringLiteral("lama");
        env->createOlderAccount(marked, kPassword);
        login::FormLogin w;
        w.show();
        env->expectBox(Icon::Critical, kWrongTitle[0], platform::MessageBox::Ok, kWrongText[0]);
        type(w, plain, kPassword);
        QVERIFY(runProgress(w));
        type(w, marked, kPassword);
        QVERIFY(runProgress(w));
        // The name arrives unchanged at the host and in the session. For " lama " that includes
        // both spaces, so nothing on the way may trim it.
        QCOMPARE(host.typedNames, QStringList{marked});
        QCOMPARE(host.sessionUser, marked);
        QVERIFY(host.sessionKeyValid);
    }

    // The main window's answer that another copy runs is not an error: no box is expected, the
    // session is closed again and the program is ended once with exit code 0.
    void anotherCopyRunningEndsThisOne()
    {
        host.answer = FakeHost::Answer::OtherCopy;
        login::FormLogin w;
        QList<int> endedWith;
        // Replaces the ending of the program by a note of the exit code; the real thing would end
        // the test run.
        w.setEndProgram([&endedWith](int code) { endedWith << code; });
        w.show();
        // Chooses an option that a completed login would save, so that its absence from the
        // settings afterwards says something.
        item(w, "menuIK")->trigger();
        type(w, "budi", kPassword);
        QVERIFY(runProgress(w));
        QCOMPARE(endedWith, QList<int>{0});
        QVERIFY(!core::Session::instance().isLoggedIn());
        QVERIFY(!platform::SettingsStore::contains("login", "menuIK"));
    }

    void eachRememberOptionIsSavedAsSpecified_data()
    {
        // The columns separate what is chosen from what is kept, because the two differ without a
        // keyring. With "just the password" chosen and no keyring, for example, the name is kept
        // although that option alone would not keep it.
        QTest::addColumn<QString>("option"); // the remember item clicked, or none
        QTest::addColumn<bool>("star");
        QTest::addColumn<bool>("keepsName");
        QTest::addColumn<bool>("keepsPassword");
        QTest::addColumn<bool>("keyring"); // whether the desktop's keyring answers
        QTest::newRow("none") << "" << true << false << false << true;
        QTest::newRow("just the name") << "menuIHNP" << true << true << false << true;
        QTest::newRow("just the password") << "menuIHP" << true << false << true << true;
        QTest::newRow("both") << "menuIK" << true << true << true << true;
        QTest::newRow("nothing") << "menuJIA" << true << false << false << true;
        QTest::newRow("both, shown in clear") << "menuIK" << false << true << true << true;
        // Without a keyring the password is not remembered, the name is.
        QTest::newRow("both, no keyring") << "menuIK" << true << true << false << false;
        QTest::newRow("just the password, no keyring") << "menuIHP" << true << true << false << false;
        QTest::newRow("nothing, no keyring") << "menuJIA" << true << false << false << false;
    }
    void eachRememberOptionIsSavedAsSpecified()
    {
        QFETCH(QString, option);
        QFETCH(bool, star);
        QFETCH(bool, keepsName);
        QFETCH(bool, keepsPassword);
        QFETCH(bool, keyring);
        // Set before the window is built, since the window decides on the state of its menu items
        // from whether the keyring answers.
        env->keyring().answers = keyring;
        if (!keyring && !option.isEmpty()) // chosen at an earlier start, when a keyring answered
            QVERIFY(platform::SettingsStore::write("login", {{option, "True"}}));
        {
            login::FormLogin w;
            w.show();
            for (const char* name : {"menuIHP", "menuIK"})
                QCOMPARE(item(w, name)->isEnabled(), keyring);
            // Why they are greyed is an item of the menu itself, shown only then, which a screen
            // reader reads (a tooltip it never does).
            auto* remember = w.findChild<QMenu*>("menuIngatSaya");
            QAction* reason = item(w, "menuTanpaKeyring");
            QCOMPARE(reason->isVisible(), !keyring);
            QVERIFY(!reason->isEnabled());
            // The menu's accessible children are taken to stand in the order of its actions, so
            // the action's index finds the child that a screen reader would announce.
            QCOMPARE(QAccessible::queryAccessibleInterface(remember)
                         ->child(int(remember->actions().indexOf(reason)))
                         ->text(QAccessible::Name),
                     QString("Password tidak dapat diingat: keyring desktop tidak menjawab"));
            if (keyring && !option.isEmpty()) {
                item(w, "menuJIA")->trigger(); // clicked first, then replaced by the option
                item(w, option)->trigger();
            }
            // The star character is on by default, so one click on its item shows the password in
            // clear.
            if (!star)
                item(w, "menuKB")->trigger();
            type(w, "Budi", kPassword);
            QVERIFY(runProgress(w));
            QCOMPARE(host.typedNames.size(), 1);

            // The hidden window after the login shows what was remembered.
            QCOMPARE(box(w, "textPengguna")->text(), keepsName ? QStringLiteral("Budi") : QString());
            QCOMPARE(box(w, "textPassword")->text(), keepsPassword ? kPassword : QString());
            QCOMPARE(box(w, "textPassword")->echoMode(), star ? QLineEdit::Password : QLineEdit::Normal);
            QCOMPARE(item(w, "menuKB")->isChecked(), star);
            for (const char* name : {"menuIHNP", "menuIHP", "menuIK", "menuJIA"})
                QCOMPARE(item(w, name)->isChecked(), option == QLatin1String(name));
        }

        const QMap<QString, QString> keys = loginSectionText();
        // The list is in alphabetical order, as a QMap gives its keys. It has no textPassword: the
        // password's only place is the keyring, and the section holds just these six keys whatever
        // was chosen.
        QCOMPARE(keys.keys(), QStringList({"menuIHNP", "menuIHP", "menuIK", "menuJIA", "menuKB", "textPengguna"}));
        for (const char* name : {"menuIHNP", "menuIHP", "menuIK", "menuJIA"})
            QCOMPARE(keys.value(name), option == QLatin1String(name) ? "True" : "False");
        QCOMPARE(keys.value("menuKB"), star ? "True" : "False");
        QCOMPARE(keys.value("textPengguna"), keepsName ? "Budi" : "");
        const QHash<QString, QString> kept =
            keepsPassword ? QHash<QString, QString>{{"Budi", kPassword}} : QHash<QString, QString>();
        // The keyring's entry is filed under the name as typed. Where no password is to be kept
        // the whole store must be empty, not merely lack this one name.
        QCOMPARE(env->keyring().passwords, kept);
        QFile file(platform::SettingsStore::filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(kPassword.toUtf8()));

        // The next start shows the same.
        login::FormLogin next;
        QCOMPARE(box(next, "textPengguna")->text(), keepsName ? QStringLiteral("Budi") : QString());
        QCOMPARE(box(next, "textPassword")->text(), keepsPassword ? kPassword : QString());
        QCOMPARE(item(next, "menuKB")->isChecked(), star);
    }

    // A keyring that answers but refuses the password: the person is told, in the window's
    // language, and nothing offers a password at the next start (not even one kept before).
    void aPasswordTheKeyringRefusesIsSaid_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("keepsName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString id = "Password tidak dapat diingat: keyring desktop tidak mau menyimpannya. Pada login "
                           "berikutnya, ketik password Anda lagi.";
        const QString en = "The password could not be remembered: the desktop's keyring did not keep it. Type your "
                           "password again at the next login.";
        QTest::newRow("both") << "menuIK" << 0 << true << "Ingat Password" << id;
        QTest::newRow("just the password") << "menuIHP" << 0 << false << "Ingat Password" << id;
        QTest::newRow("both, in English") << "menuIK" << 1 << true << "Remember Password" << en;
    }
    // Unlike a keyring that does not answer, one that answers leaves the password items usable, so
    // the refusal shows only when the login tries to store the password. The login itself still
    // succeeds and hands over.
    void aPasswordTheKeyringRefusesIsSaid()
    {
        QFETCH(QString, option);
        QFETCH(int, language);
        QFETCH(bool, keepsName);
        QFETCH(QString, title);
        QFETCH(QString, text);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language);
        // An older password under the same name. It must be gone afterwards, since a next start
        // that offered it would fill in a password other than the one just used.
        env->keyring().passwords = {{"Budi", "kata-sandi-lama"}};
        env->keyring().keeps = false;
        {
            login::FormLogin w;
            w.show();
            item(w, option)->trigger();
            type(w, "Budi", kPassword);
            env->expectBox(Icon::Exclamation, title, platform::MessageBox::Ok, text);
            QVERIFY(runProgress(w));
            QCOMPARE(host.typedNames.size(), 1);
        }
        QCOMPARE(env->keyring().passwords, (QHash<QString, QString>()));
        login::FormLogin next;
        QCOMPARE(box(next, "textPengguna")->text(), keepsName ? QStringLiteral("Budi") : QString());
        QCOMPARE(box(next, "textPassword")->text(), QString());
    }

    void aValueThatCannotBeReadLeavesTheDesignState_data()
    {
        // In each row one stored value is unusable while its neighbours are good. The name and the
        // checked menuIK must still be taken over, so one bad value does not discard the rest.
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QString>("storedStar");
        QTest::newRow("a tampered password") << "tamper"
                                             << "True";
        QTest::newRow("a password in clear") << kPassword << "True";
        QTest::newRow("a foreign star value") << ""
                                              << "ya";
    }
    void aValueThatCannotBeReadLeavesTheDesignState()
    {
        QFETCH(QString, storedPassword);
        QFETCH(QString, storedStar);
        if (storedPassword == "tamper") {
            storedPassword = platform::DataProtector::protect(kPassword);
            const qsizetype at = storedPassword.size() - 6;
            // Swaps a single character near the end and always changes it: an A becomes B,
            // anything else becomes A. The text keeps its length, so only its content can give it
            // away.
            storedPassword[at] = storedPassword[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        }
        QVERIFY(platform::SettingsStore::write(
            "login",
            {{"menuIK", "True"}, {"textPengguna", "budi"}, {"textPassword", storedPassword}, {"menuKB", storedStar}}));
        login::FormLogin w;
        QCOMPARE(box(w, "textPengguna")->text(), QStringLiteral("budi"));
        QCOMPARE(box(w, "textPassword")->text(), QString());
        // The choice to remember both stays checked although no password could be restored; only
        // the password box is left empty.
        QVERIFY(item(w, "menuIK")->isChecked());
        QVERIFY(item(w, "menuKB")->isChecked());
        QCOMPARE(box(w, "textPassword")->echoMode(), QLineEdit::Password);
    }

    // The remembered section is read in one parse of the settings file, however many keys it holds.
    void theRememberedValuesAreReadInOneParse()
    {
        // Stores three of the section's keys. The result must hold exactly these three, so a key
        // that is not stored is absent from the hash and does not come back as an empty value.
        QVERIFY(platform::SettingsStore::write("login",
                                               {{"menuIHNP", "True"}, {"textPengguna", "budi"}, {"menuKB", "False"}}));
        // The counter keeps running through the process, so the difference is taken around the one
        // call and not its absolute value.
        const int before = platform::SettingsStore::timesParsed();
        const QHash<QString, QString> read = login::readRemembered();
        QCOMPARE(platform::SettingsStore::timesParsed() - before, 1);
        QCOMPARE(read, (QHash<QString, QString>{{"menuIHNP", "True"}, {"textPengguna", "budi"}, {"menuKB", "False"}}));
    }

    // A check's text is one of its two words or nothing is written: a third would read back as
    // not stored, and the control would silently keep another state.
    void aCheckThatIsNoCheckIsNotWritten()
    {
        QVERIFY(platform::SettingsStore::write("login", {{"menuIHNP", "True"}, {"textPengguna", "budi"}}));
        // Only menuIHNP is wrong; the other values could be stored as they are. The checks below
        // show that the write is refused as a whole: the old name "budi" is still there and menuKB
        // was not added, so no mixture of old and new values can arise.
        const QHash<QString, QString> values{{"menuIHNP", "ya"},   {"menuIHP", "False"}, {"menuIK", "False"},
                                             {"menuJIA", "False"}, {"menuKB", "False"},  {"textPengguna", "ani"},
                                             {"textPassword", ""}};
        QCOMPARE(login::writeRemembered(values, "ani"), login::RememberedWrite::SettingsNotWritten);
        QCOMPARE(platform::SettingsStore::read("login", "menuIHNP"), QStringLiteral("True"));
        QCOMPARE(platform::SettingsStore::read("login", "textPengguna"), QStringLiteral("budi"));
        QVERIFY(!platform::SettingsStore::contains("login", "menuKB"));
    }

    // At the start none of the four items is checked, and that state cannot be reached again by
    // clicking: after the first click exactly one is checked, and clicking it again does not clear
    // it. Going back to remembering nothing is done with menuJIA.
    void theRememberItemsAreExclusive()
    {
        login::FormLogin w;
        const QStringList items = {"menuIHNP", "menuIHP", "menuIK", "menuJIA"};
        auto checked = [&] {
            QStringList on;
            for (const QString& name : items)
                if (item(w, name)->isChecked())
                    on << name;
            return on;
        };
        QCOMPARE(checked(), QStringList());
        for (const QString& name : items) {
            item(w, name)->trigger();
            QCOMPARE(checked(), QStringList{name});
            item(w, name)->trigger(); // a checked item stays checked
            QCOMPARE(checked(), QStringList{name});
        }
        // Clicking an item changes the menu only. The choice goes to the settings with a completed
        // login, which this test does not perform.
        QVERIFY(!platform::SettingsStore::contains("login", "menuJIA")); // nothing is saved
    }

    void theStarCharacterMasksThePassword()
    {
        login::FormLogin w;
        w.show();
        QVERIFY(item(w, "menuKB")->isChecked());
        QCOMPARE(box(w, "textPassword")->echoMode(), QLineEdit::Password);
        // Puts the focus on the name box, so that the check two lines on shows the click moving it
        // to the password box.
        box(w, "textPengguna")->setFocus();
        item(w, "menuKB")->trigger();
        QCOMPARE(box(w, "textPassword")->echoMode(), QLineEdit::Normal);
        QCOMPARE(focusName(w), QStringLiteral("textPassword"));
        item(w, "menuKB")->trigger();
        QCOMPARE(box(w, "textPassword")->echoMode(), QLineEdit::Password);
    }

    void theVirtualKeyboard_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("title");
        QTest::newRow("installed") << 0 << true << "";
        QTest::newRow("missing") << 0 << false << "ErrorMainSystem - File Tidak Ditemukan.";
        QTest::newRow("missing, English") << 1 << false << "ErrorMainSystem - File Not Found.";
    }
    // The keyboard program is looked for in the folders of PATH. Pointing PATH at a folder of its
    // own makes the result independent of whether the machine running the test has the program
    // installed.
    void theVirtualKeyboard()
    {
        QFETCH(int, language);
        QFETCH(bool, installed);
        QFETCH(QString, title);
        QDir bin(env->dataRoot());
        QVERIFY(bin.mkpath("bin") && bin.cd("bin"));
        if (installed) {
            QFile program(bin.filePath("onboard"));
            QVERIFY(program.open(QIODevice::WriteOnly));
            program.write("#!/bin/sh\n");
            program.close();
            // The file needs the execute right, as a search for a program passes over files that
            // cannot be run. Its content does not matter, because the environment records
            // launches.
            QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        setLanguage(language);
        login::FormLogin w;
        if (!installed)
            env->expectBox(Icon::Critical, title);
        item(w, "menuKV")->trigger();
        // Put back before the checks, because a failing one returns from the test at once and
        // would leave the later tests with the changed PATH.
        qputenv("PATH", oldPath);
        if (installed) {
            QCOMPARE(env->launches().size(), 1);
            QCOMPARE(env->launches().first().target, bin.filePath("onboard"));
        } else {
            QVERIFY(env->launches().isEmpty());
            QVERIFY2(env->boxes().first().text.contains("'osk.exe'"), qPrintable(env->boxes().first().text));
        }
    }

    // Runs through the help item twice in one window: without the help page it reports an error
    // and launches nothing, and once the page exists it opens it. The page is looked for at the
    // click, so no new window is needed. The website's address is taken from the settings.
    void helpAndWebsite()
    {
        login::FormLogin w;
        env->expectBox(Icon::Critical, "Error");
        item(w, "menuPusatBantuan")->trigger();
        QVERIFY(env->launches().isEmpty());

        const QString index = env->programFolder() + "/bantuan/html/index.html";
        QFile page(index);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        item(w, "menuPusatBantuan")->trigger();
        QCOMPARE(env->launches().size(), 1);
        QCOMPARE(env->launches().last().target, QUrl::fromLocalFile(QFileInfo(index).absoluteFilePath()).toString());

        QVERIFY(platform::SettingsStore::write("Website", "Alamat", "https://ktn.example.net/"));
        item(w, "menuKW")->trigger();
        QCOMPARE(env->launches().size(), 2);
        QCOMPARE(env->launches().last().target, "https://ktn.example.net/");
    }

    void theExitEndsTheToolsAndTheOtherCopiesThenItself_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << 0 << "Keluar?"
                             << "Anda yakin ingin keluar?" << int(platform::MessageBox::Yes);
        QTest::newRow("Yes, English") << 1 << "Exit?"
                                      << "Are you sure to exit?" << int(platform::MessageBox::Yes);
        QTest::newRow("No") << 0 << "Keluar?"
                            << "Anda yakin ingin keluar?" << int(platform::MessageBox::No);
        QTest::newRow("No, English") << 1 << "Exit?"
                                     << "Are you sure to exit?" << int(platform::MessageBox::No);
    }
    // With Yes the order matters: the other processes are ended first and this one last, because
    // nothing could be ended after it. With No nothing at all may have happened, and the window is
    // ready for a login.
    void theExitEndsTheToolsAndTheOtherCopiesThenItself()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, question);
        QFETCH(int, answer);
        // The exit ends processes of the same user only, so the list needs the real user id; this
        // process's own id is listed to show that it is left out.
        const uid_t me = ::getuid();
        const qint64 self = QCoreApplication::applicationPid();
        // Listed in no useful order, with look-alikes that must survive.
        env->setProcesses({
            {101, me, "Maskoret v2.0"},
            {102, me, "ktn"}, // another copy of the program
            {103, me, "Zarnquil v2.0"},
            {104, me, "Maskoret v1.3"},  // the tool under another image name
            {105, me, "xMaskoret v2.0"}, // a name that only ends like the tool's
            {106, me + 1, "ktn"},        // another user's copy
            {self, me, "ktn"},           // this process
            {107, me, "PLOVENDRA V1.0.EXE"},
            {108, me, "ktn-helper"},
            {109, me, "Zarnquil v2.0"},
        });
        setLanguage(language);
        login::FormLogin w;
        w.show();
        QList<int> endedWith;
        // Starts at -1, which no list can have as its size. The callback notes how many processes
        // had been ended when the program's end was asked for, and a wrong order would make this
        // smaller than the final count.
        qsizetype terminatedBeforeEnd = -1;
        w.setEndProgram([&](int code) {
            endedWith << code;
            terminatedBeforeEnd = env->terminated().size();
        });
        env->expectBox(Icon::Question, title, platform::MessageBox::Answer(answer), question);
        item(w, "menuKeluar")->trigger();
        QCOMPARE(platform::ConfirmAnswer, answer);
        if (answer == platform::MessageBox::No) {
            QVERIFY(env->terminated().isEmpty());
            QVERIFY(endedWith.isEmpty());
            QVERIFY(w.isVisible());
            QVERIFY(idle(w));
            return;
        }
        // The companion tools in their order, then the other copies; this process never.
        QCOMPARE(env->terminated(), (QList<qint64>{103, 109, 107, 101, 102}));
        QCOMPARE(endedWith, QList<int>{0});
        QCOMPARE(terminatedBeforeEnd, env->terminated().size());
    }

    void captionsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("remember");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<QString>("help");
        QTest::newRow("Indonesian") << 0 << "Pengguna"
                                    << "Ingat Saya !"
                                    << "Keluar"
                                    << "Bantuan";
        QTest::newRow("English") << 1 << "UserName"
                                 << "Remember me !"
                                 << "Exit"
                                 << "Help";
    }
    // The window title, the heading "Menu" and the button's "&Login" are the same in both
    // languages, so they are compared with fixed texts and have no column.
    void captionsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, user);
        QFETCH(QString, remember);
        QFETCH(QString, exit);
        QFETCH(QString, help);
        setLanguage(language);
        login::FormLogin w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Login"));
        QCOMPARE(w.findChild<QLabel*>("Label1")->text(), user);
        QCOMPARE(w.findChild<QMenu*>("menuIngatSaya")->title(), remember);
        QCOMPARE(item(w, "menuKeluar")->text(), exit);
        QCOMPARE(w.findChild<QMenu*>("menuBantuan")->title(), help);
        QCOMPARE(w.findChild<QMenu*>("menuMenu")->title(), QStringLiteral("Menu"));
        auto* login = w.findChild<QPushButton*>("cmLogin");
        QCOMPARE(login->text(), QStringLiteral("&Login"));
        // The window is not shown in this test, and Qt applies a widget's style only when it is
        // polished, normally at the first show. Without this call the font could still be the one
        // from before the styling.
        login->ensurePolished();
        QVERIFY(login->font().bold());
        // The box has no text of its own that says what it is for, so its accessible name has to
        // follow the label beside it when the language changes.
        QCOMPARE(box(w, "textPengguna")->accessibleName(), user);
    }

    // The first windows speak both languages before any account exists: the item in the login
    // window's and the account window's "Menu" switches at once and keeps the choice in the
    // settings; what was typed and chosen in the account window stays. The login window follows
    // a switch made elsewhere (the account window, a session's settings window) as it shows.
    void theFirstWindowsSwitchTheLanguage_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("from");
        QTest::newRow("login window, to English") << "login" << 0;
        QTest::newRow("login window, to Indonesian") << "login" << 1;
        QTest::newRow("account window, to English") << "account" << 0;
        QTest::newRow("account window, to Indonesian") << "account" << 1;
        QTest::newRow("a session's settings, to English") << "session" << 0;
        QTest::newRow("a session's settings, to Indonesian") << "session" << 1;
    }
    void theFirstWindowsSwitchTheLanguage()
    {
        QFETCH(QString, where);
        QFETCH(int, from);
        const int to = 1 - from;
        // Indexed by the current language, while each text offers the other one: at 0 the window
        // is Indonesian and the item reads "Bahasa: English". After the switch the item must show
        // the entry for `to`, ready to switch back.
        const QString switchItem[] = {"Bahasa: English", "Language: Indonesia"};
        const QString user[] = {"Pengguna", "UserName"};
        const QString exit[] = {"Keluar", "Exit"};
        setLanguage(from);
        // Writes the starting language to the file, so that finding the other one there at the end
        // proves that the switch was saved.
        QVERIFY(core::MainSettings::instance().save());
        login::FormLogin w;
        login::installWindowRows(w);
        w.show();
        QCOMPARE(item(w, "menuBahasa")->text(), switchItem[from]);
        if (where == "login") {
            item(w, "menuBahasa")->trigger();
        } else if (where == "account") {
            const QString title[] = {"Buat Akun Baru", "Create New Account"};
            const QString female[] = {"Perempuan", "Female"};
            const QString answer[] = {"Jawaban", "Answer"};
            // Set only at the end of the handler. A failing check inside the lambda returns from
            // the lambda alone, and the QVERIFY(ran) after the click then also reports that the
            // handler did not get to its end.
            bool ran = false;
            env->runOnNextModal([&](QWidget* modal) {
                auto* account = qobject_cast<login::FormBuatAkunBaru*>(modal);
                QVERIFY(account);
                auto* gender = account->findChild<QComboBox*>("cmbJenisKelamin");
                gender->setCurrentIndex(1);
                auto* question = account->findChild<QComboBox*>("cmbPertanyaanRahasia");
                question->setCurrentIndex(2);
                // The list of questions changes with the language while the chosen index stays 2,
                // so the expected text is entry 2 of the new language's list.
                const QString questionAfter = login::FormBuatAkunBaru::builtInQuestions(to).value(2);
                account->findChild<QLineEdit*>("TextNamaPengguna")->setText("siti");
                auto* switchIt = account->findChild<QAction*>("menuBahasa");
                QVERIFY(switchIt);
                QCOMPARE(switchIt->text(), switchItem[from]);
                switchIt->trigger();
                QCOMPARE(account->windowTitle(), title[to]);
                QCOMPARE(account->findChild<QLabel*>("Label33")->text(), answer[to]);
                QCOMPARE(switchIt->text(), switchItem[to]);
                QCOMPARE(gender->currentText(), female[to]);
                QCOMPARE(question->currentText(), questionAfter);
                QCOMPARE(account->findChild<QLineEdit*>("TextNamaPengguna")->text(), QString("siti"));
                QTRY_COMPARE(testsupport::clippedTexts(account), QStringList()); // once laid out again
                QVERIFY(testsupport::saveShot(account, to == 0 ? "account-switched-id" : "account-switched-en"));
                ran = true;
                // Closes the account window without creating an account, which lets the call that
                // opened it return.
                account->reject();
            });
            w.menuBuatAkunBaru_Click();
            QVERIFY(ran);
        } else { // switched and kept while the login window waited, hidden, for the log-out
            // The window is hidden while the settings change, so nothing it displays is touched by
            // the switch itself. Being shown again through the hook is what must bring its
            // captions up to date.
            w.hide();
            setLanguage(to);
            QVERIFY(core::MainSettings::instance().save());
            core::windowHooks().loginWindow();
            QVERIFY(w.isVisible());
        }
        QCOMPARE(w.findChild<QLabel*>("Label1")->text(), user[to]);
        QCOMPARE(item(w, "menuKeluar")->text(), exit[to]);
        QCOMPARE(item(w, "menuBahasa")->text(), switchItem[to]);
        QTRY_COMPARE(testsupport::clippedTexts(&w), QStringList());
        QVERIFY(testsupport::saveShot(&w, QString("login-after-%1-%2").arg(where, to == 0 ? "id" : "en")));
        // Kept: read again from the settings file.
        core::MainSettings::discard();
        QCOMPARE(core::MainSettings::instance().value(core::Setting::cmbBahasa), to);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the test slots. The
// include after it brings in the meta-object code for the class; a Q_OBJECT class defined in a
// .cpp file needs it there, where the class is already known.
QTEST_MAIN(TestFormLogin)
#include "tst_formlogin.moc"
