#include "today/TodayWindow.h"

namespace today {

void showToday(core::MainWindowPort&) {}

} // namespace today
