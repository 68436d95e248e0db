#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

namespace crypto {

// Makes sure libsodium is initialised; false when it cannot be (the program then refuses
// to handle secrets).
bool initialise();

// Argon2id cost used for new password hashes and for the record key.
struct Cost {
    unsigned long long opslimit;
    std::size_t memlimit;
};
Cost currentCost();
// Tests only: the lowest cost libsodium allows, so a test hashes in microseconds, or another
// cheap one (a test of the floor below raises it).
void useTestCost();
void useTestCost(Cost cost);

// The Argon2id cost a stored password hash or key verifier may name before anything is derived
// from it. At least the program's own (currentCost(), which the test cost lowers): a weaker one
// cannot be told from a file weakened to be attacked. At most the ceiling, which no account ever
// reaches and past which each attempt would take minutes and gigabytes; the backup reader holds
// a file's header to the same ceiling. If the program's cost is ever raised, the floor must stay
// at the lowest cost an account was made with.
inline constexpr unsigned long long kMaxOpsLimit = 32;
inline constexpr std::size_t kMaxMemLimit = std::size_t(1) << 30; // 1 GiB
bool isAcceptedCost(const Cost& cost);
// True when the stored hash or verifier names a cost that isAcceptedCost takes; false for one
// out of bounds and for a string that names no cost at all.
bool hasAcceptedCost(const QString& storedHash);

// Salted Argon2id hash of a login password or secret answer, in libsodium's string form
// ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"); the parameters travel with it.
QString hashPassword(const QString& password);
// True when `typed` hashes to `stored`. A malformed stored value, or one whose cost is out of
// bounds (see hasAcceptedCost), is never a match.
bool verifyPassword(const QString& stored, const QString& typed);

// Bytes in guarded memory (sodium_malloc: fenced by guard pages, kept out of swap where the system
// allows), wiped and freed when they go: what a key or a secret's clear text in passing is held in.
class GuardedBytes {
public:
    GuardedBytes() = default;
    // `size` bytes; empty when the memory cannot be had.
    explicit GuardedBytes(std::size_t size);
    ~GuardedBytes();
    GuardedBytes(GuardedBytes&& other) noexcept;
    GuardedBytes& operator=(GuardedBytes&& other) noexcept;
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    bool isEmpty() const { return data_ == nullptr; }
    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Wipes and frees the bytes now.
    void clear();

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// The 32-byte key under which one user's record secrets are encrypted. Derived from the
// login password with Argon2id and a salt of its own: the salt is taken from the random salt
// of the user's stored password hash through a keyed hash with a fixed context, so neither
// the salt nor the key equals anything stored. Lives in guarded memory and is wiped when
// cleared or destroyed; it is never written anywhere.
class RecordKey {
public:
    static constexpr std::size_t kSize = 32;

    RecordKey() = default;
    ~RecordKey();
    RecordKey(RecordKey&& other) noexcept;
    RecordKey& operator=(RecordKey&& other) noexcept;
    RecordKey(const RecordKey&) = delete;
    RecordKey& operator=(const RecordKey&) = delete;

    // Empty (invalid) key when the stored hash carries no salt, names a cost that
    // hasAcceptedCost refuses (nothing is derived then), or derivation fails.
    static RecordKey derive(const QString& password, const QString& storedPasswordHash);
    // Argon2id of `password` with `salt` (crypto_pwhash_SALTBYTES bytes) at `cost`, which the
    // caller has held to its bounds: the one derivation every key of a password comes from.
    // Empty (invalid) when the salt has the wrong size or the derivation fails.
    static RecordKey deriveWithSalt(const QString& password, const QByteArray& salt, const Cost& cost);
    // A key from raw bytes (tests and benchmarks).
    static RecordKey fromBytes(const QByteArray& bytes);
    // Another key with the same bytes, in guarded memory of its own.
    RecordKey copy() const;

    bool isValid() const { return !key_.isEmpty(); }
    const unsigned char* data() const { return key_.data(); }
    void clear() { key_.clear(); }

private:
    GuardedBytes key_;
};

// The keys a record key hands out for other uses, each its own one-way function of the record key
// (libsodium's crypto_kdf under a fixed context), so that none reveals the record key or another.
enum class Subkey : unsigned long long {
    Pages = 1,       // the page cipher of the user's database files
    ChangeStamp = 2, // the automatic backup's "changed since" stamp
    SyncFile = 3,    // the stream of a device's file in a synced folder
    HandOver = 4,    // the proof that a program asking the running ktn for a copy holds the key
};
// The 32 bytes of `use` from `key`, in guarded memory; empty when `key` is not valid.
GuardedBytes subkeyOf(const RecordKey& key, Subkey use);

// What proves that a program asking the running ktn to copy a record's value has logged in to the
// same account (it holds the same record key): libsodium's crypto_auth (HMAC-SHA-512-256) under
// the HandOver subkey over the listener's fresh challenge and then the question's bytes. Empty
// when `key` is not valid. The check compares in constant time; false for an invalid key.
QByteArray handOverProof(const RecordKey& key, const QByteArray& challenge, const QByteArray& question);
bool handOverProofHolds(const RecordKey& key, const QByteArray& challenge, const QByteArray& question,
                        const QByteArray& proof);

// Tests only: runs on the deriving thread before every Argon2id derivation of a key, so a test
// can make one slow (hold it) and see what the window does meanwhile.
void setDerivationHookForTests(std::function<void()> hook);

// The Argon2 cost recorded in a hash string. The record key is derived at the cost of the
// user's own password hash, so a later change of the program's cost never locks anyone out
// of their stored secrets.
std::optional<Cost> costOfHash(const QString& storedHash);
// The salt bytes of a libsodium Argon2 hash string or of a key verifier; empty when there are none.
QByteArray saltOfHash(const QString& storedHash);
// The Argon2id salt the record key of the account with this stored hash is derived with
// (crypto_pwhash_SALTBYTES bytes); empty when the hash carries no salt.
QByteArray recordKeySalt(const QString& storedHash);

// A login password is stored as a key verifier: checking a password derives the record key (one
// Argon2id, at the cost and with the salt the verifier names) and compares a keyed BLAKE2b of it
// with the stored one, so a login costs one derivation instead of a hash check and a derivation.
// The check is a one-way function of the key under its own fixed context: it reveals nothing of
// the key. Its form follows the Argon2 hash strings, so the salt and cost are read the same way:
//   "$ktn-argon2id-key$v=19$m=<KiB>,t=<passes>,p=1$<salt, base64 unpadded>$<check, base64 unpadded>"
bool isKeyVerifier(const QString& stored);
// A new verifier for `password` with a fresh salt at the current cost; empty on failure. With
// `key`, the record key it was made from is handed back there (invalid on failure).
QString makeKeyVerifier(const QString& password, RecordKey* key = nullptr);
// The verifier of `key`, keeping the salt and cost of `storedHash` (an Argon2 hash string or a
// verifier): what an account's old hash is replaced with, so that the key stays the same.
QString keyVerifierFor(const RecordKey& key, const QString& storedHash);
// True when `key` is the one `verifier` was made from (compared in constant time).
bool verifierTakes(const QString& verifier, const RecordKey& key);
// The one check of a typed password against a verifier that the login and the unlock share: the
// record key when the verifier takes the password, otherwise an invalid key. A verifier whose
// cost is out of bounds gives an invalid key without any derivation; a caller that must tell
// that apart from a wrong password asks hasAcceptedCost first.
RecordKey keyFromVerifier(const QString& verifier, const QString& password);
// The one re-check of a typed password against an account's stored login record (a key verifier,
// or the Argon2id hash of an account not yet converted), shared by the unlock, the backup window
// and the password gate: true when `typed` is the password `stored` was made from. With `key`,
// the record key of that password is handed back there (an invalid key when it does not take);
// a verifier gives it from its one derivation.
bool passwordTakes(const QString& stored, const QString& typed, RecordKey* key = nullptr);

// Field encryption: XChaCha20-Poly1305 with a random nonce and "table.column" as associated
// data, stored as "enc1:" + base64(nonce | ciphertext). Padded, the clear text's UTF-8 is first
// padded (ISO/IEC 7816-4) to the next multiple of kFieldBucket bytes and the value is stored as
// "enc2:" + base64(nonce | ciphertext): what a file lays open keeps only the length's bucket.
// Both forms are read.
inline constexpr std::size_t kFieldBucket = 32;
enum class FieldPadding { None, Bucket };
QString encryptField(const RecordKey& key, const QString& table, const QString& column, const QString& clear,
                     FieldPadding padding = FieldPadding::None);
// How long encryptField makes a clear text of `utf8Bytes` bytes, unpadded: what a bound on the
// clear text allows of its sealed form.
qsizetype sealedFieldLength(qsizetype utf8Bytes);
// The clear text, or "" when the value does not open under this key and place.
QString decryptField(const RecordKey& key, const QString& table, const QString& column, const QString& stored);
bool looksEncrypted(const QString& stored);
// Whether a sealed value is in the padded form.
bool isPaddedField(const QString& stored);
// The associated data of a field ("table.column"), and decryption straight from the stored
// UTF-8 bytes: the form a reader of many rows uses.
QByteArray fieldPlace(const QString& table, const QString& column);
QString decryptField(const RecordKey& key, const QByteArray& place, const char* stored, qsizetype length);

} // namespace crypto
