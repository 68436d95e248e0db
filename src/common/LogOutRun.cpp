#include "common/LogOutRun.h"

#include "common/Guarded.h"
#include "core/Language.h"
#include "core/LogOutParticipants.h"
#include "platform/MessageBox.h"

namespace common {

using namespace core;
namespace {
constexpr ui::Phrase kLogOutQuestion = {"Anda yakin ingin Log Out dari Akun Anda? ",
                                        "Are You sure to Log Out from your account? "};
} // namespace

void runLogOutParticipants(QWidget* owner)
{
    for (const LogOutParticipant& run : logOutParticipants())
        guarded(owner, [&run, owner] { run(owner); });
}

bool confirmLogOut(QWidget* owner, const QString& typedUserName)
{
    const QString text = say(kLogOutQuestion) + QStringLiteral("\n(") + typedUserName + QLatin1Char(')');
    return platform::MessageBox::question(owner, QStringLiteral("Log Out?"), text) == platform::MessageBox::Yes;
}

} // namespace common
