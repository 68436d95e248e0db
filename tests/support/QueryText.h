#pragma once

#include "db/Query.h"

#include <QTest>

namespace db {
// A query as QCOMPARE prints it when two differ: the SQL a person reads.
inline char* toString(const Query& query)
{
    return QTest::toString(query.text());
}
} // namespace db
