#include "db/ExtraScan.h"

#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/RecordExtras.h"

namespace db {

namespace {

// The live records' rows of a side table `x`: those whose record has its facts (the bin's have
// none), of one category's table or of all (?1 NULL), and `also`.
QString liveRows(const char* also = "")
{
    return QStringLiteral("JOIN tbFaktaData f ON f.Id = x.Id WHERE (?1 IS NULL OR f.Tabel = ?1)%1 "
                          "ORDER BY f.Tabel, f.Baris, x.Urutan")
        .arg(QLatin1String(also));
}

void bindTable(Statement& statement, const QString& table)
{
    if (table.isEmpty())
        statement.bindNull(1);
    else
        statement.bind(1, table);
}

// A sealed value of `column` opened, the mark a value that may be empty carries taken off when
// `marked`.
QString opened(const crypto::RecordKey* key, const QByteArray& place, const Statement& read, int column, bool marked)
{
    qsizetype length = 0;
    const char* stored = read.rawText(column, &length);
    QString clear =
        key && key->isValid() && stored && length > 0 ? crypto::decryptField(*key, place, stored, length) : QString();
    if (clear.isEmpty() || (marked && !clear.startsWith(u'=')))
        throw Error(QStringLiteral("A record's extra data cannot be decrypted with this account's key."));
    if (marked)
        clear.remove(0, 1);
    return clear;
}

} // namespace

void scanCustomFields(const Database& database, const QString& table, FieldValues values,
                      const std::function<void(FieldSeen& field)>& visit)
{
    const QString fields = customFieldTable();
    const QByteArray namePlace = crypto::fieldPlace(fields, QStringLiteral("Nama"));
    const QByteArray valuePlace = crypto::fieldPlace(fields, QStringLiteral("Nilai"));
    // The values not asked for are not even read.
    Statement read = database.prepare(
        QStringLiteral("SELECT f.Tabel, f.Baris, f.Id, f.Diubah, x.Nama, x.Rahasia, "
                       "CASE WHEN x.Rahasia = ?2 THEN x.Nilai END FROM %1 x %2")
            .arg(quoteIdentifier(fields), liveRows(values == FieldValues::SecretOnes ? " AND x.Rahasia = 1" : "")));
    bindTable(read, table);
    read.bindInt(2, values == FieldValues::SecretOnes ? 1 : 0);
    const crypto::RecordKey* key = database.recordKey();
    FieldSeen field;
    while (read.step()) {
        field.table = read.text(0);
        field.rowid = read.int64(1);
        field.id = RecordId::at(read, 2);
        field.changedMs = read.int64(3);
        field.name = opened(key, namePlace, read, 4, false);
        field.secret = read.int64(5) != 0;
        field.value =
            field.secret == (values == FieldValues::SecretOnes) ? opened(key, valuePlace, read, 6, true) : QString();
        visit(field);
        crypto::wipe(field.name);
        crypto::wipe(field.value);
    }
}

void scanAttachmentNames(const Database& database, const QString& table,
                         const std::function<void(qint64 rowid, QString& name)>& visit)
{
    const QString files = attachmentTable();
    const QByteArray namePlace = crypto::fieldPlace(files, QStringLiteral("Nama"));
    Statement read =
        database.prepare(QStringLiteral("SELECT f.Baris, x.Nama FROM %1 x %2").arg(quoteIdentifier(files), liveRows()));
    bindTable(read, table);
    const crypto::RecordKey* key = database.recordKey();
    while (read.step()) {
        QString name = opened(key, namePlace, read, 1, false);
        visit(read.int64(0), name);
        crypto::wipe(name);
    }
}

} // namespace db
