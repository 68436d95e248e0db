#include "search/SortSearch.h"

#include "core/CategoryColumnList.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"

#include <utility>

namespace search {
namespace {

// The grid's recordset replaced by `fresh`, the grid told once.
void install(db::RecordsetModel& grid, db::Recordset&& fresh)
{
    grid.recordset() = std::move(fresh);
    grid.reload();
}

} // namespace

QString sortQuery(core::DataCategory category, int position, int mode)
{
    const QString column = core::columnAt(category, position);
    if (column.isEmpty() || (mode != Ascending && mode != Descending))
        return {};
    return QStringLiteral("Select * From %1 Order by %2 %3;")
        .arg(core::columnListTable(category), column,
             mode == Ascending ? QStringLiteral("asc") : QStringLiteral("desc"));
}

void requery(db::RecordsetModel& grid, const db::Database& connection, const QString& sql)
{
    // Opened beside the grid's recordset, so that a query that fails leaves the grid whole.
    db::Recordset fresh(connection);
    fresh.open(sql);
    install(grid, std::move(fresh));
}

bool sortGrid(db::RecordsetModel& grid, const db::Database& connection, core::DataCategory category, int position,
              int mode)
{
    if (mode != Ascending && mode != Descending)
        return false;
    const QString query = sortQuery(category, position, mode);
    requery(grid, connection, query.isEmpty() ? grid.recordset().sql() : query);
    return true;
}

bool searchGrid(db::RecordsetModel& grid, int column, const QString& criterion)
{
    // The grid's record source holds no parameters: it is a category's default or sort query.
    const db::Recordset& shown = grid.recordset();
    db::Recordset fresh(shown.connection());
    fresh.open(shown.sql());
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
