#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace platform {

class SystemInfo {
public:
    // The computer's host name ("" when the system gives none).
    static QString computerName();
    static void setComputerNameForTest(std::optional<QString> name);
};

// The wall clock; tests fix it.
class Clock {
public:
    static QDateTime now();
    static void setFixed(std::optional<QDateTime> moment);
};

} // namespace platform
