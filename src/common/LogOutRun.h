#pragma once

class QString;
class QWidget;

namespace common {

// The session's services (core/SessionService) at the session's start, from the first rank to
// the last, each guarded over `owner`: one that fails shows its error there and leaves the others
// to run.
void startSessionServices(QWidget* owner);
// Their last word at the log-out, from the last rank to the first, each guarded as above; then
// waits for every job's connection to be let go (common/BackgroundJob), so the log-out that
// follows wipes a key nothing reads with.
void runLogOutServices(QWidget* owner);

// The log-out's question over `owner`, naming the user as typed at the login; true for Yes.
bool confirmLogOut(QWidget* owner, const QString& typedUserName);

} // namespace common
