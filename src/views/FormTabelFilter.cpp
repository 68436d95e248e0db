/*
 * Shows one column of the current personal-data category in the main list, from a window that
 * stays open beside it. The constructor and each activation run the same three set-up steps, which
 * read the category and language afresh from the main window and the shared state. The entry
 * chosen in the list is an index into columnViewRows, and View passes that row's query, column and
 * width to the main window. Close marks the window as unloaded, closes it and then asks for the
 * full list.
 */
#include "views/FormTabelFilter.h"

#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/CategoryListing.h"
#include "core/Language.h"
#include "core/MainWindowPort.h"
#include "core/SharedState.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"
#include "views/ColumnViewRows.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace views {
namespace {

using ui::twipsToPixels;

// The first row names the window itself, so its title changes with the language like the captions
// of its controls.
const ui::Caption kCaptions[] = {
    {"FormTabelFilter", {"Tabel Filter", "Filter Table"}},
    {"Label1", {"Filter Berdasarlkan : ", "Filter As : "}},
    {"cmLihat", {"&Lihat", "&View"}},
    {"cmTutup", {"&Tutup", "&Close"}},
};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 5040, 1230},
    .colouredKinds = ui::ColourWindow | ui::ColourFrames,
};

ui::ThemedButton* commandButton(const char* name)
{
    auto* b = ui::designedButton(name);
    b->setAutoDefault(false);
    b->setFixedSize(twipsToPixels(1095), twipsToPixels(345));
    return b;
}

} // namespace

FormTabelFilter* FormTabelFilter::showOver(core::MainWindowPort& main)
{
    // One window at a time; it belongs to the main window and goes with it.
    QPointer<FormTabelFilter>& open = core::keptDialog<FormTabelFilter>();
    // A closed window may still await deletion, so the flag is tested as well as the pointer. An
    // open one is reused where it stands; only a new one is centred.
    if (!open || open->isUnloaded()) {
        open = new FormTabelFilter(main);
        ui::centreOnScreen(open);
    }
    open->show();
    open->activateWindow();
    return open;
}

FormTabelFilter::FormTabelFilter(core::MainWindowPort& main) : QDialog(main.portWindow()), main_(main)
{
    setObjectName(QStringLiteral("FormTabelFilter"));
    // close() therefore also deletes the window, and the kept QPointer becomes null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::frameWindow(this, kLook);

    auto* frame = new QGroupBox;
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("Label1"));
    cmbFilter_ = new QComboBox;
    cmbFilter_->setObjectName(QStringLiteral("cmbFilter"));
    cmbFilter_->setMinimumWidth(twipsToPixels(2175));
    label->setBuddy(cmbFilter_);
    auto* lihat = commandButton("cmLihat");
    auto* tutup = commandButton("cmTutup");

    auto* row = new QHBoxLayout;
    row->addWidget(cmbFilter_, 1);
    row->addWidget(lihat);
    row->addWidget(tutup);
    auto* inside = new QVBoxLayout(frame);
    inside->addWidget(label);
    inside->addLayout(row);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(twipsToPixels(120), 0, twipsToPixels(120), twipsToPixels(120));
    whole->addWidget(frame);

    connect(lihat, &QPushButton::clicked, this, &FormTabelFilter::cmLihat_Click);
    connect(tutup, &QPushButton::clicked, this, &FormTabelFilter::cmTutup_Click);

    // The load: set-up, the Close command taken away (with the colours), captions.
    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
}

// Fills the list so that entry k stands for row k of columnViewRows. This holds only while the
// category's listColumns and its rows have the same order: for the identity, entry 2 must be the
// birth column, as row 2 is the joined text.
void FormTabelFilter::AturKontrol()
{
    const auto category = main_.currentCategory();
    const auto rows = category ? columnViewRows(*category) : std::span<const ColumnViewRow>();
    if (rows.empty()) {
        hide(); // a web account has no column view; the entries stay as they were
    } else {
        // The titles of the category's list columns, in the list's order; entry k selects
        // row k. They come from the category's table, not from the list, which shows one
        // column while a view stands.
        const auto columns = core::descriptor(*category).listColumns;
        const int language = core::UiLanguage();
        // Set-up runs at every activation, so without this the entries would pile up.
        cmbFilter_->clear();
        for (const core::ListColumn& c : columns)
            cmbFilter_->addItem(c.header.in(language));
    }
    // Each set-up puts the choice back on the first entry, so coming back from another window
    // resets it. An empty list is left at index -1.
    if (cmbFilter_->count() > 0)
        cmbFilter_->setCurrentIndex(0);
    // Always-on-top and the fonts come with the window's look (PENGATURAN_WARNA).
}

void FormTabelFilter::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormTabelFilter::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

// Captions come last, so they are applied to a window already set up and coloured.
void FormTabelFilter::Form_Activate()
{
    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
}

bool FormTabelFilter::event(QEvent* event)
{
    // The flag keeps a window that is closing from being set up once more. The event still goes on
    // to QDialog, which does its own work with it.
    if (event->type() == QEvent::WindowActivate && !unloaded_)
        Form_Activate();
    return QDialog::event(event);
}

void FormTabelFilter::cmLihat_Click()
{
    // Read again here because the main window stays usable and its category may have changed since
    // the list was filled.
    const auto category = main_.currentCategory();
    if (!category)
        return;
    const auto rows = columnViewRows(*category);
    const int entry = cmbFilter_->currentIndex();
    // Covers an empty list (-1) and a category without rows, where every entry is out of range.
    if (entry < 0 || entry >= int(rows.size()))
        return;
    common::guarded(this, [&] {
        const int language = core::UiLanguage();
        const ColumnViewRow& row = rows[std::size_t(entry)];
        // The header text and the width both come from the one language value read above, so they
        // match.
        main_.listOneColumn(columnViewQuery(*category), columnViewColumn(row, language), row.width(language));
    });
}

void FormTabelFilter::cmTutup_Click()
{
    // Has to come before close(): from here on activations are ignored, and showOver makes a new
    // window.
    unloaded_ = true;
    close();
    // Using main_ after close() works because Qt deletes a WA_DeleteOnClose window later, through
    // the event loop.
    main_.refreshList();
}

} // namespace views
