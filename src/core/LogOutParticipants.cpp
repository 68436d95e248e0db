#include "core/LogOutParticipants.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace core {
namespace {

struct Participant {
    const char* name;
    LogOutParticipant run;
};

std::vector<Participant>& participants()
{
    static std::vector<Participant> list;
    return list;
}

} // namespace

void addLogOutParticipant(const char* name, LogOutParticipant run)
{
    std::vector<Participant>& list = participants();
    const auto same =
        std::find_if(list.begin(), list.end(), [name](const Participant& p) { return std::strcmp(p.name, name) == 0; });
    if (same != list.end())
        same->run = std::move(run);
    else
        list.push_back({name, std::move(run)});
}

std::vector<LogOutParticipant> logOutParticipants()
{
    // A copy: a participant may reach the list while it runs.
    std::vector<LogOutParticipant> runs;
    for (const Participant& p : participants())
        runs.push_back(p.run);
    return runs;
}

bool anyLogOutParticipant()
{
    return !participants().empty();
}

void forgetLogOutParticipants()
{
    participants().clear();
}

} // namespace core
