#pragma once
// The one writer of records inside the data layer (not for callers above it: they go through a
// Recordset, a RecordWriter, merge() or the bin's functions of RecordPast.h, which all come here).
//
// What every write of a record does, it does here once:
// - the 254-character rule on clear text (requireTextLengths) and the sealing of secret columns
//   with the connection's record key (sealed);
// - the facts row of a category's record (tbFaktaData: id, rowid, created, changed): a new one
//   on insert, its changed time on replace and touch, moved with the row into and out of the bin;
// - a secret's earlier values and the record's previous version on a replace;
// - the bin: a record removed to the bin leaves its row, a deletion mark and its side tables'
//   rows (SideTables.h) by id; restored, it comes back with its id; deleted for good, its side
//   rows, earlier values and versions go, and a mark of that stays for merges.
// It writes inside its caller's transaction and announces nothing itself: each road names the
// tables it writes to its Database::Transaction (the recordset's, the writer's, the merge's, the
// bin's), which tells the change feed once the transaction has committed.
//
// A store keeps its prepared statements for as long as it lives: a merge or a bulk write reuses
// them row after row.

#include "db/Database.h"
#include "db/RecordId.h"
#include "db/RecordPastWrites.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace db {

struct TableSchema;

// How many earlier values of each secret and previous versions a record keeps (declared for
// callers in RecordPast.h, set by the settings).
int secretHistoryDepth();

class RecordStore {
public:
    explicit RecordStore(const Database& connection);

    const Database& connection() const { return db_; }

    // ---- the rules a value follows ----

    // Throws an Error (nothing saved) for a clear text longer than kMaxTextLength.
    static void requireTextLengths(const QStringList& values);
    // `clear` as the secret column stores it, sealed with the connection's key, or `key`:
    // "" stays "". Throws an Error when there is no usable key.
    QString sealed(const QString& table, const QString& column, const QString& clear) const;
    static QString seal(const crypto::RecordKey* key, const QString& table, const QString& column,
                        const QString& clear);

    // ---- rows ----

    // A new row of `table` (any table this layer knows), `columns` as the table spells them and
    // their clear values, secrets sealed; a category's record gets a new id, created and changed
    // `now`. Returns its rowid.
    qint64 insert(const TableSchema& table, const QStringList& columns, const QStringList& clear, qint64 now);
    // A new row of a category's table from values as stored, in the table's column order, with
    // the facts `id`, `created` and `changed` (a merge's record, one back from the bin). Returns
    // its rowid.
    qint64 insertStored(const TableSchema& table, const std::vector<past::StoredField>& fields, const RecordId& id,
                        qint64 created, qint64 changed);
    // The row at `rowid` takes the stored values and its facts the times (a merge's change).
    void replaceStored(const TableSchema& table, qint64 rowid, const std::vector<past::StoredField>& fields,
                       qint64 created, qint64 changed);

    // A replace of the row at `rowid` by a delete plus an insert: the columns in `edited` (as
    // the table spells them) take their clear values, sealed; every other column keeps its
    // stored bytes. `check` is given the stored row (rowid first, then every column) before
    // anything is written, and throws to stop. A category's record keeps its id, is changed
    // `now`, keeps its previous version when a value changed and each changed secret's old
    // stored value. Returns the new rowid (the old one, unless the table's key is the rowid)
    // and the record's id (null for a table that keeps no facts).
    struct Replaced {
        qint64 rowid = 0;
        RecordId id;
    };
    Replaced replace(const TableSchema& table, qint64 rowid, const std::map<QString, QString>& edited,
                     const std::function<void(const Statement& stored, bool found)>& check, qint64 now);

    // Removes the row and its facts; nothing goes into the bin (a merge puts the bin entry it
    // decided on itself).
    void remove(const QString& table, qint64 rowid);

    // ---- facts ----

    // The record's id at `rowid`; null when it has no facts.
    RecordId idOf(const QString& table, qint64 rowid);
    // The record changed `now`: a record of `table` at `rowid` (one without facts gets them,
    // created now), or by its id. Returns its id.
    RecordId touch(const QString& table, qint64 rowid, qint64 now);
    void touch(const RecordId& id, qint64 now);
    // New facts for records just written, `rowids` climbing: their random ids handed out in
    // sorted order, so the facts' two keys both grow as they go in.
    void addFactsInOrder(const QString& table, const std::vector<qint64>& rowids, qint64 now);

    // ---- the past ----

    // The stored value of a record's secret column, replaced `now` (nothing kept of ""); the
    // caller then caps the record's earlier values at secretHistoryDepth() (capPastSecrets).
    void keepPastSecret(const RecordId& id, const QString& table, const QString& column, const QString& stored,
                        qint64 now);
    void capPastSecrets(const RecordId& id);
    // The whole stored row (packed) of the record, replaced `now`, as its previous version.
    void keepPastVersion(const RecordId& id, const QString& table, QByteArrayView packed, qint64 now);

    // ---- the bin ----

    // The record of a category at `rowid` goes into the bin with its facts, marked deleted
    // `now`, and its row is removed.
    void toBin(const QString& table, qint64 rowid, qint64 now);
    // A bin entry's record back in its category: its values as stored in a new row, its id
    // and created time kept, changed `now`, the entry and the deletion mark gone.
    qint64 restore(qint64 entry, const TableSchema& table, const std::vector<past::StoredField>& fields,
                   const RecordId& id, qint64 created, qint64 now);
    // The record `id` of `table` deleted at `deleted` is gone for good: every bin entry of it
    // deleted as late or earlier goes with what rides with it, and a mark of that stays (a
    // later one kept).
    void deleteForGood(const RecordId& id, const QString& table, qint64 deleted);

private:
    Statement& statement(const QString& sql);
    void putFacts(const QString& table, qint64 rowid, const RecordId& id, qint64 created, qint64 changed);
    void dropFacts(const QString& table, qint64 rowid);
    void bindFields(Statement& st, int first, const std::vector<past::StoredField>& fields);
    void removeBinEntry(qint64 entry, const RecordId& id);

    Database db_;
    std::map<QString, Statement> statements_;
};

} // namespace db
