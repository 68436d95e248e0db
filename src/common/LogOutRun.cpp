/*
 * Calls the session services at the start and at the log-out of a session, and asks the user to
 * confirm a log-out. The order is reversed at the log-out, so a service ranked later finishes
 * before those ranked ahead of it.
 */
#include "common/LogOutRun.h"

#include "common/BackgroundJob.h"
#include "common/Guarded.h"
#include "core/Language.h"
#include "core/SessionService.h"
#include "desktop/MessageBox.h"

namespace common {

using namespace core;
namespace {
constexpr ui::Phrase kLogOutQuestion = {"Anda yakin ingin Log Out dari Akun Anda? ",
                                        "Are You sure to Log Out from your account? "};
} // namespace

void startSessionServices(QWidget* owner)
{
    for (SessionService* service : servicesInRank())
        guarded(owner, [service] { service->started(); });
}

void runLogOutServices(QWidget* owner)
{
    for (SessionService* service : servicesInReverse())
        guarded(owner, [service, owner] { service->loggingOut(owner); });
    // Reached even when a service failed, because guarded catches each failure inside the loop.
    waitForJobConnections();
}

bool confirmLogOut(QWidget* owner, const QString& typedUserName)
{
    const QString text = say(kLogOutQuestion) + QStringLiteral("\n(") + typedUserName + QLatin1Char(')');
    return platform::MessageBox::question(owner, QStringLiteral("Log Out?"), text) == platform::MessageBox::Yes;
}

} // namespace common
