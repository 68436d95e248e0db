#pragma once

namespace account {

// The account's own entries in the main window's "Menu": the change of the login password, and
// the account's biography, secret question and removal.
void installWindowRows();

} // namespace account
