/*
 * Keeps the marks of sent reminders as one text in the settings, pieces of day and record id
 * joined by commas. markOf reads a single piece, and takesMarks uses it to judge the whole text
 * for the settings row. Loading and saving translate between that text and the list.
 */
#include "today/SentReminders.h"

#include "core/SettingsTable.h"

#include <QStringList>
#include <algorithm>

namespace today {
namespace {

constexpr char kMarkSeparator = ',';
constexpr char kDaySeparator = '/';
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// "2026-12-17/<uuid>"
std::optional<SentMark> markOf(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char(kDaySeparator));
    if (at < 0)
        return std::nullopt;
    const SentMark mark{db::RecordId::fromText(text.mid(at + 1)), QDate::fromString(text.left(at), kDayFormat)};
    if (mark.record.isNull() || !mark.day.isValid())
        return std::nullopt;
    return mark;
}

bool takesMarks(const QString& text)
{
    // Empty text means no marks. It needs its own case, because split would give one empty piece,
    // which markOf refuses.
    if (text.isEmpty())
        return true;
    const QStringList pieces = text.split(QLatin1Char(kMarkSeparator));
    return pieces.size() <= kMostSentMarks &&
           std::all_of(pieces.begin(), pieces.end(), [](const QString& piece) { return markOf(piece).has_value(); });
}

constexpr core::SettingRow kRows[] = {core::textRow("Terkirim", takesMarks)};
constexpr core::SettingsTable kSettings{"PengingatTerkirim", kRows};

} // namespace

QList<SentMark> loadSentMarks()
{
    // Index 0 is the only row of kRows. The loop below dereferences markOf unchecked, so it relies
    // on text that takesMarks accepts.
    const QString text = kSettings.load()[0].text;
    QList<SentMark> marks;
    if (!text.isEmpty())
        for (const QString& piece : text.split(QLatin1Char(kMarkSeparator)))
            marks << *markOf(piece);
    return marks;
}

bool saveSentMarks(QList<SentMark> marks)
{
    marks.removeIf([](const SentMark& mark) { return mark.record.isNull() || !mark.day.isValid(); });
    // Latest day first, so the cut to kMostSentMarks drops the oldest marks; the stable sort keeps
    // the given order within a day.
    std::stable_sort(marks.begin(), marks.end(), [](const SentMark& a, const SentMark& b) { return a.day > b.day; });
    if (marks.size() > kMostSentMarks)
        marks.resize(kMostSentMarks);
    QStringList pieces;
    for (const SentMark& mark : marks)
        pieces << mark.day.toString(kDayFormat) + QLatin1Char(kDaySeparator) + mark.record.text();
    return kSettings.save({{0, pieces.join(QLatin1Char(kMarkSeparator))}});
}

} // namespace today
