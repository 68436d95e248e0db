#pragma once
// The data layer's own side of RecordPast.h: what its writes of records call, inside their
// transactions, to keep each record's facts, a secret's earlier values and the bin.

#include "db/Database.h"
#include "db/RecordId.h"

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
inline const QString kBrowserPairs = QStringLiteral("tbPasanganBrowser");
inline const QString kBrowserFills = QStringLiteral("tbIzinIsiBrowser");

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
// The paired browsers and the sites each record may be filled on in a browser (BrowserPairs.h), as
// the upgrade to version 7 adds them.
QList<TableSchema> browserTables();
// A record's fields of its own and its files (RecordExtras.h), as the upgrade to version 8 adds
// them; a clear value of a column of each sealed under `key` and held to its table's bounds (an
// Error past one): every write of them seals here, a merge's and a password change's too.
QList<TableSchema> extraTables();
QString sealExtraField(const crypto::RecordKey& key, const QString& column, const QString& clear);
QString sealExtraFile(const crypto::RecordKey& key, const QString& column, const QString& clear);
// A record's two-factor URI as tbRahasia2FA stores it, sealed with `key`; empty when the key is
// wiped or unusable.
QString sealTwoFactor(const crypto::RecordKey& key, const QString& uri);
// Keeps `sealed` as the two-factor secret of the record `id`, replacing any it had.
void writeTwoFactor(const Database& database, const RecordId& id, const QString& sealed);
// The upgrade's step: every record of the category tables gets an id, and the file's time as
// when it was created and changed.
void giveIdsToRecords(Database& database, const UpgradeContext& context);

// platform::Clock::now() in UTC milliseconds since 1970.
qint64 nowMs();

// Whether records of `table` keep facts: the installed category tables do.
bool keepsFacts(const QString& table);

// ---- a row's stored values in one blob (the bin keeps a record so) ----

struct StoredField {
    int type = 5;     // the value's storage class as SQLite names it (5: NULL)
    QByteArray bytes; // TEXT and BLOB, as stored
    qint64 integer = 0;
    double real = 0;
};
// The `count` columns of the statement's row from `firstColumn` on, as stored.
QByteArray packRow(const Statement& st, int firstColumn, int count);
// The same packed row appended to `out`.
void appendRow(QByteArray& out, const Statement& st, int firstColumn, int count);
QByteArray packFields(const std::vector<StoredField>& fields);
// The fields packed in the format `like` was packed in: a row read in the earlier format stays in
// it, so what holds it reads it back as before.
QByteArray packFieldsLike(const std::vector<StoredField>& fields, QByteArrayView like);
// Throws damagedEntry() for bytes that are not a packed row.
std::vector<StoredField> unpackRow(QByteArrayView packed);
Error damagedEntry();
void bindField(const Database& database, Statement& st, int index, const StoredField& field);
// A field as a person reads it: a secret decrypted with the connection's key ("" when it does not
// open), anything else as text.
QString clearText(const Database& database, const TableSchema& table, int column, const StoredField& field);

// Keeps the latest replaced secretHistoryDepth() of a record's entries in `table` (its earlier
// secrets or its previous versions).
void capEntries(const Database& database, const QString& table, const RecordId& id);
// A bin entry of the record `id`, its values packed as stored.
void putBinEntry(const Database& database, const RecordId& id, const QString& table, const QString& name,
                 QByteArrayView packed, qint64 created, qint64 deleted);

} // namespace past
} // namespace db
