#pragma once
// The five web-account editors' definitions (rows, policy, look), apart from their windows: the
// editors are built from them, and a program without windows adds and edits records by the same
// rows.

#include "editors/base/EditorDefinition.h"

namespace editors {

const EditorDefinition& socialNetworkEditor();
const EditorDefinition& electronicMailEditor();
const EditorDefinition& forumInternetEditor();
const EditorDefinition& ftpEditor();
const EditorDefinition& bloggingEditor();

// The definition of a web-account category's editor; null for a personal-data category.
const EditorDefinition* accountEditorOf(core::DataCategory category);

} // namespace editors
