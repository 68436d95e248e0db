#pragma once

#include "core/RecordMarks.h"
#include "platform/PhraseNames.h"
#include "twofactor/Totp.h"

#include <QString>

namespace twofactor {

// A two-factor secret as a person pastes it: an otpauth://totp/ URI or the bare Base32 text a
// site shows beside its QR code.
struct ParsedSecret {
    bool ok = false;
    TotpParams params;
    QString label;                 // the URI's path, e.g. "Example:alice@example.com"; empty for a bare secret
    QString issuer;                // the URI's issuer; empty when it names none
    ui::Phrase refusal = {"", ""}; // why it was refused, when not ok
};

// No address or secret a site hands out comes near this many characters; a longer text is refused
// before it is read (a whole document pasted by mistake is no secret).
inline constexpr qsizetype kMaxSecretText = 2048;

// Reads `text` (blanks at its ends ignored). Base32 is taken in either case, with spaces inside
// and with or without its '=' padding. Refused, each with its own message: text that is not
// Base32, an empty secret, digits outside 6-8, a period outside 15-120 s, an algorithm other than
// SHA1, SHA256 or SHA512, a counter-based otpauth://hotp/ URI, any other scheme, a text longer
// than kMaxSecretText, and an address whose otpauthUri form is longer than the store keeps
// (db::twoFactorUriFits: a label or issuer of many characters beyond ASCII).
ParsedSecret parseSecret(const QString& text);

// The otpauth://totp/ URI of a secret: what is stored, exported and backed up, read back by
// parseSecret as the same secret. Every parameter is written out, so no reader's default matters.
QString otpauthUri(const TotpParams& params, const QString& label, const QString& issuer);

// The current code of the two-factor secret the record `recordId` keeps, read again from the
// session's user connection (it may have been set or removed since a list was read): State::None
// when it keeps none, Unreadable with the refusal when the stored secret does not read as one.
core::RecordCode currentCode(const db::RecordId& recordId);

} // namespace twofactor
