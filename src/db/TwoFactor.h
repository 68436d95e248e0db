#pragma once

#include "db/RecordId.h"

#include <QString>
#include <optional>
#include <vector>

namespace db {

class Database;

// A record's two-factor secret: its otpauth://totp/ URI, kept in tbRahasia2FA (the upgrade to
// version 4 adds it) by the record's id, encrypted as a record's secrets are under the account's
// key with the table's own place as associated data. A record in the bin keeps its secret, so a
// restore brings it back; the bin letting the record go for good takes the secret with it.

// The longest address kept, in UTF-8 bytes: far beyond any a site hands out, and its sealed form
// stays within what a merge takes from another copy.
inline constexpr qsizetype kMaxTwoFactorUriBytes = 8192;
// Whether `uri`, the address as it is stored, is short enough to keep. The one bound on a secret:
// every write applies it, and so do the readers of what a person or a file hands in (the import,
// the 2FA dialog), to the address they will store, not the text they read.
bool twoFactorUriFits(const QString& uri);
// The table the secrets are kept in, as ChangeFeed names a write to it.
QString twoFactorTable();

// A record's id comes as a RecordId: text from a file or a list is turned into one (and refused
// when it is no id) where it is read. Each of the three below throws an Error for a null id.

// The record's URI, decrypted; none when it keeps no secret. Throws an Error when the stored
// value does not open under the connection's key. The caller wipes the text when done.
std::optional<QString> twoFactorSecret(const Database& database, const RecordId& recordId);
// Keeps `uri` as the secret of the live record `recordId`, replacing any it had, in one
// transaction. Throws an Error for an id no record of a category has, an empty URI, one longer
// than kMaxTwoFactorUriBytes, or a connection without a key.
void setTwoFactorSecret(Database& database, const RecordId& recordId, const QString& uri);
// Removes the record's secret, if it has one.
void removeTwoFactorSecret(Database& database, const RecordId& recordId);
// The ids of the records in the categories (not the bin) that keep a secret, in id order.
std::vector<RecordId> recordIdsWithTwoFactor(const Database& database);

} // namespace db
