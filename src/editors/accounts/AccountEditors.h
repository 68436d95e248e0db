#pragma once

#include "editors/base/RecordEditor.h"

namespace editors {

// The editors of the five web-account categories.
const EditorDefinition& socialNetworkEditor();
const EditorDefinition& electronicMailEditor();
const EditorDefinition& forumInternetEditor();
const EditorDefinition& ftpEditor();
const EditorDefinition& bloggingEditor();

// The editor of a category, in insert mode, owned by `owner`; null for a category whose editor
// the program does not have yet.
RecordEditor* makeEditor(core::DataCategory category, QWidget* owner);

// Installs these editors as their categories' rows of the window hooks.
void installWindowRows();

} // namespace editors
