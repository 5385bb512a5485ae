#pragma once

// The memory of attributes, and of the persistent objects that hold them. An open
// dictionary holds some forty attributes per object and hundreds of thousands of objects:
// made and freed one by one through the general heap, their blocks cost more time than the
// attributes' own work, and freeing them all at a close left the heap to merge them again
// at the next large request. The pool hands out
// blocks of a few fixed sizes from large chunks and keeps freed blocks for the next
// attribute of the same size; its chunks stay with the process, so a dictionary opened
// again reuses them. The pages of the large chunks are first read by a thread of their
// own, ahead of the attributes made in them.

#include <cstddef>
#include <limits>
#include <new>

namespace VorantAttributePool {

// A block for an attribute (or object) of that size; std::bad_alloc when memory runs out.
void *Allocate(std::size_t size);
// Gives back a block Allocate made for that size.
void Release(void *block, std::size_t size) noexcept;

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
