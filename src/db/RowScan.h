#pragma once

#include "db/Database.h"

#include <QByteArrayView>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

namespace db {

// SQLite's count of the writes other connections have committed to the file since this
// connection opened it (PRAGMA data_version): it changes whenever anything else wrote, so a
// reader that keeps what it read can tell at once whether it is still current. Throws an Error.
qint64 dataVersion(const Database& connection);

// Keeps the connection's page cache to a few pages: a connection that only scans reads each page
// once, and a cache would only hold memory. Throws an Error.
void keepFewPages(const Database& connection);

// Reads every row of `table` in stored order and hands `row` its rowid and the UTF-8 bytes of
// `columns` (NULL reads empty), valid only during the call. A secret column is refused with an
// Error before anything is read: what reads rows this way keeps their clear text. Throws an Error.
using RowVisitor = std::function<void(qint64 rowid, std::span<const QByteArrayView> values)>;
void scanRows(const Database& connection, const QString& table, const QStringList& columns, const RowVisitor& row);

// The texts of `columns` of the rows with these rowids, in the order asked; a row that is gone
// reads as empty texts. A secret column is refused as scanRows refuses it. Throws an Error.
std::vector<QStringList> rowsById(const Database& connection, const QString& table, const QStringList& columns,
                                  std::span<const qint64> rowids);

} // namespace db
