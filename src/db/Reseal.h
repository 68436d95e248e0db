#pragma once
// An account's login row, as a backup's manifest carries it, sealed again under another record key
// (the snapshot beside it: db::sealPrivateCopyAgain in db/Rekey.h). A value that does not open
// under the old key stays as it is stored, as every write of the program keeps a value it cannot
// read.

#include <QString>
#include <QStringList>
#include <memory>

namespace crypto {
class RecordKey;
}

namespace db {

// The values of a row of `table` (its columns in order, as stored) with its account secrets
// (TableSchema::accountSecrets) sealed again from `oldKey` to `newKey`, padded as the program
// stores them; every other value, and one that is empty, clear or does not open, as it was.
// Throws an Error for a table this layer does not know or a row of another length.
QStringList resealAccountRow(const QString& table, const QStringList& row, const crypto::RecordKey& oldKey,
                             const crypto::RecordKey& newKey);

} // namespace db
