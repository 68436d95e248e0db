#include "core/MainWindowPort.h"

#include "core/MainWindowHost.h"
#include "core/WindowHooks.h"

#include <QWidget>

namespace core {

MainWindowPort* mainWindowOf(const QWidget* window)
{
    for (QWidget* w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* main = dynamic_cast<MainWindowPort*>(w))
            return main;
    const MainWindowHost* host = windowHooks().mainWindowHost;
    return host ? host->shownMainWindow() : nullptr;
}

} // namespace core
