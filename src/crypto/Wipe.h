#pragma once

#include <QString>

#include <cstddef>

namespace crypto {

// Overwrites a secret's characters before the string lets them go.
void wipe(QString& text);
// Overwrites `size` bytes at `data` in a way the compiler cannot leave out as a dead store.
void wipeBytes(void* data, std::size_t size);

} // namespace crypto
