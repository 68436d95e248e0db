#include "transfer/WindowRows.h"

#include "core/WindowHooks.h"
#include "transfer/FormEksporData.h"
#include "transfer/FormImporData.h"

namespace transfer {

void installWindowRows()
{
    core::windowHooks().importWindow = &FormImporData::showFor;
    core::windowHooks().exportData = &FormEksporData::showOver;
}

} // namespace transfer
