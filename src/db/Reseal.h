#pragma once
// Sealing an account's stored values again under another record key, for a copy of them that
// nothing else has open (a backup's snapshot laid out in a temporary file): every value sealed with
// the record key is opened with the old one and sealed with the new one in the place and form the
// program's own writes give it (a record's secret, "table.column" bound; an account secret
// padded), then the pages themselves. A value that does not open under the old key stays as it is
// stored, as every write of the program keeps a value it cannot read.

#include <QString>
#include <QStringList>
#include <memory>

namespace crypto {
class RecordKey;
}

namespace db {

// The user database at `path`, a private copy (no journal is written: a failure half-way leaves
// it unusable, and the caller throws it away), sealed under `oldKey` (or plain, as a release
// before the page cipher kept it) becomes the same records under `newKey`: the secrets of every
// table that holds any (the categories, the two-factor secrets), a secret's earlier values, the
// packed rows of the previous versions and of the bin, each sealed again; the login record (the
// first row of tbDataLogin) takes `newVerifier`; then every page is sealed under the new key's
// page subkey, and the copy is opened under it and held to SQLite's quick_check. Throws an Error.
void resealDatabaseCopy(const QString& path, const std::shared_ptr<const crypto::RecordKey>& oldKey,
                        const std::shared_ptr<const crypto::RecordKey>& newKey, const QString& newVerifier);

// The values of a row of `table` (its columns in order, as stored) with its account secrets
// (TableSchema::accountSecrets) sealed again from `oldKey` to `newKey`, padded as the program
// stores them; every other value, and one that is empty, clear or does not open, as it was.
// Throws an Error for a table this layer does not know or a row of another length.
QStringList resealAccountRow(const QString& table, const QStringList& row, const crypto::RecordKey& oldKey,
                             const crypto::RecordKey& newKey);

} // namespace db
