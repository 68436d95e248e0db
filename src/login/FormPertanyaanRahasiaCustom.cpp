/*
 * Builds a dialog with a text box, a live character count and two buttons, and passes the typed
 * question to the callback given at construction. The constructor creates and names the widgets
 * first, then gives them captions, colours and a size. A save must pass three gates in turn: some
 * text, a Yes to the confirmation, and true from the callback. Failing one of them leaves the
 * dialog open with the text still in it.
 */
#include "login/FormPertanyaanRahasiaCustom.h"

#include "common/WindowLooks.h"
#include "core/Language.h"
#include "desktop/MessageBox.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/TextLimit.h"
#include "ui/ThemedButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace login {
namespace {

// Also written out in both texts of Label1, so a new limit has to be changed there too.
constexpr int kQuestionLimit = 254;

// The first column repeats the object names set in the constructor; rename a widget in both
// places. Indonesian comes first in each pair, English second.
const ui::Caption kCaptions[] = {
    {"FormPertanyaanRahasiaCustom", {"Custom", "Custom"}},
    {"Label1",
     {"Isi pertanyaan sesuai dengan keinginan Anda : (max = 254 karakter)",
      "Please fill in the questions as you want here : (max = 254 character)"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmSimpan", {"&Simpan", "&Save"}},
};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .size = {ui::Sizing::AtLeastDesign, 5400, 3000},
};

} // namespace

// The account window becomes the Qt parent and so owns the dialog. The callback is kept for the
// dialog's whole life and runs on each confirmed save, so whatever it captures must live as long.
FormPertanyaanRahasiaCustom::FormPertanyaanRahasiaCustom(QWidget& accountWindow, AddEntry addEntry)
    : QDialog(&accountWindow), addEntry_(std::move(addEntry))
{
    setObjectName(QStringLiteral("FormPertanyaanRahasiaCustom"));
    ui::frameWindow(this, kLook);

    // The widgets start without a parent; adding them to the layouts below makes the dialog their
    // owner.
    auto* prompt = new QLabel;
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setWordWrap(true);
    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("textPertanyaanRahasia"));
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the buttons instead of being typed into the question.
    text_->setTabChangesFocus(true);
    ui::limitLength(text_, kQuestionLimit);
    prompt->setBuddy(text_);
    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("LabelJumlahHuruf"));
    auto* cancel = new ui::ThemedButton;
    cancel->setObjectName(QStringLiteral("cmBatal"));
    auto* save = new ui::ThemedButton;
    save->setObjectName(QStringLiteral("cmSimpan"));
    for (QPushButton* b : {static_cast<QPushButton*>(cancel), static_cast<QPushButton*>(save)}) {
        b->setAutoDefault(false); // Enter starts a new line of the question
        b->setMinimumWidth(80);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_);
    bottom->addStretch();
    bottom->addWidget(cancel);
    bottom->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(text_);
    layout->addLayout(bottom);
    setTabOrder(text_, cancel);
    setTabOrder(cancel, save);

    // With the label as context object, the connection ends when the label is destroyed.
    connect(text_, &QPlainTextEdit::textChanged, count_,
            [this] { count_->setText(QString::number(ui::textLength(text_))); });
    connect(save, &QPushButton::clicked, this, &FormPertanyaanRahasiaCustom::cmSimpan_Click);
    connect(cancel, &QPushButton::clicked, this, &FormPertanyaanRahasiaCustom::cmBatal_Click);

    AturKontrol();
    PENGATURAN_WARNA();
    ui::fixWindowSize(this, kLook);
}

// Also empties the box: a call after the user has typed discards the text.
void FormPertanyaanRahasiaCustom::AturKontrol()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
    text_->clear();
    // Set directly, so the first "0" does not depend on clear() emitting textChanged for a box
    // that is already empty.
    count_->setText(QStringLiteral("0"));
}

void FormPertanyaanRahasiaCustom::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormPertanyaanRahasiaCustom::cmSimpan_Click()
{
    const QString question = text_->toPlainText();
    if (question.isEmpty()) {
        platform::MessageBox::exclamation(
            this, core::say({"Tidak boleh kosong", "Don't empty"}),
            core::say({"Silahkan isi Pertanyaan Rahasia yang Anda inginkan.", "Please fill in your type question."}));
        text_->setFocus();
        return;
    }
    // Any answer but Yes returns to the text.
    const auto answer = platform::MessageBox::question(
        this, core::say({"Konfirmasi", "Confirmation"}),
        core::say({"Anda yakin dengan Isian Pertanyaan Rahasia Anda?", "Are You sure with this Security Question?"}));
    if (answer != platform::MessageBox::Yes) {
        platform::MessageBox::exclamation(
            this, core::say({"Saran", "Suggestion"}),
            core::say({"Saran : Harap mengisi pertanyaan yang mudah untuk diingat.",
                       "Suggestion : Please fill out a questionnaire that you can remember"}));
        text_->setFocus();
        return;
    }
    // On false the callback has already shown its reason over this dialog, so nothing more is said
    // here.
    if (addEntry_(question, this))
        accept();
}

void FormPertanyaanRahasiaCustom::cmBatal_Click()
{
    reject();
}

} // namespace login
