#pragma once

#include "db/Error.h"
#include "db/RecordId.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace db {

class Database;

// What a user database keeps beside the records of its categories, in tables of its own that the
// upgrade to version 2 adds (the categories' tables keep their shape):
// - tbFaktaData: one row a record: its category's table, its rowid, a random 128-bit id (a RecordId,
//   its 16 bytes), and when it was created and last changed (UTC, milliseconds). Every write of
//   records keeps it in the same transaction; a record's id outlives its rowid (a delete, a
//   restore from the bin).
// - tbRiwayatSandi: a secret's earlier values (a password, an answer, a serial key), stored
//   encrypted as the secret is, with the time each was replaced, by record id: a save that changes
//   a secret keeps the old value, the newest secretHistoryDepth() per record.
// - tbTempatSampah: the deleted records: id, table, the name a list shows, the row's values as
//   stored (its secrets still encrypted), created and deleted times. A delete moves a record
//   there in the transaction that removes it from its category.
// - tbTandaHapus (the upgrade to version 3): a deleted record's id, table and when it was
//   deleted, written with its bin entry and kept when the bin lets it go for good, so a merge
//   with another copy of the account knows the record was deleted; a record that comes back
//   with that id drops it. Kept a year (longer when the bin keeps its records longer).
// - tbVersiData (the upgrade to version 5): a record's previous versions, by record id: the
//   whole row as it was stored before a save replaced it (its secrets still encrypted) and when
//   it was replaced, the newest secretHistoryDepth() a record. They stay while the record is in
//   the bin and go with it for good.
// - tbHapusPermanen (the upgrade to version 6): a record deleted from the bin for good, by a
//   person or the bin's purge: its id, table and the time of the deletion whose bin entry went.
//   No values. A merge takes it from copy to copy, so another copy's bin does not bring the
//   record back. Kept as long as the deletion marks.

// The times are platform::Clock::now() (tests fix it), read once a write, in UTC milliseconds
// since 1970.
struct RecordFacts {
    RecordId id;
    qint64 createdMs = 0;
    qint64 changedMs = 0;
};

// The facts of a category's record by its rowid; none for a row no write of the program made
// (a file written by something else) until its next change.
std::optional<RecordFacts> recordFacts(const Database& database, const QString& table, qint64 rowid);
// The facts of many records of one table at once (one statement), in the order of `rowids`.
std::vector<std::optional<RecordFacts>> recordFacts(const Database& database, const QString& table,
                                                    const std::vector<qint64>& rowids);

// Where the live record `id` stands: its category's table and its rowid; none for a null id, one
// no record has, or one in the bin (what is asked of by id from outside: the browser's requests).
struct RecordPlace {
    QString table;
    qint64 rowid = 0;
};
std::optional<RecordPlace> recordPlace(const Database& database, const RecordId& id);

// ---- a secret's past ----

// How many earlier values of each secret are kept (0 to 100, 10 by default). The settings set
// it when they are read or changed; trimSecretHistory applies a smaller number to what is kept.
void setSecretHistoryDepth(int depth);
int secretHistoryDepth();

// One earlier value of a record's secret, without the value itself.
struct PastSecret {
    qint64 entry = 0; // the history row's rowid
    QString column;   // the secret's column in the category's table
    qint64 replacedMs = 0;
};
// The earlier values of a record's secrets, the latest replaced first.
std::vector<PastSecret> pastSecrets(const Database& database, const RecordId& recordId);
// One earlier value, decrypted with the connection's record key (read only when asked for:
// Copy, Show one, Use again). Throws an Error when it is gone or cannot be decrypted.
QString pastSecretValue(const Database& database, qint64 entry);
// Keeps the latest replaced `depth` of each record's earlier values and of its previous versions and
// removes the rest (0: all), in one transaction.
void trimSecretHistory(Database& database, int depth);

// ---- a record's previous versions ----

// One previous version of a record, without its values.
struct PastVersion {
    qint64 entry = 0; // the version row's rowid
    qint64 replacedMs = 0;
};
// The previous versions of a record, the latest replaced first.
std::vector<PastVersion> pastVersions(const Database& database, const RecordId& recordId);
// One previous version's values, in its table's column order, as (column, clear text): a secret
// decrypted with the connection's record key ("" when it does not open) when `secretsToo`, else
// "". Throws an Error when the version is gone or its stored row is damaged.
std::vector<std::pair<QString, QString>> pastVersionValues(const Database& database, qint64 entry, bool secretsToo);

// ---- the bin ----

struct BinEntry {
    qint64 entry = 0; // the bin row's rowid
    RecordId id;      // the record's id, kept when it comes back
    QString table;    // its category's table
    QString name;     // its name as the category's list shows it
    qint64 deletedMs = 0;
};
// Every record in the bin, newest deletion first.
std::vector<BinEntry> binEntries(const Database& database);

enum class BinRestore {
    Restored,  // back in its category with its id, gone from the bin
    NameTaken, // `nameTaken` said so: nothing written, the record stays in the bin
    Gone,      // no such entry (restored or deleted meanwhile)
};
// Puts a record back into its category, its stored values (secrets still encrypted) in a new row,
// its id and created time kept, changed now (never before it was deleted), its deletion mark
// dropped, in one transaction. `nameTaken` is asked first with the record's
// values in the table's column order, decrypted: whether the category already holds a record of
// that name, as the editor's check would say.
BinRestore restoreFromBin(Database& database, qint64 entry,
                          const std::function<bool(const QString& table, const QStringList& values)>& nameTaken);
// Removes a record from the bin for good (with any earlier entry of it), its earlier secrets,
// previous versions and 2FA secret with it, and marks it so; its deletion mark stays.
void deleteFromBin(Database& database, qint64 entry);
// Removes every record deleted before `deletedBeforeMs` for good, as deleteFromBin does, and the
// marks older than both that and a year, in one transaction; returns how many records went.
int purgeBin(Database& database, qint64 deletedBeforeMs);

// A deletion mark: a record's id, its category's table and when it was deleted.
struct DeletionMark {
    RecordId id;
    QString table;
    qint64 deletedMs = 0;
};
// Every deletion mark, in id order.
std::vector<DeletionMark> deletionMarks(const Database& database);

} // namespace db
