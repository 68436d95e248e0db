#include "sync/WindowRows.h"

#include "sync/FolderSync.h"

namespace folder_sync {

void installWindowRows()
{
    FolderSync::install();
}

} // namespace folder_sync
