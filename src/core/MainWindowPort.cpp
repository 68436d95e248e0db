#include "core/MainWindowPort.h"

#include "core/MainWindowHost.h"
#include "core/WindowHooks.h"

#include <QObject>

namespace core {

MainWindowPort* mainWindowOf(const QObject* window)
{
    // A widget's parent is the widget that owns it.
    for (QObject* w = window ? window->parent() : nullptr; w; w = w->parent())
        if (auto* main = dynamic_cast<MainWindowPort*>(w))
            return main;
    const MainWindowHost* host = windowHooks().mainWindowHost;
    return host ? host->shownMainWindow() : nullptr;
}

} // namespace core
