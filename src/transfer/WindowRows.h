#pragma once

namespace transfer {

// The import's row of the window hooks: the import window, opened by the main window's "Menu".
void installWindowRows();

} // namespace transfer
