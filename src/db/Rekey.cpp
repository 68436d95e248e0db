#include "db/Rekey.h"

#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/Locations.h"
#include "db/RowScan.h"
#include "db/RecordPastWrites.h"
#include "db/Schema.h"
#include "db/SealedPages.h"
#include "db/SideTables.h"
#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>
#include <QFuture>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <exception>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db {

namespace testing {
namespace {
std::function<void(int)>& rekeyStepHook()
{
    static std::function<void(int)> hook;
    return hook;
}
} // namespace
void setRekeyStepHook(std::function<void(int step)> hook)
{
    rekeyStepHook() = std::move(hook);
}
} // namespace testing

namespace {

using Progress = std::function<bool(qint64 done, qint64 total)>;

const QString kCopySuffix = QStringLiteral(".rekey");
const QString kDataLogin = QStringLiteral("tbDataLogin");
const QString kLoginTable = QStringLiteral("tbLogin");
// How many rows a loop goes through between two looks at the progress.
constexpr int kRowsPerLook = 512;

// The steps of a copy that no test counts.
constexpr int kNoStep = -100;

void reachStep(int step)
{
    if (step >= 0 && testing::rekeyStepHook())
        testing::rekeyStepHook()(step);
}

// Thrown inside the road when the progress answered false; never leaves it.
struct Cancelled {};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Removes `path` when it is there (a link itself, never what it leads to); throws when it stays.
void removeFile(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw Error(QStringLiteral("The file %1 cannot be removed: %2").arg(path, systemError(errno)));
}

void syncFile(const QString& path)
{
    using namespace platform::safefiles;
    Fd fd = openNoFollow(path, O_RDONLY);
    if (!fd.isOpen() || ::fsync(fd.get()) != 0)
        throw Error(QStringLiteral("The file %1 cannot be written to the disk: %2").arg(path, systemError(errno)));
}

// ---- what is sealed where ----

// A stored value opened with `from` and sealed again with `to` in the form it had (padded stays
// padded). Empty stays empty, and a value that is not sealed at all stays as it is; one that does
// not open under `from` is an Error.
QString resealed(const crypto::RecordKey& from, const crypto::RecordKey& to, const QString& table,
                 const QString& column, const QString& stored)
{
    if (stored.isEmpty() || !crypto::looksEncrypted(stored))
        return stored;
    QString clear = crypto::decryptField(from, table, column, stored);
    const auto wipeClear = qScopeGuard([&clear] { crypto::wipe(clear); });
    if (clear.isEmpty())
        throw Error(QStringLiteral("A sealed value of %1.%2 does not open with the account's current key; nothing "
                                   "was changed.")
                        .arg(table, column));
    const QString sealed = crypto::encryptField(to, table, column, clear,
                                                crypto::isPaddedField(stored) ? crypto::FieldPadding::Bucket
                                                                              : crypto::FieldPadding::None);
    if (sealed.isEmpty())
        throw Error(QStringLiteral("The new key cannot seal the account's values; nothing was changed."));
    return sealed;
}

QString opened(const crypto::RecordKey& key, const QString& table, const QString& column, const char* stored,
               qsizetype length)
{
    const QString clear = crypto::decryptField(key, crypto::fieldPlace(table, column), stored, length);
    if (clear.isEmpty())
        throw Error(QStringLiteral("A sealed value of %1.%2 does not open with the account's key.").arg(table, column));
    return clear;
}

bool isSealedText(const char* stored, qsizetype length)
{
    return stored && length > 5 && (std::memcmp(stored, "enc1:", 5) == 0 || std::memcmp(stored, "enc2:", 5) == 0);
}

// The category table a past-secret, a version or a bin entry belongs to.
const TableSchema& categoryOf(const QString& table)
{
    const TableSchema* schema = installedCategoryTable(table);
    if (!schema)
        throw Error(QStringLiteral("A kept record belongs to no category (%1).").arg(table));
    return *schema;
}

std::vector<past::StoredField> fieldsOf(const TableSchema& table, QByteArrayView packed)
{
    std::vector<past::StoredField> fields = past::unpackRow(packed);
    if (fields.size() != std::size_t(table.columns.size()))
        throw past::damagedEntry();
    return fields;
}

bool isSecretField(const TableSchema& table, int column, const past::StoredField& f)
{
    return f.type == SQLITE_TEXT && !f.bytes.isEmpty() &&
           table.secrets.contains(table.columns[column], Qt::CaseInsensitive);
}

// How the sealed values of one table of a user database are found.
struct TableSealing {
    enum Kind {
        None,
        Columns,     // `columns` sealed with "table.column" (a category's secrets, a side table's)
        PastSecrets, // Nilai, bound to the row's Tabel and Kolom
        Packed,      // Isi, a packed row of the category named by Tabel
        LoginRecord, // tbDataLogin: its Password is the verifier
    } kind = None;
    QStringList columns;
    const SideTable* side = nullptr;
};

TableSealing sealingOf(const QString& table)
{
    if (table.compare(kDataLogin, Qt::CaseInsensitive) == 0)
        return {TableSealing::LoginRecord, {}};
    if (table.compare(past::kPastSecrets, Qt::CaseInsensitive) == 0)
        return {TableSealing::PastSecrets, {QStringLiteral("Nilai")}, nullptr};
    if (table.compare(past::kBin, Qt::CaseInsensitive) == 0 || table.compare(past::kVersions, Qt::CaseInsensitive) == 0)
        return {TableSealing::Packed, {QStringLiteral("Isi")}, nullptr};
    for (const SideTable& side : sideTables())
        if (side.table.compare(table, Qt::CaseInsensitive) == 0)
            return {TableSealing::Columns, side.sealed, &side};
    if (const TableSchema* category = installedCategoryTable(table))
        if (!category->secrets.isEmpty())
            return {TableSealing::Columns, category->secrets, nullptr};
    // A table an upgrade added whose columns are sealed with "table.column" (the paired browsers' keys).
    if (const TableSchema* added = findTable(table))
        if (!added->secrets.isEmpty())
            return {TableSealing::Columns, added->secrets, nullptr};
    return {};
}

// The canonical name of a table the file holds (its schema's spelling), or the file's.
QString schemaName(const QString& table)
{
    const TableSchema* schema = findTable(table);
    return schema ? schema->name : table;
}

// The tables of the file, those the program knows of, in name order; each with whether its rows
// are keyed by rowid.
QStringList knownTables(const Database& database)
{
    QStringList tables;
    for (const QString& table : database.tableNames())
        if (findTable(table))
            tables << schemaName(table);
    std::sort(tables.begin(), tables.end());
    return tables;
}

// About how many rows `table` holds, for the progress: its largest rowid (one look at its tree,
// where counting would read every page), or the count of a table without rowids.
qint64 rowsAbout(const Database& database, const QString& table)
{
    const TableSchema* schema = findTable(table);
    const bool byRowid = !schema || !schema->withoutRowid;
    Statement count = database.prepare((byRowid ? QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1")
                                                : QStringLiteral("SELECT count(*) FROM %1"))
                                           .arg(quoteIdentifier(table)));
    return count.step() ? count.int64(0) : 0;
}

// The rows of a table in a fixed order: by rowid, or by the key of a table without one.
QString orderedRows(const QString& table, const QString& columns)
{
    const TableSchema* schema = findTable(table);
    QStringList order;
    if (schema && schema->withoutRowid)
        for (const QString& column : schema->primaryKey)
            order << quoteIdentifier(column);
    else
        order << QStringLiteral("rowid");
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, quoteIdentifier(table), order.join(u','));
}

std::shared_ptr<const crypto::RecordKey> shared(const crypto::RecordKey& key)
{
    return std::make_shared<const crypto::RecordKey>(key.copy());
}

// ---- progress ----

// The road's progress: phases of equal weight, each told of its own done/total, the whole reported
// as one count; and the road's own threads (its own pool: a process forked from one with threads
// has none of them).
class Ticker {
public:
    Ticker(const Progress& progress, int phases) : progress_(progress), total_(qint64(phases) * kUnits) {}
    QThreadPool& pool() { return pool_; }
    // Within the current phase.
    // A refusal is kept: one the copy could not act on at once (its last report) stops the next look.
    void at(qint64 done, qint64 total)
    {
        const qint64 within = total > 0 ? std::min(kUnits, done * kUnits / total) : 0;
        if (stopped_ || (progress_ && !progress_(phase_ * kUnits + within, total_))) {
            stopped_ = true;
            throw Cancelled{};
        }
    }
    void nextPhase()
    {
        ++phase_;
        at(0, 1);
    }
    Progress phaseProgress()
    {
        return [this](qint64 done, qint64 total) {
            try {
                at(done, total);
                return true;
            } catch (const Cancelled&) {
                return false;
            }
        };
    }

private:
    static constexpr qint64 kUnits = 1000;
    const Progress& progress_;
    qint64 total_;
    qint64 phase_ = 0;
    bool stopped_ = false;
    QThreadPool pool_;
};

// Counts rows within a phase whose total is known up front.
struct RowTicks {
    Ticker& ticker;
    qint64 total;
    qint64 done = 0;
    void row()
    {
        if (++done % kRowsPerLook == 0)
            ticker.at(done, total);
    }
};

// ---- the digest ----

class Digest {
public:
    Digest() { crypto_generichash_init(&state_, nullptr, 0, 32); }
    void add(QByteArrayView bytes)
    {
        const quint32 size = quint32(bytes.size());
        crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(&size), sizeof size);
        crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    void addTyped(int type, QByteArrayView bytes)
    {
        const unsigned char t = static_cast<unsigned char>(type);
        crypto_generichash_update(&state_, &t, 1);
        add(bytes);
    }
    void addClear(int type, QString clear)
    {
        QByteArray utf8 = clear.toUtf8();
        addTyped(type, utf8);
        crypto::wipe(clear);
        crypto::wipeBytes(utf8.data(), std::size_t(utf8.size()));
    }
    void addField(const past::StoredField& f)
    {
        switch (f.type) {
        case SQLITE_INTEGER: addTyped(f.type, QByteArray::number(f.integer)); break;
        case SQLITE_FLOAT: addTyped(f.type, QByteArray::number(f.real, 'g', 17)); break;
        default: addTyped(f.type, f.bytes); break;
        }
    }
    QByteArray result()
    {
        QByteArray out(32, '\0');
        crypto_generichash_final(&state_, reinterpret_cast<unsigned char*>(out.data()), 32);
        return out;
    }

private:
    crypto_generichash_state state_;
};

// A value of a row as stored, its storage class first.
void addStored(Digest& digest, const Statement& row, int column)
{
    int type = 0;
    qsizetype length = 0;
    const char* text = row.storedText(column, &type, &length);
    digest.addTyped(type, QByteArrayView(text, text ? length : 0));
}

void addSealed(Digest& digest, const Statement& row, int column, const crypto::RecordKey& key, const QString& table,
               const QString& name)
{
    int type = 0;
    qsizetype length = 0;
    const char* text = row.storedText(column, &type, &length);
    if (type == SQLITE_TEXT && isSealedText(text, length))
        digest.addClear(type, opened(key, table, name, text, length));
    else
        digest.addTyped(type, QByteArrayView(text, text ? length : 0));
}

void addPacked(Digest& digest, const crypto::RecordKey& key, const TableSchema& table, QByteArrayView packed)
{
    const std::vector<past::StoredField> fields = fieldsOf(table, packed);
    for (int c = 0; c < table.columns.size(); ++c) {
        const past::StoredField& f = fields[std::size_t(c)];
        if (isSecretField(table, c, f) && isSealedText(f.bytes.constData(), f.bytes.size()))
            digest.addClear(f.type, opened(key, table.name, table.columns[c], f.bytes.constData(), f.bytes.size()));
        else
            digest.addField(f);
    }
}

// The digest of one table's rows; `stop` is looked at between rows.
QByteArray tableDigest(const Database& database, const QString& table, const crypto::RecordKey& key,
                       const std::atomic<bool>& stop)
{
    Digest digest;
    const TableSealing sealing = sealingOf(table);
    const QStringList columns = database.columnNames(table);
    Statement rows = database.prepare(orderedRows(table, QStringLiteral("*")));
    const int tabel = int(columns.indexOf(QStringLiteral("Tabel")));
    const int kolom = int(columns.indexOf(QStringLiteral("Kolom")));
    qint64 done = 0;
    while (rows.step()) {
        for (int c = 0; c < columns.size(); ++c) {
            const QString& column = columns[c];
            const bool sealed = sealing.columns.contains(column, Qt::CaseInsensitive);
            if (sealing.kind == TableSealing::LoginRecord &&
                column.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0)
                digest.addTyped(SQLITE_NULL, {});
            else if (sealed && sealing.kind == TableSealing::Columns)
                addSealed(digest, rows, c, key, table, column);
            else if (sealed && sealing.kind == TableSealing::PastSecrets)
                addSealed(digest, rows, c, key, rows.text(tabel), rows.text(kolom));
            else if (sealed && sealing.kind == TableSealing::Packed) {
                const QByteArray packed = rows.blob(c);
                addPacked(digest, key, categoryOf(rows.text(tabel)), packed);
            } else
                addStored(digest, rows, c);
        }
        if (++done % kRowsPerLook == 0 && stop.load(std::memory_order_relaxed))
            throw Cancelled{};
    }
    return digest.result();
}

// The whole digest from the tables' own, in name order.
QByteArray combined(const QStringList& tables, const std::vector<QByteArray>& digests)
{
    Digest digest;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        digest.add(tables[t].toUtf8());
        digest.add(digests[std::size_t(t)]);
    }
    return digest.result();
}

// The digest of the file at `path`, each table read on a connection and a thread of its own, while
// the caller goes on; result() waits for it, asking the ticker meanwhile (a cancel stops the
// threads first).
class FileDigest {
public:
    FileDigest(QThreadPool& pool, const QString& path, const crypto::RecordKey& key, bool plain) : key_(shared(key))
    {
        {
            Database first;
            open(first, path, plain);
            tables_ = knownTables(first);
        }
        results_.resize(std::size_t(tables_.size()));
        for (qsizetype t = 0; t < tables_.size(); ++t)
            running_ << QtConcurrent::run(&pool, [this, path, plain, t] {
                Result& result = results_[std::size_t(t)];
                try {
                    Database database;
                    open(database, path, plain);
                    keepFewPages(database);
                    result.digest = tableDigest(database, tables_[t], *key_, stop_);
                } catch (...) {
                    result.error = std::current_exception();
                }
            });
    }
    ~FileDigest()
    {
        stop_ = true;
        for (QFuture<void>& future : running_)
            future.waitForFinished();
    }
    FileDigest(const FileDigest&) = delete;
    FileDigest& operator=(const FileDigest&) = delete;

    QByteArray result(Ticker* ticker)
    {
        for (qsizetype t = 0; t < running_.size(); ++t) {
            while (!running_[t].isFinished()) {
                if (ticker) {
                    try {
                        ticker->at(t, running_.size());
                    } catch (const Cancelled&) {
                        stop_ = true;
                        throw;
                    }
                }
                QThread::msleep(5);
            }
        }
        std::vector<QByteArray> digests;
        for (const Result& result : results_) {
            if (result.error)
                std::rethrow_exception(result.error);
            digests.push_back(result.digest);
        }
        return combined(tables_, digests);
    }

private:
    struct Result {
        QByteArray digest;
        std::exception_ptr error;
    };
    void open(Database& database, const QString& path, bool plain) const
    {
        database.open(path, Database::OpenMode::ReadWrite, plain ? nullptr : key_);
    }
    std::shared_ptr<const crypto::RecordKey> key_;
    QStringList tables_;
    std::vector<Result> results_;
    QList<QFuture<void>> running_;
    std::atomic<bool> stop_{false};
};

// ---- sealing the values again ----

// A value written back by rewriteRows: a text's UTF-8 bytes (null for NULL) or a blob.
struct Cell {
    QByteArray text;
    QByteArray blob;
    bool isBlob = false;
};
// The new values of a row's written columns from the values of its columns read (each as stored,
// null for NULL), or none when it stays as it is. Runs on several threads at once.
using RowChange = std::function<std::optional<std::vector<Cell>>(const std::vector<QByteArray>& values)>;

// How many rows a batch of rewriteRows holds.
constexpr int kRowsPerBatch = 4096;

// Goes through the rows of `table` in the order of their key (the rowid, or the record's id of a
// table without one), `read` columns at a time, a batch of rows read before any of it is written:
// a row written is never met again by the read, whatever the write does to the table's tree. The
// new values of a batch are worked out on several threads (the sealing is what costs), then
// written in order on this one.
void rewriteRows(const Database& copy, const QString& table, const QStringList& read, const QStringList& written,
                 const RowChange& change, RowTicks& ticks)
{
    const TableSchema* schema = findTable(table);
    const bool byRowid = !schema || !schema->withoutRowid;
    const QString key = byRowid ? QStringLiteral("rowid") : QStringLiteral("Id");
    QStringList assignments;
    for (qsizetype c = 0; c < written.size(); ++c)
        assignments << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(written[c])).arg(c + 1);
    QStringList quoted;
    for (const QString& column : read)
        quoted << quoteIdentifier(column);
    Statement select = copy.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 > ?1 ORDER BY %1 LIMIT %4")
                                        .arg(key, quoted.join(u','), quoteIdentifier(table))
                                        .arg(kRowsPerBatch));
    Statement update = copy.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                        .arg(quoteIdentifier(table), assignments.join(u','), key)
                                        .arg(written.size() + 1));
    struct Row {
        qint64 rowid = 0;
        QByteArray id;
        std::vector<QByteArray> values;
        std::optional<std::vector<Cell>> cells;
        std::exception_ptr error;
    };
    qint64 lastRowid = std::numeric_limits<qint64>::min();
    QByteArray lastId("", 0); // every record id sorts after the empty blob
    // The next batch; false when it is the last.
    const auto readBatch = [&](std::vector<Row>& batch) {
        batch.clear();
        select.reset();
        if (byRowid)
            select.bindInt(1, lastRowid);
        else
            select.bindBlob(1, lastId);
        while (select.step()) {
            Row row;
            row.rowid = byRowid ? select.int64(0) : 0;
            row.id = byRowid ? QByteArray() : select.blob(0);
            for (int c = 1; c <= read.size(); ++c)
                row.values.push_back(select.blob(c));
            lastRowid = row.rowid;
            lastId = row.id;
            batch.push_back(std::move(row));
            ticks.row();
        }
        return batch.size() == std::size_t(kRowsPerBatch);
    };
    const auto writeBatch = [&update, byRowid](std::vector<Row>& batch) {
        for (Row& row : batch) {
            if (row.error)
                std::rethrow_exception(row.error);
            if (!row.cells)
                continue;
            const std::vector<Cell>& cells = *row.cells;
            update.reset();
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (cells[c].isBlob)
                    update.bindBlob(int(c) + 1, cells[c].blob);
                else
                    update.bindUtf8(int(c) + 1, cells[c].text);
            }
            if (byRowid)
                update.bindInt(int(cells.size()) + 1, row.rowid);
            else
                update.bindBlob(int(cells.size()) + 1, row.id);
            update.step();
        }
        batch.clear();
    };
    const auto seal = [&change](Row& row) {
        try {
            row.cells = change(row.values);
        } catch (...) {
            row.error = std::current_exception();
        }
    };
    // While the road's threads seal one batch, this one writes the batch sealed before it and
    // reads the next.
    std::vector<Row> sealing, next, sealed;
    bool more = readBatch(sealing);
    while (!sealing.empty()) {
        QFuture<void> running = QtConcurrent::map(&ticks.ticker.pool(), sealing, seal);
        const auto wait = qScopeGuard([&running] { running.waitForFinished(); });
        writeBatch(sealed);
        if (more)
            more = readBatch(next);
        running.waitForFinished();
        sealed.swap(sealing);
        sealing.swap(next);
    }
    writeBatch(sealed);
}

QString textOf(const QByteArray& stored)
{
    return stored.isNull() ? QString() : QString::fromUtf8(stored);
}

void resealColumns(const Database& copy, const QString& table, const TableSealing& sealing,
                   const crypto::RecordKey& from, const crypto::RecordKey& to, RowTicks& ticks)
{
    const QStringList present = copy.columnNames(table);
    QStringList columns;
    for (const QString& column : sealing.columns)
        if (present.contains(column, Qt::CaseInsensitive))
            columns << column;
    if (columns.isEmpty())
        return;
    const SideTable* side = sealing.side;
    rewriteRows(copy, table, columns, columns, [&](const std::vector<QByteArray>& values) -> std::optional<std::vector<Cell>> {
        std::vector<Cell> cells(std::size_t(columns.size()));
        bool changed = false;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QString stored = textOf(values[std::size_t(c)]);
            QString value;
            if (side && side->seal && crypto::looksEncrypted(stored)) {
                // The table's own seal, which holds the clear value to the table's own rule.
                QString clear = crypto::decryptField(from, table, columns[c], stored);
                const auto wipeClear = qScopeGuard([&clear] { crypto::wipe(clear); });
                if (clear.isEmpty())
                    throw Error(QStringLiteral("A sealed value of %1.%2 does not open with the account's current "
                                               "key; nothing was changed.")
                                    .arg(table, columns[c]));
                value = side->seal(to, columns[c], clear);
                if (value.isEmpty())
                    throw Error(QStringLiteral("The new key cannot seal the account's values; nothing was changed."));
            } else {
                value = resealed(from, to, table, columns[c], stored);
            }
            // What stays is written back as it was read.
            const bool resealedHere = value != stored;
            changed = changed || resealedHere;
            cells[std::size_t(c)].text = resealedHere ? value.toUtf8() : values[std::size_t(c)];
        }
        if (!changed)
            return std::nullopt;
        return cells;
    }, ticks);
}

void resealPastSecrets(const Database& copy, const QString& table, const crypto::RecordKey& from,
                       const crypto::RecordKey& to, RowTicks& ticks)
{
    rewriteRows(
        copy, table, {QStringLiteral("Tabel"), QStringLiteral("Kolom"), QStringLiteral("Nilai")},
        {QStringLiteral("Nilai")},
        [&](const std::vector<QByteArray>& values) -> std::optional<std::vector<Cell>> {
            const QString stored = textOf(values[2]);
            const QString value = resealed(from, to, textOf(values[0]), textOf(values[1]), stored);
            if (value == stored)
                return std::nullopt;
            return std::vector<Cell>{{value.toUtf8(), {}, false}};
        },
        ticks);
}

void resealPacked(const Database& copy, const QString& table, const crypto::RecordKey& from,
                  const crypto::RecordKey& to, RowTicks& ticks)
{
    rewriteRows(
        copy, table, {QStringLiteral("Tabel"), QStringLiteral("Isi")}, {QStringLiteral("Isi")},
        [&](const std::vector<QByteArray>& values) -> std::optional<std::vector<Cell>> {
            const TableSchema& category = categoryOf(textOf(values[0]));
            const QByteArray& packed = values[1];
            std::vector<past::StoredField> fields = fieldsOf(category, packed);
            bool changed = false;
            for (int c = 0; c < category.columns.size(); ++c) {
                past::StoredField& f = fields[std::size_t(c)];
                if (!isSecretField(category, c, f))
                    continue;
                const QString stored = QString::fromUtf8(f.bytes);
                const QString value = resealed(from, to, category.name, category.columns[c], stored);
                if (value != stored) {
                    f.bytes = value.toUtf8();
                    changed = true;
                }
            }
            if (!changed)
                return std::nullopt;
            return std::vector<Cell>{{QByteArray(), past::packFieldsLike(fields, packed), true}};
        },
        ticks);
}

void resealValues(const Database& copy, const crypto::RecordKey& from, const crypto::RecordKey& to,
                  const QString& newVerifier, Ticker& ticker)
{
    QList<std::pair<QString, TableSealing>> tables;
    qint64 rows = 0;
    for (const QString& table : knownTables(copy)) {
        const TableSealing sealing = sealingOf(table);
        if (sealing.kind == TableSealing::None || sealing.kind == TableSealing::LoginRecord)
            continue;
        tables.append({table, sealing});
        rows += rowsAbout(copy, table);
    }
    RowTicks ticks{ticker, rows};
    Database::Transaction transaction(copy);
    for (const auto& [table, sealing] : tables) {
        switch (sealing.kind) {
        case TableSealing::Columns: resealColumns(copy, table, sealing, from, to, ticks); break;
        case TableSealing::PastSecrets: resealPastSecrets(copy, table, from, to, ticks); break;
        case TableSealing::Packed: resealPacked(copy, table, from, to, ticks); break;
        default: break;
        }
    }
    Statement login = copy.prepare(QStringLiteral(
        "UPDATE tbDataLogin SET Password = ?1 WHERE rowid = (SELECT rowid FROM tbDataLogin ORDER BY rowid LIMIT 1)"));
    login.bind(1, newVerifier);
    login.step();
    transaction.commit();
}

// ---- one file ----

// Opens `file` under `key`; a kept copy left plain by an earlier release opens as it is.
void openAccountFile(Database& database, const QString& file, bool isDatabase, const DatabaseOwner& owner,
                     const crypto::RecordKey& key)
{
    if (isDatabase) {
        openUserDatabase(database, file, owner, shared(key));
        return;
    }
    try {
        database.open(file, Database::OpenMode::ReadWrite, shared(key));
    } catch (const Error& error) {
        if (error.kind() != Error::Kind::NotSealed)
            throw;
        database.open(file, Database::OpenMode::ReadWrite);
    }
}

// The private copy at `copy`, its pages under `to` already, made the same records: its values
// sealed again from `from` (no journal: should anything fail, the copy is thrown away whole),
// synced while it is opened by `open` and held to quick_check and to `before`, the digest of the
// rows in clear of the file it was taken from (`original`).
void sealValuesAndCheck(const QString& copy, const crypto::RecordKey& from, const crypto::RecordKey& to,
                        const QString& newVerifier, FileDigest& before, Ticker& ticker, int step,
                        const QString& original, const std::function<void(Database&)>& open)
{
    reachStep(step + 2);
    ticker.nextPhase();
    {
        Database values;
        values.open(copy, Database::OpenMode::ReadWrite, shared(to));
        writeWithoutJournal(values.handle(), copy);
        // Synced once, below, when every value is written.
        values.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        resealValues(values, from, to, newVerifier, ticker);
    }
    // The copy goes to the disk on a thread of the road's while it is checked here; it is there
    // before this returns (the marker names only copies on the disk).
    std::exception_ptr syncFailed;
    QFuture<void> syncing = QtConcurrent::run(&ticker.pool(), [&copy, &syncFailed] {
        try {
            syncFile(copy);
        } catch (...) {
            syncFailed = std::current_exception();
        }
    });
    const auto waitForSync = qScopeGuard([&syncing] { syncing.waitForFinished(); });
    reachStep(step + 3);
    ticker.nextPhase();
    FileDigest after(ticker.pool(), copy, to, false);
    Database check;
    open(check);
    if (!check.isSealed())
        throw Error(QStringLiteral("The copy %1 is not sealed.").arg(copy));
    check.requireIntact();
    if (after.result(&ticker) != before.result(&ticker))
        throw Error(QStringLiteral("The copy sealed under the new password does not hold the same records as %1; "
                                   "nothing was changed.")
                        .arg(original));
    syncing.waitForFinished();
    if (syncFailed)
        std::rethrow_exception(syncFailed);
}

// The copy of the k-th file beside it, sealed under `to`, checked and synced. Throws Cancelled when
// the progress stopped it.
void writeCopy(const AccountRekey& rekey, const QString& file, int k, Ticker& ticker)
{
    const QString copy = rekeyCopyPath(file);
    const int step = 10 * k;
    const bool isDatabase = k == 0;
    std::optional<FileDigest> before;
    {
        Database source;
        openAccountFile(source, file, isDatabase, {rekey.storedName, rekey.oldVerifier}, *rekey.from);
        // The pages change key as they are copied; a plain kept copy is copied as it is and
        // sealed in place, in the private copy.
        const bool plain = !source.isSealed();
        // The old file's digest is read on threads of its own while the copy is made.
        before.emplace(ticker.pool(), file, *rekey.from, plain);
        if (!source.snapshotUnder(copy, plain ? nullptr : rekey.to, ticker.phaseProgress()))
            throw Cancelled{};
        reachStep(step + 1);
        if (plain) {
            Database pages;
            pages.open(copy, Database::OpenMode::ReadWrite);
            sealInPlace(pages.handle(), *rekey.to, copy);
        }
    }
    sealValuesAndCheck(copy, *rekey.from, *rekey.to, rekey.newVerifier, *before, ticker, step, file,
                       [&](Database& check) {
                           openAccountFile(check, copy, isDatabase, {rekey.storedName, rekey.newVerifier},
                                           *rekey.to);
                       });
    reachStep(step + 4);
    ticker.nextPhase();
}

// ---- the marker ----

void writeMarker(const QString& path, const QStringList& files)
{
    using namespace platform::safefiles;
    const QString marker = rekeyMarkerPath(path);
    removeFile(marker);
    QStringList names;
    for (const QString& file : files)
        names << QFileInfo(rekeyCopyPath(file)).fileName();
    Fd fd = createOwnerOnly(marker);
    if (!fd.isOpen() || !writeAll(fd.get(), (names.join(u'\n') + u'\n').toUtf8()) || ::fsync(fd.get()) != 0)
        throw Error(QStringLiteral("The marker %1 cannot be written: %2").arg(marker, systemError(errno)));
    if (!syncFolder(QFileInfo(path).path()))
        throw Error(QStringLiteral("The folder of %1 cannot be written to the disk.").arg(path));
}

QStringList markedCopies(const QString& path)
{
    QFile marker(rekeyMarkerPath(path));
    if (QFileInfo(marker.fileName()).isSymLink() || !marker.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(marker.read(64 * 1024)).split(u'\n', Qt::SkipEmptyParts);
}

// ---- the login database ----

// Whether the account's row holds `verifier` now: what a commit that reported a failure tells of
// itself. Throws an Error when the login database cannot be read.
bool loginHolds(const AccountRekey& rekey, const QString& verifier)
{
    Database logins;
    openLoginDatabase(logins, rekey.loginDatabase);
    Statement read = logins.prepare(QStringLiteral("SELECT Password FROM tbLogin WHERE Nama_Pengguna = ?1"));
    read.bind(1, rekey.storedName);
    while (read.step())
        if (read.text(0) == verifier)
            return true;
    return false;
}

void commitLogin(const AccountRekey& rekey)
{
    Database logins;
    openLoginDatabase(logins, rekey.loginDatabase);
    const TableSchema* schema = findTable(kLoginTable);
    const QStringList& columns = schema->accountSecrets;
    QStringList quoted, assignments;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        quoted << quoteIdentifier(columns[c]);
        assignments << QStringLiteral("%1 = ?%2").arg(quoted.last()).arg(c + 2);
    }
    Database::Transaction transaction(logins);
    Statement read = logins.prepare(QStringLiteral("SELECT rowid, Nama_Pengguna, Password, %1 FROM tbLogin WHERE "
                                                   "Nama_Pengguna = ?1")
                                        .arg(quoted.join(u',')));
    read.bind(1, rekey.storedName);
    Statement write = logins.prepare(QStringLiteral("UPDATE tbLogin SET Password = ?1, %1 WHERE rowid = ?%2")
                                         .arg(assignments.join(u','))
                                         .arg(columns.size() + 2));
    int rows = 0;
    while (read.step()) {
        if (read.text(1) != rekey.storedName || read.text(2) != rekey.oldVerifier)
            continue;
        write.bind(1, rekey.newVerifier);
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const int at = int(c) + 3;
            const QString stored = read.text(at);
            QString value;
            if (!stored.isEmpty() && !crypto::looksEncrypted(stored)) {
                // Left clear by a release before the biography was sealed: sealed now, padded.
                value = crypto::encryptField(*rekey.to, kLoginTable, columns[c], stored, crypto::FieldPadding::Bucket);
                if (value.isEmpty())
                    throw Error(QStringLiteral("The new key cannot seal the account's values; nothing was changed."));
            } else {
                value = resealed(*rekey.from, *rekey.to, kLoginTable, columns[c], stored);
            }
            write.bind(int(c) + 2, read.isNull(at) ? QString() : value);
        }
        write.bindInt(int(columns.size()) + 2, read.int64(0));
        write.step();
        write.reset();
        ++rows;
    }
    if (rows == 0)
        throw Error::inBothLanguages(
            QStringLiteral("Password akun ini sudah diubah di tempat lain; tidak ada yang diubah."),
            QStringLiteral("The account's password was changed elsewhere meanwhile; nothing was changed."),
            Error::kGenericFailure, Error::Kind::Changed);
    reachStep(51);
    transaction.commit();
}

void removeCopies(const QStringList& files)
{
    for (const QString& file : files)
        QFile::remove(rekeyCopyPath(file));
}

// The copies an earlier change left in the folder of the user database at `path`.
QStringList copiesLeftBeside(const QString& path)
{
    const QFileInfo database(path);
    QStringList copies;
    for (const QFileInfo& found : QDir(database.path()).entryInfoList({database.fileName() + QStringLiteral("*") +
                                                                       kCopySuffix},
                                                                      QDir::Files | QDir::Hidden | QDir::System,
                                                                      QDir::Name)) {
        const QString of = found.fileName().chopped(kCopySuffix.size());
        if (of == database.fileName() || isKeptCopyName(path, of))
            copies << found.filePath();
    }
    return copies;
}

} // namespace

QStringList rekeyedFiles(const QString& path)
{
    return QStringList{path} + keptCopies(path);
}

QString rekeyCopyPath(const QString& file)
{
    return file + kCopySuffix;
}

QString rekeyMarkerPath(const QString& path)
{
    return path + QStringLiteral(".rekeying");
}

RekeyOutcome rekeyAccount(const AccountRekey& rekey, const Progress& progress)
{
    if (!rekey.from || !rekey.from->isValid() || !rekey.to || !rekey.to->isValid())
        throw Error(QStringLiteral("The account's keys are not at hand; nothing was changed."), Error::kGenericFailure,
                    Error::Kind::Locked);
    if (QFileInfo::exists(rekeyMarkerPath(rekey.userDatabase)))
        throw Error(QStringLiteral("An earlier change of the password is not finished; log in again first."));
    const QStringList files = rekeyedFiles(rekey.userDatabase);
    // Left by a change that never reached its marker: nothing of them is used.
    for (const QString& left : copiesLeftBeside(rekey.userDatabase))
        removeFile(left);
    Ticker ticker(progress, int(files.size()) * 3);
    try {
        ticker.at(0, 1);
        for (int k = 0; k < files.size(); ++k)
            writeCopy(rekey, files[k], k, ticker);
    } catch (const Cancelled&) {
        removeCopies(files);
        return {};
    } catch (...) {
        removeCopies(files);
        throw;
    }
    if (rekey.noReturn)
        rekey.noReturn();
    try {
        writeMarker(rekey.userDatabase, files);
        reachStep(50);
        commitLogin(rekey);
    } catch (const Error& failure) {
        // A commit may land and still report a failure (its journal not removed, the disk full
        // after it): the row tells. Only a row that still holds the old verifier undoes the copies;
        // one that cannot be read leaves them and the marker to the next login, which settles them
        // by the verifier it finds.
        std::optional<bool> committed;
        try {
            committed = loginHolds(rekey, rekey.newVerifier);
        } catch (const Error&) {
        }
        if (!committed)
            throw Error::inBothLanguages(
                QStringLiteral("Tidak dapat dipastikan apakah password login sudah diganti (%1). Log out, lalu login "
                               "dengan password baru; bila ditolak, dengan password lama.")
                    .arg(failure.description()),
                QStringLiteral("Whether the login password was changed cannot be told (%1). Log out, then log in with "
                               "the new password; if it is refused, with the old one.")
                    .arg(failure.description()));
        if (!*committed) {
            removeCopies(files);
            QFile::remove(rekeyMarkerPath(rekey.userDatabase));
            throw;
        }
    }
    reachStep(52);
    // The point of no return is behind: what fails now is finished by the next login.
    RekeyOutcome outcome;
    outcome.changed = true;
    for (int k = 0; k < files.size(); ++k) {
        if (::rename(QFile::encodeName(rekeyCopyPath(files[k])).constData(), QFile::encodeName(files[k]).constData()) !=
            0)
            outcome.unplaced << files[k];
        reachStep(60 + k);
    }
    if (!platform::safefiles::syncFolder(QFileInfo(rekey.userDatabase).path()) && outcome.unplaced.isEmpty())
        outcome.unplaced << rekey.userDatabase;
    if (outcome.unplaced.isEmpty()) {
        QFile::remove(rekeyMarkerPath(rekey.userDatabase));
        platform::safefiles::syncFolder(QFileInfo(rekey.userDatabase).path());
        reachStep(70);
    }
    return outcome;
}

void settleRekey(const QString& path, const DatabaseOwner& owner, const crypto::RecordKey& key)
{
    const QString marker = rekeyMarkerPath(path);
    const QStringList copies = copiesLeftBeside(path);
    if (!QFileInfo::exists(marker) && !QFileInfo(marker).isSymLink()) {
        for (const QString& copy : copies)
            removeFile(copy);
        return;
    }
    const QStringList named = markedCopies(path);
    // Whether a copy belongs to the verifier tbLogin holds now: the commit was made.
    const auto belongs = [&owner, &key](const QString& file) {
        try {
            Database database;
            database.open(file, Database::OpenMode::ReadWrite, shared(key));
            Statement record = database.prepare(
                QStringLiteral("SELECT Nama_Pengguna, Password FROM tbDataLogin ORDER BY rowid LIMIT 1"));
            return record.step() && record.text(0) == owner.userName && record.text(1) == owner.passwordHash;
        } catch (const Error&) {
            return false;
        }
    };
    const QString databaseCopy = rekeyCopyPath(path);
    if (copies.contains(databaseCopy) && !belongs(databaseCopy) && !belongs(path))
        throw Error(QStringLiteral("The change of the password of this account cannot be finished: neither %1 nor its "
                                   "copy opens with this password. Nothing was changed.")
                        .arg(path));
    for (const QString& copy : copies) {
        const QString file = copy.left(copy.size() - kCopySuffix.size());
        if (named.contains(QFileInfo(copy).fileName()) && belongs(copy)) {
            if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()) != 0)
                throw Error(QStringLiteral("The copy %1 cannot take the place of %2: %3")
                                .arg(copy, file, systemError(errno)));
        } else {
            removeFile(copy);
        }
    }
    if (!platform::safefiles::syncFolder(QFileInfo(path).path()))
        throw Error(QStringLiteral("The folder of %1 cannot be written to the disk.").arg(path));
    removeFile(marker);
}

void sealPrivateCopyAgain(const QString& path, const crypto::RecordKey& from, const crypto::RecordKey& to,
                          const QString& newVerifier)
{
    const Progress none;
    Ticker ticker(none, 3);
    bool plain = false;
    {
        Database probe;
        try {
            probe.open(path, Database::OpenMode::ReadWrite, shared(from));
        } catch (const Error& error) {
            if (error.kind() != Error::Kind::NotSealed)
                throw;
            plain = true;
        }
    }
    FileDigest before(ticker.pool(), path, from, plain);
    // Read whole before the pages change under it.
    before.result(nullptr);
    {
        Database pages;
        pages.open(path, Database::OpenMode::ReadWrite, plain ? nullptr : shared(from));
        sealInPlace(pages.handle(), to, path);
    }
    sealValuesAndCheck(path, from, to, newVerifier, before, ticker, kNoStep, path, [&](Database& check) {
        check.open(path, Database::OpenMode::ReadWrite, shared(to));
    });
}

QByteArray clearRowDigest(const Database& database, const crypto::RecordKey& key)
{
    const std::atomic<bool> never{false};
    const QStringList tables = knownTables(database);
    std::vector<QByteArray> digests;
    for (const QString& table : tables)
        digests.push_back(tableDigest(database, table, key, never));
    return combined(tables, digests);
}

QStringList sealedPlaces()
{
    QStringList places;
    QList<TableSchema> tables = userTables();
    for (const UpgradeStep& step : upgradeSteps())
        tables << step.addedTables;
    for (const TableSchema& table : tables)
        for (const QString& column : table.secrets)
            places << table.name + u'.' + column;
    for (const SideTable& side : sideTables())
        for (const QString& column : side.sealed)
            places << side.table + u'.' + column;
    for (const QString& column : findTable(kLoginTable)->accountSecrets)
        places << kLoginTable + u'.' + column;
    places.removeDuplicates();
    return places;
}

} // namespace db
