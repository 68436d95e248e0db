#pragma once

#include "common/ModuleProcedures.h"
#include "db/Error.h"

#include <QAbstractButton>
#include <exception>
#include <functional>

namespace common {

// Runs an event handler's work so that no exception crosses the event loop: a failure shows
// the error box over `window` and the program goes on. True when `work` ran to its end.
template <class Work> bool guarded(QWidget* window, Work&& work) noexcept
{
    try {
        std::invoke(std::forward<Work>(work));
        return true;
    } catch (const db::Error& error) {
        ShowErrorBox(error, window);
    } catch (const std::exception& error) {
        ShowErrorBox(error, window);
    } catch (...) {
        ShowErrorBox(db::Error(QStringLiteral("An unexpected error occurred.")), window);
    }
    return false;
}

// Runs `handler` of `window` as a guarded handler each time `button` is clicked.
template <class Window> void connectGuarded(QAbstractButton* button, Window* window, void (Window::*handler)())
{
    QObject::connect(button, &QAbstractButton::clicked, window,
                     [window, handler] { guarded(window, [window, handler] { (window->*handler)(); }); });
}

// Runs a step whose failure the caller reports in its own words (or knowingly not at all): true
// when `work` ran to its end.
template <class Work> bool succeeds(Work&& work) noexcept
{
    try {
        std::invoke(std::forward<Work>(work));
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace common
