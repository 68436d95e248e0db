/*
 * Reads the site names and addresses of the stored records and picks those a window title names.
 * readSiteRecords collects the rows category by category; matchTitle folds the title's case once
 * and puts it to names() for each record. names() tries the record's name, then the host, then the
 * site label cut from that host, and stops at the first that stands in the title. Nothing is kept
 * between calls, so the places matchTitle returns hold only for the list it was given.
 */
#include "autotype/TitleMatch.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "core/Language.h"
#include "db/RecordPast.h"
#include "db/RowScan.h"

#include <QHostAddress>
#include <QUrl>
#include <vector>

namespace autotype {
namespace {

// Counted after trimming, for a record's name and for a site label; a full host has no such
// minimum.
constexpr int kShortestName = 3;

// Second-level labels under a country's code that a site's own name stands before.
constexpr const char* kSecondLevels[] = {"ac", "co",  "com", "edu", "go",  "gov", "my",
                                         "ne", "net", "or",  "org", "sch", "web"};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether `part` stands in `text` with no letter or digit right before or after it (`alsoDots`:
// nor a dot or a dash, so a host never matches inside a longer host).
bool standsIn(const QString& text, const QString& part, bool alsoDots)
{
    const auto joins = [alsoDots](QChar c) {
        return isWordChar(c) || (alsoDots && (c == QLatin1Char('.') || c == QLatin1Char('-')));
    };
    // Goes on past a joined occurrence: "pay" in "gopay pay" is refused at 2 and found at 6. The
    // callers pass a part that is not empty.
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) {
        const qsizetype end = at + part.size();
        if ((at == 0 || !joins(text[at - 1])) && (end == text.size() || !joins(text[end])))
            return true;
    }
    return false;
}

QString hostOf(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    QString host = QUrl::fromUserInput(trimmed).host().toCaseFolded();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

QString siteLabelOf(const QString& host)
{
    if (host.isEmpty() || !QHostAddress(host).isNull())
        return {};
    const QStringList labels = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const qsizetype n = labels.size();
    if (n < 2)
        return {};
    bool secondLevel = false;
    if (n >= 3 && labels[n - 1].size() == 2)
        for (const char* second : kSecondLevels)
            secondLevel = secondLevel || labels[n - 2] == QLatin1String(second);
    // "mail.example.org" gives "example"; "shop.co.uk" has "co" before the two-letter "uk", so it
    // gives labels[0], "shop".
    const QString label = labels[secondLevel ? n - 3 : n - 2];
    return label.size() >= kShortestName ? label : QString();
}

bool names(const QString& title, const SiteRecord& record)
{
    const QString name = record.name.trimmed().toCaseFolded();
    if (name.size() >= kShortestName && standsIn(title, name, false))
        return true;
    const QString host = hostOf(record.address);
    if (host.isEmpty())
        return false;
    if (standsIn(title, host, true))
        return true;
    const QString label = siteLabelOf(host);
    return !label.isEmpty() && standsIn(title, label, true);
}

// The web address a record keeps; an FTP account's host stands for it.
const char* addressColumnOf(const core::CategoryDescriptor& category)
{
    if (category.webAddress)
        return category.webAddress;
    return category.category == core::DataCategory::FTP ? "Nama_Host" : nullptr;
}

} // namespace

QList<int> matchTitle(const QString& title, const QList<SiteRecord>& records)
{
    QList<int> found;
    const QString folded = title.toCaseFolded();
    if (folded.trimmed().isEmpty())
        return found;
    for (int i = 0; i < records.size(); ++i)
        if (names(folded, records[i]))
            found << i;
    return found;
}

QList<SiteRecord> readSiteRecords()
{
    QList<SiteRecord> all;
    const db::Database& connection = core::UserConnection();
    for (const core::CategoryDescriptor& category : core::kCategories) {
        const char* address = addressColumnOf(category);
        if (!address || !core::firstSecretColumn(category))
            continue;
        const QString table = QString::fromLatin1(category.table);
        std::vector<qint64> rowids;
        QList<SiteRecord> rows;
        db::scanRows(
            connection, table, {QString::fromLatin1(category.sortKey), QString::fromLatin1(address)},
            [&](qint64 rowid, std::span<const QByteArrayView> values) {
                // rowids and rows grow together, so place i is the same record in both, and in the
                // facts read for them below. The id stays empty until then; a row without facts is
                // left out.
                rowids.push_back(rowid);
                rows.append(
                    {{}, QString::fromUtf8(values[0]), QString::fromUtf8(values[1]), core::say(category.caption)});
            });
        const std::vector<std::optional<db::RecordFacts>> facts = db::recordFacts(connection, table, rowids);
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (facts[std::size_t(i)]) {
                rows[i].id = facts[std::size_t(i)]->id;
                all << rows[i];
            }
    }
    return all;
}

} // namespace autotype
