#include "account/WindowRows.h"

namespace account {

void installWindowRows()
{
}

} // namespace account
