/*
 * Lets the person add a religion to the list of the account window that opened it. The constructor
 * builds one text box and one button, then dresses, captions and sizes the window. The button's
 * handler turns away an empty text, asks for confirmation and passes the text to the function the
 * opener gave. That function does the storing, so nothing here touches the database.
 */
#include "login/FormAgamaAnda.h"

#include "common/WindowLooks.h"
#include "core/Language.h"
#include "desktop/MessageBox.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace login {
namespace {

const ui::Caption kCaptions[] = {
    {"FormAgamaAnda", {"Agama Lain", "Others Religi"}},
    {"Label1", {"Tambahkan Agama Anda :", "Add Your Religion :"}},
    {"cmOK", {"OK/Simpan", "OK/Save"}},
};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .size = {ui::Sizing::AtLeastDesign, 4200, 1650},
    .fonts = ui::FontKinds::ButtonsAndLabels,
    .removeClose = false,
};

} // namespace

FormAgamaAnda::FormAgamaAnda(QWidget& accountWindow, AddEntry addEntry)
    : QDialog(&accountWindow), addEntry_(std::move(addEntry))
{
    setObjectName(QStringLiteral("FormAgamaAnda"));
    ui::frameWindow(this, kLook);

    auto* prompt = new QLabel;
    prompt->setObjectName(QStringLiteral("Label1"));
    text_ = new QLineEdit;
    text_->setObjectName(QStringLiteral("textAgama"));
    ui::setControlKind(text_, ui::ControlKind::XPText);
    prompt->setBuddy(text_);
    auto* ok = new ui::ThemedButton;
    ok->setObjectName(QStringLiteral("cmOK"));
    // QDialog would otherwise let Enter in the text box press this button.
    ok->setAutoDefault(false);
    ok->setMinimumWidth(80);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(text_);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &FormAgamaAnda::cmOK_Click);

    text_->clear();
    PENGATURAN_WARNA(); // colours, theme, always-on-top, fonts; the Close command stays
    PENGATURAN_BAHASA();
    // Comes last because fonts and captions both change the size the controls ask for.
    ui::fixWindowSize(this, kLook);
}

void FormAgamaAnda::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormAgamaAnda::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

void FormAgamaAnda::cmOK_Click()
{
    const QString religion = text_->text();
    if (religion.isEmpty()) {
        platform::MessageBox::exclamation(
            this, QString(), core::say({"Silahkan isi nama Agama Anda.", "Please put in your religi's name"}));
        text_->setFocus();
        return;
    }
    if (platform::MessageBox::question(this, QString(), core::say({"Apakah Anda yakin?", "Are you sure?"})) !=
        platform::MessageBox::Yes)
        return;
    // False means the entry was refused and the person already told why, so the dialog stays open
    // with the text still there to correct.
    if (addEntry_(religion, this))
        accept();
}

} // namespace login
