#include "today/WindowRows.h"

namespace today {

void installWindowRows() {}

} // namespace today
