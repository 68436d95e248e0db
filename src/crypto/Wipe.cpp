#include "crypto/Wipe.h"

#include <alloca.h>
#include <sodium.h>

namespace crypto {

void wipe(QString& text)
{
    if (!text.isEmpty())
        sodium_memzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void wipeIfLast(QString& text)
{
    // A text of the program's own constants lives in read-only memory and holds no secret.
    if (!text.isEmpty() && text.isDetached() && text.data_ptr().isMutable())
        sodium_memzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void wipeBytes(void* data, std::size_t size)
{
    if (size > 0)
        sodium_memzero(data, size);
}

namespace {
// Room taken on the stack where the returned calls' frames were, and overwritten.
[[gnu::noinline]] void wipeStackBelow(std::size_t bytes)
{
    void* below = alloca(bytes);
    sodium_memzero(below, bytes);
    asm volatile("" : : "r"(below) : "memory");
}
} // namespace

[[gnu::noinline]] void runThenWipeStack(const std::function<void()>& work, std::size_t bytes)
{
    try {
        work();
    } catch (...) {
        wipeStackBelow(bytes);
        throw;
    }
    wipeStackBelow(bytes);
}

} // namespace crypto
