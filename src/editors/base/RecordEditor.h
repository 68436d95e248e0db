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
//
// "Lainnya..." / "More..." (cmLainnya, on a row of its own under the commands, "Lainnya (3)..."
// while the record has fields or files of its own) opens the window of the record's fields and
// files (editExtraData) over the editor's ExtraDraft: read when the editor takes a record, empty
// for a new one. It is on for a saved record (update mode with an id) and, for a new one, once no
// row is missing as the save checks it (isMissing), looked at again as the boxes change. The
// save writes a changed draft beside the record, after the definition's own writeBeside and in
// the same transaction; a draft changed and unsaved holds off a lock as typing does; Cancel
// drops it, and Reset puts it back as stored (a new record's emptied).

#include "common/WindowLooks.h"
#include "core/DataCategory.h"
#include "core/RecordEditors.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "editors/base/EditorDefinition.h"
#include "editors/base/ExtraDraft.h"
#include "editors/base/FieldRows.h"
#include "editors/base/SaveChecks.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace db {
class RecordsetModel;
}
namespace ui {
class ThemedButton;
}

namespace editors {

// The record editor all categories share: one modal window with a field row per column of the
// category's table, grey example hints as real text in the boxes, the values stored earlier in
// each column offered in a drop-down, copy, clear, Go and Set on the rows, Verify, Reset, Help,
// and Save in insert mode (a new row) or update mode (the manage window's record replaced).
//
// The caption of the save button tells the mode: "&Simpan"/"&Save" insert, "&Perbarui"/"&Update"
// update. The boxes hold record secrets in clear; the data layer encrypts them as they are
// written and decrypts them as they are read.
//
// Its parts: what an editor is made of is an EditorDefinition (EditorDefinition.h); its rows'
// widgets are built, read, written and hinted by FieldRows (FieldRows.h); the checks and the
// plan of a save, without widgets, are SaveChecks.h. This class is the dialog around them: it
// builds the banner and the commands, connects the buttons, and runs the load, the commands,
// the save (savePlan's steps, the write through the recordset) and update mode.
class RecordEditor : public QDialog, public core::RecordEditorUpdate {
    Q_OBJECT
public:
    static constexpr quint32 HintColour = FieldRows::HintColour;
    static constexpr quint32 InputColour = FieldRows::InputColour;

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
    // "More...": the record's fields and files of its own.
    QAbstractButton* moreButton() const;
    // What "More..." opens over the editor's draft (editExtraData unless set): its owner, the
    // connection and id of the record (null for a new one), the record's name and the draft to
    // edit; true when the draft was changed and kept. Settable so that a test can stand in for
    // the window.
    using ExtraDataOpener =
        std::function<bool(QWidget*, const db::Database&, const db::RecordId&, const QString&, ExtraDraft&)>;
    void setExtraDataOpener(ExtraDataOpener opener) { openExtraData_ = std::move(opener); }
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
    void cmLainnya_Click();
    // "Ketik Otomatis" (where auto-type is installed, for a category keeping a secret): the stored
    // record typed into the window that had the focus before ktn; off, with the reason as its tip,
    // for a record not saved yet or a desktop where nothing can be typed.
    void cmKetikOtomatis_Click();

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
    std::optional<db::RecordId> recordId() const;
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
    // The dialog around the rows: the banner, the frame of rows, the commands, the record's
    // times with its versions, and the lock's wait note.
    void build();
    void buildBanner(QVBoxLayout* outer);
    void buildCommands(QVBoxLayout* outer, QList<QWidget*>& tabOrder);
    void buildTimes(QVBoxLayout* outer);
    void buildMore(QVBoxLayout* outer);
    // The row buttons and past-values lists to their handlers.
    void connectRows();
    ui::ThemedButton* commandButton(const char* name);
    void fillListsOnce();
    QString hint(int row, int language) const { return rows_.hint(row, language); }
    bool isHint(int row, const QString& text, bool eitherLanguage) const
    {
        return rows_.isHint(row, text, eitherLanguage);
    }
    bool hasHint(int row) const { return rows_.hasHint(row); }
    // The save's questions before the write, its write, and its steps after the write, as the
    // settings plan them (SaveChecks.h); false when a question was answered no.
    bool asksBeforeWrite(SaveStep step);
    void afterSave(const std::vector<SaveStep>& plan);
    // Throws when nothing was written; false when a list could not be reloaded after the write.
    bool writeRecord();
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
    // "More..."'s caption with the draft's count, and whether it is on.
    void updateMoreButton();
    // Whether no row is missing as the save checks them.
    bool ownFieldsFilled() const;
    // The record's name as the lists show it: its name row as typed, else as stored.
    QString recordName() const;
    // The save's step beside the record: the definition's own, then the draft when it changed
    // (`written` gets the draft as stored, read back in the transaction, in update mode).
    db::Recordset::WriteBeside besideTheRecord(std::optional<ExtraDraft>& written);
    // Update mode: the record's fields and files read into the draft; a draft that does not
    // open leaves "More..." off and is never written.
    void readDraft();
    // The draft's unsaved changes dropped: the stored draft again, or an empty one for a new
    // record.
    void dropDraftChanges();
    // The draft let go of, its secret values overwritten where nothing else shares them.
    void forgetDraft();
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
    FieldRows rows_;
    QGroupBox* frame2_ = nullptr;
    QLabel* times_ = nullptr;              // when the edited record was created and changed
    ui::ThemedButton* versions_ = nullptr; // the record's earlier versions
    ui::ThemedButton* autoType_ = nullptr; // "Ketik Otomatis", where installed
    ui::ThemedButton* more_ = nullptr;     // the record's fields and files of its own
    // What the save writes beside the record, and whether the stored one could be read.
    ExtraDraft draft_;
    bool draftReadable_ = true;
    ExtraDataOpener openExtraData_;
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
    // Update mode: the columns whose stored secret did not open; they show unreadableText().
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

// The window's look an editor's definition gives it.
ui::WindowAppearance editorWindowLook(const EditorLook& look);

// Installs `make` as the editor maker of every category of `group` (by the category descriptor)
// in the window hooks.
void installEditorMakers(core::CategoryGroup group, RecordEditor* (*make)(core::DataCategory, QWidget*));

} // namespace editors
