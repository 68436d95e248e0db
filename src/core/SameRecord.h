#pragma once

#include "core/DataCategory.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace db {
class Database;
}

namespace core {

// Whether two records of a category are the same one: the columns the descriptor names for it
// (`sameRecord`; every column when it names none) hold equal texts without regard to letter
// case or to blanks at either end. The import leaves out a record the account holds already by
// this rule, and a record comes back from the bin only where it does not meet one.

// The columns that tell two records of the category apart, by their place in its table.
const QList<int>& sameRecordColumns(DataCategory category);
// Appends one column's value to a record's key: trimmed, case-folded and ended by U+001F.
void appendSameRecordKey(QString& key, QStringView value);
// The key of a record whose values are in its table's column order.
QString sameRecordKey(DataCategory category, const QStringList& values);
// Hands `visit` the key of each record of the category's table on `connection`, in stored order,
// until it returns false. Throws db::Error when the table cannot be read.
void visitSameRecordKeys(const db::Database& connection, DataCategory category,
                         const std::function<bool(const QString& key)>& visit);
// Whether the category's table on `connection` holds a record that is the same as `values` (in
// the table's column order). Throws db::Error when the table cannot be read.
bool holdsSameRecord(const db::Database& connection, DataCategory category, const QStringList& values);

} // namespace core
