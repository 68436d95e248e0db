/*
 * Holds the program's one set of window hooks and reports which of them are filled. Both checks
 * build a new list of names and states on each call, so they see the hooks as they stand at that
 * moment. Editors are made through their category's slot.
 */
#include "core/WindowHooks.h"

#include <utility>
#include <vector>

namespace core {

WindowHooks& windowHooks()
{
    // Made on the first call and shared from then on; callers get a reference, so what they assign
    // is seen everywhere.
    static WindowHooks hooks;
    return hooks;
}

namespace {
template <auto member> bool isSet(const WindowHooks& hooks)
{
    // The conversion to bool serves both kinds of member: a std::function that holds a target and
    // a host pointer that is not null.
    return bool(hooks.*member);
}

// Every hook but the editors (one per category, below) by its name: a hook added to WindowHooks
// gets its row here, and every check reads this table.
struct HookRow {
    const char* name;
    bool (*isSet)(const WindowHooks&);
};
constexpr HookRow kHookRows[] = {
    {"manageWindow", &isSet<&WindowHooks::manageWindow>},
    {"sortDialog", &isSet<&WindowHooks::sortDialog>},
    {"filterDialog", &isSet<&WindowHooks::filterDialog>},
    {"searchDialog", &isSet<&WindowHooks::searchDialog>},
    {"columnView", &isSet<&WindowHooks::columnView>},
    {"loginWindow", &isSet<&WindowHooks::loginWindow>},
    {"logOutBox", &isSet<&WindowHooks::logOutBox>},
    {"summaryWindow", &isSet<&WindowHooks::summaryWindow>},
    {"exportWindow", &isSet<&WindowHooks::exportWindow>},
    {"mainWindowHost", &isSet<&WindowHooks::mainWindowHost>},
    {"passwordGenerator", &isSet<&WindowHooks::passwordGenerator>},
    {"strengthMeter", &isSet<&WindowHooks::strengthMeter>},
    {"backupBeforeSealing", &isSet<&WindowHooks::backupBeforeSealing>},
};

// Every hook by its name, and whether it is set.
std::vector<std::pair<QString, bool>> hookStates()
{
    const WindowHooks& h = windowHooks();
    std::vector<std::pair<QString, bool>> states;
    // Editor names come from the category's button name without its first two characters:
    // "cmJejaringSosial" gives "editor JejaringSosial".
    for (const CategoryDescriptor& c : kCategories)
        states.emplace_back(QStringLiteral("editor ") + QLatin1String(c.button).mid(2),
                            bool(h.editors[std::size_t(c.category)]));
    for (const HookRow& row : kHookRows)
        states.emplace_back(QString::fromLatin1(row.name), row.isSet(h));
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
    // Calling an empty std::function would throw, so an unfilled slot is answered with null, which
    // callers must expect.
    return make ? make(owner) : nullptr;
}

} // namespace core
