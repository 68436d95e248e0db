#pragma once

namespace browser {

// The browser library's entries: "Browser..." in the settings window, and the session's bridge
// to the browser's host.
void installWindowRows();

} // namespace browser
