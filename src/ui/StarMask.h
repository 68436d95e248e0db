#pragma once

class QLineEdit;

namespace ui {

// Password boxes mask their text with "*", whatever mark the platform style would draw.
void useStarMask(QLineEdit* box);

} // namespace ui
