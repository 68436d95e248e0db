/*
 * Ties a click on a reminder to bringing one of the program's windows to the front.
 */
#include "today/ReminderRows.h"

#include "core/MainWindowHost.h"
#include "core/MainWindowPort.h"
#include "core/WindowHooks.h"
#include "today/Reminders.h"
#include "ui/WindowRules.h"

#include <QApplication>
#include <QWidget>

namespace today {

namespace {
// An active modal window goes first, since it blocks input to the others; with neither it nor a
// main window, nothing happens.
void raiseMainWindow()
{
    const core::MainWindowHost* host = core::windowHooks().mainWindowHost;
    core::MainWindowPort* main = host ? host->shownMainWindow() : nullptr;
    QWidget* shown = QApplication::activeModalWidget();
    if (!shown && main)
        shown = main->portWindow();
    if (shown)
        ui::bringToFront(shown);
}
} // namespace

void installReminders()
{
    // Being static, the connection is made once, however often this is called.
    static const QMetaObject::Connection clicks =
        QObject::connect(&Reminders::instance(), &Reminders::activated, &Reminders::instance(), &raiseMainWindow);
    static_cast<void>(clicks);
}

} // namespace today
