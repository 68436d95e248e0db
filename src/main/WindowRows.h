#pragma once

namespace main_window {

// The main window's row of the window hooks: the column view of the main list, which opens
// nothing until it is part of the program.
void installWindowRows();

} // namespace main_window
