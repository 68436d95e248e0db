#pragma once
// The data layer's own side of RecordPast.h: what its writes of records call, inside their
// transactions, to keep each record's facts, a secret's earlier values and the bin.

#include "db/Database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <vector>

namespace crypto {
class RecordKey;
}

namespace db {

struct TableSchema;
struct UpgradeContext;

namespace past {

// The tables' names, as the program's statements spell them and its writes announce them.
inline const QString kFacts = QStringLiteral("tbFaktaData");
inline const QString kPastSecrets = QStringLiteral("tbRiwayatSandi");
inline const QString kBin = QStringLiteral("tbTempatSampah");
inline const QString kMarks = QStringLiteral("tbTandaHapus");
inline const QString kTwoFactor = QStringLiteral("tbRahasia2FA");
inline const QString kVersions = QStringLiteral("tbVersiData");
inline const QString kForgotten = QStringLiteral("tbHapusPermanen");

// The three tables, as the upgrade to version 2 adds them.
QList<TableSchema> tables();
// The deletion marks, as the upgrade to version 3 adds them, and the statement that gives every
// record already in the bin its mark.
QList<TableSchema> markTables();
QString marksOfTheBin();
// The marks of records deleted from the bin for good (RecordPast.h), as the upgrade to version 6
// adds them.
QList<TableSchema> forgottenTables();
// How long the deletion marks and the marks of deletions for good are kept: far longer than any
// bin, so a copy away for months still learns what went meanwhile.
constexpr qint64 kMarksKeptMs = 365LL * 24 * 60 * 60 * 1000;
// The two-factor secrets by record id, as the upgrade to version 4 adds them (TwoFactor.h).
QList<TableSchema> twoFactorTables();
// A record's previous versions by record id, as the upgrade to version 5 adds them.
QList<TableSchema> versionTables();
// A record's two-factor URI as tbRahasia2FA stores it, sealed with `key`; empty when the key is
// wiped or unusable.
QString sealTwoFactor(const crypto::RecordKey& key, const QString& uri);
// The URI a stored value holds, opened with `key`; empty when it does not open.
QString openTwoFactor(const crypto::RecordKey& key, QByteArrayView stored);
// Keeps `sealed` as the two-factor secret of the record `id` (16 bytes), replacing any it had.
void writeTwoFactor(const Database& database, QByteArrayView id, const QString& sealed);
// The upgrade's step: every record of the category tables gets an id, and the file's time as
// when it was created and changed.
void giveIdsToRecords(Database& database, const UpgradeContext& context);

// A new random 128-bit id, as UUID text (version 4).
QString newRecordId();
// platform::Clock::now() in UTC milliseconds since 1970.
qint64 nowMs();

// Whether records of `table` keep facts: the installed category tables do.
bool keepsFacts(const QString& table);

// A record just written at `rowid`: a new id, created and changed `now`.
class NewFacts {
public:
    explicit NewFacts(const Database& database);
    void add(const QString& table, qint64 rowid, qint64 now);
    // Many records of one table, `rowids` climbing: their random ids are handed out in sorted
    // order, so the facts' two keys both grow as they go in.
    void addInOrder(const QString& table, const std::vector<qint64>& rowids, qint64 now);

private:
    Database db_;
    Statement insert_;
};

// A record of `table` at `rowid` changed `now`: its changed time set (a record without facts
// gets them, created now). Returns its id.
QString changed(const Database& database, const QString& table, qint64 rowid, qint64 now);

// The stored value `stored` (text as the column holds it, still encrypted) of a record's
// secret column, replaced `now`: kept, then the record's earlier values capped at
// secretHistoryDepth(). Nothing is kept of an empty value.
void keepPastSecret(const Database& database, const QString& id, const QString& table, const QString& column,
                    const QString& stored, qint64 now);

// ---- a row's stored values in one blob (the bin keeps a record so) ----

struct StoredField {
    int type = 5;     // the value's storage class as SQLite names it (5: NULL)
    QByteArray bytes; // TEXT and BLOB, as stored
    qint64 integer = 0;
    double real = 0;
};
// The `count` columns of the statement's row from `firstColumn` on, as stored.
QByteArray packRow(sqlite3_stmt* st, int firstColumn, int count);
// The same packed row appended to `out`.
void appendRow(QByteArray& out, sqlite3_stmt* st, int firstColumn, int count);
QByteArray packFields(const std::vector<StoredField>& fields);
// Throws damagedEntry() for bytes that are not a packed row.
std::vector<StoredField> unpackRow(QByteArrayView packed);
Error damagedEntry();
void bindField(const Database& database, Statement& st, int index, const StoredField& field);
void bindBlob(const Database& database, Statement& st, int index, QByteArrayView bytes);
// A field as a person reads it: a secret decrypted with the connection's key ("" when it does not
// open), anything else as text.
QString clearText(const Database& database, const TableSchema& table, int column, const StoredField& field);

// A record's id as stored (16 bytes) and as told (UUID text); empty for what is no id.
QString idText(QByteArrayView bytes);
QByteArray idBytes(const QString& id);

// Removes a record's earlier values beyond secretHistoryDepth(), the earliest replaced first.
void capPastSecrets(const Database& database, const QString& id);

// The whole stored row `packed` (packRow over the table's columns) of the record `id` of
// `table`, replaced `now`: kept as its previous version, then its versions capped at
// secretHistoryDepth().
void keepPastVersion(const Database& database, const QString& id, const QString& table, QByteArrayView packed,
                     qint64 now);

// The record of `table` at `rowid`, about to be deleted: its stored values and facts go into the
// bin, its facts row away, and its id is marked deleted `now`.
void moveToBin(const Database& database, const QString& table, qint64 rowid, qint64 now);

} // namespace past
} // namespace db
