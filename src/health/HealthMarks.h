#pragma once

namespace health {

// The health report's part in the lists of records: a warning sign on a record whose secrets the
// session's report found a problem with, its tip naming the problems. A window showing marks
// asks for the report (computed in the background when none is held); its lines follow when it
// lands or goes.
void installHealthMarks();

} // namespace health
