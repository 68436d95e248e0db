/*
 * Decides whether two records are the same by turning the columns that matter into one normalised
 * text key and comparing keys. The key of given values and the keys of stored rows are built by
 * the same function over the same column list, and they match only while both keep that order.
 * Stored rows are visited one by one, by a streaming scan where no compared column is secret and
 * through a recordset otherwise, and the visitor can end the search early.
 */
#include "core/SameRecord.h"

#include "core/CategoryDescriptor.h"
#include "db/Query.h"
#include "db/Recordset.h"
#include "db/RowScan.h"

#include <algorithm>
#include <array>

namespace core {
namespace {

QList<int> columnsOf(DataCategory category)
{
    QList<int> columns;
    for (const char* name : descriptor(category).sameRecord)
        columns << columnIndex(category, name);
    // No named columns means all of them, so that an empty list never makes every record of the
    // category equal.
    if (columns.isEmpty())
        for (int i = 0; i < int(descriptor(category).columns.size()); ++i)
            columns << i;
    return columns;
}

} // namespace

const QList<int>& sameRecordColumns(DataCategory category)
{
    // Worked out once for all categories and then indexed by the category's number, so the
    // DataCategory values must run from 0 to kCategoryCount - 1 without gaps.
    static const std::array<QList<int>, kCategoryCount> columns = [] {
        std::array<QList<int>, kCategoryCount> all;
        for (std::size_t i = 0; i < kCategoryCount; ++i)
            all[i] = columnsOf(DataCategory(i));
        return all;
    }();
    return columns[std::size_t(category)];
}

// " Budi " adds "budi" and U+001F. The closing mark keeps column borders apart: "ab","c" and
// "a","bc" would otherwise give the same key. An empty value still adds its mark.
void appendSameRecordKey(QString& key, QStringView value)
{
    const QStringView trimmed = value.trimmed();
    // Plain ASCII is lowered in place, without the temporary strings of full Unicode case folding;
    // for such text both ways give the same result, so keys from either branch can be compared.
    const bool ascii = std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        key += trimmed.toString().toCaseFolded();
    } else {
        const qsizetype from = key.size();
        key += trimmed;
        // Starts at `from`, since the columns before it are already folded.
        for (QChar* c = key.data() + from; c != key.data() + key.size(); ++c)
            if (c->unicode() >= 'A' && c->unicode() <= 'Z')
                *c = QChar(c->unicode() + ('a' - 'A'));
    }
    key += QChar(0x1f);
}

QString sameRecordKey(DataCategory category, const QStringList& values)
{
    QString key;
    // A list shorter than the table gives an empty text for the missing columns, as value() does
    // not fail on an index out of range.
    for (int column : sameRecordColumns(category))
        appendSameRecordKey(key, values.value(column));
    return key;
}

// The key handed to `visit` is one buffer refilled for each row, so a visitor that needs it later
// must keep a copy.
void visitSameRecordKeys(const db::Database& connection, DataCategory category,
                         const std::function<bool(const QString& key)>& visit)
{
    const CategoryDescriptor& d = descriptor(category);
    // The columns are selected in the order of sameRecordColumns, which makes each row's values
    // arrive in key order.
    QStringList names;
    for (int column : sameRecordColumns(category))
        names << QString::fromLatin1(d.columns[std::size_t(column)].column);
    const QList<int>& columns = sameRecordColumns(category);
    const bool secret = std::any_of(columns.begin(), columns.end(), [&d](int column) {
        return d.columns[std::size_t(column)].kind == ColumnKind::Secret;
    });
    QString key;
    if (!secret) {
        // Streamed a row at a time: a million records never stand in memory beside their keys.
        QString value;
        bool goOn = true;
        db::scanRows(connection, QString::fromLatin1(d.table), names,
                     [&](qint64, std::span<const QByteArrayView> values) {
                         // The row callback returns nothing and so cannot end the scan; once the
                         // visitor has said stop, the remaining rows are passed over without
                         // building keys.
                         if (!goOn)
                             return;
                         key.resize(0);
                         for (const QByteArrayView bytes : values) {
                             value = QString::fromUtf8(bytes);
                             appendSameRecordKey(key, value);
                         }
                         goOn = visit(key);
                     });
        return;
    }
    // A category that names no columns compares them all, its secrets too: as the recordset
    // reads them.
    db::Recordset records(connection);
    records.open(db::Query::all(QString::fromLatin1(d.table)).selecting(names));
    for (int r = 0; r < records.recordCount(); ++r) {
        key.resize(0);
        // `place` counts the selected columns, not those of the table.
        for (int place = 0; place < names.size(); ++place)
            appendSameRecordKey(key, records.valueAt(r, place));
        if (!visit(key))
            return;
    }
}

bool holdsSameRecord(const db::Database& connection, DataCategory category, const QStringList& values)
{
    const QString wanted = sameRecordKey(category, values);
    bool found = false;
    visitSameRecordKeys(connection, category, [&](const QString& key) {
        // Returning false at the first match ends the search; `found` then stays true, because the
        // visitor is not called again.
        found = key == wanted;
        return !found;
    });
    return found;
}

} // namespace core
