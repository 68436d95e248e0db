#pragma once

class QPlainTextEdit;

namespace ui {

// Gives a multi-line text box the limit a one-line box has in setMaxLength: typing, pasting or
// dropping text that would take it over `maxLength` characters keeps only what fits, as many
// characters of the inserted text as there is room for. A line break counts as one character.
void limitLength(QPlainTextEdit* box, int maxLength);
// The number of characters in the box, as the limit counts them.
int textLength(const QPlainTextEdit* box);

} // namespace ui
