#pragma once

#include "editors/base/RecordEditor.h"

namespace editors {

// What the personal-data editors share on the editor base: the hints of both languages count
// as empty, a refused copy focuses its row, clear keeps the box's colour and puts a hint back in
// the current language, Verify asks while the question's row (row 0) is empty or hinted, and the
// past-values lists are refilled after every use of the save command, also after a No and after
// a failure. Each editor adds its own question.
EditorPolicy personalDataPolicy(const EditorPolicy::Question& question);

// The personal-data editors' look: the address book and the agenda give the program font to
// their buttons and labels only; the birthday and identity editors to their lists and plain
// boxes too.
constexpr ui::WindowAppearance personalEditorLook(std::span<const ui::Phrase> helpPages, ui::FontKinds fonts)
{
    return recordEditorLook(helpPages, fonts);
}

} // namespace editors
