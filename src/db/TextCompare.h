#pragma once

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

// The same order on UTF-8 bytes (the database side).
int compareUtf8(const char* a, int aLen, const char* b, int bLen);

} // namespace db
