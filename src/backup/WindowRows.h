#pragma once

class QWidget;

namespace backup {

// The backup library's entries: the backup, restore and merge windows of the main window's "Menu",
// the restore of the login and account windows' menus, and the automatic backup at log-out.
void installWindowRows();

// What the log-out runs: the automatic backup when it is due. A failure is shown over `owner`
// and never stops the log-out.
void runAtLogOut(QWidget* owner);

} // namespace backup
