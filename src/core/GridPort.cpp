#include "core/GridPort.h"

#include "db/Recordset.h"
#include "db/RecordsetModel.h"

#include <utility>

namespace core {
namespace {

// The grid's recordset replaced by `fresh`; the recordset tells the grid, once.
void install(db::RecordsetModel& grid, db::Recordset&& fresh)
{
    grid.recordset() = std::move(fresh);
}

} // namespace

void requery(db::RecordsetModel& grid, const db::Database& connection, const db::Query& query)
{
    // Opened beside the grid's recordset, so that a query that fails leaves the grid whole.
    db::Recordset fresh(connection);
    fresh.open(query);
    install(grid, std::move(fresh));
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

} // namespace core
