#include "crypto/Wipe.h"

#include <sodium.h>

namespace crypto {

void wipe(QString& text)
{
    if (!text.isEmpty())
        sodium_memzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void wipeBytes(void* data, std::size_t size)
{
    if (size > 0)
        sodium_memzero(data, size);
}

} // namespace crypto
