#pragma once
// The top-level windows as they stand now, each held by a QPointer: closing or rejecting one may
// delete others of the list (a progress dialog whose work the close cancelled, a window's own
// child windows), so a loop that closes windows looks at each only while it still stands.

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace common {

inline QList<QPointer<QWidget>> standingTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows << window;
    return windows;
}

// The window that a window opened over the main window goes over: the modal one in front, which
// lets no other window take input, else `mainWindow`.
inline QWidget* windowInFront(QWidget* mainWindow)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : mainWindow;
}

// Of a window that stands once at a time, opened over `owner`: the one standing over `owner`
// already, or beneath it (the window in front was opened from it, and it comes back when that
// closes); none once any other standing has closed, so that a new one opens over `owner`.
template <class Window> Window* standingFor(QWidget* owner)
{
    for (const QPointer<QWidget>& window : standingTopLevelWindows()) {
        auto* open = qobject_cast<Window*>(window.data());
        if (!open || !open->isVisible())
            continue;
        if (open->parentWidget() == owner)
            return open;
        for (QWidget* w = owner; w; w = w->parentWidget())
            if (w == open)
                return open;
        open->close();
    }
    return nullptr;
}

} // namespace common
