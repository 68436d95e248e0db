#pragma once

namespace db::testing {

// Benchmarks only: while on, a connection opened with a key leaves the file's pages plain and
// keeps the key for the record secrets alone, so the program's own work can be timed on a plain
// copy of a sealed database (made with unseal) beside the same work on the sealed file.
void setPagesLeftPlain(bool plain);

} // namespace db::testing
