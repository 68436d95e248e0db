/*
 * Keeps three lists of named callables, one for each participant type, behind one set of
 * templates. The adding functions replace or append by name, the getters hand out the callables
 * without their names, and the callers run them. The lists last for the whole run until they are
 * cleared together.
 */
#include "core/LogOutParticipants.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace core {
namespace {

template <class Run> struct Participant {
    // Only the pointer is kept, so the text must outlive the entry, as a string literal does.
    const char* name;
    Run run;
};

template <class Run> std::vector<Participant<Run>>& participants()
{
    // One list exists for each Run type; two participant kinds of the same type would share a
    // list.
    static std::vector<Participant<Run>> list;
    return list;
}

template <class Run> void add(const char* name, Run run)
{
    std::vector<Participant<Run>>& list = participants<Run>();
    const auto same = std::find_if(list.begin(), list.end(),
                                   [name](const Participant<Run>& p) { return std::strcmp(p.name, name) == 0; });
    if (same != list.end())
        same->run = std::move(run);
    else
        list.push_back({name, std::move(run)});
}

// A copy: a participant may reach the list while it runs.
template <class Run> std::vector<Run> runs()
{
    std::vector<Run> copy;
    for (const Participant<Run>& p : participants<Run>())
        copy.push_back(p.run);
    return copy;
}

} // namespace

void addLogOutParticipant(const char* name, LogOutParticipant run)
{
    add(name, std::move(run));
}

std::vector<LogOutParticipant> logOutParticipants()
{
    return runs<LogOutParticipant>();
}

void addSessionStartParticipant(const char* name, SessionStartParticipant run)
{
    add(name, std::move(run));
}

std::vector<SessionStartParticipant> sessionStartParticipants()
{
    return runs<SessionStartParticipant>();
}

void addSessionEndParticipant(const char* name, std::function<void()> run)
{
    // The struct keeps this list apart: a bare std::function<void()> is the type of
    // SessionStartParticipant and would land in that list.
    add(name, SessionEndParticipant{std::move(run)});
}

std::vector<SessionEndParticipant> sessionEndParticipants()
{
    return runs<SessionEndParticipant>();
}

bool anyLogOutParticipant()
{
    return !participants<LogOutParticipant>().empty() || !participants<SessionStartParticipant>().empty() ||
           !participants<SessionEndParticipant>().empty();
}

void forgetLogOutParticipants()
{
    participants<LogOutParticipant>().clear();
    participants<SessionStartParticipant>().clear();
    participants<SessionEndParticipant>().clear();
}

} // namespace core
