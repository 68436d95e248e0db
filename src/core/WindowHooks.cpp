#include "core/WindowHooks.h"

#include <QDialog>
#include <utility>
#include <vector>

namespace core {

WindowHooks& windowHooks()
{
    static WindowHooks hooks;
    return hooks;
}

namespace {
// Every hook by its name, and whether it is set.
std::vector<std::pair<QString, bool>> hookStates()
{
    const WindowHooks& h = windowHooks();
    std::vector<std::pair<QString, bool>> states;
    for (const CategoryDescriptor& c : categoryTable())
        states.emplace_back(QStringLiteral("editor ") + QLatin1String(c.button).mid(2),
                            bool(h.editors[std::size_t(c.category)]));
    states.emplace_back(QStringLiteral("manageWindow"), bool(h.manageWindow));
    states.emplace_back(QStringLiteral("sortDialog"), bool(h.sortDialog));
    states.emplace_back(QStringLiteral("filterDialog"), bool(h.filterDialog));
    states.emplace_back(QStringLiteral("searchDialog"), bool(h.searchDialog));
    states.emplace_back(QStringLiteral("columnView"), bool(h.columnView));
    states.emplace_back(QStringLiteral("loginWindow"), bool(h.loginWindow));
    states.emplace_back(QStringLiteral("logOutBox"), bool(h.logOutBox));
    states.emplace_back(QStringLiteral("summaryWindow"), bool(h.summaryWindow));
    states.emplace_back(QStringLiteral("exportWindow"), bool(h.exportWindow));
    return states;
}
} // namespace

QStringList unsetWindowHooks()
{
    QStringList unset;
    for (const auto& [name, set] : hookStates())
        if (!set)
            unset << name;
    return unset;
}

bool anyWindowHookSet()
{
    for (const auto& state : hookStates())
        if (state.second)
            return true;
    return false;
}

QDialog* makeRecordEditor(DataCategory category, QWidget* owner)
{
    const WindowHooks::EditorMaker& make = windowHooks().editors[std::size_t(category)];
    return make ? make(owner) : nullptr;
}

} // namespace core
