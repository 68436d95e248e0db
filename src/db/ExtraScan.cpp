#include "db/ExtraScan.h"

#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/RecordExtras.h"

#include <algorithm>

namespace db {

namespace {

// A sealed value opened, the mark a value that may be empty carries taken off when `marked`.
QString opened(const crypto::RecordKey* key, const QByteArray& place, const QByteArray& stored, bool marked)
{
    QString clear = key && key->isValid() && !stored.isEmpty()
                        ? crypto::decryptField(*key, place, stored.constData(), stored.size())
                        : QString();
    if (clear.isEmpty() || (marked && !clear.startsWith(u'=')))
        throw Error(QStringLiteral("A record's extra data cannot be decrypted with this account's key."));
    if (marked)
        clear.remove(0, 1);
    return clear;
}

// The rows of `side` that `filter` keeps (Id, Urutan, Nama, then what `columns` selects: its
// secret mark and its value or NULL) of the live records, by their category table, in their
// records' order and then their own; `places` keeps where those records stand.
//
// The side table is read in its own order, and each record it names looked up once by its id:
// a join would look up every row's record, and a scan of the facts that of every record.
std::map<QString, std::vector<ExtraRows::Row>> liveRows(const Database& database, const QString& side,
                                                        const char* columns, const char* filter,
                                                        std::map<QByteArray, ExtraRows::Place>& places)
{
    Statement read = database.prepare(QStringLiteral("SELECT Id, Urutan, Nama, %1 FROM %2%3")
                                          .arg(QLatin1String(columns), quoteIdentifier(side), QLatin1String(filter)));
    Statement where = database.prepare(QStringLiteral("SELECT Tabel, Baris, Diubah FROM tbFaktaData WHERE Id = ?1"));
    std::map<QString, std::vector<ExtraRows::Row>> rows;
    while (read.step()) {
        const QByteArray id = read.blob(0);
        auto place = places.find(id);
        if (place == places.end()) {
            where.bindBlob(1, id);
            // A record in the bin has no facts: its rows are left out.
            const ExtraRows::Place found =
                where.step() ? ExtraRows::Place{where.text(0), where.int64(1), id, where.int64(2)} : ExtraRows::Place{};
            where.reset();
            place = places.emplace(id, found).first;
        }
        if (place->second.table.isEmpty())
            continue;
        rows[place->second.table].push_back(
            {&place->second, read.int64(1), read.blob(2), read.blob(4), read.int64(3) != 0});
    }
    for (auto& [table, list] : rows)
        std::sort(list.begin(), list.end(), [](const ExtraRows::Row& a, const ExtraRows::Row& b) {
            return a.place->rowid != b.place->rowid ? a.place->rowid < b.place->rowid : a.order < b.order;
        });
    return rows;
}

const QString kName = QStringLiteral("Nama");

} // namespace

ExtraRows ExtraRows::read(const Database& database, FieldValues values, bool fileNames)
{
    ExtraRows rows;
    rows.key_ = database.sharedRecordKey();
    rows.values_ = values;
    // The values not asked for are not even read, nor a clear field at all for SecretOnes.
    rows.fields_ =
        values == FieldValues::SecretOnes
            ? liveRows(database, customFieldTable(), "Rahasia, Nilai", " WHERE Rahasia = 1", rows.places_)
            : liveRows(database, customFieldTable(), "Rahasia, CASE WHEN Rahasia = 0 THEN Nilai END", "", rows.places_);
    // A file's bytes, last in its row, are never read.
    if (fileNames)
        rows.files_ = liveRows(database, attachmentTable(), "0, NULL", "", rows.places_);
    return rows;
}

void ExtraRows::visitFields(const QString& table, const std::function<void(FieldSeen& field)>& visit) const
{
    const auto list = fields_.find(table);
    if (list == fields_.end())
        return;
    const QByteArray namePlace = crypto::fieldPlace(customFieldTable(), kName);
    const QByteArray valuePlace = crypto::fieldPlace(customFieldTable(), QStringLiteral("Nilai"));
    const bool secrets = values_ == FieldValues::SecretOnes;
    FieldSeen field;
    for (const Row& row : list->second) {
        field.table = row.place->table;
        field.rowid = row.place->rowid;
        field.id = RecordId::fromBytes(row.place->id);
        field.changedMs = row.place->changedMs;
        field.name = opened(key_.get(), namePlace, row.name, false);
        field.secret = row.secret;
        field.value = row.secret == secrets ? opened(key_.get(), valuePlace, row.value, true) : QString();
        visit(field);
        crypto::wipe(field.name);
        crypto::wipe(field.value);
    }
}

void ExtraRows::visitFileNames(const QString& table,
                               const std::function<void(qint64 rowid, QString& name)>& visit) const
{
    const auto list = files_.find(table);
    if (list == files_.end())
        return;
    const QByteArray namePlace = crypto::fieldPlace(attachmentTable(), kName);
    for (const Row& row : list->second) {
        QString name = opened(key_.get(), namePlace, row.name, false);
        visit(row.place->rowid, name);
        crypto::wipe(name);
    }
}

std::vector<QString> ExtraRows::tables() const
{
    std::vector<QString> tables;
    for (const auto& [table, list] : fields_)
        tables.push_back(table);
    for (const auto& [table, list] : files_)
        if (!fields_.contains(table))
            tables.push_back(table);
    return tables;
}

void scanCustomFields(const Database& database, const QString& table, FieldValues values,
                      const std::function<void(FieldSeen& field)>& visit)
{
    const ExtraRows rows = ExtraRows::read(database, values, false);
    for (const QString& t : table.isEmpty() ? rows.tables() : std::vector<QString>{table})
        rows.visitFields(t, visit);
}

} // namespace db
