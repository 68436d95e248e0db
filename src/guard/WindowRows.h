#pragma once

namespace guard {

// Fills the hooks of the password generator, the strength meter and the unlock dialog, adds the
// lock's and the generator's items to the main window's menus, and starts the watch of the idle
// time and the desktop's screen lock.
void installWindowRows();

} // namespace guard
