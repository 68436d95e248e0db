#pragma once

class QLineEdit;

namespace ui {

// Makes `box` a password box: it starts masked (echo mode Password, which also tells screen
// readers it is a password box) and masks with "*", whatever mark the platform style would
// draw. A window that offers to show the text switches the echo mode itself.
void maskAsPassword(QLineEdit* box);

} // namespace ui
