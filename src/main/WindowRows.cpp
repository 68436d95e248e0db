/*
 * Gives the column view hook a callable that does nothing.
 */
#include "main/WindowRows.h"

#include "core/WindowHooks.h"

namespace main_window {

void installWindowRows()
{
    core::windowHooks().columnView = [](core::MainWindowPort&) {};
}

} // namespace main_window
