/*
 * Builds a Select statement in steps that each return a changed copy, so a base query can be
 * reused; text() renders it without the parameters' values.
 */
#include "db/Query.h"

namespace db {

Query Query::selecting(QStringList shown) const
{
    Query q = *this;
    q.columns = std::move(shown);
    return q;
}

Query Query::where(const QString& sqlCondition, QStringList values) const
{
    // A second call replaces the earlier condition and its values together; nothing is joined with
    // And.
    Query q = *this;
    q.condition = sqlCondition;
    q.parameters = std::move(values);
    return q;
}

Query Query::orderedBy(const QString& column, bool ascendingOrder) const
{
    Query q = *this;
    q.orderColumn = column;
    q.ascending = ascendingOrder;
    return q;
}

QString Query::text() const
{
    QString sql = QStringLiteral("Select %1 From %2")
                      .arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(QLatin1Char(',')), table);
    // Appended after arg() has run, so a %1 within the condition stays as written.
    if (!condition.isEmpty())
        sql += QStringLiteral(" Where ") + condition;
    if (isOrdered())
        sql += QStringLiteral(" Order by %1 %2")
                   .arg(orderColumn, ascending ? QStringLiteral("asc") : QStringLiteral("desc"));
    return sql + QLatin1Char(';');
}

} // namespace db
