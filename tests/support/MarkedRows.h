#pragma once
// Records that say where each value belongs: every field holds its column name, "-" and the
// record's mark ("Nama_Kontak-a"), so a test can name what a list or grid must show. Header-only.

#include "core/Connections.h"
#include "db/Recordset.h"

#include <QStringList>

namespace testsupport {

// Stores one such record of `table` per mark, in the order given, through the data layer
// (secrets encrypted as the program stores them), on the logged-in user's connection.
inline void storeMarked(const QString& table, const QStringList& marks)
{
    db::Recordset rs(core::UserConnection());
    rs.open(db::Query::all(table));
    for (const QString& mark : marks) {
        QStringList values;
        for (const QString& f : rs.fieldNames())
            values << f + QLatin1Char('-') + mark;
        rs.addNew(values);
    }
}

} // namespace testsupport
