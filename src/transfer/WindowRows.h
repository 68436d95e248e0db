#pragma once

namespace transfer {

// The transfer library's entries of the main window's "Menu": the import and export windows,
// modal over the main window.
void installWindowRows();

} // namespace transfer
