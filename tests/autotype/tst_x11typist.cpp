// Typing on X11 through XTest into another program's window, read back from that program: the
// layout's keys with the shift levels they need, characters the layout lacks through a spare
// keycode whose empty mapping comes back after, and a typing that stops at once when asked (the
// focus moved to another window, a lock) or is refused whole before the first key.
//
// It runs itself again under a virtual X server of its own (xvfb-run, Debian package xvfb), where
// this program started again as `--target` shows the two windows typed into and prints what they
// hold when F12 reaches it; the layouts are set with setxkbmap (Debian x11-xkb-utils).
#include "autotype/Sequence.h"
#include "autotype/TypeRecord.h"
#include "autotype/X11Typist.h"
#include "core/AutoTypeSettings.h"
#include "core/Connections.h"
#include "db/RecordPast.h"
#include "core/MainSettings.h"
#include "support/RunAgainUnder.h"
#include "support/TestEnvironment.h"
#include "support/WrittenRows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <memory>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's names that Qt uses too.
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef None
#undef Bool
#undef Status
#undef Unsorted

namespace {

// The target: two windows of a text box each; F12 prints "text:<first>:<second>" (each the
// box's text in UTF-8, base64) and empties both.
int runTarget(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPlainTextEdit first;
    QPlainTextEdit second;
    first.setWindowTitle(QStringLiteral("Sasaran pertama — ä"));
    second.setWindowTitle(QStringLiteral("Second target"));
    first.setGeometry(0, 0, 300, 200);
    second.setGeometry(400, 0, 300, 200);
    first.show();
    second.show();
    if (!QTest::qWaitForWindowExposed(&first) || !QTest::qWaitForWindowExposed(&second))
        return 2;
    struct Reporter : QObject {
        QPlainTextEdit* first;
        QPlainTextEdit* second;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F12)
                return false;
            std::printf("text:%s:%s\n", first->toPlainText().toUtf8().toBase64().constData(),
                        second->toPlainText().toUtf8().toBase64().constData());
            std::fflush(stdout);
            first->clear();
            second->clear();
            return true;
        }
    } reporter;
    reporter.first = &first;
    reporter.second = &second;
    app.installEventFilter(&reporter);
    std::printf("ready %llu %llu\n", static_cast<unsigned long long>(first.winId()),
                static_cast<unsigned long long>(second.winId()));
    std::fflush(stdout);
    return app.exec();
}

// The server's whole core keymap, keysyms of each keycode in order.
QList<quint64> coreKeymap(Display* display)
{
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(display, &min, &max);
    KeySym* syms = XGetKeyboardMapping(display, KeyCode(min), max - min + 1, &per);
    QList<quint64> out(syms, syms + (max - min + 1) * per);
    XFree(syms);
    return out;
}

const autotype::RecordValues kValues{"budi", "Rahasia-42", "123456"};

} // namespace

class TestX11Typist : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    Display* display = nullptr;
    QProcess target;
    quint64 first = 0;
    quint64 second = 0;
    std::unique_ptr<autotype::X11Typist> typist;

    void setLayout(const QString& layout)
    {
        QCOMPARE(QProcess::execute("setxkbmap", {"-display", qEnvironmentVariable("DISPLAY"), layout}), 0);
    }
    void focus(quint64 window)
    {
        XSetInputFocus(display, Window(window), RevertToParent, CurrentTime);
        XSync(display, False);
    }
    void pressKey(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down, CurrentTime);
        XSync(display, False);
    }
    // What the two windows hold, read by F12 through the same server after all typed before it.
    QStringList readBack()
    {
        pressKey(XK_F12, true);
        pressKey(XK_F12, false);
        QByteArray line;
        while (!line.endsWith('\n')) {
            if (!target.waitForReadyRead(10000))
                return {"(the target did not answer)"};
            line += target.readLine();
        }
        const QList<QByteArray> parts = line.trimmed().split(':');
        if (parts.size() != 3 || parts[0] != "text")
            return {QString::fromUtf8(line)};
        return {QString::fromUtf8(QByteArray::fromBase64(parts[1])),
                QString::fromUtf8(QByteArray::fromBase64(parts[2]))};
    }
    QList<autotype::Step> steps(const QString& sequence)
    {
        ui::KeptPhrase error;
        const std::optional<autotype::Sequence> read = autotype::parseSequence(sequence, &error);
        if (!read)
            qWarning() << error.in(1);
        return read ? autotype::resolveSteps(*read, kValues) : QList<autotype::Step>{};
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        display = XOpenDisplay(nullptr);
        QVERIFY(display);
        setLayout("us");
        target.start(QCoreApplication::applicationFilePath(), {"--target"});
        QVERIFY(target.waitForStarted());
        QByteArray line;
        while (!line.endsWith('\n') && target.waitForReadyRead(20000))
            line += target.readLine();
        const QList<QByteArray> parts = line.trimmed().split(' ');
        QCOMPARE(parts.value(0), QByteArray("ready"));
        first = parts.value(1).toULongLong();
        second = parts.value(2).toULongLong();
        QString why;
        typist = autotype::X11Typist::open(QString(), &why);
        QVERIFY2(typist, qPrintable(why));
    }
    void cleanupTestCase()
    {
        typist.reset();
        target.kill();
        target.waitForFinished();
        if (display)
            XCloseDisplay(display);
        env.reset();
    }
    void init()
    {
        setLayout("us");
        focus(first);
        QCOMPARE(readBack(), QStringList({"", ""}));
    }

    void typesAndReadsBack_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("capsLock");
        QTest::newRow("default, us") << "{USERNAME}{TAB}{PASSWORD}{ENTER}"
                                     << "us"
                                     << "budi\tRahasia-42\n"
                                     << false;
        QTest::newRow("default, de") << "{USERNAME}{TAB}{PASSWORD}{ENTER}"
                                     << "de"
                                     << "budi\tRahasia-42\n"
                                     << false;
        QTest::newRow("y and z, de") << "yz YZ"
                                     << "de"
                                     << "yz YZ" << false;
        QTest::newRow("symbols, us") << "a@b.c #1 $%^&*()_+[]{{}{}}|;:'\",<.>/?`~\\"
                                     << "us"
                                     << "a@b.c #1 $%^&*()_+[]{}|;:'\",<.>/?`~\\" << false;
        // @ { [ ] } \ | ~ through AltGr, ^ and ` (dead keys there) through a spare keycode.
        QTest::newRow("symbols, de") << "a@b.c #1 $%^&*()_+[]{{}{}}|;:'\",<.>/?`~\\"
                                     << "de"
                                     << "a@b.c #1 $%^&*()_+[]{}|;:'\",<.>/?`~\\" << false;
        QTest::newRow("German letters, de") << "Straße Ärger öÖüÜ"
                                            << "de"
                                            << "Straße Ärger öÖüÜ" << false;
        QTest::newRow("German letters, us") << "Straße Ärger öÖüÜ"
                                            << "us"
                                            << "Straße Ärger öÖüÜ" << false;
        QTest::newRow("euro, de") << "5€"
                                  << "de"
                                  << "5€" << false;
        QTest::newRow("euro and more, us") << "5€ é Ω ä"
                                           << "us"
                                           << "5€ é Ω ä" << false;
        QTest::newRow("many beyond the layout, us") << "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ αβγ"
                                                    << "us"
                                                    << "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ αβγ" << false;
        QTest::newRow("with a delay") << "a{DELAY 30}b"
                                      << "us"
                                      << "ab" << false;
        QTest::newRow("Caps Lock on, de") << "aB1 äÄ ß €@"
                                          << "de"
                                          << "aB1 äÄ ß €@" << true;
        QTest::newRow("Caps Lock on, us") << "aB1 éÉ ωΩ"
                                          << "us"
                                          << "aB1 éÉ ωΩ" << true;
    }
    void typesAndReadsBack()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, layout);
        QFETCH(QString, expected);
        QFETCH(bool, capsLock);
        setLayout(layout);
        XkbLockModifiers(display, XkbUseCoreKbd, LockMask, capsLock ? LockMask : 0);
        XSync(display, False);
        const QList<quint64> keymap = coreKeymap(display);
        const QList<autotype::Step> typed = steps(sequence);
        for (const autotype::Step& s : typed)
            QCOMPARE(typist->untypable(s.text).value_or(QString()), QString());
        QString error;
        QElapsedTimer time;
        time.start();
        const autotype::Typed how = typist->type(
            typed, [] { return false; }, &error);
        if (sequence == autotype::defaultSequence())
            qInfo("the default sequence, %s: %lld ms from the start to its last key", qPrintable(layout),
                  time.elapsed());
        QCOMPARE(how, autotype::Typed::Done);
        QCOMPARE(readBack(), QStringList({expected, ""}));
        QCOMPARE(coreKeymap(display), keymap);
    }

    // The check between keys says stop: the focus went to the other window (which then gets
    // nothing) or ktn locked; nothing more is typed, and the spare keycode lent is given back.
    void stopsBetweenKeys_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("at"); // the stop check that sees it
        QTest::addColumn<QString>("expected");
        QTest::newRow("focus moved") << "abΩdefgh"
                                     << "focus" << 5 << "abΩd";
        QTest::newRow("locked") << "abΩdefgh"
                                << "lock" << 4 << "abΩ";
        QTest::newRow("locked at the first key") << "abc"
                                                 << "lock" << 1 << "";
        QTest::newRow("locked during a delay") << "ab{DELAY 10000}cd"
                                               << "lock" << 5 << "ab";
        QTest::newRow("focus moved before Enter") << "{USERNAME}{TAB}{PASSWORD}{ENTER}"
                                                  << "focus" << 16 << "budi\tRahasia-42";
    }
    void stopsBetweenKeys()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, why);
        QFETCH(int, at);
        QFETCH(QString, expected);
        const QList<quint64> keymap = coreKeymap(display);
        QCOMPARE(typist->focusedWindow().value_or(0), first);
        int asked = 0;
        bool locked = false;
        const auto stop = [&] {
            if (++asked == at) {
                if (why == "focus")
                    focus(second);
                else
                    locked = true;
            }
            return locked || typist->focusedWindow() != std::optional(first);
        };
        QString error;
        QCOMPARE(typist->type(steps(sequence), stop, &error), autotype::Typed::Stopped);
        QCOMPARE(asked, at);
        QCOMPARE(readBack(), QStringList({expected, ""}));
        QCOMPARE(coreKeymap(display), keymap);
    }

    // What the keyboard cannot type is found before the first key, and nothing is typed then:
    // a control character, and a character the layout lacks once no spare keycode is left.
    void refusesWholeWhatItCannotType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noSpare");
        QTest::addColumn<QString>("untypable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a control character") << "ab\x01" << false << "U+0001"
                                             << "";
        QTest::newRow("no spare keycode") << "abΩ" << true << "Ω"
                                          << "";
        QTest::newRow("no spare keycode, the layout's own") << "ab{}" << true << ""
                                                            << "ab{}";
    }
    void refusesWholeWhatItCannotType()
    {
        QFETCH(QString, text);
        QFETCH(bool, noSpare);
        QFETCH(QString, untypable);
        QFETCH(QString, expected);
        const QList<int> spare = typist->spareKeycodes();
        QVERIFY(!spare.isEmpty());
        if (noSpare) {
            KeySym filler[1] = {XK_F35};
            for (int keycode : spare)
                XChangeKeyboardMapping(display, keycode, 1, filler, 1);
            XSync(display, False);
            QCOMPARE(typist->spareKeycodes(), QList<int>{});
        }
        const std::optional<QString> cannot = typist->untypable(text);
        QString error;
        const autotype::Typed how = typist->type(
            {autotype::Step{autotype::Step::Kind::Text, text, 0}}, [] { return false; }, &error);
        const QStringList read = readBack();
        setLayout("us");
        QCOMPARE(cannot.value_or(QString()), untypable);
        QCOMPARE(how, untypable.isEmpty() ? autotype::Typed::Done : autotype::Typed::Failed);
        if (!untypable.isEmpty())
            QCOMPARE(error, QStringLiteral("Tata letak papan ketik tidak dapat mengetik '%1'").arg(untypable));
        QCOMPARE(read, QStringList({expected, ""}));
    }

    // A shortcut's Ctrl still held when typing starts: the first key waits until it is let go;
    // one never let go fails the typing with nothing typed.
    void waitsForAHeldModifier_data()
    {
        QTest::addColumn<int>("releasedAt"); // the stop check that lets it go; 0 never
        QTest::addColumn<QString>("expected");
        QTest::newRow("let go") << 3 << "abc";
        QTest::newRow("held") << 0 << "";
    }
    void waitsForAHeldModifier()
    {
        QFETCH(int, releasedAt);
        QFETCH(QString, expected);
        pressKey(XK_Control_L, true);
        int asked = 0;
        const auto stop = [&] {
            if (++asked == releasedAt)
                pressKey(XK_Control_L, false);
            return false;
        };
        QString error;
        const autotype::Typed how = typist->type(steps("abc"), stop, &error);
        pressKey(XK_Control_L, false);
        QCOMPARE(how, releasedAt ? autotype::Typed::Done : autotype::Typed::Failed);
        QCOMPARE(readBack(), QStringList({expected, ""}));
    }

    void focusedWindowAndTitle_data()
    {
        QTest::addColumn<bool>("toFirst");
        QTest::addColumn<QString>("title");
        QTest::newRow("first") << true << "Sasaran pertama — ä";
        QTest::newRow("second") << false << "Second target";
    }
    void focusedWindowAndTitle()
    {
        QFETCH(bool, toFirst);
        QFETCH(QString, title);
        focus(toFirst ? first : second);
        QCOMPARE(typist->focusedWindow().value_or(0), toFirst ? first : second);
        QCOMPARE(typist->focusedTitle(), title);
    }

    // The X11 typist is taken in an X11 session only (not beside a Wayland one); where there is
    // no back end, or the display does not open, there is none and the reason says why, in the
    // interface's language.
    // The global shortcut's road with the real back end: the focused window's title names one
    // record (confirmed before), whose default sequence is typed into it; the time from the
    // shortcut to the last key is printed.
    void theShortcutTypesTheRecordTheTitleNames()
    {
        env->createAccount("budi", "rahasia-budi");
        QVERIFY(env->logIn("budi", "rahasia-budi"));
        testsupport::writeRows(core::UserConnection(), "tbJejaringSosial",
                               {"Nama_Jejaring", "Nama_Pengguna", "Password", "URL"},
                               {{"Sasaran", "siti", "sandi-1", "-"}});
        core::AutoTypeSettings settings = core::loadAutoTypeSettings();
        settings.confirmed << db::recordFacts(core::UserConnection(), "tbJejaringSosial", 1).value().id;
        QVERIFY(core::saveAutoTypeSettings(settings));
        focus(first);
        QElapsedTimer time;
        time.start();
        autotype::typeForFocusedWindow(nullptr);
        const QStringList read = readBack();
        qInfo("the shortcut's default sequence: %lld ms from the shortcut to the last key read back", time.elapsed());
        QCOMPARE(read, QStringList({"siti\tsandi-1\n", ""}));
    }

    void choosesByTheSession_data()
    {
        QTest::addColumn<QString>("chooser");  // "x11" its own answer, "any" the whole choice
        QTest::addColumn<QString>("session");  // XDG_SESSION_TYPE; "-" unset
        QTest::addColumn<QString>("xDisplay"); // DISPLAY: "own" the test's server, "-" unset
        QTest::addColumn<QString>("wayland");  // WAYLAND_DISPLAY; "-" unset
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("answer"); // the back end's name, or the reason
        QTest::newRow("an X11 session") << "any"
                                        << "x11"
                                        << "own"
                                        << "-" << 0 << "X11";
        QTest::newRow("no session type") << "any"
                                         << "-"
                                         << "own"
                                         << "-" << 0 << "X11";
        QTest::newRow("started from a console") << "any"
                                                << "tty"
                                                << "own"
                                                << "-" << 0 << "X11";
        QTest::newRow("a Wayland session, its X server beside it") << "x11"
                                                                   << "wayland"
                                                                   << "own"
                                                                   << "wayland-0" << 0 << "";
        QTest::newRow("no session type, Wayland beside") << "x11"
                                                         << "-"
                                                         << "own"
                                                         << "wayland-0" << 0 << "";
        QTest::newRow("no display, Indonesian")
            << "any"
            << "-"
            << "-"
            << "-" << 0 << "Ketik otomatis tidak tersedia di desktop ini: tidak ada tampilan X11 maupun Wayland.";
        QTest::newRow("no display, English")
            << "any"
            << "-"
            << "-"
            << "-" << 1 << "Auto-type is not available on this desktop: there is no X11 or Wayland display.";
        QTest::newRow("a display that does not open")
            << "any"
            << "x11"
            << ":987"
            << "-" << 1 << "Auto-type is not available on this desktop: the X11 display :987 does not open.";
    }
    void choosesByTheSession()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, session);
        QFETCH(QString, xDisplay);
        QFETCH(QString, wayland);
        QFETCH(int, language);
        QFETCH(QString, answer);
        const QByteArray own = qgetenv("DISPLAY");
        const QByteArray ownSession = qgetenv("XDG_SESSION_TYPE");
        const QByteArray ownWayland = qgetenv("WAYLAND_DISPLAY");
        const auto set = [](const char* name, const QByteArray& value) {
            if (value == "-")
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("XDG_SESSION_TYPE", session.toUtf8());
        set("DISPLAY", xDisplay == "own" ? own : xDisplay.toUtf8());
        set("WAYLAND_DISPLAY", wayland.toUtf8());
        QVERIFY(core::MainSettings::instance().setValue(core::Setting::cmbBahasa, language));
        QString why;
        const std::unique_ptr<autotype::Typist> chosen =
            chooser == "x11" ? autotype::x11TypistForThisDesktop(&why) : autotype::typistForThisDesktop(&why);
        set("XDG_SESSION_TYPE", ownSession.isNull() ? "-" : ownSession);
        set("DISPLAY", own);
        set("WAYLAND_DISPLAY", ownWayland.isNull() ? "-" : ownWayland);
        core::MainSettings::instance().setValue(core::Setting::cmbBahasa, 0);
        QCOMPARE(chosen ? chosen->name() : why, answer);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--target") == 0)
        return runTarget(argc, argv);
    return testsupport::execUnderOwnXServer<TestX11Typist>(argc, argv);
}

#include "tst_x11typist.moc"
