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

} // namespace common
