/*
 * Runs a modal window that turns ticked categories, two format boxes and a folder into export
 * files. The check list's model keeps one flag per category, and choice() gathers those flags and
 * the two boxes into one value when the export starts. cmEkspor_Click then refuses an incomplete
 * choice, asks about secrets in clear, hands the file list to writeExport and lets showResult tell
 * the outcome. The folder lives in folder_, and the text box merely displays it. The constructor
 * has to lay out the named widgets before AturKontrol runs, because captions and later lookups go
 * by object name.
 */
#include "transfer/FormEksporData.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/WindowHooks.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "platform/SystemInfo.h"
#include "ui/AccentFrame.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace transfer {

namespace {
using ui::named;
using ui::twipsToPixels;

constexpr quint32 kWindowColour = 0xE0E0E0;
constexpr quint32 kHintColour = 0xC0C0C0;
// Read through ui::fromBgr, with blue in the high byte: 0xFF0000 is pure blue here, not red. The
// two greys above read the same in either order.
constexpr quint32 kFrameCaptionColour = 0xFF0000;
// The most lines of left-out records a box lists; the rest are counted.
constexpr int kListedLeftOut = 20;

// Each key is the object name given to a widget in the constructor, or to the window itself, so a
// renamed widget needs its key renamed too. Indonesian comes first, then English.
const ui::Caption kCaptions[] = {
    {"FormEksporData", {"Ekspor Data", "Export Data"}},
    {"Label1", {"Kategori yang diekspor", "Categories to export"}},
    {"cmPilihSemua", {"Pilih &Semua", "Select &All"}},
    {"cmKosongkan", {"&Kosongkan", "Select &None"}},
    {"FrameFormatWeb", {"Format akun web", "Web accounts' format"}},
    {"cekCsvPeramban",
     {"CSV peramban (name, url, username, password, note)", "Browser CSV (name, url, username, password, note)"}},
    {"cekCsvKtn", {"CSV ktn (semua kolom, dapat diimpor kembali)", "ktn CSV (every column, imports back exactly)"}},
    {"LabelFormatLain",
     {"Buku Alamat: vCard (.vcf)\nUlang Tahun dan Agenda: iCalendar (.ics)\nIdentitas Pribadi dan Serial Software: "
      "CSV ktn",
      "Address Book: vCard (.vcf)\nBirthday and Agenda: iCalendar (.ics)\nPersonal Biodata and Software Serial: "
      "ktn CSV"}},
    {"Label2", {"Folder tujuan", "Destination folder"}},
    {"cmBrowse", {"Jelajahi...", "Browse..."}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmEkspor", {"&Ekspor", "&Export"}},
};

constexpr ui::Phrase kLocationHint{"Klik tombol 'Jelajahi...'", "Click 'Browse...'"};
constexpr ui::Phrase kBrowseTitle{"Pilih folder untuk berkas ekspor", "Select a folder for the exported files"};
constexpr ui::Phrase kNoCategory{"Silahkan pilih sedikitnya satu kategori!", "Please choose at least one category!"};
constexpr ui::Phrase kNoWebFormat{"Silahkan pilih sedikitnya satu format untuk akun web!",
                                  "Please choose at least one format for the web accounts!"};
constexpr ui::Phrase kNoFolder{"Silahkan klik 'Jelajahi...' untuk menentukan folder tujuan!",
                               "Please click 'Browse...' for the destination folder!"};
constexpr ui::Phrase kReplaceTitle{"Ganti Berkas?", "Replace Files?"};
constexpr ui::Phrase kReplaceQuestion{
    "Berkas berikut sudah ada di folder itu dan akan diganti:\n%1\n\nGanti berkas-berkas itu?",
    "These files are already in that folder and would be replaced:\n%1\n\nReplace them?"};
constexpr ui::Phrase kClearTitle{"Password Tanpa Enkripsi", "Passwords Not Encrypted"};
constexpr ui::Phrase kClearQuestion{
    "Berkas berikut akan memuat password, jawaban rahasia, serial key atau rahasia 2FA TANPA enkripsi. Siapa pun "
    "yang dapat membuka berkas itu dapat membacanya:\n%1\n\nLanjutkan ekspor?",
    "These files will hold passwords, security answers, serial keys or 2FA secrets NOT encrypted. Anyone who can "
    "open them can read them:\n%1\n\nGo on with the export?"};
// Replaces kClearQuestion when at least one file reports extras. Both texts take the same %1, the
// file names joined by line breaks, because one arg() call serves whichever is picked.
constexpr ui::Phrase kClearQuestionExtras{
    "Berkas berikut akan memuat password, jawaban rahasia, serial key, rahasia 2FA, isian rahasia atau berkas data "
    "TANPA enkripsi. Siapa pun yang dapat membuka berkas itu dapat membacanya:\n%1\n\nLanjutkan ekspor?",
    "These files will hold passwords, security answers, serial keys, 2FA secrets, secret fields or records' files NOT "
    "encrypted. Anyone who can open them can read them:\n%1\n\nGo on with the export?"};
constexpr ui::Phrase kDoneTitle{"Ekspor Data", "Export Data"};
constexpr ui::Phrase kWritten{"Data berhasil diekspor. Berkas yang ditulis:\n%1",
                              "The data was exported. Files written:\n%1"};
constexpr ui::Phrase kNothingWritten{"Tidak ada berkas yang ditulis.", "No file was written."};
constexpr ui::Phrase kLeftOut{"Tidak diekspor:\n%1", "Left out:\n%1"};
constexpr ui::Phrase kMoreLeftOut{"... dan %1 lainnya", "... and %1 more"};
constexpr ui::Phrase kFailed{"Berkas %1 tidak dapat ditulis:\n%2", "The file %1 could not be written:\n%2"};
constexpr ui::Phrase kWrittenBefore{"Berkas yang sudah ditulis tetap ada:\n%1", "The files already written stay:\n%1"};
constexpr ui::Phrase kNotWritten{"Berkas yang tidak ditulis:\n%1", "Files not written:\n%1"};

// The same value goes to frameWindow, Dress and fixWindowSize, so frame, colours and size rule are
// changed in one place. Designated initializers must keep the order in which the struct declares
// its fields.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kWindowColour,
    .size = {ui::Sizing::AtLeastDesign, 7200, 6000},
    .colouredKinds = ui::ColourWindow | ui::ColourFrames | ui::ColourCheckBoxes,
};

// Works on a copy of the box's palette and changes the Text role alone, for every colour group, so
// the other colours stay as they were.
void setTextColour(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

// False for an empty list. It lets cmEkspor_Click demand a web format only when one matters: the
// agenda alone passes with both format boxes cleared.
bool hasWebCategory(const QList<core::DataCategory>& categories)
{
    for (core::DataCategory c : categories)
        if (core::descriptor(c).group == core::CategoryGroup::AkunWeb)
            return true;
    return false;
}

} // namespace

// ---- the check list ----

CategoryCheckModel::CategoryCheckModel(QObject* parent) : QAbstractListModel(parent)
{
    // The array has no initializer in the class, so without this fill its flags would start with
    // indeterminate values.
    checked_.fill(true);
}

int CategoryCheckModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this list, and rows have no children.
    return parent.isValid() ? 0 : int(core::kCategoryCount);
}

QVariant CategoryCheckModel::data(const QModelIndex& index, int role) const
{
    // Turns away an invalid index, one of another model and one out of range, so the row can index
    // both checked_ and kCategories below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const std::size_t row = std::size_t(index.row());
    switch (role) {
    // The caption is looked up at each call and never stored, which is why languageChanged only
    // has to send a signal.
    case Qt::DisplayRole: return core::kCategories[row].caption.in(core::UiLanguage());
    case Qt::CheckStateRole: return checked_[row] ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

bool CategoryCheckModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Anything other than Checked, a partial check included, clears the flag.
    const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
    // A reference into the array, so the assignment below changes the model itself. The signal
    // goes out only on a real change, while an unchanged value still counts as accepted and
    // returns true.
    bool& place = checked_[std::size_t(index.row())];
    if (place != checked) {
        place = checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    return true;
}

Qt::ItemFlags CategoryCheckModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsUserCheckable the view would draw the boxes but not let a click change them.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

QList<core::DataCategory> CategoryCheckModel::checkedCategories() const
{
    // Row i stands for kCategories[i], so the result follows the table's order and not the order
    // of the clicks: row 3 ticked before row 0 still gives row 0's category first. Nothing ticked
    // gives an empty list.
    QList<core::DataCategory> categories;
    for (std::size_t i = 0; i < core::kCategoryCount; ++i)
        if (checked_[i])
            categories << core::kCategories[i].category;
    return categories;
}

void CategoryCheckModel::setAllChecked(bool checked)
{
    checked_.fill(checked);
    // One signal covers the whole range. Both ends are inclusive, hence the minus one: ten
    // categories end at row 9.
    emit dataChanged(index(0), index(int(core::kCategoryCount) - 1), {Qt::CheckStateRole});
}

void CategoryCheckModel::languageChanged()
{
    emit dataChanged(index(0), index(int(core::kCategoryCount) - 1), {Qt::DisplayRole});
}

// ---- the window ----

FormEksporData::FormEksporData(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormEksporData"));
    ui::frameWindow(this, kLook);
    setModal(true);

    // Parented to the window because a view does not take ownership of the model it is given.
    categories_ = new CategoryCheckModel(this);
    // Widgets are made without a parent here and get one when the layouts of the frame and the
    // window take them in.
    lstKategori_ = named(new QListView, "lstKategori");
    lstKategori_->setModel(categories_);
    common::CopyGuard::guardCopies(lstKategori_); // as every list of the program
    lstKategori_->setUniformItemSizes(true);
    lstKategori_->setMinimumHeight(twipsToPixels(2400));

    cekCsvPeramban_ = named(new QCheckBox, "cekCsvPeramban");
    cekCsvKtn_ = named(new QCheckBox, "cekCsvKtn");
    auto* frame = named(new ui::AccentFrame, "FrameFormatWeb");
    frame->setCaptionColour(ui::fromBgr(kFrameCaptionColour));
    auto* formats = new QVBoxLayout(frame);
    formats->addWidget(cekCsvPeramban_);
    formats->addWidget(cekCsvKtn_);

    TextLokasi_ = named(new QLineEdit, "TextLokasi");
    TextLokasi_->setMinimumWidth(twipsToPixels(3600));
    ui::setControlKind(TextLokasi_, ui::ControlKind::XPText);

    const auto button = [](const char* name) {
        auto* b = ui::designedButton(name);
        b->setMinimumSize(twipsToPixels(1215), twipsToPixels(375));
        return b;
    };
    ui::ThemedButton* cmPilihSemua = button("cmPilihSemua");
    ui::ThemedButton* cmKosongkan = button("cmKosongkan");
    ui::ThemedButton* cmBrowse = button("cmBrowse");
    ui::ThemedButton* cmBatal = button("cmBatal");
    ui::ThemedButton* cmEkspor = button("cmEkspor");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(120), twipsToPixels(120));
    grid->setVerticalSpacing(twipsToPixels(90));
    auto* label1 = named(new QLabel, "Label1");
    label1->setBuddy(lstKategori_);
    grid->addWidget(label1, 0, 0, 1, 3);
    grid->addWidget(lstKategori_, 1, 0, 1, 2);
    auto* picks = new QVBoxLayout;
    picks->addWidget(cmPilihSemua);
    picks->addWidget(cmKosongkan);
    // Takes up the spare height, so the two buttons stay at the top beside the list.
    picks->addStretch();
    grid->addLayout(picks, 1, 2);
    grid->addWidget(frame, 2, 0, 1, 3);
    auto* others = named(new QLabel, "LabelFormatLain");
    grid->addWidget(others, 3, 0, 1, 3);
    auto* label2 = named(new QLabel, "Label2");
    label2->setBuddy(TextLokasi_);
    grid->addWidget(label2, 4, 0);
    grid->addWidget(TextLokasi_, 4, 1);
    grid->addWidget(cmBrowse, 4, 2);
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(cmBatal);
    commands->addWidget(cmEkspor);
    grid->addLayout(commands, 5, 0, 1, 3);
    // Spare width goes to the middle column, which the folder box fills and the category list
    // spans.
    grid->setColumnStretch(1, 1);

    common::connectGuarded(cmPilihSemua, this, &FormEksporData::cmPilihSemua_Click);
    common::connectGuarded(cmKosongkan, this, &FormEksporData::cmKosongkan_Click);
    common::connectGuarded(cmBrowse, this, &FormEksporData::cmBrowse_Click);
    common::connectGuarded(cmBatal, this, &FormEksporData::cmBatal_Click);
    // writeExport may throw db::Error and cmEkspor_Click does not catch it, so the handler must
    // not be reached through a plain connect: Qt does not support exceptions leaving a slot.
    common::connectGuarded(cmEkspor, this, &FormEksporData::cmEkspor_Click);

    // The order counts: the room the layout needs depends on the captions and the fonts, so both
    // are set before the size is fixed.
    AturKontrol();
    PENGATURAN_WARNA();
    ui::fixWindowSize(this, kLook);
}

FormEksporData::~FormEksporData() = default;

void FormEksporData::showOver(core::MainWindowPort& main)
{
    // A new window for each call, so every opening starts with all categories ticked and no
    // folder. exec() returns once the window is closed, and its result is not used.
    FormEksporData window(main.portWindow());
    window.exec();
}

void FormEksporData::AturKontrol()
{
    // Typed text would never reach folder_, which is what the export uses.
    TextLokasi_->setReadOnly(true);
    cekCsvPeramban_->setChecked(true);
    cekCsvKtn_->setChecked(true);
    updateCaptions();
}

void FormEksporData::PENGATURAN_WARNA()
{
    // With the colours come the Close rule, always-on-top and the fonts.
    common::Dress(this, kLook);
}

void FormEksporData::updateCaptions()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    categories_->languageChanged();
    // Tests folder_ rather than the box's text, since the hint is text too and must not be taken
    // for a path.
    TextLokasi_->setText(folder_ ? *folder_ : kLocationHint.in(language));
    TextLokasi_->setToolTip(folder_ ? *folder_ : QString());
    setTextColour(TextLokasi_, folder_ ? QColor(Qt::black) : ui::fromBgr(kHintColour));
}

ExportChoice FormEksporData::choice() const
{
    return {.categories = categories_->checkedCategories(),
            .browserCsv = cekCsvPeramban_->isChecked(),
            .ktnCsv = cekCsvKtn_->isChecked()};
}

void FormEksporData::cmBrowse_Click()
{
    const QString folder = platform::FileDialogs::browseFolder(this, kBrowseTitle.in(core::UiLanguage()));
    // An empty answer leaves an earlier chosen folder in place.
    if (folder.isEmpty())
        return;
    folder_ = folder;
    updateCaptions();
}

void FormEksporData::cmPilihSemua_Click()
{
    categories_->setAllChecked(true);
}

void FormEksporData::cmKosongkan_Click()
{
    categories_->setAllChecked(false);
}

void FormEksporData::cmEkspor_Click()
{
    const int language = core::UiLanguage();
    // Taken once, so that the checks and the file list below work from the same choice.
    const ExportChoice chosen = choice();
    // Returns nothing, which lets each check below leave the handler with "return refuse(...)"
    // after the message, with the focus on the control to correct.
    const auto refuse = [&](const ui::Phrase& text, QWidget* focus) {
        platform::MessageBox::exclamation(this, QString(), text.in(language));
        focus->setFocus();
    };
    if (chosen.categories.isEmpty())
        return refuse(kNoCategory, lstKategori_);
    if (hasWebCategory(chosen.categories) && !chosen.browserCsv && !chosen.ktnCsv)
        return refuse(kNoWebFormat, cekCsvPeramban_);
    // The browse button is a local of the constructor, so it is found by name. refuse dereferences
    // the result, so this name must match the one given there.
    if (!folder_)
        return refuse(kNoFolder, findChild<QWidget*>(QStringLiteral("cmBrowse")));

    const QList<ExportFile> files = exportFiles(chosen);
    QStringList clear;
    bool anyExtras = false;
    for (const ExportFile& file : files) {
        // Fresh for each file, while anyExtras gathers over all of them. The loop does not stop at
        // the first hit because the question names every file concerned: with extras false for one
        // file and true for the next, a single question in the wider wording covers both.
        bool extras = false;
        if (holdsSecretsInClear(core::UserConnection(), file, &extras))
            clear << file.name;
        anyExtras = anyExtras || extras;
    }
    // Asked before writeExport, so any answer but Yes ends here with the folder untouched and the
    // window still open.
    if (!clear.isEmpty() &&
        platform::MessageBox::question(
            this, kClearTitle.in(language),
            (anyExtras ? kClearQuestionExtras : kClearQuestion).in(language).arg(clear.join(u'\n'))) !=
            platform::MessageBox::Yes)
        return;

    // folder_ is known to hold a value after the check above. The callback runs while writeExport
    // is under way, so capturing this is enough. Its question offers No as the default, so a stray
    // Enter replaces nothing.
    const ExportResult result =
        writeExport(core::UserConnection(), *folder_, files, platform::Clock::now(), language,
                    [this, language](const QStringList& there) {
                        return platform::MessageBox::question(this, kReplaceTitle.in(language),
                                                              kReplaceQuestion.in(language).arg(there.join(u'\n')),
                                                              platform::MessageBox::No) == platform::MessageBox::Yes;
                    });
    // A refused replacement wrote nothing and was the person's own answer, so no closing box
    // follows.
    if (!result.declined)
        showResult(result);
}

void FormEksporData::showResult(const ExportResult& result)
{
    const int language = core::UiLanguage();
    QStringList leftOut;
    // mid() copes with a shorter list. With 23 records left out, 20 are listed and the line below
    // adds "... and 3 more".
    for (const ImportMessage& m : result.leftOut.mid(0, kListedLeftOut))
        leftOut << m.in(language);
    if (result.leftOut.size() > kListedLeftOut)
        leftOut << kMoreLeftOut.in(language).arg(result.leftOut.size() - kListedLeftOut);

    QStringList parts;
    // A filled failure text is what marks a failed export. This branch returns without accept(),
    // so the window keeps its choices for another try. The file name and the reason go into one
    // arg() call, so a "%2" inside the name is not mistaken for a placeholder.
    if (!result.failure.isEmpty()) {
        // What was written stays written; the box tells where the export stopped.
        parts << kFailed.in(language).arg(result.failedFile, result.failure);
        if (!result.written.isEmpty())
            parts << kWrittenBefore.in(language).arg(result.written.join(u'\n'));
        if (!result.notWritten.isEmpty())
            parts << kNotWritten.in(language).arg(result.notWritten.join(u'\n'));
        if (!leftOut.isEmpty())
            parts << kLeftOut.in(language).arg(leftOut.join(u'\n'));
        platform::MessageBox::critical(this, kDoneTitle.in(language), parts.join(QStringLiteral("\n\n")));
        return;
    }
    // Reached without a failure, yet possibly with no file, as when none of the chosen categories
    // has records.
    parts << (result.written.isEmpty() ? kNothingWritten.in(language)
                                       : kWritten.in(language).arg(result.written.join(u'\n')));
    if (!leftOut.isEmpty())
        parts << kLeftOut.in(language).arg(leftOut.join(u'\n'));
    platform::MessageBox::information(this, kDoneTitle.in(language), parts.join(QStringLiteral("\n\n")));
    // Closes only when something was written; otherwise the window stays open for other
    // categories.
    if (!result.written.isEmpty())
        accept();
}

void FormEksporData::cmBatal_Click()
{
    reject();
}

} // namespace transfer
