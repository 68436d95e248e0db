/*
 * Points the manage window's sort and search hooks at the dialogs' static showOver functions.
 */
#include "search/WindowRows.h"

#include "core/WindowHooks.h"
#include "search/FormCari.h"
#include "search/FormSorot.h"

namespace search {

void installWindowRows()
{
    core::WindowHooks& hooks = core::windowHooks();
    hooks.sortDialog = &FormSorot::showOver;
    hooks.searchDialog = &FormCari::showOver;
}

} // namespace search
