#pragma once

namespace db {

// SQLite's memory is handed back wiped: every block SQLite frees, or leaves behind when it moves
// one to grow or shrink it, is overwritten first, so the clear pages of a sealed file, the rows
// a statement read and the values bound to it do not outlive the connection in the process's free
// memory. Installed once, before SQLite starts (SQLite takes an allocator only then): the data
// layer's start-up does it, and every road into SQLite calls this first, which costs nothing
// once done.
void wipeWhatSqliteFrees();

// Whether SQLite runs on the wiping allocator (false only when SQLite had started before it).
bool sqliteWipesWhatItFrees();

} // namespace db
