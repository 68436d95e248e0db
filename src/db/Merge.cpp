#include "db/Merge.h"

#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/RecordPast.h"
#include "db/RecordPastWrites.h"
#include "db/RecordStore.h"
#include "db/Schema.h"
#include "db/SideTables.h"

#include <QScopeGuard>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sodium.h>
#include <sqlite3.h>

namespace db {

namespace {

std::function<void()>& stepHook()
{
    static std::function<void()> hook;
    return hook;
}

int order(qint64 a, qint64 b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int order(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- what one copy holds ----

// A record in its category: its facts and a keyed hash of its values as stored, which tells two
// copies' values alike without holding them (the key is the merge's own, so no file can be made
// to match another).
struct Version {
    RecordId id;
    const TableSchema* table = nullptr;
    qint64 rowid = 0;
    qint64 created = 0;
    qint64 changed = 0;
    std::array<unsigned char, crypto_shorthash_siphashx24_BYTES> stored{};
};

using HashKey = std::array<unsigned char, crypto_shorthash_siphashx24_KEYBYTES>;

struct Binned {
    RecordId id;
    qint64 entry = 0;
    const TableSchema* table = nullptr;
    QString name;
    QByteArray packed;
    qint64 created = 0;
    qint64 deleted = 0;
};

struct Mark {
    RecordId id;
    const TableSchema* table = nullptr;
    qint64 deleted = 0;
};

// One row of a side table: its values after Id, as stored (an integer or a real as its text).
using SideRow = QList<QByteArray>;

// A record's rows of one side table as stored, in one buffer (a record's fields are tens of
// thousands of small values in a large account, each of its own allocation otherwise): each
// row's values laid out as appendForHash lays them, the rows in one order whatever order a copy
// stored them in.
struct SideRows {
    QByteArray packed;
    int count = 0;
    friend bool operator==(const SideRows&, const SideRows&) = default;
};

// Where each of the rows of `rows` (`columns` values each) starts in its buffer, and its length.
std::vector<std::pair<qsizetype, qsizetype>> sideRowPlaces(const SideRows& rows, qsizetype columns)
{
    std::vector<std::pair<qsizetype, qsizetype>> places;
    const char* const begin = rows.packed.constData();
    const char* at = begin;
    for (int r = 0; r < rows.count; ++r) {
        const char* const start = at;
        for (qsizetype c = 0; c < columns; ++c) {
            const int type = *at++;
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                at += 8;
            else if (type == SQLITE_TEXT || type == SQLITE_BLOB)
                at += 4 + qsizetype(qFromLittleEndian<quint32>(at));
        }
        places.emplace_back(start - begin, at - start);
    }
    return places;
}

// Puts the rows of `rows`, at `places` in `from`, in the order of their bytes.
void keepSorted(SideRows& rows, const char* from, std::vector<std::pair<qsizetype, qsizetype>>& places)
{
    std::sort(places.begin(), places.end(), [from](const auto& a, const auto& b) {
        return QByteArrayView(from + a.first, a.second) < QByteArrayView(from + b.first, b.second);
    });
    QByteArray packed;
    packed.reserve(std::accumulate(places.begin(), places.end(), qsizetype(0),
                                   [](qsizetype sum, const auto& place) { return sum + place.second; }));
    for (const auto& [start, length] : places)
        packed.append(from + start, length);
    rows.packed = std::move(packed);
    rows.count = int(places.size());
}

// The rows of `rows` one by one, `columns` values each.
std::vector<SideRow> unpackSide(const SideRows& rows, qsizetype columns)
{
    std::vector<SideRow> out;
    out.reserve(std::size_t(rows.count));
    const char* at = rows.packed.constData();
    for (int r = 0; r < rows.count; ++r) {
        SideRow& row = out.emplace_back();
        for (qsizetype c = 0; c < columns; ++c) {
            const int type = *at++;
            switch (type) {
            case SQLITE_INTEGER:
                row << QByteArray::number(qFromLittleEndian<qint64>(at));
                at += 8;
                break;
            case SQLITE_FLOAT: {
                double real = 0;
                std::memcpy(&real, at, 8);
                row << QByteArray::number(real, 'g', 17);
                at += 8;
                break;
            }
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const qsizetype length = qFromLittleEndian<quint32>(at);
                at += 4;
                row << QByteArray(at, length);
                at += length;
                break;
            }
            default: row << QByteArray(); break;
            }
        }
    }
    return out;
}

struct PastValue {
    RecordId id;
    const TableSchema* table = nullptr;
    QString column;
    QByteArray stored;
    qint64 replaced = 0;
};

// What a copy holds of its records, each list in id order. What the program cannot place (a
// record without facts, an entry of a table that is no category) is left out: it is neither
// taken from the other copy nor changed in this one.
struct Copy {
    Database db;
    std::vector<Version> live;
    std::vector<Binned> bin;
    std::vector<Mark> marks;
    std::vector<Mark> forgotten; // the marks of deletions for good
    std::vector<PastValue> past;
    // How many previous versions this copy keeps of each record (read of this copy only: a merge
    // never takes another copy's).
    std::map<RecordId, int> versions;
    // The rows of each side table (SideTables.h, in its order) as stored, by record id: part of
    // the record they belong to.
    std::vector<std::map<RecordId, SideRows>> side;
    // The stored values of the records read in full, by table and rowid.
    mutable std::map<std::pair<const TableSchema*, qint64>, QByteArray> values;

    // Reads the values of these records in a few statements (by rowid, many at once).
    void fetch(const std::vector<const Version*>& versions) const
    {
        std::map<const TableSchema*, std::vector<qint64>> rowids;
        for (const Version* v : versions)
            if (!values.contains({v->table, v->rowid}))
                rowids[v->table].push_back(v->rowid);
        constexpr std::size_t kPerStatement = 500; // well below SQLite's limit of parameters
        for (const auto& [table, all] : rowids) {
            QStringList columns;
            for (const QString& c : table->columns)
                columns << quoteIdentifier(c);
            for (std::size_t from = 0; from < all.size(); from += kPerStatement) {
                const std::size_t n = std::min(kPerStatement, all.size() - from);
                QStringList places;
                for (std::size_t i = 0; i < n; ++i)
                    places << QStringLiteral("?%1").arg(i + 1);
                Statement read =
                    db.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                   .arg(columns.join(u','), quoteIdentifier(table->name), places.join(u',')));
                for (std::size_t i = 0; i < n; ++i)
                    read.bindInt(int(i + 1), all[from + i]);
                while (read.step())
                    values[{table, read.int64(0)}] = past::packRow(read, 1, int(table->columns.size()));
            }
        }
    }

    // A record's stored values, read now unless fetched before.
    QByteArrayView packedOf(const Version& v) const
    {
        auto found = values.find({v.table, v.rowid});
        if (found == values.end()) {
            fetch({&v});
            found = values.find({v.table, v.rowid});
            if (found == values.end())
                throw Error::rowDeleted();
        }
        return found->second;
    }

    const SideRows* sideOf(std::size_t table, const RecordId& id) const
    {
        const auto found = side[table].find(id);
        return found == side[table].end() ? nullptr : &found->second;
    }
    // A record's rows of a side table in clear, value after value: a sealed value opened ("" for
    // one that does not open); none for no rows.
    QStringList sideClear(std::size_t table, const RecordId& id) const
    {
        QStringList out;
        const SideRows* rows = sideOf(table, id);
        if (!rows)
            return out;
        const SideTable& descriptor = sideTables()[table];
        const crypto::RecordKey* key = db.recordKey();
        for (const SideRow& row : unpackSide(*rows, descriptor.columns.size()))
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (!descriptor.sealed.contains(descriptor.columns[c]))
                    out << QString::fromUtf8(row[c]);
                else if (key && key->isValid() && !row[c].isEmpty())
                    out << crypto::decryptField(*key, crypto::fieldPlace(descriptor.table, descriptor.columns[c]),
                                                row[c].constData(), row[c].size());
                else
                    out << QString();
            }
        return out;
    }
};

// Reads as of one moment; inside a caller's transaction, as of that one's.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const Database& database) : db_(database)
    {
        if (sqlite3_get_autocommit(db_.handle())) {
            db_.exec(QStringLiteral("BEGIN"));
            open_ = true;
        }
    }
    ~ReadSnapshot()
    {
        if (open_)
            sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr); // it only read
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database db_;
    bool open_ = false;
};

const TableSchema* categoryNamed(const QString& name)
{
    const TableSchema* table = installedCategoryTable(name);
    return table && table->name == name ? table : nullptr;
}

// A row's values as the hash of a version takes them, laid out in place: each value's storage
// class, then its 8 bytes or its length and its bytes as stored. A scan hashes every record of
// both copies, so this skips the bin's packed form (QDataStream, a device write a value); the
// hash lives only as long as the merge, and any layout that tells rows apart serves it.
void appendForHash(QByteArray& out, const Statement& statement, int firstColumn, int count)
{
    sqlite3_stmt* st = statement.handle();
    struct Value {
        int type;
        const void* bytes;
        int length;
    };
    QVarLengthArray<Value, 32> values;
    const qsizetype start = out.size();
    qsizetype size = start;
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
            std::memcpy(at, &real, 8);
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

void readLive(Copy& copy, const HashKey& key)
{
    QByteArray row; // one row's values packed, again and again
    for (const TableSchema& t : installedCategoryTables()) {
        const TableSchema* table = installedCategoryTable(t.name);
        QStringList columns;
        for (const QString& c : table->columns)
            columns << quoteIdentifier(c);
        // Both in rowid order, walked side by side: two scans, no lookup a row.
        Statement facts = copy.db.prepare(
            QStringLiteral("SELECT Baris, Id, Dibuat, Diubah FROM tbFaktaData WHERE Tabel = ?1 ORDER BY Baris"));
        facts.bind(1, table->name);
        Statement rows = copy.db.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                             .arg(columns.join(u','), quoteIdentifier(table->name)));
        bool fact = facts.step();
        while (fact && rows.step()) {
            const qint64 rowid = rows.int64(0);
            while (fact && facts.int64(0) < rowid)
                fact = facts.step();
            if (!fact || facts.int64(0) != rowid)
                continue;
            if (const RecordId id = RecordId::at(facts, 1)) {
                Version v{id, table, rowid, facts.int64(2), facts.int64(3), {}};
                row.resize(0);
                appendForHash(row, rows, 1, int(table->columns.size()));
                // What rides with the record belongs to the version: a row set or removed is a change.
                for (std::size_t t = 0; t < copy.side.size(); ++t)
                    if (const SideRows* rows = copy.sideOf(t, id)) {
                        row.append(sideTables()[t].tag.toUtf8());
                        row.append(rows->packed);
                    }
                crypto_shorthash_siphashx24(v.stored.data(), reinterpret_cast<const unsigned char*>(row.constData()),
                                            quint64(row.size()), key.data());
                copy.live.push_back(v);
            }
        }
    }
    std::sort(copy.live.begin(), copy.live.end(), [](const Version& a, const Version& b) { return a.id < b.id; });
}

// How many of a record's bin entries another copy's file is read for, the latest deleted first:
// only those of its latest deletion can stand, and a file cannot make a merge walk more.
constexpr int kBinEntriesRead = 8;

// Reads what a copy holds; `other`: the copy merged in, whose lists of one record are read only
// as far as a merge can use them.
Copy readCopy(const Database& database, bool withPast, const HashKey& key, bool other = false)
{
    requireSchema(database, schemaOf(DatabaseKind::User, currentVersion(DatabaseKind::User)));
    Copy copy{database, {}, {}, {}, {}, {}, {}, {}, {}};
    for (const SideTable& side : sideTables()) {
        std::map<RecordId, SideRows>& rows = copy.side.emplace_back();
        QStringList columns;
        for (const QString& c : side.columns)
            columns << quoteIdentifier(c);
        // In the order stored, a record's rows mostly follow each other: each run of them is
        // packed into a buffer used again for each, then kept in the order of their bytes. A
        // record whose rows come in more runs (a file added beside those kept) is sorted again
        // once all are read.
        QByteArray group;
        std::vector<std::pair<qsizetype, qsizetype>> places; // each row's start and length in group
        RecordId current;
        std::set<RecordId> scattered;
        const auto keep = [&] {
            if (places.empty())
                return;
            const auto [kept, first] = rows.try_emplace(current);
            if (first) {
                keepSorted(kept->second, group.constData(), places);
            } else {
                kept->second.packed.append(group);
                kept->second.count += int(places.size());
                scattered.insert(current);
            }
            group.resize(0);
            places.clear();
        };
        Statement read = database.prepare(
            QStringLiteral("SELECT Id, %1 FROM %2").arg(columns.join(u','), quoteIdentifier(side.table)));
        while (read.step())
            if (const RecordId id = RecordId::at(read, 0)) {
                if (id != current) {
                    keep();
                    current = id;
                }
                const qsizetype start = group.size();
                appendForHash(group, read, 1, int(side.columns.size()));
                places.emplace_back(start, group.size() - start);
            }
        keep();
        for (const RecordId& id : scattered) {
            SideRows& all = rows[id];
            std::vector<std::pair<qsizetype, qsizetype>> at = sideRowPlaces(all, side.columns.size());
            const QByteArray packed = all.packed;
            keepSorted(all, packed.constData(), at);
        }
    }
    readLive(copy, key);
    {
        Statement read = database.prepare(QStringLiteral(
            "SELECT Entri, Id, Tabel, Nama, Isi, Dibuat, Dihapus FROM (SELECT *, row_number() OVER (PARTITION BY Id "
            "ORDER BY Dihapus DESC, Entri DESC) AS n FROM tbTempatSampah) WHERE ?1 = 0 OR n <= ?1 ORDER BY Id, Entri"));
        read.bindInt(1, other ? kBinEntriesRead : 0);
        while (read.step()) {
            const RecordId id = RecordId::at(read, 1);
            if (const TableSchema* table = categoryNamed(read.text(2)); table && id)
                copy.bin.push_back(
                    {id, read.int64(0), table, read.text(3), read.blob(4), read.int64(5), read.int64(6)});
        }
    }
    for (auto [table, marks] : {std::pair{&past::kMarks, &copy.marks}, std::pair{&past::kForgotten, &copy.forgotten}}) {
        Statement read = database.prepare(
            QStringLiteral("SELECT Id, Tabel, Dihapus FROM %1 ORDER BY Id").arg(quoteIdentifier(*table)));
        while (read.step()) {
            const RecordId id = RecordId::at(read, 0);
            if (const TableSchema* category = categoryNamed(read.text(1)); category && id)
                marks->push_back({id, category, read.int64(2)});
        }
    }
    if (withPast) {
        // The newest the history keeps of each record, and no more: what lies beyond would be
        // capped away at once. Newest first, so what the depth leaves out is never written.
        Statement read = database.prepare(QStringLiteral(
            "SELECT Id, Tabel, Kolom, Nilai, Diganti FROM (SELECT *, row_number() OVER (PARTITION BY Id ORDER BY "
            "Diganti DESC, Entri DESC) AS n FROM tbRiwayatSandi) WHERE n <= ?1 ORDER BY Id, Diganti DESC, Entri DESC"));
        read.bindInt(1, secretHistoryDepth());
        while (read.step()) {
            const RecordId id = RecordId::at(read, 0);
            const TableSchema* table = categoryNamed(read.text(1));
            const qsizetype column = table ? table->secrets.indexOf(read.text(2)) : -1;
            if (column >= 0 && id)
                copy.past.push_back({id, table, table->secrets[column], read.blob(3), read.int64(4)});
        }
    }
    if (withPast && !other) {
        Statement read = database.prepare(QStringLiteral("SELECT Id, count(*) FROM tbVersiData GROUP BY Id"));
        while (read.step())
            if (const RecordId id = RecordId::at(read, 0))
                copy.versions[id] = int(read.int64(1));
    }
    return copy;
}

// The entries of `list` (in id order) for `id`.
template <class T> std::pair<const T*, const T*> entriesOf(const std::vector<T>& list, const RecordId& id)
{
    const auto range = std::equal_range(list.begin(), list.end(), id, [](const auto& a, const auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, RecordId>)
            return a < b.id;
        else
            return a.id < b;
    });
    return {list.data() + (range.first - list.begin()), list.data() + (range.second - list.begin())};
}

QStringList clearValues(const Database& database, const TableSchema& table, QByteArrayView packed)
{
    const std::vector<past::StoredField> fields = past::unpackRow(packed);
    if (fields.size() != std::size_t(table.columns.size()))
        throw past::damagedEntry();
    QStringList values;
    for (int c = 0; c < table.columns.size(); ++c)
        values << past::clearText(database, table, c, fields[std::size_t(c)]);
    return values;
}

// Two rows of one table as a person reads them, column by column.
int orderOfValues(const Database& a, QByteArrayView packedA, const Database& b, QByteArrayView packedB,
                  const TableSchema& table)
{
    if (packedA == packedB)
        return 0;
    const QStringList valuesA = clearValues(a, table, packedA);
    const QStringList valuesB = clearValues(b, table, packedB);
    for (qsizetype c = 0; c < valuesA.size(); ++c)
        if (const int o = order(valuesA[c], valuesB[c]))
            return o;
    return 0;
}

// Two copies' rows of a record's side tables, table by table, in clear (none before any).
int orderOfSides(const Copy& ca, const RecordId& a, const Copy& cb, const RecordId& b)
{
    for (std::size_t t = 0; t < sideTables().size(); ++t) {
        const SideRows* storedA = ca.sideOf(t, a);
        const SideRows* storedB = cb.sideOf(t, b);
        if (!storedA && !storedB)
            continue;
        if (storedA && storedB && *storedA == *storedB)
            continue;
        const QStringList clearA = ca.sideClear(t, a);
        const QStringList clearB = cb.sideClear(t, b);
        for (qsizetype i = 0; i < std::max(clearA.size(), clearB.size()); ++i)
            if (const int o = order(clearA.value(i), clearB.value(i)))
                return o;
    }
    return 0;
}

// Which of two versions of a record stands: the later change; at the same millisecond the
// greater values, then the later created. Every copy decides alike.
int orderOfVersions(const Copy& ca, const Version& a, const Copy& cb, const Version& b)
{
    if (const int o = order(a.changed, b.changed))
        return o;
    if (const int o = order(a.table->name, b.table->name))
        return o;
    if (a.stored != b.stored) {
        if (const int o = orderOfValues(ca.db, ca.packedOf(a), cb.db, cb.packedOf(b), *a.table))
            return o;
        if (const int o = orderOfSides(ca, a.id, cb, b.id))
            return o;
    }
    return order(a.created, b.created);
}

int orderOfBinned(const Copy& ca, const Binned& a, const Copy& cb, const Binned& b)
{
    if (const int o = order(a.deleted, b.deleted))
        return o;
    if (const int o = order(a.table->name, b.table->name))
        return o;
    if (const int o = orderOfValues(ca.db, a.packed, cb.db, b.packed, *a.table))
        return o;
    if (const int o = orderOfSides(ca, a.id, cb, b.id))
        return o;
    if (const int o = order(a.created, b.created))
        return o;
    return order(a.name, b.name);
}

Error doesNotOpen()
{
    return Error(QStringLiteral("A secret of the copy being merged does not open under its key; nothing was merged."));
}

Error tooLong()
{
    return Error(QStringLiteral("A record of the copy being merged holds a value longer than %1 characters; nothing "
                                "was merged.")
                     .arg(kMaxTextLength));
}

bool sameKey(const crypto::RecordKey& a, const crypto::RecordKey& b)
{
    return sodium_memcmp(a.data(), b.data(), crypto::RecordKey::kSize) == 0;
}

const crypto::RecordKey& requireKey(const Database& database)
{
    const crypto::RecordKey* key = database.recordKey();
    if (!key || !key->isValid())
        throw Error(QStringLiteral("The key for the secret fields is not available; please log in again."));
    return *key;
}

// One earlier value a record keeps in this copy.
struct KeptValue {
    QString column;
    QByteArray stored;
    qint64 replaced = 0;
};

// A record's earlier values in this copy, with what the merge added, and sets that tell at once
// whether a value is among them.
struct KeptValues {
    std::vector<KeptValue> values;
    std::set<std::pair<QString, QString>> clear;     // secret's column in lower case, clear value
    std::set<std::pair<QString, QByteArray>> stored; // column, value as stored

    void add(const QString& column, const QByteArray& stored, qint64 replaced, const QString& clearValue)
    {
        values.push_back({column, stored, replaced});
        clear.insert({column.toLower(), clearValue});
        this->stored.insert({column, stored});
    }
};

// The earliest and latest a time another copy holds may be: a clock that runs ahead (or a file
// made to win every comparison) would otherwise hold a record against every later change.
constexpr qint64 kEarliestTime = 946684800000; // 2000-01-01 UTC
constexpr qint64 kClockMargin = 24LL * 60 * 60 * 1000;

// Works out, id by id, what `into` holds once `other` is merged into it, and writes it (or, for
// the plan, only counts it).
class Merger {
public:
    Merger(const Database& into, const Database& other, Database::Transaction* writing) : Merger(readBoth(into, other), writing) {}

    MergeCounts run()
    {
        fetchWhatDiffers();
        Walk walk;
        while (const std::optional<RecordId> id = walk.next(mine_, theirs_))
            settle(*id, held(*id, walk));
        unitePast();
        counts_.live = int(mine_.live.size());
        return counts_;
    }

private:
    Merger(std::pair<Copy, Copy> copies, Database::Transaction* writing)
        : mine_(std::move(copies.first)), theirs_(std::move(copies.second)), writing_(writing),
          mineKey_(requireKey(mine_.db)), theirsKey_(requireKey(theirs_.db)), sameKey_(sameKey(mineKey_, theirsKey_))
    {
    }

    // The two copies read side by side, each on its own connection: the reading is most of a
    // merge's time.
    static std::pair<Copy, Copy> readBoth(const Database& into, const Database& other)
    {
        HashKey key;
        crypto_shorthash_keygen(key.data());
        if (into.handle() == other.handle())
            return {readCopy(into, true, key), readCopy(other, true, key, true)};
        std::optional<Copy> theirs;
        std::exception_ptr failure;
        QFuture<void> reading = QtConcurrent::run([&other, &theirs, &failure, &key] {
            // The records read do not stay on the pool thread's stack.
            crypto::runThenWipeStack([&] {
                try {
                    theirs = readCopy(other, true, key, true);
                } catch (...) {
                    failure = std::current_exception();
                }
            });
        });
        // The other copy is read until it is done, whatever happens here.
        const auto done = qScopeGuard([&reading] { reading.waitForFinished(); });
        Copy mine = readCopy(into, true, key);
        reading.waitForFinished();
        if (failure)
            std::rethrow_exception(failure);
        return {std::move(mine), std::move(*theirs)};
    }

    // Where the walk through the eight lists in id order stands.
    struct Walk {
        std::size_t mineLive = 0, mineBin = 0, mineMarks = 0, mineForgotten = 0;
        std::size_t theirsLive = 0, theirsBin = 0, theirsMarks = 0, theirsForgotten = 0;

        // The least id any list holds from where it stands; none at the end of them all.
        std::optional<RecordId> next(const Copy& mine, const Copy& theirs) const
        {
            std::optional<RecordId> least;
            const auto head = [&least](const auto& list, std::size_t at) {
                if (at < list.size() && (!least || list[at].id < *least))
                    least = list[at].id;
            };
            head(mine.live, mineLive);
            head(mine.bin, mineBin);
            head(mine.marks, mineMarks);
            head(theirs.live, theirsLive);
            head(theirs.bin, theirsBin);
            head(theirs.marks, theirsMarks);
            head(mine.forgotten, mineForgotten);
            head(theirs.forgotten, theirsForgotten);
            return least;
        }
    };
    template <class T>
    static std::pair<const T*, const T*> take(const std::vector<T>& list, std::size_t& at, const RecordId& id)
    {
        const std::size_t from = at;
        while (at < list.size() && list[at].id == id)
            ++at;
        return {list.data() + from, list.data() + at};
    }

    // What each copy holds of one record: its version in a category (one at most, the facts'
    // ids being unique), its bin entries, its mark and its mark of a deletion for good (one at
    // most, by id).
    struct Held {
        const Version* mine;
        const Version* theirs;
        const Binned *mineB, *mineBEnd, *theirsB, *theirsBEnd;
        const Mark *mineM, *mineMEnd, *theirsM, *theirsMEnd;
        const Mark *mineF, *theirsF;
    };
    Held held(const RecordId& id, Walk& walk) const
    {
        const auto [mineV, mineVEnd] = take(mine_.live, walk.mineLive, id);
        const auto [theirsV, theirsVEnd] = take(theirs_.live, walk.theirsLive, id);
        const auto [mineB, mineBEnd] = take(mine_.bin, walk.mineBin, id);
        const auto [theirsB, theirsBEnd] = take(theirs_.bin, walk.theirsBin, id);
        const auto [mineM, mineMEnd] = take(mine_.marks, walk.mineMarks, id);
        const auto [theirsM, theirsMEnd] = take(theirs_.marks, walk.theirsMarks, id);
        const auto [mineF, mineFEnd] = take(mine_.forgotten, walk.mineForgotten, id);
        const auto [theirsF, theirsFEnd] = take(theirs_.forgotten, walk.theirsForgotten, id);
        return {mineV != mineVEnd ? mineV : nullptr,
                theirsV != theirsVEnd ? theirsV : nullptr,
                mineB,
                mineBEnd,
                theirsB,
                theirsBEnd,
                mineM,
                mineMEnd,
                theirsM,
                theirsMEnd,
                mineF != mineFEnd ? mineF : nullptr,
                theirsF != theirsFEnd ? theirsF : nullptr};
    }

    // The values of every record the two copies hold otherwise, read in bulk before the walk
    // that compares, copies and keeps them: a record both hold alike is never read in full.
    void fetchWhatDiffers()
    {
        std::vector<const Version*> mine, theirs;
        Walk walk;
        while (const std::optional<RecordId> id = walk.next(mine_, theirs_)) {
            const Held h = held(*id, walk);
            if (h.mine && h.theirs && h.mine->stored == h.theirs->stored && h.mine->changed == h.theirs->changed &&
                h.mine->created == h.theirs->created && h.mine->table == h.theirs->table)
                continue;
            if (h.theirs)
                theirs.push_back(h.theirs);
            if (h.mine && (h.theirs || h.theirsB != h.theirsBEnd || h.theirsM != h.theirsMEnd || h.theirsF))
                mine.push_back(h.mine);
        }
        mine_.fetch(mine);
        theirs_.fetch(theirs);
    }

    // ---- what the other copy may not make this one hold ----

    std::optional<MergeRefusal::Why> refusalOf(const RecordId& id, const Held& h) const
    {
        // The same record in two categories is a damaged or made file: neither side can stand.
        const TableSchema* table = nullptr;
        bool twoTables = false;
        const auto in = [&table, &twoTables](const TableSchema* t) {
            twoTables = twoTables || (table && t != table);
            table = t;
        };
        for (const Version* v : {h.mine, h.theirs})
            if (v)
                in(v->table);
        for (const Binned* b = h.mineB; b != h.mineBEnd; ++b)
            in(b->table);
        for (const Binned* b = h.theirsB; b != h.theirsBEnd; ++b)
            in(b->table);
        for (const Mark* m = h.mineM; m != h.mineMEnd; ++m)
            in(m->table);
        for (const Mark* m = h.theirsM; m != h.theirsMEnd; ++m)
            in(m->table);
        for (const Mark* m : {h.mineF, h.theirsF})
            if (m)
                in(m->table);
        if (twoTables)
            return MergeRefusal::Why::TwoCategories;
        // Every time the other copy holds of the record, before any is compared.
        std::optional<MergeRefusal::Why> why;
        const auto at = [this, &why](qint64 t) {
            if (!why && t > latestTime_)
                why = MergeRefusal::Why::TimeAhead;
            else if (!why && t < kEarliestTime)
                why = MergeRefusal::Why::TimeTooEarly;
        };
        // A creation time this copy holds of the record too is none the other copy brings: it never
        // changes, and refused, the record's every later change would be refused with it.
        const auto heldHere = [&h](qint64 created) {
            if (h.mine && h.mine->created == created)
                return true;
            for (const Binned* b = h.mineB; b != h.mineBEnd; ++b)
                if (b->created == created)
                    return true;
            return false;
        };
        const auto createdAt = [&at, &heldHere](qint64 created) {
            if (!heldHere(created))
                at(created);
        };
        if (h.theirs) {
            createdAt(h.theirs->created);
            at(h.theirs->changed);
        }
        for (const Binned* b = h.theirsB; b != h.theirsBEnd; ++b) {
            createdAt(b->created);
            at(b->deleted);
        }
        for (const Mark* m = h.theirsM; m != h.theirsMEnd; ++m)
            at(m->deleted);
        if (h.theirsF)
            at(h.theirsF->deleted);
        const auto [pastFrom, pastTo] = entriesOf(theirs_.past, id);
        for (const PastValue* p = pastFrom; p != pastTo; ++p)
            at(p->replaced);
        return why;
    }

    // The record's name as a list shows it in `copy`.
    static QString nameOf(const Copy& copy, const Version& v)
    {
        const qsizetype at = v.table->columns.indexOf(v.table->nameColumn);
        if (at < 0)
            return QString();
        const std::vector<past::StoredField> fields = past::unpackRow(copy.packedOf(v));
        return std::size_t(at) < fields.size() ? past::clearText(copy.db, *v.table, int(at), fields[std::size_t(at)])
                                               : QString();
    }

    MergeRefusal refusal(const Held& h, MergeRefusal::Why why) const
    {
        if (h.theirs)
            return {nameOf(theirs_, *h.theirs), why};
        if (h.theirsB != h.theirsBEnd)
            return {h.theirsB->name, why};
        if (h.mine)
            return {nameOf(mine_, *h.mine), why};
        return {h.mineB != h.mineBEnd ? h.mineB->name : QString(), why};
    }

    static const Mark* laterOf(const Mark* a, const Mark* b)
    {
        if (!a || !b)
            return a ? a : b;
        const int o = a->deleted != b->deleted ? order(a->deleted, b->deleted) : order(a->table->name, b->table->name);
        return o >= 0 ? a : b;
    }

    void settle(const RecordId& id, const Held& h)
    {
        if (const std::optional<MergeRefusal::Why> why = refusalOf(id, h)) {
            counts_.refused.push_back(refusal(h, *why));
            return;
        }
        const auto& [mine, theirs, mineB, mineBEnd, theirsB, theirsBEnd, mineM, mineMEnd, theirsM, theirsMEnd, mineF,
                     theirsF] = h;
        const Mark* mineMark = mineM != mineMEnd ? mineM : nullptr;

        // The latest deletion for good either copy knows of: the bin entries it reaches are gone
        // from both, whichever still holds one.
        const Mark* forgotten = laterOf(mineF, theirsF);
        if (forgotten && (!mineF || mineF->deleted != forgotten->deleted || mineF->table != forgotten->table))
            putForgotten(*forgotten);
        const auto gone = [forgotten](const Binned& b) { return forgotten && b.deleted <= forgotten->deleted; };

        // The latest deletion either copy knows of, by its marks and its bin.
        std::optional<Mark> deletion;
        const auto deleted = [&deletion, &id](qint64 at, const TableSchema* table) {
            if (!deletion || at > deletion->deleted ||
                (at == deletion->deleted && order(table->name, deletion->table->name) > 0))
                deletion = Mark{id, table, at};
        };
        for (const Mark* m = mineM; m != mineMEnd; ++m)
            deleted(m->deleted, m->table);
        for (const Mark* m = theirsM; m != theirsMEnd; ++m)
            deleted(m->deleted, m->table);
        for (const Binned* b = mineB; b != mineBEnd; ++b)
            deleted(b->deleted, b->table);
        for (const Binned* b = theirsB; b != theirsBEnd; ++b)
            deleted(b->deleted, b->table);
        if (forgotten)
            deleted(forgotten->deleted, forgotten->table);

        // The version that stands if the record does; this copy's on a full tie. A change at the
        // millisecond of a deletion does not stand.
        const bool theirsWins = theirs && (!mine || orderOfVersions(theirs_, *theirs, mine_, *mine) > 0);
        const Version* standing = theirsWins ? theirs : mine;
        if (standing && (!deletion || standing->changed > deletion->deleted)) {
            if (!theirsWins) {
                if (theirs && orderOfVersions(theirs_, *theirs, mine_, *mine) != 0)
                    keepLosingSecrets(*theirs, *mine);
                if (theirs || theirsB != theirsBEnd || theirsM != theirsMEnd)
                    ++counts_.kept;
            } else if (mine) {
                keepLosingSecrets(*mine, *theirs);
                changeRecord(*mine, *theirs);
                takeSides(id);
                ++counts_.changed;
            } else {
                // A record this copy holds in its bin comes back as the other changed it.
                if (const std::optional<QByteArrayView> was = latestOfMine(h, *theirs->table, gone))
                    keepReplacedVersion(id, *theirs->table, *was, theirs_.packedOf(*theirs), theirs->changed);
                addRecord(*theirs);
                takeSides(id);
                ++counts_.added;
            }
            for (const Binned* b = mineB; b != mineBEnd; ++b)
                removeBinned(*b);
            if (mineMark)
                removeMark(id);
            keepsPast_.push_back(id);
            return;
        }

        if (mine) {
            deleteRecord(*mine);
            ++counts_.deleted;
        }
        // The bin keeps the record as its latest deletion left it, when a bin still holds that
        // one; this copy's on a full tie.
        const Binned* kept = nullptr;
        bool keptIsMine = false;
        for (const Binned* b = mineB; b != mineBEnd; ++b)
            if (!gone(*b) && b->deleted == deletion->deleted && (!kept || orderOfBinned(mine_, *b, mine_, *kept) > 0)) {
                kept = b;
                keptIsMine = true;
            }
        for (const Binned* b = theirsB; b != theirsBEnd; ++b)
            if (!gone(*b) && b->deleted == deletion->deleted &&
                (!kept || orderOfBinned(theirs_, *b, keptIsMine ? mine_ : theirs_, *kept) > 0)) {
                kept = b;
                keptIsMine = false;
            }
        // A deletion no bin holds (a file whose bin lost it, or made so) takes the record only
        // into the bin, as it stood; a deletion for good takes it with it.
        std::optional<Binned> binnedNow;
        if (!kept && standing && standing->table == deletion->table &&
            !(forgotten && deletion->deleted <= forgotten->deleted)) {
            binnedNow = binnedOf(copyOf(*standing), *standing, deletion->deleted);
            kept = &*binnedNow;
            keptIsMine = standing == mine;
        }
        // The other copy's entry stands in the bin for what this copy held of the record.
        if (kept && !keptIsMine)
            if (const std::optional<QByteArrayView> was = latestOfMine(h, *kept->table, gone))
                keepReplacedVersion(id, *kept->table, *was, kept->packed, deletion->deleted);
        for (const Binned* b = mineB; b != mineBEnd; ++b)
            if (b != kept)
                removeBinned(*b);
        if (binnedNow && keptIsMine)
            putBinned(*kept, kept->packed);
        else if (kept && !keptIsMine)
            addBinned(*kept);
        // A version the deletion took keeps its secrets among the binned record's earlier values.
        if (kept)
            for (auto [copy, version] : {std::pair{&mine_, mine}, std::pair{&theirs_, theirs}})
                if (version && version->table == kept->table)
                    keepLosingSecrets(*copy, version->id, *version->table, copy->packedOf(*version),
                                      keptIsMine ? mine_ : theirs_, kept->packed, deletion->deleted);
        // The bin's record keeps the two-factor secret of the copy whose entry it is; a record no
        // bin keeps takes it with it.
        if (kept && !keptIsMine)
            takeSides(id);
        else if (!kept)
            removeSides(id);
        if (!mineMark || mineMark->deleted != deletion->deleted || mineMark->table != deletion->table)
            putMark(*deletion);
        if (kept)
            keepsPast_.push_back(id);
        else
            forgetPast(id);
    }

    // A record's version as a bin entry deleted at `deleted`.
    static Binned binnedOf(const Copy& copy, const Version& v, qint64 deleted)
    {
        const qsizetype at = v.table->columns.indexOf(v.table->nameColumn);
        const QByteArray packed = copy.packedOf(v).toByteArray();
        const std::vector<past::StoredField> fields = past::unpackRow(packed);
        const QString name = at >= 0 && std::size_t(at) < fields.size()
                                 ? past::clearText(copy.db, *v.table, int(at), fields[std::size_t(at)])
                                 : QString();
        return {v.id, 0, v.table, name, packed, v.created, deleted};
    }

    // ---- the writes ----

    // Counts `rows` written into `tables`; true when they are to be written (not for the plan),
    // the tables then named to the transaction.
    bool writing(int rows, std::initializer_list<QString> tables)
    {
        counts_.writes += rows;
        if (!writing_)
            return false;
        for (const QString& table : tables)
            if (!announced_.contains(table)) {
                announced_.insert(table);
                writing_->wrote(table);
            }
        return true;
    }

    Statement& statement(const QString& sql)
    {
        auto found = statements_.find(sql);
        if (found == statements_.end())
            found = statements_.emplace(sql, mine_.db.prepare(sql)).first;
        found->second.reset();
        return found->second;
    }

    void stepped()
    {
        if (writing_ && stepHook())
            stepHook()();
    }

    // A value of the other copy as this one stores it: a secret sealed again under this copy's
    // key when the two differ, every text held to the length a record's field takes.
    std::vector<past::StoredField> storedHere(const TableSchema& table, QByteArrayView packed) const
    {
        std::vector<past::StoredField> fields = past::unpackRow(packed);
        if (fields.size() != std::size_t(table.columns.size()))
            throw past::damagedEntry();
        for (int c = 0; c < table.columns.size(); ++c) {
            past::StoredField& f = fields[std::size_t(c)];
            if ((f.type != SQLITE_TEXT && f.type != SQLITE_BLOB) || f.bytes.isEmpty())
                continue;
            const QString& column = table.columns[c];
            if (!table.secrets.contains(column, Qt::CaseInsensitive)) {
                if (QString::fromUtf8(f.bytes).size() > kMaxTextLength)
                    throw tooLong();
                continue;
            }
            f.bytes = sealedHere(table, column, f.bytes);
            f.type = SQLITE_TEXT;
        }
        return fields;
    }

    QByteArray sealedHere(const TableSchema& table, const QString& column, const QByteArray& stored) const
    {
        if (sameKey_) {
            if (stored.size() > kMaxSealedLength)
                throw tooLong();
            return stored;
        }
        const QString clear =
            crypto::decryptField(theirsKey_, crypto::fieldPlace(table.name, column), stored.constData(), stored.size());
        if (clear.isEmpty())
            throw doesNotOpen();
        if (clear.size() > kMaxTextLength)
            throw tooLong();
        return crypto::encryptField(mineKey_, table.name, column, clear).toUtf8();
    }

    void insertRow(const TableSchema& table, const std::vector<past::StoredField>& fields, const RecordId& id,
                   qint64 created, qint64 changed)
    {
        if (!writing(2, {table.name, past::kFacts}))
            return;
        store_.insertStored(table, fields, id, created, changed);
    }

    void removeRow(const Version& mine)
    {
        if (!writing(2, {mine.table->name, past::kFacts}))
            return;
        store_.remove(mine.table->name, mine.rowid);
    }

    void addRecord(const Version& theirs)
    {
        const std::vector<past::StoredField> fields = storedHere(*theirs.table, theirs_.packedOf(theirs));
        insertRow(*theirs.table, fields, theirs.id, theirs.created, theirs.changed);
        stepped();
    }

    void changeRecord(const Version& mine, const Version& theirs)
    {
        const std::vector<past::StoredField> fields = storedHere(*theirs.table, theirs_.packedOf(theirs));
        if (mine.table != theirs.table) { // a file written elsewhere: the id moved to another category
            removeRow(mine);
            insertRow(*theirs.table, fields, theirs.id, theirs.created, theirs.changed);
            stepped();
            return;
        }
        const TableSchema& table = *mine.table;
        keepReplacedVersion(mine.id, table, mine_.packedOf(mine), theirs_.packedOf(theirs), theirs.changed);
        if (!writing(2, {table.name, past::kFacts}))
            return;
        store_.replaceStored(table, mine.rowid, fields, theirs.created, theirs.changed);
        stepped();
    }

    // What this copy holds last of the record in `table`: its row there, else its latest bin
    // entry that no deletion for good reached (`gone`); none when it holds neither.
    std::optional<QByteArrayView> latestOfMine(const Held& h, const TableSchema& table,
                                               const std::function<bool(const Binned&)>& gone) const
    {
        if (h.mine)
            return h.mine->table == &table ? std::optional(mine_.packedOf(*h.mine)) : std::nullopt;
        const Binned* latest = nullptr;
        for (const Binned* b = h.mineB; b != h.mineBEnd; ++b)
            if (!gone(*b) && b->table == &table && (!latest || orderOfBinned(mine_, *b, mine_, *latest) > 0))
                latest = b;
        return latest ? std::optional<QByteArrayView>(latest->packed) : std::nullopt;
    }

    // This copy's values `mine` of a record, about to give way to the other's `theirs` (in the
    // category or the bin), are kept as the record's previous version, as a save that replaces a
    // record keeps it: a merge loses none of its fields for good. Replaced when the standing
    // version was changed or deleted, so every merge of the same two writes the same. Values
    // alike (only the two-factor secret or the times differ) keep nothing, as a save that changes
    // nothing keeps nothing: alike as stored under one key, where a secret kept is never sealed
    // anew, and in clear under two.
    void keepReplacedVersion(const RecordId& id, const TableSchema& table, QByteArrayView mine, QByteArrayView theirs,
                             qint64 replaced)
    {
        if (secretHistoryDepth() <= 0 ||
            (sameKey_ ? mine == theirs : orderOfValues(mine_.db, mine, theirs_.db, theirs, table) == 0))
            return;
        if (!writing(1, {past::kVersions}))
            return;
        store_.keepPastVersion(id, table.name, mine, replaced);
    }

    void deleteRecord(const Version& mine)
    {
        removeRow(mine);
        stepped();
    }

    void addBinned(const Binned& theirs)
    {
        putBinned(theirs, past::packFields(storedHere(*theirs.table, theirs.packed)));
    }

    // A bin entry of this copy holding `packed`, the values as this copy stores them.
    void putBinned(const Binned& theirs, const QByteArray& packed)
    {
        if (!writing(1, {past::kBin}))
            return;
        past::putBinEntry(mine_.db, theirs.id, theirs.table->name, theirs.name, packed, theirs.created, theirs.deleted);
    }

    void removeBinned(const Binned& mine)
    {
        if (!writing(1, {past::kBin}))
            return;
        Statement& remove = statement(QStringLiteral("DELETE FROM tbTempatSampah WHERE Entri = ?1"));
        remove.bindInt(1, mine.entry);
        remove.step();
    }

    void putMark(const Mark& mark)
    {
        if (!writing(1, {past::kMarks}))
            return;
        Statement& put =
            statement(QStringLiteral("INSERT OR REPLACE INTO tbTandaHapus (Id, Tabel, Dihapus) VALUES (?1, ?2, ?3)"));
        put.bindId(1, mark.id);
        put.bind(2, mark.table->name);
        put.bindInt(3, mark.deleted);
        put.step();
    }

    void putForgotten(const Mark& mark)
    {
        if (!writing(1, {past::kForgotten}))
            return;
        Statement& put = statement(
            QStringLiteral("INSERT OR REPLACE INTO tbHapusPermanen (Id, Tabel, Dihapus) VALUES (?1, ?2, ?3)"));
        put.bindId(1, mark.id);
        put.bind(2, mark.table->name);
        put.bindInt(3, mark.deleted);
        put.step();
    }

    void removeMark(const RecordId& id)
    {
        if (!writing(1, {past::kMarks}))
            return;
        Statement& remove = statement(QStringLiteral("DELETE FROM tbTandaHapus WHERE Id = ?1"));
        remove.bindId(1, id);
        remove.step();
    }

    // ---- what rides with a record ----

    // The record takes the other copy's rows of each side table, or loses its own where the
    // other has none; nothing is written where the two hold the same.
    void takeSides(const RecordId& id)
    {
        for (std::size_t t = 0; t < sideTables().size(); ++t)
            takeSide(t, id);
    }

    void takeSide(std::size_t t, const RecordId& id)
    {
        const SideTable& side = sideTables()[t];
        const SideRows* theirs = theirs_.sideOf(t, id);
        if (!theirs) {
            removeSide(t, id);
            return;
        }
        const SideRows* mine = mine_.sideOf(t, id);
        if (mine && (sameKey_ ? *mine == *theirs : mine_.sideClear(t, id) == theirs_.sideClear(t, id)))
            return;
        if (theirs->count > side.maxRows)
            throw tooLong();
        std::vector<SideRow> rows = unpackSide(*theirs, side.columns.size());
        qsizetype recordBytes = 0;
        for (SideRow& row : rows)
            for (qsizetype c = 0; c < row.size(); ++c) {
                const QString& column = side.columns[c];
                if (!side.sealed.contains(column)) {
                    // A clear value is held to the bound too: a forged copy's could be of any size.
                    if (row[c].size() > side.maxSealedBytes)
                        throw tooLong();
                    recordBytes += row[c].size();
                    continue;
                }
                // A sealed value is never empty: an empty one is a damaged or forged copy's, as
                // one that does not open is.
                if (row[c].isEmpty())
                    throw doesNotOpen();
                if (!sameKey_) {
                    QString clear = crypto::decryptField(theirsKey_, crypto::fieldPlace(side.table, column),
                                                         row[c].constData(), row[c].size());
                    if (clear.isEmpty())
                        throw doesNotOpen();
                    row[c] = (side.seal ? side.seal(mineKey_, column, clear)
                                        : crypto::encryptField(mineKey_, side.table, column, clear))
                                 .toUtf8();
                    crypto::wipe(clear);
                }
                if (row[c].size() > side.maxSealedBytes)
                    throw tooLong();
                recordBytes += row[c].size();
            }
        if (recordBytes > (side.maxRecordBytes > 0 ? side.maxRecordBytes : side.maxRows * side.maxSealedBytes))
            throw tooLong();
        if (!writing(int(rows.size()), {side.table}))
            return;
        QStringList columns;
        for (const QString& c : side.columns)
            columns << quoteIdentifier(c);
        Statement& remove = statement(QStringLiteral("DELETE FROM %1 WHERE Id = ?1").arg(quoteIdentifier(side.table)));
        remove.bindId(1, id);
        remove.step();
        QStringList places;
        for (qsizetype c = 0; c <= side.columns.size(); ++c)
            places << QStringLiteral("?%1").arg(c + 1);
        Statement& insert = statement(QStringLiteral("INSERT INTO %1 (Id, %2) VALUES (%3)")
                                          .arg(quoteIdentifier(side.table), columns.join(u','), places.join(u',')));
        for (const SideRow& row : rows) {
            insert.reset();
            insert.bindId(1, id);
            for (qsizetype c = 0; c < row.size(); ++c)
                insert.bind(int(c) + 2, QString::fromUtf8(row[c]));
            insert.step();
        }
    }

    void removeSides(const RecordId& id)
    {
        for (std::size_t t = 0; t < sideTables().size(); ++t)
            removeSide(t, id);
    }

    void removeSide(std::size_t t, const RecordId& id)
    {
        const SideTable& side = sideTables()[t];
        if (!mine_.sideOf(t, id) || !writing(1, {side.table}))
            return;
        Statement& remove = statement(QStringLiteral("DELETE FROM %1 WHERE Id = ?1").arg(quoteIdentifier(side.table)));
        remove.bindId(1, id);
        remove.step();
    }

    // ---- the earlier secrets ----

    // What this copy keeps of the record's earlier values, with what the merge added.
    KeptValues& keptValues(const RecordId& id)
    {
        auto found = kept_.find(id);
        if (found != kept_.end())
            return found->second;
        KeptValues values;
        const auto [from, to] = entriesOf(mine_.past, id);
        for (const PastValue* p = from; p != to; ++p)
            values.add(p->column, p->stored, p->replaced,
                       crypto::decryptField(mineKey_, crypto::fieldPlace(p->table->name, p->column),
                                            p->stored.constData(), p->stored.size()));
        return kept_.emplace(id, std::move(values)).first->second;
    }

    // Keeps `clear` (stored here as `stored`, replaced at `replaced`) among the record's earlier
    // values: not when it is kept already, nor when the depth's number of values replaced as
    // late or later are kept, since the cap would take it away again at once and every merge
    // would write it anew.
    void keepPast(const RecordId& id, const TableSchema& table, const QString& column, const QString& clear,
                  const std::function<QByteArray()>& stored, qint64 replaced)
    {
        if (clear.isEmpty())
            return;
        KeptValues& kept = keptValues(id);
        if (kept.clear.contains({column.toLower(), clear}))
            return;
        // The list is as long as the depth and what one merge brings, both bounded.
        const auto later = std::count_if(kept.values.begin(), kept.values.end(),
                                         [replaced](const KeptValue& v) { return v.replaced >= replaced; });
        if (later >= secretHistoryDepth())
            return;
        const QByteArray bytes = stored();
        kept.add(column, bytes, replaced, clear);
        if (!writing(1, {past::kPastSecrets}))
            return;
        // Capped once at the end (unitePast), not value by value.
        store_.keepPastSecret(id, table.name, column, QString::fromUtf8(bytes), replaced);
        capped_.insert(id);
    }

    // The secrets in which the losing version differs from the standing one go into the
    // record's earlier values, replaced when the standing one was changed.
    void keepLosingSecrets(const Version& loser, const Version& standing)
    {
        if (loser.table == standing.table)
            keepLosingSecrets(copyOf(loser), loser.id, *loser.table, copyOf(loser).packedOf(loser), copyOf(standing),
                              copyOf(standing).packedOf(standing), standing.changed);
    }

    const Copy& copyOf(const Version& version) const
    {
        const Version* first = mine_.live.data();
        return &version >= first && &version < first + mine_.live.size() ? mine_ : theirs_;
    }

    void keepLosingSecrets(const Copy& loserCopy, const RecordId& id, const TableSchema& table, QByteArrayView loser,
                           const Copy& standingCopy, QByteArrayView standing, qint64 replaced)
    {
        if (table.secrets.isEmpty())
            return;
        const std::vector<past::StoredField> lost = past::unpackRow(loser);
        const std::vector<past::StoredField> kept = past::unpackRow(standing);
        if (lost.size() != std::size_t(table.columns.size()) || kept.size() != lost.size())
            throw past::damagedEntry();
        const bool ours = &loserCopy == &mine_;
        for (int c = 0; c < table.columns.size(); ++c) {
            const QString& column = table.columns[c];
            if (!table.secrets.contains(column, Qt::CaseInsensitive))
                continue;
            const past::StoredField& was = lost[std::size_t(c)];
            const QString clear = past::clearText(loserCopy.db, table, c, was);
            if (clear.isEmpty() || clear == past::clearText(standingCopy.db, table, c, kept[std::size_t(c)]))
                continue;
            keepPast(
                id, table, column, clear,
                [&] {
                    return ours || sameKey_ ? was.bytes
                                            : crypto::encryptField(mineKey_, table.name, column, clear).toUtf8();
                },
                replaced);
        }
    }

    // The other copy's earlier values of the records this copy keeps (in its categories or its
    // bin) join this copy's.
    void unitePast()
    {
        if (secretHistoryDepth() > 0)
            for (const PastValue& theirs : theirs_.past) {
                if (!std::binary_search(keepsPast_.begin(), keepsPast_.end(), theirs.id))
                    continue;
                if (sameKey_ && keptValues(theirs.id).stored.contains({theirs.column, theirs.stored}))
                    continue;
                const QString clear =
                    crypto::decryptField(theirsKey_, crypto::fieldPlace(theirs.table->name, theirs.column),
                                         theirs.stored.constData(), theirs.stored.size());
                keepPast(
                    theirs.id, *theirs.table, theirs.column, clear,
                    [&] { return sealedHere(*theirs.table, theirs.column, theirs.stored); }, theirs.replaced);
            }
        if (writing_)
            for (const RecordId& id : capped_)
                if (kept_[id].values.size() > std::size_t(secretHistoryDepth()))
                    store_.capPastSecrets(id);
    }

    // A record gone from this copy without a bin entry takes its earlier values and its previous
    // versions with it.
    void forgetPast(const RecordId& id)
    {
        const auto [from, to] = entriesOf(mine_.past, id);
        if (from != to && writing(int(to - from), {past::kPastSecrets})) {
            Statement& remove = statement(QStringLiteral("DELETE FROM tbRiwayatSandi WHERE Id = ?1"));
            remove.bindId(1, id);
            remove.step();
        }
        const auto versions = mine_.versions.find(id);
        if (versions != mine_.versions.end() && writing(versions->second, {past::kVersions})) {
            Statement& remove = statement(QStringLiteral("DELETE FROM tbVersiData WHERE Id = ?1"));
            remove.bindId(1, id);
            remove.step();
        }
    }

    Copy mine_;
    Copy theirs_;
    RecordStore store_{mine_.db};
    Database::Transaction* writing_; // none: the plan, which writes nothing
    const crypto::RecordKey& mineKey_;
    const crypto::RecordKey& theirsKey_;
    const bool sameKey_;
    MergeCounts counts_;
    std::vector<RecordId> keepsPast_; // in id order, as the walk goes
    std::map<RecordId, KeptValues> kept_;
    const qint64 latestTime_ = past::nowMs() + kClockMargin;
    std::set<RecordId> capped_;
    QSet<QString> announced_;
    std::map<QString, Statement> statements_;
};

} // namespace

MergeCounts planMerge(const Database& into, const Database& other)
{
    const ReadSnapshot mine(into);
    const ReadSnapshot theirs(other);
    return Merger(into, other, nullptr).run();
}

MergeCounts merge(Database& into, const Database& other, MergeGuard guard)
{
    Database::Transaction transaction(into);
    const ReadSnapshot theirs(other);
    MergeCounts counts = Merger(into, other, &transaction).run();
    if (guard == MergeGuard::HoldLargeRemoval && removesMuch(counts)) {
        counts.held = true;
        // The transaction, not committed, undoes what was written: a held merge wrote nothing
        // anyone saw, and the feed tells nothing of it (no sync file written for it).
        return counts;
    }
    transaction.commit();
    return counts;
}

bool removesMuch(const MergeCounts& counts)
{
    return counts.deleted > 10 && qint64(counts.deleted) * 10 > counts.live;
}

platform::Phrase refusalReason(MergeRefusal::Why why)
{
    switch (why) {
    case MergeRefusal::Why::TimeAhead:
        return {"waktunya lebih dari sehari di depan jam komputer ini",
                "its time lies more than a day ahead of this computer's clock"};
    case MergeRefusal::Why::TimeTooEarly: return {"waktunya sebelum tahun 2000", "its time is before 2000"};
    case MergeRefusal::Why::TwoCategories:
        return {"data yang sama ada di dua kategori", "the same record is in two categories"};
    }
    return {"", ""};
}

QByteArray mergeDigest(const Database& database)
{
    const ReadSnapshot snapshot(database);
    const Copy copy = readCopy(database, false, HashKey{});
    std::vector<const Version*> all;
    for (const Version& v : copy.live)
        all.push_back(&v);
    copy.fetch(all);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    const auto feed = [&state](QByteArrayView bytes) {
        unsigned char length[4];
        qToLittleEndian<quint32>(quint32(bytes.size()), length);
        crypto_generichash_update(&state, length, sizeof length);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  std::size_t(bytes.size()));
    };
    const auto number = [&feed](qint64 n) { feed(QByteArray::number(n)); };
    const auto values = [&feed, &copy](const TableSchema& table, QByteArrayView packed) {
        for (const QString& value : clearValues(copy.db, table, packed))
            feed(value.toUtf8());
    };
    const auto sides = [&feed, &copy](const RecordId& id) {
        for (std::size_t t = 0; t < copy.side.size(); ++t)
            if (copy.sideOf(t, id)) {
                feed(sideTables()[t].tag.toUtf8());
                for (const QString& value : copy.sideClear(t, id))
                    feed(value.toUtf8());
            }
    };
    for (const Version& v : copy.live) {
        feed("record");
        feed(v.table->name.toUtf8());
        feed(v.id.bytes());
        number(v.created);
        number(v.changed);
        values(*v.table, copy.packedOf(v));
        sides(v.id);
    }
    std::vector<const Binned*> bin;
    for (const Binned& b : copy.bin)
        bin.push_back(&b);
    // Each copy numbers its bin entries its own way: they are told apart by what they hold.
    std::sort(bin.begin(), bin.end(), [&copy](const Binned* a, const Binned* b) {
        if (a->id != b->id)
            return a->id < b->id;
        return orderOfBinned(copy, *a, copy, *b) < 0;
    });
    for (const Binned* b : bin) {
        feed("bin");
        feed(b->id.bytes());
        feed(b->table->name.toUtf8());
        feed(b->name.toUtf8());
        number(b->created);
        number(b->deleted);
        values(*b->table, b->packed);
        sides(b->id);
    }
    for (auto [kind, marks] : {std::pair{"mark", &copy.marks}, std::pair{"forgotten", &copy.forgotten}})
        for (const Mark& m : *marks) {
            feed(kind);
            feed(m.id.bytes());
            feed(m.table->name.toUtf8());
            number(m.deleted);
        }
    QByteArray digest(crypto_generichash_BYTES, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), std::size_t(digest.size()));
    return digest;
}

namespace testing {
void setMergeStepHook(std::function<void()> hook)
{
    stepHook() = std::move(hook);
}
} // namespace testing

} // namespace db
