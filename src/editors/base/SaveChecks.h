#pragma once
// The record editor's checks and its save plan, apart from any widget: what a row's text
// counts as (its hint, empty, missing), which rows Verify fills, what an update would turn to
// "-", what the save writes back for a secret that did not open, the steps a save runs by the
// settings, and what the box that ends a save says. The editor (RecordEditor.h) reads its
// boxes and runs these; a test runs them over tables of rows and texts without a window.

#include "editors/base/EditorDefinition.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace editors {

// ---- hints and the required-field check ----

// The row's hint in `language`; the empty text under a policy without hints.
QString rowHint(const EditorPolicy& policy, const FieldRow& row, int language);
// Whether the row's box shows a hint at all: a text row under a policy with hints.
bool rowHasHint(const EditorPolicy& policy, const FieldRow& row);
// Whether `text` is the row's hint in `language`, or in either language.
bool isRowHint(const EditorPolicy& policy, const FieldRow& row, const QString& text, int language,
               bool eitherLanguage);
// Empty, or the row's hint: in either language when the policy compares with both.
bool isEmptyOrHinted(const EditorPolicy& policy, const FieldRow& row, const QString& text, int language);
// The default check of the save: a row with a required-field message, empty or hinted.
bool isRequiredMissing(const EditorPolicy& policy, const FieldRow& row, const QString& text, int language);
// The required-field message: the row's line, then the policy's advice.
QString requiredMessage(const EditorPolicy& policy, const FieldRow& row, int language);

// The number of record columns the rows write (a place-and-date row writes four).
int recordColumnCount(std::span<const FieldRow> rows);

// ---- Verify ----

// What Verify does: whether it asks first (only an editor with a question, while the
// question's row is empty or a hint), and the rows it fills with "-" (a text or place box
// the person types in, never a program-filled code). `texts` are the rows' values and
// `hintColoured` whether each box shows the hint colour.
struct VerifyPlan {
    bool ask = false;
    std::vector<int> fills;
};
VerifyPlan verifyPlan(const EditorDefinition& definition, const QStringList& texts,
                      const std::vector<bool>& hintColoured, int language);

// ---- the save ----

// An update that turns every field a person types in (secrets aside) to "-" or nothing loses
// what the record holds: the lines "caption: value stored" of what it would lose, or none when
// a typed field keeps a value (or nothing is lost).
QStringList whatTheUpdateEmpties(const EditorDefinition& definition, const QStringList& next,
                                 const QStringList& stored, int language);

// What a box shows in place of a stored secret that does not open: never a value of its own.
QString unreadableText(int language);
// The record to write: a secret that could not be read and still shows as such is written
// back as stored (`stored(column)`), in either language's words.
QStringList keepUnreadable(QStringList values, const std::vector<bool>& unreadable,
                           const std::function<QString(int)>& stored);

// The settings a save follows.
struct SaveSettings {
    bool confirm = false;        // ask "are you sure" first
    bool reloadMainList = false; // list the category again in the main window
    bool tellSaved = false;      // the "saved" box
    bool emptyInputs = false;    // the boxes emptied after the write
    bool closeAfter = false;     // the editor closes after the write
};
// The steps of a save, in their order. The ones before Write are questions (a No ends the
// save); after it, a step that fails skips the steps after it; EndIfLocked ends the save when
// a lock fell while a box stood (the lock closed the editor).
enum class SaveStep {
    AskWhatUpdateEmpties,
    AskConfirmation,
    Write,
    ReloadMainList,
    TellSaved,
    EndIfLocked,
    EmptyInputs,
    StayOpen, // the record's facts read again, the captions, the past-values lists refilled
    Close,
};
std::vector<SaveStep> savePlan(bool updateMode, const SaveSettings& settings);
// Whether the save command refills the past-values lists itself: after a save that did not
// write, with the editor still open, by an editor that refills after every use of the command
// (a save that wrote has refilled them as its last step).
bool refillsAfterSaveCommand(const EditorPolicy& policy, bool written, bool closing);
// The box that ends a save which wrote its record but left steps undone: the record is
// saved, and each thing left undone once. None when nothing was left undone.
std::optional<QString> leftUndoneText(QStringList undone, bool listsStale, int language);

} // namespace editors
