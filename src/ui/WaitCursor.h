#pragma once

#include <QGuiApplication>

namespace ui {

// The wait cursor over every window while a slow step runs on the window's thread (reading a
// file, writing a backup); the cursor before it comes back when this ends, however the step ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace ui
