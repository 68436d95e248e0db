#pragma once
// What rides with a record: a table of its own keyed by the record's id (column "Id", its 16
// bytes), whose rows belong to the record as its values do. Each is declared once here, by a
// descriptor, and everything that handles a record whole loops over the descriptors:
// - the merge takes a record's side rows with the version of the record that stands (added,
//   replaced or removed with it); at the same millisecond they are compared, in clear, after
//   the record's values; sealed values of another copy are sealed again under this copy's key
//   (by the table's own seal, which may refuse a clear value it would never keep) and held to
//   the descriptor's bounds;
// - the bin: the rows stay by id while the record is in the bin (a restore brings them back as
//   they were) and go with it when it is deleted for good;
// - the merge's digest (and so the backup's change digest) holds them in clear.
// A new side table is one row of kSideTables (SideTables.cpp) and the upgrade step that creates
// its table (Schema.cpp); its own reads and writes (TwoFactor.h for the two-factor secret) stay
// its own.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace crypto {
class RecordKey;
}

namespace db {

struct TableSchema;

struct SideTable {
    QString table;
    // The columns after Id, in the order the table holds them; a record has at most maxRows rows.
    QStringList columns;
    // Of those, the ones sealed with the record key, "table.column" bound to each value.
    QStringList sealed;
    // How a merge or a digest names the table's part of a record (kept short: it is hashed).
    QString tag;
    // The bounds on what another copy may make this one hold: rows a record, and bytes of a
    // sealed value as this copy seals it.
    int maxRows = 1;
    qsizetype maxSealedBytes = 16 * 1024;
    // Seals a clear value of `column` under `key` as the table's own writes do, throwing an Error
    // with the table's own message for a value they would refuse; none seals it as a record's
    // field (crypto::encryptField with "table.column").
    QString (*seal)(const crypto::RecordKey& key, const QString& column, const QString& clear) = nullptr;
};

// Every side table, in the order the merge and the digest take them.
const std::vector<SideTable>& sideTables();
// Their tables' names, as a write announces them.
QStringList sideTableNames();

namespace testing {
// Adds a side table for the length of a test (its table created by the test itself);
// removeSideTable takes it away again.
void addSideTable(const SideTable& side);
void removeSideTable(const QString& table);
} // namespace testing

} // namespace db
