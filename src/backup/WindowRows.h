#pragma once

class QWidget;

namespace backup {

// Fills the window hooks of this library: the backup and restore windows of the main window's
// "Menu", and the automatic backup at log-out.
void installWindowRows();

// What the log-out runs: the automatic backup when it is due. A failure is shown over `owner`
// and never stops the log-out.
void runAtLogOut(QWidget* owner);

} // namespace backup
