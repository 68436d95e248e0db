#pragma once

namespace folder_sync {

// The sync library's entries: its settings dialog, and the session's sync through the folder (its
// file written at log-out, its reading at the session's start).
void installWindowRows();

} // namespace folder_sync
