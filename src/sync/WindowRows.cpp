#include "sync/WindowRows.h"

#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "sync/FolderSync.h"
#include "sync/FormSinkronisasi.h"

namespace folder_sync {

void installWindowRows()
{
    FolderSync::install();
    core::addMenuEntry({.name = "cmSinkronisasi",
                        .caption = {"Sinkronisasi...", "Sync..."},
                        .window = core::MenuWindow::Settings,
                        .onOwner = [](QWidget* owner) {
                            // New settings take effect at once: the session's sync starts again
                            // under them (or stops, turned off).
                            if (FormSinkronisasi::showWindow(owner))
                                if (core::MainWindowPort* main = core::mainWindowOf(owner))
                                    FolderSync::instance().start(main->portWindow());
                            return false;
                        }});
}

} // namespace folder_sync
