#pragma once

#include "editors/base/PickListAddDialog.h"

namespace editors {

// The software editor's add dialog (FormTambahCMBPada_RegistrasiSoftware), for its category
// list (marker "1") or its licence list (marker "2"): after a Yes the typed text is appended to
// that shared pick-list, the editor's list is read again and shows the new entry, and the
// dialog closes.
const PickListAddDefinition& softwareCategoryAddDialog();
const PickListAddDefinition& softwareLicenceAddDialog();

} // namespace editors
