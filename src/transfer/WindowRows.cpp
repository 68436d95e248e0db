/*
 * Hands core::addMenuEntry two entries, each with a name, an Indonesian and an English caption,
 * and the address of the form function to run, which is not called here.
 */
#include "transfer/WindowRows.h"

#include "core/MenuEntries.h"
#include "transfer/FormEksporData.h"
#include "transfer/FormImporData.h"

namespace transfer {

void installWindowRows()
{
    core::addMenuEntry({.name = "menuImporData",
                        .caption = {"Impor Data...", "Import Data..."},
                        .onMain = &FormImporData::showFor});
    core::addMenuEntry({.name = "menuEksporData",
                        .caption = {"Ekspor Data...", "Export Data..."},
                        .onMain = &FormEksporData::showOver});
}

} // namespace transfer
