#include "core/WindowLooks.h"

#include "core/MainSettings.h"
#include "ui/WindowRules.h"

#include <QHash>

namespace core {

const ui::WindowAppearance& WindowLook(const QString& windowName)
{
    using namespace ui;
    using K = WindowKind;
    static const QHash<QString, WindowAppearance> looks = {
        {"FormLogin", {K::Ordinary, ColourWindow, true, FontKinds::FiveKinds, true, true}},
        {"FormBuatAkunBaru",
         {K::AccountCreation, ColourWindow | ColourFrames | ColourCheckBoxes, true, FontKinds::FiveKinds, true, true}},
        {"FormPertanyaanRahasiaCustom", {K::Ordinary, ColourWindow, true, FontKinds::FiveKinds, true, true}},
        {"FormAgamaAnda", {K::Ordinary, ColourWindow, true, FontKinds::ButtonsAndLabels, false, true}},
        {"FormPengaturan",
         {K::SettingsWindow, ColourXPFrames | ColourCheckBoxes | ColourActiveTab, true, FontKinds::FiveKinds, true,
          true}},
        {"FORM_UTAMA",
         {K::MainWindow, ColourWindow | ColourFrames | ColourXPFrames, true, FontKinds::ButtonsAndLabels, true, true}},
        {"FormLogOut", {K::Ordinary, 0, false, FontKinds::FiveKinds, true, true}},
        {"FormInternalDatabases", {K::Ordinary, ColourWindow, true, FontKinds::FiveKinds, false, true}},
        {"FormMasukkanPassword", {K::Ordinary, ColourWindow, true, FontKinds::FiveKinds, false, true}},
        {"FormInputSetInternalDatabases", {K::Ordinary, ColourWindow, true, FontKinds::FiveKinds, true, true}},
        {"FormRiwayatAktivitas", {K::Ordinary, ColourWindow, true, FontKinds::FiveKinds, false, true}},
        {"FormSettingRiwayatLebihLanjut", {K::Ordinary, ColourWindow, true, FontKinds::FiveKinds, true, true}},
    };
    static const WindowAppearance ordinary;
    const auto it = looks.constFind(windowName);
    return it == looks.constEnd() ? ordinary : *it;
}

void ApplyWindowLook(QWidget* window, const QString& windowName)
{
    const MainSettings& s = MainSettings::instance();
    ui::applyAppearance(window, WindowLook(windowName), s.value(Setting::cmbWarnaTampilan),
                        s.value(Setting::cmbTemaTampilan), s.value(Setting::cekAlwaysOnTop));
}

void ApplyColoursAndPlacement(QWidget* window, const QString& windowName)
{
    const MainSettings& s = MainSettings::instance();
    const ui::WindowAppearance& look = WindowLook(windowName);
    ui::applyColourPass(window, look, s.value(Setting::cmbWarnaTampilan));
    ui::applyThemePass(window, look, s.value(Setting::cmbTemaTampilan));
    ui::setStaysOnTop(window, s.isOn(Setting::cekAlwaysOnTop));
}

} // namespace core
