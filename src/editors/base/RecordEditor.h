#pragma once
// What the base gives every editor beyond its field rows: each secret row with a Copy button has
// "Riwayat..." (cmRiwayat(<row>), at the row's end), on in update mode while the boxes hold the record
// and db::pastSecrets holds that column, opening FormRiwayatPassword (earlier values masked, newest
// first, each read with db::pastSecretValue only when asked for and wiped; Copy, Show, Use again);
// the status line LabelWaktuData says "dibuat …, diubah …" for an edited record, with "Versi
// Lama..." (cmVersiLama) beside it while db::pastVersions holds one, opening FormVersiData; an update
// that would leave every text box but the secrets "-" or empty names what the record holds now and
// asks first, No by default. For what a definition adds: addRowButton (a button at a row's end, in
// the tab order), writeBeside (a step inside the save's transaction, given the connection and the
// record's id; its failure undoes the record's write), recordId, editedConnection.

#include "common/WindowLooks.h"
#include "core/DataCategory.h"
#include "core/RecordEditors.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"

#include <QColor>
#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class RecordsetModel;
}
namespace ui {
class ThemedButton;
}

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

// An editor's look: a fixed dialog that paints its window and frames; field boxes, labels, the
// banner and the past-values lists keep their design colours. The font pass reaches the kinds
// given (the field boxes always take the font's name alone).
constexpr ui::WindowAppearance recordEditorLook(std::span<const ui::Phrase> helpPages,
                                                ui::FontKinds fonts = ui::FontKinds::FiveKinds)
{
    return {.flags = Qt::Dialog | ui::kFixedFrame,
            .helpPages = helpPages,
            .colouredKinds = ui::ColourWindow | ui::ColourFrames,
            .fonts = fonts};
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
    ui::WindowAppearance look; // its frame, how it dresses, its help page
    std::span<const FieldRow> rows;
    EditorPolicy policy;
    int boxWidthTwips = 3135;
    int labelWidthTwips = 1995;
    // The picture the banner carries from the design (under the program folder), shown until an
    // opener loads another.
    const char* designBanner = nullptr;
};

// The record editor all categories share: one modal window with a field row per column of the
// category's table, grey example hints as real text in the boxes, the values stored earlier in
// each column offered in a drop-down, copy, clear, Go and Set on the rows, Verify, Reset, Help,
// and Save in insert mode (a new row) or update mode (the manage window's record replaced).
//
// The caption of the save button tells the mode: "&Simpan"/"&Save" insert, "&Perbarui"/"&Update"
// update. The boxes hold record secrets in clear; the data layer encrypts them as they are
// written and decrypts them as they are read.
class RecordEditor : public QDialog, public core::RecordEditorUpdate {
    Q_OBJECT
public:
    static constexpr quint32 HintColour = 0xC0C0C0;
    static constexpr quint32 InputColour = 0x000000;

    // Insert writes a new row; Update replaces the record given to editRecord().
    enum class Mode { Insert, Update };

    // Runs the load; throws when it fails (the editor's table cannot be read), so that no
    // half-made editor is shown.
    RecordEditor(const EditorDefinition& definition, QWidget* owner);
    ~RecordEditor() override;

    const EditorDefinition& definition() const { return def_; }
    int rowCount() const { return int(def_.rows.size()); }
    const FieldRow& rowDefinition(int row) const { return def_.rows[std::size_t(row)]; }
    // The row's box, whatever its kind: a text box, a pick-list, or the place-and-date group.
    QWidget* box(int row) const;
    // The row's text box (the place box of a place-and-date row); null for a pick-list row.
    QLineEdit* textBox(int row) const;
    // The row's pick-list; the day, month and year lists of a place-and-date row by `part` 1-3.
    QComboBox* pickList(int row, int part = 0) const;
    // The row's past-values list, filled when first asked for; null for a row without one.
    QComboBox* list(int row) const;
    QAbstractButton* copyButton(int row) const;
    QAbstractButton* clearButton(int row) const;
    QAbstractButton* toolButton(int row) const;
    // "History..." beside a secret's copy button: its earlier values, enabled while the boxes
    // hold a saved record with such a value (not once they are emptied). Null for a row without
    // a secret.
    QAbstractButton* historyButton(int row) const;
    // "Earlier Versions..." beside the record's times: shown in update mode, enabled while the
    // record keeps a version a save replaced.
    QAbstractButton* versionsButton() const;
    // Whether the row writes a record secret (its copy is cleared from the clipboard after a
    // while), and whether that secret is the account's password (the generator stands beside it).
    bool holdsSecret(int row) const;
    bool isPasswordRow(int row) const;
    // The row's text colour shows whether it holds its hint.
    bool showsHintColour(int row) const;
    Mode mode() const { return mode_; }
    bool isUpdateMode() const { return mode_ == Mode::Update; }
    // The record the save would write, column by column.
    QStringList record() const { return fromControls(); }
    int columnCount() const;

    // The set-up, in the order the load runs it.
    void AturKontrol();
    void PENGATURAN_BAHASA();
    void PENGATURAN_WARNA();
    // Every caption in the interface language, the save and cancel buttons' by the editor's
    // mode and whether it has stored a record.
    virtual void updateCaptions();
    // A new data control on the user's database with the editor's full query.
    void SambungkanKontrolKeADODC_UTAMA();
    void IsiCMBDataLalu();
    void KosongkanTextBox();
    // Asks when the settings say so, writes the record and applies the after-save settings.
    // True when the record was written: the save is then done, even when a list could not be
    // reloaded after it (that is said in a box of its own).
    bool SIMPAN_KE_DATABASE();
    void KhususCmSalin();

    // The handlers, by row.
    void GotFocus(int row);
    void LostFocus(int row);
    void DropDownRequest(int row);
    void cmbDataLalu_Click(int row, int item);
    void cmSalin_Click(int row);
    void cmHapus_Click(int row);
    void cmPergi_Click(int index); // 0 the mail row, 1 the web-address row
    void cmSet_Click();
    void cmSimpan_Click();
    void cmReset_Click();
    void cmVerifikasi_Click();
    void cmBantuan_Click();
    void cmBatal_Click();
    void cmRiwayat_Click(int row);
    void cmVersiLama_Click();

    // What the date picker writes: the date text into a text date row, black, with the focus;
    // a place-and-date row selects the year, the month and the day and focuses its place box.
    void receiveDate(int day, int month, int year, const QString& text);

    // core::RecordEditorUpdate
    void editRecord(const db::Recordset& source, std::function<void()> afterUpdate) override;

    // The open editor of a category (the one the date picker writes into), or null.
    static RecordEditor* openEditorOf(core::DataCategory category);

    // The full query: every column, in the category's listing order.
    static db::Query fullQuery(core::DataCategory category);

    // Saved or cancelled, closed either way: the typed work goes with the editor.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Where an editor's road differs. The save checks the rows top to bottom and stops at the
    // first one missing: by default a row with a required-field message whose value is empty
    // (or its hint).
    virtual bool isMissing(int row) const;
    // After the record was written, before the after-save settings. It and the hooks of the
    // after-save steps run under one error box: a failure skips the steps after it.
    virtual void afterWrite() {}
    // Last of a save that wrote, once every after-save step ran, also when one of them closed
    // the editor: it then touches none of the editor's widgets.
    virtual void afterSaveSteps() {}
    // After Verify, whether it asked (and was answered yes) or not; not after a No. A failure
    // is shown in the error box.
    virtual void afterVerify(bool /*asked*/) {}
    // After the inputs were put back by Reset or by the after-save setting; not at the load.
    // A failure is shown in the error box (in a save: the after-save steps after it do not run).
    virtual void afterReset() {}
    // Puts every input back as a new editor shows it (Reset, the load, the after-save setting).
    // The load runs in this class's constructor, before an editor's own part exists: an editor
    // that overrides this calls KosongkanTextBox() once more at the end of its constructor.
    virtual void resetInputs();
    // A record's column values into the controls (Edit), and back (the save).
    virtual void toControls(const QStringList& values);
    QStringList fromControls() const;
    // The click of an RowTool::Own button.
    virtual void runTool(int /*row*/) {}

    // What the save writes beside the record, inside the record's own write transaction, once
    // the row is stored (given the connection and the record's id): none by default. When it
    // throws, the record is not written either.
    virtual db::Recordset::WriteBeside writeBeside() { return {}; }
    // A button of the editor's own at the end of `row`, after its History: made, placed and put
    // in the tab order here; its caption and click are the caller's.
    ui::ThemedButton* addRowButton(int row, const char* name, int widthTwips);
    // Update mode: the edited record's id, when it has one, and the connection it was read on.
    std::optional<QString> recordId() const;
    const db::Database& editedConnection() const { return target_.connection(); }

    // Runs a step of its own that may fail apart from the record (an entry of the activity
    // history). Within a save that has written its record, a failure of the step does not
    // undo the save: the save's remaining steps run, and the box that ends the save says that
    // the record is saved and that `undone` was not. Anywhere else the failure is thrown.
    void runBesideSave(const ui::Phrase& undone, const std::function<void()>& step);

    // Helpers for the hooks.
    QString value(int row, int part = 0) const; // the row's text, or its list's current item
    void setValue(int row, const QString& text, int part = 0);
    void setColour(int row, quint32 colour);
    void showHint(int row);
    bool isEmptyOrHinted(int row) const; // by the editor's policy
    bool hasHints() const { return def_.policy.hints != EditorPolicy::Hints::None; }

private:
    struct RowControls {
        QLabel* label = nullptr;
        QWidget* box = nullptr;
        QLineEdit* text = nullptr;
        QComboBox* pick[4] = {}; // the pick-list; on a place-and-date row 1-3 day, month, year
        QComboBox* list = nullptr;
        ui::ThemedButton* copy = nullptr;
        ui::ThemedButton* clear = nullptr;
        ui::ThemedButton* tool = nullptr;
        ui::ThemedButton* generator = nullptr; // the password generator, on a password row
        ui::ThemedButton* history = nullptr;   // the secret's earlier values
    };
    void build();
    void buildBox(int i, RowControls& c, int rowHeight);
    void fillDays(int row);
    void selectItem(QComboBox* list, const QString& text);
    ui::ThemedButton* commandButton(const char* name);
    void fitBoxesToHints();
    void fillListsOnce();
    QString hint(int row, int language) const;
    bool isHint(int row, const QString& text, bool eitherLanguage) const;
    bool hasHint(int row) const;
    int rowOf(QObject* box) const;
    int toolRow(RowTool tool) const;
    // Throws when nothing was written; false when a list could not be reloaded after the write.
    bool writeRecord();
    void afterSave();
    // Whether the session was locked while a save's box stood (the lock closed the editor).
    static bool lockedMeanwhile();
    // The secret boxes emptied, what they held overwritten (when nothing else shares it): as the
    // editor is cancelled, closed by a lock, or goes.
    void wipeSecretBoxes();
    // Says what the steps after a stored write left undone, if anything.
    void tellWhatWasLeftUndone();
    QStringList recordToWrite() const;
    // Update mode: the edited record's id and times read again (after the load and a save), and
    // what they enable and say.
    void readFacts();
    // The name of the table column a row writes.
    QString columnOf(int row) const;
    QString factsText(int language) const;
    // Update mode: whether the person agrees to a save that turns every field of the record but
    // its secrets to "-" or nothing, having been told what it holds now; true when it does not.
    bool acceptsWhatTheUpdateEmpties();
    // A version of the record (column, value) into the boxes, as if typed.
    void useVersion(const std::vector<std::pair<QString, QString>>& version);

    const EditorDefinition& def_;
    Mode mode_ = Mode::Insert;
    // A save has stored a record while the editor stayed open: its cancel button is a close.
    bool stored_ = false;
    std::vector<RowControls> rows_;
    QGroupBox* frame2_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QLabel* times_ = nullptr;              // when the edited record was created and changed
    ui::ThemedButton* versions_ = nullptr; // the record's earlier versions
    // Whether the boxes hold the record being replaced (loaded, written, or a version of it put
    // back), not an emptied form: its secrets' past is offered only then.
    bool boxesHoldRecord_ = false;
    QPushButton* banner_ = nullptr;
    // The editor's data control, which the insert writes through, and the snapshot the
    // past-values lists show with their model: a write that fails leaves the lists as they are.
    db::Recordset data_;
    db::Recordset lists_;
    db::RecordsetModel* pastValues_ = nullptr;
    // The lists are filled when one is first dropped or read, not while the editor is made.
    mutable bool listsFilled_ = false;
    // Update mode: the record being replaced, alone in its own snapshot.
    db::Recordset target_;
    std::function<void()> afterUpdate_;
    // Update mode: the columns whose stored secret did not open; they show kUnreadable.
    std::vector<bool> unreadable_;
    // Update mode: the record's id and times, when it has them.
    std::optional<db::RecordFacts> facts_;
    // The row whose box lost the focus to a message box or a dropped list, until it is back.
    int awayRow_ = -1;
    bool closing_ = false;
    // While the steps after a stored write run: whether a list could not be reloaded, and
    // what a step beside the save could not do.
    bool afterStoredWrite_ = false;
    bool listsStale_ = false;
    QStringList undone_;
};

// Installs `make` as the editor maker of every category of `group` (by the category descriptor)
// in the window hooks.
void installEditorMakers(core::CategoryGroup group, RecordEditor* (*make)(core::DataCategory, QWidget*));

} // namespace editors
