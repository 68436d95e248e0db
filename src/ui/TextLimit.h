#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace ui {

// Limits a one-line box to `maxLength` characters (UTF-16 units, as the database counts them)
// the way setMaxLength does, except that text cut at the limit never ends in half a character:
// a letter outside the basic plane whose second half did not fit is dropped whole.
void limitLength(QLineEdit* box, int maxLength);
// Gives a multi-line text box the same limit: typing, pasting or dropping text that would take
// it over `maxLength` characters keeps only what fits, as many whole characters of the inserted
// text as there is room for. A line break counts as one character.
void limitLength(QPlainTextEdit* box, int maxLength);
// The number of characters in the box, as the limit counts them.
int textLength(const QPlainTextEdit* box);

} // namespace ui
