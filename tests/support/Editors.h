#pragma once

// The record editor of any category the editor libraries have, as their makers make it.

#include "editors/accounts/AccountEditors.h"
#include "editors/personal/PersonalEditors.h"

namespace testsupport {

inline editors::RecordEditor* makeEditor(core::DataCategory category, QWidget* owner)
{
    if (editors::RecordEditor* made = editors::makeEditor(category, owner))
        return made;
    return editors::personal::makeEditor(category, owner);
}

// The rows of the window hooks that make each category's editor, as the program installs them.
inline void installEditorRows()
{
    editors::installWindowRows();
    editors::personal::installWindowRows();
}

} // namespace testsupport
