#pragma once
// The five web editors are WebAccountEditors, whose password row ends in "2FA..." (cmDuaFaktor,
// "2FA ✓..." while a secret is kept or waits to be saved), opening twofactor::FormDuaFaktor: what it
// hands back is written by writeBeside in the record's own transaction at Save (set, replaced or
// removed), dropped by Cancel and Reset, and holds off a lock like typed text while unsaved.

#include "editors/accounts/AccountDefinitions.h"
#include "editors/base/RecordEditor.h"

namespace editors {

// The editor of a category, in insert mode, owned by `owner`; null for a category whose editor
// the program does not have yet.
RecordEditor* makeEditor(core::DataCategory category, QWidget* owner);

// Installs these editors as their categories' rows of the window hooks.
void installWindowRows();

} // namespace editors
