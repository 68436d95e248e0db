#pragma once

#include "db/Database.h"
#include "db/RecordWriter.h"

#include <QList>
#include <QStringList>

namespace testsupport {

// Writes `rows` into one table of `connection` as an import does: through db::RecordWriter, all
// in one transaction.
inline void writeRows(const db::Database& connection, const QString& table, const QStringList& columns,
                      const QList<QStringList>& rows)
{
    db::RecordWriter writer(connection);
    const int target = writer.addTable(table, columns);
    qsizetype next = 0;
    writer.write(rows.size(), [&](db::RecordWriter::Row& row) {
        if (next == rows.size())
            return false;
        row = {target, rows[next++]};
        return true;
    });
}

} // namespace testsupport
