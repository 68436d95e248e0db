#pragma once

namespace today {

// What is due: the "Hari Ini" window's entry in the main window's menu, its settings, and the
// session's services (the window once after the login, the reminders).
void installWindowRows();

} // namespace today
