#pragma once

namespace editors {

// Installs the record editors as what the main window's New command opens.
void install();

} // namespace editors
