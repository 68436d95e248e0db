#include "platform/SystemInfo.h"

#include <QSysInfo>

namespace platform {
namespace {
std::optional<QString>& nameOverride()
{
    static std::optional<QString> n;
    return n;
}
std::optional<QDateTime>& fixedMoment()
{
    static std::optional<QDateTime> m;
    return m;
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
