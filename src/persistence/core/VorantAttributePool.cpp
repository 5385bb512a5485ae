#include "VorantAttributePool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define HV_ATTRIBUTE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HV_ATTRIBUTE_POOL_ASAN 1
#endif
#endif

#ifdef HV_ATTRIBUTE_POOL_ASAN
#include <sanitizer/asan_interface.h>
// A block is poisoned while it is free, so that the sanitizer still reports an attribute
// used after it was freed (until the block is handed out again).
#define HV_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define HV_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define HV_POISON(block, size) ((void)(block), (void)(size))
#define HV_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace {

// Blocks are multiples of the grain up to the largest size; larger attributes (none of the
// framework's kinds) use the general heap. Attributes hold pointers, integers, doubles and
// Qt values, none aligned beyond a pointer (VORANT_ATTRIBUTE refuses a class that is): a
// finer grain than the heap's 16 bytes saves a word on half the kinds.
constexpr std::size_t Grain = alignof(void *);
constexpr std::size_t Largest = 256;
static_assert(Grain >= alignof(double) && Grain >= alignof(std::int64_t));

// Chunks grow from the first size to the last, doubling: a program that makes a few
// attributes keeps a small chunk, an open dictionary takes its hundreds of megabytes in
// few large ones. (Huge pages were tried for the large ones: fewer page faults, but on a
// busy machine the kernel's compaction to find them made the first open slower.)
constexpr std::size_t FirstChunkSize = 256 * 1024;
constexpr std::size_t LastChunkSize = 4 * 1024 * 1024;
// From this chunk size on, a program is making attributes by the thousand: the chunk's
// pages are filled ahead of the cursor, a window at a time (see FillAhead).
constexpr std::size_t PrefaultedChunkSize = 1024 * 1024;
constexpr std::size_t FillWindow = 256 * 1024;

struct TFreeBlock
{
    TFreeBlock *Next;
};

// One pool per thread, without locks. Chunks are never given back, so a block is plain
// memory of its size: one freed on another thread than the one that made it joins that
// thread's free list. The pool is trivial to make and to end, so a thread pays nothing for
// it until it makes an attribute; a thread that ends leaves its free blocks unused.
struct TPool
{
    std::array<TFreeBlock *, Largest / Grain + 1> Free;
    char *Cursor;
    char *End;
    // 0 before the first chunk.
    std::size_t LastChunk;
    // The pages below it (from the chunk's first whole page) are filled; End when the
    // chunk's pages come on first write.
    char *Filled;
};

thread_local TPool Pool;

std::size_t SlotOf(std::size_t size)
{
    return (size + Grain - 1) / Grain;
}

std::uintptr_t PageSize()
{
    static const auto size = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return size;
}

// Fills the next window of the chunk's pages in one call: every block of it is about to be
// written, and a page fault taken for each page on first write costs far more than the
// kernel filling them together (an open dictionary's attributes take hundreds of
// megabytes). A window at a time, so that a chunk's unused tail takes no memory. Only the
// chunk's whole pages; where the kernel cannot, pages come on first write as before.
void FillAhead()
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE) && !defined(HV_ATTRIBUTE_POOL_ASAN)
    const std::uintptr_t lastPage = reinterpret_cast<std::uintptr_t>(Pool.End) & ~(PageSize() - 1);
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(Pool.Filled);
    const std::uintptr_t to = std::min(from + FillWindow, lastPage);
    if (to > from)
        ::madvise(Pool.Filled, to - from, MADV_POPULATE_WRITE);
    Pool.Filled = to > from ? reinterpret_cast<char *>(to) : Pool.End;
#else
    Pool.Filled = Pool.End;
#endif
}

void *CarveBlock(std::size_t blockSize)
{
    if (std::size_t(Pool.End - Pool.Cursor) < blockSize) {
        // The rest of the chunk stays unused: the next block may not fit it.
        const std::size_t size = Pool.LastChunk ? std::min(2 * Pool.LastChunk, LastChunkSize) : FirstChunkSize;
        Pool.Cursor = static_cast<char *>(::operator new(size, std::align_val_t(Grain)));
        Pool.End = Pool.Cursor + size;
        Pool.LastChunk = size;
        const std::uintptr_t firstPage = (reinterpret_cast<std::uintptr_t>(Pool.Cursor) + PageSize() - 1) & ~(PageSize() - 1);
        Pool.Filled = size >= PrefaultedChunkSize ? reinterpret_cast<char *>(firstPage) : Pool.End;
        HV_POISON(Pool.Cursor, size);
    }
    if (Pool.Cursor + blockSize > Pool.Filled && Pool.Filled < Pool.End)
        FillAhead();
    void *block = Pool.Cursor;
    Pool.Cursor += blockSize;
    return block;
}

} // namespace

namespace VorantAttributePool {

void *Allocate(std::size_t size)
{
    if (size > Largest)
        return ::operator new(size);
    const std::size_t slot = SlotOf(size);
    void *block = Pool.Free[slot];
    if (block) {
        HV_UNPOISON(block, slot * Grain);
        Pool.Free[slot] = static_cast<TFreeBlock *>(block)->Next;
    } else {
        block = CarveBlock(slot * Grain);
        HV_UNPOISON(block, slot * Grain);
    }
    return block;
}

void Release(void *block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size > Largest) {
        // The unsized form: clang before 19 leaves sized deallocation off unless asked.
        ::operator delete(block);
        return;
    }
    const std::size_t slot = SlotOf(size);
    Pool.Free[slot] = new (block) TFreeBlock{Pool.Free[slot]};
    // Poisoned link and all: Allocate lifts the poison before it reads the link.
    HV_POISON(block, slot * Grain);
}

} // namespace VorantAttributePool
