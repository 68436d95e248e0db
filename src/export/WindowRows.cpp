/*
 * Puts this subsystem's two windows behind the shared window hooks, so whoever opens them needs no
 * header of theirs.
 */
#include "export/WindowRows.h"

#include "core/WindowHooks.h"
#include "export/FormEkstrakDataKeText.h"
#include "export/FormExportDataToExcel.h"

namespace account_export {

void installWindowRows()
{
    core::WindowHooks& hooks = core::windowHooks();
    hooks.summaryWindow = &FormEkstrakDataKeText::showFor;
    hooks.exportWindow = &FormExportDataToExcel::showFor;
}

} // namespace account_export
