/*
 * Stores the tray flag as the number 0 or 1.
 */
#include "tray/TraySettings.h"

#include "core/SettingsTable.h"

namespace tray {
namespace {

constexpr core::SettingRow kRows[] = {
    core::numberRow("SimpanDiBaki", 0, 0, 1),
};
constexpr core::SettingsTable kSettings{"Baki", kRows};

} // namespace

TraySettings loadTraySettings()
{
    // Index 0 is the row's place in kRows; the save below lists its values in that order.
    return {.keepInTray = kSettings.load()[0].number != 0};
}

bool saveTraySettings(const TraySettings& settings)
{
    return kSettings.save({{settings.keepInTray ? 1 : 0, {}}});
}

} // namespace tray
