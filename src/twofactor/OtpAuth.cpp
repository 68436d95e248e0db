/*
 * Reads a two-factor secret out of text, writes it back as an otpauth address and makes the
 * current code of a stored record. Both forms of input, bare Base32 and the address's secret
 * parameter, go through decodeBase32, and a null refusal pointer afterwards means success.
 * parseSecret rebuilds the address with otpauthUri to check that it can be stored, so the two
 * functions must agree on every parameter. currentCode runs the stored address through parseSecret
 * again, so stored text meets the same rules as pasted text.
 */
#include "twofactor/OtpAuth.h"

#include "core/Connections.h"
#include "crypto/Wipe.h"
#include "db/TwoFactor.h"
#include "platform/SystemInfo.h"

#include <QUrl>
#include <QUrlQuery>
#include <cstdlib>
#include <cstring>
#include <liboath/oath.h>

namespace twofactor {

namespace {
const ui::Phrase kNotBase32 = {"Rahasia 2FA bukan teks Base32 yang sah (huruf A-Z dan angka 2-7).",
                               "The 2FA secret is not valid Base32 text (letters A-Z and digits 2-7)."};
const ui::Phrase kEmpty = {"Rahasia 2FA kosong.", "The 2FA secret is empty."};
const ui::Phrase kDigits = {"Kode 2FA harus terdiri dari 6 sampai 8 digit.", "A 2FA code must have 6 to 8 digits."};
const ui::Phrase kPeriod = {"Masa berlaku kode 2FA harus 15 sampai 120 detik.",
                            "A 2FA code's period must be 15 to 120 seconds."};
const ui::Phrase kAlgorithm = {"Algoritme kode 2FA tidak dikenal: hanya SHA1, SHA256 dan SHA512.",
                               "Unknown 2FA code algorithm: only SHA1, SHA256 and SHA512."};
const ui::Phrase kNotTimeBased = {
    "Ini kode berbasis penghitung (HOTP), bukan kode berbasis waktu: ktn hanya membuat kode berbasis waktu (TOTP).",
    "This is a counter-based code (HOTP), not a time-based code: ktn makes only time-based codes (TOTP)."};
const ui::Phrase kTooLong = {"Teks ini terlalu panjang untuk sebuah rahasia 2FA.",
                             "This text is too long to be a 2FA secret."};
const ui::Phrase kTooLongToKeep = {"Nama atau penerbit dalam alamat 2FA ini terlalu panjang untuk disimpan.",
                                   "The name or issuer in this 2FA address is too long to keep."};
const ui::Phrase kOtherScheme = {"Ini bukan alamat otpauth://totp/ maupun rahasia Base32.",
                                 "This is neither an otpauth://totp/ address nor a Base32 secret."};

// Starts from a fresh result with ok false, so nothing parsed before the refusal, the secret
// included, reaches the caller.
ParsedSecret refused(const ui::Phrase& why)
{
    ParsedSecret parsed;
    parsed.refusal = why;
    return parsed;
}

// The Base32 text's bytes in guarded memory; empty bytes and `*why` set when it is refused.
crypto::GuardedBytes decodeBase32(const QString& text, const ui::Phrase** why)
{
    QByteArray letters;
    letters.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        // Anything beyond ASCII becomes a byte liboath refuses, never a letter it takes.
        letters.append(c.unicode() < 0x80 ? char(QChar::toUpper(c.unicode())) : '\x01');
    }
    // A secret copied with its padding and one without are the same; liboath adds what it needs.
    while (letters.endsWith('='))
        letters.chop(1);
    crypto::GuardedBytes bytes;
    // Blanks alone or padding alone, such as "====", end here as an empty secret rather than as
    // bad Base32.
    if (letters.isEmpty()) {
        *why = &kEmpty;
        return bytes;
    }
    // liboath allocates the decoded bytes with malloc, so each path below has to wipe and free
    // them itself.
    char* out = nullptr;
    size_t length = 0;
    const int rc = oath_base32_decode(letters.constData(), size_t(letters.size()), &out, &length);
    crypto::wipeBytes(letters.data(), size_t(letters.size()));
    // A decode that succeeds with zero bytes counts as empty; any other failure is reported as bad
    // Base32.
    if (rc != OATH_OK || !out || length == 0) {
        if (out) {
            crypto::wipeBytes(out, length);
            std::free(out);
        }
        *why = rc == OATH_OK ? &kEmpty : &kNotBase32;
        return bytes;
    }
    // The length is checked again after the copy: if the guarded buffer comes out empty, the
    // secret is refused instead of being passed on with no bytes.
    bytes = crypto::GuardedBytes(length);
    if (!bytes.isEmpty())
        std::memcpy(bytes.data(), out, length);
    crypto::wipeBytes(out, length);
    std::free(out);
    if (bytes.isEmpty())
        *why = &kEmpty;
    return bytes;
}

// A whole number in [low, high]; false for anything else ("6x", "", "+7" included).
bool boundedNumber(const QString& text, int low, int high, int* value)
{
    // isDigit also accepts digits of other scripts, hence the ASCII limit. An empty text passes
    // this loop and is refused by toInt, as is a number too large for int. "08" reads as 8.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() >= 0x80)
            return false;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        return false;
    *value = n;
    return true;
}
} // namespace

ParsedSecret parseSecret(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() > kMaxSecretText)
        return refused(kTooLong);
    // Stays null unless decodeBase32 refuses the text, so it serves as the failure flag in both
    // branches.
    const ui::Phrase* why = nullptr;
    // No Base32 letter is a colon, so a text holding one is read as an address.
    if (!trimmed.contains(u':')) {
        // A bare secret carries no parameters, so the defaults of TotpParams hold: SHA1, 6 digits,
        // 30 seconds.
        ParsedSecret parsed;
        parsed.params.secret = decodeBase32(trimmed, &why);
        if (why)
            return refused(*why);
        parsed.ok = true;
        return parsed;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("otpauth"), Qt::CaseInsensitive) != 0)
        return refused(kOtherScheme);
    const QString type = url.host().toLower();
    if (type == QLatin1String("hotp"))
        return refused(kNotTimeBased);
    if (type != QLatin1String("totp"))
        return refused(kOtherScheme);

    ParsedSecret parsed;
    // The decoded path begins with the slash after the host, which is no part of the label:
    // "/Site:user" becomes "Site:user".
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    parsed.label = path;
    bool sawSecret = false;
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // The first of a repeated parameter counts, as most readers of these addresses take it.
    const auto value = [&items](const char* key, bool* found) {
        for (const auto& [k, v] : items)
            if (k.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) {
                *found = true;
                return v;
            }
        *found = false;
        return QString();
    };
    QString secretText = value("secret", &sawSecret);
    // A missing secret parameter and an empty one give the same refusal, the latter through
    // decodeBase32.
    if (!sawSecret)
        return refused(kEmpty);
    parsed.params.secret = decodeBase32(secretText, &why);
    crypto::wipe(secretText);
    if (why)
        return refused(*why);

    bool found = false;
    // Case and hyphens are dropped before comparing, so "sha-256" matches SHA256. Without the
    // parameter SHA1 stays; with an empty value the address is refused.
    const QString algorithm = value("algorithm", &found).toUpper().remove(u'-');
    if (found) {
        if (algorithm == QLatin1String("SHA1"))
            parsed.params.algorithm = Algorithm::Sha1;
        else if (algorithm == QLatin1String("SHA256"))
            parsed.params.algorithm = Algorithm::Sha256;
        else if (algorithm == QLatin1String("SHA512"))
            parsed.params.algorithm = Algorithm::Sha512;
        else
            return refused(kAlgorithm);
    }
    const QString digits = value("digits", &found);
    // boundedNumber writes only on success, so an absent parameter leaves the default in place,
    // while "digits=" or "digits=9" is refused.
    if (found && !boundedNumber(digits, kMinDigits, kMaxDigits, &parsed.params.digits))
        return refused(kDigits);
    const QString period = value("period", &found);
    if (found && !boundedNumber(period, kMinPeriod, kMaxPeriod, &parsed.params.period))
        return refused(kPeriod);
    parsed.issuer = value("issuer", &found);
    // What is kept is the address written again, its label and issuer percent-encoded: up to nine
    // times the characters read. A secret is taken only when that form can be stored.
    QString stored = otpauthUri(parsed.params, parsed.label, parsed.issuer);
    // One character of three UTF-8 bytes becomes nine, such as %E2%82%AC, so a label within the
    // input limit can still outgrow the store.
    const bool fits = db::twoFactorUriFits(stored);
    crypto::wipe(stored);
    if (!fits)
        return refused(kTooLongToKeep);
    parsed.ok = true;
    return parsed;
}

QString otpauthUri(const TotpParams& params, const QString& label, const QString& issuer)
{
    char* base32 = nullptr;
    size_t length = 0;
    // Without a secret, or when encoding fails, the result is an empty text, not an address
    // lacking its secret.
    if (params.secret.size() == 0 ||
        oath_base32_encode(reinterpret_cast<const char*>(params.secret.data()), params.secret.size(), &base32,
                           &length) != OATH_OK ||
        !base32)
        return {};
    QByteArray secret(base32, qsizetype(length));
    crypto::wipeBytes(base32, length);
    std::free(base32);
    // Padding is left out because decodeBase32 does without it: a 16-byte secret gives 26 letters,
    // and its six '=' signs go.
    while (secret.endsWith('='))
        secret.chop(1);
    const char* algorithm = params.algorithm == Algorithm::Sha256   ? "SHA256"
                            : params.algorithm == Algorithm::Sha512 ? "SHA512"
                                                                    : "SHA1";
    // Percent-encoding keeps a '?', '&' or '#' in the label from being read as the start of
    // another part of the address.
    QString uri = QStringLiteral("otpauth://totp/") + QString::fromLatin1(QUrl::toPercentEncoding(label)) +
                  QStringLiteral("?secret=") + QString::fromLatin1(secret);
    crypto::wipeBytes(secret.data(), size_t(secret.size()));
    if (!issuer.isEmpty())
        uri += QStringLiteral("&issuer=") + QString::fromLatin1(QUrl::toPercentEncoding(issuer));
    // arg works on this literal alone, before it is appended. Run over the whole address, it could
    // take escapes such as %20 in the label for place markers.
    uri += QStringLiteral("&algorithm=%1&digits=%2&period=%3")
               .arg(QLatin1String(algorithm), QString::number(params.digits), QString::number(params.period));
    return uri;
}

core::RecordCode currentCode(const db::RecordId& recordId)
{
    // No stored secret returns the answer as constructed, which the caller can tell from one that
    // does not parse.
    std::optional<QString> uri = db::twoFactorSecret(core::UserConnection(), recordId);
    if (!uri)
        return {};
    const ParsedSecret parsed = parseSecret(*uri);
    crypto::wipe(*uri);
    core::RecordCode answer;
    if (!parsed.ok) {
        answer.state = core::RecordCode::State::Unreadable;
        answer.refusal = parsed.refusal;
        return answer;
    }
    // One clock reading serves both calls below; two readings could straddle a period's end and
    // pair an old code with a new countdown.
    const qint64 now = platform::Clock::now().toSecsSinceEpoch();
    answer.state = core::RecordCode::State::Ready;
    answer.code = code(parsed.params, now);
    answer.secondsLeft = secondsLeft(parsed.params, now);
    return answer;
}

} // namespace twofactor
