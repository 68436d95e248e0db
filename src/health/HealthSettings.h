#pragma once

#include <QString>

namespace health {

struct HealthOptions;

// The health report's settings (section "KesehatanPassword"): the breach list the person keeps on
// disk, and after how many days unchanged a secret counts as old.
constexpr int kDefaultOldDays = 365;
constexpr int kMinOldDays = 30;
constexpr int kMaxOldDays = 3650;

struct HealthSettings {
    QString breachListPath; // none: no breach check
    int oldDays = kDefaultOldDays;
    friend bool operator==(const HealthSettings&, const HealthSettings&) = default;
};

HealthSettings loadHealthSettings();
// False, with nothing written, for a value out of range or a path that is not absolute, and
// when the settings file cannot be written.
bool saveHealthSettings(const HealthSettings& settings);
// The report's options as the saved settings give them: every check, on every core.
HealthOptions savedOptions();

} // namespace health
