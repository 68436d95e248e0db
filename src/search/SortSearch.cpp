#include "search/SortSearch.h"

#include "core/CategoryColumnList.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"

#include <utility>

namespace search {
namespace {

// The grid's recordset replaced by `fresh`; the recordset tells the grid, once.
void install(db::RecordsetModel& grid, db::Recordset&& fresh)
{
    grid.recordset() = std::move(fresh);
}

} // namespace

std::optional<db::Query> sortQuery(core::DataCategory category, int position, int mode)
{
    const QString column = core::columnAt(category, position);
    if (column.isEmpty() || (mode != Ascending && mode != Descending))
        return std::nullopt;
    return db::Query::all(core::columnListTable(category)).orderedBy(column, mode == Ascending);
}

void requery(db::RecordsetModel& grid, const db::Database& connection, const db::Query& query)
{
    // Opened beside the grid's recordset, so that a query that fails leaves the grid whole.
    db::Recordset fresh(connection);
    fresh.open(query);
    install(grid, std::move(fresh));
}

bool sortGrid(db::RecordsetModel& grid, const db::Database& connection, core::DataCategory category, int position,
              int mode)
{
    if (mode != Ascending && mode != Descending)
        return false;
    const auto query = sortQuery(category, position, mode);
    requery(grid, connection, query ? *query : grid.recordset().query());
    return true;
}

bool searchGrid(db::RecordsetModel& grid, int column, const QString& criterion)
{
    // The grid's record source holds no parameters: it is a category's default or sort query.
    const db::Recordset& shown = grid.recordset();
    db::Recordset fresh(shown.connection());
    fresh.open(shown.query());
    const bool found = fresh.find(column, criterion);
    install(grid, std::move(fresh));
    return found;
}

QStringList searchResultLines(const db::Recordset& recordset)
{
    if (!recordset.hasCurrent())
        return {};
    const QStringList names = recordset.fieldNames();
    const QStringList values = recordset.values();
    QStringList lines;
    for (int i = 0; i < names.size(); ++i)
        lines << names[i] + QStringLiteral(" : ") + values.value(i);
    return lines;
}

QString searchResultText(const db::Recordset& recordset)
{
    return searchResultLines(recordset).join(QStringLiteral("\r\n"));
}

} // namespace search
