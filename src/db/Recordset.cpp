#include "db/Recordset.h"

#include "crypto/Secrets.h"
#include "db/Schema.h"
#include "db/TextCompare.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace db {
namespace {
const QRegularExpression& fromPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(\bfrom\s+[\["]?(\w+)[\]"]?)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& orderPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"(\s+order\s+by\s+[\["]?(\w+)[\]"]?(?:\s+(asc|desc))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& selectPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*select\s+)"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString placeholders(int n)
{
    QStringList p;
    for (int i = 1; i <= n; ++i)
        p << QStringLiteral("?%1").arg(i);
    return p.join(", ");
}
} // namespace

void Recordset::open(const QString& sql, const QStringList& parameters)
{
    close();
    sql_ = sql;
    parameters_ = parameters;
    QString body = sql.trimmed();
    while (body.endsWith(';'))
        body.chop(1);
    const auto from = fromPattern().match(body);
    if (from.hasMatch()) {
        const TableSchema* known = findTable(from.captured(1));
        table_ = known ? known->name : from.captured(1);
    }
    const auto select = selectPattern().match(body);
    if (!select.hasMatch())
        throw Error(QStringLiteral("Only queries that select rows can be opened: %1").arg(sql));
    const QString withRowid = QStringLiteral("SELECT rowid AS ktn_rowid, ") + body.mid(select.capturedEnd());
    selectSql_ = withRowid;
    QString orderColumn;
    const auto order = orderPattern().match(withRowid);
    if (order.hasMatch()) {
        orderColumn = order.captured(1);
        sortAscending_ = order.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) != 0;
        selectSql_ = withRowid.left(order.capturedStart());
    }

    std::optional<Statement> st(db_->prepare(selectSql_));
    for (int c = 1; c < st->columnCount(); ++c)
        columns_ << st->columnName(c);
    int sortColumn = orderColumn.isEmpty() ? -1 : fieldIndex(orderColumn);
    if (!orderColumn.isEmpty() && sortColumn < 0) {
        // Ordered by a column the query does not show: the database keeps that order.
        selectSql_ = withRowid;
        st.emplace(db_->prepare(selectSql_));
    }
    for (int i = 0; i < parameters_.size(); ++i)
        st->bind(i + 1, parameters_[i]);
    for (const QString& column : std::as_const(columns_)) {
        secret_.push_back(isSecretColumn(table_, column));
        place_.push_back(secret_.back() ? crypto::fieldPlace(table_, column) : QByteArray());
    }
    QList<int> sourceColumns;
    for (int f = 0; f < columns_.size(); ++f)
        sourceColumns << f + 1;
    while (st->step())
        rows_.push_back(readRow(*st, sourceColumns));
    open_ = true;
    if (sortColumn >= 0)
        sort(sortColumn, sortAscending_);
    pos_ = 0;
}

void Recordset::close()
{
    rows_.clear();
    columns_.clear();
    secret_.clear();
    place_.clear();
    table_.clear();
    sortColumn_ = -1;
    pos_ = 0;
    open_ = false;
}

void Recordset::refresh()
{
    const int keep = pos_;
    const qint64 current = bof() || eof() ? 0 : rows_[std::size_t(pos_)].rowid;
    const int sortColumn = sortColumn_;
    const bool ascending = sortAscending_;
    open(sql_, parameters_);
    if (sortColumn >= 0)
        sort(sortColumn, ascending);
    if (!moveToRowid(current))
        move(std::min(keep, recordCount()));
}

bool Recordset::moveToRowid(qint64 rowid)
{
    if (rowid == 0)
        return false;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid == rowid) {
            pos_ = int(i);
            return true;
        }
    return false;
}

QStringList Recordset::Row::list() const
{
    QStringList out;
    out.reserve(ends.size());
    for (int f = 0; f < ends.size(); ++f)
        out << at(f).toString();
    return out;
}

QString Recordset::secretValue(const char* stored, qsizetype length, int field) const
{
    if (!stored || length == 0)
        return {};
    const crypto::RecordKey* key = db_->recordKey();
    if (!key || !key->isValid())
        return {}; // no window ever sees the stored form of a secret
    return crypto::decryptField(*key, place_[std::size_t(field)], stored, length);
}

// A fingerprint of a row's stored bytes: what a delete or an edit checks before it touches
// the row, so that a list that is out of date never removes or overwrites another record
// (rowids of deleted rows are given out again).
quint64 Recordset::digestOf(const QVarLengthArray<QByteArrayView, 24>& raw)
{
    size_t seed = 0x6b746e;
    for (const QByteArrayView& field : raw) {
        seed = qHashMulti(seed, field.size(), field.data() == nullptr);
        seed = qHashBits(field.data(), std::size_t(field.size()), seed);
    }
    return seed;
}

// The stored bytes of the statement's current row, field f from sourceColumns[f] (-1: none).
QVarLengthArray<QByteArrayView, 24> Recordset::rawFields(const Statement& st, const QList<int>& sourceColumns)
{
    QVarLengthArray<QByteArrayView, 24> raw;
    for (int c : sourceColumns) {
        qsizetype length = 0;
        const char* text = c >= 0 ? st.rawText(c, &length) : nullptr;
        raw.append(QByteArrayView(text, text ? length : 0));
    }
    return raw;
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
    Statement st =
        db_->prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table_)));
    st.bindInt(1, rowid);
    return st;
}

void Recordset::requireUnchanged(const Statement& stored, bool found) const
{
    if (!found)
        throw Error(QStringLiteral("The record has been deleted by another window; please refresh the list."), 3021);
    if (digestOf(rawFields(stored, sourceColumnsOf(stored))) != rows_[std::size_t(pos_)].digest)
        throw Error(QStringLiteral("The record has been changed by another window; please refresh the list."), 3021);
}

// Reads the current row of `st`: field f from source column sourceColumns[f] (-1: empty).
Recordset::Row Recordset::readRow(const Statement& st, const QList<int>& sourceColumns) const
{
    Row r;
    r.rowid = st.int64(0);
    const QVarLengthArray<QByteArrayView, 24> raw = rawFields(st, sourceColumns);
    qsizetype total = 0;
    for (const QByteArrayView& field : raw)
        total += field.size(); // UTF-16 never needs more units than UTF-8 has bytes
    r.digest = digestOf(raw);
    r.data.resize(total);
    QChar* const begin = r.data.data();
    QChar* out = begin;
    for (int f = 0; f < raw.size(); ++f) {
        if (secret_[std::size_t(f)] && decrypt_) {
            const QString clear = secretValue(raw[f].data(), raw[f].size(), f);
            std::copy(clear.cbegin(), clear.cend(), out);
            out += clear.size();
        } else if (!raw[f].isEmpty()) {
            out = utf8_.appendToBuffer(out, raw[f]);
        }
        r.ends.append(quint32(out - begin));
    }
    r.data.truncate(out - begin);
    return r;
}

void Recordset::move(int position)
{
    pos_ = std::clamp(position, -1, int(rows_.size()));
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Recordset::field(int index) const
{
    if (bof() || eof() || index < 0 || index >= columns_.size())
        return QString("");
    const QStringView v = rows_[std::size_t(pos_)].at(index);
    return v.isEmpty() ? QString("") : v.toString();
}

QString Recordset::field(const QString& name) const
{
    return field(fieldIndex(name));
}

QStringList Recordset::values() const
{
    if (bof() || eof())
        return {};
    return rows_[std::size_t(pos_)].list();
}

bool Recordset::find(int column, const QString& value, int from)
{
    if (column < 0 || column >= columns_.size()) {
        pos_ = int(rows_.size());
        return false;
    }
    for (int i = std::max(from, 0); i < int(rows_.size()); ++i)
        if (textEquals(rows_[std::size_t(i)].at(column), value)) {
            pos_ = i;
            return true;
        }
    pos_ = int(rows_.size());
    return false;
}

void Recordset::sort(int column, bool ascending)
{
    if (column < 0 || column >= columns_.size())
        return;
    sortColumn_ = column;
    sortAscending_ = ascending;
    const qint64 current = bof() || eof() ? 0 : rows_[std::size_t(pos_)].rowid;
    // Sort prepared keys over a flat array, then move the rows once: most comparisons are then
    // decided inside the array, without chasing each row's texts, which matters for long lists.
    struct Entry {
        SortKey key;
        std::size_t row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        entries.push_back({SortKey(rows_[i].at(column)), i});
    std::stable_sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
        const int c = compareKeys(a.key, b.key);
        return ascending ? c < 0 : c > 0;
    });
    std::vector<std::size_t> order;
    order.reserve(entries.size());
    for (const Entry& e : entries)
        order.push_back(e.row);
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(rows_[i]));
    rows_ = std::move(sorted);
    moveToRowid(current);
}

void Recordset::checkLength(const QStringList& values)
{
    for (const QString& v : values)
        if (v.size() > kMaxTextLength)
            throw Error(QStringLiteral("A value is longer than %1 characters; nothing was saved.").arg(kMaxTextLength));
}

void Recordset::requireCurrent() const
{
    if (!open_ || bof() || eof())
        throw Error(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), 3021);
}

void Recordset::requireTable() const
{
    if (table_.isEmpty() || !open_)
        throw Error(QStringLiteral("The recordset is not open on a table."));
}

QString Recordset::storedForm(const QString& column, const QString& clear) const
{
    if (clear.isNull() || !isSecretColumn(table_, column))
        return clear;
    const crypto::RecordKey* key = db_->recordKey();
    if (!key || !key->isValid())
        throw Error(QStringLiteral("The key for the secret fields is not available; please log in again."));
    return crypto::encryptField(*key, table_, column, clear);
}

QString Recordset::storedForm(int field, const QString& clear) const
{
    return storedForm(columns_[field], clear);
}

Recordset::Row Recordset::fetchRow(qint64 rowid)
{
    Statement st = readStoredRow(rowid);
    if (!st.step()) { // gone already: an empty row keeps every field readable
        Row r;
        r.rowid = rowid;
        r.ends.resize(columns_.size());
        std::fill(r.ends.begin(), r.ends.end(), 0u);
        return r;
    }
    // The fetch holds all columns of the table; take ours by name.
    return readRow(st, sourceColumnsOf(st));
}

void Recordset::addNew(const QStringList& values, int firstField)
{
    requireTable();
    checkLength(values);
    if (firstField < 0 || firstField + values.size() > columns_.size())
        throw Error(QStringLiteral("The row has more values than the table has fields."));
    QStringList names;
    for (int i = 0; i < values.size(); ++i)
        names << quoteIdentifier(columns_[firstField + i]);
    Statement insert =
        db_->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoteIdentifier(table_), names.join(", "), placeholders(int(values.size()))));
    for (int i = 0; i < values.size(); ++i)
        insert.bind(i + 1, storedForm(firstField + i, values[i]));
    insert.step();
    rows_.push_back(fetchRow(db_->lastInsertRowid()));
    pos_ = int(rows_.size()) - 1;
}

void Recordset::deleteCurrent()
{
    requireCurrent();
    requireTable();
    const qint64 rowid = rows_[std::size_t(pos_)].rowid;
    Database::Transaction tx(*db_);
    {
        Statement stored = readStoredRow(rowid);
        requireUnchanged(stored, stored.step());
    }
    Statement del = db_->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table_)));
    del.bindInt(1, rowid);
    del.step();
    tx.commit();
    rows_.erase(rows_.begin() + pos_);
}

void Recordset::replaceCurrent(const QStringList& values)
{
    requireCurrent();
    requireTable();
    checkLength(values);
    if (values.size() > columns_.size())
        throw Error(QStringLiteral("The row has more values than the table has fields."));
    const qint64 oldRowid = rows_[std::size_t(pos_)].rowid;

    Database::Transaction tx(*db_);
    // The whole stored row, so that columns this query does not show survive the replace.
    QStringList names;
    QStringList stored;
    {
        Statement read = readStoredRow(oldRowid);
        requireUnchanged(read, read.step());
        for (int c = 1; c < read.columnCount(); ++c) {
            names << read.columnName(c);
            stored << (read.isNull(c) ? QString() : read.text(c));
        }
    }
    for (int i = 0; i < values.size(); ++i) {
        for (int c = 0; c < names.size(); ++c)
            if (names[c].compare(columns_[i], Qt::CaseInsensitive) == 0)
                stored[c] = storedForm(i, values[i]);
    }
    const TableSchema* schema = findTable(table_);
    const bool autoKey = schema && schema->autoKeyFirst && !names.isEmpty();
    QStringList quoted;
    for (int c = autoKey ? 1 : 0; c < names.size(); ++c)
        quoted << quoteIdentifier(names[c]);

    Statement del = db_->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table_)));
    del.bindInt(1, oldRowid);
    del.step();
    Statement insert =
        db_->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoteIdentifier(table_), quoted.join(", "), placeholders(int(quoted.size()))));
    for (int c = autoKey ? 1 : 0, p = 1; c < names.size(); ++c, ++p)
        insert.bind(p, stored[c]);
    insert.step();
    const qint64 newRowid = db_->lastInsertRowid();
    tx.commit();
    rows_[std::size_t(pos_)] = fetchRow(newRowid);
}

} // namespace db
