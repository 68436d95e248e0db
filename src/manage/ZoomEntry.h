#pragma once

#include <QString>

namespace manage {

// The grid's row-height zoom: a whole number of twips from 10 to 700.
constexpr int kZoomMinimum = 10;
constexpr int kZoomMaximum = 700;

// What a typed zoom value comes to when a key ends the typing.
struct ZoomEntry {
    bool apply = false; // true: `value` is the zoom to apply; false: the box keeps open with `value`
    int value = 0;
};

// The number at the start of `typed`: digits with at most one period as the decimal point,
// read up to the first other character (a comma included); no leading number reads as 0.
double leadingNumber(const QString& typed);

// Reads a typed zoom: below the range the box is set to the minimum and stays open, above it
// to the maximum; in range the value is rounded to a whole number, a half to the even one.
ZoomEntry readZoomEntry(const QString& typed);

// A row height in twips rounded to a whole zoom value, a half to the even one.
int roundHalfEven(double value);

} // namespace manage
