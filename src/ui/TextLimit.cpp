#include "ui/TextLimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

namespace ui {
namespace {

// Drops every half of a surrogate pair that stands without its other half: what a cut at a
// length limit leaves of a letter outside the basic plane. Any other text is acceptable.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        for (qsizetype i = 0; i < input.size();) {
            if (input.at(i).isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
                i += 2;
            } else if (input.at(i).isSurrogate()) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        return Acceptable;
    }
};

} // namespace

void limitLength(QLineEdit* box, int maxLength)
{
    if (!box || maxLength < 0)
        return;
    box->setMaxLength(maxLength);
    if (!dynamic_cast<const WholeCharacters*>(box->validator()))
        box->setValidator(new WholeCharacters(box));
}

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
        const QTextDocument* text = guard->document();
        const int end = qMin(at + added, textLength(guard));
        int from = end - qMin(excess, end - at);
        // The first half of a letter whose second half must go goes with it.
        if (from > at && text->characterAt(from).isLowSurrogate() && text->characterAt(from - 1).isHighSurrogate())
            --from;
        QTextCursor cursor(guard->document());
        cursor.setPosition(from);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        guard->setTextCursor(cursor);
    });
}

} // namespace ui
