#include "db/Reseal.h"

#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/RecordStore.h"
#include "db/Schema.h"

#include <QScopeGuard>

namespace db {
namespace {

// `stored`, a value of `column` of `table` sealed under `oldKey`, sealed under `newKey` in the
// form the program's writes give it; null when it stays as it is (empty, clear, or not opening).
QString sealedAgain(const crypto::RecordKey& oldKey, const crypto::RecordKey& newKey, const QString& table,
                    const QString& column, const QByteArray& stored)
{
    if (stored.isEmpty() || !crypto::looksEncrypted(QString::fromUtf8(stored)))
        return {};
    QString clear = crypto::decryptField(oldKey, crypto::fieldPlace(table, column), stored.constData(), stored.size());
    const auto wipeClear = qScopeGuard([&clear] { crypto::wipe(clear); });
    if (clear.isEmpty())
        return {};
    return RecordStore::seal(&newKey, table, column, clear);
}

} // namespace

QStringList resealAccountRow(const QString& table, const QStringList& row, const crypto::RecordKey& oldKey,
                             const crypto::RecordKey& newKey)
{
    const TableSchema* schema = findTable(table);
    if (!schema)
        throw Error(QStringLiteral("There is no table %1.").arg(table));
    if (row.size() != schema->columns.size())
        throw Error(QStringLiteral("The row does not fit the table %1.").arg(table));
    QStringList resealed = row;
    for (qsizetype c = 0; c < schema->columns.size(); ++c) {
        if (!schema->accountSecrets.contains(schema->columns[c]))
            continue;
        const QString again = sealedAgain(oldKey, newKey, schema->name, schema->columns[c], row[c].toUtf8());
        if (!again.isNull())
            resealed[c] = again;
    }
    return resealed;
}

} // namespace db
