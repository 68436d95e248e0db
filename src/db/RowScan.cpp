#include "db/RowScan.h"

#include "db/Schema.h"

#include <algorithm>
#include <unordered_map>

namespace db {

namespace {

QString selectedColumns(const QString& table, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns) {
        // Also throws while the category tables are not installed, since the lookup goes through
        // userTables().
        if (isSecretColumn(table, column))
            throw Error(
                QStringLiteral("The column %1 of %2 holds secrets and is not read as text.").arg(column, table));
        quoted << quoteIdentifier(column);
    }
    return quoted.join(u',');
}

} // namespace

qint64 dataVersion(const Database& connection)
{
    Statement st = connection.prepare(QStringLiteral("PRAGMA data_version"));
    return st.step() ? st.int64(0) : 0;
}

void keepFewPages(const Database& connection)
{
    Statement st = connection.prepare(QStringLiteral("PRAGMA cache_size = 16"));
    st.step();
}

void scanRows(const Database& connection, const QString& table, const QStringList& columns, const RowVisitor& row)
{
    Statement st = connection.prepare(
        QStringLiteral("SELECT rowid, %1 FROM %2").arg(selectedColumns(table, columns), quoteIdentifier(table)));
    std::vector<QByteArrayView> values(columns.size());
    while (st.step()) {
        // Result column 0 is the rowid, so columns[c] is found at c + 1.
        for (int c = 0; c < columns.size(); ++c) {
            qsizetype length = 0;
            const char* bytes = st.rawText(c + 1, &length);
            values[c] = bytes ? QByteArrayView(bytes, length) : QByteArrayView();
        }
        row(st.int64(0), values);
    }
}

std::vector<QStringList> rowsById(const Database& connection, const QString& table, const QStringList& columns,
                                  std::span<const qint64> rowids)
{
    // One statement for many rows: one read transaction, where a statement a row would take
    // the file's lock and check it again for each.
    constexpr std::size_t kPerStatement = 500;
    // Checked even when `rowids` is empty and the loop below prepares nothing.
    const QString selected = selectedColumns(table, columns);
    std::unordered_map<qint64, QStringList> found;
    for (std::size_t from = 0; from < rowids.size(); from += kPerStatement) {
        // 1200 rowids go out as 500, 500 and 200.
        const std::span<const qint64> part = rowids.subspan(from, std::min(kPerStatement, rowids.size() - from));
        QStringList placeholders;
        for (std::size_t i = 0; i < part.size(); ++i)
            placeholders << QStringLiteral("?%1").arg(i + 1);
        Statement st = connection.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                              .arg(selected, quoteIdentifier(table), placeholders.join(u',')));
        for (std::size_t i = 0; i < part.size(); ++i)
            st.bindInt(int(i + 1), part[i]);
        while (st.step()) {
            QStringList texts;
            for (int c = 0; c < columns.size(); ++c)
                texts << st.text(c + 1);
            // IN returns rows in no promised order and a repeated rowid once, so they are gathered
            // by rowid first.
            found.insert_or_assign(st.int64(0), std::move(texts));
        }
    }
    std::vector<QStringList> rows;
    rows.reserve(rowids.size());
    // Walking the request restores its order: asked for 7, 3, 7, the caller gets three entries,
    // the first and last equal.
    for (const qint64 rowid : rowids) {
        const auto row = found.find(rowid);
        rows.push_back(row != found.end() ? row->second : QStringList(qsizetype(columns.size()), QString()));
    }
    return rows;
}

} // namespace db
