/*
 * Lets the user reduce the manage grid to one column of the current category, sorted or in stored
 * order. showOver finds or makes the dialog and runs it modally; OK turns the two list positions
 * into a query through gridViewQuery and hands it to the grid, and Cancel has the grid refresh
 * itself. The dialog ends in two ways: hidden, it is reused with its choices, while the unloaded_
 * flag marks one that is waiting to be deleted and must not be shown again.
 */
#include "views/FormFilter.h"

#include "common/ColumnListBox.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/CategoryListing.h"
#include "core/Language.h"
#include "core/SharedState.h"
#include "db/Schema.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace views {
namespace {

using ui::twipsToPixels;

// The names on the left are the object names the constructor gives the controls, so the two have
// to change together.
const ui::Caption kCaptions[] = {
    {"LabelMode", {"Filter Dengan Mode :", "Mode of Filter :"}},
    {"cekTutupForm", {"Tutup Setelah DiFilter", "Close window after Filtered"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmOK", {"&OK", "&OK"}},
};

// The order is that of GridViewMode's values, because cmOK_Click casts the list's index straight
// to the mode. A new text needs its enum value at the same position.
const char* const kModes[] = {
    "Ascending / A to Z / Terurut Dari Awal",
    "Descending / Z to A / Terurut Dari Akhir",
    "Normal / No Filter /Tidak Ada Filter",
};

const ui::Phrase kCaptionStart = {"Filter Data (@", "Filter Of Data (@"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 5025, 2040},
    .colouredKinds = ui::ColourWindow | ui::ColourCheckBoxes,
};

ui::ThemedButton* commandButton(const char* name, const char* caption)
{
    auto* b = ui::designedButton(name, QString::fromUtf8(caption));
    // Qt makes a push button in a dialog auto-default, so Enter in another control could press it;
    // this turns that off.
    b->setAutoDefault(false);
    b->setMinimumSize(twipsToPixels(975), twipsToPixels(375));
    return b;
}

// The list is given at least 321 pixels (4815 / 15), so long column names have room.
QComboBox* pickList(const char* name)
{
    auto* list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    list->setMinimumWidth(twipsToPixels(4815));
    return list;
}

// The buddy has to exist already, which is why the constructor makes both lists before their
// headings. The text set here shows only until AturKontrol replaces it.
QLabel* heading(const char* name, QWidget* buddy)
{
    auto* label = new QLabel(QStringLiteral("label....."));
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Column names are taken from the schema by position, so no text from the dialog reaches the
// query. Position 2 with Descending gives the table's third column alone, ordered by itself from
// the end.
std::optional<db::Query> gridViewQuery(core::DataCategory category, GridViewMode mode, int position)
{
    const db::TableSchema* table = db::findTable(QLatin1String(core::descriptor(category).table));
    if (!table)
        return std::nullopt;
    const db::Query all = db::Query::all(table->name);
    const bool personal = core::descriptor(category).group == core::CategoryGroup::AkunDesktop;
    // This comes before the position check on purpose: the whole table needs no column, so even
    // position -1, a list with nothing selected, gives a query here.
    if (mode == GridViewMode::Normal && personal)
        return all;
    // Also catches the -1 a combo box reports when it is empty or has no selection.
    if (position < 0 || position >= table->columns.size())
        return std::nullopt;
    const db::Query column = all.selecting({table->columns[position]});
    switch (mode) {
    case GridViewMode::Ascending: return column.orderedBy(table->columns[position], true);
    case GridViewMode::Descending: return column.orderedBy(table->columns[position], false);
    case GridViewMode::Normal: return column;
    }
    // Reached only when the mode holds a number outside the enum.
    return std::nullopt;
}

void FormFilter::showOver(core::GridPort& window)
{
    // The dialog is the manage window's child and goes with it: hidden by OK it keeps its
    // choices for the next showing; a new manage window makes a new one.
    QPointer<FormFilter>& dialog = core::keptDialog<FormFilter>();
    // After Cancel the old dialog can still exist for a moment, because deleteLater waits for the
    // event loop. The pointer is then not yet null, and only the flag tells that a new dialog is
    // needed.
    if (!dialog || dialog->isUnloaded()) {
        dialog = new FormFilter(window);
        ui::centreOnScreen(dialog);
    }
    // Returns when the dialog is hidden, since hiding a QDialog ends its exec(); both button
    // handlers rely on this.
    dialog->exec();
}

// The controls get their object names before AturKontrol applies the captions, and the size is
// fixed last, when the texts and the look are in place.
FormFilter::FormFilter(core::GridPort& window) : QDialog(window.gridWindow()), grid_(window)
{
    setObjectName(QStringLiteral("FormFilter"));
    setWindowTitle(QStringLiteral("Filter Data"));
    setModal(true);
    ui::frameWindow(this, kLook);

    CMBFilterBerdasarkan_ = pickList("CMBFilterBerdasarkan");
    cmbMode_ = pickList("cmbMode");
    LabelFilter_ = heading("LabelFilter", CMBFilterBerdasarkan_);
    QLabel* labelMode = heading("LabelMode", cmbMode_);
    cekTutupForm_ = new QCheckBox(QStringLiteral("Tutup Setelah Disorot"));
    cekTutupForm_->setObjectName(QStringLiteral("cekTutupForm"));
    cekTutupForm_->setChecked(true);
    ui::makeStyledCheckBox(cekTutupForm_, 9.75);
    auto* batal = commandButton("cmBatal", "&Batal");
    auto* ok = commandButton("cmOK", "&OK");

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(90), twipsToPixels(105));
    whole->setSpacing(twipsToPixels(30));
    whole->addWidget(LabelFilter_);
    whole->addWidget(CMBFilterBerdasarkan_);
    whole->addSpacing(twipsToPixels(90));
    whole->addWidget(labelMode);
    whole->addWidget(cmbMode_);
    whole->addSpacing(twipsToPixels(90));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cekTutupForm_);
    bottom->addStretch();
    bottom->addWidget(batal);
    bottom->addWidget(ok);
    whole->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, &FormFilter::cmOK_Click);
    connect(batal, &QPushButton::clicked, this, &FormFilter::cmBatal_Click);

    AturKontrol();
    PENGATURAN_WARNA();
    ui::fixWindowSize(this, kLook);
}

void FormFilter::AturKontrol()
{
    const int language = core::UiLanguage();
    const auto category = grid_.currentCategory();
    // Without a current category the heading and the title keep the texts the constructor gave
    // them.
    if (category) {
        const QString caption = grid_.categoryCaption(*category);
        LabelFilter_->setText(QStringLiteral("Filter data pada akun ") + caption + QStringLiteral(" berdasarkan :"));
        setWindowTitle(grid_.categoryDialogCaption(kCaptionStart.in(language), *category));
    }
    // The category's columns by name, item i for column i of its table.
    common::fillColumnList(*CMBFilterBerdasarkan_, category);
    ui::applyCaptions(this, kCaptions, language);
    // Emptied first so that another call doesn't list the modes twice.
    cmbMode_->clear();
    for (const char* mode : kModes)
        cmbMode_->addItem(QString::fromUtf8(mode));
    cmbMode_->setCurrentIndex(0);
    // The Close command, always-on-top and the fonts come with the window's look.
}

void FormFilter::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormFilter::cmOK_Click()
{
    const auto category = grid_.currentCategory();
    const int mode = cmbMode_->currentIndex();
    // The range check has to come before the cast to GridViewMode, as the index is -1 when nothing
    // is selected.
    if (category && mode >= 0 && mode < int(std::size(kModes))) {
        common::guarded(this, [&] {
            grid_.showView(gridViewQuery(*category, GridViewMode(mode), CMBFilterBerdasarkan_->currentIndex()));
        });
    }
    grid_.setRecordCommandsEnabled(false);
    // Hides without setting unloaded_, so showOver brings the same dialog back. With the box clear
    // the dialog stays open and the user can try another column.
    if (cekTutupForm_->isChecked())
        hide();
}

void FormFilter::cmBatal_Click()
{
    // The full grid again, as the grid's Refresh item gives it, then the dialog ends.
    grid_.refresh();
    // Set before the deletion is asked for, so a showOver that comes in between makes a new dialog
    // instead of reviving this one.
    unloaded_ = true;
    hide();
    // Deletion is put off because this runs inside a click signal of the dialog's own button.
    deleteLater();
}

} // namespace views
