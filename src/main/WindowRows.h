#pragma once

namespace main_window {

// The main window's rows of the window hooks: the stand-in editor for every category (the
// editor libraries installed after it replace the rows they have editors for) and the column
// view of the main list, which opens nothing until it is part of the program.
void installWindowRows();

} // namespace main_window
