#pragma once

namespace browser {

// The browser library's part: the session's bridge to the browser's host.
void installWindowRows();

} // namespace browser
