#pragma once

namespace login {
class FormLogin;
}

namespace windows {

// Fills every window hook at start: each window library adds its own rows. `loginWindow` is the
// login window shown again after a log-out; it must outlive the hooks.
void installWindows(login::FormLogin& loginWindow);

} // namespace windows
