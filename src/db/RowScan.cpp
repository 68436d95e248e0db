#include "db/RowScan.h"

#include "db/Schema.h"

namespace db {

namespace {

QString selectedColumns(const QString& table, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns) {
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

void scanRows(const Database& connection, const QString& table, const QStringList& columns, const RowVisitor& row)
{
    Statement st = connection.prepare(
        QStringLiteral("SELECT rowid, %1 FROM %2").arg(selectedColumns(table, columns), quoteIdentifier(table)));
    std::vector<QByteArrayView> values(columns.size());
    while (st.step()) {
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
    Statement st = connection.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                          .arg(selectedColumns(table, columns), quoteIdentifier(table)));
    std::vector<QStringList> rows;
    rows.reserve(rowids.size());
    for (const qint64 rowid : rowids) {
        st.reset();
        st.bindInt(1, rowid);
        QStringList texts;
        const bool found = st.step();
        for (int c = 0; c < columns.size(); ++c)
            texts << (found ? st.text(c) : QString());
        rows.push_back(texts);
    }
    return rows;
}

} // namespace db
