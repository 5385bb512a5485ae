#include "VorantAttributePool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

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
#define HV_NO_SANITIZE_ADDRESS __attribute__((no_sanitize_address))
#define HV_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define HV_POISON(block, size) ((void)(block), (void)(size))
#define HV_UNPOISON(block, size) ((void)(block), (void)(size))
#define HV_NO_SANITIZE_ADDRESS
#endif

// The general heap's pages are filled ahead where the C library grows its main heap with
// the break and the kernel can fill pages without writing them.
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE) && !defined(HV_ATTRIBUTE_POOL_ASAN)
#define HV_FILL_HEAP_AHEAD 1
#endif

namespace {

// Blocks are multiples of the grain up to the largest size; larger ones (none of the
// framework's attribute kinds, few persistent classes) use the general heap. Attributes and
// objects hold pointers, integers, doubles and Qt values, none aligned beyond a pointer
// (VORANT_ATTRIBUTE refuses an attribute class that is): a finer grain than the heap's 16
// bytes saves a word on half the kinds.
constexpr std::size_t Grain = alignof(void *);
constexpr std::size_t Largest = 1024;
static_assert(Grain >= alignof(double) && Grain >= alignof(std::int64_t));

// Chunks grow from the first size to the last, doubling: a program that makes a few
// attributes keeps a small chunk, an open dictionary takes its hundreds of megabytes in
// few large ones. (Huge pages were tried for the large ones: fewer page faults, but on a
// busy machine the kernel's compaction to find them made the first open slower.)
constexpr std::size_t FirstChunkSize = 256 * 1024;
constexpr std::size_t LastChunkSize = 4 * 1024 * 1024;
// The pages of a chunk are shared out between the page toucher and the pool by windows
// (see TPageToucher).
constexpr std::size_t WindowSize = 64 * 1024;

std::uintptr_t PageSize()
{
    static const auto size = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return size;
}

struct TFreeBlock
{
    TFreeBlock *Next;
};

// The kernel fills the pages, so that their first write finds them: one call, where a
// fault per page costs far more on a virtual machine. Filling changes no byte of a page, so
// a page in use, filled twice or given back meanwhile takes no harm (a range no longer
// mapped only fails the call).
void FillPages([[maybe_unused]] std::uintptr_t from, [[maybe_unused]] std::uintptr_t to)
{
#ifdef HV_FILL_HEAP_AHEAD
    ::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

// Who has a window of a chunk: nobody yet, the toucher (reading its pages), or the
// pool (the pages are its own to write).
enum TWindowState : std::uint8_t { wsUntouched, wsTouching, wsReady };

// The whole pages of a chunk, in windows. Like the chunk, it lives as long as the
// process.
struct TChunkPages
{
    TChunkPages(char *first, std::size_t windows)
        : First(first), Windows(windows), States(std::make_unique<std::atomic<std::uint8_t>[]>(windows))
    {
    }

    char *First;
    std::size_t Windows;
    std::unique_ptr<std::atomic<std::uint8_t>[]> States;
    // Under the toucher's lock: the windows the toucher may read (below TouchTo), the next
    // one it reads.
    std::size_t TouchTo = 0;
    std::size_t NextTouch = 0;
};

// The first access to a fresh page costs a fault, and on a virtual machine far more than
// the attributes made in it: an open dictionary takes tens of thousands of pages. Filling
// them from the making thread (madvise) saves only part of it, as the first access still
// pays. One or two threads of the process read the pages of the chunks a few windows
// ahead of the pools' cursors, while the making threads do their own work; a page read so
// is written afterwards at almost no cost. They stay a few windows ahead only, as a page
// read takes memory like a page written.
//
// Each window of a chunk is claimed once, by the toucher or by the pool (whose cursor got
// there first): the toucher only reads pages no block has been carved from, and a pool
// writes a window only after the toucher let go of it, so the two never share a page.
//
// A window the toucher has not reached when its pool needs it (the first ones of a chunk,
// mostly) is filled by the kernel in one call: part of the cost, but less than a fault
// for each of its pages.
//
// The rest of an object (its QObject data, texts, lists) comes from the general heap,
// whose pages cost the same first fault. Whenever it wakes, the toucher also has the
// kernel fill the pages the main heap grew by since (see ClaimHeapGrowth); the heap grows
// by a megabyte beyond each request, so that the filling runs ahead of the allocations.
class TPageToucher
{
public:
    // The process's toucher; nullptr when no thread could be had (pages then come on first
    // write).
    static TPageToucher *Instance()
    {
        // Made once and never ended: attributes may still be made while the program's
        // statics end, and its threads only ever wait or read pages.
        static TPageToucher *const toucher = []() -> TPageToucher * {
            try {
                return new TPageToucher;
            } catch (const std::system_error &) {
                return nullptr;
            }
        }();
        return toucher;
    }

    // The chunk's whole pages from first, in that many windows; the first few are read at
    // once.
    TChunkPages *Add(char *first, std::size_t windows)
    {
        TChunkPages *pages;
        {
            const std::lock_guard lock(m_mutex);
            pages = &m_chunks.emplace_back(first, windows);
            pages->TouchTo = std::min(windows, Lead);
        }
        m_changed.notify_one();
        return pages;
    }

    // The pool has taken that many windows of the chunk: the toucher may go a few further.
    void Advance(TChunkPages &pages, std::size_t taken)
    {
        {
            const std::lock_guard lock(m_mutex);
            pages.TouchTo = std::min(pages.Windows, taken + Lead);
        }
        m_changed.notify_one();
    }

    // The pool has left the chunk: the rest of it is not wanted.
    void Leave(TChunkPages &pages)
    {
        const std::lock_guard lock(m_mutex);
        pages.TouchTo = 0;
    }

private:
    // The windows read ahead of a pool's cursor.
    static constexpr std::size_t Lead = 4;
    // What the main heap grows by beyond each request (the C library's default is 128 KiB,
    // used up before the toucher wakes).
    static constexpr std::size_t HeapLead = 1024 * 1024;

    TPageToucher()
    {
#ifdef HV_FILL_HEAP_AHEAD
        ::mallopt(M_TOP_PAD, int(HeapLead));
#endif
        // A second thread where the machine has cores to spare: one alone falls behind a
        // load that makes pages in the pool and the heap at once.
        const unsigned count = std::thread::hardware_concurrency() >= 4 ? 2 : 1;
        for (unsigned i = 0; i < count; ++i) {
            try {
                std::thread([this] { Run(); }).detach();
            } catch (const std::system_error &) {
                // Without a first thread there is no toucher; one is enough to have one.
                if (i == 0)
                    throw;
                break;
            }
        }
    }

    [[noreturn]] void Run()
    {
        for (;;) {
            TChunkPages *pages = nullptr;
            std::size_t window = 0;
            std::uintptr_t heapFrom = 0;
            std::uintptr_t heapTo = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return ClaimHeapGrowth(heapFrom, heapTo) || NextWindow(pages, window); });
            }
            if (heapTo > heapFrom) {
                FillPages(heapFrom, heapTo);
                continue;
            }
            std::uint8_t untouched = wsUntouched;
            // A window the pool took is written already.
            if (!pages->States[window].compare_exchange_strong(untouched, wsTouching, std::memory_order_relaxed))
                continue;
            ReadPages(pages->First + window * WindowSize);
            pages->States[window].store(wsReady, std::memory_order_release);
        }
    }

    // Under the lock: the next window to read, from the chunks not done with; false when
    // none may be read yet.
    bool NextWindow(TChunkPages *&pages, std::size_t &window)
    {
        for (std::size_t chunk = m_firstOpen; chunk < m_chunks.size(); ++chunk) {
            TChunkPages &candidate = m_chunks[chunk];
            if (candidate.NextTouch < candidate.TouchTo) {
                pages = &candidate;
                window = candidate.NextTouch++;
                return true;
            }
            // Done with, or left by its pool: never asked for again.
            if ((candidate.NextTouch >= candidate.Windows || candidate.TouchTo == 0) && chunk == m_firstOpen)
                ++m_firstOpen;
        }
        return false;
    }

    // One byte of each page of the window. The chunk's free blocks are poisoned for the
    // address sanitizer, and nothing of them is used: only the page is wanted.
    HV_NO_SANITIZE_ADDRESS static void ReadPages(const char *window)
    {
        for (std::size_t at = 0; at < WindowSize; at += PageSize())
            (void)*static_cast<const volatile char *>(window + at);
    }

    // Under the lock: the pages the main heap grew by since the break was last seen, which
    // the allocator hands out next; false when it did not grow. Checked whenever a toucher
    // wakes, that is as often as a pool takes a window.
    bool ClaimHeapGrowth([[maybe_unused]] std::uintptr_t &from, [[maybe_unused]] std::uintptr_t &to)
    {
#ifdef HV_FILL_HEAP_AHEAD
        // The break as the allocator last moved it: no system call.
        const auto heapEnd = reinterpret_cast<std::uintptr_t>(::sbrk(0));
        const std::uintptr_t seen = std::exchange(m_heapSeenTo, heapEnd);
        if (seen == 0 || heapEnd <= seen)
            return false;
        from = seen & ~(PageSize() - 1);
        to = heapEnd;
        return true;
#else
        return false;
#endif
    }

#ifdef HV_FILL_HEAP_AHEAD
    std::uintptr_t m_heapSeenTo = reinterpret_cast<std::uintptr_t>(::sbrk(0));
#endif
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Kept where they are as chunks are added: the pools hold on to their own.
    std::deque<TChunkPages> m_chunks;
    // The chunks before it are done with.
    std::size_t m_firstOpen = 0;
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
    // Blocks may be carved below it; the windows from there on are claimed first.
    char *ClaimedTo;
    // The chunk's pages shared with the toucher (nil when it has none) and its next window.
    TChunkPages *Pages;
    std::size_t NextWindow;
};

thread_local TPool Pool;

std::size_t SlotOf(std::size_t size)
{
    return (size + Grain - 1) / Grain;
}

// The address space all threads carve their chunks from. Reserved without access, so that
// it costs no memory and counts against no commit limit; each chunk is opened as it is
// taken. A few sizes are tried, for processes whose address space is bounded.
class TRegionReserve
{
public:
    static TRegionReserve &Instance()
    {
        // Never unmapped: blocks stay in use while the program's statics end.
        static TRegionReserve *const reserve = new TRegionReserve;
        return *reserve;
    }

    // A chunk of that size from the region, open for reading and writing; nil when the
    // region is spent, or none could be reserved.
    char *TakeChunk(std::size_t size)
    {
        if (!m_first)
            return nullptr;
        const std::lock_guard lock(m_lock);
        if (size > std::size_t(m_last - m_next))
            return nullptr;
        char *chunk = m_next;
        if (::mprotect(chunk, size, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        m_next += size;
        VorantAttributePool::Region().End.store(reinterpret_cast<std::uintptr_t>(m_next), std::memory_order_release);
        return chunk;
    }

private:
    TRegionReserve()
    {
        using VorantAttributePool::RegionDistanceFloor;
        using VorantAttributePool::RegionDistanceLimit;
        const std::size_t largest = RegionDistanceLimit - RegionDistanceFloor - PageSize();
        for (std::size_t size : {largest, largest / 8, largest / 64}) {
            void *reserved = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (reserved == MAP_FAILED)
                continue;
            // The base lies below the region: it must not wrap.
            if (reinterpret_cast<std::uintptr_t>(reserved) <= RegionDistanceFloor) {
                ::munmap(reserved, size);
                continue;
            }
            m_first = m_next = static_cast<char *>(reserved);
            m_last = m_first + size;
            VorantAttributePool::TRegion &region = VorantAttributePool::Region();
            region.End.store(reinterpret_cast<std::uintptr_t>(m_first), std::memory_order_relaxed);
            region.Base.store(reinterpret_cast<std::uintptr_t>(m_first) - RegionDistanceFloor, std::memory_order_release);
            return;
        }
    }

    char *m_first = nullptr;
    char *m_last = nullptr;
    std::mutex m_lock;
    char *m_next = nullptr;
};

void StartChunk()
{
    // The rest of the chunk stays unused: the next block may not fit it.
    const std::size_t size = Pool.LastChunk ? std::min(2 * Pool.LastChunk, LastChunkSize) : FirstChunkSize;
    Pool.Cursor = TRegionReserve::Instance().TakeChunk(size);
    if (!Pool.Cursor)
        Pool.Cursor = static_cast<char *>(::operator new(size, std::align_val_t(Grain)));
    Pool.End = Pool.Cursor + size;
    Pool.LastChunk = size;
    Pool.ClaimedTo = Pool.End;
    if (Pool.Pages)
        TPageToucher::Instance()->Leave(*std::exchange(Pool.Pages, nullptr));
    HV_POISON(Pool.Cursor, size);
    const std::uintptr_t firstPage = (reinterpret_cast<std::uintptr_t>(Pool.Cursor) + PageSize() - 1) & ~(PageSize() - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(Pool.End);
    TPageToucher *toucher = TPageToucher::Instance();
    if (!toucher || end < firstPage + WindowSize)
        return;
    Pool.Pages = toucher->Add(reinterpret_cast<char *>(firstPage), (end - firstPage) / WindowSize);
    Pool.ClaimedTo = Pool.Pages->First;
    Pool.NextWindow = 0;
}

// The next window is the pool's: the toucher has read it, or is left out of it; past the
// last window, the rest of the chunk.
void ClaimWindow()
{
    TChunkPages &pages = *Pool.Pages;
    std::atomic<std::uint8_t> &state = pages.States[Pool.NextWindow];
    std::uint8_t untouched = wsUntouched;
    if (state.compare_exchange_strong(untouched, wsReady, std::memory_order_acquire)) {
        // Not read ahead (the first windows of a chunk, mostly): filled at once.
        const auto first = reinterpret_cast<std::uintptr_t>(pages.First + Pool.NextWindow * WindowSize);
        FillPages(first, first + WindowSize);
    } else {
        // A few pages at most: the toucher is reading them.
        while (state.load(std::memory_order_acquire) != wsReady)
            std::this_thread::yield();
    }
    ++Pool.NextWindow;
    Pool.ClaimedTo = Pool.NextWindow < pages.Windows ? pages.First + Pool.NextWindow * WindowSize : Pool.End;
    if (Pool.NextWindow < pages.Windows)
        TPageToucher::Instance()->Advance(pages, Pool.NextWindow);
}

void *CarveBlock(std::size_t blockSize)
{
    if (std::size_t(Pool.End - Pool.Cursor) < blockSize)
        StartChunk();
    while (Pool.Cursor + blockSize > Pool.ClaimedTo)
        ClaimWindow();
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
