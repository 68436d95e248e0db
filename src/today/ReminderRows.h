#pragma once

namespace today {

// The reminders as the session's service (today/Reminders.h), and a click on one of them raising
// the main window (or the unlock window in front of it).
void installReminders();

} // namespace today
