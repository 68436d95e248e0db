#pragma once

#include "core/GridPort.h"

#include <QPointer>
#include <QWidget>

namespace core {

// A grid port held by a dialog that may outlive its window: null once the window is gone.
class GridRef {
public:
    GridRef() = default;
    GridRef(GridPort& port) : port_(&port), window_(port.gridWindow()) {}
    GridPort* get() const { return window_ ? port_ : nullptr; }
    GridPort* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    GridPort* port_ = nullptr;
    QPointer<QWidget> window_;
};

} // namespace core
