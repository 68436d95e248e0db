// The global shortcut on an X server of the test's own (Xvfb): the key taken on the root window
// comes as pressed() whatever window has the focus, with Caps Lock on too; a key another program
// holds is refused with its reason; Escape is seen between keys while grabbed; and which keys can
// be a global shortcut at all. Skipped where Xvfb is missing.
#include "autotype/GlobalShortcut.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

using autotype::GlobalShortcut;
using autotype::GrabbedKey;

Q_DECLARE_METATYPE(std::optional<GrabbedKey>)

namespace {

// Presses the keys down in order and lets them go in reverse, as a person's fingers do.
void press(Display* display, std::initializer_list<KeySym> keys)
{
    for (KeySym key : keys)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
    XFlush(display);
}

} // namespace

class TestGlobalShortcut : public QObject {
    Q_OBJECT
    QProcess server;
    QByteArray name;
    Display* other = nullptr; // another program's connection

private slots:
    void initTestCase()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed (Debian's xvfb)");
        int pipe[2];
        QVERIFY(::pipe(pipe) == 0);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.setChildProcessModifier([pipe] { ::close(pipe[0]); });
        server.start(xvfb, {"-displayfd", QString::number(pipe[1]), "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        ::close(pipe[1]);
        QVERIFY(server.waitForStarted());
        QByteArray number;
        char c = 0;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipe[0]);
        QVERIFY2(!number.isEmpty(), "Xvfb told no display");
        name = ":" + number;
        other = XOpenDisplay(name.constData());
        QVERIFY(other);
    }
    void cleanupTestCase()
    {
        if (other)
            XCloseDisplay(other);
        server.terminate();
        server.waitForFinished();
    }

    void keysOfShortcuts_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<std::optional<GrabbedKey>>("grabbed");
        QTest::newRow("Ctrl+Alt+A") << QKeySequence("Ctrl+Alt+A") << std::optional<GrabbedKey>({0x61, 4 | 8});
        QTest::newRow("Ctrl+Shift+7") << QKeySequence("Ctrl+Shift+7") << std::optional<GrabbedKey>({0x37, 4 | 1});
        QTest::newRow("Meta+Space") << QKeySequence("Meta+Space") << std::optional<GrabbedKey>({0x20, 64});
        QTest::newRow("F9 alone") << QKeySequence("F9") << std::optional<GrabbedKey>({0xffc6, 0});
        QTest::newRow("a letter alone") << QKeySequence("A") << std::optional<GrabbedKey>();
        QTest::newRow("Shift and a letter") << QKeySequence("Shift+A") << std::optional<GrabbedKey>();
        QTest::newRow("two strokes") << QKeySequence("Ctrl+Alt+A, B") << std::optional<GrabbedKey>();
        QTest::newRow("a key X is not asked for") << QKeySequence("Ctrl+Alt+Home") << std::optional<GrabbedKey>();
    }
    void keysOfShortcuts()
    {
        QFETCH(QKeySequence, key);
        QTEST(autotype::grabbedKeyOf(key), "grabbed");
    }

    void aPressAnywhereComes()
    {
        QString why;
        const std::unique_ptr<GlobalShortcut> shortcut = GlobalShortcut::onDisplay(name, &why);
        QVERIFY2(shortcut, qPrintable(why));
        QVERIFY2(shortcut->grab(QKeySequence("Ctrl+Alt+A"), &why), qPrintable(why));
        QSignalSpy pressed(shortcut.get(), &GlobalShortcut::pressed);
        press(other, {XK_Control_L, XK_Alt_L, XK_a});
        QTRY_COMPARE(pressed.count(), 1);
        // Caps Lock on changes nothing (and is off again for the next case, whatever comes).
        press(other, {XK_Caps_Lock});
        {
            const auto off = qScopeGuard([this] { press(other, {XK_Caps_Lock}); });
            press(other, {XK_Control_L, XK_Alt_L, XK_a});
            QTRY_COMPARE(pressed.count(), 2);
        }
        // Another key, and the key once let go, come to nothing.
        press(other, {XK_Control_L, XK_Alt_L, XK_b});
        shortcut->release();
        press(other, {XK_Control_L, XK_Alt_L, XK_a});
        QTest::qWait(100);
        QCOMPARE(pressed.count(), 2);
    }

    void aKeyAnotherProgramHoldsIsRefused()
    {
        const Window root = DefaultRootWindow(other);
        const KeyCode k = XKeysymToKeycode(other, XK_k);
        XGrabKey(other, k, ControlMask | Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
        XSync(other, False);
        QString why;
        const std::unique_ptr<GlobalShortcut> shortcut = GlobalShortcut::onDisplay(name, &why);
        QVERIFY(shortcut);
        QVERIFY(!shortcut->grab(QKeySequence("Ctrl+Alt+K"), &why));
        QCOMPARE(why, QString("Tombol Ctrl+Alt+K sudah dipakai program lain."));
        XUngrabKey(other, k, ControlMask | Mod1Mask, root);
        XSync(other, False);
        QVERIFY2(shortcut->grab(QKeySequence("Ctrl+Alt+K"), &why), qPrintable(why));
    }

    void escapeIsSeenWhileGrabbed()
    {
        QString why;
        const std::unique_ptr<GlobalShortcut> shortcut = GlobalShortcut::onDisplay(name, &why);
        QVERIFY(shortcut);
        shortcut->beginEscape();
        QVERIFY(!shortcut->escapePressed());
        press(other, {XK_Escape});
        QTRY_VERIFY(shortcut->escapePressed());
        shortcut->endEscape();
    }
};

QTEST_MAIN(TestGlobalShortcut)
#include "tst_globalshortcut.moc"
