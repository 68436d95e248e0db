#include "browser/WindowRows.h"

#include "browser/BrowserBridge.h"

namespace browser {

void installWindowRows()
{
    BrowserBridge::instance();
}

} // namespace browser
