#pragma once
// A window of another program for the typing tests to type into: the test program runs itself
// again with --typing-target on a Wayland compositor of the test's own, and the window, a text
// box, writes its whole text percent-encoded as a line on each change, after a first line
// "focused" once it has the keyboard's focus; it ends when its input closes. Header-only.

#include <QApplication>
#include <QByteArray>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace testsupport {

// The window's main(), where main() sees --typing-target first.
inline int runTypingTarget(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPlainTextEdit edit;
    edit.setWindowTitle("target");
    QObject::connect(&edit, &QPlainTextEdit::textChanged, [&edit] {
        std::printf("%s\n", edit.toPlainText().toUtf8().toPercentEncoding().constData());
        std::fflush(stdout);
    });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [](QWindow* window) {
        static bool said = false;
        if (window && !said) {
            said = true;
            std::printf("focused\n");
            std::fflush(stdout);
        }
    });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        if (::read(0, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    edit.show();
    return app.exec();
}

// The window as the test drives it.
class TypingTarget {
public:
    // Starts the window on the compositor at `display` (a socket's path); true once it has the focus.
    bool start(const QString& display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "wayland");
        environment.insert("WAYLAND_DISPLAY", display);
        environment.insert("MESA_SHADER_CACHE_DISABLE", "true"); // nothing written into the real home
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(), {"--typing-target"});
        for (int i = 0; i < 300 && !process_.canReadLine() && process_.state() != QProcess::NotRunning; ++i)
            QTest::qWait(50);
        return process_.readLine() == "focused\n";
    }
    // What the window holds once it holds `expected`, or after a while without it.
    QString textOnceItIs(const QString& expected)
    {
        const QByteArray line = expected.toUtf8().toPercentEncoding() + "\n";
        for (int i = 0; i < 100 && !read_.endsWith(line); ++i) {
            QTest::qWait(50);
            read_ += process_.readAll();
        }
        const QList<QByteArray> lines = read_.split('\n');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(lines.value(lines.size() - 2)));
    }
    ~TypingTarget()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }

private:
    QProcess process_;
    QByteArray read_;
};

} // namespace testsupport
