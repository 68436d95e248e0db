/*
 * Lets a person edit a working copy of the automatic backup settings and stores it only on OK. The
 * constructor loads the copy into `settings_`; the checkbox and spin box write their changes
 * straight into it, while the folder buttons change it and then redraw through updateCaptions().
 * Closing by Cancel leaves the stored settings alone.
 */
#include "backup/FormPengaturanCadangan.h"

#include "backup/WindowParts.h"
#include "common/Guarded.h"
#include "core/Language.h"
#include "core/Session.h"
#include "desktop/FileDialogs.h"
#include "desktop/MessageBox.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

namespace backup {
namespace {

// Each entry is keyed by the object name its widget gets in the constructor, with the Indonesian
// text first and the English second; rename both together.
const ui::Caption kCaptions[] = {
    {"FormPengaturanCadangan", {"Cadangan Otomatis", "Automatic Backup"}},
    {"cekCadanganOtomatis",
     {"Cadangkan otomatis saat Log Out bila data berubah", "Back up automatically at Log Out when the data changed"}},
    {"LabelFolder", {"Folder Cadangan", "Backup Folder"}},
    {"cmPilihFolder", {"...", "..."}},
    {"cmFolderBawaan", {"&Bawaan", "&Default"}},
    {"LabelSimpan", {"Simpan Cadangan Terbaru", "Keep Newest Backups"}},
    {"cmOK", {"&OK", "&OK"}},
    {"cmBatal", {"Batal", "Cancel"}},
};

} // namespace

FormPengaturanCadangan::FormPengaturanCadangan(QWidget* owner) : QDialog(owner), settings_(loadBackupSettings())
{
    setObjectName(QStringLiteral("FormPengaturanCadangan"));
    ui::frameWindow(this, parts::kLook);
    setModal(true);

    automatic_ = ui::named(new QCheckBox(this), "cekCadanganOtomatis");
    folder_ = parts::textBox(this, "textFolder");
    // The path changes only through the two folder buttons, so no handler has to take typed text
    // into `settings_`.
    folder_->setReadOnly(true);
    folder_->setMinimumWidth(ui::twipsToPixels(6000));
    auto* choose = parts::button(this, "cmPilihFolder");
    keep_ = ui::named(new QSpinBox(this), "spinSimpan");
    // Set before updateCaptions() fills the box, because QSpinBox clamps a value to the range in
    // force at that moment.
    keep_->setRange(kMinKeep, kMaxKeep);
    auto* grid = new QGridLayout;
    grid->addWidget(automatic_, 0, 0, 1, 4);
    parts::addRow(this, grid, 1, "LabelFolder", folder_, choose);
    parts::addRow(this, grid, 2, "LabelSimpan", keep_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    parts::addFoot<FormPengaturanCadangan>(this, layout,
                                           {"cmFolderBawaan", &FormPengaturanCadangan::cmFolderBawaan_Click},
                                           {"cmOK", &FormPengaturanCadangan::cmOK_Click});
    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) { settings_.automatic = on; });
    connect(keep_, &QSpinBox::valueChanged, this, [this](int keep) { settings_.keep = keep; });
    common::connectGuarded(choose, this, &FormPengaturanCadangan::cmPilihFolder_Click);

    PENGATURAN_BAHASA();
    updateCaptions();
    parts::finishLoad(this);
}

void FormPengaturanCadangan::showWindow(QWidget* owner)
{
    parts::showModal<FormPengaturanCadangan>(owner);
}

void FormPengaturanCadangan::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, core::UiLanguage());
}

void FormPengaturanCadangan::updateCaptions()
{
    // Filling the controls would otherwise fire the handlers connected in the constructor and
    // write back into `settings_` while it is being shown.
    const QSignalBlocker blockAutomatic(automatic_);
    const QSignalBlocker blockKeep(keep_);
    automatic_->setChecked(settings_.automatic);
    keep_->setValue(settings_.keep);
    const core::Session& session = core::Session::instance();
    // The folder shown is the resolved one, so a path appears here even while `settings_.folder`
    // is empty.
    const QString folder = QDir::toNativeSeparators(backupFolder(settings_, session.userName()));
    folder_->setText(folder);
    folder_->setToolTip(folder); // a long path shows whole in its tip
    // setText() leaves the cursor at the end; moving it back shows a long path from its start.
    folder_->setCursorPosition(0);
}

void FormPengaturanCadangan::cmPilihFolder_Click()
{
    const QString folder = platform::FileDialogs::browseFolder(this, core::say({"Folder Cadangan", "Backup Folder"}));
    if (folder.isEmpty())
        return;
    // Stored absolute and with forward slashes: D:/Data/../Cadangan becomes D:/Cadangan. Native
    // separators are put in only for display.
    settings_.folder = QDir::cleanPath(QDir(folder).absolutePath());
    updateCaptions();
}

void FormPengaturanCadangan::cmFolderBawaan_Click()
{
    // An empty folder stands for the user's own backup folder, which backupFolder() works out from
    // the user name.
    settings_.folder.clear();
    updateCaptions();
}

void FormPengaturanCadangan::cmOK_Click()
{
    if (!saveBackupSettings(settings_)) {
        platform::MessageBox::critical(
            this, core::say({"Cadangan Otomatis", "Automatic Backup"}),
            core::say({"Pengaturan tidak dapat disimpan.", "The settings could not be saved."}));
        // The window stays open with the edits still in `settings_`, so OK can be tried again.
        return;
    }
    accept();
}

void FormPengaturanCadangan::cmBatal_Click()
{
    reject();
}

} // namespace backup
