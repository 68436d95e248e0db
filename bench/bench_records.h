#pragma once

// Records of realistic text for the benchmarks, written the way the program writes them.

#include "core/DataCategory.h"

namespace bench {

// Appends `count` records to the category's table of the logged-in account through the store
// (ids and facts made, secrets sealed under the session's record key), in one transaction. The
// texts are of the kind people keep, chosen by the column they go into; a fixed seed makes
// every fill of the same size hold the same records, and many records share a title, as real
// lists do.
//
// With KTN_BENCH_EXTRAS set (to anything but empty), every record appended also keeps three
// fields of its own (a PIN, secret, with an earlier value; a customer number; a note) and the
// first 100 of them a file of 100 KiB each (random bytes from a fixed seed), written as the
// record editor's save writes them.
void appendRecords(core::DataCategory category, int count);

} // namespace bench
