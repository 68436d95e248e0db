#pragma once
// The keys and seals of a paired browser: what ktn and the browser's extension each compute, ktn
// with libsodium, the extension with the browser's WebCrypto, so that every message between them
// opens only for the two ends and only once.
//
// The browser's WebCrypto has X25519, HKDF-SHA256, SHA-256 and AES-256-GCM, and no XSalsa20 or
// ChaCha20; so both ends use exactly those four, ktn through libsodium (crypto_scalarmult,
// crypto_auth_hmacsha256 for HKDF, crypto_hash_sha256, crypto_aead_aes256gcm). Where the
// processor lacks AES instructions libsodium has no AES-GCM: aeadAvailable() is false and the
// bridge stays off, saying why.
//
// Every input is spelled out here, byte for byte, because the extension computes the same:
// - Key pairs: X25519, 32-byte secret, 32-byte public key (RFC 7748).
// - The pair's key, once at pairing and again at each use:
//     shared  = X25519(own secret, other's public)            (an all-zero result is refused)
//     pairKey = HKDF-SHA256(salt = "ktn browser pair 1", ikm = shared,
//                           info = browserPublic || ktnPublic, length 32)
// - A connection's key: ktn names each connection by 16 random bytes (its "session"), so a
//   message of an earlier connection never opens on a later one:
//     sessionKey = HKDF-SHA256(salt = session, ikm = pairKey, info = "ktn browser session 1", 32)
// - A message: AES-256-GCM under sessionKey, with
//     nonce = direction (1 byte: 0x01 browser to ktn, 0x02 ktn to browser), three zero bytes,
//             the message's number as 8 bytes big-endian
//     associated data = the pair's id in UTF-8
//   and the 16-byte tag after the ciphertext. Numbers start at 1 in each connection and each
//   direction and only rise; a receiver takes a number only above the last it took.
// - The pairing's short code, against a host that swaps keys in passing: ktn first commits to its
//   public key and a random 32-byte nonce, learns the browser's key, then shows both:
//     commitment = SHA-256("ktn pair commit 1" || ktnPublic || nonce)
//     code       = the first 4 bytes of SHA-256("ktn pair code 1" || ktnPublic || browserPublic
//                  || nonce) read big-endian, modulo 1,000,000, as six digits ("042137")
// Strings are ASCII without a terminating zero; "||" is concatenation.

#include "crypto/Secrets.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace crypto {

inline constexpr int kPairKeyBytes = 32;     // X25519 keys, the pair's and a session's key
inline constexpr int kSessionIdBytes = 16;   // a connection's name
inline constexpr int kPairNonceBytes = 32;   // the pairing's committed nonce
inline constexpr int kSealTagBytes = 16;     // AES-GCM's tag

enum class Direction : unsigned char { FromBrowser = 0x01, FromKtn = 0x02 };

// Whether this processor can seal the pair's messages (libsodium's AES-256-GCM needs AES-NI).
bool aeadAvailable();

// A fresh X25519 key pair; the secret in guarded memory.
struct PairKeys {
    GuardedBytes secret; // 32 bytes
    QByteArray publicKey; // 32 bytes
};
PairKeys newPairKeys();
// The public key of a 32-byte secret; empty for a secret of another length.
QByteArray publicKeyOf(const GuardedBytes& secret);

// HKDF-SHA256 (RFC 5869), extract then expand, for `length` bytes up to 32 * 255.
GuardedBytes hkdfSha256(const QByteArray& salt, const unsigned char* ikm, std::size_t ikmLength,
                        const QByteArray& info, std::size_t length);

// The pair's key as above, from ktn's side (own = ktn's secret, other = the browser's public key,
// and ktnPublic its own public key); none when `otherPublic` is not 32 bytes or the exchange
// gives all zeroes (a key of small order).
std::optional<GuardedBytes> pairKey(const GuardedBytes& ownSecret, const QByteArray& browserPublic,
                                    const QByteArray& ktnPublic);
// The same key from the browser's side (its own secret and ktn's public key): what the extension
// computes, here for the tests that play the browser.
std::optional<GuardedBytes> browserPairKey(const GuardedBytes& browserSecret, const QByteArray& ktnPublic);
// A connection's key from the pair's key and the connection's 16-byte name; empty for a key that
// is not 32 bytes or a name that is not 16.
GuardedBytes sessionKey(const GuardedBytes& pairKey, const QByteArray& session);
// 16 random bytes naming a connection; 32 for the pairing's nonce.
QByteArray randomBytes(int count);

// The 12-byte nonce of message `number` in `direction`.
QByteArray messageNonce(Direction direction, quint64 number);
// `clear` sealed as message `number` in `direction` under `sessionKey`, `pairId` bound to it:
// ciphertext then tag. Empty when the key is not 32 bytes or AES-GCM is not available.
QByteArray sealMessage(const GuardedBytes& sessionKey, Direction direction, quint64 number, const QString& pairId,
                       const QByteArray& clear);
// The clear bytes of `sealed`, or none when it does not open under exactly these inputs.
std::optional<QByteArray> openMessage(const GuardedBytes& sessionKey, Direction direction, quint64 number,
                                      const QString& pairId, const QByteArray& sealed);

// The pairing's commitment and short code as above.
QByteArray pairCommitment(const QByteArray& ktnPublic, const QByteArray& nonce);
QString pairCode(const QByteArray& ktnPublic, const QByteArray& browserPublic, const QByteArray& nonce);

} // namespace crypto
