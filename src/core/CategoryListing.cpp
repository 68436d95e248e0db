/*
 * Turns a category's descriptor into the columns of the main list. listedColumns picks the
 * descriptor's columns and adds the password for web accounts when passwords are shown;
 * listColumns then binds each one to a field of an open recordset, masking secrets where needed.
 * Both must be given the same passwordsShown as the query behind the recordset, or a column may be
 * asked for that the query did not select.
 */
#include "core/CategoryListing.h"

#include <algorithm>

namespace core {
namespace {
// The identity listing's place and date of birth: "Bandung, 7-03-1985", each part as stored.
db::RecordsetModel::Column birthColumn(const QString& header, const db::Recordset& list)
{
    const int place = list.fieldIndex(QStringLiteral("TempatLahir"));
    const int day = list.fieldIndex(QStringLiteral("TanggalLahir"));
    const int month = list.fieldIndex(QStringLiteral("BulanLahir"));
    const int year = list.fieldIndex(QStringLiteral("TahunLahir"));
    // The lambda runs after this function has returned, so it holds the four indices by value and
    // takes the recordset as an argument.
    return {header,
            [=](const db::Recordset& rs, int row) {
                return rs.valueAt(row, place) + QStringLiteral(", ") + rs.valueAt(row, day) + QLatin1Char('-') +
                       rs.valueAt(row, month) + QLatin1Char('-') + rs.valueAt(row, year);
            },
            place};
}

// The position of `field` among the table's columns; past the end for none.
std::size_t tablePosition(const CategoryDescriptor& d, const char* field)
{
    for (std::size_t i = 0; i < d.columns.size(); ++i)
        if (field && qstrcmp(d.columns[i].column, field) == 0)
            return i;
    // As "none", the size exceeds every real position, so in listedColumns a column without a
    // field sorts behind the password.
    return d.columns.size();
}
} // namespace

QList<ListColumn> listedColumns(DataCategory category, bool passwordsShown)
{
    const CategoryDescriptor& d = descriptor(category);
    QList<ListColumn> columns(d.listColumns.begin(), d.listColumns.end());
    if (passwordsShown && d.group == CategoryGroup::AkunWeb) {
        const std::size_t password = tablePosition(d, d.passwordColumn.field);
        // Keeps the table's order: with listed fields at table positions 1, 2 and 5 and the
        // password at 3, the first greater position is 5 and the password goes in before it. When
        // none is greater, it goes to the end.
        auto after = std::find_if(columns.begin(), columns.end(),
                                  [&](const ListColumn& c) { return tablePosition(d, c.field) > password; });
        columns.insert(after, d.passwordColumn);
    }
    return columns;
}

QList<db::RecordsetModel::Column> listColumns(DataCategory category, bool passwordsShown, int language,
                                              const db::Recordset& list)
{
    const CategoryDescriptor& listing = descriptor(category);
    const bool shown = passwordsShown && listing.group == CategoryGroup::AkunWeb;
    QList<db::RecordsetModel::Column> columns;
    for (const ListColumn& c : listedColumns(category, shown)) {
        const QString header = c.header.in(language);
        // A null field has no name to look up, so it must branch off before fieldIndex.
        if (!c.field) {
            columns << birthColumn(header, list);
            continue;
        }
        const int field = list.fieldIndex(QLatin1String(c.field));
        // A secret of a web account stays masked until the passwords are shown; a serial key is
        // what its category lists.
        const bool masked = !shown && list.isSecretField(field) && listing.group == CategoryGroup::AkunWeb;
        columns << (masked ? db::RecordsetModel::masked(field, header) : db::RecordsetModel::field(field, header));
    }
    for (int i = 0; i < columns.size(); ++i)
        columns[i].alignment = i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    return columns;
}

} // namespace core
