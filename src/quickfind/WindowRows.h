#pragma once

namespace quickfind {

// The search's entry: "Cari Cepat..." in the main window's "Menu", Ctrl+F there and in the
// manage window, Ctrl+Shift+F from every window while logged in.
void installWindowRows();

} // namespace quickfind
