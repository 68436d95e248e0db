/*
 * Shows a two-item list and stores the picked position as the language for recording activity. The
 * constructor builds the widgets, then fills the list and selects the stored choice through
 * AmbilPengaturan. OK writes through SimpanPengaturan and closes the dialog only if that
 * succeeded; Cancel closes it without writing.
 */
#include "common/FormSettingRiwayatLebihLanjut.h"

#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/ActivityHistory.h"
#include "core/CategoryListing.h"
#include "core/Language.h"
#include "platform/SettingsStore.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace common {

using namespace core;
namespace {
// The title and the list items read the same in both languages.
const ui::Caption kCaptions[] = {
    {"FormSettingRiwayatLebihLanjut", {"Lebih Lanjut..", "Lebih Lanjut.."}},
    {"Label1",
     {"Pilih bahasa untuk pencatatan aktivitas pengguna :",
      "Select the language for the recording of user activity :"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
    {"cmOK", {"&OK", "&OK"}},
};
// The position is the stored value: 0 is Bahasa Indonesia and 1 is Bahasa Inggris. Reordering the
// items would change the meaning of settings already saved.
const QStringList kLanguages = {QStringLiteral("Bahasa Indonesia"), QStringLiteral("Bahasa Inggris")};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .size = {ui::Sizing::AtLeastDesign, 3960, 1425},
};

} // namespace

FormSettingRiwayatLebihLanjut::FormSettingRiwayatLebihLanjut(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSettingRiwayatLebihLanjut"));
    ui::frameWindow(this, kLook);
    setModal(true);

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1"));
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("CmbBahasaPencatatan"));
    list_->setEditable(false);
    label->setBuddy(list_);
    auto* cancel = new ui::ThemedButton(QString(), this);
    cancel->setObjectName(QStringLiteral("cmBatal"));
    auto* ok = new ui::ThemedButton(QString(), this);
    ok->setObjectName(QStringLiteral("cmOK"));
    // Enter then acts as OK.
    ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &FormSettingRiwayatLebihLanjut::cmOK_Click);
    connect(cancel, &QPushButton::clicked, this, &FormSettingRiwayatLebihLanjut::cmBatal_Click);

    // The load: the list, the look (without Close), the captions, then the stored choice.
    list_->addItems(kLanguages);
    // Only a starting point; AmbilPengaturan below replaces it, and needs the items to be there
    // already to select one.
    list_->setCurrentIndex(0);
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    AmbilPengaturan();
    // Comes after the captions, since an empty label and empty buttons would ask the layout for
    // less room than the real texts.
    ui::fixWindowSize(this, kLook);
}

void FormSettingRiwayatLebihLanjut::PENGATURAN_WARNA()
{
    Dress(this, kLook);
}

void FormSettingRiwayatLebihLanjut::PENGATURAN_BAHASA()
{
    ui::applyCaptions(this, kCaptions, UiLanguage());
}

void FormSettingRiwayatLebihLanjut::AmbilPengaturan()
{
    list_->setCurrentIndex(LoggingLanguage());
}

bool FormSettingRiwayatLebihLanjut::SimpanPengaturan()
{
    // The index is passed on unchanged, the counterpart of AmbilPengaturan.
    return SaveLoggingLanguage(list_->currentIndex());
}

void FormSettingRiwayatLebihLanjut::cmOK_Click()
{
    // A choice that could not be stored is told, and the dialog stays open with it.
    const bool saved = guarded(this, [this] {
        // SimpanPengaturan signals failure by returning false, but guarded reacts only to
        // exceptions. The throw joins the two, so the error box appears with the path of the
        // settings file and saved becomes false.
        if (!SimpanPengaturan())
            throw db::Error(
                QStringLiteral("The setting could not be saved in %1.").arg(platform::SettingsStore::filePath()));
    });
    if (saved)
        accept();
}

void FormSettingRiwayatLebihLanjut::cmBatal_Click()
{
    reject();
}

} // namespace common
