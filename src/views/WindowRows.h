#pragma once

namespace views {

// The column views' rows of the window hooks: the main list's column view and the manage
// grid's column-view dialog. Installed after the main window's and the manage window's rows,
// whose commands call them.
void installWindowRows();

} // namespace views
