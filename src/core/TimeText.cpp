#include "core/TimeText.h"

#include "core/Language.h"

#include <utility>

namespace core {
namespace {

bool isSeparator(QChar c)
{
    return c.isSpace() || c == u',';
}

// `format` without its time-zone field ('t', outside quoted text), the brackets around that
// field and the spaces and commas that set it apart: "HH:mm:ss (t)", "t HH:mm:ss" and
// "HH:mm:ss, t" all become "HH:mm:ss".
QString withoutTimeZone(const QString& format)
{
    QString kept;
    bool quoted = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            kept += c;
            ++i;
            continue;
        }
        while (i < format.size() && format.at(i) == u't')
            ++i;
        for (const auto& [open, close] : {std::pair{u'(', u')'}, std::pair{u'[', u']'}}) {
            if (kept.endsWith(open) && i < format.size() && format.at(i) == close) {
                kept.chop(1);
                ++i;
            }
        }
        while (!kept.isEmpty() && isSeparator(kept.back()))
            kept.chop(1);
        while (i < format.size() && isSeparator(format.at(i)))
            ++i;
        if (!kept.isEmpty() && i < format.size())
            kept += u' ';
    }
    return kept;
}

} // namespace

QString timeOfDayText(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString dateText(const QDate& date, int language)
{
    const QString month = localeOf(language).standaloneMonthName(date.month(), QLocale::LongFormat);
    return QStringLiteral("%1 - %2 - %3").arg(date.day()).arg(month).arg(date.year());
}

} // namespace core
