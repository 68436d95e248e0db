#pragma once

class QWidget;

namespace ui {

// A window "without Close": no close button, and the window ignores Alt+F4, the window
// manager's close and Esc; it closes only when its own code calls close().
void removeCloseCommand(QWidget* window);
bool hasCloseCommand(const QWidget* window);

// Stay-on-top on or off; a shown window is shown again with the new flag.
void setStaysOnTop(QWidget* window, bool on);

} // namespace ui
