#pragma once

#include <memory>

namespace login {
class FormLogin;
}

namespace windows {

// Fills every window hook at start, and the menu entries and session services: each window
// library adds its own rows (the services run in the ranks core/SessionService declares, whatever
// the order here). `loginWindow` is the login window shown again after a log-out; it
// must outlive the hooks.
void installWindows(login::FormLogin& loginWindow);

// The program's first window: the login window, its hooks, menu entries and every other one
// installed before its load runs (the load draws the window's entries), then shown. Without an account the load shows
// the account window first, whose menu opens the summary and the export through the hooks, so no window may come up
// before them. The hooks refer to the window: empty them before it goes.
std::unique_ptr<login::FormLogin> openLoginWindow();

} // namespace windows
