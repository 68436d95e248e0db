#pragma once

#include "ui/Appearance.h"

class QWidget;

namespace common {

enum class Dressing {
    Full,                // at load: colours, button theme, Close rule, always-on-top, fonts
    ColoursAndPlacement, // a colour procedure run again: colours, button theme, always-on-top
};

// Dresses `window` in its look with the current settings (colour scheme, button theme,
// always-on-top). Each window declares its look beside itself.
void Dress(QWidget* window, const ui::WindowAppearance& look, Dressing what = Dressing::Full);

} // namespace common
