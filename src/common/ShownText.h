#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace common {

// The save command of a window that shows a text: the "Stop!" box for an empty text; otherwise
// the save dialog, starting from `lastPath` (which then holds the chosen file), and the file
// replaced whole by the text and one CR LF, readable by the owner only. Cancel writes nothing; a
// file that cannot be written is reported over `parent`.
void SaveShownText(QWidget* parent, const QString& text, QString& lastPath);

// The copy command of such a window: `text` replaces the clipboard, and the box that shows it
// takes the focus with all of it selected. A text that holds a secret is copied as one (kept
// out of clipboard histories, cleared after a while).
void CopyShownText(QPlainTextEdit* box, const QString& text, bool holdsSecret);

} // namespace common
