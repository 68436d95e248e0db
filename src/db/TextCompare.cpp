#include "db/TextCompare.h"

namespace db {

int compareText(QStringView a, QStringView b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareUtf8(const char* a, int aLen, const char* b, int bLen)
{
    // Plain ASCII is by far the common case: fold it here without building strings.
    const int n = aLen < bLen ? aLen : bLen;
    for (int i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if ((x | y) & 0x80)
            return compareText(QString::fromUtf8(a, aLen), QString::fromUtf8(b, bLen));
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return aLen == bLen ? 0 : (aLen < bLen ? -1 : 1);
}

} // namespace db
