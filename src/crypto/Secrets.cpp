/*
 * Turns a password into a record key with Argon2id, then uses that key to seal single text fields
 * and to prove knowledge of it. An account stores one string, either an Argon2 hash or a key
 * verifier; passwordTakes tells them apart, checks the typed password and hands out the key. The
 * key then goes to encryptField and decryptField, or through subkeyOf to the hand-over proofs.
 * Keys live in guarded memory that is zeroed on release. One shared cost setting is both the cost
 * of new strings and the least accepted in stored ones.
 */
#include "crypto/Secrets.h"

#include <QStringDecoder>
#include <QStringList>
#include <sodium.h>

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace crypto {
namespace {
// The default is 3 passes over 64 MiB, which a stored string spells as m=65536,t=3.
Cost& cost()
{
    static Cost c{3, 64ull * 1024 * 1024};
    return c;
}

// The prefix tells decryptField whether padding must be removed: enc1 holds the text as it is,
// enc2 the text padded to a bucket.
const char kFieldPrefix[] = "enc1:";
const char kPaddedFieldPrefix[] = "enc2:";
// Five characters for both prefixes. The assertion below lets decryptField skip the same length
// whichever it finds.
constexpr qsizetype kPrefixLength = sizeof kFieldPrefix - 1;
static_assert(sizeof kPaddedFieldPrefix == sizeof kFieldPrefix);
// Changing this text changes the salt of every derived key, so fields already sealed would no
// longer open. Changing the verifier context below would make existing verifiers refuse the right
// password.
const char kKeyContext[] = "ktn record key salt v1";
const char kVerifierContext[] = "ktn login key verifier v1";
// Does not begin with "argon2", so verifyPassword refuses a verifier and the two kinds of string
// cannot be confused.
const char kVerifierTag[] = "ktn-argon2id-key";
constexpr std::size_t kVerifierBytes = 32;
constexpr std::size_t kNewSaltBytes = crypto_pwhash_SALTBYTES;

// Argon2 strings carry base64 without trailing equals signs, and the verifier follows the same
// form.
QByteArray base64(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals);
}

// The keyed BLAKE2b of the record key that a verifier stores.
QByteArray verifierCheck(const RecordKey& key)
{
    QByteArray check(kVerifierBytes, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(check.data()), kVerifierBytes,
                       reinterpret_cast<const unsigned char*>(kVerifierContext), sizeof kVerifierContext - 1,
                       key.data(), RecordKey::kSize);
    return check;
}

// Laid out like an Argon2 string so that saltOfHash and costOfHash read both kinds. With the
// default cost, 67108864 bytes become m=65536. An empty check leaves a trailing '$', which still
// splits into six parts.
QString verifierString(const QByteArray& salt, const Cost& c, const QByteArray& check)
{
    return QStringLiteral("$%1$v=19$m=%2,t=%3,p=1$%4$%5")
        .arg(QLatin1String(kVerifierTag))
        .arg(c.memlimit / 1024)
        .arg(c.opslimit)
        .arg(QString::fromLatin1(base64(salt)), QString::fromLatin1(base64(check)));
}

std::function<void()>& derivationHook()
{
    static std::function<void()> hook;
    return hook;
}

// Wipes a byte array's contents before it is released.
struct WipeOnExit {
    // A reference, so the array must outlive this object, and whichever buffer the array holds at
    // scope exit is the one wiped. The array must not be shared with another QByteArray: data()
    // would detach and wipe only the fresh copy.
    QByteArray& bytes;
    ~WipeOnExit() { sodium_memzero(bytes.data(), bytes.size()); }
};
} // namespace

bool initialise()
{
    // sodium_init() gives 0 the first time and 1 when already done, so only a negative value is a
    // failure. The static runs it once, even with several threads, and remembers the outcome.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

Cost currentCost()
{
    return cost();
}

void useTestCost()
{
    // Libsodium's minimum makes derivations quick, and it also lowers the floor that
    // isAcceptedCost applies.
    useTestCost({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
}

void useTestCost(Cost c)
{
    cost() = c;
}

bool isAcceptedCost(const Cost& c)
{
    // The lower bounds refuse a string weakened below the current setting: with the default,
    // t=2,m=65536 is refused because 2 is under 3. The upper bounds keep a stored string from
    // demanding unbounded time or memory. Raising the setting therefore also shuts out strings
    // made at the older cost.
    return c.opslimit >= cost().opslimit && c.memlimit >= cost().memlimit && c.opslimit <= kMaxOpsLimit &&
           c.memlimit <= kMaxMemLimit;
}

bool hasAcceptedCost(const QString& storedHash)
{
    const std::optional<Cost> c = costOfHash(storedHash);
    return c && isAcceptedCost(*c);
}

QString hashPassword(const QString& password)
{
    if (!initialise())
        return {};
    QByteArray pw = password.toUtf8();
    WipeOnExit wipe{pw};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), cost().opslimit, cost().memlimit) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& stored, const QString& typed)
{
    // The cost is read and judged before any hashing, since the verification below runs at
    // whatever cost the string names.
    if (!initialise() || stored.isEmpty() || !stored.startsWith(QLatin1String("$argon2")) || !hasAcceptedCost(stored))
        return false;
    const QByteArray s = stored.toLatin1();
    // A hash made by crypto_pwhash_str fits this size together with its terminating zero, so a
    // longer string cannot be one.
    if (s.size() >= crypto_pwhash_STRBYTES)
        return false;
    QByteArray pw = typed.toUtf8();
    WipeOnExit wipe{pw};
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), pw.size()) == 0;
}

QByteArray saltOfHash(const QString& storedHash)
{
    // "$argon2id$v=19$m=65536,t=3,p=1$<salt>$<hash>": the salt is the fourth field, unpadded base64.
    const QStringList parts = storedHash.split('$');
    // The leading '$' makes parts[0] empty, which puts the salt at index 4 and the total at six.
    // Both Argon2 hashes and verifiers pass.
    if (parts.size() != 6 || !(parts[1].startsWith(QLatin1String("argon2")) || parts[1] == QLatin1String(kVerifierTag)))
        return {};
    const auto salt = QByteArray::fromBase64Encoding(parts[4].toLatin1(), QByteArray::Base64Encoding |
                                                                              QByteArray::AbortOnBase64DecodingErrors);
    // Eight bytes is the shortest salt Argon2 allows. Bad base64 is refused outright instead of
    // giving a partial salt.
    if (!salt || salt.decoded.size() < 8)
        return {};
    return *salt;
}

// The record key must not use the hash's own salt: the same password, salt and cost would give the
// very bytes the stored hash shows. Hashing that salt under a context gives a different one that
// can be recomputed from the stored string at each login. The result depends on the salt alone, so
// a hash and a verifier with equal salts lead to the same key.
QByteArray recordKeySalt(const QString& storedHash)
{
    const QByteArray hashSalt = saltOfHash(storedHash);
    if (hashSalt.isEmpty() || !initialise())
        return {};
    QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
    crypto_generichash_state st;
    crypto_generichash_init(&st, reinterpret_cast<const unsigned char*>(kKeyContext), sizeof kKeyContext - 1,
                            std::size_t(salt.size()));
    crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(hashSalt.constData()), hashSalt.size());
    crypto_generichash_final(&st, reinterpret_cast<unsigned char*>(salt.data()), std::size_t(salt.size()));
    return salt;
}

std::optional<Cost> costOfHash(const QString& storedHash)
{
    // "$argon2id$v=19$m=65536,t=3,p=1$...": memory in KiB and passes.
    const QStringList parts = storedHash.split('$');
    if (parts.size() != 6)
        return std::nullopt;
    // A missing m or t stays 0 and falls under libsodium's minimum below. Other items, such as
    // p=1, are passed over.
    unsigned long long m = 0, t = 0;
    for (const QString& item : parts[3].split(',')) {
        bool ok = false;
        if (item.startsWith(QLatin1String("m=")))
            m = item.mid(2).toULongLong(&ok);
        else if (item.startsWith(QLatin1String("t=")))
            t = item.mid(2).toULongLong(&ok);
        else
            ok = true;
        if (!ok)
            return std::nullopt;
    }
    const unsigned long long bytes = m * 1024;
    if (t < crypto_pwhash_OPSLIMIT_MIN || t > crypto_pwhash_OPSLIMIT_MAX || bytes < crypto_pwhash_MEMLIMIT_MIN ||
        bytes > crypto_pwhash_MEMLIMIT_MAX)
        return std::nullopt;
    return Cost{t, std::size_t(bytes)};
}

// When libsodium is not ready or the allocation fails, the pointer is null and the size is 0, so
// callers test for an empty buffer instead of catching an exception.
GuardedBytes::GuardedBytes(std::size_t size)
    : data_(initialise() ? static_cast<unsigned char*>(sodium_malloc(size)) : nullptr), size_(data_ ? size : 0)
{
}

GuardedBytes::~GuardedBytes()
{
    clear();
}

GuardedBytes::GuardedBytes(GuardedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

GuardedBytes& GuardedBytes::operator=(GuardedBytes&& other) noexcept
{
    if (this != &other) {
        // Our own buffer is released before the other's is taken over, and the other is left empty
        // so that the memory is freed once. The self-check above keeps a self-move from destroying
        // the contents.
        clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void GuardedBytes::clear()
{
    if (data_)
        sodium_free(data_); // zeroes the memory before releasing it
    data_ = nullptr;
    size_ = 0;
}

RecordKey::~RecordKey() = default;
RecordKey::RecordKey(RecordKey&& other) noexcept = default;
RecordKey& RecordKey::operator=(RecordKey&& other) noexcept = default;

RecordKey RecordKey::fromBytes(const QByteArray& bytes)
{
    RecordKey k;
    // A wrong length gives a key that is not valid, never a cut or padded one.
    if (bytes.size() != int(kSize))
        return k;
    k.key_ = GuardedBytes(kSize);
    if (k.isValid())
        memcpy(k.key_.data(), bytes.constData(), kSize);
    return k;
}

// Derives a separate 32-byte key for one use, so the record key itself is not given to other
// algorithms. The same key and use give the same subkey each time, which is what lets
// handOverProofHolds recompute it.
GuardedBytes subkeyOf(const RecordKey& key, Subkey use)
{
    // Eight characters, as crypto_kdf takes them; a new use takes a new number, never a new context.
    static constexpr char kSubkeyContext[crypto_kdf_CONTEXTBYTES + 1] = "ktnsubky";
    static_assert(RecordKey::kSize == crypto_kdf_KEYBYTES);
    if (!key.isValid())
        return {};
    GuardedBytes subkey(32);
    if (subkey.isEmpty() || crypto_kdf_derive_from_key(subkey.data(), subkey.size(), static_cast<uint64_t>(use),
                                                       kSubkeyContext, key.data()) != 0)
        return {};
    return subkey;
}

namespace {

// The challenge, then the question: the challenge has a fixed length, so no two pairs give the
// same bytes.
QByteArray handOverBytes(const QByteArray& challenge, const QByteArray& question)
{
    return challenge + question;
}

} // namespace

// An authentication tag over the challenge and question under the hand-over subkey: it shows
// possession of the record key without revealing it. An invalid key gives an empty proof.
QByteArray handOverProof(const RecordKey& key, const QByteArray& challenge, const QByteArray& question)
{
    static_assert(crypto_auth_KEYBYTES == 32);
    const GuardedBytes subkey = subkeyOf(key, Subkey::HandOver);
    if (subkey.isEmpty())
        return {};
    const QByteArray bytes = handOverBytes(challenge, question);
    QByteArray proof(crypto_auth_BYTES, Qt::Uninitialized);
    crypto_auth(reinterpret_cast<unsigned char*>(proof.data()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                static_cast<unsigned long long>(bytes.size()), subkey.data());
    return proof;
}

bool handOverProofHolds(const RecordKey& key, const QByteArray& challenge, const QByteArray& question,
                        const QByteArray& proof)
{
    const GuardedBytes subkey = subkeyOf(key, Subkey::HandOver);
    // crypto_auth_verify reads a full tag from the pointer, so the length must be checked first.
    // An empty proof from a failed handOverProof is refused here too.
    if (subkey.isEmpty() || proof.size() != crypto_auth_BYTES)
        return false;
    const QByteArray bytes = handOverBytes(challenge, question);
    return crypto_auth_verify(reinterpret_cast<const unsigned char*>(proof.constData()),
                              reinterpret_cast<const unsigned char*>(bytes.constData()),
                              static_cast<unsigned long long>(bytes.size()), subkey.data()) == 0;
}

// Makes a second guarded buffer with the same bytes, so either key can be cleared without touching
// the other. An invalid key, or a failed allocation, gives an invalid copy.
RecordKey RecordKey::copy() const
{
    RecordKey k;
    if (!isValid())
        return k;
    k.key_ = GuardedBytes(kSize);
    if (k.isValid())
        memcpy(k.key_.data(), key_.data(), kSize);
    return k;
}

void setDerivationHookForTests(std::function<void()> hook)
{
    derivationHook() = std::move(hook);
}

// The slow step, run at exactly the cost given: judging that cost is left to the caller, as derive
// does. A salt of the wrong length gives an invalid key before any work is done.
RecordKey RecordKey::deriveWithSalt(const QString& password, const QByteArray& salt, const Cost& cost)
{
    RecordKey k;
    if (salt.size() != qsizetype(crypto_pwhash_SALTBYTES))
        return k;
    k.key_ = GuardedBytes(kSize);
    if (!k.isValid())
        return k;
    // Works on a copy of the hook, so replacing the stored one while it runs does not destroy the
    // function being called.
    if (const std::function<void()> hook = derivationHook())
        hook();
    QByteArray pw = password.toUtf8();
    WipeOnExit wipe{pw};
    // Argon2 fails when it cannot get its memory; the key is then cleared so that a half-made
    // buffer never passes as valid.
    if (crypto_pwhash(k.key_.data(), kSize, pw.constData(), pw.size(),
                      reinterpret_cast<const unsigned char*>(salt.constData()), cost.opslimit, cost.memlimit,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        k.clear();
    return k;
}

// Takes both salt and cost from the stored string, not from the current setting. A string with t=4
// is derived with 4 passes even while new ones get 3, so its key stays the same. A wrong password
// is not noticed here: it gives a valid but different key.
RecordKey RecordKey::derive(const QString& password, const QString& storedPasswordHash)
{
    if (!initialise())
        return {};
    const QByteArray salt = recordKeySalt(storedPasswordHash);
    const std::optional<Cost> hashCost = costOfHash(storedPasswordHash);
    if (salt.isEmpty() || !hashCost || !isAcceptedCost(*hashCost))
        return {};
    return deriveWithSalt(password, salt, *hashCost);
}

bool isKeyVerifier(const QString& stored)
{
    return stored.startsWith(QLatin1Char('$') + QLatin1String(kVerifierTag) + QLatin1Char('$'));
}

QString makeKeyVerifier(const QString& password, RecordKey* key)
{
    // Cleared before anything can fail, so an empty result never leaves an earlier key in the
    // caller's hands.
    if (key)
        key->clear();
    if (!initialise())
        return {};
    QByteArray salt(kNewSaltBytes, Qt::Uninitialized);
    randombytes_buf(salt.data(), std::size_t(salt.size()));
    // The salt and cost are those of the string the key is derived from, so the verifier is made
    // in two steps: its form first (with an empty check), then the check of the key it names.
    const QString form = verifierString(salt, cost(), {});
    RecordKey made = RecordKey::derive(password, form);
    if (!made.isValid())
        return {};
    QString verifier = keyVerifierFor(made, form);
    if (key && !verifier.isEmpty())
        *key = std::move(made);
    return verifier;
}

// Keeps the salt and cost of the given string, which may be an ordinary Argon2 hash. The verifier
// then leads derive to the same key as that hash did, so an account can be converted without
// sealing its fields again.
QString keyVerifierFor(const RecordKey& key, const QString& storedHash)
{
    const QByteArray salt = saltOfHash(storedHash);
    const std::optional<Cost> c = costOfHash(storedHash);
    if (!key.isValid() || salt.isEmpty() || !c)
        return {};
    return verifierString(salt, *c, verifierCheck(key));
}

bool verifierTakes(const QString& verifier, const RecordKey& key)
{
    if (!key.isValid() || !isKeyVerifier(verifier))
        return false;
    const QStringList parts = verifier.split('$');
    if (parts.size() != 6)
        return false;
    const auto stored = QByteArray::fromBase64Encoding(
        parts[5].toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // The length must match before the comparison, which reads 32 bytes from both sides. The empty
    // check of makeKeyVerifier's first step is refused here.
    if (!stored || stored.decoded.size() != qsizetype(kVerifierBytes))
        return false;
    const QByteArray check = verifierCheck(key);
    // Compares in constant time, so the duration does not tell how many bytes agree.
    return sodium_memcmp(check.constData(), stored.decoded.constData(), kVerifierBytes) == 0;
}

RecordKey keyFromVerifier(const QString& verifier, const QString& password)
{
    if (!isKeyVerifier(verifier))
        return {};
    RecordKey key = RecordKey::derive(password, verifier);
    // A wrong password gives a well-formed key whose check differs; clearing it keeps it from
    // being used to seal or open fields. An invalid key from a failed derivation fails the same
    // test.
    if (!verifierTakes(verifier, key))
        key.clear();
    return key;
}

bool passwordTakes(const QString& stored, const QString& typed, RecordKey* key)
{
    if (key)
        key->clear();
    if (isKeyVerifier(stored)) {
        // One derivation both checks the password and yields the key. The older hash further down
        // needs two when the caller asks for the key.
        RecordKey taken = keyFromVerifier(stored, typed);
        const bool takes = taken.isValid();
        if (key)
            *key = std::move(taken);
        return takes;
    }
    // An account not converted yet: its hash checks the password, and the key is a derivation
    // of its own, as at its login.
    if (!verifyPassword(stored, typed))
        return false;
    if (!key)
        return true;
    *key = RecordKey::derive(typed, stored);
    // A matching password still counts as refused when the key could not be derived, so true with
    // a key pointer means the key is usable.
    return key->isValid();
}

// Looks at the prefix only; whether the value opens is known after decryptField.
bool looksEncrypted(const QString& stored)
{
    return stored.startsWith(QLatin1String(kFieldPrefix)) || isPaddedField(stored);
}

bool isPaddedField(const QString& stored)
{
    return stored.startsWith(QLatin1String(kPaddedFieldPrefix));
}

QString encryptField(const RecordKey& key, const QString& table, const QString& column, const QString& clear,
                     FieldPadding padding)
{
    if (!key.isValid())
        return {};
    // The place goes in as associated data, so a sealed value copied to another table or column
    // does not open there.
    const QByteArray ad = fieldPlace(table, column);
    QByteArray utf8 = clear.toUtf8();
    WipeOnExit wipeClear{utf8};
    // The padded text in a buffer of its final size from the start: growing one would leave a
    // copy of the clear text behind.
    const std::size_t unpadded = std::size_t(utf8.size());
    // Rounds up to the next whole bucket and always adds at least one byte. Were the bucket 16, 5
    // bytes would take 16 and 16 bytes would take 32, which leaves room for the marker
    // sodium_unpad looks for.
    QByteArray plain(padding == FieldPadding::Bucket ? qsizetype((unpadded / kFieldBucket + 1) * kFieldBucket) : 0,
                     '\0');
    WipeOnExit wipePadded{plain};
    if (padding == FieldPadding::Bucket) {
        std::memcpy(plain.data(), utf8.constData(), unpadded);
        std::size_t padded = 0;
        if (sodium_pad(&padded, reinterpret_cast<unsigned char*>(plain.data()), unpadded, kFieldBucket,
                       std::size_t(plain.size())) != 0)
            return {};
    } else {
        // The swap moves the buffer without copying the text. The wipers follow the names, so
        // wipePadded now wipes the clear text and wipeClear an empty array.
        std::swap(plain, utf8);
    }
    const std::size_t nonceLen = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    QByteArray out(qsizetype(nonceLen + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh random nonce for each call, stored in front of the ciphertext. At 24 bytes, random
    // choice is enough without a counter, and sealing the same text twice gives different values.
    randombytes_buf(nonce, nonceLen);
    unsigned long long cipherLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + nonceLen, &cipherLen, reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(),
        reinterpret_cast<const unsigned char*>(ad.constData()), ad.size(), nullptr, nonce, key.data());
    out.resize(qsizetype(nonceLen + cipherLen));
    return QLatin1String(padding == FieldPadding::Bucket ? kPaddedFieldPrefix : kFieldPrefix) +
           QString::fromLatin1(out.toBase64());
}

// Predicts the length encryptField gives, so a caller can test a limit beforehand. For 10 bytes:
// 24 + 10 + 16 = 50, which is 68 base64 characters, plus 5 of prefix makes 73. For a padded field,
// pass the size after padding.
qsizetype sealedFieldLength(qsizetype utf8Bytes)
{
    const std::size_t box = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + std::size_t(utf8Bytes) +
                            crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // The encoded length counts the terminating NUL, which a stored value does not hold.
    return kPrefixLength + qsizetype(sodium_base64_encoded_len(box, sodium_base64_VARIANT_ORIGINAL)) - 1;
}

QByteArray fieldPlace(const QString& table, const QString& column)
{
    return (table + '.' + column).toUtf8();
}

QString decryptField(const RecordKey& key, const QString& table, const QString& column, const QString& stored)
{
    const QByteArray bytes = stored.toUtf8();
    return decryptField(key, fieldPlace(table, column), bytes.constData(), bytes.size());
}

QString decryptField(const RecordKey& key, const QByteArray& place, const char* stored, qsizetype length)
{
    constexpr qsizetype prefixLen = kPrefixLength;
    // Ensures that the prefix comparisons below have five bytes to read. The value is taken by its
    // length and needs no terminating zero.
    if (!key.isValid() || length <= prefixLen)
        return {};
    const bool padded = memcmp(stored, kPaddedFieldPrefix, prefixLen) == 0;
    if (!padded && memcmp(stored, kFieldPrefix, prefixLen) != 0)
        return {};
    const std::size_t nonceLen = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    const std::size_t tagLen = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // A column's value fits its 254 characters, so a buffer on the stack holds its box; a longer
    // value (a two-factor address) is opened in one of its own size, wiped alike.
    constexpr std::size_t kOnStack = nonceLen + tagLen + 4 * 254 + 16;
    const std::size_t encoded = std::size_t(length - prefixLen);
    // An upper bound on the decoded size: 56 characters give 45, enough for the 40 bytes of an
    // empty field. The stack limit is 24 + 16 + 1016 + 16 = 1072.
    const std::size_t boxMax = encoded / 4 * 3 + 3;
    unsigned char onStack[2 * kOnStack];
    std::vector<unsigned char> onHeap(boxMax > kOnStack ? 2 * boxMax : 0);
    const std::size_t room = onHeap.empty() ? kOnStack : boxMax;
    unsigned char* box = onHeap.empty() ? onStack : onHeap.data();
    // One allocation serves as two halves of equal room, the sealed bytes first and the clear text
    // after them.
    unsigned char* plain = box + room;
    std::size_t boxLen = 0;
    // Without an end pointer, trailing characters that are not base64 count as failure. The
    // minimum length must hold before boxLen - nonceLen below, which would wrap around as an
    // unsigned number.
    if (sodium_base642bin(box, room, stored + prefixLen, encoded, nullptr, &boxLen, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        boxLen < nonceLen + tagLen)
        return {};
    unsigned long long plainLen = 0;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        plain, &plainLen, nullptr, box + nonceLen, boxLen - nonceLen,
        reinterpret_cast<const unsigned char*>(place.constData()), std::size_t(place.size()), box, key.data());
    std::size_t unpadded = std::size_t(plainLen);
    // Padding is looked at only after the tag has been accepted, so unauthenticated bytes are
    // never interpreted. A padded value whose padding is malformed counts as not opened.
    const bool opened = rc == 0 && (!padded || sodium_unpad(&unpadded, plain, std::size_t(plainLen), kFieldBucket) == 0);
    QString clear;
    if (opened) {
        // A leading U+FEFF is part of the secret, not a byte-order mark to drop.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        clear = utf8(QByteArrayView(reinterpret_cast<const char*>(plain), qsizetype(unpadded)));
    }
    // Runs whether or not the value opened. The first half holds only sealed bytes, so wiping the
    // second is enough; the returned string is then the caller's to wipe.
    sodium_memzero(plain, room);
    return clear;
}

} // namespace crypto
