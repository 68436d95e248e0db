#pragma once

#include "editors/base/RecordEditor.h"
#include "editors/personal/PersonalDefinitions.h"

namespace editors {

namespace personal {

// The personal-data editor of a category, in insert mode, owned by `owner`; null for a
// category that is not a personal-data one or whose editor the program does not have yet.
RecordEditor* makeEditor(core::DataCategory category, QWidget* owner);

// Installs these editors as their categories' rows of the window hooks.
void installWindowRows();

} // namespace personal
} // namespace editors
