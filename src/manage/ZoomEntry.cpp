#include "manage/ZoomEntry.h"

#include <cmath>

namespace manage {

double leadingNumber(const QString& typed)
{
    qsizetype end = 0;
    bool seenPoint = false;
    for (; end < typed.size(); ++end) {
        const QChar c = typed.at(end);
        if (c == QLatin1Char('.') && !seenPoint)
            seenPoint = true;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
    }
    // The digits read are plain ASCII; "C" conversion keeps the period the decimal point in
    // every locale. "." alone or nothing reads as 0.
    bool ok = false;
    const double value = typed.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

int roundHalfEven(double value)
{
    // Written out rather than left to the floating-point rounding mode of the moment.
    const double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        return int(whole) + 1;
    return int(whole);
}

ZoomEntry readZoomEntry(const QString& typed)
{
    const double value = leadingNumber(typed);
    if (value < kZoomMinimum)
        return {false, kZoomMinimum};
    if (value > kZoomMaximum)
        return {false, kZoomMaximum};
    return {true, roundHalfEven(value)};
}

} // namespace manage
