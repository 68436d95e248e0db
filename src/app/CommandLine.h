#pragma once
// The program ktn: main.cpp installs the windows (windows::openLoginWindow) and runs. Beside it,
// data/ holds the menu entry (id.kestrana.ktn.desktop; the reverse-DNS id is KTN_APP_ID in the top
// CMakeLists.txt), the AppStream file, the icon's SVG (the PNG sizes drawn by rsvg-convert at build
// time), the manual page, the Debian copyright and change log and the AppStream screenshots, which
// data/CMakeLists.txt installs; the top level installs bin/ktn and resources/ as share/ktn/, which
// platform::Paths finds from the binary's folder. cmake/Packaging.cmake makes CPack's Debian
// package (scripts/package): dependencies by dpkg-shlibdeps plus qt6-qpa-plugins, which no linked
// library names. tests/app/tst_commandline runs the built binary; tests/app/tst_install installs the
// build into a scratch DESTDIR, runs desktop-file-validate and appstreamcli validate --no-net,
// checks the icon sizes, starts the installed binary with --version and builds the package for
// lintian.

#include <QStringList>
#include <optional>

namespace app {

// Reads the program's command line (the application's arguments, Qt's own already taken out).
// --help and --version print to standard output and give 0; a bad command line prints the
// usual message to standard error and gives 2. Otherwise nothing is given and the program
// starts, --data-root DIR standing for KTN_DATA_ROOT=DIR.
std::optional<int> readCommandLine(const QStringList& arguments);

// Without a window system to show windows on (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM,
// no -platform argument), Qt would stop the program before its command line is read. Then the
// offscreen platform stands in, so that --help, --version and a bad command line are still
// answered; true when it does. Called before the application is made.
bool standInForMissingDisplay(int argc, char** argv);

// What the program says when it has no window system to start on; gives the exit code.
int refuseToStartWithoutDisplay();

} // namespace app
