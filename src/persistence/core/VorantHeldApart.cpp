#include "VorantHeldApart.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The numbers a thread takes and gives back without a lock. Trivial, so that a thread that
// never holds an attribute apart pays nothing; the stock goes back to the process when the
// thread ends (see TStockLeaver).
struct TVorantHeldApartStock
{
    static constexpr unsigned Capacity = 256;
    // What a thread takes from the process, or gives it back, at once.
    static constexpr unsigned Batch = 64;

    std::uint32_t Numbers[Capacity];
    unsigned Count;
};

thread_local TVorantHeldApartStock Stock;

// The numbers given back by threads with more than their stock holds, and the lock that
// guards them and the making of segments.
struct TSharedStock
{
    std::mutex Lock;
    std::vector<std::uint32_t> Numbers;

    // Never destroyed: fields go while the program's statics end.
    static TSharedStock &Process()
    {
        static TSharedStock *const shared = new TSharedStock;
        return *shared;
    }
};

struct TStockLeaver
{
    bool Armed = false;
    ~TStockLeaver()
    {
        if (!Armed)
            return;
        const std::lock_guard lock(TSharedStock::Process().Lock);
        TSharedStock::Process().Numbers.insert(TSharedStock::Process().Numbers.end(), Stock.Numbers, Stock.Numbers + Stock.Count);
        Stock.Count = 0;
    }
};

thread_local TStockLeaver StockLeaver;

} // namespace

void TVorantHeldApart::MakeSegments(std::uint32_t number)
{
    const unsigned last = SegmentOf(number);
    for (unsigned segment = 0; segment <= last; ++segment) {
        std::atomic<std::atomic<std::uintptr_t> *> &slot = SegmentTable()[segment];
        if (slot.load(std::memory_order_acquire))
            continue;
        const std::size_t size = std::size_t(1) << (segment + FirstBits);
        slot.store(new std::atomic<std::uintptr_t>[size]{}, std::memory_order_release);
    }
}

void TVorantHeldApart::TakeStock()
{
    StockLeaver.Armed = true;
    TSharedStock &shared = TSharedStock::Process();
    const std::lock_guard lock(shared.Lock);
    const std::size_t taken = std::min<std::size_t>(shared.Numbers.size(), TVorantHeldApartStock::Batch);
    if (taken) {
        std::copy(shared.Numbers.end() - std::ptrdiff_t(taken), shared.Numbers.end(), Stock.Numbers);
        shared.Numbers.resize(shared.Numbers.size() - taken);
        Stock.Count = unsigned(taken);
        return;
    }
    // New numbers, their entries made before any thread may read them.
    const std::uint32_t first = Counts().Next.load(std::memory_order_relaxed);
    if (first > NumberLimit - TVorantHeldApartStock::Batch)
        throw std::bad_alloc();
    MakeSegments(first + TVorantHeldApartStock::Batch - 1);
    for (unsigned i = 0; i < TVorantHeldApartStock::Batch; ++i)
        Stock.Numbers[i] = first + TVorantHeldApartStock::Batch - 1 - i;
    Stock.Count = TVorantHeldApartStock::Batch;
    Counts().Next.store(first + TVorantHeldApartStock::Batch, std::memory_order_release);
}

void TVorantHeldApart::GiveStockBack()
{
    TSharedStock &shared = TSharedStock::Process();
    const std::lock_guard lock(shared.Lock);
    shared.Numbers.insert(shared.Numbers.end(), Stock.Numbers + Stock.Count - TVorantHeldApartStock::Batch,
                          Stock.Numbers + Stock.Count);
    Stock.Count -= TVorantHeldApartStock::Batch;
}

std::uint32_t TVorantHeldApart::Keep(std::uintptr_t address)
{
    if (Stock.Count == 0)
        TakeStock();
    const std::uint32_t number = Stock.Numbers[--Stock.Count];
    Set(number, address);
    Counts().Held.fetch_add(1, std::memory_order_relaxed);
    return number;
}

void TVorantHeldApart::Drop(std::uint32_t number) noexcept
{
    Set(number, 0);
    Counts().Held.fetch_sub(1, std::memory_order_relaxed);
    if (Stock.Count == TVorantHeldApartStock::Capacity) {
        try {
            GiveStockBack();
        } catch (const std::bad_alloc &) {
            // The number is lost, not the field.
            return;
        }
    }
    // A thread may give back numbers other threads took: its stock goes back as it ends.
    if (Stock.Count == 0)
        StockLeaver.Armed = true;
    Stock.Numbers[Stock.Count++] = number;
}
