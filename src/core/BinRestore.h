#pragma once
// A record put back from the bin, as the bin's window and the command line both put it back:
// refused where its category holds the same record again (SameRecord.h), otherwise back with its
// id through db::restoreFromBin, and then the activity history's entry, which the caller writes as
// a step beside the restore (the record is back whatever that step does).

#include "core/DataCategory.h"
#include "db/RecordPast.h"

#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace core {

// The category whose table is `table` (letter case ignored); none for a table the program no
// longer has.
std::optional<DataCategory> categoryOfTable(const QString& table);

// Puts the bin's `entry` back into its category on `connection`, in one transaction; NameTaken
// (nothing written) where the category holds the same record. Throws db::Error.
db::BinRestore restoreBinEntry(db::Database& connection, qint64 entry);

// The activity history's entry of a restore, in the logging language (AppendActivityEntry:
// throws db::Error when it cannot be written).
void appendRestoredEntry();

} // namespace core
