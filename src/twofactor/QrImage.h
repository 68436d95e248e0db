#pragma once

#include "platform/PhraseNames.h"

#include <QString>
#include <QStringList>

namespace twofactor {

// A picture larger than these is refused before it is decoded: a QR code a site shows fits in
// far less, and a header that claims a huge size must not make the program allocate it.
inline constexpr qint64 kMaxQrFileBytes = 40LL * 1024 * 1024;
inline constexpr qint64 kMaxQrPixels = 40LL * 1000 * 1000;

// What a picture holds: the text of every QR code in it, in the order found, or why it could
// not be read. The texts may be secrets: the caller wipes them when done.
struct QrReading {
    bool ok = false;
    QStringList texts;
    ui::Phrase refusal = {"", ""};
};

// Reads the picture at `path` (any format Qt reads) and scans it for QR codes. Refused, each
// with its own message: a path that is a link or anything but a regular file, a file that
// cannot be opened, a file or picture over the limits above, and a file that is not a picture.
// A picture without a code is read fine, with no texts.
QrReading readQrCodes(const QString& path);

// The first otpauth:// text among `texts`, or an empty text.
QString firstOtpauth(const QStringList& texts);

// What the person is told when a picture holds no otpauth:// code.
inline constexpr ui::Phrase kNoTwoFactorCode = {"Tidak ada kode QR 2FA di gambar ini.",
                                                "No 2FA QR code was found in this picture."};

} // namespace twofactor
