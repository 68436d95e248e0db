#pragma once
// A test that needs something of its own around it (a private session bus, a virtual X
// server) runs itself again under the program that makes it, once: `marker` set in the
// environment says it already runs there. Header-only.

#include <QApplication>
#include <QByteArray>
#include <QTest>
#include <QtGlobal>
#include <cstdio>
#include <initializer_list>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Returns false when the test already runs under `wrapper` (it goes on); otherwise replaces
// this process with `wrapper` + `wrapperArgs` + this test and its arguments, and returns true
// only when that could not start (the reason is printed, naming `package`).
inline bool runAgainUnder(const char* marker, const char* wrapper, std::initializer_list<const char*> wrapperArgs,
                          const char* package, int argc, char** argv)
{
    if (qgetenv(marker) == "1")
        return false;
    qputenv(marker, "1");
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("/proc/self/exe");
        return true;
    }
    self[length] = '\0';
    std::vector<char*> args{const_cast<char*>(wrapper)};
    for (const char* a : wrapperArgs)
        args.push_back(const_cast<char*>(a));
    args.push_back(self);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execvp(wrapper, args.data());
    std::fprintf(stderr, "%s (Debian package %s): ", wrapper, package);
    std::perror(nullptr);
    return true;
}

// The whole main() of such a test: `Test` run by QTest in a QApplication, under `wrapper`.
template <class Test>
int execUnder(const char* marker, const char* wrapper, std::initializer_list<const char*> wrapperArgs,
              const char* package, int argc, char** argv)
{
    if (runAgainUnder(marker, wrapper, wrapperArgs, package, argc, argv))
        return 1;
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// The same under a virtual X server of the test's own, on the X11 platform (xvfb-run, Debian
// package xvfb): what a window system alone has (a primary selection, another program's
// clipboard), never the desktop's own.
template <class Test>
int execUnderOwnXServer(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    return execUnder<Test>("KTN_OWN_X_SERVER", "xvfb-run", {"-a"}, "xvfb", argc, argv);
}

} // namespace testsupport
