#pragma once

namespace account_export {

// The export subsystem's rows of the window hooks: the summary and the export window of the
// account being created, opened by the account window's menu.
void installWindowRows();

} // namespace account_export
