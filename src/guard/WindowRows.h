#pragma once

namespace guard {

// Fills the hooks of the password generator and the strength meter.
void installWindowRows();

} // namespace guard
