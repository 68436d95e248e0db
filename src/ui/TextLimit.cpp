#include "ui/TextLimit.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

namespace ui {

int textLength(const QPlainTextEdit* box)
{
    // The document always ends in one paragraph separator that is no character of the text.
    return box ? box->document()->characterCount() - 1 : 0;
}

void limitLength(QPlainTextEdit* box, int maxLength)
{
    if (!box || maxLength < 0)
        return;
    QTextDocument* document = box->document();
    QPointer<QPlainTextEdit> guard(box);
    QObject::connect(document, &QTextDocument::contentsChange, box, [guard, maxLength](int at, int, int added) {
        if (!guard)
            return;
        const int excess = textLength(guard) - maxLength;
        if (excess <= 0 || added <= 0)
            return;
        // Drop the end of what was just inserted, never text that was there before.
        // (A whole-text replacement counts the closing separator among the added characters.)
        const int end = qMin(at + added, textLength(guard));
        const int cut = qMin(excess, end - at);
        QTextCursor cursor(guard->document());
        cursor.setPosition(end - cut);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        guard->setTextCursor(cursor);
    });
}

} // namespace ui
