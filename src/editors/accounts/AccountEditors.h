#pragma once

#include "editors/accounts/RecordEditor.h"

namespace editors {

// The editors of the web-account categories built so far.
const EditorDefinition& socialNetworkEditor();
const EditorDefinition& electronicMailEditor();
const EditorDefinition& forumInternetEditor();

// The editor of a category, in insert mode, owned by `owner`; null for a category whose editor
// the program does not have yet.
RecordEditor* makeEditor(core::DataCategory category, QWidget* owner);

// Installs the record editors as what the main window's New command opens.
void install();

} // namespace editors
