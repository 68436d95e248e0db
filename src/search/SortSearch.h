#pragma once

#include "core/DataCategory.h"
#include "core/GridPort.h"
#include "db/Query.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace search {

// The sort dialog's modes, by their position in its mode list.
enum SortMode { Ascending = 0, Descending = 1, Unsorted = 2 };

// The grid's record source for a sort: every column of the table, ordered by the column
// ("Select * From <table> Order by <column> asc;" or " desc;"). Table and column come from the
// category's column list, never from typed text. None for a mode other than ascending or
// descending, or a position outside the list.
std::optional<db::Query> sortQuery(core::DataCategory category, int position, int mode);

// The grid's rows replaced by a query's, and the search on them.
using core::requery;
using core::searchGrid;

// The query a sort shows: for ascending or descending, the sort query of the position, or the
// grid's own record source `shown` when the position names no column. None for any other mode.
std::optional<db::Query> sortSource(core::DataCategory category, int position, int mode, const db::Query& shown);

// The sort command on the grid: for ascending or descending, the grid's recordset on
// `connection` again, with the sort query of the position (or its own record source when the
// position names no column), in the data layer's stable order of clear texts. Any other mode
// changes nothing (false). Throws db::Error; the grid then keeps what it showed.
bool sortGrid(db::RecordsetModel& grid, const db::Database& connection, core::DataCategory category, int position,
              int mode);

// The current record as lines of text: one "<column> : <value>" line per field in field order
// (secrets in clear, an empty value leaving the blank after the colon). None without a current
// record.
QStringList searchResultLines(const db::Recordset& recordset);
// Whether the record a search found shows a secret field (its text is then copied as a secret).
bool searchResultHoldsSecret(const db::Recordset& recordset);
// The same lines joined by CR LF, none after the last: the text the result window shows.
QString searchResultText(const db::Recordset& recordset);

} // namespace search
