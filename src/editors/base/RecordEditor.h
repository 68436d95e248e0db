#pragma once

#include "core/DataCategory.h"
#include "core/RecordEditors.h"
#include "core/WindowLooks.h"
#include "db/Recordset.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QComboBox;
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

// The extra button at the end of a field row.
enum class RowTool {
    None,
    GoMail, // "Go >": a new mail to the row's address
    GoUrl,  // "Go >": the row's web address in the browser
    SetDate // "Set": the date picker writes into this row
};

// One field row: column i of the table is row i. Control names are the objectNames the
// other windows and the tests find. A row without a hint has the empty text in both languages.
struct FieldRow {
    const char* box;   // the field box
    const char* list;  // the past-values list under it
    const char* label; // the row's label
    ui::Phrase caption;
    ui::Phrase hint;
    ui::Phrase required; // the first line of the required-field message
    RowTool tool = RowTool::None;
};

// Where the editors differ from one another. The defaults are the social-network editor's.
struct EditorPolicy {
    // How the required-field check, copy and clear compare a box with its row's hint: with the
    // hint of the interface language only, or with the hints of both languages.
    bool hintsInBothLanguages = false;
    // The copy refusal gives the focus back to the refused row.
    bool copyRefusalFocusesRow = false;
    // Clear keeps the box's colour, moves the focus into the emptied box and turns a hint of the
    // other language into the current one (otherwise: a hinted box is left alone, a cleared
    // box turns black).
    bool clearKeepsColour = false;
    // Verify asks first while row 0 is empty or hinted (none: it never asks). An editor that
    // asks fills the empty and grey boxes; one that does not turns every box black and fills
    // the empty and hinted ones.
    struct Question {
        ui::Phrase title;
        ui::Phrase text;
    };
    std::optional<Question> verifyQuestion = std::nullopt;
    // The second line of every required-field message.
    ui::Phrase advice{nullptr, nullptr};
    // The past-values lists keep their design font instead of taking the program font.
    bool listsKeepDesignFont = false;
    // When the past-values lists are refilled after a save: by the save command whenever the
    // editor is still open (also after a refused confirmation or a failure), or only at the end
    // of a save that wrote its record.
    enum class Refill { AfterSaveCommand, AfterWrite };
    Refill refill = Refill::AfterSaveCommand;
};

// An editor's look: a fixed dialog that paints its window and frames; field boxes, labels, the
// banner and the past-values lists keep their design colours.
constexpr ui::WindowAppearance recordEditorLook(std::span<const ui::Phrase> helpPages)
{
    return {.flags = Qt::Dialog | ui::kFixedFrame,
            .helpPages = helpPages,
            .colouredKinds = ui::ColourWindow | ui::ColourFrames};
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
// The caption of the save button is the mode: "&Simpan"/"&Save" insert, "&Perbarui"/"&Update"
// update. The boxes hold record secrets in clear; the data layer encrypts them as they are
// written and decrypts them as they are read.
class RecordEditor : public QDialog, public core::RecordEditorUpdate {
    Q_OBJECT
public:
    static constexpr quint32 HintColour = 0xC0C0C0;
    static constexpr quint32 InputColour = 0x000000;

    RecordEditor(const EditorDefinition& definition, QWidget* owner);
    ~RecordEditor() override;

    const EditorDefinition& definition() const { return def_; }
    int rowCount() const { return int(def_.rows.size()); }
    QLineEdit* box(int row) const;
    QComboBox* list(int row) const;
    // The row's text colour shows whether it holds its hint.
    bool showsHintColour(int row) const;
    bool isUpdateMode() const;

    // The set-up, in the order the load runs it.
    void AturKontrol();
    void PENGATURAN_BAHASA();
    void PENGATURAN_WARNA();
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

    // What the date picker writes: the date text into the date row, black, with the focus.
    // An editor whose date is not one text row puts it where it keeps its date.
    virtual void receiveDate(int day, int month, int year, const QString& text);

    // core::RecordEditorUpdate
    void editRecord(const db::Recordset& source, std::function<void()> afterUpdate) override;

    // The open editor of a category (the one the date picker writes into), or null.
    static RecordEditor* openEditorOf(core::DataCategory category);

    // The full query: every column, in the category's listing order.
    static QString fullQuery(core::DataCategory category);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowControls {
        QLabel* label = nullptr;
        QLineEdit* box = nullptr;
        QComboBox* list = nullptr;
        ui::ThemedButton* copy = nullptr;
        ui::ThemedButton* clear = nullptr;
        ui::ThemedButton* tool = nullptr;
    };
    void build();
    ui::ThemedButton* commandButton(const char* name);
    void setColour(int row, quint32 colour);
    void showHint(int row);
    void fitBoxesToHints();
    QString hint(int row, int language) const;
    bool isHint(int row, const QString& text, bool eitherLanguage) const;
    bool isEmptyOrHinted(int row) const; // by the editor's policy
    int rowOf(QObject* box) const;
    int toolRow(RowTool tool) const;
    QStringList texts() const; // the record to write, by column
    // Throws when nothing was written; false when a list could not be reloaded after the write.
    bool writeRecord();
    void afterSave(bool listsReloaded);

    const EditorDefinition& def_;
    std::vector<RowControls> rows_;
    QGroupBox* frame2_ = nullptr;
    QPushButton* banner_ = nullptr;
    // The editor's data control (insert mode and the past-values lists), and the lists' model.
    db::Recordset data_;
    db::RecordsetModel* pastValues_ = nullptr;
    // Update mode: the record being replaced, alone in its own snapshot.
    db::Recordset target_;
    std::function<void()> afterUpdate_;
    // Update mode: the rows whose stored secret did not open; they show kUnreadable.
    std::vector<bool> unreadable_;
    // The row whose box lost the focus to a message box or a dropped list, until it is back.
    int awayRow_ = -1;
    bool closing_ = false;
};

} // namespace editors
