#include "autotype/WindowRows.h"

namespace autotype {

void installWindowRows() {}

} // namespace autotype
