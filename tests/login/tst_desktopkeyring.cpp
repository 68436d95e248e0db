// The remembered password in a real desktop keyring: a Secret Service of its own (the keyring
// daemon, unlocked with a known password) on a private session bus, and the login window
// without any Secret Service (no bus at all, a bus that has none, a bus that never answers).

#include "core/Connections.h"
#include "core/MainSettings.h"
#include "core/MainWindowHost.h"
#include "core/WindowHooks.h"
#include "login/FormLogin.h"
#include "platform/DataProtector.h"
#include "platform/DesktopKeyring.h"
#include "platform/SettingsStore.h"
#include "support/BareBus.h"
#include "support/RunAgainUnder.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QLocalServer>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using platform::DesktopKeyring;
using testsupport::TestEnvironment;

namespace {

const QString kPassword = QStringLiteral("rahasia \u00fc\u00df 1");
// Set in the copy of this test that runs with no Secret Service in reach.
constexpr char kNoServiceMarker[] = "KTN_TEST_NO_SECRET_SERVICE";

class ShownHost : public core::MainWindowHost {
public:
    Outcome showMainWindow(const QString&) override { return Outcome::Shown; }
};

QAction* item(QWidget& w, const char* name)
{
    auto* action = w.findChild<QAction*>(QLatin1String(name));
    if (!action)
        qFatal("no menu item %s", name);
    return action;
}

QLineEdit* box(QWidget& w, const char* name)
{
    auto* edit = w.findChild<QLineEdit*>(QLatin1String(name));
    if (!edit)
        qFatal("no box %s", name);
    return edit;
}

// Types the two boxes, clicks "&Login" and runs the progress to its end.
bool logIn(login::FormLogin& w, const QString& name, const QString& password)
{
    box(w, "textPengguna")->setText(name);
    box(w, "textPassword")->setText(password);
    QTest::mouseClick(w.findChild<QPushButton*>("cmLogin"), Qt::LeftButton);
    for (int i = 0; i < 100; ++i)
        w.tick();
    return QTest::qWaitFor([&w] { return !w.loginInProgress(); }, 10000);
}

// A remembered login as an earlier release left it: both remembered, the password protected
// in the settings file under the key file beside it.
void leaveEarlierRememberedLogin()
{
    const QString stored = platform::DataProtector::protect(kPassword);
    QVERIFY(stored.startsWith("dp1:"));
    QVERIFY(platform::SettingsStore::write(
        "login", {{"menuIK", "True"}, {"textPengguna", "budi"}, {"textPassword", stored}, {"menuKB", "True"}}));
    QVERIFY(QFile::exists(platform::DataProtector::keyFilePath()));
}

// The files under `folder` that hold `text` in UTF-8 or UTF-16.
QStringList filesHolding(const QString& folder, const QString& text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        if (bytes.contains(text.toUtf8()) || bytes.contains(utf16))
            found << file.fileName();
    }
    return found;
}

} // namespace

class TestDesktopKeyring : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    ShownHost host;
    QProcess bareBus; // a session bus that knows no Secret Service
    QString bareBusAddress;
    QTemporaryDir silentFolder;
    QLocalServer silentBus;

    bool noServiceCopy() const { return qEnvironmentVariableIsSet(kNoServiceMarker); }

private slots:
    void initTestCase()
    {
        if (noServiceCopy())
            return;
        if (qgetenv("KTN_PRIVATE_BUS") != "1")
            QSKIP("dbus-run-session (Debian dbus-daemon) is missing");
        const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
        if (daemon.isEmpty())
            QSKIP("gnome-keyring-daemon (Debian gnome-keyring) is missing");
        // A fresh keyring, unlocked with a known password read from the standard input; the
        // variables it prints tell its clients where it is.
        QProcess keyring;
        keyring.start(daemon, {"--unlock", "--components=secrets"});
        QVERIFY(keyring.waitForStarted());
        keyring.write("known-test-password");
        keyring.closeWriteChannel();
        QVERIFY(keyring.waitForFinished(20000));
        QCOMPARE(keyring.exitCode(), 0);
        for (const QByteArray& line : keyring.readAllStandardOutput().split('\n'))
            if (const qsizetype at = line.indexOf('='); at > 0)
                qputenv(line.left(at).constData(), line.mid(at + 1));

        // A second bus, private and bare: no service can be started on it.
        const QString config = QDir::temp().filePath("ktn-bare-bus.conf");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(testsupport::bareBusConfig());
        file.close();
        bareBus.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        QVERIFY(bareBus.waitForStarted());
        QVERIFY(QTest::qWaitFor([this] { return bareBus.canReadLine(); }, 10000));
        bareBusAddress = QString::fromUtf8(bareBus.readLine().trimmed());
        QFile::remove(config);
        // A socket that takes a connection and never says a word.
        QVERIFY(silentFolder.isValid());
        QVERIFY(silentBus.listen(silentFolder.filePath("bus")));
    }
    void cleanupTestCase()
    {
        if (bareBus.state() != QProcess::NotRunning) {
            bareBus.terminate();
            bareBus.waitForFinished(5000);
        }
    }

    void init()
    {
        env = std::make_unique<TestEnvironment>();
        DesktopKeyring::setHooks({}); // the real one
        if (!noServiceCopy())
            QVERIFY(DesktopKeyring::clear());
        QVERIFY(core::InstallLoginDatabaseIfMissing());
        core::windowHooks().mainWindowHost = &host;
        env->createAccount("budi", kPassword);
    }
    void cleanup() { env.reset(); }

    void theKeyringKeepsOnePasswordOfTheProgram()
    {
        QVERIFY(DesktopKeyring::answers());
        QVERIFY(DesktopKeyring::store("budi", kPassword));
        QCOMPARE(DesktopKeyring::lookUp("budi"), std::optional(kPassword));
        QCOMPARE(DesktopKeyring::lookUp(""), std::optional(kPassword));
        QCOMPARE(DesktopKeyring::lookUp("ani"), std::nullopt);

        // Another account's password takes its place.
        QVERIFY(DesktopKeyring::store("ani", "lain"));
        QCOMPARE(DesktopKeyring::lookUp("budi"), std::nullopt);
        QCOMPARE(DesktopKeyring::lookUp(""), std::optional<QString>("lain"));

        QVERIFY(DesktopKeyring::clear());
        QCOMPARE(DesktopKeyring::lookUp(""), std::nullopt);
        QCOMPARE(DesktopKeyring::lookUp("ani"), std::nullopt);
    }

    void theLoginWindowRemembersThroughTheKeyring_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name"); // the name remembered
        QTest::addColumn<bool>("keepsPassword");
        QTest::newRow("both") << "menuIK"
                              << "budi" << true;
        QTest::newRow("just the password") << "menuIHP"
                                           << "" << true;
        QTest::newRow("just the name") << "menuIHNP"
                                       << "budi" << false;
    }
    void theLoginWindowRemembersThroughTheKeyring()
    {
        QFETCH(QString, option);
        QFETCH(QString, name);
        QFETCH(bool, keepsPassword);
        QVERIFY(DesktopKeyring::store("ani", "an earlier one"));
        {
            login::FormLogin w;
            QVERIFY(item(w, "menuIK")->isEnabled());
            QVERIFY(item(w, "menuIHP")->isEnabled());
            item(w, option.toLatin1().constData())->trigger();
            QVERIFY(logIn(w, "budi", kPassword));
        }
        QCOMPARE(DesktopKeyring::lookUp(""), keepsPassword ? std::optional(kPassword) : std::nullopt);
        QCOMPARE(DesktopKeyring::lookUp("budi"), keepsPassword ? std::optional(kPassword) : std::nullopt);
        QVERIFY(!platform::SettingsStore::contains("login", "textPassword"));
        QCOMPARE(filesHolding(env->configFolder(), kPassword), QStringList());

        login::FormLogin next;
        QCOMPARE(box(next, "textPengguna")->text(), name);
        QCOMPARE(box(next, "textPassword")->text(), keepsPassword ? kPassword : QString());
    }

    void anEarlierProtectedPasswordMovesIntoTheKeyring()
    {
        leaveEarlierRememberedLogin();
        {
            login::FormLogin w;
            QCOMPARE(box(w, "textPassword")->text(), kPassword);
            QVERIFY(logIn(w, box(w, "textPengguna")->text(), box(w, "textPassword")->text()));
        }
        QVERIFY(!platform::SettingsStore::contains("login", "textPassword"));
        QVERIFY(!QFile::exists(platform::DataProtector::keyFilePath()));
        QCOMPARE(DesktopKeyring::lookUp("budi"), std::optional(kPassword));

        login::FormLogin next;
        QCOMPARE(box(next, "textPengguna")->text(), QStringLiteral("budi"));
        QCOMPARE(box(next, "textPassword")->text(), kPassword);
    }

    // The copy of this test with no Secret Service in reach does the work; this one starts it.
    void withoutASecretService_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no bus") << "unix:path=/nonexistent/ktn-no-bus";
        QTest::newRow("a bus without one") << "bare";
        QTest::newRow("a bus that never answers") << "silent";
    }
    void withoutASecretService()
    {
        if (noServiceCopy()) {
            withoutASecretServiceHere();
            return;
        }
        QFETCH(QString, address);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (address == "bare")
            address = bareBusAddress;
        else if (address == "silent")
            address = "unix:path=" + silentBus.fullServerName();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        environment.insert(kNoServiceMarker, "1");
        QProcess copy;
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {"withoutASecretService:" + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(copy.waitForFinished(60000));
        const QByteArray output = copy.readAll();
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, output.constData());
    }

private:
    void withoutASecretServiceHere()
    {
        QVERIFY(!DesktopKeyring::answers());
        leaveEarlierRememberedLogin();
        {
            core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1);
            login::FormLogin w;
            for (const char* name : {"menuIK", "menuIHP"}) {
                QVERIFY(!item(w, name)->isEnabled());
                QCOMPARE(item(w, name)->toolTip(),
                         QStringLiteral("The desktop's keyring (Secret Service) does not answer, so the password "
                                        "cannot be remembered; only the User Name is remembered."));
            }
            QVERIFY(item(w, "menuIHNP")->isEnabled());
            QVERIFY(item(w, "menuIK")->isChecked());
            QCOMPARE(box(w, "textPassword")->text(), kPassword); // the earlier value opens still
            QVERIFY(logIn(w, "budi", kPassword));
        }
        // The name alone is remembered; the password is nowhere.
        QCOMPARE(platform::SettingsStore::read("login", "textPengguna"), QStringLiteral("budi"));
        QVERIFY(!platform::SettingsStore::contains("login", "textPassword"));
        QVERIFY(!QFile::exists(platform::DataProtector::keyFilePath()));
        QCOMPARE(filesHolding(env->configFolder(), kPassword), QStringList());

        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 0);
        login::FormLogin next;
        QCOMPARE(box(next, "textPengguna")->text(), QStringLiteral("budi"));
        QCOMPARE(box(next, "textPassword")->text(), QString());
        QVERIFY(item(next, "menuIK")->isChecked());
        QCOMPARE(item(next, "menuIK")->toolTip(),
                 QStringLiteral("Keyring desktop (Secret Service) tidak menjawab, jadi password tidak dapat "
                                "diingat; hanya Nama Pengguna yang diingat."));
    }
};

// The keyring runs on a session bus of its own, never on the one of the desktop the test may
// run on, and keeps its files in a folder of its own: the test runs itself again under
// dbus-run-session with the keyring's folders pointed there.
int main(int argc, char** argv)
{
    std::unique_ptr<QTemporaryDir> keyringHome;
    if (!qEnvironmentVariableIsSet("KTN_PRIVATE_BUS") && !qEnvironmentVariableIsSet(kNoServiceMarker)) {
        if (QStandardPaths::findExecutable("dbus-run-session").isEmpty()) {
            qputenv("KTN_PRIVATE_BUS", "0"); // initTestCase skips
        } else {
            keyringHome = std::make_unique<QTemporaryDir>();
            keyringHome->setAutoRemove(false); // the copy under the bus removes it
            QDir(keyringHome->path()).mkpath("data");
            QDir(keyringHome->path()).mkpath("run");
            QFile::setPermissions(keyringHome->path() + "/run",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("KTN_KEYRING_HOME", keyringHome->path().toUtf8());
            qputenv("XDG_DATA_HOME", (keyringHome->path() + "/data").toUtf8());
            qputenv("XDG_RUNTIME_DIR", (keyringHome->path() + "/run").toUtf8());
            if (testsupport::runAgainUnder("KTN_PRIVATE_BUS", "dbus-run-session", {"--"}, "dbus-daemon", argc, argv))
                return 1;
        }
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        QTEST_SET_MAIN_SOURCE_PATH
        TestDesktopKeyring test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (!qEnvironmentVariableIsSet(kNoServiceMarker) && qEnvironmentVariableIsSet("KTN_KEYRING_HOME"))
        QDir(qEnvironmentVariable("KTN_KEYRING_HOME")).removeRecursively();
    return result;
}

#include "tst_desktopkeyring.moc"
