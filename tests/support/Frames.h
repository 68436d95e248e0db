#pragma once
// A native message's frame written out by hand, byte by byte as the browser writes it (its
// length little-endian, then the JSON exactly as given), so a test's expected bytes never go
// through the code under test.

#include <QByteArray>

namespace testsupport {

inline QByteArray framed(const QByteArray& json)
{
    QByteArray out(4, '\0');
    const quint32 length = quint32(json.size());
    for (int i = 0; i < 4; ++i)
        out[i] = char((length >> (8 * i)) & 0xff);
    return out + json;
}

} // namespace testsupport
