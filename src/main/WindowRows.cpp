#include "main/WindowRows.h"

#include "core/WindowHooks.h"
#include "main/StandInEditor.h"

namespace main_window {

void installWindowRows()
{
    core::WindowHooks& hooks = core::windowHooks();
    for (const core::CategoryInfo& c : core::categoryTable())
        hooks.editors[std::size_t(c.category)] = [category = c.category](QWidget* owner) -> QDialog* {
            return new StandInEditor(category, owner);
        };
}

} // namespace main_window
