/*
 * Reads the colour, theme and always-on-top settings afresh at each call and applies them to a
 * window, through one full call or through separate passes that depend on what its look allows.
 */
#include "common/WindowLooks.h"

#include "core/MainSettings.h"
#include "ui/WindowRules.h"

namespace common {

using namespace core;

void Dress(QWidget* window, const ui::WindowAppearance& look, Dressing what)
{
    const MainSettings& s = MainSettings::instance();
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
    // A stored value other than 0 or 1 leaves the window's stacking as it is.
    if (look.applyAlwaysOnTop && (onTop == 0 || onTop == 1))
        ui::setStaysOnTop(window, onTop == 1);
}

} // namespace common
