/*
 * Turns a date text into a checked QDate and writes one back as text. Parsing runs a small cursor
 * over the text in one pass, day, month, then year, and gives up at the first piece that does not
 * fit. Only a text read to its very end counts, and QDate has the last word on whether the day
 * exists.
 */
#include "core/StoredDate.h"

namespace core {

namespace {
constexpr int kNoYearBase = 2000;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Reads a text from its start, a piece at a time.
class Reader {
public:
    explicit Reader(QStringView text) : text_(text) {}

    void skipBlanks()
    {
        while (at_ < text_.size() && isBlank(text_[at_]))
            ++at_;
    }
    // A number of one to `maxDigits` ASCII digits, or nothing.
    std::optional<int> number(int maxDigits)
    {
        int value = 0;
        int digits = 0;
        while (at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9') {
            // A digit too many fails the whole read instead of ending the number: "123-1-2000" is
            // refused, not read as day 12. The limit also keeps `value` far from overflow.
            if (++digits > maxDigits)
                return std::nullopt;
            value = value * 10 + (text_[at_].unicode() - u'0');
            ++at_;
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    }
    // A separator between two numbers, with blanks around it.
    bool separator()
    {
        skipBlanks();
        // The end check comes first, since the text may stop after a number and indexing there
        // would be out of range.
        if (at_ == text_.size() || (text_[at_] != u'-' && text_[at_] != u'/' && text_[at_] != u'.'))
            return false;
        ++at_;
        skipBlanks();
        return true;
    }
    bool atEnd() const { return at_ == text_.size(); }

private:
    QStringView text_;
    qsizetype at_ = 0;
};
} // namespace

QString StoredDate::text(int day, int month, int year)
{
    return QStringLiteral("%1 - %2 - %3").arg(day).arg(month).arg(year);
}

std::optional<StoredDate> StoredDate::parse(QStringView text)
{
    Reader reader(text);
    reader.skipBlanks();
    const std::optional<int> day = reader.number(2);
    if (!day || !reader.separator())
        return std::nullopt;
    const std::optional<int> month = reader.number(2);
    if (!month || !reader.separator())
        return std::nullopt;
    const std::optional<int> year = reader.number(4);
    reader.skipBlanks();
    if (!year || !reader.atEnd())
        return std::nullopt;
    if (*year != 0 && *year < 1000)
        return std::nullopt;
    // "29 - 2 - 0" becomes 29 February 2000 with hasYear false; "0 - 0 - 0" gives month 0, which
    // the validity check below refuses.
    StoredDate stored{QDate(*year == 0 ? kNoYearBase : *year, *month, *day), *year != 0};
    if (!stored.date.isValid())
        return std::nullopt;
    return stored;
}

} // namespace core
