#pragma once
// The mark of a record that keeps fields of its own or files ("3 isian, 2 berkas" / "3 fields,
// 2 files"), beside a result's other marks (core/RecordMarks.h); the counts of a whole list are
// read in one go (db::extraCounts).

namespace quickfind {

void installExtraMarks();

} // namespace quickfind
