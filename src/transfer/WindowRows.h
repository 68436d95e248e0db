#pragma once

namespace transfer {

// The transfer rows of the window hooks: the import and export windows, opened by the main
// window's "Menu".
void installWindowRows();

} // namespace transfer
