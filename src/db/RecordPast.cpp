/*
 * Keeps what a record has beside its present row: its id and times, the earlier values of its
 * secrets, its earlier versions, and the bin of deleted records. A whole row is stored as one
 * packed blob, which unpackRow opens and clearText turns into readable values. Secrets stay
 * encrypted inside the blob and are decrypted with the database's record key when a value is asked
 * for. Restoring and deleting for good are handed to RecordStore inside a transaction opened here,
 * which also reads the entry again, since it may have changed or gone since the caller saw it.
 */
#include "db/RecordPast.h"

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/RecordPastWrites.h"
#include "db/RecordStore.h"
#include "db/Schema.h"
#include "db/SideTables.h"
#include "platform/SystemInfo.h"

#include <QDataStream>
#include <QFileInfo>
#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <sodium.h>
#include <sqlite3.h>
#include <unordered_map>

namespace db {

using past::kBin;
using past::kFacts;
using past::kMarks;
using past::kPastSecrets;
using past::kVersions;

namespace {

constexpr int kDefaultDepth = 10;
constexpr int kMaxDepth = 100;

// One value for the whole process, atomic so that a thread may read it while another sets it; it
// is made on first use, so no other static can meet it unset.
std::atomic<int>& depth()
{
    static std::atomic<int> value{kDefaultDepth};
    return value;
}

} // namespace

namespace past {

// ---- a row's stored values in one blob ----
// A format byte, then, in the format written now (2), a QDataStream (Qt 6.0's) of the number of
// values and each value in the table's column order: its storage class (quint8), then an
// INTEGER's qint64, a FLOAT's double, or a TEXT's or a BLOB's bytes as stored (a QByteArray); a
// NULL has nothing more. A secret stays in its stored (encrypted) form, and text that is not valid
// UTF-8 comes back byte for byte.
// Rows packed before (format 1, still read): each value's storage class (one byte), then an
// INTEGER's or a FLOAT's eight bytes (little-endian), or a TEXT's or a BLOB's length (four bytes,
// little-endian) and its bytes; nothing counts the values.
namespace {
constexpr char kFirstRowFormat = 1;
constexpr char kRowFormat = 2;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// Writes one value behind its storage class. A NULL takes the default branch and leaves its class
// byte alone, which is what unpackRow expects; a new case here needs its twin there.
void writeField(QDataStream& out, const StoredField& f)
{
    out << quint8(f.type);
    switch (f.type) {
    case SQLITE_INTEGER: out << f.integer; break;
    case SQLITE_FLOAT: out << f.real; break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: out << f.bytes; break;
    default: break;
    }
}

// Walks the bytes to their end, since this format holds no count. The text "hi" after the format
// byte is 3, 2 0 0 0, 'h' 'i': `at` goes from 1 to 2 for the class, to 6 for the length and to 8
// for the bytes.
std::vector<StoredField> unpackFirstFormat(QByteArrayView packed)
{
    std::vector<StoredField> fields;
    qsizetype at = 1;
    const auto take = [&packed, &at](qsizetype n) {
        // Compares with what is left rather than adding n to `at`, so a huge length read from a
        // damaged blob cannot overflow the sum or reach past the end.
        if (n < 0 || packed.size() - at < n)
            throw damagedEntry();
        const char* from = packed.data() + at;
        at += n;
        return from;
    };
    while (at < packed.size()) {
        StoredField f;
        f.type = (unsigned char)(*take(1));
        switch (f.type) {
        case SQLITE_INTEGER: f.integer = qFromLittleEndian<qint64>(take(8)); break;
        case SQLITE_FLOAT: {
            const quint64 bits = qFromLittleEndian<quint64>(take(8));
            // The double was stored as its bit pattern; copying the bits gives back the exact
            // value, where a conversion would change it.
            std::memcpy(&f.real, &bits, 8);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const qsizetype length = qFromLittleEndian<quint32>(take(4));
            // A deep copy, so the fields stay valid once the blob they came from is gone.
            f.bytes = QByteArray(take(length), length);
            break;
        }
        case SQLITE_NULL: break;
        default: throw damagedEntry();
        }
        fields.push_back(std::move(f));
    }
    return fields;
}
} // namespace

Error damagedEntry()
{
    return Error(QStringLiteral("The deleted record cannot be read back: its stored values are damaged."));
}

// Packs `count` columns of the statement's current row, from `firstColumn` on, behind whatever
// `out` already holds. A reader must then be given just the part that begins at the format byte,
// as unpackRow refuses bytes left over.
void appendRow(QByteArray& out, const Statement& st, int firstColumn, int count)
{
    out.append(kRowFormat);
    QDataStream stream(&out, QIODevice::WriteOnly | QIODevice::Append);
    stream.setVersion(kStreamVersion);
    stream << quint32(count);
    // One field serves all the columns; a member left from an earlier column does no harm, because
    // writeField picks the member by the type set for this one.
    StoredField f;
    for (int c = firstColumn; c < firstColumn + count; ++c) {
        f.type = st.storageClass(c);
        switch (f.type) {
        case SQLITE_INTEGER: f.integer = st.int64(c); break;
        case SQLITE_FLOAT: f.real = sqlite3_column_double(st.handle(), c); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: f.bytes = st.blob(c); break; // the bytes as stored, not converted
        default: break;
        }
        writeField(stream, f);
    }
}

QByteArray packRow(const Statement& st, int firstColumn, int count)
{
    QByteArray out;
    appendRow(out, st, firstColumn, count);
    return out;
}

// The same layout as appendRow, for values already in memory, so unpackRow reads both alike.
QByteArray packFields(const std::vector<StoredField>& fields)
{
    QByteArray out(1, kRowFormat);
    QDataStream stream(&out, QIODevice::WriteOnly | QIODevice::Append);
    stream.setVersion(kStreamVersion);
    stream << quint32(fields.size());
    for (const StoredField& f : fields)
        writeField(stream, f);
    return out;
}

// Packs in the format of the blob `like`, so values taken from a first-format row can go back in
// that format. An empty `like`, or one of another format, gives the present format.
QByteArray packFieldsLike(const std::vector<StoredField>& fields, QByteArrayView like)
{
    if (like.isEmpty() || like[0] != kFirstRowFormat)
        return packFields(fields);
    QByteArray out(1, kFirstRowFormat);
    const auto append = [&out](auto value) {
        const auto little = qToLittleEndian(value);
        out.append(reinterpret_cast<const char*>(&little), sizeof little);
    };
    for (const StoredField& f : fields) {
        out.append(char(f.type));
        switch (f.type) {
        // The cast to unsigned keeps the bits of a negative number; the reader takes the same
        // eight bytes as a qint64.
        case SQLITE_INTEGER: append(quint64(f.integer)); break;
        case SQLITE_FLOAT: {
            quint64 bits = 0;
            std::memcpy(&bits, &f.real, 8);
            append(bits);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            append(quint32(f.bytes.size()));
            out.append(f.bytes);
            break;
        default: break;
        }
    }
    return out;
}

// Reads either format and throws damagedEntry for an empty blob, an unknown format, a cut-off
// value or an unknown storage class. How many values the table should have is not known here, so
// callers compare the size with the schema's columns.
std::vector<StoredField> unpackRow(QByteArrayView packed)
{
    if (!packed.isEmpty() && packed[0] == kFirstRowFormat)
        return unpackFirstFormat(packed);
    if (packed.isEmpty() || packed[0] != kRowFormat)
        throw damagedEntry();
    // A view on the caller's bytes, not a copy: `packed` must stay alive until the return. The
    // fields themselves get their own bytes from the stream.
    const QByteArray bytes = QByteArray::fromRawData(packed.data() + 1, packed.size() - 1);
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint32 count = 0;
    in >> count;
    // Every value takes a byte at least: a count beyond the bytes is a damaged row.
    if (in.status() != QDataStream::Ok || count > quint32(bytes.size()))
        throw damagedEntry();
    std::vector<StoredField> fields(count);
    for (StoredField& f : fields) {
        quint8 type = 0;
        in >> type;
        f.type = type;
        switch (f.type) {
        case SQLITE_INTEGER: in >> f.integer; break;
        case SQLITE_FLOAT: in >> f.real; break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            in >> f.bytes;
            // The stream tells a null array from an empty one; a TEXT or BLOB of no bytes is kept
            // as empty, apart from NULL, which has its own storage class.
            if (f.bytes.isNull())
                f.bytes = QByteArray("", 0);
            break;
        case SQLITE_NULL: break;
        default: throw damagedEntry();
        }
        if (in.status() != QDataStream::Ok)
            throw damagedEntry();
    }
    // Bytes after the last value mean the count and the contents disagree, so the row is refused
    // rather than partly believed.
    if (!in.atEnd())
        throw damagedEntry();
    return fields;
}

// Binds a value in its original storage class, with the bytes unconverted, so an encrypted secret
// or text of odd encoding goes back into a table as it was. SQLITE_TRANSIENT makes SQLite copy the
// bytes, so `f` may go before the statement runs.
void bindField(const Database& database, Statement& st, int index, const StoredField& f)
{
    int rc = SQLITE_OK;
    switch (f.type) {
    case SQLITE_INTEGER: rc = sqlite3_bind_int64(st.handle(), index, f.integer); break;
    case SQLITE_FLOAT: rc = sqlite3_bind_double(st.handle(), index, f.real); break;
    case SQLITE_TEXT:
        rc = sqlite3_bind_text(st.handle(), index, f.bytes.constData(), int(f.bytes.size()), SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        rc = sqlite3_bind_blob(st.handle(), index, f.bytes.constData(), int(f.bytes.size()), SQLITE_TRANSIENT);
        break;
    default: rc = sqlite3_bind_null(st.handle(), index); break;
    }
    if (rc != SQLITE_OK)
        database.fail(rc, QStringLiteral("Cannot bind a value"));
}

// A stored value as text to show or compare. NULL and empty bytes both give "", and so does a
// secret while the database has no valid key; the caller cannot tell these apart.
QString clearText(const Database& database, const TableSchema& table, int column, const StoredField& f)
{
    switch (f.type) {
    case SQLITE_INTEGER: return QString::number(f.integer);
    case SQLITE_FLOAT: return QString::number(f.real);
    case SQLITE_NULL: return QString("");
    default: break;
    }
    if (f.bytes.isEmpty())
        return QString("");
    // Numbers and empty values have returned above, so what is decrypted is a secret column's
    // non-empty TEXT or BLOB.
    if (!table.secrets.contains(table.columns[column], Qt::CaseInsensitive))
        return QString::fromUtf8(f.bytes);
    const crypto::RecordKey* key = database.recordKey();
    if (!key || !key->isValid())
        return QString("");
    // The place names the table and the column, and must be the one the value was encrypted for: a
    // secret read under another column's place does not open.
    return crypto::decryptField(*key, crypto::fieldPlace(table.name, table.columns[column]), f.bytes.constData(),
                                f.bytes.size());
}

} // namespace past

using past::clearText;
using past::damagedEntry;
using past::StoredField;
using past::unpackRow;

namespace {

// Expects the columns Id, Dibuat, Diubah side by side from `first` on; a query that feeds it must
// keep that order.
RecordFacts factsFrom(const Statement& st, int first)
{
    return {RecordId::at(st, first), st.int64(first + 1), st.int64(first + 2)};
}
} // namespace

// ---- the data layer's writes ----

namespace past {

// The facts are keyed by table and row, and Id is unique besides, so a record is found from either
// side: recordFacts goes from row to id, recordPlace from id to row.
QList<TableSchema> tables()
{
    TableSchema facts{kFacts, {"Tabel", "Baris", "Id", "Dibuat", "Diubah"}};
    facts.types = {"TEXT NOT NULL", "INTEGER NOT NULL", "BLOB NOT NULL", "INTEGER NOT NULL", "INTEGER NOT NULL"};
    facts.primaryKey = {"Tabel", "Baris"};
    facts.unique = {{"Id"}};
    facts.withoutRowid = true;

    TableSchema history{kPastSecrets, {"Entri", "Id", "Tabel", "Kolom", "Nilai", "Diganti"}, true};
    history.types = {"", "BLOB NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "INTEGER NOT NULL"};
    // Entri already tells the entries apart; the pair led by Id suits the reads here, which ask
    // for one record's entries.
    history.unique = {{"Id", "Entri"}};

    TableSchema bin{kBin, {"Entri", "Id", "Tabel", "Nama", "Isi", "Dibuat", "Dihapus"}, true};
    bin.types = {"", "BLOB NOT NULL", "TEXT NOT NULL", "TEXT", "BLOB NOT NULL", "INTEGER NOT NULL", "INTEGER NOT NULL"};
    return {facts, history, bin};
}

// Id alone is the key, so a record has at most one mark, however many times it was deleted.
QList<TableSchema> markTables()
{
    TableSchema marks{kMarks, {"Id", "Tabel", "Dihapus"}};
    marks.types = {"BLOB NOT NULL", "TEXT NOT NULL", "INTEGER NOT NULL"};
    marks.primaryKey = {"Id"};
    marks.withoutRowid = true;
    return {marks};
}

// Isi holds a whole packed row, unlike the history of secrets, which holds one column's value an
// entry.
QList<TableSchema> versionTables()
{
    TableSchema versions{kVersions, {"Entri", "Id", "Tabel", "Isi", "Diganti"}, true};
    versions.types = {"", "BLOB NOT NULL", "TEXT NOT NULL", "BLOB NOT NULL", "INTEGER NOT NULL"};
    versions.unique = {{"Id", "Entri"}};
    return {versions};
}

QList<TableSchema> forgottenTables()
{
    TableSchema forgotten{kForgotten, {"Id", "Tabel", "Dihapus"}};
    forgotten.types = {"BLOB NOT NULL", "TEXT NOT NULL", "INTEGER NOT NULL"};
    forgotten.primaryKey = {"Id"};
    forgotten.withoutRowid = true;
    return {forgotten};
}

// The grouping is needed because Id is the key of the marks: a record with bin entries deleted at
// 100 and 250 would otherwise insert twice and fail. It gets one mark, at 250, and SQLite takes
// Tabel from the row that holds the maximum.
QString marksOfTheBin()
{
    // A record deleted more than once is marked by its latest deletion.
    return QStringLiteral("INSERT INTO tbTandaHapus (Id, Tabel, Dihapus) SELECT Id, Tabel, max(Dihapus) FROM "
                          "tbTempatSampah GROUP BY Id");
}

// Gives facts to the rows of each category table. Their real times are not known, so the file's
// time of change is passed for them. The rowids are collected in ascending order before the first
// write, so the query has run to its end when the facts are added.
void giveIdsToRecords(Database& database, const UpgradeContext& context)
{
    RecordStore facts(database);
    for (const TableSchema& table : installedCategoryTables()) {
        std::vector<qint64> rowids;
        Statement rows =
            database.prepare(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quoteIdentifier(table.name)));
        while (rows.step())
            rowids.push_back(rows.int64(0));
        facts.addFactsInOrder(table.name, rowids, context.fileModifiedMs);
    }
}

qint64 nowMs()
{
    return platform::Clock::now().toMSecsSinceEpoch();
}

bool keepsFacts(const QString& table)
{
    return installedCategoryTable(table) != nullptr;
}

// Keeps the newest entries of one record, up to the depth set. With a depth of 2 and entries
// replaced at 50, 40 and 40, the 50 stays and the later Entri of the two 40s. The limit is for the
// record as a whole, not for each column, and a depth of 0 removes them all. `table` goes into the
// SQL unquoted and needs the columns Id, Entri and Diganti.
void capEntries(const Database& database, const QString& table, const RecordId& id)
{
    Statement cap = database.prepare(
        QStringLiteral("DELETE FROM %1 WHERE Id = ?1 AND Entri NOT IN "
                       "(SELECT Entri FROM %1 WHERE Id = ?1 ORDER BY Diganti DESC, Entri DESC LIMIT ?2)")
            .arg(table));
    cap.bindId(1, id);
    cap.bindInt(2, secretHistoryDepth());
    cap.step();
}

// Opens no transaction, so the entry stands or falls with the caller's other writes. `packed` must
// be a blob that unpackRow reads, with one value for each column of `table`, or the entry cannot
// be restored.
void putBinEntry(const Database& database, const RecordId& id, const QString& table, const QString& name,
                 QByteArrayView packed, qint64 created, qint64 deleted)
{
    Statement bin = database.prepare(QStringLiteral(
        "INSERT INTO tbTempatSampah (Id, Tabel, Nama, Isi, Dibuat, Dihapus) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    bin.bindId(1, id);
    bin.bind(2, table);
    bin.bind(3, name);
    bin.bindBlob(4, packed);
    bin.bindInt(5, created);
    bin.bindInt(6, deleted);
    bin.step();
}

} // namespace past

// ---- facts ----

std::optional<RecordFacts> recordFacts(const Database& database, const QString& table, qint64 rowid)
{
    const TableSchema* schema = installedCategoryTable(table);
    if (!schema)
        return std::nullopt;
    Statement read =
        database.prepare(QStringLiteral("SELECT Id, Dibuat, Diubah FROM tbFaktaData WHERE Tabel = ?1 AND Baris = ?2"));
    // Looks up the schema's own spelling of the name, not the caller's.
    read.bind(1, schema->name);
    read.bindInt(2, rowid);
    if (!read.step())
        return std::nullopt;
    return factsFrom(read, 0);
}

// The answer has one place for each rowid, in the order given: a row without facts stays empty and
// a rowid given twice is answered twice. 1200 rowids are read in statements of 500, 500 and 200.
std::vector<std::optional<RecordFacts>> recordFacts(const Database& database, const QString& table,
                                                    const std::vector<qint64>& rowids)
{
    std::vector<std::optional<RecordFacts>> out(rowids.size());
    const TableSchema* schema = installedCategoryTable(table);
    if (!schema || rowids.empty())
        return out;
    // SQLite takes at most 32766 parameters a statement; a longer list takes a few.
    constexpr std::size_t kPerStatement = 500;
    std::unordered_map<qint64, RecordFacts> found;
    for (std::size_t from = 0; from < rowids.size(); from += kPerStatement) {
        const std::size_t n = std::min(kPerStatement, rowids.size() - from);
        QStringList places;
        // Numbered from ?2, since ?1 is the table.
        for (std::size_t i = 0; i < n; ++i)
            places << QStringLiteral("?%1").arg(i + 2);
        Statement read = database.prepare(
            QStringLiteral("SELECT Baris, Id, Dibuat, Diubah FROM tbFaktaData WHERE Tabel = ?1 AND Baris IN (%1)")
                .arg(places.join(u',')));
        read.bind(1, schema->name);
        for (std::size_t i = 0; i < n; ++i)
            read.bindInt(int(i + 2), rowids[from + i]);
        // The rows come in no promised order, so they are gathered by rowid and put in the
        // caller's order afterwards.
        while (read.step())
            found.insert_or_assign(read.int64(0), factsFrom(read, 1));
    }
    for (std::size_t i = 0; i < rowids.size(); ++i)
        if (const auto f = found.find(rowids[i]); f != found.end())
            out[i] = f->second;
    return out;
}

// Nothing is returned for a null id, an id without facts, or facts whose table is not an installed
// category.
std::optional<RecordPlace> recordPlace(const Database& database, const RecordId& id)
{
    if (id.isNull())
        return std::nullopt;
    Statement read = database.prepare(QStringLiteral("SELECT Tabel, Baris FROM tbFaktaData WHERE Id = ?1"));
    read.bindId(1, id);
    if (!read.step())
        return std::nullopt;
    const TableSchema* schema = installedCategoryTable(read.text(0));
    if (!schema)
        return std::nullopt;
    return RecordPlace{schema->name, read.int64(1)};
}

// ---- a secret's past ----

void setSecretHistoryDepth(int value)
{
    // Values outside 0 to 100 are brought to the nearer end. Entries already kept are untouched by
    // this; capEntries and trimSecretHistory remove them.
    depth() = std::clamp(value, 0, kMaxDepth);
}

int secretHistoryDepth()
{
    return depth();
}

// Newest first, with Entri to order those replaced in the same millisecond. The values are not
// read here; pastSecretValue opens one by its entry.
std::vector<PastSecret> pastSecrets(const Database& database, const RecordId& recordId)
{
    std::vector<PastSecret> out;
    Statement read = database.prepare(QStringLiteral(
        "SELECT Entri, Kolom, Diganti FROM tbRiwayatSandi WHERE Id = ?1 ORDER BY Diganti DESC, Entri DESC"));
    read.bindId(1, recordId);
    while (read.step())
        out.push_back({read.int64(0), read.text(1), read.int64(2)});
    return out;
}

// Decrypts under the table and column stored with the entry. A missing key, a NULL value and a
// failed decryption all leave `clear` empty and end in the same error, so an empty string is never
// returned.
QString pastSecretValue(const Database& database, qint64 entry)
{
    Statement read =
        database.prepare(QStringLiteral("SELECT Tabel, Kolom, Nilai FROM tbRiwayatSandi WHERE Entri = ?1"));
    read.bindInt(1, entry);
    if (!read.step())
        throw Error(QStringLiteral("The earlier value is no longer kept."));
    const crypto::RecordKey* key = database.recordKey();
    qsizetype length = 0;
    const char* stored = read.rawText(2, &length);
    const QString clear =
        key && key->isValid() && stored
            ? crypto::decryptField(*key, crypto::fieldPlace(read.text(0), read.text(1)), stored, length)
            : QString();
    if (clear.isEmpty())
        throw Error(QStringLiteral("The earlier value cannot be decrypted with this account's key."));
    return clear;
}

// Cuts the earlier secrets and versions of every record at once. Each record's entries are
// numbered from the newest, and those beyond `keep` go: of five with keep 2, numbers 3, 4 and 5.
// Zero or less removes all. Both tables change in one transaction, so they are cut together or not
// at all.
void trimSecretHistory(Database& database, int keep)
{
    Database::Transaction transaction(database, {kPastSecrets, kVersions});
    for (const QString& table : {kPastSecrets, kVersions}) {
        Statement trim = database.prepare(
            QStringLiteral("DELETE FROM %1 WHERE Entri IN (SELECT Entri FROM (SELECT Entri, row_number() OVER "
                           "(PARTITION BY Id ORDER BY Diganti DESC, Entri DESC) AS n FROM %1) WHERE n > ?1)")
                .arg(table));
        trim.bindInt(1, std::max(keep, 0));
        trim.step();
    }
    transaction.commit();
}

// ---- a record's previous versions ----

std::vector<PastVersion> pastVersions(const Database& database, const RecordId& recordId)
{
    std::vector<PastVersion> out;
    Statement read = database.prepare(
        QStringLiteral("SELECT Entri, Diganti FROM tbVersiData WHERE Id = ?1 ORDER BY Diganti DESC, Entri DESC"));
    read.bindId(1, recordId);
    while (read.step())
        out.push_back({read.int64(0), read.int64(1)});
    return out;
}

// Pairs each column's name with its value, in the table's order. Without `secretsToo` a secret's
// value is "" and is not even decrypted.
std::vector<std::pair<QString, QString>> pastVersionValues(const Database& database, qint64 entry, bool secretsToo)
{
    Statement read = database.prepare(QStringLiteral("SELECT Tabel, Isi FROM tbVersiData WHERE Entri = ?1"));
    read.bindInt(1, entry);
    if (!read.step())
        throw Error(QStringLiteral("The earlier version is no longer kept."));
    const TableSchema* table = installedCategoryTable(read.text(0));
    if (!table)
        throw Error(QStringLiteral("The earlier version belongs to no category (%1).").arg(read.text(0)));
    const Error damaged(QStringLiteral("The earlier version cannot be read back: its stored values are damaged."));
    std::vector<StoredField> fields;
    try {
        fields = unpackRow(read.blob(1));
    } catch (const Error&) {
        // The unpacking error speaks of a deleted record, so it is exchanged for one that speaks
        // of a version.
        throw damaged;
    }
    // The blob holds no column names; values are matched to columns by position, so another number
    // of them cannot be placed.
    if (fields.size() != std::size_t(table->columns.size()))
        throw damaged;
    std::vector<std::pair<QString, QString>> out;
    for (int c = 0; c < table->columns.size(); ++c) {
        const bool secret = table->secrets.contains(table->columns[c], Qt::CaseInsensitive);
        out.emplace_back(table->columns[c],
                         secret && !secretsToo ? QString("") : clearText(database, *table, c, fields[std::size_t(c)]));
    }
    return out;
}

// ---- the bin ----

std::vector<BinEntry> binEntries(const Database& database)
{
    std::vector<BinEntry> out;
    Statement read = database.prepare(
        QStringLiteral("SELECT Entri, Id, Tabel, Nama, Dihapus FROM tbTempatSampah ORDER BY Dihapus DESC, Entri DESC"));
    while (read.step())
        out.push_back({read.int64(0), RecordId::at(read, 1), read.text(2), read.text(3), read.int64(4)});
    return out;
}

namespace {
struct BinRecord {
    RecordId id;
    const TableSchema* table = nullptr;
    std::vector<StoredField> fields;
    qint64 created = 0;
    qint64 deleted = 0;
};

// Tells two cases apart: nothing when the entry is gone, an Error when it is there but its table
// is unknown or its values do not fit the table.
std::optional<BinRecord> readBinRecord(const Database& database, qint64 entry)
{
    Statement read =
        database.prepare(QStringLiteral("SELECT Id, Tabel, Isi, Dibuat, Dihapus FROM tbTempatSampah WHERE Entri = ?1"));
    read.bindInt(1, entry);
    if (!read.step())
        return std::nullopt;
    BinRecord record;
    record.id = RecordId::at(read, 0);
    record.table = installedCategoryTable(read.text(1));
    if (!record.table)
        throw Error(QStringLiteral("The deleted record belongs to no category (%1).").arg(read.text(1)));
    record.fields = unpackRow(read.blob(2));
    if (record.fields.size() != std::size_t(record.table->columns.size()))
        throw damagedEntry();
    record.created = read.int64(3);
    record.deleted = read.int64(4);
    return record;
}
} // namespace

// `nameTaken` gets the values in column order with the secrets in clear; when it is empty the
// question is skipped.
BinRestore restoreFromBin(Database& database, qint64 entry,
                          const std::function<bool(const QString& table, const QStringList& values)>& nameTaken)
{
    // The question comes before the write: whoever answers it may read the database.
    std::optional<BinRecord> record = readBinRecord(database, entry);
    if (!record)
        return BinRestore::Gone;
    // Refers to the installed schema, not to `record`, so it still holds after `record` is read
    // anew below.
    const TableSchema& table = *record->table;
    if (nameTaken) {
        QStringList values;
        for (int c = 0; c < table.columns.size(); ++c)
            values << clearText(database, table, c, record->fields[std::size_t(c)]);
        if (nameTaken(table.name, values))
            return BinRestore::NameTaken;
    }
    Database::Transaction transaction(database, {table.name, kBin, kMarks});
    record = readBinRecord(database, entry); // as it is now, under the write lock
    if (!record)
        return BinRestore::Gone;
    // Coming back is a change after the deletion even on a clock set back, so a merge with a
    // copy that still holds the deletion keeps the record.
    // A deletion dated at the end of time (a file written elsewhere) leaves it at that end.
    const qint64 now = std::max(
        past::nowMs(), record->deleted < std::numeric_limits<qint64>::max() ? record->deleted + 1 : record->deleted);
    RecordStore(database).restore(entry, table, record->fields, record->id, record->created, now);
    transaction.commit();
    return BinRestore::Restored;
}

// An entry that is already gone is passed over without an error.
void deleteFromBin(Database& database, qint64 entry)
{
    Database::Transaction transaction(
        database, QStringList{kBin, kPastSecrets, kVersions, past::kForgotten, past::kBrowserFills} + sideTableNames());
    Statement read = database.prepare(QStringLiteral("SELECT Id, Tabel, Dihapus FROM tbTempatSampah WHERE Entri = ?1"));
    read.bindInt(1, entry);
    if (!read.step())
        return;
    const RecordId id = RecordId::at(read, 0);
    const QString table = read.text(1);
    const qint64 deleted = read.int64(2);
    // The id, table and time are copied out first, because the reset gives up the row; it also
    // ends the reading before the deletes touch the same table.
    read.reset();
    RecordStore(database).deleteForGood(id, table, deleted);
    transaction.commit();
}

// Deletes for good what was deleted before the given time; an entry of exactly that time stays.
// The number returned counts bin entries, not the marks removed.
int purgeBin(Database& database, qint64 deletedBeforeMs)
{
    Database::Transaction transaction(
        database,
        QStringList{kBin, kPastSecrets, kVersions, kMarks, past::kForgotten, past::kBrowserFills} + sideTableNames());
    struct Old {
        RecordId id;
        QString table;
        qint64 deleted;
    };
    // Listed in full first, in a scope that closes the query, so that deleting does not change the
    // table while it is being read.
    std::vector<Old> old;
    {
        Statement read =
            database.prepare(QStringLiteral("SELECT Id, Tabel, Dihapus FROM tbTempatSampah WHERE Dihapus < ?1"));
        read.bindInt(1, deletedBeforeMs);
        while (read.step())
            old.push_back({RecordId::at(read, 0), read.text(1), read.int64(2)});
    }
    RecordStore store(database);
    for (const Old& record : old)
        store.deleteForGood(record.id, record.table, record.deleted);
    // The marks outlive the bin's entries, and are kept a long while however short the bin's days.
    const qint64 marksBefore = std::min(deletedBeforeMs, past::nowMs() - past::kMarksKeptMs);
    for (const QString& table : {kMarks, past::kForgotten}) {
        Statement marks =
            database.prepare(QStringLiteral("DELETE FROM %1 WHERE Dihapus < ?1").arg(quoteIdentifier(table)));
        marks.bindInt(1, marksBefore);
        marks.step();
    }
    transaction.commit();
    return int(old.size());
}

// In id order, which is also the order RecordId compares in.
std::vector<DeletionMark> deletionMarks(const Database& database)
{
    std::vector<DeletionMark> out;
    Statement read = database.prepare(QStringLiteral("SELECT Id, Tabel, Dihapus FROM tbTandaHapus ORDER BY Id"));
    while (read.step())
        out.push_back({RecordId::at(read, 0), read.text(1), read.int64(2)});
    return out;
}

} // namespace db
