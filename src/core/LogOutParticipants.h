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
// The shared-state list's piece: whether any participant is there, and the reset.
bool anyLogOutParticipant();
void forgetLogOutParticipants();

} // namespace core
