#include "transfer/WindowRows.h"

#include "core/WindowHooks.h"
#include "transfer/FormImporData.h"

namespace transfer {

void installWindowRows()
{
    core::windowHooks().importWindow = &FormImporData::showFor;
}

} // namespace transfer
