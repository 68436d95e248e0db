#pragma once

namespace manage {

// Installs the manage window as what the main window's Manage command shows.
void install();

} // namespace manage
