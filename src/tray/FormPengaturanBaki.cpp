/*
 * Shows a modal dialog with two check boxes: one kept in the settings file, the other standing for
 * the autostart entry itself. The constructor reads both states, and started_ remembers the
 * start's state so that OK touches the autostart file only when the box differs from it. OK writes
 * the entry, then the setting, and closes only when both succeeded. Texts are looked up by object
 * name, so the widgets must be named and laid out before PENGATURAN_BAHASA runs.
 */
#include "tray/FormPengaturanBaki.h"

#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "desktop/MessageBox.h"
#include "tray/Autostart.h"
#include "tray/TrayIcon.h"
#include "tray/TraySettings.h"
#include "ui/Appearance.h"
#include "ui/ButtonRow.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"
#include "ui/WindowRules.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tray {
namespace {

// Each key is an object name set in the constructor. LabelBerkasMulai is not here because its text
// holds a path, which PENGATURAN_BAHASA fills in.
const ui::Caption kCaptions[] = {
    {"FormPengaturanBaki", {"Baki Sistem", "System Tray"}},
    {"cekSimpanDiBaki",
     {"Tetap jalankan ktn di baki sistem saat jendela utama ditutup",
      "Keep ktn in the system tray when the main window is closed"}},
    {"LabelTanpaBaki",
     {"Desktop ini tidak memiliki baki sistem, jadi jendela utama tidak dapat disimpan di sana.",
      "This desktop has no system tray, so the main window cannot be kept there."}},
    {"cekMulaiSaatLogin", {"Jalankan ktn saat login ke desktop", "Start ktn when logging in to the desktop"}},
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"Batal", "Cancel"}},
};
constexpr ui::Phrase kTitle{"Baki Sistem", "System Tray"};
constexpr ui::Phrase kEntryFile{"Ditulis sebagai %1", "Written as %1"};
constexpr ui::Phrase kUnsaved{"Pengaturan tidak dapat disimpan.", "The settings could not be saved."};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 6600, 2200},
    .kind = ui::WindowKind::SettingsWindow,
};

QLabel* note(const char* name)
{
    // Made without a parent: the window's layout adopts the label when it is added. Plain text
    // keeps a path with markup characters in it from being read as rich text.
    auto* label = ui::named(new QLabel, name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Under its box, as a part of it.
    label->setIndent(ui::twipsToPixels(330));
    return label;
}

} // namespace

FormPengaturanBaki::FormPengaturanBaki(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormPengaturanBaki"));
    ui::frameWindow(this, kLook);
    setModal(true);

    keep_ = ui::named(new QCheckBox, "cekSimpanDiBaki");
    keep_->setChecked(loadTraySettings().keepInTray);
    noTray_ = note("LabelTanpaBaki");
    const bool tray = TrayIcon::trayAvailable();
    // Only the box is disabled. Its tick stays as loaded, so OK on a desktop without a tray stores
    // the same value again.
    keep_->setEnabled(tray);
    noTray_->setVisible(!tray);
    start_ = ui::named(new QCheckBox, "cekMulaiSaatLogin");
    // Whatever stands at the name is the start's state (a file not ktn's starts something too),
    // unless it is ktn's and the desktop turned it off.
    const AutostartFile standing = autostartFile();
    // None and Off leave the box unticked, Ours and NotOurs tick it. Unticking a NotOurs file
    // makes OK ask for its removal, which setAutostart refuses with a message.
    started_ = standing != AutostartFile::None && standing != AutostartFile::Off;
    start_->setChecked(started_);
    auto* entry = note("LabelBerkasMulai");
    entry->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = ui::named(new ui::ThemedButton, "cmOK");
    ok->setDefault(true);
    auto* cancel = ui::named(new ui::ThemedButton, "cmBatal");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(keep_);
    layout->addWidget(noTray_);
    layout->addSpacing(ui::twipsToPixels(120));
    layout->addWidget(start_);
    layout->addWidget(entry);
    layout->addStretch();
    layout->addLayout(new ui::ButtonRow({}, {ok, cancel}));

    common::connectGuarded(ok, this, &FormPengaturanBaki::cmOK_Click);
    common::connectGuarded(cancel, this, &FormPengaturanBaki::cmBatal_Click);

    PENGATURAN_WARNA();
    // Comes after the layout is filled, since findChild sees the labels only once they are
    // children of this window.
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
    ui::centreOnScreen(this);
}

bool FormPengaturanBaki::showWindow(QWidget* owner)
{
    QPointer<FormPengaturanBaki> window;
    if (!common::guarded(owner, [&] { window = new FormPengaturanBaki(owner); }))
        return false;
    // The owner may be destroyed while exec runs and take the dialog with it. The QPointer is null
    // then, and the delete below does nothing.
    const int result = window->exec();
    delete window.data();
    return result == QDialog::Accepted;
}

void FormPengaturanBaki::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormPengaturanBaki::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    findChild<QLabel*>(QStringLiteral("LabelBerkasMulai"))
        ->setText(kEntryFile.in(language).arg(QDir::toNativeSeparators(autostartPath())));
}

void FormPengaturanBaki::cmOK_Click()
{
    const int language = core::UiLanguage();
    if (start_->isChecked() != started_) {
        QString error;
        if (!setAutostart(start_->isChecked(), &error)) {
            platform::MessageBox::critical(this, kTitle.in(language), error);
            return;
        }
        // Remembered at once: if saving the setting fails below, the window stays open and a
        // second OK does not write the entry again.
        started_ = start_->isChecked();
    }
    if (!saveTraySettings({.keepInTray = keep_->isChecked()})) {
        platform::MessageBox::critical(this, kTitle.in(language), kUnsaved.in(language));
        return;
    }
    accept();
}

void FormPengaturanBaki::cmBatal_Click()
{
    reject();
}

} // namespace tray
