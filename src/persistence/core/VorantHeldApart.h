#pragma once

// The attributes narrow fields hold apart: one made outside the attribute pool's region (the
// region spent, or none reserved, or an attribute not made by the pool) is not told by its
// distance from the region's base, and its field keeps a number of this table instead (see
// TVorantAttributeHandle). Reading a field's attribute costs two loads, without a lock; a
// number is taken and given back through the thread's own stock, so that threads making
// attributes at once hardly ever meet.

#include "VorantTaggedWords.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

class TVorantHeldApart
{
public:
    // The first number: a field's word for it is never a small number some other field of
    // an object might hold, as the pool's own words are not; past the last, a field's word
    // could not keep it (see VorantTaggedWords::FieldCode).
    static constexpr std::uint32_t FirstNumber = VorantTaggedWords::FieldCode::FirstNumber;
    static constexpr std::uint32_t NumberLimit = VorantTaggedWords::FieldCode::NumberLimit;

    // The attribute's address under a new number; std::bad_alloc when none is left.
    static std::uint32_t Keep(std::uintptr_t address);
    // The number now holds that address.
    static void Set(std::uint32_t number, std::uintptr_t address) noexcept { Entry(number).store(address, std::memory_order_relaxed); }
    // Gives the number back.
    static void Drop(std::uint32_t number) noexcept;
    // The address under a number Keep answered and Drop has not had back.
    static std::uintptr_t At(std::uint32_t number) noexcept { return Entry(number).load(std::memory_order_relaxed); }
    // Whether the number was ever handed out (its entry exists), for a word read as one
    // that may be no number at all.
    static bool Exists(std::uint32_t number) noexcept
    {
        return number >= FirstNumber && number < Counts().Next.load(std::memory_order_acquire);
    }
    // The numbers handed out and not given back, in the whole process.
    static std::size_t Held() noexcept { return std::size_t(Counts().Held.load(std::memory_order_relaxed)); }

private:
    // Entries lie in segments of doubling size: the first holds 2^FirstBits numbers, each
    // next one as many as all before it.
    static constexpr unsigned FirstBits = 12;
    static constexpr unsigned Segments = 32 - FirstBits;

    struct TCounts
    {
        // Past the last number handed out to any thread's stock.
        std::atomic<std::uint32_t> Next{FirstNumber};
        std::atomic<std::ptrdiff_t> Held{0};
    };

    static TCounts &Counts() noexcept
    {
        static constinit TCounts counts;
        return counts;
    }
    static std::atomic<std::atomic<std::uintptr_t> *> *SegmentTable() noexcept
    {
        // Constant-initialised: read by fields without a guard.
        static constinit std::atomic<std::atomic<std::uintptr_t> *> segments[Segments]{};
        return segments;
    }
    static unsigned SegmentOf(std::uint32_t number) noexcept
    {
        return unsigned(std::bit_width(number - FirstNumber + (std::uint32_t(1) << FirstBits))) - 1 - FirstBits;
    }
    static std::atomic<std::uintptr_t> &Entry(std::uint32_t number) noexcept
    {
        const std::uint32_t at = number - FirstNumber + (std::uint32_t(1) << FirstBits);
        const unsigned segment = SegmentOf(number);
        return SegmentTable()[segment].load(std::memory_order_acquire)[at - (std::uint32_t(1) << (segment + FirstBits))];
    }
    // The segments up to the number's exist.
    static void MakeSegments(std::uint32_t number);
    static void TakeStock();
    static void GiveStockBack();
};
