/*
 * Converts ids between random bytes, UUID text and two 64-bit halves; both readers end in
 * fromBytes, so a bad length or bad digits give a null id.
 */
#include "db/RecordId.h"

#include <QtEndian>
#include <sodium.h>

namespace db {

RecordId RecordId::random()
{
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    bytes[6] = (bytes[6] & 0x0f) | 0x40; // version 4: random
    bytes[8] = (bytes[8] & 0x3f) | 0x80; // the variant of RFC 4122
    return fromBytes(QByteArrayView(reinterpret_cast<const char*>(bytes), 16));
}

RecordId RecordId::fromBytes(QByteArrayView bytes)
{
    if (bytes.size() != 16)
        return {};
    // The first byte is the most significant, so comparing high_ and then low_ orders ids as their
    // bytes.
    return {qFromBigEndian<quint64>(bytes.data()), qFromBigEndian<quint64>(bytes.data() + 8)};
}

RecordId RecordId::fromText(const QString& text)
{
    // Dashes are dropped wherever they stand; a character outside Latin-1 becomes '?', which the
    // hex reading refuses.
    const QByteArray hex = text.toLatin1().replace('-', QByteArray());
    unsigned char bytes[16];
    std::size_t length = 0;
    if (hex.size() != 32 || sodium_hex2bin(bytes, sizeof bytes, hex.constData(), 32, nullptr, &length, nullptr) != 0 ||
        length != 16)
        return {};
    return fromBytes(QByteArrayView(reinterpret_cast<const char*>(bytes), 16));
}

QString RecordId::text() const
{
    if (!valid_)
        return QString();
    const QByteArray raw = bytes();
    // 32 digits and the closing zero that sodium writes.
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, reinterpret_cast<const unsigned char*>(raw.constData()), 16);
    const QString h = QString::fromLatin1(hex, 32);
    return h.mid(0, 8) + u'-' + h.mid(8, 4) + u'-' + h.mid(12, 4) + u'-' + h.mid(16, 4) + u'-' + h.mid(20);
}

QByteArray RecordId::bytes() const
{
    if (!valid_)
        return QByteArray();
    QByteArray out(16, Qt::Uninitialized);
    qToBigEndian(high_, out.data());
    qToBigEndian(low_, out.data() + 8);
    return out;
}

} // namespace db
