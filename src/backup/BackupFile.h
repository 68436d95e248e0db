#pragma once
// The road of a backup: backUpAccount (backup/BackupWriter.h) → the account's tbLogin row (columns
// by name) and the pick-lists as JSON (the "manifest") and a snapshot of data.vtd, sealed under the
// same key (db::Database::snapshotTo: SQLite's online backup API on a connection of its own, in
// steps a progress can cancel, into an owner-only temporary file in the user's folder) →
// writeBackupFile: a clear header (magic, version, Argon2id salt and cost, payload size, the origin
// — by hand, automatic or before a restore — and its place in the folder's write order; version 1
// files have neither and are still read; a random file salt, a password check, the secretstream
// header, the user name), then the manifest and the snapshot in 64 KiB chunks of
// crypto_secretstream_xchacha20poly1305, the header bound to the first chunk, the last tagged
// FINAL, through platform's WholeFileWriter. The key: Argon2id of the login password with the
// header's salt and cost, then BLAKE2b with the file salt; the record key is exactly that Argon2id
// with the record-key salt, so a backup made while logged in (the window, after the password check;
// the log-out) needs no second derivation and keeps no password. What a step needs from the session
// is gathered on the window's thread (PendingBackup, AutomaticBackup); the password check, the
// write, a restore's reading, its automatic backup and replacement run on the worker under
// common::WorkProgress on connections of their own; a cancel writes nothing, except that a restore
// over the logged-in account hears it only until its automatic backup is written. A restore
// (backup/AccountBackup.h) reads into a temporary folder in the data root and checks the stream,
// the manifest, the snapshot's schema, integrity and login record (an earlier release's plain
// snapshot is sealed there, so every restore comes back sealed), then either renames the folder
// into pggn/ and adds the tbLogin row (a free name; the marker file and
// login::settleUnfinishedRestores make a crash at any step leave the name usable), or, for the
// logged-in account, writes an automatic backup first and copies the snapshot into the live
// database (db::Database::replaceContentWith, one transaction; every open connection stays valid).
// Missing pick-list entries are found in one pass over each list (ordered by the program's NOCASE
// comparison) and counted in the closing box. The rotation (backup/AutoBackup.h) trusts only the
// headers the account's backup key vouches for, ranks this account's automatic files by their
// write order, never by a clock, and never removes the file just written or a restore's copy.
// After a change of the login password, backup/BackupReseal.h seals the account's own backups of
// its folder again under the new key, each keeping its place in that order.

#include "crypto/Secrets.h"
#include "platform/PhraseNames.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

class QIODevice;

namespace backup {

// Why a backup file was not read. Every refusal leaves everything as it was.
enum class Refusal {
    None,
    Unreadable,    // the file cannot be opened or read (missing, not a regular file, no memory)
    Empty,         // no byte at all
    OtherKind,     // not a backup file of this program
    NewerFormat,   // a format version this program does not know
    BadHeader,     // a header field out of range: damaged, or made to exhaust the machine
    Cut,           // shorter than its header says
    WrongPassword, // the password does not open it
    Altered,       // a byte changed or added after it was written
    BadContent,    // it opens, but what it holds is not an account's backup
};
// What a file in this format is to the person: a backup, or a device's sync file.
enum class FileKind { Backup, Sync };
// The refusal in both languages, named as the kind of file it is, and in one of them (0
// Indonesian, 1 English).
ui::Phrase refusalPhrase(Refusal refusal, FileKind kind = FileKind::Backup);
QString refusalText(Refusal refusal, int language);

// The file name ending of a backup, without the dot.
inline constexpr char kSuffix[] = "ktnbackup";

// What a reader accepts of a header. A legitimate file carries the Argon2id cost of an account's
// password hash, so it is held to the login's ceiling; anything beyond is refused before a byte
// of memory is set aside for it.
using crypto::kMaxMemLimit;
using crypto::kMaxOpsLimit;
inline constexpr int kMaxNameBytes = 255;
inline constexpr int kMaxManifestBytes = 16 << 20;

// The 32-byte key a backup is derived from: Argon2id of the login password with a salt and cost
// that the file's header carries. Kept as a crypto::RecordKey (guarded memory, wiped when it goes).
class BackupKey {
public:
    static constexpr std::size_t kSize = crypto::RecordKey::kSize;

    // Argon2id over `password`; invalid when the salt has the wrong size or derivation fails.
    static BackupKey derive(const QString& password, const QByteArray& salt, crypto::Cost cost);
    // The record key of a logged-in account is exactly Argon2id of its login password with the
    // record-key salt at the cost of its stored hash, so it serves without asking for the password
    // again: the header then carries that salt and cost. Invalid when the key is.
    static BackupKey fromRecordKey(const crypto::RecordKey& key, const QString& storedPasswordHash);
    // The same with the salt and cost a header carries (a file of a password the account no
    // longer has: its verifier is gone). Invalid when the key is, or they are out of bounds.
    static BackupKey fromRecordKey(const crypto::RecordKey& key, const QByteArray& salt, crypto::Cost cost);
    // A device's file in a synced folder: the same header (the account's salt and cost), but the
    // stream is keyed with the record key's own subkey for it, so a sync file and a backup never
    // open with each other's key. Invalid when the key is.
    static BackupKey forSync(const crypto::RecordKey& key, const QString& storedPasswordHash);
    // The same for a record key derived with a header's own salt and cost (another device's file
    // written under another password).
    static BackupKey forSync(const crypto::RecordKey& key, const QByteArray& salt, crypto::Cost cost);

    bool isValid() const { return key_.isValid() && (!syncStream_ || stream_.size() == kSize); }
    // The key the file's check and stream come from.
    const unsigned char* data() const { return syncStream_ ? stream_.data() : key_.data(); }
    // The Argon2id key itself (the record key of the account whose salt the header carries).
    const crypto::RecordKey& passwordKey() const { return key_; }
    const QByteArray& salt() const { return salt_; }
    crypto::Cost cost() const { return cost_; }

private:
    crypto::RecordKey key_;
    crypto::GuardedBytes stream_; // a sync file's subkey
    bool syncStream_ = false;
    QByteArray salt_;
    crypto::Cost cost_{};
};

// Why a backup was written. The automatic backups' rotation removes only its own kind, so a
// backup made by hand or a restore's way back is never removed by it, whatever its name.
enum class BackupKind : quint8 {
    ByHand = 0,        // "Cadangkan Data..."
    Automatic = 1,     // at log-out; the rotation keeps the newest of these
    BeforeRestore = 2, // the records as they were before a restore replaced them
};

// What a backup is and where it stands among the backups of its folder: `sequence` grows with
// every backup written there, so the newest is known without trusting a clock, which can run
// ahead (a clock set wrong, a move to a western time zone).
struct Origin {
    BackupKind kind = BackupKind::ByHand;
    quint64 sequence = 0;
};

// The clear header of a backup file.
struct Header {
    quint16 version = 0;
    unsigned long long opslimit = 0;
    std::size_t memlimit = 0;
    quint64 payloadSize = 0;      // clear bytes in the encrypted stream
    std::optional<Origin> origin; // none in a file of version 1, which did not record it
    QString userName;
    QByteArray salt; // the Argon2id salt of the key (the account's record-key salt)
    qint64 size = 0; // the header's own length in bytes
};

// Reads and checks the header alone (no password needed), e.g. to name the account before the
// password is asked for.
Refusal readHeader(const QString& path, Header* header);

// Reads the header and vouches for it with `key`, reading no more than the stream's first chunk:
// the header carries the key's salt and cost, its password check takes the key, and the first
// chunk, to which the header is bound, opens under it. None, with the header in `header`, when
// the file was written with this key as it stands; WrongPassword when another key wrote it (another
// password, another account of the same name); Altered when a byte of the header or of the first
// chunk changed since. A vouched-for header was written by whoever holds the key; any other, by
// anybody who could put a file there.
Refusal readHeaderWrittenWith(const QString& path, const BackupKey& key, Header* header);

// Writes a backup: the clear header, then `manifest` and all of `database` (read from its start)
// encrypted in chunks with crypto_secretstream_xchacha20poly1305 under a key derived from `key`
// and a random salt of this file; the header is authenticated with the first chunk. The file
// comes whole or not at all (QSaveFile), is the owner's alone (0600), and a link at `path` is
// replaced, never followed. `origin` is recorded in the header. `progress` is told the clear
// bytes written of the whole before each chunk. False when nothing was written: why in `failure`,
// which is empty when the progress answered false (a cancel).
using Progress = std::function<bool(qint64 done, qint64 total)>;
bool writeBackup(const QString& path, const BackupKey& key, const QString& userName, const QByteArray& manifest,
                 QIODevice& database, ui::KeptPhrase* failure, const Origin& origin = {},
                 const Progress& progress = {});
// The same, why worded in the interface language.
bool writeBackupFile(const QString& path, const BackupKey& key, const QString& userName, const QByteArray& manifest,
                     QIODevice& database, QString* error, const Origin& origin = {}, const Progress& progress = {});

// Reads a backup with the login password it was made with: the manifest into `manifest` (when
// given), the database bytes written to `database`. Every header field is range-checked before it is used
// and the whole stream is authenticated; anything else than None means what was written to
// `database` must be thrown away. With `passwordKey`, the Argon2id key of the password with the
// header's salt and cost is handed back there: the account's record key, which seals the database
// in it.
Refusal readBackupFile(const QString& path, const QString& password, QByteArray* manifest, QIODevice& database,
                       crypto::RecordKey* passwordKey = nullptr);
// The same with the key `keyFor` gives for the checked header (a sync file: BackupKey::forSync of
// the session's key, or of a key derived with the header's salt and cost); an invalid key reads
// as WrongPassword. With `passwordKey`, the key's record key is handed back there.
using KeyFor = std::function<BackupKey(const Header& header)>;
Refusal readBackupFile(const QString& path, const KeyFor& keyFor, QByteArray* manifest, QIODevice& database,
                       crypto::RecordKey* passwordKey = nullptr);

} // namespace backup
