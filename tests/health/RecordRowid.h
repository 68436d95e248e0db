#pragma once
// The rowid of a record by its first column, read on the session's connection. Header-only.

#include "core/CategoryQuery.h"
#include "core/Connections.h"
#include "db/Recordset.h"

namespace testsupport {

// 0 when no record of `category` begins with `name`.
inline qint64 rowidOf(core::DataCategory category, const QString& name)
{
    db::Recordset records(core::UserConnection());
    records.open(core::categoryQuery(category));
    for (int r = 0; r < records.recordCount(); ++r)
        if (records.valueAt(r, 0) == name)
            return records.rowidAt(r);
    return 0;
}

} // namespace testsupport
