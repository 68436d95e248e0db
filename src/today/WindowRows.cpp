/*
 * Hooks the due-items window into the menu and session registries; the lambdas and started() given
 * here run later, when an entry is picked or a session starts.
 */
#include "today/WindowRows.h"

#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "core/SessionService.h"
#include "today/FormPengaturanHariIni.h"
#include "today/ReminderRows.h"
#include "today/TodayWindow.h"

#include <QKeySequence>

namespace today {

void installWindowRows()
{
    core::addMenuEntry({.name = "menuHariIni",
                        .caption = {"Hari Ini...", "Today..."},
                        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_T),
                        .onMain = [](core::MainWindowPort& main) { showToday(main); }});
    // Bears the same caption as the entry above, but belongs to the settings menu and opens the
    // settings form, not the due items.
    core::addMenuEntry({.name = "cmHariIni",
                        .caption = {"Hari Ini...", "Today..."},
                        .window = core::MenuWindow::Settings,
                        .onOwner = [](QWidget* owner) {
                            FormPengaturanHariIni::showWindow(owner);
                            return false;
                        }});
    // Once a login, never at an unlock: the session starts once.
    struct TodayAtLogin final : core::SessionService {
        void started() override { showTodayAfterLogin(); }
    };
    // Static, so that the service outlives this function: started() is called after the
    // registration has returned.
    static TodayAtLogin atLogin;
    core::addSessionService(atLogin, core::ServiceRank::TodayAtLogin);
    installReminders();
}

} // namespace today
