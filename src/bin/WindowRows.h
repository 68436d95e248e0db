#pragma once

class QWidget;

namespace bin {

// The bin's entry: "Data Terhapus..." in the main window's "Menu", and the purge at log-out.
void installWindowRows();

// Removes from the bin what was deleted longer ago than the days the settings keep a deleted
// record; nothing when they keep it until it is deleted by hand, or while the session is locked
// (nothing of the records can be read then). A failure is told over `owner`; the log-out goes on.
void purgeAtLogOut(QWidget* owner);

} // namespace bin
