/*
 * Opens the due-items window over a main window, either on request or after a login, when the
 * setting, a main window and at least one due item must all be there.
 */
#include "today/TodayWindow.h"

#include "core/Connections.h"
#include "core/MainWindowPort.h"
#include "core/TodaySettings.h"
#include "platform/SystemInfo.h"
#include "today/DueItems.h"
#include "today/FormHariIni.h"

namespace today {

void showToday(core::MainWindowPort& main)
{
    FormHariIni::openOver(main.portWindow());
}

void showTodayAfterLogin()
{
    const core::TodaySettings settings = core::loadTodaySettings();
    core::MainWindowPort* main = core::mainWindowOf(nullptr);
    // Tested before the records are read, so with the setting off dueItems is not called.
    if (!settings.showAfterLogin || !main)
        return;
    // An empty window at every login would only be closed unread.
    if (dueItems(core::UserConnection(), platform::Clock::now().date(), settings.daysAhead).isEmpty())
        return;
    showToday(*main);
}

} // namespace today
