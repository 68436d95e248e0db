#pragma once

#include "core/GridPort.h"

#include <QPointer>
#include <QWidget>

namespace common {

// A grid port held by a dialog that may outlive its window: null once the window is gone.
class GridRef {
public:
    GridRef() = default;
    GridRef(core::GridPort& port) : port_(&port), window_(port.gridWindow()) {}
    core::GridPort* get() const { return window_ ? port_ : nullptr; }
    core::GridPort* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    core::GridPort* port_ = nullptr;
    QPointer<QWidget> window_;
};

} // namespace common
