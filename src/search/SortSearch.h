#pragma once

#include "core/DataCategory.h"
#include "db/Query.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
class Recordset;
class RecordsetModel;
} // namespace db

namespace search {

// The sort dialog's modes, by their position in its mode list.
enum SortMode { Ascending = 0, Descending = 1, Unsorted = 2 };

// The grid's record source for a sort: every column of the table, ordered by the column
// ("Select * From <table> Order by <column> asc;" or " desc;"). Table and column come from the
// category's column list, never from typed text. None for a mode other than ascending or
// descending, or a position outside the list.
std::optional<db::Query> sortQuery(core::DataCategory category, int position, int mode);

// Opens `query` on `connection` and puts the result into the grid's recordset, standing on the
// first record; the grid shows it. Throws db::Error; the grid then keeps what it showed.
void requery(db::RecordsetModel& grid, const db::Database& connection, const db::Query& query);

// The sort command on the grid: for ascending or descending, the grid's recordset on
// `connection` again, with the sort query of the position (or its own record source when the
// position names no column), in the data layer's stable order of clear texts. Any other mode
// changes nothing (false). Throws db::Error; the grid then keeps what it showed.
bool sortGrid(db::RecordsetModel& grid, const db::Database& connection, core::DataCategory category, int position,
              int mode);

// The search command on the grid: its record source again, then the first record whose
// column `column` holds `criterion` as a whole (letter case aside, secrets compared in clear).
// The found record becomes the grid's current one; without a match no record is current.
// Throws db::Error; the grid then keeps what it showed.
bool searchGrid(db::RecordsetModel& grid, int column, const QString& criterion);

// The current record as lines of text: one "<column> : <value>" line per field in field order
// (secrets in clear, an empty value leaving the blank after the colon). None without a current
// record.
QStringList searchResultLines(const db::Recordset& recordset);
// The same lines joined by CR LF, none after the last: the text the result window shows.
QString searchResultText(const db::Recordset& recordset);

} // namespace search
