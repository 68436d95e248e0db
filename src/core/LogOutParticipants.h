#pragma once

#include <functional>
#include <vector>

class QWidget;

namespace core {

// What runs as a log-out ends, while the user is still logged in (the automatic backup, say):
// each library that needs a last word adds its participant when the program starts. A
// participant shows its own failure over `owner` and never stops the log-out.
using LogOutParticipant = std::function<void(QWidget* owner)>;

// Adds `run` under `name` at the end of the list; a participant of the same name is replaced in
// its place.
void addLogOutParticipant(const char* name, LogOutParticipant run);
// The participants, in the list's order (common/LogOutRun runs them, each guarded).
std::vector<LogOutParticipant> logOutParticipants();

// What a library starts for a session once the main window has listed the first category after
// the login (or found none to list), so that it never delays what the person sees first (the
// search's index, read on a thread of its own). Added and replaced by name as above; the main
// window runs each guarded.
using SessionStartParticipant = std::function<void()>;
void addSessionStartParticipant(const char* name, SessionStartParticipant run);
std::vector<SessionStartParticipant> sessionStartParticipants();

// What a library lets go of when a session ends without the log-out (the database was replaced
// under it, see common's LogOutAtOnce): nothing is read or written any more, so only what it holds
// in memory goes (the search's index and its connection). Added and replaced by name as above.
struct SessionEndParticipant {
    std::function<void()> run;
};
void addSessionEndParticipant(const char* name, std::function<void()> run);
std::vector<SessionEndParticipant> sessionEndParticipants();

// The shared-state list's piece: whether any participant of the three lists is there, and the
// reset of all three.
bool anyLogOutParticipant();
void forgetLogOutParticipants();

} // namespace core
