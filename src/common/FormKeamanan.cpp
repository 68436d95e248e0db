/*
 * Shows the security settings for editing and stores them when OK is pressed. The constructor
 * builds the widgets and names them after the settings' keys; spin and check later find them by
 * those names, so loading, captions and saving can run over lists of settings. OK first checks the
 * generator's choices, then writes three stores in turn: the security settings, the record-past
 * settings and the auto-type shortcut. A store that cannot be written stops the sequence and keeps
 * the dialog open, while those before it stay written. The generator's captions and its message
 * are also handed out for use elsewhere.
 */
#include "common/FormKeamanan.h"

#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/AutoTypeEntry.h"
#include "core/AutoTypeSettings.h"
#include "core/Language.h"
#include "core/RecordPastSettings.h"
#include "desktop/MessageBox.h"
#include "platform/SettingsStore.h"
#include "ui/Appearance.h"
#include "ui/ButtonRow.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace common {

using namespace core;
namespace {
constexpr quint32 kWindowColour = 0xE0E0E0;

// Kept apart from kCaptions because generatorOptionCaptions hands out exactly this list. Another
// window can use it if its widgets carry the same object names.
const ui::Caption kGeneratorCaptions[] = {
    {"LabelPanjangPassword", {"Panjang Password", "Password Length"}},
    {"cekHurufKecil", {"Huruf kecil (a-z)", "Lower case (a-z)"}},
    {"cekHurufBesar", {"Huruf besar (A-Z)", "Upper case (A-Z)"}},
    {"cekAngka", {"Angka (0-9)", "Digits (0-9)"}},
    {"cekSimbol", {"Simbol (!@#$...)", "Symbols (!@#$...)"}},
    {"cekTanpaMiripBentuk",
     {"Tanpa karakter yang mirip bentuknya (0 O 1 l I |)", "Leave out look-alike characters (0 O 1 l I |)"}},
};

const ui::Caption kCaptions[] = {
    {"FormKeamanan", {"Keamanan", "Security"}},
    {"FrameClipboard", {"Clipboard", "Clipboard"}},
    {"LabelDetikClipboard", {"Hapus password yang disalin setelah (detik)", "Clear a copied password after (seconds)"}},
    {"FrameKunci", {"Kunci", "Lock"}},
    {"LabelMenitKunci", {"Kunci bila tidak dipakai selama (menit)", "Lock when not used for (minutes)"}},
    {"cekKunciSaatLayarTerkunci", {"Kunci saat layar desktop terkunci", "Lock when the desktop locks the screen"}},
    {"FrameTempatSampah", {"Data Terhapus", "Deleted Records"}},
    {"LabelHariTempatSampah",
     {"Buang permanen saat Log Out setelah (hari)", "Remove for good at Log Out after (days)"}},
    {"FramePembuatPassword", {"Pembuat Password", "Password Generator"}},
    {"FrameRiwayatPassword", {"Riwayat Password", "Password History"}},
    {"LabelJumlahRiwayatSandi", {"Nilai lama yang disimpan per password", "Old values kept per password"}},
    {"LabelCatatanRiwayat",
     {"0: tidak menyimpan, dan menghapus yang sudah tersimpan.", "0: keeps none, and removes what was kept."}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmOK", {"&OK", "&OK"}},
};
// Where auto-type is installed: its global shortcut, or why this desktop has none.
const ui::Caption kAutoTypeCaptions[] = {
    {"FrameKetikOtomatis", {"Ketik Otomatis", "Auto-Type"}},
    {"LabelPintasanKetikOtomatis", {"Pintasan global (kosong: tidak ada)", "Global shortcut (empty: none)"}},
};
// %1 takes the reason given by the auto-type entry's noGlobalShortcut.
constexpr ui::Phrase kNoGlobalShortcut{"Tidak ada pintasan global di desktop ini: %1",
                                       "There is no global shortcut on this desktop: %1"};
constexpr ui::Phrase kNever{"Tidak pernah", "Never"};
constexpr ui::Phrase kNoKind{"Pilih paling sedikit satu jenis karakter untuk pembuat password.",
                             "Choose at least one kind of character for the password generator."};

// AmbilPengaturan and cmOK_Click both walk this list and the next. A setting left out would be
// neither loaded nor saved, and one listed here needs a widget named after its key, because the
// result of the lookup is used without a null test.
constexpr Security kSpins[] = {Security::spinDetikClipboard, Security::spinMenitKunci, Security::spinPanjangPassword};
constexpr Security kChecks[] = {Security::cekKunciSaatLayarTerkunci,
                                Security::cekHurufKecil,
                                Security::cekHurufBesar,
                                Security::cekAngka,
                                Security::cekSimbol,
                                Security::cekTanpaMiripBentuk};
// The choices of which at least one must be on. Leaving out look-alike characters is not among
// them: it only narrows the kinds chosen and supplies no characters itself.
constexpr Security kKinds[] = {Security::cekHurufKecil, Security::cekHurufBesar, Security::cekAngka,
                               Security::cekSimbol};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = kWindowColour,
    .size = {ui::Sizing::AtLeastDesign, 5415, 4560},
    .kind = ui::WindowKind::SettingsWindow,
    .colouredKinds = ui::ColourXPFrames | ui::ColourCheckBoxes,
};

// The same key names the widget when it is built and finds it again later.
QString keyOf(Security s)
{
    return QLatin1String(infoOf(s).key);
}

// The range comes from the setting's own description, so no value outside it can be typed. A
// stored value outside it would be shown as the nearest limit.
QSpinBox* makeSpin(Security s)
{
    const SecurityInfo& info = infoOf(s);
    auto* box = ui::named(new QSpinBox, info.key);
    box->setRange(info.minimum, info.maximum);
    return box;
}

// The frame and the widgets in its layout start without a parent. setLayout gives the widgets to
// the frame, and adding the frame to the dialog's layout gives it to the dialog, which from then
// on owns them all.
QGroupBox* group(const char* name, QLayout* content)
{
    auto* frame = ui::named(new QGroupBox, name);
    ui::setControlKind(frame, ui::ControlKind::XPFrame); // coloured as the settings window's frames
    frame->setLayout(content);
    return frame;
}

// "label  [spin]" as one row of a group.
QFormLayout* spinRow(QFormLayout* form, const char* label, QSpinBox* box)
{
    // Created without text: the caption is filled in by PENGATURAN_BAHASA, which finds the label
    // by this name.
    auto* caption = ui::named(new QLabel, label);
    caption->setBuddy(box);
    form->addRow(caption, box);
    return form;
}
} // namespace

std::span<const ui::Caption> generatorOptionCaptions()
{
    // The span points into a static array, so it stays valid for as long as the program runs.
    return kGeneratorCaptions;
}

ui::Phrase noGeneratorKindMessage()
{
    // The same wording that cmOK_Click shows, so the rule reads alike wherever it is applied.
    return kNoKind;
}

FormKeamanan::FormKeamanan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKeamanan"));
    ui::frameWindow(this, kLook);
    setModal(true);

    auto* clipboard = new QFormLayout;
    spinRow(clipboard, "LabelDetikClipboard", makeSpin(Security::spinDetikClipboard));
    auto* lock = new QFormLayout;
    spinRow(lock, "LabelMenitKunci", makeSpin(Security::spinMenitKunci));
    // This name is written out, as is cekTanpaMiripBentuk below, and must equal the setting's key
    // or check() will not find the box.
    lock->addRow(ui::named(new QCheckBox, "cekKunciSaatLayarTerkunci"));
    auto* bin = new QFormLayout; // how long a deleted record stays in the bin: 0 is never purged
    auto* binDays = ui::named(new QSpinBox, "spinHariTempatSampah");
    binDays->setRange(RecordPastSettings::kBinKeptForever, RecordPastSettings::kMaxBinDays);
    spinRow(bin, "LabelHariTempatSampah", binDays);
    auto* generator = new QFormLayout;
    spinRow(generator, "LabelPanjangPassword", makeSpin(Security::spinPanjangPassword));
    for (Security s : kKinds)
        generator->addRow(ui::named(new QCheckBox, infoOf(s).key));
    generator->addRow(ui::named(new QCheckBox, "cekTanpaMiripBentuk"));
    auto* history = new QFormLayout;
    auto* depth = ui::named(new QSpinBox, "spinJumlahRiwayatSandi");
    // 0 is allowed and means that no old values are kept; the note under the box explains it.
    depth->setRange(0, RecordPastSettings::kMaxHistoryDepth);
    spinRow(history, "LabelJumlahRiwayatSandi", depth);
    history->addRow(ui::named(new QLabel, "LabelCatatanRiwayat"));

    QGroupBox* autoType = nullptr;
    // Without auto-type the whole frame is left out. shortcutEdit() then returns null, and that is
    // how loading, captions and saving know to pass over this part.
    if (autoTypeEntry().isSet()) {
        auto* rows = new QFormLayout;
        auto* key = ui::named(new QKeySequenceEdit, "textPintasanKetikOtomatis");
        // One stroke: the first of what was pressed.
        connect(key, &QKeySequenceEdit::editingFinished, key, [key] {
            // Ctrl+K followed by Ctrl+L is cut to Ctrl+K. An empty sequence has a count of 0 and
            // is left alone, as it means no shortcut.
            if (key->keySequence().count() > 1)
                key->setKeySequence(QKeySequence(key->keySequence()[0]));
        });
        auto* caption = ui::named(new QLabel, "LabelPintasanKetikOtomatis");
        caption->setBuddy(key);
        rows->addRow(caption, key);
        auto* note = ui::named(new QLabel, "LabelCatatanKetikOtomatis");
        note->setWordWrap(true);
        // The reason in the note is supplied from outside this dialog; as plain text, characters
        // such as < are shown and not read as markup.
        note->setTextFormat(Qt::PlainText);
        rows->addRow(note);
        autoType = group("FrameKetikOtomatis", rows);
    }

    auto* cancel = ui::named(new ui::ThemedButton, "cmBatal");
    auto* ok = ui::named(new ui::ThemedButton, "cmOK");
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group("FrameClipboard", clipboard));
    layout->addWidget(group("FrameKunci", lock));
    layout->addWidget(group("FrameTempatSampah", bin));
    layout->addWidget(group("FramePembuatPassword", generator));
    layout->addWidget(group("FrameRiwayatPassword", history));
    if (autoType)
        layout->addWidget(autoType);
    layout->addStretch();
    layout->addLayout(new ui::ButtonRow({cancel}, {ok}));

    connectGuarded(ok, this, &FormKeamanan::cmOK_Click);
    connectGuarded(cancel, this, &FormKeamanan::cmBatal_Click);

    // The widgets can be looked up by name only now that the layouts have made them the dialog's
    // children. The size is fixed last because it depends on the captions.
    AmbilPengaturan();
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
}

QSpinBox* FormKeamanan::spin(Security setting) const
{
    // The search goes down through the group boxes; a setting without a spin box here gives null.
    return findChild<QSpinBox*>(keyOf(setting));
}

QCheckBox* FormKeamanan::check(Security setting) const
{
    return findChild<QCheckBox*>(keyOf(setting));
}

void FormKeamanan::PENGATURAN_WARNA()
{
    Dress(this, kLook);
}

void FormKeamanan::PENGATURAN_BAHASA()
{
    const int language = UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    ui::applyCaptions(this, kGeneratorCaptions, language);
    // 0 is "never" where the setting allows it.
    for (Security s : {Security::spinDetikClipboard, Security::spinMenitKunci})
        spin(s)->setSpecialValueText(kNever.in(language));
    // The special text replaces only what the box shows at its minimum. value() still returns the
    // number, so saving needs no case for "never".
    findChild<QSpinBox*>(QStringLiteral("spinHariTempatSampah"))->setSpecialValueText(kNever.in(language));
    if (auto* key = shortcutEdit()) {
        ui::applyCaptions(this, kAutoTypeCaptions, language);
        // An unset function and an empty answer both mean that a global shortcut is possible. Any
        // other answer is the reason why not: it is shown in the note, the key field is disabled,
        // and the same text is given to screen readers.
        const QString none = autoTypeEntry().noGlobalShortcut ? autoTypeEntry().noGlobalShortcut() : QString();
        auto* note = findChild<QLabel*>(QStringLiteral("LabelCatatanKetikOtomatis"));
        note->setText(none.isEmpty() ? QString() : kNoGlobalShortcut.in(language).arg(none));
        note->setVisible(!none.isEmpty());
        key->setEnabled(none.isEmpty());
        key->setAccessibleDescription(note->text());
    }
}

QKeySequenceEdit* FormKeamanan::shortcutEdit() const
{
    return findChild<QKeySequenceEdit*>(QStringLiteral("textPintasanKetikOtomatis"));
}

void FormKeamanan::AmbilPengaturan()
{
    // The bin's days and the history depth belong to the record-past settings and are not Security
    // values, so they are loaded outside the loops.
    findChild<QSpinBox*>(QStringLiteral("spinHariTempatSampah"))->setValue(binDays());
    const SecuritySettings& settings = SecuritySettings::instance();
    for (Security s : kSpins)
        spin(s)->setValue(settings.value(s));
    for (Security s : kChecks)
        check(s)->setChecked(settings.isOn(s));
    findChild<QSpinBox*>(QStringLiteral("spinJumlahRiwayatSandi"))->setValue(loadRecordPastSettings().historyDepth);
    if (auto* key = shortcutEdit())
        key->setKeySequence(loadAutoTypeSettings().shortcut);
}

void FormKeamanan::cmOK_Click()
{
    // Checked before anything is written, so a refusal leaves every store as it was. Digits alone
    // is enough to pass.
    bool anyKind = false;
    for (Security s : kKinds)
        anyKind = anyKind || check(s)->isChecked();
    if (!anyKind) {
        platform::MessageBox::exclamation(this, windowTitle(), kNoKind.in(UiLanguage()));
        // Puts the user on the first of the four kinds, where the choice can be mended.
        check(Security::cekHurufKecil)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // This is the shared instance, not a copy: the loops below change the values in it before they
    // are saved. That is why a failed save has to discard them.
    SecuritySettings& settings = SecuritySettings::instance();
    for (Security s : kSpins)
        settings.setValue(s, spin(s)->value());
    // Check boxes are stored as numbers, 1 for on and 0 for off, through the same setValue as the
    // spin boxes.
    for (Security s : kChecks)
        settings.setValue(s, check(s)->isChecked() ? 1 : 0);
    if (!settings.save()) {
        // What is stored stays in force; the choices stay in the dialog for another try.
        SecuritySettings::discard();
        ShowSettingsNotSavedBox(this);
        return;
    }
    // How many earlier values of a secret are kept and the bin's days, in the record-past
    // section, written when changed; a smaller depth removes the rest now. A removal that fails
    // comes after the setting was written: it is told, and the dialog closes as saved.
    RecordPastSettings past = loadRecordPastSettings();
    const int depth = findChild<QSpinBox*>(QStringLiteral("spinJumlahRiwayatSandi"))->value();
    const int days = findChild<QSpinBox*>(QStringLiteral("spinHariTempatSampah"))->value();
    // Starts as true for two cases: nothing changed, so nothing is written, and a save that throws
    // after writing, where the assignment never happens. Only a save that returns false counts as
    // not written.
    bool written = true;
    if (depth != past.historyDepth || days != past.binDays) {
        // The settings were loaded whole and just these two fields are replaced, so whatever else
        // they hold goes back as it was read.
        past.historyDepth = depth;
        past.binDays = days;
        guarded(this, [&] { written = saveRecordPastSettings(past); });
    }
    // The security settings are already saved by now. Another OK writes them again and then
    // retries this part.
    if (!written) {
        ShowSettingsNotSavedBox(this);
        return;
    }
    if (auto* key = shortcutEdit()) {
        // Loaded afresh so that only the shortcut differs from what is stored; an unchanged
        // shortcut is neither written nor announced.
        AutoTypeSettings autoType = loadAutoTypeSettings();
        if (autoType.shortcut != key->keySequence()) {
            autoType.shortcut = key->keySequence();
            if (!saveAutoTypeSettings(autoType)) {
                ShowSettingsNotSavedBox(this);
                return;
            }
            // Announced only after the save succeeded, so the receiver does not work with a
            // shortcut that was not stored. The function is optional.
            if (autoTypeEntry().shortcutChanged)
                autoTypeEntry().shortcutChanged(autoType.shortcut);
        }
    }
    accept();
}

void FormKeamanan::cmBatal_Click()
{
    // Until OK the choices live only in the widgets, so there is nothing to undo. Parts that an
    // earlier, partly failed OK has written stay written.
    reject();
}

void ShowSettingsNotSavedBox(QWidget* parent)
{
    // Names the folder and not the file, since a missing or write-protected folder is what the
    // user can look into. All three saves of cmOK_Click report through this box.
    platform::MessageBox::critical(parent, QStringLiteral("Error"),
                                   say({"Maaf, pengaturan tidak dapat disimpan.\nSilahkan periksa folder: ",
                                        "Sorry, the settings can not be saved.\nPlease check the folder: "}) +
                                       QFileInfo(platform::SettingsStore::filePath()).absolutePath());
}

} // namespace common
