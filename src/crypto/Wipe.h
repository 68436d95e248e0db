#pragma once

#include <QString>

namespace crypto {

// Overwrites a secret's characters before the string lets them go.
void wipe(QString& text);

} // namespace crypto
