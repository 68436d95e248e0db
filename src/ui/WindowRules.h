#pragma once

#include <QList>

class QWidget;

namespace ui {

// A window "without Close": no close button, and the window ignores Alt+F4, the window
// manager's close and Esc; it closes only when its own code calls close().
void removeCloseCommand(QWidget* window);
bool hasCloseCommand(const QWidget* window);

// Tab goes through `order` in that order (missing controls are skipped).
void setTabOrder(const QList<QWidget*>& order);

// Stay-on-top on or off; a shown window is shown again with the new flag.
void setStaysOnTop(QWidget* window, bool on);

// Places a window in the middle of its screen.
void centreOnScreen(QWidget* window);

// Brings a window the person asked for to the front: a minimized or hidden one (the main window
// kept in the tray) shown again, raised and given the focus.
void bringToFront(QWidget* window);

} // namespace ui
