#pragma once

#include "core/CategoryColumnList.h"

#include <optional>

class QComboBox;

namespace common {

// Clears `list`, then, when a category is current, adds its items and selects position 0; with
// no category the list stays empty with nothing selected.
void fillColumnList(QComboBox& list, std::optional<core::DataCategory> category);

} // namespace common
