#include "sync/WindowRows.h"

namespace folder_sync {

void installWindowRows() {}

} // namespace folder_sync
