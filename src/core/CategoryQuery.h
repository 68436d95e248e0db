#pragma once

#include "core/DataCategory.h"
#include "db/Query.h"

namespace core {

// The queries of a category's records, built from what the category says of itself (its table,
// sort key and listing columns) so that no window writes SQL for a category.

// Every column of every record, by the category's sort key: what an editor, the manage window
// and a list with its passwords shown read.
db::Query categoryQuery(DataCategory category);

// What the main list reads: a web account's listing columns (no password) until the passwords
// are shown, every column otherwise; ordered by the sort key either way.
db::Query listingQuery(DataCategory category, bool passwordsShown);

// One record of the category by its rowid.
db::Query recordQuery(DataCategory category, qint64 rowid);

} // namespace core
