#pragma once

#include <memory_resource>

namespace platform {

// A memory resource for bulk data that is read in one go and then used at random (a long
// list's texts while it is sorted): large blocks are aligned to 2 MiB and the system is asked
// to back them with large pages, which spares most of the address-translation misses of such
// use. The request is only advice; nothing depends on it being followed. Meant as the upstream
// of a std::pmr::monotonic_buffer_resource; one shared, stateless instance. A block is wiped
// before it goes back: what it held (a list's records) does not stay in the free memory.
class LargeBlocks final : public std::pmr::memory_resource {
public:
    static LargeBlocks* instance();

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

} // namespace platform
