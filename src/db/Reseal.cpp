#include "db/Reseal.h"

#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/RecordPastWrites.h"
#include "db/RecordStore.h"
#include "db/Schema.h"
#include "db/SealedPages.h"

#include <QScopeGuard>
#include <sqlite3.h>
#include <vector>

namespace db {
namespace {

// `stored`, a value of `column` of `table` sealed under `oldKey`, sealed under `newKey` in the
// form the program's writes give it; null when it stays as it is (empty, clear, or not opening).
QString sealedAgain(const crypto::RecordKey& oldKey, const crypto::RecordKey& newKey, const QString& table,
                    const QString& column, const QByteArray& stored)
{
    if (stored.isEmpty() || !crypto::looksEncrypted(QString::fromUtf8(stored)))
        return {};
    QString clear = crypto::decryptField(oldKey, crypto::fieldPlace(table, column), stored.constData(), stored.size());
    const auto wipeClear = qScopeGuard([&clear] { crypto::wipe(clear); });
    if (clear.isEmpty())
        return {};
    return RecordStore::seal(&newKey, table, column, clear);
}

// A row to write back: where it is (its rowid, or its key's values) and its new values.
struct Rewrite {
    std::vector<past::StoredField> where;
    std::vector<past::StoredField> values;
};

// Writes `rewrites` into `columns` of `table`, each row found by `keyColumns`.
void apply(const Database& copy, const QString& table, const QStringList& keyColumns, const QStringList& columns,
           const std::vector<Rewrite>& rewrites)
{
    if (rewrites.empty())
        return;
    QStringList set, where;
    for (const QString& c : columns)
        set << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(c)).arg(set.size() + 1);
    for (const QString& k : keyColumns)
        where << QStringLiteral("%1 = ?%2").arg(k).arg(set.size() + where.size() + 1);
    Statement update = copy.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(quoteIdentifier(table), set.join(u','), where.join(QLatin1String(" AND "))));
    for (const Rewrite& r : rewrites) {
        update.reset();
        int at = 1;
        for (const past::StoredField& f : r.values)
            past::bindField(copy, update, at++, f);
        for (const past::StoredField& f : r.where)
            past::bindField(copy, update, at++, f);
        update.step();
    }
}

// How a table's rows are found again: by rowid, or by the key of a table without one.
QStringList keyColumnsOf(const TableSchema& table)
{
    if (!table.withoutRowid)
        return {QStringLiteral("rowid")};
    QStringList quoted;
    for (const QString& c : table.primaryKey)
        quoted << quoteIdentifier(c);
    return quoted;
}

past::StoredField textField(const QString& text)
{
    past::StoredField f;
    f.type = SQLITE_TEXT;
    f.bytes = text.toUtf8();
    return f;
}

// The secret columns of a table, each value sealed again in its own place.
void resealSecrets(const Database& copy, const TableSchema& table, const crypto::RecordKey& oldKey,
                   const crypto::RecordKey& newKey)
{
    const QStringList keys = keyColumnsOf(table);
    QStringList secrets;
    for (const QString& c : table.secrets)
        secrets << quoteIdentifier(c);
    Statement read = copy.prepare(
        QStringLiteral("SELECT %1, %2 FROM %3").arg(keys.join(u','), secrets.join(u','), quoteIdentifier(table.name)));
    const int first = int(keys.size());
    std::vector<Rewrite> rewrites;
    while (read.step()) {
        Rewrite r{past::unpackRow(past::packRow(read, 0, first)), past::unpackRow(past::packRow(read, first, int(secrets.size())))};
        bool changed = false;
        for (qsizetype c = 0; c < table.secrets.size(); ++c) {
            past::StoredField& f = r.values[std::size_t(c)];
            if (f.type != SQLITE_TEXT)
                continue;
            const QString again = sealedAgain(oldKey, newKey, table.name, table.secrets[c], f.bytes);
            if (!again.isNull()) {
                f = textField(again);
                changed = true;
            }
        }
        if (changed)
            rewrites.push_back(std::move(r));
    }
    apply(copy, table.name, keys, table.secrets, rewrites);
}

// A secret's earlier values: each sealed in the place of the record's column it was the value of.
void resealPastSecrets(const Database& copy, const crypto::RecordKey& oldKey, const crypto::RecordKey& newKey)
{
    Statement read = copy.prepare(QStringLiteral("SELECT rowid, Tabel, Kolom, Nilai FROM %1").arg(past::kPastSecrets));
    std::vector<Rewrite> rewrites;
    while (read.step()) {
        const QString again = sealedAgain(oldKey, newKey, read.text(1), read.text(2), read.blob(3));
        if (!again.isNull())
            rewrites.push_back({past::unpackRow(past::packRow(read, 0, 1)), {textField(again)}});
    }
    apply(copy, past::kPastSecrets, {QStringLiteral("rowid")}, {QStringLiteral("Nilai")}, rewrites);
}

// The previous versions and the bin: a record's values packed as stored, its secrets among them.
void resealPackedRows(const Database& copy, const QString& table, const crypto::RecordKey& oldKey,
                      const crypto::RecordKey& newKey)
{
    Statement read = copy.prepare(QStringLiteral("SELECT rowid, Tabel, Isi FROM %1").arg(table));
    std::vector<Rewrite> rewrites;
    while (read.step()) {
        const TableSchema* schema = installedCategoryTable(read.text(1));
        if (!schema || schema->secrets.isEmpty())
            continue;
        std::vector<past::StoredField> fields;
        try {
            fields = past::unpackRow(read.blob(2));
        } catch (const Error&) {
            continue; // a damaged entry stays as it is; nothing reads it
        }
        if (fields.size() != std::size_t(schema->columns.size()))
            continue;
        bool changed = false;
        for (int c = 0; c < schema->columns.size(); ++c) {
            past::StoredField& f = fields[std::size_t(c)];
            if ((f.type != SQLITE_TEXT && f.type != SQLITE_BLOB) ||
                !schema->secrets.contains(schema->columns[c], Qt::CaseInsensitive))
                continue;
            const QString again = sealedAgain(oldKey, newKey, schema->name, schema->columns[c], f.bytes);
            if (!again.isNull()) {
                f.bytes = again.toUtf8();
                changed = true;
            }
        }
        if (!changed)
            continue;
        past::StoredField packed;
        packed.type = SQLITE_BLOB;
        packed.bytes = past::packFields(fields);
        rewrites.push_back({past::unpackRow(past::packRow(read, 0, 1)), {packed}});
    }
    apply(copy, table, {QStringLiteral("rowid")}, {QStringLiteral("Isi")}, rewrites);
}

} // namespace

void resealDatabaseCopy(const QString& path, const std::shared_ptr<const crypto::RecordKey>& oldKey,
                        const std::shared_ptr<const crypto::RecordKey>& newKey, const QString& newVerifier)
{
    if (!oldKey || !oldKey->isValid() || !newKey || !newKey->isValid())
        throw Error(QStringLiteral("The account's key is not at hand."), Error::kGenericFailure, Error::Kind::Locked);
    Database copy;
    try {
        copy.open(path, Database::OpenMode::ReadWrite, oldKey);
    } catch (const Error& error) {
        if (error.kind() != Error::Kind::NotSealed)
            throw;
        copy.open(path); // a release before the page cipher: only its secrets were sealed
        copy.setRecordKey(oldKey);
    }
    {
        Database::Transaction transaction(copy);
        for (const QString& name : copy.tableNames()) {
            const TableSchema* table = findTable(name);
            if (!table)
                continue;
            if (table->name == past::kPastSecrets)
                resealPastSecrets(copy, *oldKey, *newKey);
            else if (table->name == past::kVersions || table->name == past::kBin)
                resealPackedRows(copy, table->name, *oldKey, *newKey);
            else if (!table->secrets.isEmpty())
                resealSecrets(copy, *table, *oldKey, *newKey);
        }
        Statement login = copy.prepare(QStringLiteral(
            "UPDATE tbDataLogin SET Password = ?1 WHERE rowid = (SELECT min(rowid) FROM tbDataLogin)"));
        login.bind(1, newVerifier);
        login.step();
        transaction.commit();
    }
    sealInPlace(copy.handle(), *newKey, path);
    copy.close();
    Database sealed;
    sealed.open(path, Database::OpenMode::ReadWrite, newKey);
    sealed.requireIntact();
}

QStringList resealAccountRow(const QString& table, const QStringList& row, const crypto::RecordKey& oldKey,
                             const crypto::RecordKey& newKey)
{
    const TableSchema* schema = findTable(table);
    if (!schema)
        throw Error(QStringLiteral("There is no table %1.").arg(table));
    if (row.size() != schema->columns.size())
        throw Error(QStringLiteral("The row does not fit the table %1.").arg(table));
    QStringList resealed = row;
    for (qsizetype c = 0; c < schema->columns.size(); ++c) {
        if (!schema->accountSecrets.contains(schema->columns[c]))
            continue;
        const QString again = sealedAgain(oldKey, newKey, schema->name, schema->columns[c], row[c].toUtf8());
        if (!again.isNull())
            resealed[c] = again;
    }
    return resealed;
}

} // namespace db
