#pragma once

class QString;
class QWidget;

namespace common {

// Runs every log-out participant (core/LogOutParticipants) in the list's order, each guarded
// over `owner`: one that fails shows its error there and leaves the others to run.
void runLogOutParticipants(QWidget* owner);

// The log-out's question over `owner`, naming the user as typed at the login; true for Yes.
bool confirmLogOut(QWidget* owner, const QString& typedUserName);

} // namespace common
