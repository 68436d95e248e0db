#pragma once

#include <QString>

struct sqlite3;

namespace crypto {
class RecordKey;
}

namespace db {

// Gives a connection just opened, before it reads anything, the page subkey of `key`: every page
// it reads must then open under it, and every page it writes is sealed with it. Throws an Error
// (Kind::Locked when the key is not at hand).
void applyPageKey(sqlite3* handle, const crypto::RecordKey& key, const QString& path);
// Makes the connection on `handle` write its file with no rollback journal: for a private copy
// nothing else reads, which a failure half-way leaves unusable and its caller throws away. Throws
// an Error when SQLite keeps the journal.
void writeWithoutJournal(sqlite3* handle, const QString& path);
// Seals every page of the plain database open on `handle` under the page subkey of `key`, in
// place (the caller's own copy: this writes no journal, so a failure leaves it unusable).
void sealInPlace(sqlite3* handle, const crypto::RecordKey& key, const QString& path);

} // namespace db
