#include "common/LogOutRun.h"

#include "common/Guarded.h"
#include "core/LogOutParticipants.h"

namespace core {

void runLogOutParticipants(QWidget* owner)
{
    for (const LogOutParticipant& run : logOutParticipants())
        guarded(owner, [&run, owner] { run(owner); });
}

} // namespace core
