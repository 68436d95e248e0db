#pragma once
// The browsers paired with an account, and the sites each record was filled on, in the account's
// own database (two tables of their own, added by the upgrade to version 7). A pair keeps the
// browser's public key and ktn's own secret key of that pair sealed under the account's key with
// the table's place as associated data, as a record's secrets are; its name, when it was paired
// and when it was last used stay clear (they are shown in the list of paired browsers). Neither
// table rides with records: a merge, a sync file and ktn's CSV leave them alone; a backup and a
// restore carry them with the whole file, and a change of the login password seals the keys again
// (db/Rekey.cpp, as every sealed column an upgrade adds). A record deleted for good takes its
// sites with it (RecordStore's removal of a bin entry).
//
// Tables: tbPasanganBrowser (Id: the pair's 16 bytes, Nama, KunciBrowser and KunciSendiri: the
// keys' base64 sealed as "tbPasanganBrowser.<column>", Dipasangkan and Dipakai: UTC milliseconds)
// and tbIzinIsiBrowser (Id: the record's id, Host), both without rowids.

#include "crypto/Secrets.h"
#include "db/RecordId.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace db {

class Database;

// The longest browser name kept, in characters (the extension sends its own, e.g. "Chromium on
// laptop"); a longer one is cut, not refused.
inline constexpr qsizetype kMaxBrowserNameLength = 64;
// A browser's name as it is kept and shown: blanks around it dropped, at most
// kMaxBrowserNameLength characters, never half of a character that takes two.
QString keptBrowserName(const QString& name);

struct BrowserPairListing {
    QString id;        // random, 16 bytes in lower-case hex; what the extension names its pair by
    QString name;
    QDateTime pairedAt; // UTC
    QDateTime lastUsed; // UTC; null when never used since the pairing
};

struct BrowserPair {
    QString id;
    QString name;
    QByteArray browserPublic;  // 32 bytes
    crypto::GuardedBytes ownSecret; // 32 bytes
};

// The pairs, oldest first, without their keys.
std::vector<BrowserPairListing> browserPairs(const Database& database);
// One pair with its keys opened; none for an id no pair has. Throws an Error when its sealed
// values do not open under the connection's key.
std::optional<BrowserPair> browserPair(const Database& database, const QString& id);
// Keeps a new pair in one transaction and gives its id. Throws an Error (nothing written) for a
// key that is not 32 bytes or a connection without a key.
QString addBrowserPair(Database& database, const QString& name, const QByteArray& browserPublic,
                       const crypto::GuardedBytes& ownSecret, const QDateTime& pairedAt);
void markBrowserPairUsed(Database& database, const QString& id, const QDateTime& at);
// Removes the pair; nothing happens for an id no pair has.
void removeBrowserPair(Database& database, const QString& id);

// Whether the person allowed `recordId` to be filled on `host` (lower case, as SiteMatch's Origin
// holds it), and keeping that answer.
bool fillAllowed(const Database& database, const RecordId& recordId, const QString& host);
void allowFill(Database& database, const RecordId& recordId, const QString& host);

// The tables as ChangeFeed names a write to them.
QString browserPairsTable();
QString browserFillsTable();

} // namespace db
