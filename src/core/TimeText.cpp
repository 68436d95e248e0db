#include "core/TimeText.h"

#include "core/Language.h"

#include <QDateTime>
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

// One unit of timeAgoText: its length, and how one and many of it read.
struct AgoUnit {
    qint64 ms;
    platform::Phrase one;
    platform::Phrase many;
};

constexpr qint64 kSecond = 1000;
constexpr qint64 kDay = 24 * 3600 * kSecond;
constexpr AgoUnit kUnits[] = {
    {365 * kDay, {"1 tahun lalu", "1 year ago"}, {"%1 tahun lalu", "%1 years ago"}},
    {30 * kDay, {"1 bulan lalu", "1 month ago"}, {"%1 bulan lalu", "%1 months ago"}},
    {kDay, {"1 hari lalu", "1 day ago"}, {"%1 hari lalu", "%1 days ago"}},
    {3600 * kSecond, {"1 jam lalu", "1 hour ago"}, {"%1 jam lalu", "%1 hours ago"}},
    {60 * kSecond, {"1 menit lalu", "1 minute ago"}, {"%1 menit lalu", "%1 minutes ago"}},
    {kSecond, {"1 detik lalu", "1 second ago"}, {"%1 detik lalu", "%1 seconds ago"}},
};
constexpr platform::Phrase kJustNow{"baru saja", "just now"};
// Under this the moment is "just now": a record saved a moment ago is not counted in seconds.
constexpr qint64 kJustNowMs = 5 * kSecond;

} // namespace

QString localTimeText(qint64 utcMs, int language)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs); // local time
    return localeOf(language).toString(local, QStringLiteral("d MMM yyyy HH:mm"));
}

QString timeAgoText(qint64 thenMs, qint64 nowMs, int language)
{
    const qint64 ago = nowMs - thenMs;
    if (ago >= kJustNowMs)
        for (const AgoUnit& unit : kUnits)
            if (const qint64 count = ago / unit.ms; count >= 1)
                return count == 1 ? unit.one.in(language) : unit.many.in(language).arg(count);
    return kJustNow.in(language);
}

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
