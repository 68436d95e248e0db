/*
 * Turns two X25519 key pairs into one shared key, narrows that key to a single connection, and
 * seals or opens numbered messages with it. Pairing goes through newPairKeys, pairCommitment and
 * pairCode, then pairKey; a connection goes through randomBytes and sessionKey, then sealMessage
 * and openMessage. The functions keep no state, so the caller holds the keys and counts the
 * messages. A refused input comes back as an empty value or nullopt, and an empty key is refused
 * again by the next step.
 */
#include "crypto/PairChannel.h"

#include <sodium.h>

#include <QtEndian>
#include <algorithm>

namespace crypto {

namespace {

// Each label keeps one use of hashing or key derivation apart from the others. The other end
// computes with the same characters, so changing one here makes the two ends disagree.
constexpr char kPairSalt[] = "ktn browser pair 1";
constexpr char kSessionInfo[] = "ktn browser session 1";
constexpr char kCommitLabel[] = "ktn pair commit 1";
constexpr char kCodeLabel[] = "ktn pair code 1";

QByteArray label(const char* text)
{
    return QByteArray(text); // without the terminating zero
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

QByteArray sha256(const QByteArray& input)
{
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()), bytes(input),
                       static_cast<unsigned long long>(input.size()));
    return digest;
}

// Guards the raw pointer calls below: libsodium reads 32 bytes from a key whatever its real
// length.
bool isKey(const GuardedBytes& key)
{
    return !key.isEmpty() && key.size() == kPairKeyBytes;
}

// X25519 of `secret` and `otherPublic`, then the pair's key over both publics in the fixed order.
std::optional<GuardedBytes> derivePairKey(const GuardedBytes& secret, const QByteArray& otherPublic,
                                          const QByteArray& browserPublic, const QByteArray& ktnPublic)
{
    // Lengths are checked before a pointer is handed over. This also stops browserPairKey when its
    // secret was unusable and publicKeyOf gave an empty array.
    if (!initialise() || !isKey(secret) || otherPublic.size() != kPairKeyBytes ||
        browserPublic.size() != kPairKeyBytes || ktnPublic.size() != kPairKeyBytes)
        return std::nullopt;
    GuardedBytes shared(crypto_scalarmult_BYTES);
    if (shared.isEmpty())
        return std::nullopt;
    // libsodium refuses (-1) an exchange that gives all zeroes: a public key of small order.
    if (crypto_scalarmult(shared.data(), secret.data(), bytes(otherPublic)) != 0)
        return std::nullopt;
    // The raw exchange result is not used as a key itself. Hashing it with both publics ties the
    // key to these two ends, and swapping the publics would give a different key.
    GuardedBytes key =
        hkdfSha256(label(kPairSalt), shared.data(), shared.size(), browserPublic + ktnPublic, kPairKeyBytes);
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

} // namespace

bool aeadAvailable()
{
    // initialise() comes first because libsodium detects the processor's features in
    // sodium_init().
    return initialise() && crypto_aead_aes256gcm_is_available() == 1;
}

PairKeys newPairKeys()
{
    PairKeys keys;
    if (!initialise())
        return keys;
    keys.secret = GuardedBytes(crypto_scalarmult_SCALARBYTES);
    if (keys.secret.isEmpty())
        return keys;
    // Any 32 random bytes serve as a secret, since X25519 fixes the bits it needs while
    // multiplying.
    randombytes_buf(keys.secret.data(), keys.secret.size());
    keys.publicKey = publicKeyOf(keys.secret);
    return keys;
}

QByteArray publicKeyOf(const GuardedBytes& secret)
{
    if (!initialise() || !isKey(secret))
        return {};
    QByteArray publicKey(crypto_scalarmult_BYTES, '\0');
    if (crypto_scalarmult_base(reinterpret_cast<unsigned char*>(publicKey.data()), secret.data()) != 0)
        return {};
    return publicKey;
}

GuardedBytes hkdfSha256(const QByteArray& salt, const unsigned char* ikm, std::size_t ikmLength, const QByteArray& info,
                        std::size_t length)
{
    constexpr std::size_t hashLength = crypto_auth_hmacsha256_BYTES;
    // The block counter is a single byte, so 255 blocks of 32 bytes, 8160 in all, are the most
    // that can be made.
    if (!initialise() || length == 0 || length > 255 * hashLength || (ikm == nullptr && ikmLength != 0))
        return {};
    // Extract: PRK = HMAC(salt, IKM). An empty salt is HashLen zero bytes, which HMAC's key padding
    // makes the same as no key at all.
    GuardedBytes prk(hashLength);
    GuardedBytes okm(length);
    if (prk.isEmpty() || okm.isEmpty())
        return {};
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, bytes(salt), static_cast<std::size_t>(salt.size()));
    crypto_auth_hmacsha256_update(&state, ikm, ikmLength);
    crypto_auth_hmacsha256_final(&state, prk.data());
    // Expand: T(i) = HMAC(PRK, T(i-1) || info || i), the output their concatenation cut to length.
    unsigned char block[hashLength];
    std::size_t done = 0;
    // For a length of 40 the first round copies 32 bytes and the second the remaining 8. At 8160
    // bytes the loop ends after block 255, before a wrapped counter could be used.
    for (unsigned char counter = 1; done < length; ++counter) {
        crypto_auth_hmacsha256_init(&state, prk.data(), prk.size());
        // T(0) is empty, and block is still unset in the first round.
        if (counter > 1)
            crypto_auth_hmacsha256_update(&state, block, hashLength);
        crypto_auth_hmacsha256_update(&state, bytes(info), static_cast<unsigned long long>(info.size()));
        crypto_auth_hmacsha256_update(&state, &counter, 1);
        crypto_auth_hmacsha256_final(&state, block);
        const std::size_t take = std::min(hashLength, length - done);
        std::copy(block, block + take, okm.data() + done);
        done += take;
    }
    // Both held key material on the ordinary stack; prk is guarded memory and wipes itself.
    sodium_memzero(block, sizeof block);
    sodium_memzero(&state, sizeof state);
    return okm;
}

std::optional<GuardedBytes> pairKey(const GuardedBytes& ownSecret, const QByteArray& browserPublic,
                                    const QByteArray& ktnPublic)
{
    return derivePairKey(ownSecret, browserPublic, browserPublic, ktnPublic);
}

std::optional<GuardedBytes> browserPairKey(const GuardedBytes& browserSecret, const QByteArray& ktnPublic)
{
    // The browser's public key is recomputed from its secret, so it cannot disagree with the
    // secret used in the exchange.
    return derivePairKey(browserSecret, ktnPublic, publicKeyOf(browserSecret), ktnPublic);
}

GuardedBytes sessionKey(const GuardedBytes& pairKey, const QByteArray& session)
{
    if (!isKey(pairKey) || session.size() != kSessionIdBytes)
        return {};
    return hkdfSha256(session, pairKey.data(), pairKey.size(), label(kSessionInfo), kPairKeyBytes);
}

QByteArray randomBytes(int count)
{
    if (count <= 0 || !initialise())
        return {};
    QByteArray out(count, '\0');
    randombytes_buf(out.data(), static_cast<std::size_t>(count));
    return out;
}

QByteArray messageNonce(Direction direction, quint64 number)
{
    QByteArray nonce(crypto_aead_aes256gcm_NPUBBYTES, '\0');
    // Message 1 from the browser gives 01 00 00 00, then 00 00 00 00 00 00 00 01. Both ends count
    // from 1 under one session key, and the direction byte keeps their nonces apart.
    nonce[0] = static_cast<char>(direction);
    qToBigEndian(number, nonce.data() + 4);
    return nonce;
}

QByteArray sealMessage(const GuardedBytes& sessionKey, Direction direction, quint64 number, const QString& pairId,
                       const QByteArray& clear)
{
    if (!isKey(sessionKey) || !aeadAvailable())
        return {};
    // A number must not serve two messages in one direction under the same key, because AES-GCM
    // loses its protection when a nonce repeats. The caller does the counting.
    const QByteArray nonce = messageNonce(direction, number);
    const QByteArray associated = pairId.toUtf8();
    QByteArray sealed(clear.size() + kSealTagBytes, '\0');
    unsigned long long sealedLength = 0;
    crypto_aead_aes256gcm_encrypt(reinterpret_cast<unsigned char*>(sealed.data()), &sealedLength, bytes(clear),
                                  static_cast<unsigned long long>(clear.size()), bytes(associated),
                                  static_cast<unsigned long long>(associated.size()), nullptr, bytes(nonce),
                                  sessionKey.data());
    sealed.resize(static_cast<qsizetype>(sealedLength));
    return sealed;
}

std::optional<QByteArray> openMessage(const GuardedBytes& sessionKey, Direction direction, quint64 number,
                                      const QString& pairId, const QByteArray& sealed)
{
    // A shorter input would make the clear length below negative. Exactly 16 bytes may open to an
    // empty message, which is a success and differs from nullopt.
    if (!isKey(sessionKey) || !aeadAvailable() || sealed.size() < kSealTagBytes)
        return std::nullopt;
    const QByteArray nonce = messageNonce(direction, number);
    const QByteArray associated = pairId.toUtf8();
    QByteArray clear(sealed.size() - kSealTagBytes, '\0');
    unsigned long long clearLength = 0;
    // A wrong key, direction, number or pair id fails here in the same way as altered bytes.
    // Whether the number was already taken is for the caller to check.
    if (crypto_aead_aes256gcm_decrypt(reinterpret_cast<unsigned char*>(clear.data()), &clearLength, nullptr,
                                      bytes(sealed), static_cast<unsigned long long>(sealed.size()), bytes(associated),
                                      static_cast<unsigned long long>(associated.size()), bytes(nonce),
                                      sessionKey.data()) != 0)
        return std::nullopt;
    clear.resize(static_cast<qsizetype>(clearLength));
    return clear;
}

QByteArray pairCommitment(const QByteArray& ktnPublic, const QByteArray& nonce)
{
    if (!initialise())
        return {};
    return sha256(label(kCommitLabel) + ktnPublic + nonce);
}

QString pairCode(const QByteArray& ktnPublic, const QByteArray& browserPublic, const QByteArray& nonce)
{
    if (!initialise())
        return {};
    const QByteArray digest = sha256(label(kCodeLabel) + ktnPublic + browserPublic + nonce);
    // A head of 4294042137 leaves 42137, which is padded to 042137.
    const quint32 head = qFromBigEndian<quint32>(digest.constData());
    return QStringLiteral("%1").arg(head % 1000000u, 6, 10, QLatin1Char('0'));
}

} // namespace crypto
