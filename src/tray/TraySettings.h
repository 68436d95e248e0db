#pragma once
// The tray's one setting, in section "Baki" of the settings file (core/SettingsTable): whether
// the main window's close keeps ktn in the tray (off at first: the close does what it always did).
// The start at the desktop's login is no setting of the file: it is the autostart entry itself
// (tray/Autostart.h).

namespace tray {

struct TraySettings {
    bool keepInTray = false;
    friend bool operator==(const TraySettings&, const TraySettings&) = default;
};

// The stored setting; a missing or bad value reads as its default.
TraySettings loadTraySettings();
// False when the file cannot be written.
bool saveTraySettings(const TraySettings& settings);

} // namespace tray
