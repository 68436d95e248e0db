#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace db {

// The one text order of the program: letters compare without regard to case, everything
// else by code point. Lists, grids, sorts, searches and the database's NOCASE collation all
// use it, so they agree; sorts that use it are stable, so equal texts keep stored order.
int compareText(QStringView a, QStringView b);
inline bool textEquals(QStringView a, QStringView b)
{
    return compareText(a, b) == 0;
}
inline bool textLess(QStringView a, QStringView b)
{
    return compareText(a, b) < 0;
}

// A text prepared for many comparisons (sorting a long list): its leading plain-ASCII
// characters are folded into a small inline buffer, so that most comparisons are decided
// without reaching the text itself. The text is UTF-16 or, as the database stores it, UTF-8;
// the keys of one sort are all of one kind. compareKeys gives exactly the order of
// compareText on the texts.
struct SortKey {
    static constexpr int kInline = 16;
    explicit SortKey(QStringView text);
    explicit SortKey(QByteArrayView utf8);
    QStringView text() const { return {static_cast<const QChar*>(data), size}; }
    QByteArrayView utf8() const { return {static_cast<const char*>(data), size}; }
    const void* data;
    int size;
    char folded[kInline];
    unsigned char length; // folded characters
    bool complete;        // the whole text is folded
    bool isUtf8;
};
int compareKeys(const SortKey& a, const SortKey& b);

// The text of UTF-8 bytes read from the database, exactly as written: a leading U+FEFF is a
// character of the text like any other (QString::fromUtf8 drops it as a byte-order mark).
QString textFromUtf8(const char* bytes, qsizetype length);

// The same order on UTF-8 bytes (the database side).
int compareUtf8(const char* a, int aLen, const char* b, int bLen);

} // namespace db
