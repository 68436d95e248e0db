#pragma once

namespace login {

class FormLogin;

// The login subsystem's rows of the window hooks: `loginWindow` shown again after a log-out,
// and the log-out box. `loginWindow` must outlive the hooks.
void installWindowRows(FormLogin& loginWindow);

} // namespace login
