#pragma once

namespace quickfind {

// The search's entry: "Cari Cepat..." in the main window's "Menu", Ctrl+F.
void installWindowRows();

} // namespace quickfind
