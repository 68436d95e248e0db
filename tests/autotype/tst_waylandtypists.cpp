// The two Wayland typists. The portal's road is driven against a stand-in of the desktop portal on
// a private session bus, which records every call and answers each way a portal may (the real
// one, on a headless GNOME, is in tst_gnometyping). The virtual keyboard types into a small window of the test's own under a headless Sway,
// run as nobody where the test runs as root (Sway refuses root), and skipped with its reason where
// Sway is missing. Which characters a layout lacks is read from xkb's own layouts.

#include "autotype/PortalTypist.h"
#include "autotype/VirtualKeyboardTypist.h"
#include "autotype/WaylandKeys.h"
#include "autotype/WaylandTypists.h"
#include "core/MainSettings.h"
#include "support/RunAgainUnder.h"
#include "support/TestEnvironment.h"
#include "support/TypingTarget.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

using autotype::Step;
using autotype::Typed;

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

Step text(const QString& t)
{
    return {Step::Kind::Text, t, 0};
}
Step key(Step::Kind kind)
{
    return {kind, {}, 0};
}
Step delay(int ms)
{
    return {Step::Kind::Delay, {}, ms};
}

// How the stand-in answers a request.
enum class Answer {
    Later,    // the Response after the call's reply, on the path the handle_token names
    First,    // the Response before the call's reply
    OwnPath,  // an older portal: the Response on a path of its own, which the reply names
    Never,    // no Response at all
    Refused,  // the person said no (response 1)
    NoDevice, // granted, but without the keyboard
};

} // namespace

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(autotype::Step)
Q_DECLARE_METATYPE(autotype::Typed)

class PortalStandIn;

// A session's Close, recorded with the portal's calls.
class SessionClose : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    PortalStandIn* portal = nullptr;
public slots:
    void Close();
};

// The desktop portal's remote desktop as far as typing uses it, and its sessions' Close.
class PortalStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.RemoteDesktop")
    Q_PROPERTY(uint version READ version)
    Q_PROPERTY(uint AvailableDeviceTypes READ availableDeviceTypes)
public:
    QDBusConnection bus{QString()};
    Answer startAnswer = Answer::Later;
    uint deviceTypes = 7;
    QString restoreToken;

    uint version() const { return 2; }
    uint availableDeviceTypes() const { return deviceTypes; }

    QStringList calls()
    {
        QMutexLocker hold(&mutex_);
        return calls_;
    }
    void record(const QString& call)
    {
        QMutexLocker hold(&mutex_);
        calls_ << call;
    }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        record(QStringLiteral("CreateSession"));
        const QString session = kPath + "/session/" + sender(message) + "/" + options.value("session_handle_token").toString();
        bus.registerObject(session, QStringLiteral("org.freedesktop.portal.Session"), &session_, QDBusConnection::ExportAllSlots);
        return respond(message, options, Answer::Later, {{"session_handle", session}});
    }
    QDBusObjectPath SelectDevices(const QDBusObjectPath&, const QVariantMap& options, const QDBusMessage& message)
    {
        QString call = QString("SelectDevices types=%1").arg(options.value("types").toUInt());
        if (options.contains("persist_mode"))
            call += QString(" persist_mode=%1").arg(options.value("persist_mode").toUInt());
        if (options.contains("restore_token"))
            call += " restore_token=" + options.value("restore_token").toString();
        record(call);
        return respond(message, options, Answer::Later, {});
    }
    QDBusObjectPath Start(const QDBusObjectPath&, const QString&, const QVariantMap& options, const QDBusMessage& message)
    {
        record(QStringLiteral("Start"));
        QVariantMap results{{"devices", QVariant::fromValue(startAnswer == Answer::NoDevice ? 2u : 1u)}};
        if (!restoreToken.isEmpty())
            results.insert("restore_token", restoreToken);
        return respond(message, options, startAnswer, results);
    }
    void NotifyKeyboardKeysym(const QDBusObjectPath&, const QVariantMap&, int keysym, uint state)
    {
        record(QString("%1 %2").arg(keysym, 0, 16).arg(state == 1 ? "down" : "up"));
    }

private:
    static QString sender(const QDBusMessage& message)
    {
        return message.service().mid(1).replace('.', '_');
    }

    QDBusObjectPath respond(const QDBusMessage& message, const QVariantMap& options, Answer answer, const QVariantMap& results)
    {
        if (!options.contains("handle_token"))
            record(QStringLiteral("(no handle_token)"));
        static int own = 0;
        const QString path = answer == Answer::OwnPath
                                 ? kPath + "/request/standin/" + QString::number(++own)
                                 : kPath + "/request/" + sender(message) + "/" + options.value("handle_token").toString();
        if (answer == Answer::Never)
            return QDBusObjectPath(path);
        QDBusMessage response = QDBusMessage::createTargetedSignal(message.service(), path, "org.freedesktop.portal.Request", "Response");
        response << uint(answer == Answer::Refused ? 1 : 0) << results;
        if (answer == Answer::First)
            bus.send(response);
        else if (answer == Answer::OwnPath) // the person answers a while after the call
            QTimer::singleShot(200, this, [this, response] { bus.send(response); });
        else
            QMetaObject::invokeMethod(this, [this, response] { bus.send(response); }, Qt::QueuedConnection);
        return QDBusObjectPath(path);
    }

    QMutex mutex_;
    QStringList calls_;
    SessionClose session_{};

public:
    PortalStandIn() { session_.portal = this; }
};

void SessionClose::Close()
{
    portal->record(QStringLiteral("Close"));
}

class WaylandTypistsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    QThread portalThread;
    PortalStandIn* portal = nullptr;
    // The headless Sway, started by the first test that types into it.
    std::unique_ptr<QTemporaryDir> swayFolder;
    QProcess sway;
    QString swaySocket;
    QString swayMissing;

    QDBusConnection client() { return QDBusConnection::sessionBus(); }

    // A fresh stand-in on the private bus for each test, living on a thread of its own: the
    // typist's calls block this one.
    void startPortal()
    {
        portal = new PortalStandIn;
        portal->bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "standin");
        portal->moveToThread(&portalThread);
        QVERIFY(portal->bus.registerService(kService));
        QVERIFY(portal->bus.registerObject(kPath, portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    }
    void stopPortal()
    {
        if (!portal)
            return;
        portal->bus.unregisterObject(kPath);
        portal->bus.unregisterService(kService);
        QMetaObject::invokeMethod(portal, &QObject::deleteLater);
        portal = nullptr;
        QDBusConnection::disconnectFromBus("standin");
    }

    // Starts Sway headless once; empty and the reason in swayMissing where it cannot run.
    QString swayDisplay()
    {
        if (!swaySocket.isEmpty() || !swayMissing.isEmpty())
            return swaySocket;
        if (QStandardPaths::findExecutable("sway").isEmpty()) {
            swayMissing = "sway is not installed (Debian package sway)";
            return {};
        }
        swayFolder = std::make_unique<QTemporaryDir>();
        const QString runtime = swayFolder->path() + "/run";
        QDir().mkpath(runtime);
        QFile config(swayFolder->path() + "/config");
        config.open(QIODevice::WriteOnly);
        config.write("xwayland disable\noutput HEADLESS-1 resolution 800x600\n");
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("HOME", swayFolder->path());
        environment.insert("WLR_BACKENDS", "headless");
        environment.insert("WLR_LIBINPUT_NO_DEVICES", "1");
        environment.insert("WLR_RENDERER", "pixman");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("DISPLAY");
        sway.setProcessEnvironment(environment);
        QStringList arguments{"-c", config.fileName()};
        if (::geteuid() == 0) {
            // Sway refuses to run as root: as nobody, in folders nobody may enter.
            QFile::setPermissions(swayFolder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
            if (::chown(QFile::encodeName(runtime).constData(), 65534, 65534) != 0) {
                swayMissing = "the runtime folder cannot be given to nobody";
                return {};
            }
            arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "sway"} + arguments;
            sway.start("setpriv", arguments);
        } else {
            sway.start("sway", arguments);
        }
        const QString socket = runtime + "/wayland-1";
        for (int i = 0; i < 200 && !QFile::exists(socket) && sway.state() != QProcess::NotRunning; ++i)
            QTest::qWait(50);
        if (!QFile::exists(socket)) {
            swayMissing = "sway did not start headless: " + QString::fromLocal8Bit(sway.readAllStandardError().right(400));
            return {};
        }
        swaySocket = socket;
        return swaySocket;
    }

private slots:
    void initTestCase() { portalThread.start(); }
    void cleanupTestCase()
    {
        portalThread.quit();
        portalThread.wait();
        if (sway.state() != QProcess::NotRunning) {
            sway.terminate();
            sway.waitForFinished(5000);
        }
    }
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        startPortal();
    }
    void cleanup()
    {
        stopPortal();
        env.reset();
    }

    // The portal's road whole, as the portal sees it: the session asked for the keyboard alone,
    // kept until revoked, started, a Shift first, then each key pressed and released, whichever
    // way the portal answers its requests; and the failures before any key, each with its reason.
    void typesThroughThePortal_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QString>("error");
        const QList<Step> login{text("aΩ"), key(Step::Kind::Tab), text("B"), key(Step::Kind::Enter)};
        const QStringList head{"CreateSession", "SelectDevices types=1 persist_mode=2", "Start"};
        const QStringList typed{"ffe1 down", "ffe1 up", "61 down",  "61 up",  "7d9 down", "7d9 up",
                                "ff09 down", "ff09 up", "42 down", "42 up", "ff0d down", "ff0d up"};
        QTest::newRow("answers after its reply") << Answer::Later << login << head + typed << Typed::Done << "";
        QTest::newRow("answers before its reply") << Answer::First << login << head + typed << Typed::Done << "";
        QTest::newRow("answers on a path of its own") << Answer::OwnPath << login << head + typed << Typed::Done << "";
        QTest::newRow("a pause between keys")
            << Answer::Later << QList<Step>{text("a"), delay(30), text("b")}
            << head + QStringList{"ffe1 down", "ffe1 up", "61 down", "61 up", "62 down", "62 up"} << Typed::Done << "";
        QTest::newRow("the person refuses") << Answer::Refused << login << head + QStringList{"Close"} << Typed::Failed
                                            << "Izin mengetik ditolak di desktop.";
        QTest::newRow("no keyboard granted") << Answer::NoDevice << login << head + QStringList{"Close"} << Typed::Failed
                                             << "Desktop tidak memberi papan ketik untuk mengetik.";
        QTest::newRow("no answer") << Answer::Never << login << head + QStringList{"Close"} << Typed::Failed
                                   << "Portal desktop tidak menjawab Start dalam 0.3 detik.";
    }
    void typesThroughThePortal()
    {
        QFETCH(Answer, answer);
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, calls);
        QFETCH(Typed, typed);
        QFETCH(QString, error);
        portal->startAnswer = answer;
        QString why;
        {
            autotype::PortalTypist typist(client(), {2000, 300});
            QCOMPARE(typist.type(steps, {}, &why), typed);
            if (typed == Typed::Done)
                portal->record("(typed)");
        }
        QTRY_VERIFY(portal->calls().endsWith("Close"));
        QCOMPARE(why, error);
        if (typed == Typed::Done)
            calls << "(typed)" << "Close";
        QCOMPARE(portal->calls(), calls);
    }

    // Start's restore token is kept and shown the next time, so the desktop does not ask again;
    // the one the next Start gives takes its place.
    void keepsTheRestoreToken()
    {
        portal->restoreToken = "token-1";
        QString why;
        QCOMPARE(autotype::PortalTypist(client(), {2000, 2000}).type({text("a")}, {}, &why), Typed::Done);
        portal->restoreToken = "token-2";
        QCOMPARE(autotype::PortalTypist(client(), {2000, 2000}).type({text("b")}, {}, &why), Typed::Done);
        QCOMPARE(autotype::PortalTypist(client(), {2000, 2000}).type({text("c")}, {}, &why), Typed::Done);
        QTRY_COMPARE(portal->calls().count("Close"), 3);
        QStringList selected = portal->calls().filter("SelectDevices");
        QCOMPARE(selected, (QStringList{"SelectDevices types=1 persist_mode=2",
                                        "SelectDevices types=1 persist_mode=2 restore_token=token-1",
                                        "SelectDevices types=1 persist_mode=2 restore_token=token-2"}));
    }

    // Typing stops between two keys when the stop check says so, and the session stays usable.
    void stopsBetweenKeys()
    {
        QString why;
        autotype::PortalTypist typist(client(), {2000, 2000});
        const auto afterB = [this] { return portal->calls().contains("62 up"); };
        QCOMPARE(typist.type({text("abc")}, afterB, &why), Typed::Stopped);
        QCOMPARE(portal->calls(), (QStringList{"CreateSession", "SelectDevices types=1 persist_mode=2", "Start", "ffe1 down",
                                               "ffe1 up", "61 down", "61 up", "62 down", "62 up"}));
        QCOMPARE(typist.type({text("d")}, {}, &why), Typed::Done);
        QCOMPARE(portal->calls().mid(9), (QStringList{"ffe1 down", "ffe1 up", "64 down", "64 up"}));
    }

    // The portal is chosen only where it offers a keyboard.
    void offersAKeyboard_data()
    {
        QTest::addColumn<uint>("deviceTypes");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("why");
        QTest::newRow("keyboard and pointer") << 3u << true << "";
        QTest::newRow("pointer only") << 2u << false
                                      << "Ketik otomatis tidak tersedia di desktop ini: portal desktop tidak menawarkan papan ketik jarak jauh.";
    }
    void offersAKeyboard()
    {
        QFETCH(uint, deviceTypes);
        QFETCH(bool, offered);
        QFETCH(QString, why);
        portal->deviceTypes = deviceTypes;
        QString reason;
        QCOMPARE(autotype::PortalTypist::offered(client(), &reason), offered);
        QCOMPARE(reason, why);
    }

    // A portal that cannot be reached is said so, in English too. (A bus with no portal on it
    // would start the desktop's own where one is installed.)
    void saysWhenThereIsNoPortal()
    {
        const QDBusConnection nowhere(QStringLiteral("nowhere"));
        QString why;
        QVERIFY(!autotype::PortalTypist::offered(nowhere, &why));
        QCOMPARE(why, "Ketik otomatis tidak tersedia di desktop ini: portal desktop tidak menawarkan desktop jarak jauh (Not "
                      "connected to D-Bus server).");
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 1);
        QVERIFY(!autotype::PortalTypist::offered(nowhere, &why));
        QCOMPARE(why, "Auto-type is not available on this desktop: the desktop portal offers no remote desktop (Not connected "
                      "to D-Bus server).");
    }

    // What a compositor that types by key symbol cannot type: a character no key symbol stands
    // for, and one the layout has on no key or only at a level beyond Shift and AltGr.
    void untypableCharacters_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("untypable");
        QTest::newRow("us, plain") << "us" << "Budi-1!~" << "";
        QTest::newRow("us, no umlaut") << "us" << "Bäder" << "ä";
        QTest::newRow("de, umlaut, AltGr") << "de" << "ä€@" << "";
        QTest::newRow("de, Shift+AltGr") << "de" << "aΩ" << "Ω";
        QTest::newRow("no key symbol") << "" << QString("ab") + QChar(0x01) << QString(QChar(0x01));
        QTest::newRow("a non-character") << "" << QString("a") + QChar(0xfffe) << QString(QChar(0xfffe));
        QTest::newRow("a lone surrogate") << "" << QString("a") + QChar(0xd800) << QString(QChar(0xd800));
        QTest::newRow("any other letter") << "" << "Ωжあ" << "";
    }
    void untypableCharacters()
    {
        QFETCH(QString, layout);
        QFETCH(QString, text);
        QFETCH(QString, untypable);
        std::optional<QString> found;
        if (layout.isEmpty()) {
            found = autotype::firstWithoutKeysym(text);
            QCOMPARE(autotype::VirtualKeyboardTypist().untypable(text).value_or(""), untypable);
        } else {
            xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
            const QByteArray name = layout.toLatin1();
            const xkb_rule_names names{nullptr, nullptr, name.constData(), nullptr, nullptr};
            xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
            QVERIFY(keymap);
            char* keymapText = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
            found = autotype::firstMissingFromLayout(text, keymapText);
            std::free(keymapText);
            xkb_keymap_unref(keymap);
            xkb_context_unref(context);
        }
        QCOMPARE(found.value_or(""), untypable);
    }

    // The virtual keyboard types into a window of another program under Sway, characters beyond
    // the layout included, and the window reads back what it was given.
    void typesThroughAVirtualKeyboard_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the default sequence")
            << QList<Step>{text("budi"), key(Step::Kind::Tab), text("Rahasia-1"), key(Step::Kind::Enter)} << "budi\tRahasia-1\n";
        QTest::newRow("upper case and symbols") << QList<Step>{text("A!@#~ Z")} << "A!@#~ Z";
        QTest::newRow("beyond the layout") << QList<Step>{text("Ωmega ä €")} << "Ωmega ä €";
        QTest::newRow("a pause") << QList<Step>{text("a"), delay(40), text("ba")} << "aba";
    }
    void typesThroughAVirtualKeyboard()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QString, expected);
        const QString display = swayDisplay();
        if (display.isEmpty())
            QSKIP(qPrintable(swayMissing));
        testsupport::TypingTarget target;
        QVERIFY(target.start(display));

        qputenv("WAYLAND_DISPLAY", display.toLocal8Bit());
        QString why;
        QVERIFY2(autotype::VirtualKeyboardTypist::offered(&why), qPrintable(why));
        QElapsedTimer took;
        took.start();
        const Typed typed = autotype::VirtualKeyboardTypist().type(steps, {}, &why);
        std::printf("swaytyping: %s type_ms=%lld\n", QTest::currentDataTag(), took.elapsed()); // printed, never asserted
        qunsetenv("WAYLAND_DISPLAY");
        QCOMPARE(typed, Typed::Done);

        QCOMPARE(target.textOnceItIs(expected), expected);
    }

    // Where the compositor does not offer the manager, the reason says so.
    void saysWhenNoCompositorOffersIt()
    {
        qunsetenv("WAYLAND_DISPLAY");
        QString why;
        QVERIFY(!autotype::VirtualKeyboardTypist::offered(&why));
        QCOMPARE(why, "Ketik otomatis tidak tersedia di desktop ini: tidak ada compositor Wayland (WAYLAND_DISPLAY kosong).");
        QCOMPARE(autotype::virtualKeyboardTypistForThisDesktop(&why), nullptr);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--typing-target") == 0)
        return testsupport::runTypingTarget(argc, argv);
    return testsupport::execUnder<WaylandTypistsTest>("KTN_PRIVATE_BUS", "dbus-run-session", {"--"}, "dbus-daemon", argc, argv);
}

#include "tst_waylandtypists.moc"
