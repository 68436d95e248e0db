/*
 * Keeps the one tray hook of the run, replaced or emptied as a whole; a close asked while it is
 * empty gets false.
 */
#include "core/KeepInTray.h"

namespace core {
namespace {

KeepInTray& hook()
{
    static KeepInTray kept;
    return kept;
}

} // namespace

void setKeepInTray(KeepInTray made)
{
    hook() = std::move(made);
}

bool anyKeepInTray()
{
    return bool(hook().takeOnClose);
}

void forgetKeepInTray()
{
    hook() = {};
}

bool keptInTrayOnClose(QWidget* window)
{
    return hook().takeOnClose && hook().takeOnClose(window);
}

} // namespace core
