#include "db/Recordset.h"

#include "crypto/Secrets.h"
#include "db/RecordPast.h"
#include "db/RecordPastWrites.h"
#include "db/RecordStore.h"
#include "db/RecordWriter.h"
#include "db/Schema.h"
#include "db/TextCompare.h"
#include "platform/LargeBlocks.h"

#include <QHash>
#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <memory>
#include <optional>
#include <sodium.h>
#include <sqlite3.h>

namespace db {
namespace {
// A stored value as the database holds it: its storage class (SQLITE_INTEGER ... SQLITE_NULL) and
// its bytes as text.
struct RawField {
    QByteArrayView bytes;
    unsigned char type = SQLITE_NULL;
};

// The stored values of the statement's current row, field f from sourceColumns[f] (-1: none).
QVarLengthArray<RawField, 24> rawFields(const Statement& st, const QList<int>& sourceColumns)
{
    QVarLengthArray<RawField, 24> raw;
    for (int c : sourceColumns) {
        int type = SQLITE_NULL;
        qsizetype length = 0;
        const char* text = c >= 0 ? st.storedText(c, &type, &length) : nullptr;
        raw.append({QByteArrayView(text, text ? length : 0), (unsigned char)(type)});
    }
    return raw;
}

} // namespace

void Recordset::setConnection(const Database& connection)
{
    close();
    db_ = connection;
}

void Recordset::listen(std::function<bool()> changed)
{
    listeners_.add(std::move(changed));
}

void Recordset::Listeners::tell() noexcept
{
    std::erase_if(all_, [](const std::function<bool()>& changed) { return !changed(); });
}

void Recordset::open(const Query& query)
{
    // Told once, whether the query runs or fails (a failed one leaves the recordset empty).
    struct Tell {
        Listeners& listeners;
        ~Tell() { listeners.tell(); }
    } tell{listeners_};
    openRows(query);
}

Recordset::ReadPlan Recordset::planOf(const Query& query)
{
    ReadPlan out;
    const TableSchema* known = findTable(query.table);
    out.table = known ? known->name : query.table;
    if (out.table.isEmpty())
        throw Error(QStringLiteral("A query names no table."));
    out.select = QStringLiteral("SELECT rowid AS ktn_rowid, %1 FROM %2")
                     .arg(query.columns.isEmpty() ? QStringLiteral("*") : query.columns.join(QStringLiteral(", ")),
                          quoteIdentifier(out.table));
    if (!query.condition.isEmpty())
        out.select += QStringLiteral(" WHERE ") + query.condition;
    // The rows come in stored order and a shown column is sorted here, not by the database:
    // sorting prepared keys in memory takes about half the time of an ORDER BY with the same
    // comparator as its collation and the rowid for ties (100,000 records: the list opens in
    // 135 ms against 250 ms), and it is the same order, secret columns by their clear text
    // included.
    if (query.isOrdered())
        out.orderedSelect = out.select + QStringLiteral(" ORDER BY %1 %2")
                                             .arg(quoteIdentifier(query.orderColumn),
                                                  query.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    return out;
}

bool Recordset::holdsRecordKey() const
{
    const crypto::RecordKey* key = db_.recordKey();
    return key && key->isValid();
}

namespace {
// In place, so that a copy sharing the buffer is wiped with it; a literal owns no buffer to wipe.
void wipeText(QString& text) noexcept
{
    if (!text.isEmpty() && text.data_ptr().isMutable())
        sodium_memzero(const_cast<QChar*>(text.constData()), std::size_t(text.size()) * sizeof(QChar));
}
} // namespace

void Recordset::ClearTexts::wipe() noexcept
{
    for (QString& text : *this)
        wipeText(text);
    clear();
}

void Recordset::ClearTexts::wipeAndErase(std::size_t index) noexcept
{
    wipeText((*this)[index]);
    erase(begin() + std::ptrdiff_t(index));
}

void Recordset::check(const Database& connection, const Query& query)
{
    connection.prepare(planOf(query).select);
}

void Recordset::openRows(const Query& query)
{
    releaseRows(KeepBlocks::Yes);
    query_ = query;
    const ReadPlan plan = planOf(query);
    table_ = plan.table;
    std::optional<Statement> st(db_.prepare(plan.select));
    for (int c = 1; c < st->columnCount(); ++c)
        columns_ << st->columnName(c);
    const int sortColumn = query.isOrdered() ? fieldIndex(query.orderColumn) : -1;
    if (query.isOrdered() && sortColumn < 0) {
        // Ordered by a column the query does not show: the database keeps that order.
        st.emplace(db_.prepare(plan.orderedSelect));
    }
    for (int i = 0; i < query.parameters.size(); ++i)
        st->bind(i + 1, query.parameters[i]);
    for (const QString& column : std::as_const(columns_)) {
        // An account's own sealed column too: its connection holds no key for it, so it reads as a
        // secret that does not open and is never written in clear.
        secret_.push_back(isSecretColumn(table_, column) || isAccountSecretColumn(table_, column));
        place_.push_back(secret_.back() ? crypto::fieldPlace(table_, column) : QByteArray());
    }
    QList<int> sourceColumns;
    for (int f = 0; f < columns_.size(); ++f)
        sourceColumns << f + 1;
    while (st->step())
        rows_.push_back(readRow(*st, sourceColumns));
    blocks_.releaseUnused();
    rows_.shrink_to_fit();
    open_ = true;
    if (sortColumn >= 0)
        orderRows(sortColumn, query.ascending);
    move(0);
}

void Recordset::letGo()
{
    setConnection(Database());
}

void Recordset::close()
{
    releaseRows();
    listeners_.tell();
}

void Recordset::releaseRows(KeepBlocks keep)
{
    rows_.clear();
    forgetClearColumn();
    if (keep == KeepBlocks::Yes)
        blocks_.rewind();
    else
        blocks_.clear();
    columns_.clear();
    secret_.clear();
    place_.clear();
    table_.clear();
    pos_ = 0;
    orderedBy_ = -1;
    onDeleted_ = false;
    open_ = false;
}

void Recordset::refresh()
{
    const Query query = query_; // open() starts by forgetting it
    open(query);
}

void Recordset::move(int position)
{
    pos_ = std::clamp(position, -1, int(rows_.size()));
    onDeleted_ = false;
}

void Recordset::moveNext()
{
    // After a delete the position already names the record that followed the deleted one.
    move(onDeleted_ ? pos_ : pos_ + 1);
}

bool Recordset::moveToRowid(qint64 rowid)
{
    const int row = rowOfRowid(rowid);
    if (row < 0)
        return false;
    move(row);
    return true;
}

int Recordset::rowOfRowid(qint64 rowid) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid == rowid)
            return int(i);
    return -1;
}

QList<int> Recordset::sourceColumnsOf(const Statement& st) const
{
    QList<int> sourceColumns;
    for (const QString& column : columns_) {
        int found = -1;
        for (int c = 1; c < st.columnCount() && found < 0; ++c)
            if (st.columnName(c).compare(column, Qt::CaseInsensitive) == 0)
                found = c;
        sourceColumns << found;
    }
    return sourceColumns;
}

Statement Recordset::readStoredRow(qint64 rowid)
{
    Statement st = db_.prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table_)));
    st.bindInt(1, rowid);
    return st;
}

void Recordset::requireUnchanged(const Statement& stored, bool found) const
{
    if (!found)
        throw Error::rowDeleted();
    if (!sameAsStored(stored, rows_[std::size_t(pos_)]))
        throw Error::rowChanged();
}

char* Recordset::TextBlocks::reserve(qsizetype bytes)
{
    if (left_ >= bytes)
        return room_;
    // A block kept from the last reading that holds the row, or a new one: rows are read into
    // blocks of this size at least, each new one as large as all before it together, so a long
    // list takes few.
    constexpr qsizetype kBlock = 1 << 18;
    while (filled_ < blocks_.size() && blocks_[filled_].size < bytes) {
        platform::LargeBlocks::instance()->deallocate(blocks_[filled_].data, std::size_t(blocks_[filled_].size));
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(filled_));
    }
    if (filled_ == blocks_.size()) {
        qsizetype held = 0;
        for (const Block& block : blocks_)
            held += block.size;
        const qsizetype size = std::max({kBlock, bytes, held});
        blocks_.push_back({static_cast<char*>(platform::LargeBlocks::instance()->allocate(std::size_t(size), 1)), size});
    }
    const Block& block = blocks_[filled_++];
    room_ = block.data;
    left_ = block.size;
    return room_;
}

void Recordset::TextBlocks::commit(qsizetype bytes)
{
    room_ += bytes;
    left_ -= bytes;
}

void Recordset::TextBlocks::rewind()
{
    filled_ = 0;
    room_ = nullptr;
    left_ = 0;
}

void Recordset::TextBlocks::releaseUnused()
{
    for (std::size_t b = filled_; b < blocks_.size(); ++b)
        platform::LargeBlocks::instance()->deallocate(blocks_[b].data, std::size_t(blocks_[b].size));
    blocks_.resize(filled_);
}

void Recordset::TextBlocks::clear()
{
    rewind();
    releaseUnused();
}

qsizetype Recordset::rowHeaderSize(qsizetype fields)
{
    return qsizetype(sizeof(quint32) + 1) * fields;
}

QByteArrayView Recordset::stored(const Row& row, int field) const
{
    const auto endOf = [&row](int f) {
        quint32 end;
        memcpy(&end, row.data + sizeof end * std::size_t(f), sizeof end);
        return end;
    };
    const char* text = row.data + rowHeaderSize(columns_.size());
    const quint32 begin = field ? endOf(field - 1) : 0;
    return QByteArrayView(text + begin, qsizetype(endOf(field) - begin));
}

// Most stored text is plain ASCII: it is widened directly (a call of the decoder costs more
// than the few bytes of a field), and anything else goes through the decoder.
QString Recordset::decoded(QByteArrayView bytes) const
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.data());
    if (std::all_of(b, b + bytes.size(), [](uchar c) { return c < 0x80; }))
        return QString::fromLatin1(bytes);
    return utf8_.decode(bytes);
}

// Reads the current row of `st`: field f from source column sourceColumns[f] (-1: empty).
// Secret fields keep their stored form; they are decrypted when read.
Recordset::Row Recordset::readRow(const Statement& st, const QList<int>& sourceColumns)
{
    const QVarLengthArray<RawField, 24> raw = rawFields(st, sourceColumns);
    const qsizetype header = rowHeaderSize(raw.size());
    qsizetype total = header;
    for (const RawField& field : raw)
        total += field.bytes.size();
    char* const data = blocks_.reserve(total);
    char* const types = data + sizeof(quint32) * std::size_t(raw.size());
    char* out = data + header;
    quint32 end = 0;
    for (int f = 0; f < raw.size(); ++f) {
        const QByteArrayView bytes = raw[f].bytes;
        if (!bytes.isEmpty())
            memcpy(out + end, bytes.data(), std::size_t(bytes.size()));
        end += quint32(bytes.size());
        memcpy(data + sizeof end * std::size_t(f), &end, sizeof end);
        types[f] = char(raw[f].type);
    }
    blocks_.commit(total);
    return {st.int64(0), data};
}

// Whether the stored row still holds what the snapshot read: what a delete or an edit checks
// before it touches the row, so that a list that is out of date never removes or overwrites
// another record (rowids of deleted rows are given out again). Bytes and storage classes are
// compared, not decoded text: invalid UTF-8 that another program changed decodes alike, and
// so do 22 and '22', or NULL and ''.
bool Recordset::sameAsStored(const Statement& st, const Row& row) const
{
    // A field the table does not store (a column the query computes) is not compared.
    const QList<int> sourceColumns = sourceColumnsOf(st);
    const QVarLengthArray<RawField, 24> raw = rawFields(st, sourceColumns);
    const char* const types = row.data + sizeof(quint32) * std::size_t(raw.size());
    for (int f = 0; f < raw.size(); ++f)
        if (sourceColumns[f] >= 0 && (raw[f].type != (unsigned char)(types[f]) || raw[f].bytes != stored(row, f)))
            return false;
    return true;
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Recordset::isSecretField(int field) const
{
    return field >= 0 && field < int(secret_.size()) && secret_[std::size_t(field)];
}

QString Recordset::valueAt(int row, int field) const
{
    if (row < 0 || row >= int(rows_.size()) || field < 0 || field >= columns_.size())
        return QString("");
    const QByteArrayView v = stored(rows_[std::size_t(row)], field);
    if (v.isEmpty())
        return QString("");
    if (!secret_[std::size_t(field)] || !decrypt_)
        return decoded(v);
    const crypto::RecordKey* key = db_.recordKey();
    if (!key || !key->isValid())
        return QString(""); // no window ever sees the stored form of a secret
    return crypto::decryptField(*key, place_[std::size_t(field)], v.data(), v.size());
}

bool Recordset::isUnreadable(int row, int field) const
{
    if (!isSecretField(field) || !decrypt_ || row < 0 || row >= int(rows_.size()))
        return false;
    // An empty secret is stored empty, so a stored form that opens to nothing did not open.
    return !stored(rows_[std::size_t(row)], field).isEmpty() && valueAt(row, field).isEmpty();
}

QStringList Recordset::rowAt(int row) const
{
    QStringList out;
    out.reserve(columns_.size());
    for (int f = 0; f < columns_.size(); ++f)
        out << valueAt(row, f);
    return out;
}

QString Recordset::field(int index) const
{
    return hasCurrent() ? valueAt(pos_, index) : QString("");
}

QString Recordset::field(const QString& name) const
{
    return field(fieldIndex(name));
}

QStringList Recordset::values() const
{
    return hasCurrent() ? rowAt(pos_) : QStringList();
}

bool Recordset::find(int column, const QString& value)
{
    if (eof() || column < 0 || column >= columns_.size()) {
        move(int(rows_.size()));
        return false;
    }
    const bool secret = isSecretField(column);
    const bool kept = secret && hasClearColumn(column);
    QVarLengthArray<QChar, 256> text;
    for (int i = std::max(pos_, 0); i < int(rows_.size()); ++i) {
        bool match = false;
        if (kept) {
            match = textEquals(clear_[std::size_t(i)], value);
        } else if (secret) {
            match = textEquals(valueAt(i, column), value);
        } else {
            // Decoded into a reused buffer: a search through a long list builds no strings.
            const QByteArrayView bytes = stored(rows_[std::size_t(i)], column);
            text.resize(bytes.size()); // UTF-16 never needs more units than UTF-8 has bytes
            const QChar* end = utf8_.appendToBuffer(text.data(), bytes);
            match = textEquals(QStringView(text.data(), end), value);
        }
        if (match) {
            move(i);
            return true;
        }
    }
    move(int(rows_.size()));
    return false;
}

void Recordset::sort(int column, bool ascending)
{
    if (orderRows(column, ascending))
        listeners_.tell();
}

bool Recordset::orderRows(int column, bool ascending)
{
    if (column < 0 || column >= columns_.size())
        return false;
    // A stable sort of rows that already stand in that order changes nothing.
    if (column == orderedBy_ && ascending == orderedAscending_)
        return false;
    if (isSecretField(column)) {
        // Secrets sort by their clear text, each decrypted once; they are kept for a search.
        std::vector<QString> clear = decryptColumn(column);
        sortRows([&clear](std::size_t i) { return SortKey(QStringView(clear[i])); }, ascending, &clear);
        clear_ = std::move(clear);
        clearField_ = column;
        clearKey_ = db_.sharedRecordKey();
    } else {
        sortRows([this, column](std::size_t i) { return SortKey(stored(rows_[i], column)); }, ascending,
                 hasClearColumn(clearField_) ? &clear_ : nullptr);
    }
    orderedBy_ = column;
    orderedAscending_ = ascending;
    return true;
}

std::vector<QString> Recordset::decryptColumn(int field) const
{
    std::vector<QString> clear(rows_.size());
    // Decryption is most of the work of such a sort, and each value opens on its own: the
    // rows are shared out among the processor's cores.
    const auto decryptRange = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            clear[i] = valueAt(int(i), field);
    };
    const std::size_t n = rows_.size();
    if (!decrypt_) { // the stored forms: nothing to share out (and the decoder is not shared)
        decryptRange(0, n);
        return clear;
    }
    constexpr std::size_t kChunk = 4096;
    std::vector<std::size_t> starts;
    for (std::size_t first = 0; first < n; first += kChunk)
        starts.push_back(first);
    QtConcurrent::blockingMap(starts, [&](std::size_t first) { decryptRange(first, std::min(n, first + kChunk)); });
    return clear;
}

bool Recordset::hasClearColumn(int field) const
{
    if (field < 0 || field != clearField_ || !decrypt_ || clear_.size() != rows_.size())
        return false;
    // The same key object (a key dropped at a log-out and another made after it may share an
    // address, never an owner).
    const auto key = db_.sharedRecordKey();
    return key && key->isValid() && !key.owner_before(clearKey_) && !clearKey_.owner_before(key);
}

void Recordset::forgetClearColumn()
{
    clear_.wipe();
    clearField_ = -1;
    clearKey_.reset();
}

void Recordset::sortByText(const std::function<QString(const Recordset&, int row)>& text, bool ascending)
{
    orderRowsByText(text, ascending);
    listeners_.tell();
}

void Recordset::orderRowsByText(const std::function<QString(const Recordset&, int row)>& text, bool ascending)
{
    std::vector<QString> texts;
    texts.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        texts.push_back(text(*this, int(i)));
    sortRows([&texts](std::size_t i) { return SortKey(QStringView(texts[i])); }, ascending,
             hasClearColumn(clearField_) ? &clear_ : nullptr);
    orderedBy_ = -1; // no field holds this order
}

void Recordset::sortRows(const std::function<SortKey(std::size_t row)>& keyOf, bool ascending,
                         std::vector<QString>* clear)
{
    const qint64 current = hasCurrent() ? rows_[std::size_t(pos_)].rowid : 0;
    // Sort prepared keys over a flat array, then move the rows once: most comparisons are then
    // decided inside the array, without chasing each row's texts, which matters for long lists.
    struct Entry {
        SortKey key;
        quint32 row;
    };
    const auto before = [ascending](const Entry& a, const Entry& b) {
        const int c = compareKeys(a.key, b.key);
        return ascending ? c < 0 : c > 0;
    };
    const std::size_t n = rows_.size();
    std::vector<Entry> entries(n, Entry{SortKey(QByteArrayView()), 0});
    // A long list is sorted in runs on the processor's cores, each run's keys made by the core
    // that sorts it, and the runs merged pairwise (a level's merges at once): the sort was a
    // third of a long list's opening on one core. Merging neighbours in order, the earlier run
    // first on ties, keeps the sort stable.
    constexpr std::size_t kRun = 1 << 14;
    std::vector<std::size_t> starts;
    for (std::size_t first = 0; first < n; first += kRun)
        starts.push_back(first);
    const auto runEnd = [n](std::size_t first, std::size_t width) { return std::min(n, first + width); };
    const auto sortRun = [&](std::size_t first) {
        const std::size_t last = runEnd(first, kRun);
        for (std::size_t i = first; i < last; ++i)
            entries[i] = {keyOf(i), quint32(i)};
        std::stable_sort(entries.begin() + std::ptrdiff_t(first), entries.begin() + std::ptrdiff_t(last), before);
    };
    if (starts.size() > 1)
        QtConcurrent::blockingMap(starts, sortRun);
    else if (n > 0)
        sortRun(0);
    // Each merge is cut into parts of about a run's length, so the last levels keep every core
    // busy too: a part of the first run up to an entry, with the entries of the second run that
    // come before that entry (those equal to it come after, the first run going first on ties).
    struct Part {
        std::size_t first, firstEnd, second, secondEnd, out;
    };
    std::vector<Entry> merged(starts.size() > 1 ? n : 0, Entry{SortKey(QByteArrayView()), 0});
    for (std::size_t width = kRun; width < n; width *= 2) {
        std::vector<Part> parts;
        for (std::size_t first = 0; first < n; first += 2 * width) {
            const std::size_t middle = runEnd(first, width), last = runEnd(first, 2 * width);
            std::size_t secondFrom = middle;
            for (std::size_t at = first; at < middle; at += kRun) {
                const std::size_t atEnd = std::min(middle, at + kRun);
                const std::size_t secondTo =
                    atEnd == middle ? last
                                    : std::size_t(std::lower_bound(entries.begin() + std::ptrdiff_t(secondFrom),
                                                                   entries.begin() + std::ptrdiff_t(last),
                                                                   entries[atEnd], before) -
                                                  entries.begin());
                parts.push_back({at, atEnd, secondFrom, secondTo, at + (secondFrom - middle)});
                secondFrom = secondTo;
            }
        }
        QtConcurrent::blockingMap(parts, [&](const Part& part) {
            const auto from = entries.begin();
            std::merge(from + std::ptrdiff_t(part.first), from + std::ptrdiff_t(part.firstEnd),
                       from + std::ptrdiff_t(part.second), from + std::ptrdiff_t(part.secondEnd),
                       merged.begin() + std::ptrdiff_t(part.out), before);
        });
        entries.swap(merged);
    }
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (const Entry& e : entries)
        sorted.push_back(rows_[e.row]);
    rows_ = std::move(sorted);
    if (clear) {
        std::vector<QString> moved;
        moved.reserve(clear->size());
        for (const Entry& e : entries)
            moved.push_back(std::move((*clear)[e.row]));
        *clear = std::move(moved);
    }
    if (!moveToRowid(current))
        move(pos_);
}

void Recordset::requireCurrent() const
{
    if (!open_ || !hasCurrent())
        throw Error::noCurrentRecord();
}

void Recordset::requireTable() const
{
    if (table_.isEmpty() || !open_)
        throw Error(QStringLiteral("The recordset is not open on a table."));
}

QString Recordset::storedForm(int field, const QString& clear) const
{
    return secret_[std::size_t(field)] ? storedSecret(db_, table_, columns_[field], clear) : clear;
}

Recordset::Row Recordset::fetchRow(qint64 rowid)
{
    Statement st = readStoredRow(rowid);
    if (!st.step()) { // gone already: an empty row keeps every field readable
        const qsizetype header = rowHeaderSize(columns_.size());
        char* data = blocks_.reserve(header);
        std::fill(data, data + header, '\0');
        blocks_.commit(header);
        return {rowid, data};
    }
    // The fetch holds all columns of the table; take ours by name.
    return readRow(st, sourceColumnsOf(st));
}

void Recordset::addNew(const QStringList& values, int firstField, const WriteBeside& beside)
{
    appendFetched(insertStored(values, firstField, beside));
}

void Recordset::appendFetched(const Row& row)
{
    orderedBy_ = -1; // a new row stands at the end, whatever the order
    forgetClearColumn();
    rows_.push_back(row);
    move(int(rows_.size()) - 1);
}

Recordset::Row Recordset::insertStored(const QStringList& values, int firstField, const WriteBeside& beside)
{
    requireTable();
    RecordStore::requireTextLengths(values);
    if (firstField < 0 || firstField + values.size() > columns_.size())
        throw Error(QStringLiteral("The row has more values than the table has fields."));
    // A table this layer does not know is written as it stands (no secrets, no facts).
    const TableSchema unknown{table_, {}};
    const TableSchema* schema = findTable(table_);
    if (!schema)
        schema = &unknown;
    // The row is read back before the commit: once the row is stored, nothing is left to fail.
    RecordStore store(db_);
    Database::Transaction tx(db_, {table_});
    const qint64 rowid = store.insert(*schema, columns_.mid(firstField, values.size()), values, past::nowMs());
    if (beside)
        beside(db_, store.idOf(schema->name, rowid));
    Row row = fetchRow(rowid);
    tx.commit();
    return row;
}

void Recordset::deleteCurrent()
{
    deleteStoredCurrent();
    forgetCurrent();
}

void Recordset::forgetCurrent()
{
    if (clear_.size() == rows_.size())
        clear_.wipeAndErase(std::size_t(pos_));
    else
        forgetClearColumn();
    rows_.erase(rows_.begin() + pos_);
    onDeleted_ = true; // pos_ now names the record that followed
}

void Recordset::deleteStoredCurrent()
{
    requireCurrent();
    requireTable();
    const qint64 rowid = rows_[std::size_t(pos_)].rowid;
    Database::Transaction tx(db_, {table_});
    {
        Statement stored = readStoredRow(rowid);
        requireUnchanged(stored, stored.step());
    }
    // The record goes into the bin with its facts, in the transaction that removes it.
    if (const TableSchema* schema = installedCategoryTable(table_))
        RecordStore(db_).toBin(schema->name, rowid, past::nowMs());
    else
        RecordStore(db_).remove(table_, rowid);
    tx.commit();
}

void Recordset::replaceCurrent(const QStringList& values, const WriteBeside& beside)
{
    requireCurrent();
    requireTable();
    if (values.size() > columns_.size())
        throw Error(QStringLiteral("The row has more values than the table has fields."));
    // Only what the caller changed is checked and written: a field left as it was is written
    // back as stored.
    QList<int> edited;
    QStringList editedValues;
    for (int i = 0; i < values.size(); ++i)
        if (values[i] != valueAt(pos_, i)) {
            edited << i;
            editedValues << values[i];
        }
    RecordStore::requireTextLengths(editedValues);
    const qint64 oldRowid = rows_[std::size_t(pos_)].rowid;
    // A table this layer does not know is written as it stands (no secrets, no facts).
    const TableSchema unknown{table_, {}};
    const TableSchema* schema = findTable(table_);
    if (!schema)
        schema = &unknown;
    std::map<QString, QString> edits;
    for (qsizetype e = 0; e < edited.size(); ++e)
        edits[columns_[edited[e]]] = editedValues[e];

    Database::Transaction tx(db_, {table_});
    const RecordStore::Replaced replaced = RecordStore(db_).replace(
        *schema, oldRowid, edits, [this](const Statement& stored, bool found) { requireUnchanged(stored, found); },
        past::nowMs());
    const qint64 newRowid = replaced.rowid;
    if (beside)
        beside(db_, replaced.id);
    // Read back before the commit: once the row is stored, nothing is left to fail.
    const Row written = fetchRow(newRowid);
    tx.commit();
    rows_[std::size_t(pos_)] = written;
    forgetClearColumn();
    orderedBy_ = -1; // the edited row may belong elsewhere now
}

} // namespace db
