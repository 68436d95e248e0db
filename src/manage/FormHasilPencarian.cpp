/*
 * Shows a given text read-only beside three buttons for saving, copying and closing. setText keeps
 * the string in text_ as well as in the box, and Save and Copy work from text_, because the box
 * would hand back plain line feeds instead of CR LF. The secret flag arrives with the text, guards
 * the box and goes along with each copy.
 */
#include "manage/FormHasilPencarian.h"

#include "common/CopyGuard.h"
#include "common/ShownText.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QGridLayout>
#include <QPlainTextEdit>

namespace manage {
namespace {

using ui::twipsToPixels;

constexpr quint32 kWindowColour = 0xE0E0E0;

const ui::Caption kCaptions[] = {
    {"cmSimpan", {"&Simpan", "&Save"}},
    {"cmSalin", {"&Salin", "&Copy All"}},
    {"cmTutup", {"&Tutup", "&Close"}},
};

constexpr ui::ButtonPicture kPictures[] = {
    {"cmSimpan", "document-save", "save"},
    {"cmSalin", "edit-copy", "copy"},
    {"cmTutup", "window-close", "close"},
};
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kWindowColour,
    .size = {ui::Sizing::Design, 5280, 3630},
    .pictures = {kPictures},
};

} // namespace

FormHasilPencarian::FormHasilPencarian(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormHasilPencarian"));
    setWindowTitle(QStringLiteral("Hasil Pencarian")); // the same in both languages
    ui::frameWindow(this, kLook);
    setModal(true);
    ui::fixWindowSize(this, kLook);

    TextDitemukan_ = new QPlainTextEdit(QStringLiteral("XPText1"));
    TextDitemukan_->setObjectName(QStringLiteral("TextDitemukan"));
    TextDitemukan_->setReadOnly(true);
    TextDitemukan_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // One record column stays on one line; a long value scrolls sideways instead.
    TextDitemukan_->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui::setControlKind(TextDitemukan_, ui::ControlKind::XPText);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(105), twipsToPixels(135));
    grid->setHorizontalSpacing(twipsToPixels(105));
    grid->addWidget(TextDitemukan_, 0, 0, 4, 1);
    // The loop below pairs names, rows and kCaptions by index, so the three must keep the same
    // order.
    const char* const names[] = {"cmSimpan", "cmSalin", "cmTutup"};
    const int rows[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        auto* b = ui::designedButton(names[i], QString::fromUtf8(kCaptions[i].text.indonesian));
        b->setFixedSize(twipsToPixels(1215), twipsToPixels(375));
        grid->addWidget(b, rows[i], 1, Qt::AlignTop);
    }
    // Row 2 holds no button and takes the spare height, which pushes Close in row 3 to the bottom.
    grid->setRowStretch(2, 1);
    // The buttons can be found by name only now: adding them to the grid made them children of the
    // dialog.
    connect(findChild<ui::ThemedButton*>(QStringLiteral("cmSimpan")), &QPushButton::clicked, this,
            &FormHasilPencarian::cmSimpan_Click);
    connect(findChild<ui::ThemedButton*>(QStringLiteral("cmSalin")), &QPushButton::clicked, this,
            &FormHasilPencarian::cmSalin_Click);
    connect(findChild<ui::ThemedButton*>(QStringLiteral("cmTutup")), &QPushButton::clicked, this,
            &FormHasilPencarian::cmTutup_Click);

    // These run last because they work on controls that must already exist.
    AturKontrol();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
}

FormHasilPencarian::~FormHasilPencarian() = default;

void FormHasilPencarian::AturKontrol()
{
    // The Close rule, always-on-top and the fonts come with the window's look.
}

void FormHasilPencarian::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormHasilPencarian::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

void FormHasilPencarian::setText(const QString& text, bool holdsSecret)
{
    text_ = text;
    holdsSecret_ = holdsSecret;
    // The guard is set before the text goes in, so a secret does not enter the box under the
    // previous text's setting.
    common::CopyGuard::guardBox(TextDitemukan_, holdsSecret);
    TextDitemukan_->setPlainText(text);
}

void FormHasilPencarian::cmSimpan_Click()
{
    common::SaveShownText(this, text_, lastPath_);
}

void FormHasilPencarian::cmSalin_Click()
{
    // text_ is what gets copied; the box is passed along for its selection.
    common::CopyShownText(TextDitemukan_, text_, holdsSecret_);
}

void FormHasilPencarian::cmTutup_Click()
{
    accept();
}

} // namespace manage
