#include "core/MenuEntries.h"

#include <algorithm>
#include <cstring>

namespace core {
namespace {

std::vector<MenuEntry>& entries()
{
    static std::vector<MenuEntry> list;
    return list;
}

} // namespace

void addMenuEntry(MenuEntry entry)
{
    std::vector<MenuEntry>& list = entries();
    const auto same = std::find_if(list.begin(), list.end(), [&entry](const MenuEntry& e) {
        return e.window == entry.window && std::strcmp(e.name, entry.name) == 0;
    });
    if (same != list.end())
        *same = std::move(entry);
    else
        list.push_back(std::move(entry));
}

std::vector<MenuEntry> menuEntries(MenuWindow window)
{
    std::vector<MenuEntry> found;
    for (const MenuEntry& e : entries())
        if (e.window == window)
            found.push_back(e);
    return found;
}

std::function<void(MainWindowPort& main)> everyWindowAction(const QKeySequence& key)
{
    for (const MenuEntry& e : entries())
        if (e.window == MenuWindow::Main && !e.everyWindowKey.isEmpty() && e.everyWindowKey == key)
            return e.onMain;
    return {};
}

bool anyMenuEntry()
{
    return !entries().empty();
}

void forgetMenuEntries()
{
    entries().clear();
}

} // namespace core
