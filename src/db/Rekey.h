#pragma once
// An account's files sealed again under another record key: what a change of the login password
// does below the windows, and what the next login finishes or undoes of one that was cut off.
//
// The road (rekeyAccount), every step of it on connections of its own:
//  1. each file of the account (rekeyedFiles: data.vtd, then every copy an upgrade kept beside it)
//     is copied beside itself into "<file>.rekey" (owner-only, never through a link) by SQLite's
//     backup, each page opened under the old page key and sealed under the new key's page subkey
//     as it is copied (Database::snapshotUnder), while the digest of the old file's rows is read
//     on threads of their own; then, in one transaction of the copy (no journal: a private copy
//     that fails is thrown away), the values worked out on the road's threads, batch by batch,
//     every field-sealed value sealed again
//     under the new key in the form it had (enc1 stays enc1, the padded enc2 stays padded): the
//     categories' secrets, their earlier values (tbRiwayatSandi), the secrets inside the packed
//     rows of the previous versions and of the bin (packed again in the format they were read
//     in), the side tables' sealed columns (by each table's own seal), and tbDataLogin's Password
//     given the new verifier; the copy synced while it is opened under the new key and held to
//     quick_check and to a digest of every row in clear (clearRowDigest, read on threads) equal
//     to the old file's;
//  2. the marker ("data.vtd.rekeying" in the user's folder, naming the copies) written and synced;
//  3. the point of no return: one transaction of the login database, in which the account's row
//     (only the one that still holds the old verifier) takes the new verifier and its account
//     secrets (the biography, the secret question) are sealed again under the new key;
//  4. each copy renamed over its file, the folder synced, the marker removed.
// A cancel (progress answering false) or a failure before 3 removes every copy and the marker and
// changes nothing. Nothing after 3 throws: what could not be renamed is named in the outcome, the
// marker stays, and the next login finishes it.
//
// At a login (settleRekey, from login::checkLogin once the typed password took tbLogin's
// verifier, before the user database is opened): with the marker, each copy that opens under the
// typed password's key and whose login record holds that verifier is renamed into place (the
// commit was made), any other is removed (it was not); without the marker every copy is removed.
// The old password therefore logs in until the commit and the new one from it on, and at every
// moment one whole set of files belongs to the verifier in tbLogin.
//
// The caller keeps every other connection to the account's files closed for the whole road: a
// write made meanwhile would land in the file the copy replaces.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace crypto {
class RecordKey;
}

namespace db {

class Database;
struct DatabaseOwner;

// The files of the account whose user database is at `path` that a change of key seals again:
// the database, then each copy an upgrade kept beside it ("<file>.v<N>", keptCopyPath) in the
// order of their names. A link is never counted.
QStringList rekeyedFiles(const QString& path);
// Where the copy of `file` sealed under the new key is written: "<file>.rekey".
QString rekeyCopyPath(const QString& file);
// The marker of a change that may have passed its point of no return, beside the user database at
// `path`: "<path>.rekeying".
QString rekeyMarkerPath(const QString& path);

struct AccountRekey {
    QString storedName;    // tbLogin's Nama_Pengguna, as stored
    QString userDatabase;  // userDatabasePath(storedName)
    QString loginDatabase; // loginDatabasePath()
    QString oldVerifier;   // tbLogin's Password now
    QString newVerifier;
    const crypto::RecordKey* from = nullptr; // the record key of oldVerifier
    const crypto::RecordKey* to = nullptr;   // the record key of newVerifier
    // Told once every copy is written and checked, just before the marker: from here on a cancel
    // is no longer heard.
    std::function<void()> noReturn = {};
};

struct RekeyOutcome {
    bool changed = false; // false: cancelled, nothing of the attempt left
    // After the commit: the files whose copies could not be renamed into place yet.
    QStringList unplaced;
};

// The road above. `progress` (done, total) is asked often until the marker; false cancels. Throws
// an Error before the commit (nothing changed; Kind::Changed when the account's row no longer
// holds the old verifier); never after it.
RekeyOutcome rekeyAccount(const AccountRekey& rekey, const std::function<bool(qint64 done, qint64 total)>& progress = {});

// Finishes or undoes what a cut-off change left beside the user database at `path`, for the
// account `owner` (its verifier as tbLogin holds it) whose key `key` is. Throws an Error, leaving
// every file as it is, when neither the copy nor the database belongs to the verifier.
void settleRekey(const QString& path, const DatabaseOwner& owner, const crypto::RecordKey& key);

// The private copy of a user database at `path` (nothing else has it open; no journal is written,
// so a failure leaves it unusable and the caller throws it away: a backup's snapshot laid out in a
// temporary file), sealed under `from` or plain as an earlier release kept it, made the same
// records under `to`: the pages and every field-sealed value as rekeyAccount seals them, its login
// record given `newVerifier`, then held to quick_check and to the digest of its rows before.
// Throws an Error, a value that does not open under `from` included.
void sealPrivateCopyAgain(const QString& path, const crypto::RecordKey& from, const crypto::RecordKey& to,
                          const QString& newVerifier);

// A digest of every row of every table of `database` in clear: each value as stored, but every
// field-sealed one opened with `key` (the secrets inside packed rows included) and tbDataLogin's
// Password left out, so two files that hold the same records under two keys give the same digest.
// Throws an Error when a sealed value does not open under `key`.
QByteArray clearRowDigest(const Database& database, const crypto::RecordKey& key);

// The places a sealed value of a user database may be bound to, "table.column": every secret
// column of the user tables and of those an upgrade adds, and of the login database's account
// secrets; what a scan for values under an old key tries.
QStringList sealedPlaces();

namespace testing {
// Tests only: runs at each step of rekeyAccount that writes or renames, so a test can end the
// process there. For the k-th file of rekeyedFiles (0: the database): 10k+1 its copy written,
// 10k+2 its pages sealed (a plain kept copy's sealed in place), 10k+3 its values sealed again,
// 10k+4 the copy checked; then 50 the
// marker written, 51 the login database's transaction about to commit, 52 committed, 60+k the
// k-th copy renamed into place, 70 the marker removed.
void setRekeyStepHook(std::function<void(int step)> hook);
} // namespace testing

} // namespace db
