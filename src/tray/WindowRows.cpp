/*
 * Ties the tray to the rest of the program: the session service, the answer to the main window's
 * close, and the settings entry.
 */
#include "tray/WindowRows.h"

#include "core/KeepInTray.h"
#include "core/MenuEntries.h"
#include "tray/FormPengaturanBaki.h"
#include "tray/TrayIcon.h"

namespace tray {

void installWindowRows()
{
    TrayIcon::install();
    core::setKeepInTray({.takeOnClose = [](QWidget* window) { return TrayIcon::instance().takeOnClose(window); }});
    core::addMenuEntry({.name = "cmBaki",
                        .caption = {"Baki Sistem...", "System Tray..."},
                        .window = core::MenuWindow::Settings,
                        .onOwner = [](QWidget* owner) {
                            // The result is dropped, as the dialog has stored the choices itself.
                            FormPengaturanBaki::showWindow(owner);
                            return false;
                        }});
}

} // namespace tray
