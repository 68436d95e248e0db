/*
 * Gives the host name and the time from the values in testHooks() when set, else from the system.
 */
#include "platform/SystemInfo.h"

#include "platform/TestHooks.h"

#include <QSysInfo>

namespace platform {
namespace {
// A reference, so that the setter changes the very value computerName() reads; nullopt brings the
// real name back.
std::optional<QString>& nameOverride()
{
    return testHooks().computerName;
}
std::optional<QDateTime>& fixedMoment()
{
    return testHooks().clock;
}
} // namespace

QString SystemInfo::computerName()
{
    if (nameOverride())
        return *nameOverride();
    return QSysInfo::machineHostName();
}

void SystemInfo::setComputerNameForTest(std::optional<QString> name)
{
    nameOverride() = std::move(name);
}

QDateTime Clock::now()
{
    return fixedMoment() ? *fixedMoment() : QDateTime::currentDateTime();
}

void Clock::setFixed(std::optional<QDateTime> moment)
{
    fixedMoment() = std::move(moment);
}

} // namespace platform
