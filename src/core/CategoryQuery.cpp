#include "core/CategoryQuery.h"

#include "core/CategoryListing.h"

namespace core {

db::Query categoryQuery(DataCategory category)
{
    const CategoryListing& listing = categoryListing(category);
    return db::Query::all(QLatin1String(listing.table)).orderedBy(QLatin1String(listing.sortKey));
}

db::Query listingQuery(DataCategory category, bool passwordsShown)
{
    const CategoryListing& listing = categoryListing(category);
    const db::Query all = categoryQuery(category);
    if (passwordsShown || listing.shownColumns.empty())
        return all;
    QStringList fields;
    for (const ListColumn& c : listing.columns)
        fields << QLatin1String(c.field);
    return all.selecting(fields);
}

db::Query recordQuery(DataCategory category, qint64 rowid)
{
    return db::Query::all(QLatin1String(categoryListing(category).table))
        .where(QStringLiteral("rowid = ?1"), {QString::number(rowid)});
}

} // namespace core
