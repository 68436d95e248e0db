// The portal typist on a real GNOME desktop without a screen: mutter headless as the Wayland
// compositor, the desktop portal and its GNOME back end on the test's private session bus, a small
// window of the test's own typed into and read back. The desktop's question to the person is
// answered as a person using a screen reader would: through the accessibility bus, the switch
// "Allow remote interaction" turned on and "Share" pressed. Skipped, with the package to install,
// where mutter or the portals are missing.

#include "autotype/PortalTypist.h"
#include "autotype/WaylandTypists.h"
#include "autotype/Typist.h"
#include "support/RunAgainUnder.h"
#include "support/TestEnvironment.h"
#include "support/TypingTarget.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

using autotype::Step;
using autotype::Typed;

Q_DECLARE_METATYPE(autotype::Step)

// An object of the accessibility tree: the bus name of its program and its path.
struct AccessibleRef {
    QString service;
    QDBusObjectPath path;
};
Q_DECLARE_METATYPE(AccessibleRef)

QDBusArgument& operator<<(QDBusArgument& argument, const AccessibleRef& ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, AccessibleRef& ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr quint32 kChecked = 1u << 4; // the accessibility state "checked"

// The desktop's question, answered through the accessibility bus: true once "Share" was pressed.
class ConsentAnswerer {
public:
    bool answer()
    {
        if (!connected_) {
            const QDBusMessage reply = QDBusConnection::sessionBus().call(
                QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
            if (reply.type() != QDBusMessage::ReplyMessage)
                return false;
            bus_ = QDBusConnection::connectToBus(reply.arguments().value(0).toString(), "a11y");
            connected_ = bus_.isConnected();
        }
        return connected_ && walk({"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/accessible/root")}, 0);
    }
    ~ConsentAnswerer()
    {
        if (connected_)
            QDBusConnection::disconnectFromBus("a11y");
    }

private:
    QDBusMessage call(const AccessibleRef& at, const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(at.service, at.path.path(), interface, method);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, 3000);
    }
    QString name(const AccessibleRef& at)
    {
        const QDBusMessage reply = call(at, "org.freedesktop.DBus.Properties", "Get", {kAccessible, QString("Name")});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    bool act(const AccessibleRef& at)
    {
        return call(at, "org.a11y.atspi.Action", "DoAction", {0}).arguments().value(0).toBool();
    }
    bool walk(const AccessibleRef& at, int depth)
    {
        const QString role = call(at, kAccessible, "GetRoleName").arguments().value(0).toString();
        if (role == "switch" && name(at) == "Allow remote interaction") {
            QList<quint32> states;
            call(at, kAccessible, "GetState").arguments().value(0).value<QDBusArgument>() >> states;
            if (!(states.value(0) & kChecked))
                act(at);
        }
        if (role == "button" && name(at).endsWith("Share"))
            return act(at);
        QList<AccessibleRef> children;
        const QDBusMessage reply = call(at, kAccessible, "GetChildren");
        if (depth > 20 || reply.type() != QDBusMessage::ReplyMessage)
            return false;
        reply.arguments().value(0).value<QDBusArgument>() >> children;
        for (const AccessibleRef& child : children)
            if (walk(child, depth + 1))
                return true;
        return false;
    }

    QDBusConnection bus_{QString()};
    bool connected_ = false;
};

} // namespace

class GnomeTypingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    QTemporaryDir folder;
    QString display;
    QString missing;
    QList<QProcess*> desktop;
    std::unique_ptr<autotype::PortalTypist> typist;
    int asked = 0;

    QProcess* startPart(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        auto* part = new QProcess(this);
        part->setProcessEnvironment(environment);
        // What the desktop says goes to a file of the run: it warns of many services a desktop
        // without a screen lacks.
        part->setStandardOutputFile(folder.filePath(QFileInfo(program).fileName() + ".log"));
        part->setStandardErrorFile(folder.filePath(QFileInfo(program).fileName() + ".log"), QIODevice::Append);
        part->start(program, arguments);
        desktop << part;
        return part;
    }

    // Types with the one typist of the run, answering the desktop's question when it comes.
    Typed typeAnsweringTheDesktop(const QList<Step>& steps, QString* why)
    {
        if (!typist)
            typist = std::make_unique<autotype::PortalTypist>(QDBusConnection::sessionBus(), autotype::PortalWaits{10000, 60000});
        ConsentAnswerer answerer;
        QTimer asking;
        // Once answered, the question is not looked for again in this typing: the dialog may
        // stand a moment longer, and pressing it twice would count as a second question.
        QObject::connect(&asking, &QTimer::timeout, [&] {
            if (answerer.answer()) {
                ++asked;
                asking.stop();
            }
        });
        asking.start(300);
        return typist->type(steps, {}, why);
    }

private slots:
    void initTestCase()
    {
        qDBusRegisterMetaType<AccessibleRef>();
        qDBusRegisterMetaType<QList<AccessibleRef>>();
        qDBusRegisterMetaType<QList<quint32>>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        const QString portal = "/usr/libexec/xdg-desktop-portal", gnomePortal = "/usr/libexec/xdg-desktop-portal-gnome";
        if (QStandardPaths::findExecutable("mutter").isEmpty())
            missing = "mutter is not installed (Debian package mutter)";
        else if (!QFile::exists(portal) || !QFile::exists(gnomePortal))
            missing = "the desktop portal is not installed (Debian packages xdg-desktop-portal, xdg-desktop-portal-gnome)";
        if (!missing.isEmpty())
            return;
        const QString runtime = folder.path() + "/run";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CURRENT_DESKTOP", "GNOME");
        environment.insert("XDG_SESSION_TYPE", "wayland");
        environment.insert("LANGUAGE", "en");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // The desktop and the services the bus starts for it (the keyring, the accessibility bus)
        // keep their files in the run's folder, never in the real home.
        const QString home = folder.path() + "/home";
        QDir().mkpath(home);
        QMap<QString, QString> homes{{"HOME", home},
                                     {"XDG_CONFIG_HOME", home + "/.config"},
                                     {"XDG_DATA_HOME", home + "/.local/share"},
                                     {"XDG_CACHE_HOME", home + "/.cache"},
                                     {"XDG_RUNTIME_DIR", runtime}};
        for (auto it = homes.cbegin(); it != homes.cend(); ++it)
            environment.insert(it.key(), it.value());
        QDBusMessage update = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                             "UpdateActivationEnvironment");
        update << QVariant::fromValue(homes);
        const QDBusMessage updated = QDBusConnection::sessionBus().call(update);
        QVERIFY2(updated.type() == QDBusMessage::ReplyMessage, qPrintable(updated.errorMessage()));
        QProcess* mutter = startPart("mutter", {"--headless", "--wayland", "--no-x11", "--virtual-monitor", "1024x768",
                                                "--wayland-display=ktn-typing"}, environment);
        display = runtime + "/ktn-typing";
        for (int i = 0; i < 200 && !QFile::exists(display) && mutter->state() != QProcess::NotRunning; ++i)
            QTest::qWait(50);
        if (!QFile::exists(display)) {
            missing = "mutter did not start headless";
            return;
        }
        environment.insert("WAYLAND_DISPLAY", display);
        startPart(gnomePortal, {}, environment);
        startPart(portal, {"-r"}, environment);
        for (int i = 0; i < 200 && !QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.portal.Desktop");
             ++i)
            QTest::qWait(50);
        QString why;
        if (!autotype::PortalTypist::offered(QDBusConnection::sessionBus(), &why))
            missing = "the desktop portal does not offer a keyboard: " + why;
    }
    void cleanupTestCase()
    {
        typist.reset();
        for (auto it = desktop.rbegin(); it != desktop.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(5000))
                (*it)->kill();
        }
    }
    void init()
    {
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        env = std::make_unique<testsupport::TestEnvironment>();
    }
    void cleanup() { env.reset(); }

    // Typed through the portal into another program's window and read back; the desktop asks the
    // person once, for the first typing, and the session serves the rest.
    void typesIntoAWindow_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("expected");
        const auto text = [](const QString& t) { return Step{Step::Kind::Text, t, 0}; };
        QTest::newRow("the default sequence")
            << QList<Step>{text("budi"), {Step::Kind::Tab, {}, 0}, text("Rahasia-1"), {Step::Kind::Enter, {}, 0}}
            << "budi\tRahasia-1\n";
        QTest::newRow("Shift by the desktop") << QList<Step>{text("A!@#~ Z")} << "A!@#~ Z";
        QTest::newRow("a pause") << QList<Step>{text("a"), {Step::Kind::Delay, {}, 40}, text("ba")} << "aba";
    }
    void typesIntoAWindow()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QString, expected);
        testsupport::TypingTarget target;
        QVERIFY(target.start(display));
        QString why;
        QElapsedTimer took;
        took.start();
        QCOMPARE(typeAnsweringTheDesktop(steps, &why), Typed::Done);
        // Printed, never asserted; the first row waits for the desktop's question too.
        std::printf("gnometyping: %s type_ms=%lld\n", QTest::currentDataTag(), took.elapsed());
        QCOMPARE(why, QString());
        QCOMPARE(target.textOnceItIs(expected), expected);
        QCOMPARE(asked, 1);
    }

    // The desktop's own layout decides what it can type: its keymap, read from the compositor,
    // has no "ä" on a US keyboard. (A desktop without a screen has a keyboard on its seat only
    // while the portal's session keeps one.)
    void theDesktopsLayoutDecides()
    {
        QString why;
        QCOMPARE(typeAnsweringTheDesktop({}, &why), Typed::Done);
        qputenv("WAYLAND_DISPLAY", display.toLocal8Bit());
        autotype::PortalTypist layoutTypist(QDBusConnection::sessionBus());
        const std::optional<QString> untypable = layoutTypist.untypable("Bäder");
        qunsetenv("WAYLAND_DISPLAY");
        QCOMPARE(untypable.value_or(""), QString("ä"));
    }

    // GNOME's compositor offers no virtual keyboard: where the portal is missing too, its reason
    // is the one said.
    void theVirtualKeyboardIsNotOfferedHere_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("why");
        QTest::newRow("alone") << "" << "Ketik otomatis tidak tersedia di desktop ini: compositor tidak menawarkan papan ketik "
                                         "virtual (zwp_virtual_keyboard_manager_v1).";
        QTest::newRow("after the portal's") << "the portal's" << "the portal's";
    }
    void theVirtualKeyboardIsNotOfferedHere()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, why);
        qputenv("WAYLAND_DISPLAY", display.toLocal8Bit());
        QString said = earlier;
        const bool none = autotype::virtualKeyboardTypistForThisDesktop(&said) == nullptr;
        qunsetenv("WAYLAND_DISPLAY");
        QVERIFY(none);
        QCOMPARE(said, why);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--typing-target") == 0)
        return testsupport::runTypingTarget(argc, argv);
    return testsupport::execUnder<GnomeTypingTest>("KTN_PRIVATE_BUS", "dbus-run-session", {"--"}, "dbus-daemon", argc, argv);
}

#include "tst_gnometyping.moc"
