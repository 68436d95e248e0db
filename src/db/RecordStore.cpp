/*
 * Turns record changes into SQL on one connection: clear values are checked for length and sealed,
 * then bound, while values already in stored form pass through untouched. Rows of category tables
 * get a matching row in tbFaktaData, and that row's id ties them to their earlier secrets,
 * versions, bin entry and marks. Single-row steps share the cache behind statement(); reads that
 * must be closed before the same table is written use a local Statement in a block of its own.
 * Each operation is several statements with no transaction of its own, so the caller has to hold
 * one open or a failure leaves half of it behind.
 */
#include "db/RecordStore.h"

#include "crypto/Secrets.h"
#include "db/Schema.h"
#include "db/SideTables.h"

#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <cstring>
#include <sqlite3.h>

namespace db {

namespace {
// The order of `columns` is kept, because the placeholders from places() are matched to these
// names by position alone.
QString columnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quoteIdentifier(c);
    return quoted.join(u',');
}

// Numbered placeholders, so the binding index is the number in the text: places(3) gives ?1,?2,?3
// and places(2, 4) gives ?4,?5.
QString places(qsizetype count, int first = 1)
{
    QStringList out;
    for (qsizetype i = 0; i < count; ++i)
        out << QStringLiteral("?%1").arg(first + i);
    return out.join(u',');
}

// A copy of a stored value (type and bytes), to be bound again unchanged.
struct ValueDeleter {
    // Frees what sqlite3_value_dup allocated; a value still owned by a statement must not be put
    // in a StoredValue.
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using StoredValue = std::unique_ptr<sqlite3_value, ValueDeleter>;

// One message for both ways a key can fail in seal(): absent or invalid at the start, or wiped
// while the value was being encrypted.
Error noKey()
{
    return Error(QStringLiteral("The key for the secret fields is not available; please log in again."));
}
} // namespace

// ---- the rules a value follows ----

void RecordStore::requireTextLengths(const QStringList& values)
{
    // QString::size() counts UTF-16 units, so a character outside the basic plane, such as an
    // emoji, counts as two. A value of exactly kMaxTextLength passes.
    for (const QString& v : values)
        if (v.size() > kMaxTextLength)
            throw Error(QStringLiteral("A value is longer than %1 characters; nothing was saved.").arg(kMaxTextLength));
}

QString RecordStore::sealed(const QString& table, const QString& column, const QString& clear) const
{
    return seal(db_.recordKey(), table, column, clear);
}

QString RecordStore::seal(const crypto::RecordKey* key, const QString& table, const QString& column,
                          const QString& clear)
{
    // Tested before the key, so a secret can be cleared, or left empty in a new record, even when
    // no key is available.
    if (clear.isEmpty())
        return clear;
    if (!key || !key->isValid())
        throw noKey();
    // An account secret lies in the login database, which is not sealed as a whole: it is
    // padded, so that its stored length tells only its length's bucket. A record secret lies in
    // sealed pages (and goes as a whole into backups and sync files), where no length shows.
    QString stored = crypto::encryptField(*key, table, column, clear,
                                          isAccountSecretColumn(table, column) ? crypto::FieldPadding::Bucket
                                                                               : crypto::FieldPadding::None);
    // Nothing comes back when the key was wiped in the meantime (a lock, a log-out).
    if (stored.isEmpty())
        throw noKey();
    return stored;
}

void requireTextLengths(const QStringList& values)
{
    RecordStore::requireTextLengths(values);
}

// Works on a temporary store that prepares no statement, so a call costs no SQL.
QString storedSecret(const Database& connection, const QString& table, const QString& column, const QString& clear)
{
    return RecordStore(connection).sealed(table, column, clear);
}

// ---- rows ----

RecordStore::RecordStore(const Database& connection) : db_(connection) {}

// One Statement for each SQL text. A map's nodes do not move, so a returned reference stays valid
// while other texts are added. The same text gives back the same object, though: a caller must be
// done with it before anything it calls asks for that text again.
Statement& RecordStore::statement(const QString& sql)
{
    auto found = statements_.find(sql);
    if (found == statements_.end())
        found = statements_.emplace(sql, db_.prepare(sql)).first;
    // SQLite refuses new bindings on a statement that has been stepped and not reset, and the last
    // user may have left it at a row.
    found->second.reset();
    return found->second;
}

// Field 0 goes to parameter `first`, field 1 to the next, and so on; the SQL must number its
// placeholders the same way.
void RecordStore::bindFields(Statement& st, int first, const std::vector<past::StoredField>& fields)
{
    for (std::size_t c = 0; c < fields.size(); ++c)
        past::bindField(db_, st, first + int(c), fields[c]);
}

// Needs `columns` and `clear` of equal length, paired by position. A missing key throws while
// binding, before the row is written.
qint64 RecordStore::insert(const TableSchema& table, const QStringList& columns, const QStringList& clear, qint64 now)
{
    requireTextLengths(clear);
    Statement& insert = statement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoteIdentifier(table.name), columnList(columns), places(columns.size())));
    for (qsizetype i = 0; i < clear.size(); ++i) {
        const bool secret = isSecretColumn(table.name, columns[i]) || isAccountSecretColumn(table.name, columns[i]);
        insert.bind(int(i) + 1, secret ? sealed(table.name, columns[i], clear[i]) : clear[i]);
    }
    insert.step();
    // Read at once: putFacts makes an insert of its own, after which the connection's last rowid
    // may no longer be this row's.
    const qint64 rowid = db_.lastInsertRowid();
    if (past::keepsFacts(table.name))
        putFacts(table.name, rowid, RecordId::random(), now, now);
    return rowid;
}

// Neither the length rule nor the sealing is applied here, since secrets arrive encrypted.
// `fields` must hold one value for each column of the table, and the facts are written without
// asking keepsFacts, so the table has to be a category's.
qint64 RecordStore::insertStored(const TableSchema& table, const std::vector<past::StoredField>& fields,
                                 const RecordId& id, qint64 created, qint64 changed)
{
    Statement& insert =
        statement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(table.name), columnList(table.columns), places(table.columns.size())));
    bindFields(insert, 1, fields);
    insert.step();
    const qint64 rowid = db_.lastInsertRowid();
    putFacts(table.name, rowid, id, created, changed);
    return rowid;
}

// An UPDATE in place, unlike replace(): the rowid stays, the record's id is not touched, and no
// previous version or earlier secret is kept.
void RecordStore::replaceStored(const TableSchema& table, qint64 rowid, const std::vector<past::StoredField>& fields,
                                qint64 created, qint64 changed)
{
    QStringList sets;
    for (int c = 0; c < table.columns.size(); ++c)
        sets << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(table.columns[c])).arg(c + 1);
    // The rowid's placeholder comes after those of the columns: with three columns they are ?1 to
    // ?3 and the rowid is ?4. The binding below counts from fields.size(), so both sizes must
    // agree.
    Statement& update = statement(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                      .arg(quoteIdentifier(table.name), sets.join(u','))
                                      .arg(table.columns.size() + 1));
    bindFields(update, 1, fields);
    update.bindInt(int(fields.size() + 1), rowid);
    update.step();
    Statement& facts =
        statement(QStringLiteral("UPDATE tbFaktaData SET Dibuat = ?3, Diubah = ?4 WHERE Tabel = ?1 AND Baris = ?2"));
    facts.bind(1, table.name);
    facts.bindInt(2, rowid);
    facts.bindInt(3, created);
    facts.bindInt(4, changed);
    facts.step();
}

// Runs in a fixed order: check lengths, read and copy the old row, seal the new values, delete,
// insert, then record the past. Whatever can refuse the edit (a long text, `check`, a missing key)
// therefore throws before the first write.
RecordStore::Replaced RecordStore::replace(const TableSchema& table, qint64 rowid,
                                           const std::map<QString, QString>& edited,
                                           const std::function<void(const Statement& stored, bool found)>& check,
                                           qint64 now)
{
    QStringList clear;
    for (const auto& [column, value] : edited)
        clear << value;
    requireTextLengths(clear);
    // The whole stored row, value by value: what the caller leaves alone is written back
    // exactly as it was stored.
    QStringList names;
    std::vector<StoredValue> stored;
    std::vector<std::optional<QString>> changed;
    QByteArray before; // the row as stored, kept as the record's previous version
    {
        // The rowid is result column 0, so the table's own columns start at 1, while `names`,
        // `stored` and `changed` start at 0. The block closes this read before the row is deleted.
        Statement read =
            db_.prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table.name)));
        read.bindInt(1, rowid);
        const bool found = read.step();
        // Called for a missing row too, with `found` false. What follows reads the current row, so
        // `check` has to throw in that case.
        check(read, found);
        before = past::packRow(read, 1, read.columnCount() - 1);
        for (int c = 1; c < read.columnCount(); ++c) {
            names << read.columnName(c);
            // A column's value is valid only until its statement moves on or is reset. The copy
            // outlives the read and the delete, and keeps the storage class as well as the bytes.
            stored.emplace_back(sqlite3_value_dup(sqlite3_column_value(read.handle(), c)));
            // SQLite returns null from the copy only when memory runs out; a stored NULL still
            // gives a value object.
            if (!stored.back())
                throw Error(QStringLiteral("Out of memory; nothing was saved."));
        }
    }
    // Parallel to `stored`: an empty optional means the old value is written back, a filled one
    // holds the new value in stored form, which may be "".
    changed.resize(stored.size());
    for (const auto& [column, value] : edited)
        for (int c = 0; c < names.size(); ++c)
            if (names[c].compare(column, Qt::CaseInsensitive) == 0) {
                const bool secret = isSecretColumn(table.name, names[c]) || isAccountSecretColumn(table.name, names[c]);
                // Sealed under the table's own spelling of the column, not the caller's, since the
                // column name is passed into the encryption.
                changed[std::size_t(c)] = secret ? sealed(table.name, names[c], value) : value;
            }
    // With such a key the first column is left out and SQLite assigns a new one, so the rowid may
    // change. Otherwise the rowid is written back explicitly. For a table of three columns that
    // makes two placeholders in the first case and four in the second.
    const bool newKey = table.autoKeyFirst && !names.isEmpty(); // its key is the rowid
    const int first = newKey ? 1 : 0;
    QStringList quoted;
    if (!newKey)
        quoted << QStringLiteral("rowid");
    for (int c = first; c < names.size(); ++c)
        quoted << quoteIdentifier(names[c]);

    // Has to come before the insert, which would otherwise collide with the old row on its rowid.
    Statement del = db_.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table.name)));
    del.bindInt(1, rowid);
    del.step();
    Statement insert = db_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(quoteIdentifier(table.name), quoted.join(", "), places(quoted.size())));
    int p = 1;
    if (!newKey)
        insert.bindInt(p++, rowid);
    for (int c = first; c < names.size(); ++c, ++p) {
        if (changed[std::size_t(c)]) {
            insert.bind(p, *changed[std::size_t(c)]);
        } else {
            // Bound through the raw handle, so the result code has to be checked here by hand.
            const int rc = sqlite3_bind_value(insert.handle(), p, stored[std::size_t(c)].get());
            if (rc != SQLITE_OK)
                db_.fail(rc, QStringLiteral("Cannot bind a value"));
        }
    }
    insert.step();
    Replaced out{db_.lastInsertRowid(), {}}; // before the past's own rows are written
    // Tables outside the categories have no facts and no past; their caller gets a null id.
    const TableSchema* category = installedCategoryTable(table.name);
    if (!category)
        return out;
    // The record keeps its id; each secret whose clear value changed keeps its old stored
    // (encrypted) value in its past.
    out.id = touch(category->name, rowid, now);
    // A column counts as changed because the caller passed it in `edited`; its new value is not
    // compared with the old one. The caller therefore decides whether a save leaves a version
    // behind.
    if (std::any_of(changed.cbegin(), changed.cend(), [](const auto& value) { return value.has_value(); }))
        keepPastVersion(out.id, category->name, before, now);
    for (int c = 0; c < names.size(); ++c) {
        sqlite3_value* old = stored[std::size_t(c)].get();
        // A secret that was NULL or empty had no earlier value worth keeping, so filling it for
        // the first time adds nothing to the past.
        if (changed[std::size_t(c)] && category->secrets.contains(names[c], Qt::CaseInsensitive) &&
            sqlite3_value_type(old) != SQLITE_NULL) {
            const QString was =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(old)), sqlite3_value_bytes(old));
            if (!was.isEmpty()) {
                keepPastSecret(out.id, category->name, names[c], was, now);
                // Also needed when the depth is 0: keepPastSecret then adds nothing, but entries
                // kept under a larger depth still have to go.
                capPastSecrets(out.id);
            }
        }
    }
    return out;
}

void RecordStore::remove(const QString& table, qint64 rowid)
{
    Statement& remove = statement(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table)));
    remove.bindInt(1, rowid);
    remove.step();
    // Left behind, the facts would keep the id looking alive to removeBinEntry and would be taken
    // for those of a later row at the same rowid.
    if (past::keepsFacts(table))
        dropFacts(table, rowid);
}

// ---- facts ----

void RecordStore::putFacts(const QString& table, qint64 rowid, const RecordId& id, qint64 created, qint64 changed)
{
    // A facts row left at that rowid by a write outside the program's roads goes.
    Statement& facts = statement(QStringLiteral(
        "INSERT OR REPLACE INTO tbFaktaData (Tabel, Baris, Id, Dibuat, Diubah) VALUES (?1, ?2, ?3, ?4, ?5)"));
    facts.bind(1, table);
    facts.bindInt(2, rowid);
    facts.bindId(3, id);
    facts.bindInt(4, created);
    facts.bindInt(5, changed);
    facts.step();
}

void RecordStore::dropFacts(const QString& table, qint64 rowid)
{
    Statement& facts = statement(QStringLiteral("DELETE FROM tbFaktaData WHERE Tabel = ?1 AND Baris = ?2"));
    facts.bind(1, table);
    facts.bindInt(2, rowid);
    facts.step();
}

// The id is taken out before the reset, which ends the read so that the cached statement does not
// stay open on the table.
RecordId RecordStore::idOf(const QString& table, qint64 rowid)
{
    Statement& read = statement(QStringLiteral("SELECT Id FROM tbFaktaData WHERE Tabel = ?1 AND Baris = ?2"));
    read.bind(1, table);
    read.bindInt(2, rowid);
    const RecordId id = read.step() ? RecordId::at(read, 0) : RecordId();
    read.reset();
    return id;
}

RecordId RecordStore::touch(const QString& table, qint64 rowid, qint64 now)
{
    // RETURNING gives the id in the same step as the change, and no row at all when the record has
    // no facts; that second case falls through to a new id below.
    Statement& update =
        statement(QStringLiteral("UPDATE tbFaktaData SET Diubah = ?3 WHERE Tabel = ?1 AND Baris = ?2 RETURNING Id"));
    update.bind(1, table);
    update.bindInt(2, rowid);
    update.bindInt(3, now);
    if (update.step()) {
        const RecordId id = RecordId::at(update, 0);
        // Runs the statement to its end. Left waiting at a row it would still count as a write in
        // progress, and SQLite refuses to commit over one.
        while (update.step()) {
        }
        return id;
    }
    const RecordId id = RecordId::random();
    putFacts(table, rowid, id, now, now);
    return id;
}

// An id without facts matches nothing and gets none, unlike the overload by rowid, because neither
// table nor rowid is known here.
void RecordStore::touch(const RecordId& id, qint64 now)
{
    Statement& update = statement(QStringLiteral("UPDATE tbFaktaData SET Diubah = ?2 WHERE Id = ?1"));
    update.bindId(1, id);
    update.bindInt(2, now);
    update.step();
}

void RecordStore::addFactsInOrder(const QString& table, const std::vector<qint64>& rowids, qint64 now)
{
    // Sorted as the index sorts them, byte for byte: a million ids of their own would take three
    // times the memory.
    std::vector<RecordId> ids(rowids.size());
    for (RecordId& id : ids)
        id = RecordId::random();
    // The ids are random and belong to no row yet, so sorting them before they are paired with the
    // rowids changes nothing about the records.
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 0; i < rowids.size(); ++i)
        putFacts(table, rowids[i], ids[i], now, now);
}

// ---- the past ----

void RecordStore::capPastSecrets(const RecordId& id)
{
    past::capEntries(db_, past::kPastSecrets, id);
}

void RecordStore::keepPastSecret(const RecordId& id, const QString& table, const QString& column, const QString& stored,
                                 qint64 now)
{
    // Adds without capping, so a caller can store several values of one record and cap once at the
    // end; keepPastVersion below caps by itself.
    if (stored.isEmpty())
        return;
    if (secretHistoryDepth() > 0) {
        Statement& keep = statement(QStringLiteral(
            "INSERT INTO tbRiwayatSandi (Id, Tabel, Kolom, Nilai, Diganti) VALUES (?1, ?2, ?3, ?4, ?5)"));
        keep.bindId(1, id);
        keep.bind(2, table);
        keep.bind(3, column);
        keep.bind(4, stored);
        keep.bindInt(5, now);
        keep.step();
    }
}

void RecordStore::keepPastVersion(const RecordId& id, const QString& table, QByteArrayView packed, qint64 now)
{
    if (secretHistoryDepth() > 0) {
        Statement& keep =
            statement(QStringLiteral("INSERT INTO tbVersiData (Id, Tabel, Isi, Diganti) VALUES (?1, ?2, ?3, ?4)"));
        keep.bindId(1, id);
        keep.bind(2, table);
        keep.bindBlob(3, packed);
        keep.bindInt(4, now);
        keep.step();
    }
    // Outside the condition on purpose: at depth 0 this removes the versions kept earlier. At
    // depth 10, an eleventh version pushes out the oldest.
    past::capEntries(db_, past::kVersions, id);
}

// ---- the bin ----

void RecordStore::toBin(const QString& table, qint64 rowid, qint64 now)
{
    // A table that is no installed category has no bin, so its row is left where it is.
    const TableSchema* schema = installedCategoryTable(table);
    if (!schema)
        return;
    const int nameAt = int(schema->columns.indexOf(schema->nameColumn));
    QStringList columns;
    // The prefix keeps a category's column apart from one of the same name in the joined facts
    // table.
    for (const QString& c : schema->columns)
        columns << QStringLiteral("t.") + quoteIdentifier(c);
    QByteArray packed;
    RecordId id;
    qint64 created = now;
    QString name;
    {
        // The left join lets a record without facts through with a NULL id; it then gets a random
        // id and `now` as its created time, so it can be restored like the others.
        Statement row = db_.prepare(
            QStringLiteral("SELECT f.Id, f.Dibuat, %1 FROM %2 AS t LEFT JOIN tbFaktaData AS f ON f.Tabel = ?1 AND "
                           "f.Baris = t.rowid WHERE t.rowid = ?2")
                .arg(columns.join(u','), quoteIdentifier(schema->name)));
        row.bind(1, schema->name);
        row.bindInt(2, rowid);
        if (!row.step())
            return;
        const bool hasFacts = !row.isNull(0);
        id = hasFacts ? RecordId::at(row, 0) : RecordId::random();
        created = hasFacts ? row.int64(1) : now;
        // The two facts columns come first, so the table's columns start at 2: a name at position
        // 1 is result column 3.
        name = nameAt >= 0 ? row.text(2 + nameAt) : QString();
        // Packed in the schema's column order, the order in which insertStored binds the values on
        // the way back.
        packed = past::packRow(row, 2, int(schema->columns.size()));
    }
    past::putBinEntry(db_, id, schema->name, name, packed, created, now);
    Statement& mark =
        statement(QStringLiteral("INSERT OR REPLACE INTO tbTandaHapus (Id, Tabel, Dihapus) VALUES (?1, ?2, ?3)"));
    // The mark carries the same id and time as the bin entry. REPLACE renews a mark that an
    // earlier deletion of this id left.
    mark.bindId(1, id);
    mark.bind(2, schema->name);
    mark.bindInt(3, now);
    mark.step();
    // Last, since everything above is read from the row and its facts, and both go here.
    remove(schema->name, rowid);
}

qint64 RecordStore::restore(qint64 entry, const TableSchema& table, const std::vector<past::StoredField>& fields,
                            const RecordId& id, qint64 created, qint64 now)
{
    // Writes the row and its facts under the old id, so earlier secrets and versions, which are
    // stored by id, belong to the record again without being moved.
    const qint64 rowid = insertStored(table, fields, id, created, now);
    Statement& remove = statement(QStringLiteral("DELETE FROM tbTempatSampah WHERE Entri = ?1"));
    remove.bindInt(1, entry);
    remove.step();
    Statement& unmark = statement(QStringLiteral("DELETE FROM tbTandaHapus WHERE Id = ?1"));
    unmark.bindId(1, id);
    unmark.step();
    return rowid;
}

void RecordStore::removeBinEntry(qint64 entry, const RecordId& id)
{
    // What rides with the record goes with it (unless the record is back in a category, which
    // cannot be, but a file written elsewhere may say so), and so do the sites it was allowed on.
    QStringList riding{past::kPastSecrets, past::kVersions, past::kBrowserFills};
    for (const SideTable& side : sideTables())
        riding << side.table;
    for (const QString& table : std::as_const(riding)) {
        // Guarded by the facts table because an id with facts is a live record, whose past and
        // side rows must stay. The bin entry itself is removed below without that condition.
        Statement& remove =
            statement(QStringLiteral("DELETE FROM %1 WHERE Id = ?1 AND NOT EXISTS (SELECT 1 FROM tbFaktaData WHERE "
                                     "Id = ?1)")
                          .arg(quoteIdentifier(table)));
        remove.bindId(1, id);
        remove.step();
    }
    Statement& remove = statement(QStringLiteral("DELETE FROM tbTempatSampah WHERE Entri = ?1"));
    remove.bindInt(1, entry);
    remove.step();
}

// `deleted` limits what goes: with entries from times 100 and 200, a call with 200 removes both,
// while one with 100 leaves the later entry in the bin.
void RecordStore::deleteForGood(const RecordId& id, const QString& table, qint64 deleted)
{
    // Collected first, because removeBinEntry deletes from the very table this query walks.
    std::vector<qint64> entries;
    {
        Statement read =
            db_.prepare(QStringLiteral("SELECT Entri FROM tbTempatSampah WHERE Id = ?1 AND Dihapus <= ?2"));
        read.bindId(1, id);
        read.bindInt(2, deleted);
        while (read.step())
            entries.push_back(read.int64(0));
    }
    for (const qint64 entry : entries)
        removeBinEntry(entry, id);
    // The mark's time only moves forward. If one at 300 exists and `deleted` is 200, the SELECT
    // yields no row and nothing is written; one at 100 is replaced by 200. The mark is written
    // even when no bin entry was found.
    Statement& mark =
        statement(QStringLiteral("INSERT OR REPLACE INTO tbHapusPermanen (Id, Tabel, Dihapus) SELECT ?1, ?2, ?3 "
                                 "WHERE NOT EXISTS (SELECT 1 FROM tbHapusPermanen WHERE Id = ?1 AND Dihapus >= ?3)"));
    mark.bindId(1, id);
    mark.bind(2, table);
    mark.bindInt(3, deleted);
    mark.step();
}

} // namespace db
