#include "search/SortSearch.h"

#include "core/CategoryColumnList.h"
#include "db/Recordset.h"
#include "db/RecordsetModel.h"

namespace search {
QString sortQuery(core::DataCategory category, int position, int mode)
{
    const QString column = core::columnAt(category, position);
    if (column.isEmpty() || (mode != Ascending && mode != Descending))
        return {};
    return QStringLiteral("Select * From %1 Order by %2 %3;")
        .arg(core::columnListTable(category), column,
             mode == Ascending ? QStringLiteral("asc") : QStringLiteral("desc"));
}

std::optional<QString> sortSource(core::DataCategory category, int position, int mode, const QString& shown)
{
    if (mode != Ascending && mode != Descending)
        return std::nullopt;
    const QString query = sortQuery(category, position, mode);
    return query.isEmpty() ? shown : query;
}

bool sortGrid(db::RecordsetModel& grid, const db::Database& connection, core::DataCategory category, int position,
              int mode)
{
    const auto source = sortSource(category, position, mode, grid.recordset().sql());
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
    for (int i = 0; i < names.size(); ++i)
        lines << names[i] + QStringLiteral(" : ") + values.value(i);
    return lines;
}

QString searchResultText(const db::Recordset& recordset)
{
    return searchResultLines(recordset).join(QStringLiteral("\r\n"));
}

} // namespace search
