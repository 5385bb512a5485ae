// The attribute pool: blocks of mixed sizes never overlap and are aligned (also across
// chunks, and with threads making blocks at once), a freed block serves the next attribute
// of its size, an attribute freed through its base class goes back under its own size, a
// thread that ends hands the rest of its chunk to the next, and (under AddressSanitizer) a
// freed block cannot be read and a write past a block's bytes is caught.

#include "VorantAttributePool.h"
#include "ZBVorantAttributes.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define HV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HV_TEST_ASAN 1
#endif
#endif

#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct TBlock
{
    unsigned char *Bytes;
    std::size_t Size;
};

TEST(VorantAttributePool, BlocksOfMixedSizesAreAlignedAndApart)
{
    std::vector<TBlock> blocks;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t size = 1; size <= 300; size += 7) {
            auto *bytes = static_cast<unsigned char *>(VorantAttributePool::Allocate(size));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % alignof(void *), 0u) << size;
            std::memset(bytes, int(blocks.size() % 251), size);
            blocks.push_back({bytes, size});
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const TBlock &block = blocks[i];
        for (std::size_t at = 0; at < block.Size; ++at)
            ASSERT_EQ(block.Bytes[at], i % 251) << "block " << i << " of " << block.Size << " bytes, byte " << at;
    }
    for (const TBlock &block : blocks)
        VorantAttributePool::Release(block.Bytes, block.Size);
}

TEST(VorantAttributePool, AFreedBlockServesTheNextRequestOfItsSize)
{
    void *first = VorantAttributePool::Allocate(41);
    VorantAttributePool::Release(first, 41);
    // 41 and 48 bytes take blocks of one size.
    void *again = VorantAttributePool::Allocate(48);
    EXPECT_EQ(again, first);
    void *other = VorantAttributePool::Allocate(100);
    EXPECT_NE(other, first);
    VorantAttributePool::Release(other, 100);
    VorantAttributePool::Release(again, 48);
    VorantAttributePool::Release(nullptr, 48);
}

TEST(VorantAttributePool, ManyBlocksSpanChunksOfEveryGrowingSize)
{
    // More than the largest chunk holds: every block stays apart and keeps its bytes.
    std::vector<unsigned char *> blocks;
    for (int i = 0; i < 200000; ++i) {
        auto *bytes = static_cast<unsigned char *>(VorantAttributePool::Allocate(64));
        std::memset(bytes, i % 251, 64);
        blocks.push_back(bytes);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(blocks[i][0], i % 251) << i;
        ASSERT_EQ(blocks[i][63], i % 251) << i;
    }
    for (unsigned char *bytes : blocks)
        VorantAttributePool::Release(bytes, 64);
}

TEST(VorantAttributePool, ThreadsMakingBlocksAtOnceEachKeepTheirBytes)
{
    // Large chunks of several threads at once, their pages read ahead by the pool's own
    // thread: every block keeps what its thread wrote, also across the threads' chunks and
    // after a thread ended in the middle of one.
    constexpr int Threads = 4;
    std::vector<std::vector<unsigned char *>> made(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &blocks = made[std::size_t(t)]] {
            for (int i = 0; i < 60000 + 7000 * t; ++i) {
                const std::size_t size = 8 + std::size_t(i % 13) * 8;
                auto *bytes = static_cast<unsigned char *>(VorantAttributePool::Allocate(size));
                std::memset(bytes, (t * 31 + i) % 251, size);
                blocks.push_back(bytes);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t) {
        const std::vector<unsigned char *> &blocks = made[std::size_t(t)];
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const std::size_t size = 8 + (i % 13) * 8;
            const unsigned char expected = (t * 31 + int(i)) % 251;
            ASSERT_EQ(blocks[i][0], expected) << "thread " << t << ", block " << i;
            ASSERT_EQ(blocks[i][size - 1], expected) << "thread " << t << ", block " << i;
        }
    }
    // Blocks go back to the freeing thread's lists, as any block freed on another thread.
    for (int t = 0; t < Threads; ++t) {
        const std::vector<unsigned char *> &blocks = made[std::size_t(t)];
        for (std::size_t i = 0; i < blocks.size(); ++i)
            VorantAttributePool::Release(blocks[i], 8 + (i % 13) * 8);
    }
}

TEST(VorantAttributePool, HeapBlocksKeepTheirBytesWhileTheHeapGrowsAndShrinksUnderThePool)
{
    // Pool blocks keep the toucher awake while the general heap grows, is trimmed when
    // its top blocks go and grows again: the pages it fills meanwhile keep every byte.
    std::vector<void *> poolBlocks;
    std::vector<std::vector<unsigned char>> heapBlocks;
    const auto check = [&heapBlocks](int round) {
        for (std::size_t i = 0; i < heapBlocks.size(); ++i) {
            const std::vector<unsigned char> &bytes = heapBlocks[i];
            const auto expected = static_cast<unsigned char>(i % 251);
            ASSERT_TRUE(bytes.empty() || (bytes.front() == expected && bytes.back() == expected))
                << "round " << round << ", block " << i;
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40000; ++i) {
            poolBlocks.push_back(VorantAttributePool::Allocate(48));
            if (i % 4 == 0) {
                const std::size_t index = heapBlocks.size();
                heapBlocks.emplace_back(40 + std::size_t(i % 97) * 8, static_cast<unsigned char>(index % 251));
            }
        }
        check(round);
        // The later half goes: the heap's top is given back.
        for (std::size_t i = heapBlocks.size() / 2; i < heapBlocks.size(); ++i)
            std::vector<unsigned char>().swap(heapBlocks[i]);
        check(round);
    }
    for (void *block : poolBlocks)
        VorantAttributePool::Release(block, 48);
}

TEST(VorantAttributePool, AnAttributeFreedThroughItsBaseGoesBackUnderItsOwnSize)
{
    auto *text = new TZBVorantString;
    void *where = text;
    delete static_cast<TVorantAbstractAttribute *>(text);
    // A kind of another size does not take the block; the same kind does.
    static_assert(sizeof(TZBVorantReference) != sizeof(TZBVorantString));
    auto *reference = new TZBVorantReference;
    EXPECT_NE(static_cast<void *>(reference), where);
    auto *again = new TZBVorantString;
    EXPECT_EQ(static_cast<void *>(again), where);
    delete reference;
    delete again;
}

TEST(VorantAttributePool, AThreadThatEndsHandsTheRestOfItsChunkToTheNext)
{
    // The second thread's first block lies right after the first thread's last one, in the
    // chunk the first thread left, instead of in a chunk of its own.
    std::uintptr_t previous = 0;
    std::uintptr_t last = 0;
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            previous = std::exchange(last, reinterpret_cast<std::uintptr_t>(VorantAttributePool::Allocate(64)));
    }).join();
    std::uintptr_t next = 0;
    std::thread([&] { next = reinterpret_cast<std::uintptr_t>(VorantAttributePool::Allocate(64)); }).join();
    ASSERT_GT(last, previous);
    EXPECT_EQ(next, last + (last - previous));
}

#ifdef HV_TEST_ASAN
TEST(VorantAttributePoolDeathTest, AWritePastAPooledBlockIsCaught)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A size of the grain, one past it, and one smaller than the free list's link; a block
    // made and freed before is the next one's neighbour either way.
    for (const std::size_t size : {std::size_t(40), std::size_t(41), std::size_t(1)}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        void *before = VorantAttributePool::Allocate(size);
        auto *bytes = static_cast<volatile unsigned char *>(VorantAttributePool::Allocate(size));
        void *after = VorantAttributePool::Allocate(size);
        bytes[size - 1] = 1;
        EXPECT_DEATH(bytes[size] = 1, "use-after-poison|buffer-overflow");
        VorantAttributePool::Release(after, size);
        VorantAttributePool::Release(const_cast<unsigned char *>(bytes), size);
        VorantAttributePool::Release(before, size);
    }
}

TEST(VorantAttributePoolDeathTest, AFreedAttributeCannotBeRead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto *number = new TVorantInteger;
            number->SetValue(7);
            delete number;
            volatile int value = number->Value();
            (void)value;
        },
        "use-after-poison");
}
#endif

} // namespace
