#pragma once

namespace core {
class MainWindowPort;
}

namespace today {

// Shows the "Hari Ini" window over `main` (raised if it is already open): what is due today and
// in the days the settings say, each opening its record's editor.
void showToday(core::MainWindowPort& main);

// The login's showing: the window over the main window shown now, when the settings ask for it
// after each login and something is due; nothing otherwise. Throws db::Error when the records
// cannot be read.
void showTodayAfterLogin();

} // namespace today
