#pragma once

#include <QString>

namespace common {

// What a box says when a write was stored but a list showing it could not be read again
// (common/StaleListBox.h shows it): its title, and its line about the list for a box that
// tells more.
QString staleListTitle(int language);
QString staleListLine(int language);

} // namespace common
