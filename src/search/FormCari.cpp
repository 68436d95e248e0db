/*
 * Shows a modal dialog that looks for a criterion in one chosen column of a grid window. The
 * constructor builds the controls, then fills the column list, applies the look and the captions,
 * and fixes the size last. A click on the search button checks the input and has the grid window
 * do the finding, so the dialog keeps no result of its own. What was found is then read back from
 * that window's shown rows and presented as the settings ask, after which the dialog closes or
 * stays open for another search.
 */
#include "search/FormCari.h"

#include "common/ColumnListBox.h"
#include "common/Guarded.h"
#include "common/ModuleProcedures.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "desktop/MessageBox.h"
#include "manage/FormHasilPencarian.h"
#include "search/DialogButton.h"
#include "search/SortSearch.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace search {
namespace {

using core::Setting;
using platform::MessageBox;
using ui::twipsToPixels;

// Keyed by the object names the controls get in the constructor: renaming a control there without
// changing its row here leaves it without its caption. The two ":" labels have no row, as their
// text is the same in both languages.
const ui::Caption kCaptions[] = {
    {"cmCari", {"&Cari", "&Search"}},
    {"Label3", {"Dengan Kriteria", "with Criteria"}},
    {"Label1", {"Cari berdasarkan", "Search by"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmBantuan", {"&Bantuan", "&Help"}},
};
// After a search that found its record, while the dialog stays open; the same in both languages.
const QString kClosedCaption = QStringLiteral("&Tutup");

const ui::Phrase kNoCriterion = {"Silahkan isi kriteria yang ingin Anda cari!",
                                 "Please fill in the criteria you want to search!"};
const ui::Phrase kNotFound = {"Data tidak ditemukan", "File not found.."};
const QString kFoundTitle = QStringLiteral("Data Ditemukan!");

// How a found record is shown, by the position of the setting's list.
enum Display { InResultWindow = 0, InMessageBox = 1, GridOnly = 2 };

constexpr ui::Phrase kHelpPages[] = {{"Cari.html", "Search.html"}};
constexpr ui::ButtonPicture kPictures[] = {
    {"cmBantuan", "help-contents", "help"},
    {"cmBatal", "dialog-cancel", "cancel"},
    {"cmCari", "edit-find", "find"},
};
// The window, its frame and its buttons take the scheme's colour; buttons and labels the
// program's font, the criterion box only its family.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 4935, 1695},
    .helpPages = kHelpPages,
    .colouredKinds = ui::ColourWindow | ui::ColourFrames,
    .fonts = ui::FontKinds::ButtonsAndLabels,
    .pictures = {kPictures},
};

// The label has no parent yet; adding it to the frame's layout gives it one, which then deletes
// it. Without `text` it stays blank until PENGATURAN_BAHASA() fills it in.
QLabel* label(const char* name, const QString& text = {})
{
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

FormCari::FormCari(core::GridPort& window) : QDialog(window.gridWindow()), window_(window)
{
    setObjectName(QStringLiteral("FormCari"));
    setWindowTitle(QStringLiteral("---"));
    ui::frameWindow(this, kLook);
    setModal(true);

    auto* frame = new QGroupBox;
    frame->setObjectName(QStringLiteral("Frame1"));
    cmbCariBerdasarkan_ = new QComboBox;
    cmbCariBerdasarkan_->setObjectName(QStringLiteral("cmbCariBerdasarkan"));
    TextKriteria_ = new QLineEdit;
    TextKriteria_->setObjectName(QStringLiteral("TextKriteria"));
    ui::setControlKind(TextKriteria_, ui::ControlKind::XPText);
    TextKriteria_->setFont(ui::programFont());
    QLabel* label1 = label("Label1");
    QLabel* label3 = label("Label3");
    label1->setBuddy(cmbCariBerdasarkan_);
    label3->setBuddy(TextKriteria_);
    auto* rows = new QGridLayout(frame);
    rows->setContentsMargins(twipsToPixels(120), twipsToPixels(240), twipsToPixels(120), twipsToPixels(120));
    rows->setVerticalSpacing(twipsToPixels(90));
    rows->addWidget(label1, 0, 0);
    rows->addWidget(label("Label2", QStringLiteral(":")), 0, 1);
    rows->addWidget(cmbCariBerdasarkan_, 0, 2);
    rows->addWidget(label3, 1, 0);
    rows->addWidget(label("Label4", QStringLiteral(":")), 1, 1);
    rows->addWidget(TextKriteria_, 1, 2);
    rows->setColumnStretch(2, 1);

    ui::ThemedButton* help = dialogButton("cmBantuan", 975);
    ui::ThemedButton* cancel = dialogButton("cmBatal", 975);
    ui::ThemedButton* find = dialogButton("cmCari", 975);
    // Enter in the criterion box then starts the search.
    find->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(twipsToPixels(105));
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(find);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), twipsToPixels(75));
    layout->setSpacing(twipsToPixels(100));
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);

    // Each call carries on from the control the last one ended with, so their order matters. The
    // chain begins at the criterion, though the column list stands above it, because typing comes
    // first.
    setTabOrder(TextKriteria_, cmbCariBerdasarkan_);
    setTabOrder(cmbCariBerdasarkan_, find);
    setTabOrder(find, cancel);
    setTabOrder(cancel, help);
    TextKriteria_->setFocus();

    connect(help, &QPushButton::clicked, this, &FormCari::cmBantuan_Click);
    connect(cancel, &QPushButton::clicked, this, &FormCari::cmBatal_Click);
    connect(find, &QPushButton::clicked, this, &FormCari::cmCari_Click);

    // These need the controls made above. The size is fixed after them, since the column names,
    // fonts and captions all affect the room the controls need.
    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
}

FormCari::~FormCari() = default;

void FormCari::showOver(core::GridPort& window, const QString& caption)
{
    // The dialog lives only until exec() returns, so each opening starts with an empty criterion.
    // An empty `caption` leaves the "---" title from the constructor.
    FormCari dialog(window);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.exec();
}

void FormCari::AturKontrol()
{
    // The position chosen in this list goes to findAndMakeCurrent() as it is, so the order of the
    // entries has to agree with the way the window counts its columns.
    common::fillColumnList(*cmbCariBerdasarkan_, window_->currentCategory());
    // The Close rule, always-on-top and the fonts come with the window's look.
}

void FormCari::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormCari::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

void FormCari::cmBantuan_Click()
{
    common::OpenHelpPageOf(kLook, this);
}

void FormCari::cmBatal_Click()
{
    // showOver() ignores what exec() returns, so this differs from accept() in nothing but the
    // result code, and it also serves once the button reads "&Tutup".
    reject();
}

void FormCari::cmCari_Click()
{
    const int language = core::UiLanguage();
    const QString criterion = TextKriteria_->text();
    // Only a text of no characters is turned away: a single blank passes and is searched for as
    // typed.
    if (criterion.isEmpty()) {
        MessageBox::exclamation(this, QString(), kNoCriterion.in(language));
        TextKriteria_->setFocus();
        return;
    }
    if (!window_ || !window_->currentCategory())
        return;
    core::GridPort& window = *window_.get();
    // Stays false unless the search completes. A search that guarded() reports as failed leaves at
    // once, so a failure is not mistaken for a record that does not exist.
    bool found = false;
    if (!common::guarded(this,
                       [&] { found = window.findAndMakeCurrent(cmbCariBerdasarkan_->currentIndex(), criterion); }))
        return;
    if (!found) {
        MessageBox::exclamation(this, QString(), kNotFound.in(language));
        return;
    }
    // Comes before the dialog may close, because the result window and the message box have it as
    // their parent and are waited for here.
    showFound();
    if (core::MainSettings::instance().isOn(Setting::CekTutupFormCAri))
        accept();
    else
        findChild<ui::ThemedButton*>(QStringLiteral("cmBatal"))->setText(kClosedCaption);
}

void FormCari::showFound()
{
    // 0 opens the result window and 1 the message box; 2, like any value outside the list, adds
    // nothing to what the grid shows.
    switch (core::MainSettings::instance().value(Setting::cmbHasilPencarian)) {
    case InResultWindow: {
        manage::FormHasilPencarian result(this);
        // The text and the flag for a secret are both taken from the rows shown now, so they have
        // to be read together, with no change to the grid between them.
        result.setText(searchResultText(window_->shownRows()), searchResultHoldsSecret(window_->shownRows()));
        result.exec();
        break;
    }
    case InMessageBox:
        MessageBox::information(this, kFoundTitle, searchResultLines(window_->shownRows()).join(QLatin1Char('\n')));
        break;
    default: break; // the grid alone
    }
}

} // namespace search
