#pragma once

#include "platform/Phrase.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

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
// - a deletion (a bin entry or a mark) wins over an older change and loses to a newer one, and
//   a change at the same millisecond; a record a deletion takes stays in this copy's bin, unless
//   it was deleted for good (below);
// - what this copy held of a record (its row, else its latest bin entry) when the other's
//   version or bin entry takes its place is kept as the record's previous version, as a save
//   keeps it;
//   the previous versions themselves are not merged: each copy keeps its own, and they go with a
//   record deleted for good;
// - the bins and the deletion marks are united;
// - a delete for good (from the bin, by a person or its purge) leaves a mark of its own: the
//   bin entries of that record deleted as late or earlier are gone from every copy, and do not
//   come back from another that still holds them;
// - a record whose times the other copy holds lie beyond this computer's clock by more than a
//   day, or before 2000, or that the other copy holds in another category than this one, is
//   refused: nothing of this copy's changes for it, and the counts name it with the reason;
// - the other copy's earlier values of a record are read, newest first, up to the history's
//   depth, and its bin entries of a record up to a few of the latest: a file cannot make a
//   merge walk a list of its own making;
// - what rides with a record (its side tables, SideTables.h: its two-factor secret) is part of
//   the record: it comes with the version that stands (added, replaced or removed with it),
//   stays with the record the bin keeps, and goes with a record no bin keeps. At the same
//   millisecond it is compared after the record's values.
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

// A record of the other copy a merge left alone.
struct MergeRefusal {
    enum class Why {
        TimeAhead,     // a time beyond this computer's clock and a day
        TimeTooEarly,  // a time before 2000
        TwoCategories, // the same record in two categories
    };
    QString name; // as the other copy's list shows it; empty when it holds only a deletion
    Why why = Why::TimeAhead;
};
// Why a record was refused, in both languages.
platform::Phrase refusalReason(MergeRefusal::Why why);

struct MergeCounts {
    int added = 0;   // records that were only in the other copy
    int changed = 0; // records this copy held, taken from the other's later change
    int deleted = 0; // records this copy held that the other deleted later
    int kept = 0;    // records both held where this copy's stands
    // Rows written of any kind (records, facts, earlier secrets, bin entries, marks): none means
    // the merge changed nothing and says nothing in the history.
    int writes = 0;
    int live = 0; // the records this copy held in its categories before the merge
    std::vector<MergeRefusal> refused;
    // MergeGuard::HoldLargeRemoval found removesMuch: nothing was written.
    bool held = false;
};

// Whether a merge takes away a share of this copy's records a person should be asked about
// first: more than ten, and more than a tenth of those it held.
bool removesMuch(const MergeCounts& counts);

enum class MergeGuard {
    None,
    HoldLargeRemoval, // a merge that removesMuch writes nothing and says so (`held`)
};

// What merge() would do, read only.
MergeCounts planMerge(const Database& into, const Database& other);

// Merges `other` into `into` in one transaction of `into`, whose commit names the tables it wrote
// (ChangeFeed); one held is rolled back and names none. Throws db::Error; `into` is then as it was.
MergeCounts merge(Database& into, const Database& other, MergeGuard guard = MergeGuard::None);

// A BLAKE2b digest over a copy's records (category, id, created and changed times, clear values,
// side tables' rows), its bin (id, times, clear values, side tables' rows), its deletion marks
// and its marks of deletions for good, in id order: equal for two copies that
// hold the same. The earlier secrets and the activity history are not in it.
QByteArray mergeDigest(const Database& database);

namespace testing {
// Runs inside merge's transaction after each record written, so a test can end the process
// half-way.
void setMergeStepHook(std::function<void()> hook);
} // namespace testing

} // namespace db
