#pragma once
// A close asked for by the person (Alt+F4, the title bar's button, the window manager's menu)
// reaches a widget as a *spontaneous* QCloseEvent delivered to its QWindow; the widget's own
// close() goes through the same QWindow but is not spontaneous. No public Qt call makes the
// window system send that event, so closeFromWindowManager() builds it the way QTest builds its
// own spontaneous key and mouse events (QSpontaneKeyEvent, a public QtTest header) and hands it
// to the window with QApplication::notify, the path QGuiApplication takes for a close request
// from the window system. Header-only.

#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// Asks a shown window to close as the window manager would; true when the close was accepted.
inline bool closeFromWindowManager(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (!handle)
        return false;
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(handle, &event);
    return event.isAccepted();
}

} // namespace testsupport
