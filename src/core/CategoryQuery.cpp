/*
 * Builds a category's queries from its descriptor, with listingQuery narrowing the full, sorted
 * query of categoryQuery for web accounts whose passwords are hidden.
 */
#include "core/CategoryQuery.h"

#include "core/CategoryListing.h"

namespace core {

db::Query categoryQuery(DataCategory category)
{
    const CategoryDescriptor& d = descriptor(category);
    return db::Query::all(QLatin1String(d.table)).orderedBy(QLatin1String(d.sortKey));
}

db::Query listingQuery(DataCategory category, bool passwordsShown)
{
    const db::Query all = categoryQuery(category);
    if (passwordsShown || descriptor(category).group != CategoryGroup::AkunWeb)
        return all;
    QStringList fields;
    // Taken from the same function as the list's columns, so selection and display agree and the
    // password is never read here.
    for (const ListColumn& c : listedColumns(category, false))
        fields << QLatin1String(c.field);
    return all.selecting(fields);
}

db::Query recordQuery(DataCategory category, qint64 rowid)
{
    return db::Query::all(QLatin1String(descriptor(category).table))
        .where(QStringLiteral("rowid = ?1"), {QString::number(rowid)});
}

} // namespace core
