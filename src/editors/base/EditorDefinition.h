#pragma once
// What an editor is made of, apart from its widgets: its rows (what each holds, its hint, its
// required-field message, its buttons' names), its policy (where the editors differ) and its
// look. The record editor (RecordEditor.h) builds its window from one EditorDefinition; the
// checks of its save (SaveChecks.h) read the same definition without a window.

#include "core/DataCategory.h"
#include "platform/PhraseNames.h"

#include <array>
#include <optional>
#include <span>

namespace editors {

// What a field row holds, and so which widget its box is.
enum class RowKind {
    Text,        // a styled text box
    LockedCode,  // a text box the program fills: no hint, no list, read-only in insert mode, kept by Reset
    PickList,    // a drop-down list the user can only choose from
    PlaceAndDate // a narrow place box and day, month and year lists: four columns from `column`
};

// The extra button at the end of a field row.
enum class RowTool {
    None,
    GoMail,  // "Go >": a new mail to the row's address
    GoUrl,   // "Go >": the row's web address in the browser
    SetDate, // "Set": the date picker writes into this row
    Own      // the editor's own tool ("+", a new code): runTool() does it
};

// One field row. Control names are the objectNames the other windows and the tests find; a
// null name means the row has no such control. A row without a hint has the empty text in both
// languages; a row without a required-field message is not checked by the save.
struct FieldRow {
    RowKind kind = RowKind::Text;
    const char* box = nullptr;   // the field box
    const char* label = nullptr; // the row's label
    ui::Phrase caption{nullptr, nullptr};
    ui::Phrase hint{"", ""};
    ui::Phrase required{nullptr, nullptr}; // the first line of the required-field message
    int column = 0;                        // the record column the row reads and writes (its first one)
    const char* list = nullptr;            // the past-values list under the box
    const char* copy = nullptr;            // the copy button, as "cmSalin(2)"
    const char* clear = nullptr;           // the clear button, as "cmHapus(2)"
    RowTool tool = RowTool::None;
    const char* toolName = nullptr;           // as "cmPergi(0)", "cmSet"
    ui::Phrase toolCaption{nullptr, nullptr}; // none: "Go >" or "Set" by the tool
    bool buttonsEnabled = true;               // copy and clear
    // The tool stands right after the box, in the box's column, and the box is narrower by the
    // tool's width (otherwise the tool stands after the copy and clear buttons).
    bool toolBesideBox = false;
};

// Where the editors differ from one another. The defaults are the social-network editor's.
struct EditorPolicy {
    // How the boxes show hints and how the required-field check, copy and clear compare a box
    // with its row's hint: no hints at all (the boxes are always black and count as empty only
    // when empty), the hint of the interface language only, or the hints of both languages.
    enum class Hints { None, InterfaceLanguage, BothLanguages };
    Hints hints = Hints::InterfaceLanguage;
    // The copy refusal gives the focus back to the refused row.
    bool copyRefusalFocusesRow = false;
    // Clear keeps the box's colour, moves the focus into the emptied box and turns a hint of the
    // other language into the current one (otherwise: a hinted box is left alone, a cleared
    // box turns black). Without hints Clear always empties and focuses.
    bool clearKeepsColour = false;
    // Verify asks first while the question's row is empty or hinted (none: it never asks). An
    // editor that asks fills the empty and grey boxes; one that does not turns every box black
    // and fills the empty and hinted ones.
    struct Question {
        ui::Phrase title;
        ui::Phrase text;
    };
    std::optional<Question> verifyQuestion = std::nullopt;
    int verifyQuestionRow = 0;
    // The second line of every required-field message.
    ui::Phrase advice{nullptr, nullptr};
    // The help button's caption carries its access key ("&Bantuan") or not ("Bantuan").
    bool helpAccessKey = true;
    // The past-values lists keep their design font instead of taking the program font.
    bool listsKeepDesignFont = false;
    // When the past-values lists are refilled after a save: by the save command whenever the
    // editor is still open (also after a refused confirmation or a failure), or only at the end
    // of a save that wrote its record.
    enum class Refill { AfterSaveCommand, AfterWrite };
    Refill refill = Refill::AfterSaveCommand;
};

// The policy of the editors that compare with the hints of both languages: a refused copy
// focuses its row, clear keeps a box's colour, Verify asks before it fills a missing row (the
// question's row 0), every required-field message ends with one advice line, and the lists are
// refilled after every use of the save command.
EditorPolicy bothLanguagesPolicy(const EditorPolicy::Question& question);

// Which controls an editor's font pass reaches (ui::FontKinds of the same names): the
// definitions are read without windows too, so they name no part of the window kit.
enum class EditorFonts { ButtonsAndLabels, FiveKinds };

// An editor's look: a fixed dialog that paints its window and frames; field boxes, labels, the
// banner and the past-values lists keep their design colours. The font pass reaches the kinds
// given (the field boxes always take the font's name alone). The record editor makes its
// window's look of it (RecordEditor.h, editorWindowLook).
struct EditorLook {
    std::span<const ui::Phrase> helpPages = {}; // Indonesian / English file names
    EditorFonts fonts = EditorFonts::FiveKinds;
};
constexpr EditorLook recordEditorLook(std::span<const ui::Phrase> helpPages, EditorFonts fonts = EditorFonts::FiveKinds)
{
    return {.helpPages = helpPages, .fonts = fonts};
}

// A field row that writes the column of its own number and owns the copy and clear buttons of
// that number ("cmSalin(i)", "cmHapus(i)").
struct NumberedRow {
    const char* box;
    const char* list;
    const char* label;
    ui::Phrase caption;
    ui::Phrase hint;
    ui::Phrase required;
    RowTool tool = RowTool::None;
    const char* toolName = nullptr; // none: "cmPergi(0)", "cmPergi(1)" or "cmSet" by the tool
};
FieldRow numberedRow(const NumberedRow& row, int number);
template <std::size_t N> std::array<FieldRow, N> numberedRows(const NumberedRow (&table)[N])
{
    std::array<FieldRow, N> rows;
    for (std::size_t i = 0; i < N; ++i)
        rows[i] = numberedRow(table[i], int(i));
    return rows;
}

// What makes one editor: its category, window name, rows and policy, and the design sizes
// (twips) of its field boxes and labels.
struct EditorDefinition {
    core::DataCategory category;
    const char* windowName;
    EditorLook look; // its frame, how it dresses, its help page
    std::span<const FieldRow> rows;
    EditorPolicy policy;
    int boxWidthTwips = 3135;
    int labelWidthTwips = 1995;
    // The picture the banner carries from the design (under the program folder), shown until an
    // opener loads another.
    const char* designBanner = nullptr;
};

// Whether the row writes a record secret of its category, and whether that secret is the
// account's password.
bool rowHoldsSecret(const EditorDefinition& definition, int row);
bool rowIsPassword(const EditorDefinition& definition, int row);

} // namespace editors
