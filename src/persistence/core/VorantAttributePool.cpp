#include "VorantAttributePool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <QtGlobal>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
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
// Under the address sanitizer every block is followed by a red zone, and only the bytes
// asked for are open: a write past an attribute is reported as it would be past a heap
// block, and a block is poisoned again while it is free, so that an attribute used after
// it was freed is reported too (until the block is handed out again).
#define HV_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define HV_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define HV_POISON(block, size) ((void)(block), (void)(size))
#define HV_UNPOISON(block, size) ((void)(block), (void)(size))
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
#ifdef HV_ATTRIBUTE_POOL_ASAN
// What the sanitizer's own heap leaves between blocks at least; a multiple of its 8-byte
// granule, so that the next block starts on one.
constexpr std::size_t RedZone = 16;
#else
constexpr std::size_t RedZone = 0;
#endif

// Chunks grow from the first size to the last, doubling: a program that makes a few
// attributes keeps a small chunk, an open dictionary takes its hundreds of megabytes in
// few large ones. (Huge pages were tried for the large ones: fewer page faults, but on a
// busy machine the kernel's compaction to find them made the first open slower.)
constexpr std::size_t FirstChunkSize = 256 * 1024;
constexpr std::size_t LastChunkSize = 4 * 1024 * 1024;
// The pages of a chunk are filled ahead of its cursor by windows.
constexpr std::size_t WindowSize = 64 * 1024;
// What is left of a chunk is worth handing to another thread from this size on (any block
// fits it).
constexpr std::size_t SmallestRest = 4 * 1024;
static_assert(SmallestRest >= Largest + RedZone);

std::uintptr_t PageSize()
{
    static const auto size = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return size;
}

struct TFreeBlock
{
    TFreeBlock *Next;
};

// Whether the kernel fills pages for writing on request (Linux 5.14 and later).
bool KernelFillsForWriting()
{
#ifdef MADV_POPULATE_WRITE
    void *probe = ::mmap(nullptr, PageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool fills = ::madvise(probe, PageSize(), MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, PageSize());
    return fills;
#else
    return false;
#endif
}

// A setting of the environment: unset (or not a number) answers otherwise.
std::size_t EnvironmentNumber(const char *name, std::size_t otherwise)
{
    const char *text = std::getenv(name);
    if (!text || !*text)
        return otherwise;
    char *end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end ? otherwise : std::size_t(value);
}

// The ways the pool has its pages ready before their first write, each weighed with
// hv_bench_dict_open in the same run as the others. Only the kernel's fill of each window
// is on by default: three million blocks cost 155 ms with it against 200 ms without (the
// kernel counts its fills as minor faults all the same). The thread that fills ahead takes
// that work off the making thread (70 ms) but gained nothing in a dictionary's open, where
// it competes for a core with the open itself; the heap's pre-filling and the top pad
// changed neither the faults nor the time of an open. The environment switches each one
// for a test or a measurement:
//     HV_POOL_FILL=0         no window of a chunk is filled ahead;
//     HV_POOL_FILL_THREAD=1  a thread of the pool fills the windows ahead of the cursors;
//     HV_POOL_FILL_HEAP=1    that thread also fills the pages the main heap grows by;
//     HV_POOL_TOP_PAD=1      the main heap grows by a megabyte beyond each request;
//     HV_ATTRIBUTE_REGION_BYTES=N  reserves a region of N bytes (a spent region in tests).
struct TPoolSettings
{
    // The pool's thread fills a window, or the pool itself as it takes one.
    bool FillWindows;
    bool FillThread;
    bool FillHeap;
    bool TopPad;
    // 0 for the region's largest size.
    std::size_t RegionBytes;

    static const TPoolSettings &Process()
    {
        static const TPoolSettings settings = Read();
        return settings;
    }

private:
    static TPoolSettings Read()
    {
        TPoolSettings settings{};
        // Without the kernel's fill nothing is done ahead: a page only read maps the shared
        // zero page, and its first write faults all the same.
        settings.FillWindows = EnvironmentNumber("HV_POOL_FILL", 1) != 0 && KernelFillsForWriting();
        settings.FillThread = settings.FillWindows && EnvironmentNumber("HV_POOL_FILL_THREAD", 0) != 0;
        settings.FillHeap = settings.FillThread && EnvironmentNumber("HV_POOL_FILL_HEAP", 0) != 0;
        settings.TopPad = EnvironmentNumber("HV_POOL_TOP_PAD", 0) != 0;
        settings.RegionBytes = EnvironmentNumber("HV_ATTRIBUTE_REGION_BYTES", 0);
#if defined(__GLIBC__)
        // Sets the C library's policy for the whole process: only when asked for.
        if (settings.TopPad)
            ::mallopt(M_TOP_PAD, 1024 * 1024);
#endif
        return settings;
    }
};

// The kernel fills the pages, so that their first write finds them: one call, where a
// fault per page costs far more on a virtual machine. Filling changes no byte of a page, so
// a page in use, filled twice or given back meanwhile takes no harm (a range no longer
// mapped only fails the call).
void FillPages([[maybe_unused]] std::uintptr_t from, [[maybe_unused]] std::uintptr_t to)
{
#ifdef MADV_POPULATE_WRITE
    from &= ~(PageSize() - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

// Who has a window of a chunk: nobody yet, the pool's thread (filling its pages), or the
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
    // Under the toucher's lock: the windows the toucher may fill (below TouchTo), the next
    // one it fills.
    std::size_t TouchTo = 0;
    std::size_t NextTouch = 0;
};

// Only where HV_POOL_FILL_THREAD asks for it: one or two threads of the process fill the
// pages of the chunks a few windows ahead of the pools' cursors, while the making threads
// do their own work. (A thread that only read the pages did worse than none: a read maps
// the shared zero page, the writer's first write faults all the same and flushes the
// other core's TLB.)
//
// Each window of a chunk is claimed once, by the toucher or by the pool (whose cursor got
// there first); a window the toucher has not reached when its pool needs it is filled by
// the pool itself.
//
// With HV_POOL_FILL_HEAP, whenever it wakes the toucher also has the kernel fill the pages
// the main heap grew by since (see ClaimHeapGrowth).
class TPageToucher
{
public:
    // The process's toucher; nullptr when not asked for or no thread could be had.
    static TPageToucher *Instance()
    {
        // Made once and never ended: attributes may still be made while the program's
        // statics end, and its threads only ever wait or fill pages.
        static TPageToucher *const toucher = []() -> TPageToucher * {
            if (!TPoolSettings::Process().FillThread)
                return nullptr;
            try {
                return new TPageToucher;
            } catch (const std::system_error &) {
                return nullptr;
            }
        }();
        return toucher;
    }

    // The chunk's whole pages from first, in that many windows; the first few are filled
    // at once.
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
    // The windows filled ahead of a pool's cursor.
    static constexpr std::size_t Lead = 4;

    TPageToucher()
    {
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
            // A window the pool took is its own.
            if (!pages->States[window].compare_exchange_strong(untouched, wsTouching, std::memory_order_relaxed))
                continue;
            const auto first = reinterpret_cast<std::uintptr_t>(pages->First + window * WindowSize);
            FillPages(first, first + WindowSize);
            pages->States[window].store(wsReady, std::memory_order_release);
        }
    }

    // Under the lock: the next window to fill, from the chunks not done with; false when
    // none may be filled yet.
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

    // Under the lock: the pages the main heap grew by since the break was last seen, which
    // the allocator hands out next; false when it did not grow or is not to be filled.
    bool ClaimHeapGrowth([[maybe_unused]] std::uintptr_t &from, [[maybe_unused]] std::uintptr_t &to)
    {
#ifdef HV_FILL_HEAP_AHEAD
        if (!TPoolSettings::Process().FillHeap)
            return false;
        // The break as the allocator last moved it: no system call.
        const auto heapEnd = reinterpret_cast<std::uintptr_t>(::sbrk(0));
        const std::uintptr_t seen = std::exchange(m_heapSeenTo, heapEnd);
        if (seen == 0 || heapEnd <= seen)
            return false;
        from = seen;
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
// it until it makes an attribute; a thread that ends hands the rest of its chunk on (see
// TPoolLeaver) and leaves its free blocks unused.
struct TPool
{
    std::array<TFreeBlock *, Largest / Grain + 1> Free;
    char *Cursor;
    char *End;
    // 0 before the first chunk.
    std::size_t LastChunk;
    // Blocks may be carved below it; the windows from there on are filled first.
    char *ClaimedTo;
    // The chunk's pages shared with the toucher (nil when it has none) and its next window.
    TChunkPages *Pages;
    std::size_t NextWindow;
    // Blocks made less blocks given back on this thread, whichever made them.
    std::ptrdiff_t Held;
};

thread_local TPool Pool;

// The part of a chunk a thread did not use when it ended, for the next thread that starts a
// chunk: each thread that makes an attribute would otherwise keep a chunk of the region for
// good.
struct TChunkRest
{
    char *Cursor;
    char *End;
    char *ClaimedTo;
    std::size_t LastChunk;
};

class TLeftChunks
{
public:
    // Never destroyed: threads end while the program's statics do.
    static TLeftChunks &Process()
    {
        static TLeftChunks *const left = new TLeftChunks;
        return *left;
    }

    void Leave(const TChunkRest &rest)
    {
        const std::lock_guard lock(m_lock);
        m_rests.push_back(rest);
        m_count.store(m_rests.size(), std::memory_order_relaxed);
    }
    // The rest left last; false when there is none.
    bool Take(TChunkRest &rest)
    {
        // Hardly ever any: no lock to find that out.
        if (m_count.load(std::memory_order_relaxed) == 0)
            return false;
        const std::lock_guard lock(m_lock);
        if (m_rests.empty())
            return false;
        rest = m_rests.back();
        m_rests.pop_back();
        m_count.store(m_rests.size(), std::memory_order_relaxed);
        return true;
    }

private:
    std::mutex m_lock;
    std::vector<TChunkRest> m_rests;
    std::atomic<std::size_t> m_count{0};
};

// Hands the thread's chunk on as the thread ends. Made at the thread's first chunk, so that
// a thread that makes no attribute registers nothing to run at its end.
struct TPoolLeaver
{
    bool Armed = false;

    ~TPoolLeaver()
    {
        if (!Armed)
            return;
        if (Pool.Pages) {
            if (TPageToucher *toucher = TPageToucher::Instance())
                toucher->Leave(*Pool.Pages);
            Pool.Pages = nullptr;
        }
        if (std::size_t(Pool.End - Pool.Cursor) >= SmallestRest)
            TLeftChunks::Process().Leave({Pool.Cursor, Pool.End, std::max(Pool.ClaimedTo, Pool.Cursor), Pool.LastChunk});
        // An attribute freed or made by a later destructor of the thread starts a chunk of
        // its own.
        Pool.Cursor = Pool.End = Pool.ClaimedTo = nullptr;
    }
};

thread_local TPoolLeaver PoolLeaver;

std::size_t SlotOf(std::size_t size)
{
    // A block holds at least the free list's link.
    return size ? (size + Grain - 1) / Grain : 1;
}

std::size_t BlockBytes(std::size_t slot)
{
    return slot * Grain + RedZone;
}

// The address space all threads carve their chunks from. Reserved without access, so that
// it costs no memory and counts against no commit limit; each chunk is opened as it is
// taken. A few sizes are tried, for processes whose address space is bounded, and no more
// than a quarter of a bound the process has.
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
    // region is spent, or none could be reserved (told once).
    char *TakeChunk(std::size_t size)
    {
        const std::lock_guard lock(m_lock);
        if (!m_first || size > std::size_t(m_last - m_next) || ::mprotect(m_next, size, PROT_READ | PROT_WRITE) != 0) {
            TellSpent();
            return nullptr;
        }
        char *chunk = m_next;
        m_next += size;
        VorantAttributePool::Region().End.store(reinterpret_cast<std::uintptr_t>(m_next), std::memory_order_release);
        return chunk;
    }

private:
    TRegionReserve()
    {
        using VorantAttributePool::RegionDistanceFloor;
        using VorantAttributePool::RegionDistanceLimit;
        const std::size_t page = PageSize();
        std::size_t wanted = RegionDistanceLimit - RegionDistanceFloor - page;
        if (const std::size_t asked = TPoolSettings::Process().RegionBytes)
            wanted = std::min(wanted, asked);
        rlimit limit{};
        if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            wanted = std::min<std::size_t>(wanted, std::size_t(limit.rlim_cur / 4));
        wanted &= ~(page - 1);
        for (std::size_t size : {wanted, wanted / 8 & ~(page - 1), wanted / 64 & ~(page - 1)}) {
            if (size < FirstChunkSize)
                break;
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

    // Under the lock. From then on every attribute's field holds it through the table
    // apart: slower reads, a word more each.
    void TellSpent()
    {
        if (std::exchange(m_told, true))
            return;
        if (m_first)
            qWarning("The attribute pool's region of %zu MiB is spent: attributes made from now on are held apart",
                     std::size_t(m_last - m_first) >> 20);
        else
            qWarning("The attribute pool could reserve no region: attributes are held apart");
    }

    char *m_first = nullptr;
    char *m_last = nullptr;
    std::mutex m_lock;
    char *m_next = nullptr;
    bool m_told = false;
};

// The next chunk: the rest another thread left when it ended, else one from the region,
// else one from the general heap.
void StartChunk()
{
    PoolLeaver.Armed = true;
    if (Pool.Pages)
        TPageToucher::Instance()->Leave(*std::exchange(Pool.Pages, nullptr));
    TChunkRest rest{};
    if (TLeftChunks::Process().Take(rest)) {
        Pool.Cursor = rest.Cursor;
        Pool.End = rest.End;
        Pool.ClaimedTo = rest.ClaimedTo;
        Pool.LastChunk = std::max(Pool.LastChunk, rest.LastChunk);
        return;
    }
    // The rest of the chunk stays unused: the next block may not fit it.
    const std::size_t size = Pool.LastChunk ? std::min(2 * Pool.LastChunk, LastChunkSize) : FirstChunkSize;
    Pool.Cursor = TRegionReserve::Instance().TakeChunk(size);
    if (!Pool.Cursor)
        Pool.Cursor = static_cast<char *>(::operator new(size, std::align_val_t(Grain)));
    Pool.End = Pool.Cursor + size;
    Pool.LastChunk = size;
    HV_POISON(Pool.Cursor, size);
    Pool.ClaimedTo = TPoolSettings::Process().FillWindows ? Pool.Cursor : Pool.End;
    TPageToucher *toucher = TPageToucher::Instance();
    const std::uintptr_t firstPage = (reinterpret_cast<std::uintptr_t>(Pool.Cursor) + PageSize() - 1) & ~(PageSize() - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(Pool.End);
    if (!toucher || end < firstPage + WindowSize)
        return;
    Pool.Pages = toucher->Add(reinterpret_cast<char *>(firstPage), (end - firstPage) / WindowSize);
    Pool.ClaimedTo = Pool.Pages->First;
    Pool.NextWindow = 0;
}

// The next window of the chunk filled, by the toucher or now.
void ClaimWindow()
{
    if (!Pool.Pages) {
        const auto from = reinterpret_cast<std::uintptr_t>(Pool.ClaimedTo);
        Pool.ClaimedTo = std::size_t(Pool.End - Pool.ClaimedTo) > WindowSize ? Pool.ClaimedTo + WindowSize : Pool.End;
        FillPages(from, reinterpret_cast<std::uintptr_t>(Pool.ClaimedTo));
        return;
    }
    TChunkPages &pages = *Pool.Pages;
    std::atomic<std::uint8_t> &state = pages.States[Pool.NextWindow];
    std::uint8_t untouched = wsUntouched;
    if (state.compare_exchange_strong(untouched, wsReady, std::memory_order_acquire)) {
        // Not filled ahead (the first windows of a chunk, mostly): filled at once.
        const auto first = reinterpret_cast<std::uintptr_t>(pages.First + Pool.NextWindow * WindowSize);
        FillPages(first, first + WindowSize);
    } else {
        // A few pages at most: the toucher is filling them.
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
        HV_UNPOISON(block, sizeof(TFreeBlock));
        Pool.Free[slot] = static_cast<TFreeBlock *>(block)->Next;
        HV_POISON(block, sizeof(TFreeBlock));
    } else {
        block = CarveBlock(BlockBytes(slot));
    }
    Q_ASSERT(reinterpret_cast<std::uintptr_t>(block) % Grain == 0);
    // The bytes asked for only: the rest of the block and its red zone stay poisoned.
    HV_UNPOISON(block, size);
    ++Pool.Held;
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
    // The link may lie past the bytes the block was asked for (a block of 1 to 7).
    HV_UNPOISON(block, sizeof(TFreeBlock));
    Pool.Free[slot] = new (block) TFreeBlock{Pool.Free[slot]};
    // Poisoned link and all: Allocate lifts the poison before it reads the link.
    HV_POISON(block, BlockBytes(slot));
    --Pool.Held;
}

std::ptrdiff_t BlocksHeldByThread()
{
    return Pool.Held;
}

} // namespace VorantAttributePool
