/*
 * Builds the sort dialog and turns its two list positions into a query for the manage window's
 * grid. The constructor lays out the widgets, then fills, colours and sizes them; showOver decides
 * whether the kept dialog still fits, runs it modally and deletes it after a Cancel. OK asks
 * sortSource for the query and hands it to the grid through the guarded call. The dialog lives in
 * the slot of core::keptDialog, which showOver and kept share.
 */
#include "search/FormSorot.h"

#include "common/ColumnListBox.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "core/SharedState.h"
#include "search/DialogButton.h"
#include "search/SortSearch.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace search {
namespace {

using ui::twipsToPixels;

// Rows go by object name, so a renamed widget needs its row renamed too. LabelSorot has none,
// because AturKontrol builds its text from the category's caption.
const ui::Caption kCaptions[] = {
    {"LabelMode", {"Sorot Dengan Mode :", "Mode of Sort :"}},
    {"cekTutupForm", {"Tutup Setelah Disorot", "Close window after sorted"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmOK", {"&OK", "&OK"}},
};
const ui::Phrase kCaption = {"Sorot Data (@", "Sort Of Data (@"};
// The same in both languages.
const QStringList kModes = {QStringLiteral("Ascending / A to Z / Terurut Dari Awal"),
                            QStringLiteral("Descending / Z to A / Terurut Dari Akhir"),
                            QStringLiteral("Normal / No Sort /Tidak Ada Sorot")};

// The window, its two buttons and the check box take the scheme's colour. The window grows
// where a long category name needs it.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 5010, 2040},
    .colouredKinds = ui::ColourWindow | ui::ColourCheckBoxes,
};

} // namespace

// The category and user are noted at loading, so that showOver can later tell whether the lists
// still fit.
FormSorot::FormSorot(core::GridPort& window, QWidget* owner)
    : QDialog(owner), window_(window), category_(window.currentCategory()), user_(core::Session::instance().userName())
{
    setObjectName(QStringLiteral("FormSorot"));
    setWindowTitle(QStringLiteral("Sorot Data"));
    ui::frameWindow(this, kLook);
    setModal(true);

    LabelSorot_ = new QLabel(QStringLiteral("label....."));
    LabelSorot_->setObjectName(QStringLiteral("LabelSorot"));
    CmbSorotBerdasarkan_ = new QComboBox;
    CmbSorotBerdasarkan_->setObjectName(QStringLiteral("CmbSorotBerdasarkan"));
    LabelSorot_->setBuddy(CmbSorotBerdasarkan_);
    auto* labelMode = new QLabel(QStringLiteral("label....."));
    labelMode->setObjectName(QStringLiteral("LabelMode"));
    cmbMode_ = new QComboBox;
    cmbMode_->setObjectName(QStringLiteral("cmbMode"));
    labelMode->setBuddy(cmbMode_);
    for (QComboBox* list : {CmbSorotBerdasarkan_, cmbMode_})
        list->setFixedHeight(twipsToPixels(375));
    cekTutupForm_ = new QCheckBox(QStringLiteral("Tutup Setelah Disorot"));
    cekTutupForm_->setObjectName(QStringLiteral("cekTutupForm"));
    // Runs at loading only: a dialog that is kept and shown again holds the tick as the user left
    // it.
    cekTutupForm_->setChecked(true);
    ui::makeStyledCheckBox(cekTutupForm_, 9.75);
    ui::ThemedButton* cancel = dialogButton("cmBatal", 735);
    ui::ThemedButton* ok = dialogButton("cmOK", 735);
    ok->setDefault(true);

    // Giving the layout the dialog as parent makes the dialog own the widgets added below, which
    // were created without a parent.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(75), twipsToPixels(105));
    layout->setSpacing(twipsToPixels(60));
    layout->addWidget(LabelSorot_);
    layout->addWidget(CmbSorotBerdasarkan_);
    layout->addSpacing(twipsToPixels(60));
    layout->addWidget(labelMode);
    layout->addWidget(cmbMode_);
    layout->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(twipsToPixels(105));
    bottom->addWidget(cekTutupForm_);
    bottom->addStretch();
    bottom->addWidget(cancel);
    bottom->addWidget(ok);
    layout->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, &FormSorot::cmOK_Click);
    connect(cancel, &QPushButton::clicked, this, &FormSorot::cmBatal_Click);

    // Texts and look go in before the size is fixed; sized earlier, the window would be measured
    // with the placeholder labels.
    AturKontrol();
    PENGATURAN_WARNA();
    ui::fixWindowSize(this, kLook);
}

FormSorot::~FormSorot() = default;

void FormSorot::AturKontrol()
{
    // Without a category the placeholder label and the plain title from the constructor stay.
    if (category_) {
        const QString caption = window_->categoryCaption(*category_);
        LabelSorot_->setText(QStringLiteral("Sorot data pada akun ") + caption + QStringLiteral(" berdasarkan :"));
        setWindowTitle(window_->categoryDialogCaption(kCaption.in(core::UiLanguage()), *category_));
    }
    common::fillColumnList(*CmbSorotBerdasarkan_, category_);
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    // cmOK_Click passes the list position as the mode, so kModes must keep the order of SortMode:
    // 0 ascending, 1 descending, 2 unsorted. Refilling puts the choice back to ascending.
    cmbMode_->clear();
    cmbMode_->addItems(kModes);
    cmbMode_->setCurrentIndex(0);
    // The Close rule, always-on-top and the fonts come with the window's look.
}

void FormSorot::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

// The slot is a QPointer, so this turns null by itself when the dialog is destroyed along with its
// parent.
FormSorot* FormSorot::kept()
{
    return core::keptDialog<FormSorot>();
}

void FormSorot::showOver(core::GridPort& window)
{
    core::MainWindowPort* main = window.mainWindow();
    QWidget* owner = main ? main->portWindow() : window.gridWindow();
    QPointer<FormSorot>& dialog = core::keptDialog<FormSorot>();
    // Deleting clears the QPointer, so the next test finds it null and loads a new dialog. A
    // dialog kept for one category and asked for over another takes this path.
    if (dialog && (dialog->parentWidget() != owner || dialog->category_ != window.currentCategory() ||
                   dialog->user_ != core::Session::instance().userName()))
        delete dialog.data();
    if (!dialog)
        dialog = new FormSorot(window, owner);
    // A kept dialog may still refer to an earlier manage window; it must point at this one before
    // exec, since OK sorts whatever window_ refers to.
    dialog->window_ = window;
    dialog->exec();
    // exec runs its own event loop, in which the owner may go and take the dialog with it, so the
    // pointer is tested again before the flag is read.
    if (dialog && dialog->unloaded_)
        delete dialog.data();
}

void FormSorot::cmOK_Click()
{
    // A sort that fails has shown the error box; the dialog then stays open over the grid,
    // which shows what it showed before.
    bool failed = false;
    // With the window gone or no category current, nothing is sorted and this does not count as a
    // failure: the dialog still hides when ticked.
    if (const auto category = window_ ? window_->currentCategory() : std::nullopt) {
        core::GridPort& window = *window_.get();
        failed = !common::guarded(this, [&] {
            const auto source = sortSource(*category, CmbSorotBerdasarkan_->currentIndex(), cmbMode_->currentIndex(),
                                           window.rowSource());
            // The unsorted mode gives no query, so the grid is left untouched.
            if (source)
                window.showQuery(*source);
        });
    }
    // Hiding a modal dialog ends its exec; unloaded_ stays false, so showOver keeps the dialog and
    // its choices.
    if (!failed && cekTutupForm_->isChecked())
        hide();
}

void FormSorot::cmBatal_Click()
{
    // Only a mark: showOver deletes the dialog once exec has returned, not while its own button's
    // signal is still being handled.
    unloaded_ = true;
    reject();
}

} // namespace search
