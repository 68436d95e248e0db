/*
 * Puts records into the database with their secret columns sealed. The free functions work on one
 * existing row: they seal what is still clear, open it for its account or update it. RecordWriter
 * inserts in bulk: addTable prepares one INSERT per table, then write pulls rows from a callback,
 * inserts them and queues what depends on their rowids. Once the rows are in, it adds the facts
 * and then the side values, all in one transaction. Table and column names are looked up in the
 * schema before they go into SQL, while values are bound as parameters.
 */
#include "db/RecordWriter.h"

#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/RecordPastWrites.h"
#include "db/RecordStore.h"
#include "db/Schema.h"
#include "db/SideTables.h"

#include <QScopeGuard>
#include <algorithm>
#include <sqlite3.h>

namespace db {

namespace {
// A missing key and a failed seal both come out as an empty string here, and both become an Error.
// The caller passes only values that are not empty, so an empty result cannot stand for an empty
// secret.
QString sealedSide(const Database& connection, const SideTable& side, const QString& clear)
{
    const crypto::RecordKey* key = connection.recordKey();
    const QString sealed = key ? sealSideValue(*key, side, clear) : QString();
    if (sealed.isEmpty())
        throw Error(QStringLiteral("The key for the secret fields is not available; please log in again."));
    return sealed;
}
} // namespace

// The length test comes first, so a value within kMaxTextLength is accepted in any column and in
// any form. Only a longer one must be in an account-secret column and look encrypted.
bool fitsStoredColumn(const QString& table, const QString& column, const QString& stored)
{
    if (stored.size() <= kMaxTextLength)
        return true;
    return isAccountSecretColumn(table, column) && crypto::looksEncrypted(stored) && stored.size() <= kMaxSealedLength;
}

void sealAccountSecrets(const Database& connection, const QString& table, qint64 rowid, const crypto::RecordKey& key)
{
    const TableSchema* schema = findTable(table);
    if (!schema)
        throw Error(QStringLiteral("There is no table %1 to write to.").arg(table));
    const QStringList& columns = schema->accountSecrets;
    if (columns.isEmpty())
        return;
    // quoted, columns and values share one index throughout this function, which is what ties a
    // sealed value to its column and its parameter number.
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quoteIdentifier(column);
    // Opened before the read, so the values read and the update made from them belong to one
    // transaction. The early returns below leave without a commit, having written nothing.
    Database::Transaction transaction(connection);
    Statement read = connection.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(quoted.join(u','), quoteIdentifier(schema->name)));
    read.bindInt(1, rowid);
    // A missing row is no error here, unlike in openAccountRow and updateAccountRow.
    if (!read.step())
        return;
    QStringList values;
    for (int c = 0; c < columns.size(); ++c)
        values << (read.isNull(c) ? QString() : read.text(c));
    QStringList assignments;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        // A reference, so that sealing replaces the entry in place and the bind loop further down
        // picks up the sealed form.
        QString& value = values[c];
        // Tested before looksEncrypted, because past this point a value that looks encrypted is
        // taken for an unpadded one and opened. A NULL was read as empty, so it gets no assignment
        // and stays NULL.
        if (value.isEmpty() || crypto::isPaddedField(value))
            continue;
        if (crypto::looksEncrypted(value)) {
            // Sealed before values were padded: sealed again, padded, when it opens under this
            // key (one under another key stays as stored).
            QString clear = crypto::decryptField(key, schema->name, columns[c], value);
            // Wipes the clear text on each way out of this block: the continue, the normal end and
            // an Error thrown by seal.
            const auto wipeClear = qScopeGuard([&clear] { crypto::wipe(clear); });
            if (clear.isEmpty())
                continue;
            value = RecordStore::seal(&key, schema->name, columns[c], clear);
        } else {
            // A value that is too long throws here, before the UPDATE is even prepared, so columns
            // already sealed in memory are not stored either.
            requireTextLengths({value});
            value = RecordStore::seal(&key, schema->name, columns[c], value);
        }
        // The parameter takes the column's position, not the count of assignments. With three
        // columns of which only the second changes, the statement reads SET second = ?2 WHERE
        // rowid = ?4.
        assignments << QStringLiteral("%1 = ?%2").arg(quoted[c]).arg(c + 1);
    }
    if (assignments.isEmpty())
        return;
    Statement update = connection.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                              .arg(quoteIdentifier(schema->name), assignments.join(u','))
                                              .arg(columns.size() + 1));
    // Binds the skipped columns too. SQLite accepts a number the text does not mention as long as
    // it is below the highest one used, and the rowid's is the highest.
    for (qsizetype c = 0; c < columns.size(); ++c)
        update.bind(int(c) + 1, values[c]);
    update.bindInt(int(columns.size()) + 1, rowid);
    update.step();
    transaction.commit();
}

namespace {
// The table's spelling of each of `columns`, quoted; an unknown one fails.
QStringList quotedColumns(const TableSchema& schema, const QStringList& columns, QStringList* spelt)
{
    QStringList quoted;
    for (const QString& column : columns) {
        const auto at = std::find_if(schema.columns.cbegin(), schema.columns.cend(), [&column](const QString& c) {
            return c.compare(column, Qt::CaseInsensitive) == 0;
        });
        if (at == schema.columns.cend())
            throw Error(QStringLiteral("The table %1 has no column %2.").arg(schema.name, column));
        // The schema's spelling is kept, not the caller's, so that sealing and opening are given
        // the same column name whatever case the caller used. spelt is only appended to, so it
        // must come in empty to match the returned list.
        quoted << quoteIdentifier(*at);
        *spelt << *at;
    }
    return quoted;
}

const TableSchema& knownTable(const QString& table)
{
    const TableSchema* schema = findTable(table);
    if (!schema)
        throw Error(QStringLiteral("There is no table %1 to write to.").arg(table));
    return *schema;
}
} // namespace

AccountRow openAccountRow(const Database& connection, const QString& table, qint64 rowid, const QStringList& columns,
                          const crypto::RecordKey& key)
{
    const TableSchema& schema = knownTable(table);
    QStringList spelt;
    const QStringList quoted = quotedColumns(schema, columns, &spelt);
    Statement read = connection.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(quoted.join(u','), quoteIdentifier(schema.name)));
    read.bindInt(1, rowid);
    if (!read.step())
        throw Error(QStringLiteral("The row to read is no longer in %1.").arg(schema.name));
    AccountRow row;
    for (int c = 0; c < spelt.size(); ++c) {
        const QString stored = read.text(c);
        // A clear text still standing in an account-secret column is returned as it is, so a row
        // can be read before sealAccountSecrets has run on it.
        if (stored.isEmpty() || !schema.accountSecrets.contains(spelt[c], Qt::CaseInsensitive) ||
            !crypto::looksEncrypted(stored)) {
            row.values << stored;
            continue;
        }
        const QString clear = crypto::decryptField(key, schema.name, spelt[c], stored);
        // Empty stored values were passed through above, so an empty result here means the value
        // did not open. The empty string is still appended, which keeps values in step with
        // columns.
        if (clear.isEmpty())
            row.unreadable << spelt[c];
        row.values << clear;
    }
    return row;
}

void updateAccountRow(const Database& connection, const QString& table, qint64 rowid, const QStringList& columns,
                      const QStringList& values, const crypto::RecordKey& key)
{
    const TableSchema& schema = knownTable(table);
    if (values.size() != columns.size())
        throw Error(QStringLiteral("The values do not match the fields to write; nothing was saved."));
    requireTextLengths(values);
    QStringList spelt;
    const QStringList quoted = quotedColumns(schema, columns, &spelt);
    // An UPDATE with nothing after SET would not parse. With no columns to write, the row's
    // existence is not checked either.
    if (quoted.isEmpty())
        return;
    QStringList assignments;
    for (qsizetype c = 0; c < quoted.size(); ++c)
        assignments << QStringLiteral("%1 = ?%2").arg(quoted[c]).arg(c + 1);
    Statement update = connection.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                              .arg(quoteIdentifier(schema.name), assignments.join(u','))
                                              .arg(quoted.size() + 1));
    // Sealing happens while binding, so a seal that throws does so before the statement has run.
    for (qsizetype c = 0; c < spelt.size(); ++c)
        update.bind(int(c) + 1, schema.accountSecrets.contains(spelt[c], Qt::CaseInsensitive)
                                    ? RecordStore::seal(&key, schema.name, spelt[c], values[c])
                                    : values[c]);
    update.bindInt(int(quoted.size()) + 1, rowid);
    update.step();
    // SQLite reports the rows changed by the latest finished statement, so this must directly
    // follow the step. A rowid matches one row at most, and a matched row counts even when its
    // values stay the same; 0 therefore means the row is gone.
    if (sqlite3_changes(connection.handle()) != 1)
        throw Error(QStringLiteral("The row to write is no longer in %1; nothing was saved.").arg(schema.name));
}

RecordWriter::RecordWriter(const Database& connection) : db_(connection) {}

// The target is added only after all columns are resolved and the INSERT is prepared, so an Error
// leaves the existing targets as they were. Targets are only ever appended, which keeps the
// numbers already given out valid.
int RecordWriter::addTable(const QString& table, const QStringList& columns)
{
    const TableSchema* schema = findTable(table);
    if (!schema)
        throw Error(QStringLiteral("There is no table %1 to write to.").arg(table));
    QStringList names, quoted, places;
    std::vector<Sealing> sealing;
    for (const QString& column : columns) {
        const auto at = std::find_if(schema->columns.cbegin(), schema->columns.cend(), [&column](const QString& c) {
            return c.compare(column, Qt::CaseInsensitive) == 0;
        });
        if (at == schema->columns.cend())
            throw Error(QStringLiteral("The table %1 has no column %2.").arg(schema->name, column));
        names << *at;
        // A column listed in both sets counts as a connection secret, since that set is asked
        // first.
        sealing.push_back(schema->secrets.contains(*at, Qt::CaseInsensitive)          ? Sealing::Connection
                          : schema->accountSecrets.contains(*at, Qt::CaseInsensitive) ? Sealing::Account
                                                                                      : Sealing::None);
        quoted << quoteIdentifier(*at);
        // Two columns give ?1,?2, the same numbering by which writeRow binds value i to parameter
        // i + 1.
        places << QStringLiteral("?%1").arg(places.size() + 1);
    }
    targets_.push_back({schema->name, names, std::move(sealing), past::keepsFacts(schema->name),
                        db_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(quoteIdentifier(schema->name), quoted.join(u','), places.join(u',')))});
    if (writing_)
        writing_->wrote(schema->name);
    return int(targets_.size()) - 1;
}

void RecordWriter::writeRow(Target& target, const QStringList& values)
{
    if (values.size() > target.columns.size())
        throw Error(QStringLiteral("The row has more values than the table has fields."));
    // The limit applies to the clear text, so it is checked before the loop seals anything.
    requireTextLengths(values);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString& value = values[i];
        const QString& column = target.columns[i];
        switch (target.sealing[std::size_t(i)]) {
        case Sealing::None: target.insert.bind(int(i) + 1, value); break;
        case Sealing::Connection: target.insert.bind(int(i) + 1, storedSecret(db_, target.table, column, value)); break;
        case Sealing::Account:
            target.insert.bind(int(i) + 1, RecordStore::seal(accountKey_.get(), target.table, column, value));
            break;
        }
    }
    target.insert.step();
    // SQLite refuses new bindings on a statement that has run and was not reset, and this one is
    // used again for the table's next row.
    target.insert.reset();
}

bool RecordWriter::write(qint64 total, const Rows& next, const Progress& progress)
{
    QStringList tables;
    for (const Target& target : targets_)
        tables << target.table;
    Database::Transaction transaction(db_, tables);
    writing_ = &transaction;
    // The pointer names a local transaction, so it must be cleared on a return or a throw alike;
    // otherwise a later addTable would use a transaction that no longer exists.
    const auto over = qScopeGuard([this] { writing_ = nullptr; });
    // Every new record of a category gets its id and times once its rows are in (see below).
    std::vector<std::pair<int, qint64>> written; // the target and the rowid of each such record
    // total only sizes the buffer and feeds the progress; it does not limit the rows. A total of
    // -1 reserves 0, where the bare cast would ask for an enormous size.
    written.reserve(std::size_t(std::max<qint64>(total, 0)));
    std::vector<SideRow> sides;
    const std::vector<SideTable>& sideTables = db::sideTables();
    // One Row is reused for the whole run and only its sides are emptied, so next must set table
    // and values each time or the previous row's are written again.
    Row row;
    qint64 done = 0;
    for (;;) {
        row.sides.clear(); // a row without them must not keep the last row's
        if (!next(row))
            break;
        if (row.table < 0 || row.table >= int(targets_.size()))
            throw Error(QStringLiteral("A row names no table to write to."));
        // Taken only after next has returned: next may call addTable, and growing targets_ can
        // move its elements.
        Target& target = targets_[std::size_t(row.table)];
        const bool riding = std::any_of(row.sides.begin(), row.sides.end(), [](const QString& v) { return !v.isEmpty(); });
        if (riding && !target.keepsFacts)
            throw Error(QStringLiteral("Only a record of a category keeps a 2FA secret; nothing was saved."));
        // Keeps the index into sideTables within range in the loop below.
        if (row.sides.size() > qsizetype(sideTables.size()))
            throw Error(QStringLiteral("A row gives a value to a side table there is none of."));
        writeRow(target, row.values);
        // The rowid is read here and in the loop below before the next insert replaces it.
        if (target.keepsFacts)
            written.emplace_back(row.table, db_.lastInsertRowid());
        // Side values wait until the rows are in, because they are filed under ids the records do
        // not have yet. Single values are sealed before they are queued, so the queue holds no
        // clear text of them.
        for (qsizetype t = 0; riding && t < row.sides.size(); ++t)
            if (!row.sides[t].isEmpty())
                sides.push_back({row.table, db_.lastInsertRowid(), std::size_t(t),
                                 sideTables[std::size_t(t)].csv.cell == SideTable::Csv::Cell::Rows
                                     ? row.sides[t]
                                     : sealedSide(db_, sideTables[std::size_t(t)], row.sides[t])});
        ++done;
        // With 1300 rows the progress is told 512 and 1024 here, and 1300 after the loop.
        if (progress && done % kProgressStep == 0 && !progress(done, total))
            return false; // rolled back as the transaction goes
    }
    // Facts go first: they give the records the ids that writeSides looks up.
    writeFacts(written);
    writeSides(sides);
    if (progress && !progress(done, total))
        return false;
    transaction.commit();
    return true;
}

void RecordWriter::writeFacts(const std::vector<std::pair<int, qint64>>& written)
{
    if (written.empty())
        return;
    // A table's new records in the order they were written (their rowids climbing), given
    // random ids in the same order: both keys of the facts then grow as the rows go in, where
    // ids in no order would land all over their index and cost twice the write.
    RecordStore facts(db_);
    // One time is taken for the whole batch, so its records share it.
    const qint64 now = past::nowMs();
    for (std::size_t t = 0; t < targets_.size(); ++t) {
        std::vector<qint64> rowids;
        rowids.reserve(written.size());
        // Rows of several tables may come interleaved: (0, 5), (1, 1), (0, 6) gives table 0 the
        // rowids 5 and 6, and table 1 the rowid 1.
        for (const auto& [target, rowid] : written)
            if (target == int(t))
                rowids.push_back(rowid);
        if (!rowids.empty())
            facts.addFactsInOrder(targets_[t].table, rowids, now);
    }
}

void RecordWriter::writeSides(const std::vector<SideRow>& rows)
{
    if (rows.empty())
        return;
    const std::vector<SideTable>& sideTables = db::sideTables();
    std::vector<bool> named(sideTables.size(), false);
    // Each side table in use is named to the transaction once, before anything is written to it:
    // rows for sides 0, 2, 0 name two tables.
    for (const SideRow& row : rows)
        if (writing_ && !named[row.side]) {
            named[row.side] = true;
            writing_->wrote(sideTables[row.side].table);
        }
    RecordStore store(db_);
    for (const SideRow& row : rows) {
        const RecordId id = store.idOf(targets_[std::size_t(row.table)].table, row.rowid);
        if (id.isNull())
            throw Error(QStringLiteral("A record written has no id to keep its 2FA secret by; nothing was saved."));
        const SideTable& side = sideTables[row.side];
        // The value is rows' JSON for the first branch and already sealed for the second, as write
        // queued it, so nothing is sealed here.
        if (side.csv.cell == SideTable::Csv::Cell::Rows)
            side.csv.rows.write(db_, id, row.value);
        else
            writeSideValue(db_, side, id, row.value);
    }
}

} // namespace db
