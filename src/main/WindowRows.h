#pragma once

namespace main_window {

// The main window's row of the window hooks: a column view of the main list that opens nothing,
// which the column views' library, installed after it, replaces.
void installWindowRows();

} // namespace main_window
