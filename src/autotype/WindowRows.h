#pragma once

namespace autotype {

// Auto-type's entries: on a record in Quick Find, the editors and the manage window, and the
// global shortcut where the desktop has one.
void installWindowRows();

} // namespace autotype
