#include "db/SideTables.h"

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/RecordExtras.h"
#include "db/RecordExtrasJson.h"
#include "db/RecordId.h"
#include "db/RecordPastWrites.h"

namespace db {

namespace {
// The one column of ktn's CSV that carries a record's fields and files together.
const QString kExtraDataColumn = QStringLiteral("Data_Tambahan");

// The most bytes one row of a record's fields takes as the program writes it: a name and a value
// of three UTF-8 bytes a character; the earlier values as their JSON, where a control character
// takes six ("\u0001") and each value brings its time (a number of at most 32 characters) and
// its keys; the clear place and flag.
qsizetype largestFieldRow()
{
    return crypto::sealedFieldLength(3 * kMaxFieldNameLength) +
           crypto::sealedFieldLength(1 + 3 * kMaxFieldValueLength) +
           crypto::sealedFieldLength(2 + kMaxFieldHistory * (6 * kMaxFieldValueLength + 48)) + 64;
}

std::vector<SideTable>& all()
{
    static std::vector<SideTable> tables{
        // A record's two-factor secret (TwoFactor.h): its otpauth URI, one a record, sealed with
        // the bound every write of it keeps (twoFactorUriFits).
        {past::kTwoFactor,
         {QStringLiteral("Nilai")},
         {QStringLiteral("Nilai")},
         QStringLiteral("2fa"),
         1,
         16 * 1024,
         [](const crypto::RecordKey& key, const QString&, const QString& uri) { return past::sealTwoFactor(key, uri); },
         {QStringLiteral("Rahasia_2FA"), QStringLiteral("2FA"), true, SideTable::Csv::Cell::TwoFactorSecret}},
        // A record's fields of its own (RecordExtras.h), in their order: a name, a value and a
        // secret's earlier values, sealed; a record's rows bounded by the most the program writes.
        {customFieldTable(),
         {QStringLiteral("Urutan"), QStringLiteral("Nama"), QStringLiteral("Nilai"), QStringLiteral("Rahasia"),
          QStringLiteral("Riwayat")},
         {QStringLiteral("Nama"), QStringLiteral("Nilai"), QStringLiteral("Riwayat")},
         QStringLiteral("isian"),
         kMaxFieldsPerRecord,
         512 * 1024,
         past::sealExtraField,
         {kExtraDataColumn,
          kExtraDataColumn,
          false,
          SideTable::Csv::Cell::Rows,
          {customFieldsJson, customFieldsProblem, writeCustomFieldsJson}},
         kMaxFieldsPerRecord * largestFieldRow()},
        // A record's files (RecordExtras.h), in their order: the name and the bytes sealed, which
        // as base64 sealed and written as base64 take 16/9 of the file.
        {attachmentTable(),
         {QStringLiteral("Urutan"), QStringLiteral("Nama"), QStringLiteral("Ukuran"), QStringLiteral("Ditambahkan"),
          QStringLiteral("Isi")},
         {QStringLiteral("Nama"), QStringLiteral("Isi")},
         QStringLiteral("berkas"),
         kMaxAttachmentsPerRecord,
         kMaxAttachmentBytes * 16 / 9 + 1024,
         past::sealExtraFile,
         {kExtraDataColumn,
          kExtraDataColumn,
          false,
          SideTable::Csv::Cell::Rows,
          {attachmentsJson, attachmentsProblem, writeAttachmentsJson}},
         kMaxAttachmentBytesPerRecord * 16 / 9 + kMaxAttachmentsPerRecord * 2048},
    };
    return tables;
}
} // namespace

const std::vector<SideTable>& sideTables()
{
    return all();
}

QStringList sideTableNames()
{
    QStringList names;
    for (const SideTable& side : all())
        names << side.table;
    return names;
}

int sideTableIndex(const QString& table)
{
    const std::vector<SideTable>& tables = all();
    for (std::size_t t = 0; t < tables.size(); ++t)
        if (tables[t].table == table)
            return int(t);
    return -1;
}

std::vector<RecordId> recordIdsWithSide(const Database& database, const SideTable& side)
{
    std::vector<RecordId> ids;
    Statement read = database.prepare(
        QStringLiteral("SELECT s.Id FROM %1 s WHERE EXISTS (SELECT 1 FROM tbFaktaData f WHERE f.Id = s.Id) ORDER BY s.Id")
            .arg(quoteIdentifier(side.table)));
    while (read.step())
        ids.push_back(RecordId::at(read, 0));
    return ids;
}

std::optional<QString> sideClearValue(const Database& database, const SideTable& side, const RecordId& id)
{
    const QString& column = side.sealed.first();
    Statement read = database.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE Id = ?1").arg(quoteIdentifier(column), quoteIdentifier(side.table)));
    read.bindId(1, id);
    if (!read.step())
        return std::nullopt;
    const crypto::RecordKey* key = database.recordKey();
    qsizetype length = 0;
    const char* stored = read.rawText(0, &length);
    QString clear = key && key->isValid() && stored && length > 0
                        ? crypto::decryptField(*key, crypto::fieldPlace(side.table, column), stored, length)
                        : QString();
    if (clear.isEmpty())
        throw Error(QStringLiteral("The record's %1 secret cannot be decrypted with this account's key.")
                        .arg(side.csv.label.isEmpty() ? side.table : side.csv.label));
    return clear;
}

std::optional<QString> sideCsvValue(const Database& database, const SideTable& side, const RecordId& id)
{
    if (side.csv.cell == SideTable::Csv::Cell::Rows)
        return side.csv.rows.read(database, id);
    return sideClearValue(database, side, id);
}

QString sealSideValue(const crypto::RecordKey& key, const SideTable& side, const QString& clear)
{
    const QString& column = side.sealed.first();
    return side.seal ? side.seal(key, column, clear) : crypto::encryptField(key, side.table, column, clear);
}

void writeSideValue(const Database& database, const SideTable& side, const RecordId& id, const QString& sealed)
{
    Statement write = database.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (Id, %2) VALUES (?1, ?2)")
                                           .arg(quoteIdentifier(side.table), quoteIdentifier(side.sealed.first())));
    write.bindId(1, id);
    write.bind(2, sealed);
    write.step();
}

namespace testing {
void addSideTable(const SideTable& side)
{
    all().push_back(side);
}

void removeSideTable(const QString& table)
{
    std::erase_if(all(), [&table](const SideTable& side) { return side.table == table; });
}
} // namespace testing

} // namespace db
