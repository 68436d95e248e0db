/*
 * Stores an account's browser pairings and its per-record fill permissions in two tables of the
 * account database. Pair keys pass through sealKey on the way in and openKey on the way out, both
 * using the connection's record key, while listing pairs and the permission calls need no key
 * here. Ids travel as hex text outside and as 16 raw bytes inside, with idBytes converting between
 * them. Each write runs in its own transaction naming the table it touches and must reach commit.
 */
#include "db/BrowserPairs.h"

#include "crypto/PairChannel.h"
#include "crypto/Secrets.h"
#include "crypto/Wipe.h"
#include "db/Database.h"
#include "db/RecordPastWrites.h"
#include "db/Schema.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace db {

namespace {

using past::kBrowserFills;
using past::kBrowserPairs;
// These names serve both as column names and as part of the associated data the keys are sealed
// under, so renaming one would stop stored keys from opening. The SQL below spells them out again.
const QString kBrowserKey = QStringLiteral("KunciBrowser");
const QString kOwnKey = QStringLiteral("KunciSendiri");

// A key is sealed as the base64 of its bytes, bound to its table and column like every secret.
QString sealKey(const crypto::RecordKey& key, const QString& column, const unsigned char* bytes, std::size_t size)
{
    QString clear =
        QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size)).toBase64());
    // Set before encryption so that the clear base64 is wiped on the throwing path too.
    const auto wipeClear = qScopeGuard([&clear] { crypto::wipe(clear); });
    const QString sealed = crypto::encryptField(key, kBrowserPairs, column, clear);
    if (sealed.isEmpty())
        throw Error(QStringLiteral("The browser's keys could not be encrypted; nothing was written."));
    return sealed;
}

// The opened key of a column: 32 bytes into `out`, or an Error.
void openKey(const crypto::RecordKey& key, const QString& column, const QString& stored, unsigned char* out)
{
    // A value that does not open comes back as an empty string, which decodes to zero bytes and so
    // ends in the size check below.
    QString clear = crypto::decryptField(key, kBrowserPairs, column, stored);
    const auto wipeClear = qScopeGuard([&clear] { crypto::wipe(clear); });
    QByteArray latin = clear.toLatin1();
    const auto wipeLatin = qScopeGuard([&latin] { crypto::wipeBytes(latin.data(), std::size_t(latin.size())); });
    QByteArray bytes = QByteArray::fromBase64(latin);
    const auto wipeBytes = qScopeGuard([&bytes] { crypto::wipeBytes(bytes.data(), std::size_t(bytes.size())); });
    // This check also bounds the copy: `out` has room for exactly kPairKeyBytes, so no other
    // length may get past here.
    if (bytes.size() != crypto::kPairKeyBytes)
        throw Error(QStringLiteral("A paired browser's keys do not open with the account's key; pair the browser "
                                   "again."));
    std::copy(bytes.cbegin(), bytes.cend(), out);
}

// 16 bytes are written as 32 hex digits, the length idBytes insists on; change the two together.
constexpr int kPairIdBytes = 16;

// A pair's id as the table keeps it; empty (no pair's) for a text that is not 32 hex digits.
QByteArray idBytes(const QString& id)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{32}$"));
    // Stored ids are 16 bytes long, so the empty value matches no row: a malformed id reads as
    // unknown, and an update or delete with it touches nothing. Upper-case digits give the same
    // bytes as lower-case ones.
    return hex.match(id).hasMatch() ? QByteArray::fromHex(id.toLatin1()) : QByteArray("");
}

QDateTime utcOf(const Statement& st, int column)
{
    return st.isNull(column) ? QDateTime() : QDateTime::fromMSecsSinceEpoch(st.int64(column), Qt::UTC);
}

} // namespace

QString keptBrowserName(const QString& name)
{
    QString kept = name.trimmed().left(kMaxBrowserNameLength);
    // The cut counts UTF-16 units. With 63 letters followed by an emoji, left(64) keeps the
    // letters and the emoji's first half; dropping that half leaves 63 units.
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept;
}

QString browserPairsTable()
{
    return kBrowserPairs;
}

QString browserFillsTable()
{
    return kBrowserFills;
}

namespace past {
QList<TableSchema> browserTables()
{
    // When it was paired and last used: UTC milliseconds since 1970, the last use NULL until then.
    TableSchema pairs{kBrowserPairs, {"Id", "Nama", kBrowserKey, kOwnKey, "Dipasangkan", "Dipakai"}};
    // The id is kept as its 16 bytes, as every table keyed by an id without rowids keeps it.
    pairs.types = {"BLOB NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL", "INTEGER NOT NULL", "INTEGER"};
    // Must name each sealed column of the table; the other columns hold clear values.
    pairs.secrets = {kBrowserKey, kOwnKey};
    pairs.primaryKey = {"Id"};
    pairs.withoutRowid = true;
    TableSchema fills{kBrowserFills, {"Id", "Host"}};
    fills.types = {"BLOB NOT NULL", "TEXT NOT NULL"};
    // The pair of columns is the key, so one record can have many hosts but each host only once,
    // which the INSERT OR IGNORE in allowFill relies on.
    fills.primaryKey = {"Id", "Host"};
    fills.withoutRowid = true;
    return {pairs, fills};
}
} // namespace past

std::vector<BrowserPairListing> browserPairs(const Database& database)
{
    std::vector<BrowserPairListing> pairs;
    // Id breaks ties between pairs made in the same millisecond, which keeps the order stable.
    Statement read = database.prepare(
        QStringLiteral("SELECT Id, Nama, Dipasangkan, Dipakai FROM tbPasanganBrowser ORDER BY Dipasangkan, Id"));
    while (read.step())
        pairs.push_back({QString::fromLatin1(read.blob(0).toHex()), read.text(1), utcOf(read, 2), utcOf(read, 3)});
    return pairs;
}

std::optional<BrowserPair> browserPair(const Database& database, const QString& id)
{
    Statement read = database.prepare(
        QStringLiteral("SELECT Nama, KunciBrowser, KunciSendiri FROM tbPasanganBrowser WHERE Id = ?1"));
    read.bindBlob(1, idBytes(id));
    // Looked up before the key is checked, so an unknown id gives no pair even on a connection
    // without a key.
    if (!read.step())
        return std::nullopt;
    const crypto::RecordKey* key = database.recordKey();
    if (!key || !key->isValid())
        throw Error(QStringLiteral("The connection holds no key for the account's secrets; nothing was read."));
    BrowserPair pair;
    pair.id = id;
    pair.name = read.text(0);
    pair.browserPublic = QByteArray(crypto::kPairKeyBytes, '\0');
    openKey(*key, kBrowserKey, read.text(1), reinterpret_cast<unsigned char*>(pair.browserPublic.data()));
    pair.ownSecret = crypto::GuardedBytes(crypto::kPairKeyBytes);
    // Checked before openKey, which would otherwise write 32 bytes through a null pointer.
    if (pair.ownSecret.isEmpty())
        throw Error(QStringLiteral("No guarded memory is left for a paired browser's key."));
    openKey(*key, kOwnKey, read.text(2), pair.ownSecret.data());
    return pair;
}

QString addBrowserPair(Database& database, const QString& name, const QByteArray& browserPublic,
                       const crypto::GuardedBytes& ownSecret, const QDateTime& pairedAt)
{
    if (browserPublic.size() != crypto::kPairKeyBytes || ownSecret.isEmpty() ||
        ownSecret.size() != crypto::kPairKeyBytes)
        throw Error(QStringLiteral("A browser's key is not 32 bytes long; the browser was not paired."));
    const crypto::RecordKey& key = database.keyForWrite();
    const QByteArray id = crypto::randomBytes(kPairIdBytes);
    // Both keys are sealed before the transaction opens, so a failed encryption throws before any
    // write has begun.
    const QString sealedBrowser =
        sealKey(key, kBrowserKey, reinterpret_cast<const unsigned char*>(browserPublic.constData()),
                std::size_t(browserPublic.size()));
    const QString sealedOwn = sealKey(key, kOwnKey, ownSecret.data(), ownSecret.size());
    Database::Transaction transaction(database, {kBrowserPairs});
    // Dipakai is left out and so starts as NULL, which browserPairs turns into a null lastUsed
    // until markBrowserPairUsed sets it.
    Statement write = database.prepare(QStringLiteral("INSERT INTO tbPasanganBrowser (Id, Nama, KunciBrowser, "
                                                      "KunciSendiri, Dipasangkan) VALUES (?1, ?2, ?3, ?4, ?5)"));
    write.bindBlob(1, id);
    write.bind(2, keptBrowserName(name));
    write.bindUtf8(3, sealedBrowser.toUtf8());
    write.bindUtf8(4, sealedOwn.toUtf8());
    write.bindInt(5, pairedAt.toMSecsSinceEpoch());
    write.step();
    transaction.commit();
    return QString::fromLatin1(id.toHex());
}

void markBrowserPairUsed(Database& database, const QString& id, const QDateTime& at)
{
    // An id without a row updates nothing and raises no error, so a pair removed in the meantime
    // is not brought back.
    Database::Transaction transaction(database, {kBrowserPairs});
    Statement write = database.prepare(QStringLiteral("UPDATE tbPasanganBrowser SET Dipakai = ?2 WHERE Id = ?1"));
    write.bindBlob(1, idBytes(id));
    write.bindInt(2, at.toMSecsSinceEpoch());
    write.step();
    transaction.commit();
}

void removeBrowserPair(Database& database, const QString& id)
{
    Database::Transaction transaction(database, {kBrowserPairs});
    Statement remove = database.prepare(QStringLiteral("DELETE FROM tbPasanganBrowser WHERE Id = ?1"));
    remove.bindBlob(1, idBytes(id));
    remove.step();
    transaction.commit();
}

bool fillAllowed(const Database& database, const RecordId& recordId, const QString& host)
{
    if (recordId.isNull() || host.isEmpty())
        return false;
    Statement read = database.prepare(QStringLiteral("SELECT 1 FROM tbIzinIsiBrowser WHERE Id = ?1 AND Host = ?2"));
    read.bindId(1, recordId);
    read.bind(2, host.toLower());
    return read.step();
}

void allowFill(Database& database, const RecordId& recordId, const QString& host)
{
    // Throws where fillAllowed merely answers false, because a permission dropped silently would
    // look as if it had been kept.
    if (recordId.isNull() || host.isEmpty())
        throw Error(QStringLiteral("No record or no site was given; the answer was not kept."));
    Database::Transaction transaction(database, {kBrowserFills});
    // Allowing the same record and host again hits the primary key and is ignored, so repeating
    // the call is harmless.
    Statement write =
        database.prepare(QStringLiteral("INSERT OR IGNORE INTO tbIzinIsiBrowser (Id, Host) VALUES (?1, ?2)"));
    write.bindId(1, recordId);
    write.bind(2, host.toLower());
    write.step();
    transaction.commit();
}

} // namespace db
