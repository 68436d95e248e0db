#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace db {

class Database;

// Two copies of one account's records (this device's and another's, or a backup's) merged record
// by record, by the records' ids:
// - a record only the other copy holds is added, unless this copy deleted it (its bin or a
//   deletion mark) later than the other changed it;
// - a record both hold takes the later change; times equal to the millisecond are decided by the
//   records' clear values, column by column, so every device decides alike whatever the order;
//   the losing side's differing secret goes into the record's earlier values, so nothing typed is
//   lost;
// - a deletion (a bin entry or a mark) wins over an older change and loses to a newer one;
// - the bins and the deletion marks are united;
// - a record's two-factor secret is part of the record: it comes with the version that stands
//   (added, replaced or removed with it), stays with the record the bin keeps, and goes with a
//   record no bin keeps. At the same millisecond it is compared after the record's values.
// The activity history is not merged: it belongs to its device. Pick-lists live in the login
// database and are united by their callers.
//
// Both databases are user databases of the same account at the current version, each opened
// with the record key its secrets are sealed under: when the keys differ (the other copy was
// written under another password), the other's secrets are sealed again under this copy's key.
//
// Merging is one transaction of `into`, idempotent (the same copy merged twice writes nothing the
// second time) and free of order (copies merged into each other in any order end with the same
// records, bins and marks: mergeDigest equal).

struct MergeCounts {
    int added = 0;   // records that were only in the other copy
    int changed = 0; // records this copy held, taken from the other's later change
    int deleted = 0; // records this copy held that the other deleted later
    int kept = 0;    // records both held where this copy's stands
    // Rows written of any kind (records, facts, earlier secrets, bin entries, marks): none means
    // the merge changed nothing and says nothing in the history.
    int writes = 0;
};

// What merge() would do, read only.
MergeCounts planMerge(const Database& into, const Database& other);

// Merges `other` into `into` in one transaction of `into`, which announces the tables it wrote
// (WrittenTables). Throws db::Error; `into` is then as it was.
MergeCounts merge(Database& into, const Database& other);

// A BLAKE2b digest over a copy's records (category, id, created and changed times, clear values,
// two-factor secret), its bin (id, times, clear values, two-factor secret) and its deletion marks,
// in id order: equal for two copies that
// hold the same. The earlier secrets and the activity history are not in it.
QByteArray mergeDigest(const Database& database);

namespace testing {
// Runs inside merge's transaction after each record written, so a test can end the process
// half-way.
void setMergeStepHook(std::function<void()> hook);
} // namespace testing

} // namespace db
