#pragma once

#include "transfer/ImportPlan.h"

#include <QString>
#include <QStringList>

// What an import says once it ended, without widgets: the import window's closing box and the
// command line's answer are the same lines.
namespace transfer {

// The rows are stored, but their history entries could not be written (%1: why).
inline constexpr ui::Phrase kSavedButHistory{"Data sudah tersimpan, tetapi riwayat aktivitas tidak dapat dicatat: %1",
                                             "The data is saved, but the activity history could not be recorded: %1"};

// The records imported into each category, what was left out (already there, not chosen), the
// refused rows and the remarks with the first of their reasons, what had no place in ktn and the
// two-factor secrets that could not be kept; then `problems` after a blank line. With `preview`
// the same lines tell what a write of the plan would do (importOutcome), nothing written yet.
QString importReport(const ImportResult& result, const QStringList& problems, int language, bool preview = false);

} // namespace transfer
