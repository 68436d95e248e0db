#pragma once
// The tray's hook for the main window below it: the main window's close asks here whether the
// tray keeps the program (the window only hidden, the session going on behind the tray's icon)
// before it closes as ever. The tray library sets the hook when the program starts (its
// installWindowRows); while it is unset, the close is the main window's own. The shared-state
// list forgets it.

#include <functional>

class QWidget;

namespace core {

struct KeepInTray {
    // Called by the main window's close while a user is logged in (locked or not): true when the
    // tray took `window` (it is hidden now and shown again from the tray); false when the close
    // goes on as it always did (the setting is off, the desktop has no tray).
    std::function<bool(QWidget* window)> takeOnClose{};
};

void setKeepInTray(KeepInTray hook);
bool anyKeepInTray();
void forgetKeepInTray();
// What the main window's close asks: false while no library set the hook.
bool keptInTrayOnClose(QWidget* window);

} // namespace core
