/*
 * Builds the dialog that draws a random password or passphrase, shows it read-only and states its
 * entropy. The widgets are the only store of the options: nothing is cached, so every draw and
 * every entropy figure reads them afresh. A change of an option ends in cmBuat_Click, which asks
 * the generator for new text, switches the buttons that need text and rewrites the entropy line.
 * Changes on the passphrase side pass through passphraseChanged first, which also turns the
 * options page and saves the choices. The character options start from the security settings and
 * are not written back.
 */
#include "guard/FormPembuatPassword.h"

#include "common/CopyGuard.h"
#include "common/FormKeamanan.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "core/SecuritySettings.h"
#include "guard/StrengthMeter.h"
#include "ui/Appearance.h"
#include "ui/ButtonRow.h"
#include "ui/ThemedButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace guard {
namespace {
constexpr quint32 kWindowColour = 0xE0E0E0;

// Each entry is matched to a widget by the object name given where the widget is built, so a
// rename there must be repeated here. The Indonesian text comes first, then the English.
const ui::Caption kCaptions[] = {
    {"FormPembuatPassword", {"Pembuat Password", "Password Generator"}},
    {"FramePilihan", {"Pilihan", "Options"}},
    {"cmBuat", {"&Buat Lagi", "&Generate"}},
    {"cmPakai", {"&Pakai", "&Use"}},
    {"cmSalin", {"&Salin", "&Copy"}},
    {"cmTutup", {"&Tutup", "&Close"}},
    {"textPassword", {"Password yang dibuat", "Generated password"}},
    {"FrameJenis", {"Jenis", "Kind"}},
    {"optKarakter", {"&Karakter", "C&haracters"}},
    {"optFrasa", {"&Frasa", "Pass&phrase"}},
    {"FramePilihanFrasa", {"Pilihan Frasa", "Passphrase Options"}},
    {"LabelJumlahKata", {"Jumlah kata", "Words"}},
    {"LabelPemisahKata", {"Pemisah", "Separator"}},
    {"LabelDaftarKata", {"Daftar kata", "Word list"}},
    {"cekKapitalKata", {"Huruf besar di awal setiap kata", "Capital at the start of every word"}},
    {"cekAngkaKata", {"Satu angka di akhir satu kata", "One digit after one word"}},
};
// %1 takes whole bits, rounded down by updateEntropy.
constexpr ui::Phrase kEntropy{"Entropi: %1 bit", "Entropy: %1 bits"};
constexpr ui::Phrase kNoSeparator{"Tanpa pemisah, pilih huruf besar agar kata-katanya terlihat.",
                                  "Without a separator, choose capitals so the words show."};
// pilihDaftarKata's places: the interface language's list, Indonesian, English.
constexpr ui::Phrase kLists[] = {
    {"Bahasa tampilan", "Interface language"},
    {"Indonesia", "Indonesian"},
    {"Inggris", "English"},
};

// The kinds' check boxes carry the names of their settings.
constexpr const char* kKindBoxes[kCharKindCount] = {"cekHurufKecil", "cekHurufBesar", "cekAngka", "cekSimbol"};

// Framing, colouring and the final sizing all take this one description, so a change here reaches
// the three of them.
constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kWindowColour,
    .size = {ui::Sizing::AtLeastDesign, 6000, 4200},
    .kind = ui::WindowKind::SettingsWindow,
    .colouredKinds = ui::ColourXPFrames | ui::ColourCheckBoxes,
};
} // namespace

// Widgets get their starting values before their change signals are connected, so filling in the
// defaults neither saves anything nor draws. The only draw during construction is the explicit one
// near the end.
FormPembuatPassword::FormPembuatPassword(QWidget* owner, core::WindowHooks::PasswordUse use)
    : QDialog(owner), use_(std::move(use))
{
    setObjectName(QStringLiteral("FormPembuatPassword"));
    ui::frameWindow(this, kLook);
    setModal(true);

    password_ = ui::named(new QLineEdit, "textPassword");
    password_->setReadOnly(true);
    common::CopyGuard::guardBox(password_);
    password_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for forty characters; a longer password scrolls in the box.
    password_->setMinimumWidth(password_->fontMetrics().horizontalAdvance(QString(40, u'W')));
    entropy_ = ui::named(new QLabel, "LabelEntropi");
    meter_ = new StrengthMeter;

    const GeneratorOptions defaults = defaultGeneratorOptions();
    // The setting's own row gives the spin box its name and its range, so the length offered here
    // cannot leave the range the security settings accept.
    const core::SecurityInfo& lengthInfo = core::infoOf(core::Security::spinPanjangPassword);
    length_ = ui::named(new QSpinBox, lengthInfo.key);
    length_->setRange(lengthInfo.minimum, lengthInfo.maximum);
    length_->setValue(defaults.length);
    auto* lengthLabel = ui::named(new QLabel, "LabelPanjangPassword");
    lengthLabel->setBuddy(length_);
    auto* options = ui::named(new QGroupBox, "FramePilihan");
    ui::setControlKind(options, ui::ControlKind::XPFrame); // coloured as the settings window's frames
    auto* grid = new QGridLayout(options);
    grid->addWidget(lengthLabel, 0, 0);
    grid->addWidget(length_, 0, 1, Qt::AlignLeft);
    // Two boxes to a row, starting below the length: k = 0 and 1 land in row 1, k = 2 and 3 in row
    // 2. The look-alikes box therefore takes row 3.
    for (int k = 0; k < kCharKindCount; ++k) {
        auto* box = ui::named(new QCheckBox, kKindBoxes[k]);
        box->setChecked(defaults.kinds[k]);
        grid->addWidget(box, 1 + k / 2, k % 2);
    }
    lookAlikes_ = ui::named(new QCheckBox, "cekTanpaMiripBentuk");
    lookAlikes_->setChecked(defaults.leaveOutLookAlikes);
    grid->addWidget(lookAlikes_, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // Read once and used three times: for the radio button, for the passphrase widgets and for the
    // page shown first.
    const PassphraseSettings saved = loadPassphraseSettings();
    auto* kind = ui::named(new QGroupBox, "FrameJenis");
    ui::setControlKind(kind, ui::ControlKind::XPFrame);
    auto* charKind = ui::named(new QRadioButton, "optKarakter");
    phraseKind_ = ui::named(new QRadioButton, "optFrasa");
    (saved.passphraseKind ? phraseKind_ : charKind)->setChecked(true);
    auto* kindRow = new QHBoxLayout(kind);
    kindRow->addWidget(charKind);
    kindRow->addWidget(phraseKind_);
    kindRow->addStretch();
    // Each kind's options in the same place, at its own height (the window keeps the larger).
    kindOptions_ = new QStackedWidget;
    // The order of this list fixes the page numbers: 0 holds the character options, 1 the
    // passphrase options. Both setCurrentIndex calls rely on it. The call to makePassphraseOptions
    // also fills words_, separator_, list_, capital_ and digit_, which the first draw may read.
    for (QWidget* frame : {static_cast<QWidget*>(options), makePassphraseOptions(saved)}) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(frame);
        column->addStretch();
        kindOptions_->addWidget(page);
    }
    kindOptions_->setCurrentIndex(saved.passphraseKind ? 1 : 0);

    // Qt makes push buttons in a dialog auto-default, so Enter in an input could press one of
    // them. That is switched off here, and only "Use" is made the default below, when there is a
    // receiver.
    auto button = [this](const char* name, void (FormPembuatPassword::*handler)()) {
        auto* b = ui::named(new ui::ThemedButton, name);
        b->setAutoDefault(false);
        common::connectGuarded(b, this, handler);
        return b;
    };
    ui::ThemedButton* generate = button("cmBuat", &FormPembuatPassword::cmBuat_Click);
    ui::ThemedButton* useButton = button("cmPakai", &FormPembuatPassword::cmPakai_Click);
    ui::ThemedButton* copy = button("cmSalin", &FormPembuatPassword::cmSalin_Click);
    ui::ThemedButton* close = button("cmTutup", &FormPembuatPassword::cmTutup_Click);
    // Without a receiver the button is hidden and is not the default either, so Enter does not
    // reach a button the user cannot see.
    useButton->setVisible(bool(use_));
    useButton->setDefault(bool(use_));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(password_);
    auto* measures = new QHBoxLayout;
    measures->addWidget(entropy_);
    measures->addWidget(meter_, 1);
    layout->addLayout(measures);
    layout->addWidget(kindOptions_);
    layout->addWidget(kind);
    layout->addStretch();
    layout->addLayout(new ui::ButtonRow({generate}, {useButton, copy, close}));

    meter_->watch(password_);
    // A new length makes the shown password out of date, so it is drawn again at once.
    connect(length_, &QSpinBox::valueChanged, this, [this] { common::guarded(this, [this] { cmBuat_Click(); }); });
    // The grid made this frame the parent of the four kind boxes and of lookAlikes_, so the search
    // finds all five. The passphrase check boxes sit in another frame and connect to
    // passphraseChanged instead.
    for (QCheckBox* box : options->findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, [this] { common::guarded(this, [this] { cmBuat_Click(); }); });

    // Radio buttons under one parent exclude each other, so this one toggles whichever of the two
    // is clicked. One connection covers both directions, and the handler runs once per switch.
    connect(phraseKind_, &QRadioButton::toggled, this, [this] { common::guarded(this, [this] { passphraseChanged(); }); });

    // The captions go in before the first draw, and the size is fixed last, when labels and boxes
    // hold their real texts.
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    cmBuat_Click();
    ui::fixWindowSize(this, kLook);
}

// Builds the second options page from the saved choices and connects its inputs at the end, after
// they are filled. The frame is returned without a parent; the constructor's page layout adopts
// it.
QWidget* FormPembuatPassword::makePassphraseOptions(const PassphraseSettings& saved)
{
    auto* frame = ui::named(new QGroupBox, "FramePilihanFrasa");
    ui::setControlKind(frame, ui::ControlKind::XPFrame);
    auto* grid = new QGridLayout(frame);
    // Puts a label and its input side by side. The input in row 1, column 0 is the word list,
    // which spans three columns to line up with the two pairs above it.
    auto labelled = [grid](int row, int column, const char* label, QWidget* input) {
        auto* l = ui::named(new QLabel, label);
        l->setBuddy(input);
        grid->addWidget(l, row, column);
        grid->addWidget(input, row, column + 1, 1, column == 0 && row == 1 ? 3 : 1, Qt::AlignLeft);
    };
    words_ = ui::named(new QSpinBox, "spinJumlahKata");
    words_->setRange(PassphraseOptions::kMinimumWords, PassphraseOptions::kMaximumWords);
    words_->setValue(saved.words);
    labelled(0, 0, "LabelJumlahKata", words_);
    separator_ = ui::named(new QLineEdit, "textPemisahKata");
    separator_->setMaxLength(PassphraseOptions::kMaximumSeparator);
    separator_->setText(saved.separator);
    separator_->setFixedWidth(separator_->fontMetrics().horizontalAdvance(QString(6, u'W')));
    labelled(0, 2, "LabelPemisahKata", separator_);
    list_ = ui::named(new QComboBox, "pilihDaftarKata");
    // The entries start empty because PENGATURAN_BAHASA writes their texts. They must exist before
    // setCurrentIndex, which cannot select a row that is not there.
    for (int i = 0; i < int(std::size(kLists)); ++i)
        list_->addItem(QString());
    list_->setCurrentIndex(saved.list);
    labelled(1, 0, "LabelDaftarKata", list_);
    capital_ = ui::named(new QCheckBox, "cekKapitalKata");
    capital_->setChecked(saved.capital);
    grid->addWidget(capital_, 2, 0, 1, 4);
    digit_ = ui::named(new QCheckBox, "cekAngkaKata");
    digit_->setChecked(saved.digit);
    grid->addWidget(digit_, 3, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    auto changed = [this] { common::guarded(this, [this] { passphraseChanged(); }); };
    connect(words_, &QSpinBox::valueChanged, this, changed);
    // textEdited fires for the user's typing but not for setText, unlike textChanged.
    connect(separator_, &QLineEdit::textEdited, this, changed);
    connect(list_, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox* box : {capital_, digit_})
        connect(box, &QCheckBox::toggled, this, changed);
    return frame;
}

// Runs for a switch of kind as well as for each passphrase input. The draw comes last and reads
// the same widgets that were just saved, so the text shown matches the stored choices.
void FormPembuatPassword::passphraseChanged()
{
    kindOptions_->setCurrentIndex(isPassphraseKind() ? 1 : 0);
    // Only the new choices are saved here; the password options stay the security settings'.
    savePassphraseSettings(passphraseSettings());
    cmBuat_Click();
}

bool FormPembuatPassword::isPassphraseKind() const
{
    return phraseKind_->isChecked();
}

// The one place that turns the passphrase widgets into values; saving, drawing and the entropy
// line share it. The list is carried as its row number, so the order of kLists is part of what
// gets saved.
PassphraseSettings FormPembuatPassword::passphraseSettings() const
{
    PassphraseSettings s;
    s.passphraseKind = isPassphraseKind();
    s.words = words_->value();
    s.separator = separator_->text();
    s.capital = capital_->isChecked();
    s.digit = digit_->isChecked();
    s.list = list_->currentIndex();
    return s;
}

// Finds the box by object name. options() uses the result without a test, so each name in
// kKindBoxes must belong to a box of this window.
QCheckBox* FormPembuatPassword::check(CharKind kind) const
{
    return findChild<QCheckBox*>(QLatin1String(kKindBoxes[int(kind)]));
}

void FormPembuatPassword::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

// Can run again after a change of language: the password stays, since nothing here draws. The list
// entries are set one by one because they are not named widgets, and changing their texts leaves
// the selected row alone. The entropy line is rebuilt because its text depends on the language.
void FormPembuatPassword::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    ui::applyCaptions(this, common::generatorOptionCaptions(), language);
    for (int i = 0; i < int(std::size(kLists)); ++i)
        list_->setItemText(i, kLists[i].in(language));
    updateEntropy();
}

GeneratorOptions FormPembuatPassword::options() const
{
    GeneratorOptions o;
    o.length = length_->value();
    for (int k = 0; k < kCharKindCount; ++k)
        o.kinds[k] = check(CharKind(k))->isChecked();
    o.leaveOutLookAlikes = lookAlikes_->isChecked();
    return o;
}

QString FormPembuatPassword::password() const
{
    return password_->text();
}

// Measures the options, not the text in the box, so it gives the strength of the way of drawing.
// Sixteen lowercase letters from the full 26 give 75.2 bits and show as 75; rounding down avoids
// overstating.
void FormPembuatPassword::updateEntropy()
{
    const int language = core::UiLanguage();
    if (isPassphraseKind()) {
        const PassphraseOptions p = passphraseSettings().options(language);
        entropy_->setText(p.isValid() ? kEntropy.in(language).arg(int(std::floor(passphraseEntropyBits(p))))
                                      : kNoSeparator.in(language));
        return;
    }
    const GeneratorOptions o = options();
    // With no kind chosen there is nothing to draw: the label says what to do instead.
    entropy_->setText(o.isValid() ? kEntropy.in(language).arg(int(std::floor(entropyBits(o))))
                                  : common::noGeneratorKindMessage().in(language));
}

// The language goes along for passphrases because the list choice "Interface language" is resolved
// only at the draw.
void FormPembuatPassword::cmBuat_Click()
{
    if (isPassphraseKind())
        password_->setText(generatePassphrase(passphraseSettings().options(core::UiLanguage())));
    else
        password_->setText(generatePassword(options()));
    // The generator returns empty text for options it cannot serve, such as no kind ticked, or no
    // separator without capitals. Both buttons then go grey until a later draw succeeds.
    for (const char* name : {"cmPakai", "cmSalin"})
        findChild<QWidget*>(QLatin1String(name))->setEnabled(!password_->text().isEmpty());
    updateEntropy();
}

// The receiver gets the password before the dialog closes. If it throws, accept() is not reached
// and the window stays open with the password still shown.
void FormPembuatPassword::cmPakai_Click()
{
    if (!use_ || password().isEmpty())
        return;
    use_(password());
    accept();
}

// Copying leaves the window open, so the same password can still be handed on with "Use".
void FormPembuatPassword::cmSalin_Click()
{
    if (!password().isEmpty())
        core::SecretClipboard::copySecret(password());
}

// Closes without calling use_, so the box the window was opened from keeps its content.
void FormPembuatPassword::cmTutup_Click()
{
    reject();
}

} // namespace guard
