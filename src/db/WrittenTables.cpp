/*
 * Keeps one process-wide map of write counts behind a mutex: a WriteNotice raises begun for its
 * tables when made and, when destroyed, raises over or, if withdrawn, lowers begun again.
 */
#include "db/WrittenTables.h"

#include <QMutex>

namespace db {
namespace {

struct Counts {
    QMutex mutex;
    WrittenTables tables;
};

Counts& counts()
{
    static Counts shared;
    return shared;
}

void count(const QStringList& tables, quint64 TableWrites::*which, bool back = false)
{
    Counts& c = counts();
    const QMutexLocker lock(&c.mutex);
    for (const QString& table : tables) {
        TableWrites& writes = c.tables[table];
        // Withdrawing at begun 1, over 0 erases the entry; at begun 3, over 2 it leaves begun 2.
        if (!back)
            ++(writes.*which);
        else if (--(writes.*which) == 0 && writes == TableWrites{})
            c.tables.erase(table); // as it was before: never written
    }
}

} // namespace

WrittenTables writtenTables()
{
    Counts& c = counts();
    const QMutexLocker lock(&c.mutex);
    return c.tables;
}

WriteNotice::WriteNotice(QStringList tables) : tables_(std::move(tables))
{
    for (QString& table : tables_)
        table = table.toLower();
    count(tables_, &TableWrites::begun);
}

void WriteNotice::add(const QString& table)
{
    // Kept in the list as well as counted, so the destructor settles this table with the others.
    tables_ << table.toLower();
    count({tables_.last()}, &TableWrites::begun);
}

WriteNotice::~WriteNotice()
{
    if (withdrawn_)
        count(tables_, &TableWrites::begun, true);
    else
        count(tables_, &TableWrites::over);
}

} // namespace db
