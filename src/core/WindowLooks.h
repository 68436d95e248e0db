#pragma once

#include "ui/Appearance.h"

#include <QString>

class QWidget;

namespace core {

// How each window dresses itself at load: which controls its colour pass paints, how its
// buttons take theme 0, which controls get the program font, whether it keeps a Close
// command. Unknown names get the ordinary look.
const ui::WindowAppearance& WindowLook(const QString& windowName);

// Applies the window's look with the current settings (colour scheme, button theme,
// always-on-top): what every window does when it loads.
void ApplyWindowLook(QWidget* window, const QString& windowName);

// Only the colour and theme passes and always-on-top, with the current settings: a window's
// colour procedure (the settings window's own, and the main window's again at the settings OK).
void ApplyColoursAndPlacement(QWidget* window, const QString& windowName);

} // namespace core
