#include "today/DueItems.h"

#include "core/CategoryDescriptor.h"
#include "core/CategoryQuery.h"
#include "core/Language.h"
#include "core/StoredDate.h"
#include "db/Recordset.h"
#include "platform/Phrase.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <tuple>

namespace today {

namespace {
using core::DataCategory;
using platform::Phrase;

constexpr Phrase kToday{"Hari ini", "Today"};
constexpr Phrase kTomorrow{"Besok", "Tomorrow"};
constexpr Phrase kBirthday{"Ulang tahun %1", "%1's birthday"};
constexpr Phrase kBirthdayAge{"Ulang tahun %1 (%2 tahun)", "%1's birthday (turns %2)"};
constexpr Phrase kUnreadTime{"%1 (waktu: %2)", "%1 (time: %2)"};
constexpr Phrase kTimeFormat{"HH.mm", "HH:mm"};

// The editors fill a box left empty with "-": such a value holds nothing.
bool holdsNothing(const QString& value)
{
    const QString t = value.trimmed();
    return t.isEmpty() || t == QLatin1String("-");
}

// A record's text as a part of one line: its line breaks and other control characters are
// spaces, so that a list keeps a line an item and a notification of several its lines; and text
// that runs right to left (or says so by its own marks) is set apart from the words around it,
// so that the age after a name in Arabic stays after it. The text's own embeddings and isolates
// are closed within it, and a closing mark that opens nothing is left out: the text never turns
// or ends what stands after it.
QString inLine(const QString& value)
{
    constexpr QChar kPdf(0x202C), kFsi(0x2068), kPdi(0x2069);
    QString text;
    text.reserve(value.size());
    QList<bool> open; // the text's own openings, innermost last: true for an isolate
    bool directional = false;
    for (QChar c : value) {
        const QChar::Category kind = c.category();
        if (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph)
            c = u' ';
        bool kept = true;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL: directional = true; break;
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
            directional = true;
            open.append(false);
            break;
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
            directional = true;
            open.append(true);
            break;
        case QChar::DirPDF:
            directional = true;
            kept = !open.isEmpty() && !open.last();
            if (kept)
                open.removeLast();
            break;
        case QChar::DirPDI:
            directional = true;
            kept = open.contains(true);
            // An isolate's end closes the embeddings opened inside it too.
            while (kept && !open.takeLast()) {
            }
            break;
        default: break;
        }
        if (kept)
            text += c;
    }
    while (!open.isEmpty())
        text += open.takeLast() ? kPdi : kPdf;
    text = text.trimmed();
    return directional ? kFsi + text + kPdi : text;
}

// The named columns of every record of `category`, each row followed by its rowid.
template <typename Each>
void readColumns(const db::Database& connection, DataCategory category, const QStringList& columns, Each each)
{
    db::Recordset records(connection);
    records.open(core::categoryQuery(category).selecting(columns));
    for (int r = 0; r < records.recordCount(); ++r) {
        QStringList values;
        for (int f = 0; f < int(columns.size()); ++f)
            values << records.valueAt(r, f);
        each(values, records.rowidAt(r));
    }
}

void addBirthdays(const db::Database& connection, const QDate& first, const QDate& last, QList<DueItem>& out)
{
    readColumns(connection, DataCategory::UlangTahun, {QStringLiteral("Nama"), QStringLiteral("TTL")},
                [&](const QStringList& v, qint64 rowid) {
                    const std::optional<core::StoredDate> born = core::StoredDate::parse(v[1]);
                    if (!born)
                        return;
                    for (int year = first.year(); year <= last.year(); ++year) {
                        const QDate day = transfer::birthdayIn(born->date, year);
                        if (day < first || day > last)
                            continue;
                        DueItem item;
                        item.category = DataCategory::UlangTahun;
                        item.rowid = rowid;
                        item.date = day;
                        item.name = inLine(v[0]);
                        if (born->hasYear && year > born->date.year())
                            item.age = year - born->date.year();
                        out.append(item);
                    }
                });
}

// When a timed item starts: in its zone, or by the wall clock.
qint64 startOf(const DueItem& item)
{
    const QDateTime start = item.zone ? QDateTime(item.date, *item.time, QTimeZone(item.zone->offsetSeconds))
                                      : QDateTime(item.date, *item.time);
    return start.toMSecsSinceEpoch();
}

void addAgenda(const db::Database& connection, const QDate& first, const QDate& last, QList<DueItem>& out)
{
    readColumns(connection, DataCategory::Agenda,
                {QStringLiteral("Nama_Agenda"), QStringLiteral("Tanggal"), QStringLiteral("Waktu_Mulai"),
                 QStringLiteral("Waktu_Akhir")},
                [&](const QStringList& v, qint64 rowid) {
                    const std::optional<core::StoredDate> date = core::StoredDate::parse(v[1]);
                    // The day before may hold an entry in a zone west of the clock's that starts
                    // on the first day by the clock: 23.30 WIB is 01.30 WIT.
                    if (!date || !date->hasYear || date->date < first.addDays(-1) || date->date > last)
                        return;
                    DueItem item;
                    item.category = DataCategory::Agenda;
                    item.rowid = rowid;
                    item.date = date->date;
                    item.name = inLine(v[0]);
                    if (const std::optional<transfer::StoredTime> start = transfer::parseStoredTime(v[2])) {
                        item.time = start->time;
                        // A zone said at the end holds for the start, as in the calendar export.
                        const std::optional<transfer::StoredTime> end = transfer::parseStoredTime(v[3]);
                        item.zone = start->zone ? start->zone : end ? end->zone : nullptr;
                    } else if (!holdsNothing(v[2])) {
                        item.unreadTime = inLine(v[2]);
                    }
                    if (item.date < first &&
                        (!item.zone || startOf(item) < QDateTime(first, QTime(0, 0)).toMSecsSinceEpoch()))
                        return;
                    out.append(item);
                });
}

} // namespace

QString DueItem::line(const QDate& today, int language) const
{
    QString when;
    if (date == today)
        when = kToday.in(language);
    else if (date == today.addDays(1))
        when = kTomorrow.in(language);
    else
        when = core::localeOf(language).toString(date, QStringLiteral("dddd, d MMMM"));
    if (time) {
        when += u' ' + time->toString(kTimeFormat.in(language));
        if (zone)
            when += u' ' + QLatin1String(zone->name);
    }
    QString what;
    if (category == DataCategory::UlangTahun)
        what = age ? kBirthdayAge.in(language).arg(name, QString::number(*age)) : kBirthday.in(language).arg(name);
    else
        what = unreadTime.isEmpty() ? name : kUnreadTime.in(language).arg(name, unreadTime);
    return when + QStringLiteral(": ") + what;
}

QList<DueItem> dueItems(const db::Database& connection, const QDate& today, int daysAhead)
{
    const QDate last = today.addDays(std::max(daysAhead, 0));
    QList<DueItem> out;
    addBirthdays(connection, today, last, out);
    addAgenda(connection, today, last, out);
    const auto key = [](const DueItem& item) {
        return std::tuple(item.date, item.time.has_value(), item.time ? startOf(item) : 0,
                          item.category != DataCategory::UlangTahun, item.name);
    };
    std::stable_sort(out.begin(), out.end(), [&](const DueItem& a, const DueItem& b) { return key(a) < key(b); });
    return out;
}

bool mayChangeWhatIsDue(const db::Change& change)
{
    return change.touches(QLatin1String(core::descriptor(core::DataCategory::UlangTahun).table)) ||
           change.touches(QLatin1String(core::descriptor(core::DataCategory::Agenda).table));
}

} // namespace today
