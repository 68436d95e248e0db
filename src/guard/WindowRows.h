#pragma once

namespace guard {

// Fills the hooks of the password generator, the strength meter and the unlock dialog, and starts
// the watch of the idle time and the desktop's screen lock.
void installWindowRows();

} // namespace guard
