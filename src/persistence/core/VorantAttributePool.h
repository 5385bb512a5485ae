#pragma once

// The memory of attributes, and of the persistent objects that hold them. An open
// dictionary holds some forty attributes per object and hundreds of thousands of objects:
// made and freed one by one through the general heap, their blocks cost more time than the
// attributes' own work, and freeing them all at a close left the heap to merge them again
// at the next large request. The pool hands out
// blocks of a few fixed sizes from large chunks and keeps freed blocks for the next
// attribute of the same size; its chunks stay with the process, so a dictionary opened
// again reuses them. The kernel fills a chunk's pages a window at a time, ahead of the
// attributes made in them. Under the address sanitizer each block has a red zone and only
// the bytes asked for are open, as the sanitizer's own heap has them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace VorantAttributePool {

// The pool carves its chunks from one region of address space, reserved at its first use,
// while the region lasts: a block there is told by its distance from the region's base,
// which fits 32 bits (see TVorantAttributeHandle). Outside it are the chunks made once the
// region is spent (or when none could be reserved: the region takes at most a quarter of
// an address-space limit) and the blocks of the largest sizes.
struct TRegion
{
    // RegionDistanceFloor below the region's first byte; 0 until the region is reserved, and
    // for good when none could be.
    std::atomic<std::uintptr_t> Base{0};
    // The end of the part chunks were carved from so far.
    std::atomic<std::uintptr_t> End{0};
};

inline TRegion &Region()
{
    // Constant-initialised: read by every narrow field without a guard.
    static constinit TRegion region;
    return region;
}

// Every block of the region lies at least this far from its base, so that the narrow word
// of a block is never a small number some other field of an object might hold.
constexpr std::uintptr_t RegionDistanceFloor = std::uintptr_t(1) << 24;
// How far from the base a block may lie: a distance is kept over 2 in 32 bits.
constexpr std::uintptr_t RegionDistanceLimit = std::uintptr_t(1) << 33;

// Whether the block lies in the region.
inline bool InRegion(const void *block)
{
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const TRegion &region = Region();
    const std::uintptr_t base = region.Base.load(std::memory_order_relaxed);
    return base != 0 && at >= base + RegionDistanceFloor && at < region.End.load(std::memory_order_acquire);
}

// A block for an attribute (or object) of that size; std::bad_alloc when memory runs out.
void *Allocate(std::size_t size);
// Gives back a block Allocate made for that size.
void Release(void *block, std::size_t size) noexcept;
// The blocks this thread made less those it gave back (a measure of attributes leaked).
std::ptrdiff_t BlocksHeldByThread();

} // namespace VorantAttributePool

// The pool as the allocator of a standard container an object keeps for its whole life
// (its list of attributes): no heap header, and pages read ahead with the object's.
template <typename T>
struct TVorantPoolAllocator
{
    static_assert(alignof(T) <= alignof(void *), "the pool aligns blocks for a pointer");
    using value_type = T;

    TVorantPoolAllocator() = default;
    template <typename U>
    TVorantPoolAllocator(const TVorantPoolAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(VorantAttributePool::Allocate(count * sizeof(T)));
    }
    void deallocate(T *block, std::size_t count) noexcept { VorantAttributePool::Release(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const TVorantPoolAllocator<U> &) const noexcept
    {
        return true;
    }
};
