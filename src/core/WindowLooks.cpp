#include "core/WindowLooks.h"

#include "core/MainSettings.h"
#include "ui/WindowRules.h"

#include <array>

namespace core {
namespace {

struct LookRow {
    WindowId id;
    ui::WindowAppearance look;
};

using ui::FontKinds;
using ui::WindowKind;
constexpr int kWindow = ui::ColourWindow;

// The buttons' pictures, by window: the desktop icon theme's icon, else the program's own.
constexpr ui::ButtonPicture kCategoryPictures[] = {
    {"cmIdentitasPribadi", "user-info", "identity"},
    {"cmBukuAlamat", "x-office-address-book", "address-book"},
    {"cmUlangTahun", "emblem-favorite", "birthday"},
    {"cmAgenda", "x-office-calendar", "agenda"},
    {"cmRegistrasiSoftware", "dialog-password", "serial-key"},
    {"cmJejaringSosial", "system-users", "social"},
    {"cmElectronicMail", "internet-mail", "mail"},
    {"cmForumInternet", "internet-group-chat", "forum"},
    {"cmFTP", "folder-remote", "ftp"},
    {"cmBlogging", "text-html", "blog"},
};
constexpr ui::ButtonPicture kDatePickerPictures[] = {
    {"cmBatal", "dialog-cancel", "cancel"},
    {"cmOK", "dialog-ok", "ok"},
};
constexpr ui::ButtonPicture kManagePictures[] = {
    {"cmEdit", "document-edit", "edit"},
    {"cmHapus", "edit-delete", "delete"},
    {"cmSorot", "view-sort-ascending", "sort"},
    {"cmFilter", "view-filter", "filter"},
    {"cmCari", "edit-find", "find"},
    {"cmBantuan", "help-contents", "help"},
    {"cmTutup", "window-close", "close"},
};
constexpr ui::ButtonPicture kSearchResultPictures[] = {
    {"cmSimpan", "document-save", "save"},
    {"cmSalin", "edit-copy", "copy"},
    {"cmTutup", "window-close", "close"},
};

// One row per window, in WindowId order. Unnamed fields keep the ordinary look: the window's
// own back colour, theme 0 silver, the five font kinds, no Close command, always-on-top.
constexpr std::array kLooks = {
    LookRow{WindowId::FormLogin, {.colouredKinds = kWindow}},
    LookRow{WindowId::FormBuatAkunBaru,
            {.kind = WindowKind::AccountCreation, .colouredKinds = kWindow | ui::ColourFrames | ui::ColourCheckBoxes}},
    LookRow{WindowId::FormPertanyaanRahasiaCustom, {.colouredKinds = kWindow}},
    LookRow{WindowId::FormAgamaAnda,
            {.colouredKinds = kWindow, .fonts = FontKinds::ButtonsAndLabels, .removeClose = false}},
    LookRow{WindowId::FormPengaturan,
            {.kind = WindowKind::SettingsWindow,
             .colouredKinds = ui::ColourXPFrames | ui::ColourCheckBoxes | ui::ColourActiveTab}},
    LookRow{WindowId::FORM_UTAMA,
            {.kind = WindowKind::MainWindow,
             .colouredKinds = kWindow | ui::ColourFrames | ui::ColourXPFrames,
             .fonts = FontKinds::ButtonsAndLabels,
             .pictures = {kCategoryPictures}}},
    LookRow{WindowId::FormLogOut, {.colouredKinds = 0, .hasColourPass = false}},
    LookRow{WindowId::FormInternalDatabases, {.colouredKinds = kWindow, .removeClose = false}},
    LookRow{WindowId::FormMasukkanPassword, {.colouredKinds = kWindow, .removeClose = false}},
    LookRow{WindowId::FormInputSetInternalDatabases, {.colouredKinds = kWindow}},
    LookRow{WindowId::FormRiwayatAktivitas, {.colouredKinds = kWindow, .removeClose = false}},
    LookRow{WindowId::FormSettingRiwayatLebihLanjut, {.colouredKinds = kWindow}},
    // The About box keeps its design colours and fonts and never stays on top: only no Close.
    LookRow{WindowId::FormTentang,
            {.colouredKinds = 0, .hasColourPass = false, .fonts = FontKinds::None, .applyAlwaysOnTop = false}},
    // The record editors paint their window and frames; field boxes, labels, the banner and the
    // past-values lists keep their design colours.
    LookRow{WindowId::Form_JEJARING_SOSIAL, {.colouredKinds = kWindow | ui::ColourFrames}},
    LookRow{WindowId::Form_ELECTRONIC_MAIL, {.colouredKinds = kWindow | ui::ColourFrames}},
    LookRow{WindowId::Form_FORUM_INTERNET, {.colouredKinds = kWindow | ui::ColourFrames}},
    LookRow{WindowId::FormKalender, {.colouredKinds = kWindow, .pictures = {kDatePickerPictures}}},
    // The manage window paints its command frame too; its zoom frame keeps its design colour.
    // Its tall command buttons show their pictures above the captions.
    LookRow{WindowId::FormManage,
            {.kind = WindowKind::ManageWindow,
             .colouredKinds = kWindow | ui::ColourXPFrames,
             .pictures = {kManagePictures, 32, ui::ThemedButton::PicturePlace::AboveCaption}}},
    LookRow{WindowId::FormHasilPencarian, {.colouredKinds = kWindow, .pictures = {kSearchResultPictures}}},
};

constexpr bool rowsInIdOrder()
{
    for (std::size_t i = 0; i < kLooks.size(); ++i)
        if (std::size_t(kLooks[i].id) != i)
            return false;
    return true;
}
static_assert(rowsInIdOrder(), "the looks table has one row per WindowId, in WindowId order");
static_assert(std::size_t(WindowId::FormHasilPencarian) + 1 == kLooks.size(), "every WindowId has its row");

} // namespace

const ui::WindowAppearance& WindowLook(WindowId window)
{
    return kLooks[std::size_t(window)].look;
}

void Dress(QWidget* window, WindowId id, Dressing what)
{
    const MainSettings& s = MainSettings::instance();
    const ui::WindowAppearance& look = WindowLook(id);
    const int colour = s.value(Setting::cmbWarnaTampilan);
    const int theme = s.value(Setting::cmbTemaTampilan);
    const int onTop = s.value(Setting::cekAlwaysOnTop);
    if (what == Dressing::Full) {
        ui::applyAppearance(window, look, colour, theme, onTop);
        return;
    }
    if (look.hasColourPass) {
        ui::applyColourPass(window, look, colour);
        ui::applyThemePass(window, look, theme);
    }
    if (look.applyAlwaysOnTop && (onTop == 0 || onTop == 1))
        ui::setStaysOnTop(window, onTop == 1);
}

} // namespace core
