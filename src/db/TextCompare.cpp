#include "db/TextCompare.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace db {
namespace {
// Compares the leading plain-ASCII stretch of two texts with ASCII letters folded. Sets
// `decided` to the result when the stretch decides the order; otherwise returns where the
// first non-ASCII character stands, from which on full case folding must decide.
template <typename Ch> qsizetype asciiPrefix(const Ch* a, qsizetype aLen, const Ch* b, qsizetype bLen, int& decided)
{
    const qsizetype n = std::min(aLen, bLen);
    for (qsizetype i = 0; i < n; ++i) {
        auto x = static_cast<char32_t>(static_cast<std::make_unsigned_t<Ch>>(a[i]));
        auto y = static_cast<char32_t>(static_cast<std::make_unsigned_t<Ch>>(b[i]));
        if ((x | y) >= 0x80)
            return i;
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y) {
            decided = x < y ? -1 : 1;
            return -1;
        }
    }
    decided = aLen == bLen ? 0 : (aLen < bLen ? -1 : 1);
    return -1;
}

int sign(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

QString textFromUtf8(const char* bytes, qsizetype length)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes, length));
}

int compareText(QStringView a, QStringView b)
{
    int decided = 0;
    const qsizetype at = asciiPrefix(a.utf16(), a.size(), b.utf16(), b.size(), decided);
    if (at < 0)
        return decided;
    return sign(a.mid(at).compare(b.mid(at), Qt::CaseInsensitive));
}

namespace {
template <typename Ch> void foldPrefix(SortKey& key, const Ch* text, qsizetype size)
{
    const qsizetype n = std::min<qsizetype>(size, SortKey::kInline);
    for (; key.length < n; ++key.length) {
        auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<Ch>>(text[key.length]));
        if (c >= 0x80)
            return;
        if (c >= 'A' && c <= 'Z')
            c += 32;
        key.folded[key.length] = char(c);
    }
    key.complete = key.length == size;
}
} // namespace

SortKey::SortKey(QStringView t)
    : data(t.data()), size(int(t.size())), folded{}, length(0), complete(false), isUtf8(false)
{
    foldPrefix(*this, t.utf16(), t.size());
}

SortKey::SortKey(QByteArrayView utf8)
    : data(utf8.data()), size(int(utf8.size())), folded{}, length(0), complete(false), isUtf8(true)
{
    foldPrefix(*this, utf8.data(), utf8.size());
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    const int n = std::min(a.length, b.length);
    // The folded prefixes eight bytes at a time, inline: a long sort makes millions of these
    // comparisons, most decided in the first bytes, and a call of memcmp for each cost a tenth
    // of a list's opening. The first byte that differs decides when both prefixes hold it.
    static_assert(SortKey::kInline % 8 == 0);
    for (int at = 0; at < n; at += 8) {
        const quint64 x = qFromLittleEndian<quint64>(a.folded + at);
        const quint64 y = qFromLittleEndian<quint64>(b.folded + at);
        if (x == y)
            continue;
        const int first = at + std::countr_zero(x ^ y) / 8;
        if (first < n)
            return uchar(a.folded[first]) < uchar(b.folded[first]) ? -1 : 1;
        break;
    }
    // Equal so far: a text that ends here comes first (an ASCII character is one unit in
    // either form, so the sizes compare alike).
    if (a.complete && a.length == n)
        return b.size > n ? -1 : 0;
    if (b.complete && b.length == n)
        return 1;
    if (a.isUtf8)
        return compareUtf8(static_cast<const char*>(a.data), a.size, static_cast<const char*>(b.data), b.size);
    return compareText(a.text(), b.text());
}

int compareUtf8(const char* a, int aLen, const char* b, int bLen)
{
    // Plain ASCII is by far the common case in the database: no strings are built for it.
    int decided = 0;
    if (asciiPrefix(a, aLen, b, bLen, decided) < 0)
        return decided;
    return compareText(textFromUtf8(a, aLen), textFromUtf8(b, bLen));
}

} // namespace db
