/*
 * Serves requests under 2 MiB from operator new and larger ones from aligned_alloc, wiping the
 * requested bytes before either is freed.
 */
#include "platform/LargeBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <sodium.h>
#include <sys/mman.h>

namespace platform {
namespace {
constexpr std::size_t kLargePage = std::size_t(1) << 21;

std::align_val_t alignmentOf(std::size_t alignment)
{
    return std::align_val_t(std::max(alignment, alignof(std::max_align_t)));
}
} // namespace

LargeBlocks* LargeBlocks::instance()
{
    static LargeBlocks blocks;
    return &blocks;
}

void* LargeBlocks::do_allocate(std::size_t bytes, std::size_t alignment)
{
    // A short list keeps to ordinary memory.
    if (bytes < kLargePage)
        return ::operator new(bytes, alignmentOf(alignment));
    // aligned_alloc is given a multiple of its alignment: 3 MiB becomes 4 MiB, while exactly 2 MiB
    // stays.
    const std::size_t size = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* p = std::aligned_alloc(kLargePage, size);
    if (!p)
        throw std::bad_alloc();
    madvise(p, size, MADV_HUGEPAGE); // only advice: ignoring it is harmless
    return p;
}

void LargeBlocks::do_deallocate(void* p, std::size_t bytes, std::size_t alignment)
{
    sodium_memzero(p, bytes);
    // This must be the same size test as in do_allocate, so that a block returns to the allocator
    // it came from.
    if (bytes < kLargePage)
        ::operator delete(p, alignmentOf(alignment));
    else
        std::free(p);
}

} // namespace platform
