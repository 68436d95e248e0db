#pragma once
// Key bytes between a test's literals and guarded memory.

#include "crypto/Secrets.h"

#include <QByteArray>
#include <algorithm>

namespace testsupport {

// `bytes` copied into guarded memory, as a key is held.
inline crypto::GuardedBytes guarded(const QByteArray& bytes)
{
    crypto::GuardedBytes out(static_cast<std::size_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), out.data());
    return out;
}

// The bytes of guarded memory, to compare with a literal.
inline QByteArray bytesOf(const crypto::GuardedBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace testsupport
