#include "db/RecordPast.h"

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/RecordPastWrites.h"
#include "db/Schema.h"
#include "db/WrittenTables.h"
#include "platform/SystemInfo.h"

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

std::atomic<int>& depth()
{
    static std::atomic<int> value{kDefaultDepth};
    return value;
}

} // namespace

namespace past {

// ---- a row's stored values in one blob ----
// Each value in the table's column order: its storage class (one byte), then an INTEGER's or a
// FLOAT's eight bytes (little-endian), or a TEXT's or a BLOB's length (four bytes, little-endian)
// and its bytes as stored; a NULL has nothing more. A secret stays in its stored (encrypted) form,
// and text that is not valid UTF-8 comes back byte for byte.
namespace {
constexpr char kRowFormat = 1;

void appendField(QByteArray& out, int type, qint64 integer, double real, const char* bytes, qsizetype length)
{
    out.append(char(type));
    char eight[8];
    switch (type) {
    case SQLITE_INTEGER:
        qToLittleEndian<qint64>(integer, eight);
        out.append(eight, 8);
        break;
    case SQLITE_FLOAT: {
        quint64 bits = 0;
        std::memcpy(&bits, &real, 8);
        qToLittleEndian<quint64>(bits, eight);
        out.append(eight, 8);
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        char four[4];
        qToLittleEndian<quint32>(quint32(length), four);
        out.append(four, 4);
        out.append(bytes, length);
        break;
    }
    default: break;
    }
}
} // namespace

Error damagedEntry()
{
    return Error(QStringLiteral("The deleted record cannot be read back: its stored values are damaged."));
}

void appendRow(QByteArray& out, sqlite3_stmt* st, int firstColumn, int count)
{
    // Each value asked for once, measured, then written in place: a scan packs many rows into
    // one array, and growing it value by value costs more than reading the row.
    struct Value {
        int type;
        const void* bytes;
        int length;
    };
    QVarLengthArray<Value, 32> values;
    const qsizetype start = out.size();
    qsizetype size = start + 1;
    for (int c = firstColumn; c < firstColumn + count; ++c) {
        Value v{sqlite3_column_type(st, c), nullptr, 0};
        if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) {
            v.bytes = sqlite3_column_blob(st, c); // the bytes as stored, not converted
            v.length = sqlite3_column_bytes(st, c);
            size += 5 + v.length;
        } else {
            size += v.type == SQLITE_NULL ? 1 : 9;
        }
        values.append(v);
    }
    if (out.capacity() < size)
        out.reserve(std::max(size, 2 * out.capacity()));
    out.resize(size);
    char* at = out.data() + start;
    *at++ = kRowFormat;
    for (int i = 0; i < count; ++i) {
        const Value& v = values[i];
        *at++ = char(v.type);
        switch (v.type) {
        case SQLITE_INTEGER:
            qToLittleEndian<qint64>(sqlite3_column_int64(st, firstColumn + i), at);
            at += 8;
            break;
        case SQLITE_FLOAT: {
            const double real = sqlite3_column_double(st, firstColumn + i);
            quint64 bits = 0;
            std::memcpy(&bits, &real, 8);
            qToLittleEndian<quint64>(bits, at);
            at += 8;
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            qToLittleEndian<quint32>(quint32(v.length), at);
            at += 4;
            if (v.length > 0)
                std::memcpy(at, v.bytes, std::size_t(v.length));
            at += v.length;
            break;
        default: break;
        }
    }
}

QByteArray packRow(sqlite3_stmt* st, int firstColumn, int count)
{
    QByteArray out;
    appendRow(out, st, firstColumn, count);
    return out;
}

QByteArray packFields(const std::vector<StoredField>& fields)
{
    QByteArray out(1, kRowFormat);
    for (const StoredField& f : fields)
        appendField(out, f.type, f.integer, f.real, f.bytes.constData(), f.bytes.size());
    return out;
}

std::vector<StoredField> unpackRow(QByteArrayView packed)
{
    if (packed.isEmpty() || packed[0] != kRowFormat)
        throw damagedEntry();
    std::vector<StoredField> fields;
    qsizetype at = 1;
    const auto take = [&packed, &at](qsizetype n) {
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
            std::memcpy(&f.real, &bits, 8);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const qsizetype length = qFromLittleEndian<quint32>(take(4));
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

void bindBlob(const Database& database, Statement& st, int index, QByteArrayView bytes)
{
    const int rc = sqlite3_bind_blob(st.handle(), index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        database.fail(rc, QStringLiteral("Cannot bind a value"));
}

// A record's id is stored as its 16 bytes, told as UUID text.
QString idText(QByteArrayView bytes)
{
    if (bytes.size() != 16)
        return QString();
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, reinterpret_cast<const unsigned char*>(bytes.data()), 16);
    const QString h = QString::fromLatin1(hex, 32);
    return h.mid(0, 8) + u'-' + h.mid(8, 4) + u'-' + h.mid(12, 4) + u'-' + h.mid(16, 4) + u'-' + h.mid(20);
}

QByteArray idBytes(const QString& id)
{
    const QByteArray hex = id.toLatin1().replace('-', QByteArray());
    QByteArray bytes(16, '\0');
    std::size_t length = 0;
    if (hex.size() != 32 ||
        sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), 16, hex.constData(), 32, nullptr, &length,
                       nullptr) != 0 ||
        length != 16)
        return QByteArray(); // no record's
    return bytes;
}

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
    if (!table.secrets.contains(table.columns[column], Qt::CaseInsensitive))
        return QString::fromUtf8(f.bytes);
    const crypto::RecordKey* key = database.recordKey();
    if (!key || !key->isValid())
        return QString("");
    return crypto::decryptField(*key, crypto::fieldPlace(table.name, table.columns[column]), f.bytes.constData(),
                                f.bytes.size());
}

} // namespace past

using past::bindBlob;
using past::bindField;
using past::clearText;
using past::damagedEntry;
using past::idBytes;
using past::idText;
using past::packRow;
using past::StoredField;
using past::unpackRow;

namespace {

QByteArray newIdBytes()
{
    QByteArray bytes(16, '\0');
    randombytes_buf(bytes.data(), 16);
    bytes[6] = char((bytes[6] & 0x0f) | 0x40); // version 4: random
    bytes[8] = char((bytes[8] & 0x3f) | 0x80); // the variant of RFC 4122
    return bytes;
}

QString idAt(const Statement& st, int column)
{
    return idText(st.blob(column));
}

void bindId(const Database& database, Statement& st, int index, const QString& id)
{
    bindBlob(database, st, index, idBytes(id));
}

QString columnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quoteIdentifier(c);
    return quoted.join(u',');
}

// Removes a bin entry, the earlier secrets, the previous versions and the 2FA secret of its record (unless the record
// is back in a category, which cannot be, but a file written elsewhere may say so).
void removeBinEntry(const Database& database, qint64 entry, const QString& id)
{
    Statement history = database.prepare(QStringLiteral(
        "DELETE FROM tbRiwayatSandi WHERE Id = ?1 AND NOT EXISTS (SELECT 1 FROM tbFaktaData WHERE Id = ?1)"));
    bindId(database, history, 1, id);
    history.step();
    Statement versions = database.prepare(QStringLiteral(
        "DELETE FROM tbVersiData WHERE Id = ?1 AND NOT EXISTS (SELECT 1 FROM tbFaktaData WHERE Id = ?1)"));
    bindId(database, versions, 1, id);
    versions.step();
    Statement twoFactor = database.prepare(QStringLiteral(
        "DELETE FROM tbRahasia2FA WHERE Id = ?1 AND NOT EXISTS (SELECT 1 FROM tbFaktaData WHERE Id = ?1)"));
    bindId(database, twoFactor, 1, id);
    twoFactor.step();
    Statement remove = database.prepare(QStringLiteral("DELETE FROM tbTempatSampah WHERE Entri = ?1"));
    remove.bindInt(1, entry);
    remove.step();
}

RecordFacts factsFrom(const Statement& st, int first)
{
    return {idAt(st, first), st.int64(first + 1), st.int64(first + 2)};
}
} // namespace

// ---- the data layer's writes ----

namespace past {

QList<TableSchema> tables()
{
    TableSchema facts{kFacts, {"Tabel", "Baris", "Id", "Dibuat", "Diubah"}};
    facts.types = {"TEXT NOT NULL", "INTEGER NOT NULL", "BLOB NOT NULL", "INTEGER NOT NULL", "INTEGER NOT NULL"};
    facts.primaryKey = {"Tabel", "Baris"};
    facts.unique = {{"Id"}};
    facts.withoutRowid = true;

    TableSchema history{kPastSecrets, {"Entri", "Id", "Tabel", "Kolom", "Nilai", "Diganti"}, true};
    history.types = {"", "BLOB NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "INTEGER NOT NULL"};
    history.unique = {{"Id", "Entri"}};

    TableSchema bin{kBin, {"Entri", "Id", "Tabel", "Nama", "Isi", "Dibuat", "Dihapus"}, true};
    bin.types = {"", "BLOB NOT NULL", "TEXT NOT NULL", "TEXT", "BLOB NOT NULL", "INTEGER NOT NULL", "INTEGER NOT NULL"};
    return {facts, history, bin};
}

QList<TableSchema> markTables()
{
    TableSchema marks{kMarks, {"Id", "Tabel", "Dihapus"}};
    marks.types = {"BLOB NOT NULL", "TEXT NOT NULL", "INTEGER NOT NULL"};
    marks.primaryKey = {"Id"};
    marks.withoutRowid = true;
    return {marks};
}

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

QString marksOfTheBin()
{
    // A record deleted more than once is marked by its latest deletion.
    return QStringLiteral("INSERT INTO tbTandaHapus (Id, Tabel, Dihapus) SELECT Id, Tabel, max(Dihapus) FROM "
                          "tbTempatSampah GROUP BY Id");
}

void giveIdsToRecords(Database& database, const UpgradeContext& context)
{
    NewFacts facts(database);
    for (const TableSchema& table : installedCategoryTables()) {
        std::vector<qint64> rowids;
        Statement rows =
            database.prepare(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quoteIdentifier(table.name)));
        while (rows.step())
            rowids.push_back(rows.int64(0));
        facts.addInOrder(table.name, rowids, context.fileModifiedMs);
    }
}

QString newRecordId()
{
    return idText(newIdBytes());
}

qint64 nowMs()
{
    return platform::Clock::now().toMSecsSinceEpoch();
}

bool keepsFacts(const QString& table)
{
    return installedCategoryTable(table) != nullptr;
}

NewFacts::NewFacts(const Database& database)
    : db_(database),
      insert_(database.prepare(QStringLiteral(
          // A facts row left by a write outside the program's roads (its record deleted) goes.
          "INSERT OR REPLACE INTO tbFaktaData (Tabel, Baris, Id, Dibuat, Diubah) VALUES (?1, ?2, ?3, ?4, ?4)")))
{
}

void NewFacts::add(const QString& table, qint64 rowid, qint64 now)
{
    insert_.bind(1, table);
    insert_.bindInt(2, rowid);
    bindBlob(db_, insert_, 3, newIdBytes());
    insert_.bindInt(4, now);
    insert_.step();
    insert_.reset();
}

void NewFacts::addInOrder(const QString& table, const std::vector<qint64>& rowids, qint64 now)
{
    // Sorted as the index sorts them, byte for byte; side by side in one block, since a million
    // ids of their own would take three times the memory.
    using Id = std::array<char, 16>;
    std::vector<Id> ids(rowids.size());
    for (Id& id : ids) {
        const QByteArray bytes = newIdBytes();
        std::memcpy(id.data(), bytes.constData(), id.size());
    }
    std::sort(ids.begin(), ids.end(),
              [](const Id& a, const Id& b) { return std::memcmp(a.data(), b.data(), a.size()) < 0; });
    for (std::size_t i = 0; i < rowids.size(); ++i) {
        insert_.bind(1, table);
        insert_.bindInt(2, rowids[i]);
        bindBlob(db_, insert_, 3, QByteArrayView(ids[i].data(), qsizetype(ids[i].size())));
        insert_.bindInt(4, now);
        insert_.step();
        insert_.reset();
    }
}

QString changed(const Database& database, const QString& table, qint64 rowid, qint64 now)
{
    Statement update = database.prepare(
        QStringLiteral("UPDATE tbFaktaData SET Diubah = ?3 WHERE Tabel = ?1 AND Baris = ?2 RETURNING Id"));
    update.bind(1, table);
    update.bindInt(2, rowid);
    update.bindInt(3, now);
    if (update.step()) {
        const QString id = idAt(update, 0);
        while (update.step()) {
        }
        return id;
    }
    NewFacts facts(database);
    facts.add(table, rowid, now);
    Statement read = database.prepare(QStringLiteral("SELECT Id FROM tbFaktaData WHERE Tabel = ?1 AND Baris = ?2"));
    read.bind(1, table);
    read.bindInt(2, rowid);
    read.step();
    return idAt(read, 0);
}

namespace {
// Keeps the latest replaced secretHistoryDepth() of a record's entries in `table` (its earlier
// secrets or its previous versions).
void capEntries(const Database& database, const QString& table, const QString& id)
{
    Statement cap = database.prepare(
        QStringLiteral("DELETE FROM %1 WHERE Id = ?1 AND Entri NOT IN "
                       "(SELECT Entri FROM %1 WHERE Id = ?1 ORDER BY Diganti DESC, Entri DESC LIMIT ?2)")
            .arg(table));
    bindId(database, cap, 1, id);
    cap.bindInt(2, secretHistoryDepth());
    cap.step();
}
} // namespace

void capPastSecrets(const Database& database, const QString& id)
{
    capEntries(database, kPastSecrets, id);
}

void keepPastSecret(const Database& database, const QString& id, const QString& table, const QString& column,
                    const QString& stored, qint64 now)
{
    if (stored.isEmpty())
        return;
    if (secretHistoryDepth() > 0) {
        Statement keep = database.prepare(QStringLiteral(
            "INSERT INTO tbRiwayatSandi (Id, Tabel, Kolom, Nilai, Diganti) VALUES (?1, ?2, ?3, ?4, ?5)"));
        bindId(database, keep, 1, id);
        keep.bind(2, table);
        keep.bind(3, column);
        keep.bind(4, stored);
        keep.bindInt(5, now);
        keep.step();
    }
    capPastSecrets(database, id);
}

void keepPastVersion(const Database& database, const QString& id, const QString& table, QByteArrayView packed,
                     qint64 now)
{
    if (secretHistoryDepth() > 0) {
        Statement keep = database.prepare(
            QStringLiteral("INSERT INTO tbVersiData (Id, Tabel, Isi, Diganti) VALUES (?1, ?2, ?3, ?4)"));
        bindId(database, keep, 1, id);
        keep.bind(2, table);
        bindBlob(database, keep, 3, packed);
        keep.bindInt(4, now);
        keep.step();
    }
    capEntries(database, kVersions, id);
}

void moveToBin(const Database& database, const QString& table, qint64 rowid, qint64 now)
{
    const TableSchema* schema = installedCategoryTable(table);
    if (!schema)
        return;
    const int nameAt = int(schema->columns.indexOf(schema->nameColumn));
    QStringList columns;
    for (const QString& c : schema->columns)
        columns << QStringLiteral("t.") + quoteIdentifier(c);
    Statement row = database.prepare(
        QStringLiteral("SELECT f.Id, f.Dibuat, %1 FROM %2 AS t LEFT JOIN tbFaktaData AS f ON f.Tabel = ?1 AND "
                       "f.Baris = t.rowid WHERE t.rowid = ?2")
            .arg(columns.join(u','), quoteIdentifier(schema->name)));
    row.bind(1, schema->name);
    row.bindInt(2, rowid);
    if (!row.step())
        return;
    const bool hasFacts = !row.isNull(0);
    const QString id = hasFacts ? idAt(row, 0) : newRecordId();
    const qint64 created = hasFacts ? row.int64(1) : now;
    const QString name = nameAt >= 0 ? row.text(2 + nameAt) : QString();
    const QByteArray packed = packRow(row.handle(), 2, int(schema->columns.size()));

    Statement bin = database.prepare(QStringLiteral(
        "INSERT INTO tbTempatSampah (Id, Tabel, Nama, Isi, Dibuat, Dihapus) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    bindId(database, bin, 1, id);
    bin.bind(2, schema->name);
    bin.bind(3, name);
    bindBlob(database, bin, 4, packed);
    bin.bindInt(5, created);
    bin.bindInt(6, now);
    bin.step();
    Statement mark = database.prepare(
        QStringLiteral("INSERT OR REPLACE INTO tbTandaHapus (Id, Tabel, Dihapus) VALUES (?1, ?2, ?3)"));
    bindId(database, mark, 1, id);
    mark.bind(2, schema->name);
    mark.bindInt(3, now);
    mark.step();
    Statement forget = database.prepare(QStringLiteral("DELETE FROM tbFaktaData WHERE Tabel = ?1 AND Baris = ?2"));
    forget.bind(1, schema->name);
    forget.bindInt(2, rowid);
    forget.step();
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
    read.bind(1, schema->name);
    read.bindInt(2, rowid);
    if (!read.step())
        return std::nullopt;
    return factsFrom(read, 0);
}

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
        for (std::size_t i = 0; i < n; ++i)
            places << QStringLiteral("?%1").arg(i + 2);
        Statement read = database.prepare(
            QStringLiteral("SELECT Baris, Id, Dibuat, Diubah FROM tbFaktaData WHERE Tabel = ?1 AND Baris IN (%1)")
                .arg(places.join(u',')));
        read.bind(1, schema->name);
        for (std::size_t i = 0; i < n; ++i)
            read.bindInt(int(i + 2), rowids[from + i]);
        while (read.step())
            found.insert_or_assign(read.int64(0), factsFrom(read, 1));
    }
    for (std::size_t i = 0; i < rowids.size(); ++i)
        if (const auto f = found.find(rowids[i]); f != found.end())
            out[i] = f->second;
    return out;
}

// ---- a secret's past ----

void setSecretHistoryDepth(int value)
{
    depth() = std::clamp(value, 0, kMaxDepth);
}

int secretHistoryDepth()
{
    return depth();
}

std::vector<PastSecret> pastSecrets(const Database& database, const QString& recordId)
{
    std::vector<PastSecret> out;
    Statement read = database.prepare(QStringLiteral(
        "SELECT Entri, Kolom, Diganti FROM tbRiwayatSandi WHERE Id = ?1 ORDER BY Diganti DESC, Entri DESC"));
    bindId(database, read, 1, recordId);
    while (read.step())
        out.push_back({read.int64(0), read.text(1), read.int64(2)});
    return out;
}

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

void trimSecretHistory(Database& database, int keep)
{
    const WriteNotice notice({kPastSecrets, kVersions});
    Database::Transaction transaction(database);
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

std::vector<PastVersion> pastVersions(const Database& database, const QString& recordId)
{
    std::vector<PastVersion> out;
    Statement read = database.prepare(
        QStringLiteral("SELECT Entri, Diganti FROM tbVersiData WHERE Id = ?1 ORDER BY Diganti DESC, Entri DESC"));
    bindId(database, read, 1, recordId);
    while (read.step())
        out.push_back({read.int64(0), read.int64(1)});
    return out;
}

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
        throw damaged;
    }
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
        out.push_back({read.int64(0), idAt(read, 1), read.text(2), read.text(3), read.int64(4)});
    return out;
}

namespace {
struct BinRecord {
    QString id;
    const TableSchema* table = nullptr;
    std::vector<StoredField> fields;
    qint64 created = 0;
    qint64 deleted = 0;
};

std::optional<BinRecord> readBinRecord(const Database& database, qint64 entry)
{
    Statement read =
        database.prepare(QStringLiteral("SELECT Id, Tabel, Isi, Dibuat, Dihapus FROM tbTempatSampah WHERE Entri = ?1"));
    read.bindInt(1, entry);
    if (!read.step())
        return std::nullopt;
    BinRecord record;
    record.id = idAt(read, 0);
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

BinRestore restoreFromBin(Database& database, qint64 entry,
                          const std::function<bool(const QString& table, const QStringList& values)>& nameTaken)
{
    // The question comes before the write: whoever answers it may read the database.
    std::optional<BinRecord> record = readBinRecord(database, entry);
    if (!record)
        return BinRestore::Gone;
    const TableSchema& table = *record->table;
    if (nameTaken) {
        QStringList values;
        for (int c = 0; c < table.columns.size(); ++c)
            values << clearText(database, table, c, record->fields[std::size_t(c)]);
        if (nameTaken(table.name, values))
            return BinRestore::NameTaken;
    }
    const WriteNotice notice({table.name, kBin, kMarks});
    Database::Transaction transaction(database);
    record = readBinRecord(database, entry); // as it is now, under the write lock
    if (!record)
        return BinRestore::Gone;
    // Coming back is a change after the deletion even on a clock set back, so a merge with a
    // copy that still holds the deletion keeps the record.
    // A deletion dated at the end of time (a file written elsewhere) leaves it at that end.
    const qint64 now = std::max(
        past::nowMs(), record->deleted < std::numeric_limits<qint64>::max() ? record->deleted + 1 : record->deleted);
    QStringList places;
    for (int c = 0; c < table.columns.size(); ++c)
        places << QStringLiteral("?%1").arg(c + 1);
    Statement insert =
        database.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quoteIdentifier(table.name), columnList(table.columns), places.join(u',')));
    for (int c = 0; c < table.columns.size(); ++c)
        bindField(database, insert, c + 1, record->fields[std::size_t(c)]);
    insert.step();
    Statement facts = database.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO tbFaktaData (Tabel, Baris, Id, Dibuat, Diubah) VALUES (?1, ?2, ?3, ?4, ?5)"));
    facts.bind(1, table.name);
    facts.bindInt(2, database.lastInsertRowid());
    bindId(database, facts, 3, record->id);
    facts.bindInt(4, record->created);
    facts.bindInt(5, now);
    facts.step();
    Statement remove = database.prepare(QStringLiteral("DELETE FROM tbTempatSampah WHERE Entri = ?1"));
    remove.bindInt(1, entry);
    remove.step();
    Statement unmark = database.prepare(QStringLiteral("DELETE FROM tbTandaHapus WHERE Id = ?1"));
    bindId(database, unmark, 1, record->id);
    unmark.step();
    transaction.commit();
    return BinRestore::Restored;
}

namespace {
// The record `id` (of `table`) deleted at `deleted` is gone for good: every bin entry of it
// deleted as late or earlier goes, and its mark of that stays for merges (a later one kept).
void forget(const Database& database, const QString& id, const QString& table, qint64 deleted)
{
    std::vector<qint64> entries;
    {
        Statement read =
            database.prepare(QStringLiteral("SELECT Entri FROM tbTempatSampah WHERE Id = ?1 AND Dihapus <= ?2"));
        bindId(database, read, 1, id);
        read.bindInt(2, deleted);
        while (read.step())
            entries.push_back(read.int64(0));
    }
    for (const qint64 entry : entries)
        removeBinEntry(database, entry, id);
    Statement mark = database.prepare(
        QStringLiteral("INSERT OR REPLACE INTO tbHapusPermanen (Id, Tabel, Dihapus) SELECT ?1, ?2, ?3 WHERE NOT "
                       "EXISTS (SELECT 1 FROM tbHapusPermanen WHERE Id = ?1 AND Dihapus >= ?3)"));
    bindId(database, mark, 1, id);
    mark.bind(2, table);
    mark.bindInt(3, deleted);
    mark.step();
}
} // namespace

void deleteFromBin(Database& database, qint64 entry)
{
    const WriteNotice notice({kBin, kPastSecrets, kVersions, past::kTwoFactor, past::kForgotten});
    Database::Transaction transaction(database);
    Statement read = database.prepare(QStringLiteral("SELECT Id, Tabel, Dihapus FROM tbTempatSampah WHERE Entri = ?1"));
    read.bindInt(1, entry);
    if (!read.step())
        return;
    const QString id = idAt(read, 0);
    const QString table = read.text(1);
    const qint64 deleted = read.int64(2);
    read.reset();
    forget(database, id, table, deleted);
    transaction.commit();
}

int purgeBin(Database& database, qint64 deletedBeforeMs)
{
    const WriteNotice notice({kBin, kPastSecrets, kVersions, kMarks, past::kTwoFactor, past::kForgotten});
    Database::Transaction transaction(database);
    struct Old {
        QString id;
        QString table;
        qint64 deleted;
    };
    std::vector<Old> old;
    {
        Statement read =
            database.prepare(QStringLiteral("SELECT Id, Tabel, Dihapus FROM tbTempatSampah WHERE Dihapus < ?1"));
        read.bindInt(1, deletedBeforeMs);
        while (read.step())
            old.push_back({idAt(read, 0), read.text(1), read.int64(2)});
    }
    for (const Old& record : old)
        forget(database, record.id, record.table, record.deleted);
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

std::vector<DeletionMark> deletionMarks(const Database& database)
{
    std::vector<DeletionMark> out;
    Statement read = database.prepare(QStringLiteral("SELECT Id, Tabel, Dihapus FROM tbTandaHapus ORDER BY Id"));
    while (read.step())
        out.push_back({idAt(read, 0), read.text(1), read.int64(2)});
    return out;
}

} // namespace db
