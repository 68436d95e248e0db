#include "today/WindowRows.h"

#include "today/ReminderRows.h"

namespace today {

void installWindowRows()
{
    installReminders();
}

} // namespace today
