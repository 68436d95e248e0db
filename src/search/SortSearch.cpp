/*
 * Turns a column position and a mode into the grid's query, and a found record into text.
 * sortSource adds to sortQuery the fallback to the query already shown, sortGrid runs the outcome
 * on the grid, and searchResultText joins what searchResultLines gives.
 */
#include "search/SortSearch.h"

#include "core/CategoryColumnList.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"

namespace search {
std::optional<db::Query> sortQuery(core::DataCategory category, int position, int mode)
{
    const QString column = core::columnAt(category, position);
    if (column.isEmpty() || (mode != Ascending && mode != Descending))
        return std::nullopt;
    return db::Query::all(core::columnListTable(category)).orderedBy(column, mode == Ascending);
}

std::optional<db::Query> sortSource(core::DataCategory category, int position, int mode, const db::Query& shown)
{
    // Tested here too, because sortQuery answers none both for a wrong mode and for a position
    // without a column, and only the second may fall back to `shown`.
    if (mode != Ascending && mode != Descending)
        return std::nullopt;
    const auto query = sortQuery(category, position, mode);
    return query ? *query : shown;
}

bool sortGrid(db::RecordsetModel& grid, const db::Database& connection, core::DataCategory category, int position,
              int mode)
{
    const auto source = sortSource(category, position, mode, grid.recordset().query());
    if (!source)
        return false;
    requery(grid, connection, *source);
    return true;
}

QStringList searchResultLines(const db::Recordset& recordset)
{
    if (!recordset.hasCurrent())
        return {};
    const QStringList names = recordset.fieldNames();
    const QStringList values = recordset.values();
    QStringList lines;
    // value(i) gives an empty string past the end, so a missing value still leaves a line with its
    // name.
    for (int i = 0; i < names.size(); ++i)
        lines << names[i] + QStringLiteral(" : ") + values.value(i);
    return lines;
}

bool searchResultHoldsSecret(const db::Recordset& recordset)
{
    for (int i = 0; i < recordset.fieldNames().size(); ++i)
        if (recordset.isSecretField(i))
            return true;
    return false;
}

QString searchResultText(const db::Recordset& recordset)
{
    return searchResultLines(recordset).join(QStringLiteral("\r\n"));
}

} // namespace search
