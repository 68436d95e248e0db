#pragma once

class QWidget;

namespace core {

// Runs every log-out participant (core/LogOutParticipants) in the list's order, each guarded
// over `owner`: one that fails shows its error there and leaves the others to run.
void runLogOutParticipants(QWidget* owner);

} // namespace core
