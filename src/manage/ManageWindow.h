#pragma once

namespace manage {

// The manage subsystem's rows of the window hooks: the manage window, which the main window's
// Manage command shows, and its sort, column-view and search dialogs, which open nothing until
// they are part of the program (their commands still run their checks).
void installWindowRows();

} // namespace manage
