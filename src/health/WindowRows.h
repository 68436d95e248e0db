#pragma once

namespace health {

// The health report's entries: "Kesehatan Password..." in the main window's "Menu" and in the
// settings window, the session's report dropped at a lock and a log-out, and its marks on the
// lists of records.
void installWindowRows();

} // namespace health
