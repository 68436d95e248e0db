#pragma once

namespace tray {

// The tray: its session service (the icon and its menu), the main window's close kept in the
// tray (core/KeepInTray.h), and the settings window's "Baki Sistem..." button.
void installWindowRows();

} // namespace tray
