#pragma once
// A health report's line in words, as its window and the command line show it.

#include "health/HealthReport.h"

#include <QString>
#include <QStringList>

namespace health {

// The other records a reused secret's words name; the rest are counted.
constexpr int kNamedHolders = 3;

// The problems of a line in words ("lemah (ditebak dalam 3 menit), dipakai di 2 data (juga
// Kaskus)"), in `language`; "baik" / "fine" for none. `others`: the names of the first of the
// other records that hold the same secret (the rest counted, "dan 2 lainnya").
QString problemText(const HealthLine& line, int language, const QStringList& others = {});
// A line's record as the report names it: its name, and the secret's where the record keeps two
// ("Kaskus (Jawaban)"), or the field's ("Bank (PIN)").
QString shownName(const HealthLine& line);

} // namespace health
