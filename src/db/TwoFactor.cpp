#include "db/TwoFactor.h"

#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/RecordPastWrites.h"
#include "db/RecordStore.h"
#include "db/Schema.h"
#include "db/SideTables.h"

#include <sqlite3.h>

namespace db {

using past::kTwoFactor;

QString twoFactorTable()
{
    return kTwoFactor;
}

bool twoFactorUriFits(const QString& uri)
{
    // Counted in place: a UTF-8 copy would be one more copy of the secret to wipe.
    qsizetype bytes = 0;
    for (const QChar c : uri)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    return bytes <= kMaxTwoFactorUriBytes;
}

namespace past {
QList<TableSchema> twoFactorTables()
{
    TableSchema secrets{kTwoFactor, {"Id", "Nilai"}};
    secrets.types = {"BLOB NOT NULL", "TEXT NOT NULL"};
    secrets.secrets = {"Nilai"};
    secrets.primaryKey = {"Id"};
    secrets.withoutRowid = true;
    return {secrets};
}

QString sealTwoFactor(const crypto::RecordKey& key, const QString& uri)
{
    // Every write seals here, so none keeps a value a merge elsewhere would have to refuse.
    if (!twoFactorUriFits(uri))
        throw Error(QStringLiteral("The 2FA secret is too long to keep; nothing was written."));
    return crypto::encryptField(key, kTwoFactor, QStringLiteral("Nilai"), uri);
}

void writeTwoFactor(const Database& database, const RecordId& id, const QString& sealed)
{
    Statement write =
        database.prepare(QStringLiteral("INSERT OR REPLACE INTO tbRahasia2FA (Id, Nilai) VALUES (?1, ?2)"));
    write.bindId(1, id);
    write.bind(2, sealed);
    write.step();
}
} // namespace past

namespace {

const RecordId& idOrThrow(const RecordId& id)
{
    if (id.isNull())
        throw Error(QStringLiteral("No record's id was given; nothing was read or written."));
    return id;
}

// The secret is part of its record: a merge lets it follow the side whose change stands, so
// setting or removing it is a change of the record.
void changedNow(const Database& database, const RecordId& id)
{
    RecordStore(database).touch(id, past::nowMs());
}
} // namespace

std::optional<QString> twoFactorSecret(const Database& database, const RecordId& recordId)
{
    return sideClearValue(database, sideTables()[std::size_t(sideTableIndex(kTwoFactor))], idOrThrow(recordId));
}

void setTwoFactorSecret(Database& database, const RecordId& recordId, const QString& uri)
{
    const RecordId id = idOrThrow(recordId);
    if (uri.isEmpty())
        throw Error(QStringLiteral("An empty 2FA secret is not kept; nothing was written."));
    const crypto::RecordKey& key = database.keyForWrite();
    const QString sealed = past::sealTwoFactor(key, uri);
    if (sealed.isEmpty())
        throw Error(QStringLiteral("The 2FA secret could not be encrypted; nothing was written."));
    Database::Transaction transaction(database, {kTwoFactor, past::kFacts});
    // Only a record that lives in a category gets a secret: one kept for no record would stay
    // in the file with nothing to show or remove it.
    Statement live = database.prepare(QStringLiteral("SELECT 1 FROM tbFaktaData WHERE Id = ?1"));
    live.bindId(1, id);
    if (!live.step())
        throw Error(QStringLiteral("No record has the id %1; the 2FA secret was not kept.").arg(id.text()));
    live.reset();
    past::writeTwoFactor(database, id, sealed);
    changedNow(database, id);
    transaction.commit();
}

void removeTwoFactorSecret(Database& database, const RecordId& recordId)
{
    const RecordId id = idOrThrow(recordId);
    Database::Transaction transaction(database, {kTwoFactor, past::kFacts});
    Statement remove = database.prepare(QStringLiteral("DELETE FROM tbRahasia2FA WHERE Id = ?1 RETURNING 1"));
    remove.bindId(1, id);
    const bool removed = remove.step();
    while (remove.step()) {
    }
    if (removed)
        changedNow(database, id);
    transaction.commit();
}

std::vector<RecordId> recordIdsWithTwoFactor(const Database& database)
{
    std::vector<RecordId> ids;
    Statement read = database.prepare(QStringLiteral(
        "SELECT s.Id FROM tbRahasia2FA s WHERE EXISTS (SELECT 1 FROM tbFaktaData f WHERE f.Id = s.Id) ORDER BY s.Id"));
    while (read.step())
        ids.push_back(RecordId::at(read, 0));
    return ids;
}

} // namespace db
