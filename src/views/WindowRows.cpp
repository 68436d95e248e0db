/*
 * Enters the two column views in the shared window hooks, so other windows can open them without
 * including their classes.
 */
#include "views/WindowRows.h"

#include "core/WindowHooks.h"
#include "views/FormFilter.h"
#include "views/FormTabelFilter.h"

namespace views {

void installWindowRows()
{
    core::WindowHooks& hooks = core::windowHooks();
    // The lambda drops the pointer showOver returns; the kept QPointer still tracks the window.
    hooks.columnView = [](core::MainWindowPort& main) { FormTabelFilter::showOver(main); };
    hooks.filterDialog = &FormFilter::showOver;
}

} // namespace views
