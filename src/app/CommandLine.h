#pragma once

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
