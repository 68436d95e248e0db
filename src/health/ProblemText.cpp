/*
 * Turns a report's line into the words shown to a person. problemText() adds a phrase for each
 * problem bit that is set and joins them with commas; shownName() adds in brackets which secret is
 * meant, as secretOf() finds it from the line and its category's descriptor. Nothing is kept
 * between calls.
 */
#include "health/ProblemText.h"

#include "core/CategoryDescriptor.h"
#include "core/Language.h"
#include "platform/PhraseNames.h"

#include <QLocale>
#include <algorithm>

namespace health {
namespace {

constexpr ui::Phrase kFine{"baik", "fine"};
constexpr ui::Phrase kWeak{"lemah (ditebak dalam %1)", "weak (cracked in %1)"};
constexpr ui::Phrase kReused{"dipakai di %1 data", "used in %1 records"};
constexpr ui::Phrase kReusedIn{"dipakai di %1 data (juga %2)", "used in %1 records (also %2)"};
constexpr ui::Phrase kAndMore{"%1 dan %2 lainnya", "%1 and %2 more"};
constexpr ui::Phrase kOld{"lama (diubah %1 hari lalu)", "old (changed %1 days ago)"};
constexpr ui::Phrase kBreached{"bocor (%1 kali)", "breached (%1 times)"};

// A count with its thousands grouped as the language writes them.
QString countText(quint64 count, int language)
{
    // Language 0 is Indonesian, any other value English: 1234567 becomes 1.234.567 or 1,234,567.
    return QLocale(language == 0 ? QLocale::Indonesian : QLocale::English).toString(count);
}

// The secret's name where it is not the first its category keeps (an e-mail's answer beside its
// password): the header its column has in the category's list; a field's own name.
QString secretOf(const HealthLine& line)
{
    if (!line.field.isEmpty())
        return line.field;
    const core::CategoryDescriptor& category = core::descriptor(line.category);
    const auto first = std::find_if(category.columns.begin(), category.columns.end(),
                                    [](const core::TableColumn& c) { return c.kind == core::ColumnKind::Secret; });
    // An empty result makes shownName() leave the brackets out. The column names are compared as
    // text, since equal names need not share a pointer.
    if (first == category.columns.end() || qstrcmp(first->column, line.column) == 0)
        return {};
    for (const core::ListColumn& column : category.listColumns)
        if (column.field && qstrcmp(column.field, line.column) == 0)
            return core::say(column.header);
    return {};
}

} // namespace

QString shownName(const HealthLine& line)
{
    const QString secret = secretOf(line);
    return secret.isEmpty() ? line.name : line.name + QStringLiteral(" (") + secret + u')';
}

QString problemText(const HealthLine& line, int language, const QStringList& others)
{
    QStringList words;
    // The bits are tested one by one: problems 5 (Weak 1 + Old 4) gives the weak phrase, then the
    // old one.
    if (line.problems & Weak)
        words << kWeak.in(language).arg(crackTimeText(line.crackSeconds, language));
    if ((line.problems & Reused) && others.isEmpty()) {
        words << kReused.in(language).arg(line.reusedWith + 1);
    } else if (line.problems & Reused) {
        QString named = others.mid(0, kNamedHolders).join(QStringLiteral(", "));
        // With reusedWith 5 and three or more names given, three are named and 5 - 3 = 2 counted;
        // with one name given, 4 are counted. Both values go in by a single arg() call, so a "%2"
        // inside a record's name is not replaced.
        if (const int rest = line.reusedWith - int(std::min<qsizetype>(others.size(), kNamedHolders)); rest > 0)
            named = kAndMore.in(language).arg(named, QString::number(rest));
        // The names go in last, so a "%1" in one of them is not taken for the count's place.
        words << kReusedIn.in(language).arg(line.reusedWith + 1).arg(named);
    }
    if (line.problems & Old)
        words << kOld.in(language).arg(line.ageDays);
    if (line.problems & Breached)
        words << kBreached.in(language).arg(countText(line.breachCount, language));
    return words.isEmpty() ? kFine.in(language) : words.join(QStringLiteral(", "));
}

} // namespace health
