#pragma once

namespace core {
class MainWindowPort;
}

namespace today {

// Shows the "Hari Ini" window over `main` (raised if it is already open): what is due today and
// in the days the settings say, each opening its record's editor.
void showToday(core::MainWindowPort& main);

} // namespace today
