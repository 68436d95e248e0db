#pragma once
// The data layer's own side of RecordPast.h: what its writes of records call, inside their
// transactions, to keep each record's facts, a secret's earlier values and the bin.

#include "db/Database.h"

#include <QList>

#include <QString>

namespace db {

struct TableSchema;
struct UpgradeContext;

namespace past {

// The three tables, as the upgrade to version 2 adds them.
QList<TableSchema> tables();
// The upgrade's step: every record of the category tables gets an id, and the file's time as
// when it was created and changed.
void giveIdsToRecords(Database& database, const UpgradeContext& context);

// A new random 128-bit id, as UUID text (version 4).
QString newRecordId();
// platform::Clock::now() in UTC milliseconds since 1970.
qint64 nowMs();

// Whether records of `table` keep facts: the installed category tables do.
bool keepsFacts(const QString& table);

// A record just written at `rowid`: a new id, created and changed `now`.
class NewFacts {
public:
    explicit NewFacts(const Database& database);
    void add(const QString& table, qint64 rowid, qint64 now);

private:
    Statement insert_;
};

// A record of `table` at `rowid` changed `now`: its changed time set (a record without facts
// gets them, created now). Returns its id.
QString changed(const Database& database, const QString& table, qint64 rowid, qint64 now);

// The stored value `stored` (text as the column holds it, still encrypted) of a record's
// secret column, replaced `now`: kept, then the record's earlier values capped at
// secretHistoryDepth(). Nothing is kept of an empty value.
void keepPastSecret(const Database& database, const QString& id, const QString& table, const QString& column,
                    const QString& stored, qint64 now);

// The record of `table` at `rowid`, about to be deleted: its stored values and facts go into the
// bin, its facts row away.
void moveToBin(const Database& database, const QString& table, qint64 rowid, qint64 now);

} // namespace past
} // namespace db
