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
// - the merge's digest (and so the backup's change digest) holds them in clear;
// - ktn's own CSV of a category, for a table that declares a column there (csv): one cell a
//   record, the clear value of its one sealed column, and an import writes it back (RecordWriter's
//   Row::sides) sealed by the table's own seal; a table of many rows a record (Cell::Rows) gives
//   its rows as JSON instead, in a column it may share with others, and writes them back itself.
// A new side table is one row of kSideTables (SideTables.cpp) and the upgrade step that creates
// its table (Schema.cpp); its own reads and writes (TwoFactor.h for the two-factor secret) stay
// its own.

#include "platform/KeptPhrase.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace crypto {
class RecordKey;
}

namespace db {

class Database;
class RecordId;
struct TableSchema;

struct SideTable {
    QString table;
    // The columns after Id, in the order the table holds them; a record has at most maxRows rows.
    QStringList columns;
    // Of those, the ones sealed with the record key, "table.column" bound to each value.
    QStringList sealed;
    // How a merge or a digest names the table's part of a record (kept short: it is hashed).
    QString tag;
    // The bounds on what another copy may make this one hold: rows a record, bytes of a value
    // (a sealed one as this copy seals it, a clear one as stored), and (maxRecordBytes, last, so
    // the rows above read as before) bytes of all of a record's values together (0: rows times
    // the value's bound).
    int maxRows = 1;
    qsizetype maxSealedBytes = 16 * 1024;
    // Seals a clear value of `column` under `key` as the table's own writes do, throwing an Error
    // with the table's own message for a value they would refuse; none seals it as a record's
    // field (crypto::encryptField with "table.column").
    QString (*seal)(const crypto::RecordKey& key, const QString& column, const QString& clear) = nullptr;
    // Its column in ktn's own CSV of a category, after the category's columns (in the order of
    // the descriptors): a file without it is read all the same. Only for a table with one row a
    // record whose first sealed column is what a writer fills (the others stay NULL), or one whose
    // cell is Cell::Rows.
    struct Csv {
        QString column; // the header's name; empty: the table has no column there
        // How a message names a value of it that does not open.
        QString label;
        // Only the web account categories' files carry it; else every category's.
        bool webAccountsOnly = false;
        // How an import reads a cell: as it stands (blank is none), or as a two-factor secret is
        // read from any file (transfer::readTwoFactor: an otpauth URI, a bare Base32 secret, an
        // older form), a cell it cannot read counted as unreadable. Either way the table's seal
        // then holds it to the table's own rule.
        // Or, for a table of many rows a record, as JSON (Rows below).
        enum class Cell { AsIs, TwoFactorSecret, Rows } cell = Cell::AsIs;
        // For Cell::Rows: tables may share a column, whose cell is then one JSON object holding
        // each one's rows under its tag (blank for a record with none of them). A table's rows
        // are a JSON array in the form these keep: `read` gives a record's as text ("" for none;
        // an Error when they do not open); `problem` says why a value cannot be kept (nothing
        // when it can); `write` keeps the text's rows as the record's, whole, in the caller's
        // transaction (an Error, nothing written, for text that cannot be kept).
        struct Rows {
            QString (*read)(const Database& database, const RecordId& id) = nullptr;
            std::optional<platform::KeptPhrase> (*problem)(const QJsonValue& rows) = nullptr;
            void (*write)(const Database& database, const RecordId& id, const QString& rows) = nullptr;
        } rows = {};
    } csv = {};
    qsizetype maxRecordBytes = 0; // see maxRows
};

// Every side table, in the order the merge and the digest take them.
const std::vector<SideTable>& sideTables();
// Their tables' names, as a write announces them.
QStringList sideTableNames();
// Where `table` stands in sideTables(), or -1.
int sideTableIndex(const QString& table);

// The records of a category that hold a row of `side`, by id in order.
std::vector<RecordId> recordIdsWithSide(const Database& database, const SideTable& side);
// The clear value of the first sealed column of `side` for the record `id`; nullopt for none.
// Throws an Error (naming it by csv.label) when it does not open with the connection's record key.
std::optional<QString> sideClearValue(const Database& database, const SideTable& side, const RecordId& id);
// The record's cell of `side` in ktn's own CSV, as its csv.cell says: the clear value above, or
// for Cell::Rows its rows' JSON text; nullopt (or "") for none. Throws as the reads do.
std::optional<QString> sideCsvValue(const Database& database, const SideTable& side, const RecordId& id);
// `clear` sealed as `side`'s first sealed column under `key`, by the table's own seal (which
// throws for a value the table would refuse).
QString sealSideValue(const crypto::RecordKey& key, const SideTable& side, const QString& clear);
// Keeps `sealed` as the record `id`'s row of `side`, in place of any it had.
void writeSideValue(const Database& database, const SideTable& side, const RecordId& id, const QString& sealed);

namespace testing {
// Adds a side table for the length of a test (its table created by the test itself);
// removeSideTable takes it away again.
void addSideTable(const SideTable& side);
void removeSideTable(const QString& table);
} // namespace testing

} // namespace db
