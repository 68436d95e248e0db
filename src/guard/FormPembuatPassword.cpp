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

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace guard {
namespace {
constexpr quint32 kWindowColour = 0xE0E0E0;

const ui::Caption kCaptions[] = {
    {"FormPembuatPassword", {"Pembuat Password", "Password Generator"}},
    {"FramePilihan", {"Pilihan", "Options"}},
    {"cmBuat", {"&Buat Lagi", "&Generate"}},
    {"cmPakai", {"&Pakai", "&Use"}},
    {"cmSalin", {"&Salin", "&Copy"}},
    {"cmTutup", {"&Tutup", "&Close"}},
    {"textPassword", {"Password yang dibuat", "Generated password"}},
};
constexpr ui::Phrase kEntropy{"Entropi: %1 bit", "Entropy: %1 bits"};

// The kinds' check boxes carry the names of their settings.
constexpr const char* kKindBoxes[kCharKindCount] = {"cekHurufKecil", "cekHurufBesar", "cekAngka", "cekSimbol"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kWindowColour,
    .size = {ui::Sizing::AtLeastDesign, 6000, 4200},
    .kind = ui::WindowKind::SettingsWindow,
    .colouredKinds = ui::ColourXPFrames | ui::ColourCheckBoxes,
};
} // namespace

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
    for (int k = 0; k < kCharKindCount; ++k) {
        auto* box = ui::named(new QCheckBox, kKindBoxes[k]);
        box->setChecked(defaults.kinds[k]);
        grid->addWidget(box, 1 + k / 2, k % 2);
    }
    lookAlikes_ = ui::named(new QCheckBox, "cekTanpaMiripBentuk");
    lookAlikes_->setChecked(defaults.leaveOutLookAlikes);
    grid->addWidget(lookAlikes_, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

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
    useButton->setVisible(bool(use_));
    useButton->setDefault(bool(use_));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(password_);
    auto* measures = new QHBoxLayout;
    measures->addWidget(entropy_);
    measures->addWidget(meter_, 1);
    layout->addLayout(measures);
    layout->addWidget(options);
    layout->addStretch();
    layout->addLayout(new ui::ButtonRow({generate}, {useButton, copy, close}));

    meter_->watch(password_);
    connect(length_, &QSpinBox::valueChanged, this, [this] { common::guarded(this, [this] { cmBuat_Click(); }); });
    for (QCheckBox* box : options->findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, [this] { common::guarded(this, [this] { cmBuat_Click(); }); });

    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    cmBuat_Click();
    ui::fixWindowSize(this, kLook);
}

QCheckBox* FormPembuatPassword::check(CharKind kind) const
{
    return findChild<QCheckBox*>(QLatin1String(kKindBoxes[int(kind)]));
}

void FormPembuatPassword::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormPembuatPassword::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    ui::applyCaptions(this, common::generatorOptionCaptions(), language);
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

void FormPembuatPassword::updateEntropy()
{
    const GeneratorOptions o = options();
    const int language = core::UiLanguage();
    // With no kind chosen there is nothing to draw: the label says what to do instead.
    entropy_->setText(o.isValid() ? kEntropy.in(language).arg(int(std::floor(entropyBits(o))))
                                  : common::noGeneratorKindMessage().in(language));
}

void FormPembuatPassword::cmBuat_Click()
{
    const GeneratorOptions o = options();
    password_->setText(generatePassword(o));
    for (const char* name : {"cmPakai", "cmSalin"})
        findChild<QWidget*>(QLatin1String(name))->setEnabled(o.isValid());
    updateEntropy();
}

void FormPembuatPassword::cmPakai_Click()
{
    if (!use_ || password().isEmpty())
        return;
    use_(password());
    accept();
}

void FormPembuatPassword::cmSalin_Click()
{
    if (!password().isEmpty())
        core::SecretClipboard::copySecret(password());
}

void FormPembuatPassword::cmTutup_Click()
{
    reject();
}

} // namespace guard
