/*
 * Edits a copy of one record's own fields and attached files in a modal dialog with two tabs.
 * editExtraData runs it and replaces the caller's draft with result() once it is accepted; a
 * rejected dialog leaves the draft as it was. The two lists draw straight from fields_ and files_
 * through column functions, so a handler changes those first, then tells the model and calls
 * touched(). Choosing a field row leads to fieldChosen(), which hides a revealed secret and
 * refills the value box. Each field carries an index into cameWith_, the fields as they came, from
 * which result() builds a secret's history.
 */
#include "editors/base/FormDataTambahan.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "common/WindowLooks.h"
#include "common/WorkProgress.h"
#include "common/Worker.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "core/TimeText.h"
#include "crypto/Wipe.h"
#include "desktop/FileDialogs.h"
#include "desktop/Launcher.h"
#include "desktop/MessageBox.h"
#include "editors/base/ExtraDataRules.h"
#include "editors/base/FormRiwayatPassword.h"
#include "editors/base/OpenedFiles.h"
#include "platform/SafeFiles.h"
#include "platform/SystemInfo.h"
#include "ui/ButtonRow.h"
#include "ui/Captions.h"
#include "ui/RowListModel.h"
#include "ui/StarMask.h"
#include "ui/TextLimit.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace editors {
namespace {

using platform::MessageBox;

// Captions are tied to widgets by object name, so a name here must match the one given where the
// widget is made. The tab entries carry the tab's index, which follows the order of the addTab
// calls. cmOK and cmBatal must stay the last two entries: askName takes them with last(2) for its
// own buttons.
const ui::Caption kCaptions[] = {
    {"tabDataTambahan", {"&Isian", "&Fields"}, 0},
    {"tabDataTambahan", {"&Lampiran", "F&iles"}, 1},
    {"listIsian", {"Isian data ini", "This record's fields"}},
    {"cmTambahIsian", {"&Tambah...", "&Add..."}},
    {"cmGantiNamaIsian", {"&Ganti Nama...", "Re&name..."}},
    {"cmHapusIsian", {"&Hapus", "&Remove"}},
    {"cmNaikIsian", {"N&aik", "Move &Up"}},
    {"cmTurunIsian", {"T&urun", "Move &Down"}},
    {"LabelNilaiIsian", {"&Nilai:", "&Value:"}},
    {"checkRahasia", {"&Rahasia", "&Secret"}},
    {"cmTampilkan", {"Tam&pilkan", "Sh&ow"}},
    {"cmSalin", {"&Salin", "&Copy"}},
    {"cmRiwayat", {"Ri&wayat...", "&History..."}},
    {"listLampiran", {"File data ini", "This record's files"}},
    {"cmTambahLampiran", {"&Tambah...", "&Add..."}},
    {"cmHapusLampiran", {"&Hapus", "&Remove"}},
    {"cmNaikLampiran", {"N&aik", "Move &Up"}},
    {"cmTurunLampiran", {"T&urun", "Move &Down"}},
    {"cmBuka", {"&Buka", "&Open"}},
    {"cmSimpanSebagai", {"&Simpan Sebagai...", "Sa&ve As..."}},
    {"cmOK", {"OK", "OK"}},
    {"cmBatal", {"Batal", "Cancel"}},
};
constexpr ui::Phrase kTitle{"Data Tambahan - %1", "More Data - %1"};
constexpr ui::Phrase kNameColumn{"Nama", "Name"};
constexpr ui::Phrase kValueColumn{"Nilai", "Value"};
constexpr ui::Phrase kSizeColumn{"Ukuran", "Size"};
constexpr ui::Phrase kAddedColumn{"Ditambahkan", "Added"};
constexpr ui::Phrase kFieldsDescription{"Nama dan nilai tiap isian; nilai rahasia disamarkan.",
                                        "Each field's name and value; a secret value is masked."};
constexpr ui::Phrase kFilesDescription{"Nama, ukuran dan waktu ditambahkan tiap file; file bisa ditarik ke sini.",
                                       "Each file's name, size and when it was added; files can be dropped here."};
constexpr ui::Phrase kAddTitle{"Tambah Isian", "Add Field"};
constexpr ui::Phrase kRenameTitle{"Ganti Nama Isian", "Rename Field"};
constexpr ui::Phrase kNameLabel{"&Nama isian:", "Field &name:"};
constexpr ui::Phrase kTooManyFields{"Data ini sudah punya %1 isian, sebanyak yang boleh.",
                                    "This record already has %1 fields, as many as it may."};
constexpr ui::Phrase kCopied{"Disalin; dihapus dari clipboard setelah waktu yang diatur.",
                             "Copied; cleared from the clipboard after the set time."};
constexpr ui::Phrase kCopiedKept{"Disalin.", "Copied."};
constexpr ui::Phrase kAddFileTitle{"Tambah File", "Add File"};
constexpr ui::Phrase kAllFiles{"Semua File (*)", "All Files (*)"};
constexpr ui::Phrase kReading{"Membaca \"%1\"...", "Reading \"%1\"..."};
constexpr ui::Phrase kCancel{"Batal", "Cancel"};
// %1 is the number of files, %2 their total size and %3 the most one record may hold;
// updateFilesNote fills them in that order.
constexpr ui::Phrase kFilesNote{
    "File: %1, %2 dari %3. Tarik file ke daftar untuk menambahkannya. \"Buka\" menaruh "
    "salinan tanpa sandi di folder pribadi, yang dihapus saat ktn dikunci, logout atau "
    "ditutup.",
    "Files: %1, %2 of %3. Drop files on the list to add them. \"Open\" puts a clear copy in "
    "a private folder, removed when ktn locks, logs out or closes."};
constexpr ui::Phrase kSaveAsTitle{"Simpan Sebagai", "Save As"};
constexpr ui::Phrase kClearOnDisk{"\"%1\" akan ditulis tanpa sandi ke disk: siapa pun yang bisa membaca folder "
                                  "tujuannya (atau cadangannya) bisa membaca isinya. Lanjutkan?",
                                  "\"%1\" will be written to the disk in clear: whoever can read the folder it goes "
                                  "to (or a backup of it) can read what it holds. Go on?"};
constexpr ui::Phrase kSaved{"Disimpan ke %1.", "Saved to %1."};
constexpr ui::Phrase kOpenTitle{"Buka File", "Open File"};
constexpr ui::Phrase kNotOpened{"Desktop tidak membuka \"%1\": tidak ada program untuknya, atau file seperti ini "
                                "akan dijalankan, bukan ditampilkan. Simpan Sebagai lalu periksa sendiri.",
                                "The desktop did not open \"%1\": no program takes it, or a file of this kind would "
                                "be run rather than shown. Save it as a file and look at it yourself."};
// Every value shows alike, whatever its length.
const QString kMasked = QStringLiteral("\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF");

// Passed alike to frameWindow, Dress and fixWindowSize, so the frame, the colours and the final
// size come from one description.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 8400, 6000},
    .kind = ui::WindowKind::SettingsWindow,
    .removeClose = false,
};
constexpr ui::WindowAppearance kPromptLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 5400, 1400},
    .kind = ui::WindowKind::SettingsWindow,
    .removeClose = false,
};

// Auto-default is off so that Enter keeps meaning OK, the dialog's default button, even while one
// of these buttons has the focus.
ui::ThemedButton* button(const char* name)
{
    auto* b = ui::named(new ui::ThemedButton, name);
    b->setAutoDefault(false);
    return b;
}

// Makes a named table and hands its row model back through `model`; the caller keeps both, the
// view for the selection and the model to announce changed rows.
QTableView* listView(const char* name, ui::RowListModel** model)
{
    auto* view = ui::named(new QTableView, name);
    *model = ui::showRows(view);
    // A shown value copied by the view's own key goes through the guard as Copy's does.
    common::CopyGuard::guardCopies(view);
    return view;
}

// The row selected in the view, or -1 when there is none; callers test for a negative row before
// they index a list with it.
int chosenRow(const QTableView* view)
{
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A negative row clears the selection, so callers can pass min(row, size - 1) without a case of
// its own for an emptied list, where that gives -1.
void selectRow(QTableView* view, int row)
{
    if (row < 0)
        view->clearSelection();
    else
        view->selectRow(row);
}

// Moves the row chosen in `view` over `list` by `by` places, still chosen; false when it cannot.
template <class Row> bool moveChosen(QTableView* view, ui::RowListModel* model, QList<Row>& list, int by)
{
    // With nothing chosen, row is -1 and a move down gives to = 0, which is a valid place; that is
    // why row is tested as well as to. In a list of three, row 2 moved by 1 gives 3 and is
    // refused.
    const int row = chosenRow(view);
    const int to = row + by;
    if (row < 0 || to < 0 || to >= list.size())
        return false;
    // The swap comes before the selection moves, because selecting the new row runs the selection
    // handlers, and for fields these read the entry now at that row.
    list.swapItemsAt(row, to);
    model->rowChanged(row);
    model->rowChanged(to);
    selectRow(view, to);
    return true;
}

} // namespace

bool editExtraData(QWidget* owner, const db::Database& connection, const db::RecordId& id, const QString& recordName,
                   ExtraDraft& draft)
{
    // The window works on its own copies of the draft's lists, so returning early here needs
    // nothing undone.
    FormDataTambahan window(connection, id, recordName, draft, owner);
    if (window.exec() != QDialog::Accepted)
        return false;
    // Read before draft is overwritten below, since result() does not carry the flag over. A
    // change kept from an earlier opening therefore still counts when this one changed nothing,
    // and OK returns true either way.
    const bool changed = draft.changed || window.changedAnything();
    draft = window.result();
    draft.changed = changed;
    return true;
}

FormDataTambahan::FormDataTambahan(const db::Database& connection, const db::RecordId& id, const QString& recordName,
                                   const ExtraDraft& draft, QWidget* owner)
    : QDialog(owner), connection_(connection), id_(id), recordName_(recordName), cameWith_(draft.fields),
      files_(draft.attachments)
{
    setObjectName(QStringLiteral("FormDataTambahan"));
    ui::frameWindow(this, kLook);
    setModal(true);
    // The index stored with each field points into cameWith_ and travels with the field when it is
    // moved, so its earlier state is found whatever row it ends in.
    for (qsizetype i = 0; i < draft.fields.size(); ++i)
        fields_.append({draft.fields.at(i), i});

    tabs_ = ui::named(new QTabWidget, "tabDataTambahan");

    // Fields.
    fieldList_ = listView("listIsian", &fieldModel_);
    value_ = ui::named(new QLineEdit, "textNilaiIsian");
    ui::limitLength(value_, db::kMaxFieldValueLength);
    auto* valueLabel = ui::named(new QLabel, "LabelNilaiIsian");
    valueLabel->setBuddy(value_);
    secret_ = ui::named(new QCheckBox, "checkRahasia");
    auto* add = button("cmTambahIsian");
    auto* rename = button("cmGantiNamaIsian");
    auto* remove = button("cmHapusIsian");
    auto* up = button("cmNaikIsian");
    auto* down = button("cmTurunIsian");
    auto* show = button("cmTampilkan");
    auto* copy = button("cmSalin");
    auto* history = button("cmRiwayat");
    auto* valueRow = new QGridLayout;
    valueRow->addWidget(valueLabel, 0, 0);
    valueRow->addWidget(value_, 0, 1);
    valueRow->addWidget(secret_, 0, 2);
    valueRow->setColumnStretch(1, 1);
    auto* fieldsPage = new QWidget;
    auto* fieldsLayout = new QVBoxLayout(fieldsPage);
    fieldsLayout->addWidget(fieldList_, 1);
    fieldsLayout->addLayout(new ui::ButtonRow({add, rename, remove}, {up, down}));
    fieldsLayout->addLayout(valueRow);
    fieldsLayout->addLayout(new ui::ButtonRow({show, copy, history}, {}));
    // Added without text, since applyCaptions labels the tabs by index. Fields must stay tab 0:
    // the captions and cmOK_Click both count on it.
    tabs_->addTab(fieldsPage, QString());

    // Files.
    fileList_ = listView("listLampiran", &fileModel_);
    fileList_->setAcceptDrops(true);
    fileList_->viewport()->setAcceptDrops(true);
    // A table's drag and drop events arrive at its viewport, not at the view itself, so the filter
    // sits there and sees them before the view handles them.
    fileList_->viewport()->installEventFilter(this);
    filesNote_ = ui::named(new QLabel, "LabelCatatanLampiran");
    filesNote_->setTextFormat(Qt::PlainText);
    filesNote_->setWordWrap(true);
    auto* addFile = button("cmTambahLampiran");
    auto* removeFile = button("cmHapusLampiran");
    auto* fileUp = button("cmNaikLampiran");
    auto* fileDown = button("cmTurunLampiran");
    auto* open = button("cmBuka");
    auto* saveAs = button("cmSimpanSebagai");
    auto* filesPage = new QWidget;
    auto* filesLayout = new QVBoxLayout(filesPage);
    filesLayout->addWidget(fileList_, 1);
    filesLayout->addLayout(new ui::ButtonRow({addFile, removeFile}, {fileUp, fileDown}));
    filesLayout->addLayout(new ui::ButtonRow({open, saveAs}, {}));
    filesLayout->addWidget(filesNote_);
    tabs_->addTab(filesPage, QString());

    status_ = ui::named(new QLabel, "LabelStatus");
    // The status can show a path the person chose; as plain text, characters in it that look like
    // markup are shown as they are.
    status_->setTextFormat(Qt::PlainText);
    auto* ok = ui::named(new ui::ThemedButton, "cmOK");
    auto* cancel = ui::named(new ui::ThemedButton, "cmBatal");
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(status_);
    layout->addLayout(new ui::ButtonRow({}, {ok, cancel}));

    // Pairs each button with its handler, so that the loop below connects them all through
    // connectGuarded in the same way.
    const std::pair<ui::ThemedButton*, void (FormDataTambahan::*)()> handlers[] = {
        {add, &FormDataTambahan::cmTambahIsian_Click},
        {rename, &FormDataTambahan::cmGantiNamaIsian_Click},
        {remove, &FormDataTambahan::cmHapusIsian_Click},
        {up, &FormDataTambahan::cmNaikIsian_Click},
        {down, &FormDataTambahan::cmTurunIsian_Click},
        {show, &FormDataTambahan::cmTampilkan_Click},
        {copy, &FormDataTambahan::cmSalin_Click},
        {history, &FormDataTambahan::cmRiwayat_Click},
        {addFile, &FormDataTambahan::cmTambahLampiran_Click},
        {removeFile, &FormDataTambahan::cmHapusLampiran_Click},
        {fileUp, &FormDataTambahan::cmNaikLampiran_Click},
        {fileDown, &FormDataTambahan::cmTurunLampiran_Click},
        {open, &FormDataTambahan::cmBuka_Click},
        {saveAs, &FormDataTambahan::cmSimpanSebagai_Click},
        {ok, &FormDataTambahan::cmOK_Click},
    };
    for (const auto& [b, handler] : handlers)
        common::connectGuarded(b, this, handler);
    // Reject leads to done(), which hides a shown secret and releases the hold on typed work, so
    // Cancel needs no handler of its own.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited comes from the person's typing and not from setText, so filling the box for
    // another row does not count as an edit.
    connect(value_, &QLineEdit::textEdited, this, [this](const QString& text) { valueEdited(text); });
    // Unlike textEdited, toggled also fires when the code calls setChecked; filling_ tells the two
    // apart.
    connect(secret_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            secretToggled(on);
    });

    // The colours and captions come before the selection is connected: PENGATURAN_BAHASA fills
    // both lists, so the rows exist by the time row 0 is chosen below.
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    // A shown value goes as soon as another row (or none) is chosen.
    connect(fieldList_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { fieldChosen(); });
    // Choosing a file drops the old status message, which spoke of an earlier action, and sets the
    // buttons for the new row.
    connect(fileList_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        status_->clear();
        updateButtons();
    });
    selectRow(fieldList_, fields_.isEmpty() ? -1 : 0);
    selectRow(fileList_, files_.isEmpty() ? -1 : 0);
    // Called directly as well, because a record without fields gets no selection change, and the
    // box and buttons must still be emptied and disabled.
    fieldChosen();
    ui::fixWindowSize(this, kLook);
}

FormDataTambahan::~FormDataTambahan()
{
    // Done before the values are wiped, so that the list goes back to the mask while the fields
    // are still whole.
    hideShown();
    // The values typed here that nothing else holds (the draft keeps its own).
    for (Field& f : fields_)
        if (f.field.secret)
            crypto::wipeIfLast(f.field.value);
}

void FormDataTambahan::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormDataTambahan::PENGATURAN_BAHASA()
{
    // The column headers, sizes and times are made for one language, so both lists are built again
    // here and not just relabelled.
    const int language = core::UiLanguage();
    setWindowTitle(kTitle.in(language).arg(recordName_));
    ui::applyCaptions(this, kCaptions, language);
    fieldList_->setAccessibleDescription(kFieldsDescription.in(language));
    fileList_->setAccessibleDescription(kFilesDescription.in(language));
    listFields();
    listFiles();
}

void FormDataTambahan::listFields()
{
    // The model holds functions that read fields_ when a cell is drawn, plus a row count fixed at
    // this call. A changed value therefore needs just rowChanged, while adding or removing a field
    // needs this method again.
    const int language = core::UiLanguage();
    const int row = fieldRow();
    fieldModel_->setColumns({{kNameColumn.in(language), [this](int row) { return fields_.at(row).field.name; }},
                             {.header = kValueColumn.in(language),
                              .display =
                                  [this](int row) {
                                      const db::CustomField& f = fields_.at(row).field;
                                      // A secret shows as the fixed mask unless it is the revealed
                                      // row. An empty secret shows as empty, so that a field still
                                      // to be filled in can be told from one that has a value.
                                      return !f.secret || row == shownRow_ || f.value.isEmpty() ? f.value : kMasked;
                                  },
                              .secret = true}},
                            int(fields_.size()));
    // The row chosen before is chosen again, or the last one if the list became shorter: with row
    // 2 chosen and two fields left, min(2, 1) picks row 1. Without a choice it stays -1.
    selectRow(fieldList_, std::min(row, int(fields_.size()) - 1));
}

void FormDataTambahan::listFiles()
{
    // Works as listFields does, over files_. The functions capture the language by value, so they
    // go on using it after this method has returned. The note is renewed here because the count
    // and total change with the list.
    const int language = core::UiLanguage();
    const int row = fileRow();
    fileModel_->setColumns(
        {{kNameColumn.in(language), [this](int row) { return files_.at(row).name; }},
         {kSizeColumn.in(language), [this, language](int row) { return sizeText(files_.at(row).size, language); }},
         {kAddedColumn.in(language),
          [this, language](int row) { return core::localTimeText(files_.at(row).addedMs, language); }}},
        int(files_.size()));
    selectRow(fileList_, std::min(row, int(files_.size()) - 1));
    updateFilesNote();
}

ExtraDraft FormDataTambahan::result() const
{
    ExtraDraft kept;
    // Read once, so that every value replaced under the same OK gets the same time.
    const qint64 now = platform::Clock::now().toMSecsSinceEpoch();
    for (const Field& f : fields_) {
        // A field added in this window has no earlier state, so it is kept as it stands, with no
        // history entry for what was typed before OK.
        if (f.origin < 0) {
            kept.fields << f.field;
            continue;
        }
        // The field as it came, under its name and kind now, given the value it has now: a secret's
        // value it had goes into its history.
        db::CustomField before = cameWith_.at(f.origin);
        before.name = f.field.name;
        before.secret = f.field.secret;
        kept.fields << db::withValue(before, f.field.value, now);
    }
    kept.attachments = files_;
    return kept;
}

int FormDataTambahan::fieldRow() const
{
    return chosenRow(fieldList_);
}

int FormDataTambahan::fileRow() const
{
    return chosenRow(fileList_);
}

// Every edit must pass through here. changed_ is not set back, so typing a value and then
// restoring it still counts as a change. The hold taken on the session lock is released in done().
void FormDataTambahan::touched()
{
    changed_ = true;
    common::SessionLock::holdTypedWork(this);
}

void FormDataTambahan::hideShown()
{
    if (shownRow_ < 0)
        return;
    const int row = shownRow_;
    // Cleared before the row is announced, because the value column compares the row with
    // shownRow_ as it draws; the other way round the value could be drawn again.
    shownRow_ = -1;
    // shownRow_ is a position and not a field, so it is checked against the list as it is now.
    if (row < fields_.size())
        fieldModel_->rowChanged(row); // the view lets go of the value
}

void FormDataTambahan::fieldChosen()
{
    // Runs when the selection changes, and is called directly where a field's content or kind
    // changed under the same row. It reads everything again from fields_, so fields_ must be up to
    // date first.
    hideShown();
    status_->clear();
    const int row = fieldRow();
    // Holds off secretToggled while the box is filled. Without it, moving from a plain field to a
    // secret one would tick the checkbox and be taken as an edit, marking the record changed.
    filling_ = true;
    const bool secret = row >= 0 && fields_.at(row).field.secret;
    // The echo mode is set before the text, so a secret is never put into a box that still shows
    // plain characters.
    value_->setEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    if (secret)
        ui::maskAsPassword(value_);
    common::CopyGuard::guardBox(value_, secret);
    // setText also clears the box's undo history, so Undo cannot bring the previous field's value
    // into this one.
    value_->setText(row >= 0 ? fields_.at(row).field.value : QString());
    secret_->setChecked(secret);
    filling_ = false;
    updateButtons();
}

void FormDataTambahan::valueEdited(const QString& text)
{
    const int row = fieldRow();
    if (row < 0 || filling_)
        return;
    // Stored at each keystroke, so there is nothing left to collect when the row changes or OK is
    // pressed.
    fields_[row].field.value = text;
    fieldModel_->rowChanged(row);
    touched();
}

void FormDataTambahan::secretToggled(bool secret)
{
    const int row = fieldRow();
    if (row < 0)
        return;
    // The flag is stored before fieldChosen runs, since that reads it to choose the echo mode, the
    // copy guard and which buttons are on.
    fields_[row].field.secret = secret;
    touched();
    fieldChosen();
}

// Must run after a change of selection, order or count in either list. With three fields, row 0
// can go down (1 < 3) but not up, and row 2 can go up but not down (3 < 3 fails).
void FormDataTambahan::updateButtons()
{
    const int row = fieldRow();
    const bool chosen = row >= 0;
    const bool secret = chosen && fields_.at(row).field.secret;
    // Each name must be one the constructor gave to a widget, since what findChild returns is used
    // directly.
    const auto enable = [this](const char* name, bool on) { findChild<QWidget*>(QLatin1String(name))->setEnabled(on); };
    enable("cmGantiNamaIsian", chosen);
    enable("cmHapusIsian", chosen);
    enable("cmNaikIsian", row > 0);
    enable("cmTurunIsian", chosen && row + 1 < fields_.size());
    enable("cmTampilkan", secret);
    enable("cmSalin", chosen);
    // History: the earlier values the field came with.
    const qsizetype origin = chosen ? fields_.at(row).origin : -1;
    // A value replaced in this window is not among these yet: result() adds it to the history at
    // OK, and it is listed when the window is next opened over that draft.
    enable("cmRiwayat", secret && origin >= 0 && !cameWith_.at(origin).history.isEmpty());
    value_->setEnabled(chosen);
    secret_->setEnabled(chosen);
    const int file = fileRow();
    enable("cmHapusLampiran", file >= 0);
    enable("cmNaikLampiran", file > 0);
    enable("cmTurunLampiran", file >= 0 && file + 1 < files_.size());
    enable("cmBuka", file >= 0);
    enable("cmSimpanSebagai", file >= 0);
}

void FormDataTambahan::updateFilesNote()
{
    // Adds up the recorded sizes, so stored files count towards the total without their bytes
    // being read.
    const int language = core::UiLanguage();
    qint64 total = 0;
    for (const db::Attachment& a : files_)
        total += a.size;
    filesNote_->setText(kFilesNote.in(language)
                            .arg(files_.size())
                            .arg(sizeText(total, language), sizeText(db::kMaxAttachmentBytesPerRecord, language)));
}

// `index` is the row being renamed, or -1 for a new field, and goes to nameRefusal so that it
// knows which of the fields the name is for.
std::optional<QString> FormDataTambahan::askName(const QString& title, const QString& current, qsizetype index)
{
    const int language = core::UiLanguage();
    QDialog prompt(this);
    prompt.setObjectName(QStringLiteral("FormNamaIsian"));
    ui::frameWindow(&prompt, kPromptLook);
    prompt.setWindowTitle(title);
    auto* label = ui::named(new QLabel(kNameLabel.in(language)), "LabelNamaIsian");
    auto* box = ui::named(new QLineEdit(current), "textNamaIsian");
    ui::limitLength(box, db::kMaxFieldNameLength);
    label->setBuddy(box);
    // Screen readers get the label without its shortcut mark and colon: "Field &name:" becomes
    // "Field name".
    box->setAccessibleName(QString(kNameLabel.in(language)).remove(u'&').remove(u':'));
    auto* ok = ui::named(new ui::ThemedButton, "cmOK");
    auto* cancel = ui::named(new ui::ThemedButton, "cmBatal");
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    auto* layout = new QVBoxLayout(&prompt);
    layout->addWidget(label);
    layout->addWidget(box);
    layout->addLayout(new ui::ButtonRow({}, {ok, cancel}));
    ui::applyCaptions(&prompt, std::span(kCaptions).last(2), language);
    connect(cancel, &QPushButton::clicked, &prompt, &QDialog::reject);
    // Captures by reference, which holds because exec() below keeps these locals alive for as long
    // as the button can be clicked. A refused name leaves the prompt open with the text as typed.
    connect(ok, &QPushButton::clicked, &prompt, [&] {
        QList<db::CustomField> others;
        for (const Field& f : fields_)
            others << f.field;
        const QString refusal = nameRefusal(others, index, box->text(), language);
        if (!refusal.isEmpty()) {
            MessageBox::exclamation(&prompt, title, refusal);
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
        prompt.accept();
    });
    common::Dress(&prompt, kPromptLook);
    ui::fixWindowSize(&prompt, kPromptLook);
    // With the whole name selected, typing replaces it, while an arrow key keeps it for a small
    // correction.
    box->selectAll();
    if (prompt.exec() != QDialog::Accepted)
        return std::nullopt;
    return box->text().trimmed();
}

void FormDataTambahan::cmTambahIsian_Click()
{
    const int language = core::UiLanguage();
    // Checked before the prompt, so nobody types a name that could not be added.
    if (fields_.size() >= db::kMaxFieldsPerRecord) {
        MessageBox::exclamation(this, kAddTitle.in(language), kTooManyFields.in(language).arg(db::kMaxFieldsPerRecord));
        return;
    }
    const std::optional<QString> name = askName(kAddTitle.in(language), QString(), -1);
    if (!name)
        return;
    db::CustomField added;
    added.name = *name;
    // The origin -1 marks the field as new, which makes result() keep it as it is and History stay
    // off.
    fields_.append({added, -1});
    listFields();
    touched();
    // Follows listFields, because the new row has to be in the model before it can be selected;
    // the selection then empties the value box for it.
    selectRow(fieldList_, int(fields_.size()) - 1);
    value_->setFocus(Qt::OtherFocusReason);
}

void FormDataTambahan::cmGantiNamaIsian_Click()
{
    const int row = fieldRow();
    if (row < 0)
        return;
    const std::optional<QString> name = askName(core::say(kRenameTitle), fields_.at(row).field.name, row);
    // Confirming the same name is not an edit, so it neither marks the record changed nor holds
    // the lock.
    if (!name || *name == fields_.at(row).field.name)
        return;
    // The origin stays as it was, so a renamed field keeps its earlier values; result() puts the
    // new name on them.
    fields_[row].field.name = *name;
    fieldModel_->rowChanged(row);
    touched();
}

void FormDataTambahan::cmHapusIsian_Click()
{
    const int row = fieldRow();
    if (row < 0)
        return;
    // Must come before the removal, while shownRow_ still points to the field it was set for.
    hideShown();
    fields_.removeAt(row);
    listFields();
    touched();
    selectRow(fieldList_, std::min(row, int(fields_.size()) - 1));
    // Removing row 0 of three leaves row 0 chosen but with another field in it. The selection
    // alone may not report that, so the box is refilled here and does not keep the removed value.
    fieldChosen();
}

void FormDataTambahan::cmNaikIsian_Click()
{
    // The revealed row is remembered by position, so it is hidden before the swap; otherwise the
    // neighbour moving into that row would be shown in its place. Moving down does the same.
    hideShown();
    if (moveChosen(fieldList_, fieldModel_, fields_, -1))
        touched();
}

void FormDataTambahan::cmTurunIsian_Click()
{
    hideShown();
    if (moveChosen(fieldList_, fieldModel_, fields_, 1))
        touched();
}

void FormDataTambahan::cmTampilkan_Click()
{
    const int row = fieldRow();
    if (row < 0 || !fields_.at(row).field.secret)
        return;
    // Reveals the value in both places: the list through shownRow_, the box through its echo mode.
    // The next fieldChosen() masks both again.
    shownRow_ = row;
    fieldModel_->rowChanged(row);
    value_->setEchoMode(QLineEdit::Normal);
}

void FormDataTambahan::cmSalin_Click()
{
    const int row = fieldRow();
    if (row < 0)
        return;
    // A plain value is copied without the timed clearing, so it gets the message that promises
    // none.
    const db::CustomField& field = fields_.at(row).field;
    if (!field.secret) {
        core::SecretClipboard::copyPlain(field.value);
        status_->setText(core::say(kCopiedKept));
        return;
    }
    core::SecretClipboard::copySecret(field.value);
    // The guard clears it after its delay, unless it is set never to.
    const bool clears = core::SecretClipboard::instance().timer().isActive();
    status_->setText(core::say(clears ? kCopied : kCopiedKept));
}

void FormDataTambahan::cmRiwayat_Click()
{
    const int row = fieldRow();
    if (row < 0 || fields_.at(row).origin < 0)
        return;
    // Each entry carries a function holding its own copy of the past value, so the dialog does not
    // reach into cameWith_.
    std::vector<FormRiwayatPassword::Entry> entries;
    for (const db::PastFieldValue& past : cameWith_.at(fields_.at(row).origin).history)
        entries.push_back({past.replacedMs, [value = past.value] { return value; }});
    FormRiwayatPassword dialog(
        std::move(entries), fields_.at(row).field.name,
        [this, row](const QString& value) {
            // Taking an earlier value back is an ordinary edit. If the field came with B and A is
            // taken back, OK stores A and B goes into the history. fieldChosen() then loads the
            // value into the box, masked again.
            fields_[row].field.value = value;
            touched();
            fieldChosen();
            fieldModel_->rowChanged(row);
        },
        this);
    dialog.exec();
}

void FormDataTambahan::cmTambahLampiran_Click()
{
    const int language = core::UiLanguage();
    const QString path =
        platform::FileDialogs::open(this, {kAddFileTitle.in(language), {kAllFiles.in(language)}, QDir::homePath()});
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        addFiles({path});
}

void FormDataTambahan::addFiles(const QStringList& paths)
{
    const int language = core::UiLanguage();
    for (const QString& path : paths) {
        // Judged against files_ as it stands now, so files added earlier in the same call count
        // too. A refused file is skipped and the next one is still tried.
        const FileToAdd file = checkFileToAdd(files_, path, language);
        if (!file.refusal.isEmpty()) {
            MessageBox::exclamation(this, kAddFileTitle.in(language), file.refusal);
            continue;
        }
        common::WorkProgress progress(this, kAddFileTitle.in(language), kReading.in(language).arg(file.name),
                                      kCancel.in(language), 400);
        const std::shared_ptr<common::JobProgress> job = progress.job();
        // The job captures copies of what it needs, because it reads on the worker while this
        // thread waits with the progress on show.
        std::optional<ReadFile> read = common::runUnlessCancelled(
            this, progress, [file, job, language] { return readFileToAdd(file, job->part(0, 1000), language); });
        progress.hide();
        if (progress.wasCanceled())
            return; // the files after it are not added either
        // A failed read ends the whole call, unlike a refusal before reading. Files added before
        // it stay in the list.
        if (!read || !read->bytes) {
            if (read && !read->refusal.isEmpty())
                MessageBox::exclamation(this, kAddFileTitle.in(language), read->refusal);
            return;
        }
        // The row number is left unset for a file added here, and bytesOf takes its content from
        // the entry itself while that number is 0.
        files_.append({.name = file.name,
                       .size = file.size,
                       .addedMs = platform::Clock::now().toMSecsSinceEpoch(),
                       .bytes = std::move(*read->bytes)});
        touched();
        listFiles();
        selectRow(fileList_, int(files_.size()) - 1);
    }
}

void FormDataTambahan::cmHapusLampiran_Click()
{
    const int row = fileRow();
    if (row < 0)
        return;
    files_.removeAt(row);
    listFiles();
    touched();
    selectRow(fileList_, std::min(row, int(files_.size()) - 1));
    // Called directly because the chosen row number can stay the same while the count drops: after
    // the first of two files is removed, row 0 is still chosen, but Move Down must go off.
    updateButtons();
}

void FormDataTambahan::cmNaikLampiran_Click()
{
    if (moveChosen(fileList_, fileModel_, files_, -1))
        touched();
}

void FormDataTambahan::cmTurunLampiran_Click()
{
    if (moveChosen(fileList_, fileModel_, files_, 1))
        touched();
}

// An entry whose row is 0 holds its own bytes, and the returned array shares them. For any other
// row the content is read anew at each call, so the caller wipes that copy after use.
QByteArray FormDataTambahan::bytesOf(int row) const
{
    const db::Attachment& file = files_.at(row);
    return file.row == 0 ? file.bytes : db::attachmentBytes(connection_, id_, file.row);
}

void FormDataTambahan::cmBuka_Click()
{
    const int row = fileRow();
    if (row < 0)
        return;
    const int language = core::UiLanguage();
    QByteArray bytes = bytesOf(row);
    QString error;
    const QString path = OpenedFiles::instance().place(files_.at(row).name, bytes, language, &error);
    // Wiped before the result is looked at, so a failure does not skip it. Bytes of a file added
    // here are left alone, since files_ still needs them for OK.
    if (files_.at(row).row != 0)
        crypto::wipeBytes(bytes.data(), std::size_t(bytes.size()));
    if (path.isEmpty()) {
        MessageBox::exclamation(this, kOpenTitle.in(language), error);
        return;
    }
    if (!platform::Launcher::openFileCopy(path))
        MessageBox::exclamation(this, kOpenTitle.in(language), kNotOpened.in(language).arg(files_.at(row).name));
}

void FormDataTambahan::cmSimpanSebagai_Click()
{
    const int row = fileRow();
    if (row < 0)
        return;
    const int language = core::UiLanguage();
    const QString name = files_.at(row).name;
    // No is the default answer, so pressing Enter without reading does not write a clear copy.
    if (MessageBox::question(this, kSaveAsTitle.in(language), kClearOnDisk.in(language).arg(name), MessageBox::No) !=
        MessageBox::Yes)
        return;
    const platform::FileDialogs::SaveAnswer answer =
        platform::FileDialogs::save(this, {.title = kSaveAsTitle.in(language),
                                           .filters = {kAllFiles.in(language)},
                                           .directory = QDir::home().filePath(QString(name).replace(u'/', u'_')),
                                           .defaultSuffix = {}});
    if (answer.path.isEmpty())
        return;
    // Read after the question and the dialog, so the content is not fetched when either is
    // answered with a refusal.
    QByteArray bytes = bytesOf(row);
    platform::safefiles::WholeFileWriter writer(answer.path);
    // Each step runs only if the one before it succeeded, so commit is not reached after a failed
    // write, and the writer's failure then gives the text to show.
    const bool written = writer.open() && writer.write(bytes) && writer.commit();
    if (files_.at(row).row != 0)
        crypto::wipeBytes(bytes.data(), std::size_t(bytes.size()));
    if (!written) {
        MessageBox::exclamation(this, kSaveAsTitle.in(language), writer.failure().text(language));
        return;
    }
    status_->setText(kSaved.in(language).arg(QDir::toNativeSeparators(answer.path)));
}

void FormDataTambahan::cmOK_Click()
{
    const int language = core::UiLanguage();
    // fieldRefusal gets the whole list and an index, so it can judge a field against the others.
    QList<db::CustomField> all;
    for (const Field& f : fields_)
        all << f.field;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString refusal = fieldRefusal(all, i, language);
        if (!refusal.isEmpty()) {
            // The tab and row are set before the message appears, so the field it speaks of is
            // already in view. The window then stays open at the first refusal, with every edit
            // kept.
            tabs_->setCurrentIndex(0);
            selectRow(fieldList_, int(i));
            MessageBox::exclamation(this, windowTitle(), refusal);
            return;
        }
    }
    accept();
}

// OK, Cancel, Escape and closing the window all end here, so it is the one place that gives back
// the hold taken by touched(). This comes before the base call, which ends exec().
void FormDataTambahan::done(int result)
{
    hideShown();
    common::SessionLock::releaseTypedWork(this);
    QDialog::done(result);
}

bool FormDataTambahan::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != fileList_->viewport())
        return QDialog::eventFilter(watched, event);
    // Collects the paths of local files and passes over other links, such as a web address, so a
    // drag of those alone gives an empty list.
    const auto localFiles = [](const QMimeData* data) {
        QStringList paths;
        if (data && data->hasUrls())
            for (const QUrl& url : data->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
        return paths;
    };
    switch (event->type()) {
    case QEvent::DragEnter:
    // Both events must be accepted for a drop to follow, as a move is judged anew after the entry.
    // Returning true keeps the view's own drag handling out.
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!localFiles(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return true;
        drop->acceptProposedAction();
        // Read once the drop has returned: the read's progress waits with an event loop of its own.
        QMetaObject::invokeMethod(
            this, [this, paths] { common::guarded(this, [&] { addFiles(paths); }); }, Qt::QueuedConnection);
        return true;
    }
    default: return QDialog::eventFilter(watched, event);
    }
}

} // namespace editors
