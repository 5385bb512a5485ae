// The narrow attribute field: it names an attribute of the pool's region in 32 bits and
// one made anywhere else through a table apart, keeps a waiting attribute's offset and slot
// at the limits it allows, and a field that goes takes its entry in that table with it.
// An object whose narrow field holds an attribute made outside the region still finds it,
// and an object freed by delete gives back every attribute its fields held. (The suite runs
// once more with the pool's region spent, where every attribute is held apart.)

#include "ZBVorantFixtures.h"

#include "VorantAttributeHandle.h"
#include "VorantAttributePool.h"
#include "VorantHeldApart.h"

#include <cstdint>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace {

// An attribute in storage of the test's own, as one made once the pool's region is spent.
class TOutsideString
{
public:
    TOutsideString() : m_attribute(new (m_storage) TZBVorantString) {}
    ~TOutsideString() { m_attribute->~TZBVorantString(); }
    TOutsideString(const TOutsideString &) = delete;
    TOutsideString &operator=(const TOutsideString &) = delete;

    TZBVorantString *Get() const { return m_attribute; }

private:
    alignas(TZBVorantString) unsigned char m_storage[sizeof(TZBVorantString)];
    TZBVorantString *m_attribute;
};

std::uintptr_t AddressOf(const void *attribute)
{
    return reinterpret_cast<std::uintptr_t>(attribute);
}

TEST(VorantAttributeHandle, AFieldHoldsAttributesOfThePoolAndAnyOtherAsItIsGiven)
{
    static_assert(sizeof(TVorantAttributeHandle<TZBVorantString>) == 4);
    auto *pooled = new TZBVorantString;
    auto *otherPooled = new TZBVorantString;
    const TOutsideString outside;
    const TOutsideString otherOutside;
    ASSERT_FALSE(VorantAttributePool::InRegion(outside.Get()));
    // A pool block's word is never a small number (while the region lasts).
    if (VorantAttributePool::InRegion(pooled)) {
        EXPECT_GE(TVorantAttributeHandleBase::CodeOf(AddressOf(pooled)), VorantAttributePool::RegionDistanceFloor / 2);
    }
    EXPECT_EQ(TVorantAttributeHandleBase::CodeOf(AddressOf(outside.Get())), 0u);
    const std::size_t heldApart = TVorantHeldApart::Held();

    TVorantAttributeHandle<TZBVorantString> field;
    EXPECT_FALSE(field.IsMade());
    EXPECT_EQ(field.Get(), nullptr);
    // Each change of kind, both ways: pool, outside, another outside, pool, none.
    for (TZBVorantString *given : {pooled, outside.Get(), otherOutside.Get(), otherPooled, outside.Get(),
                                   static_cast<TZBVorantString *>(nullptr), otherOutside.Get(), pooled}) {
        field = given;
        EXPECT_EQ(field.Get(), given);
        EXPECT_EQ(field.Word(), AddressOf(given));
        EXPECT_EQ(field.IsMade(), given != nullptr);
        EXPECT_TRUE(field == given);
    }
    // Set as a word, as the object sets its fields.
    field.SetWord(AddressOf(otherOutside.Get()));
    EXPECT_EQ(field.Get(), otherOutside.Get());
    field.SetWord(AddressOf(otherPooled));
    EXPECT_EQ(field.Get(), otherPooled);
    field = nullptr;
    EXPECT_EQ(TVorantHeldApart::Held(), heldApart);
    delete pooled;
    delete otherPooled;
}

TEST(VorantAttributeHandle, AFieldThatGoesTakesTheAttributeItHeldApartWithIt)
{
    const TOutsideString first;
    const TOutsideString second;
    // Two fields, one after the other, at the same address.
    std::optional<TVorantAttributeHandle<TZBVorantString>> field;
    field.emplace();
    *field = first.Get();
    const void *where = &*field;
    field.reset();
    field.emplace();
    ASSERT_EQ(static_cast<const void *>(&*field), where);
    EXPECT_FALSE(field->IsMade());
    *field = second.Get();
    EXPECT_EQ(field->Get(), second.Get());
    const std::size_t heldApart = TVorantHeldApart::Held();
    field.reset();
    EXPECT_EQ(TVorantHeldApart::Held(), heldApart - 1);
}

TEST(VorantAttributeHandle, FieldsOfThreadsAtOnceHoldTheirAttributesApartEachUnderItsOwnNumber)
{
    // Numbers taken and given back by several threads at once, more than a thread's stock
    // holds: every field keeps reading its own attribute, and once the fields are gone
    // every number is back.
    constexpr int Threads = 4;
    constexpr int Fields = 3000;
    const std::size_t heldApart = TVorantHeldApart::Held();
    std::vector<std::thread> threads;
    std::vector<int> wrong(Threads, 0);
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &wrong] {
            std::vector<TOutsideString> attributes(Fields);
            std::vector<TVorantAttributeHandle<TZBVorantString>> fields(Fields);
            for (int round = 0; round < 3; ++round) {
                for (int i = 0; i < Fields; ++i)
                    fields[std::size_t(i)] = attributes[std::size_t((i + round) % Fields)].Get();
                for (int i = 0; i < Fields; ++i)
                    wrong[std::size_t(t)] += fields[std::size_t(i)].Get() != attributes[std::size_t((i + round) % Fields)].Get();
                // Half the fields let go of theirs: their numbers serve the next round.
                for (int i = 0; i < Fields; i += 2)
                    fields[std::size_t(i)] = nullptr;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(wrong[std::size_t(t)], 0) << "thread " << t;
    EXPECT_EQ(TVorantHeldApart::Held(), heldApart);
}

TEST(VorantAttributeHandle, AWaitingFieldKeepsItsOffsetAndSlotUpToTheLimits)
{
    struct TCase
    {
        std::ptrdiff_t Offset;
        std::size_t Slot;
        bool CanWait;
    };
    const TCase cases[] = {
        {8, std::size_t(-1), true},       // the slot not told yet
        {4, 0, true},
        {131068, 0, true},                // the farthest offset
        {131072, 0, false},
        {6, 0, false},                    // fields lie at multiples of 4
        {0, 0, false},
        {12, 65534, true},                // the last slot
        {12, 65535, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.Offset << ", slot " << c.Slot);
        EXPECT_EQ(TVorantAttributeHandleBase::CanWait(c.Offset, c.Slot), c.CanWait);
        if (!c.CanWait)
            continue;
        TVorantAttributeHandle<TZBVorantString> field;
        const std::uintptr_t waiting = TVorantAttributeHandleBase::PendingWord(c.Offset, c.Slot);
        field.SetWord(waiting);
        EXPECT_FALSE(field.IsMade());
        EXPECT_EQ(field.Word(), waiting);
        EXPECT_EQ(TVorantAttributeHandleBase::PendingOffset(field.Word()), c.Offset);
        EXPECT_EQ(TVorantAttributeHandleBase::PendingSlot(field.Word()), std::ptrdiff_t(c.Slot));
        field.SetWord(0);
    }
}

TEST_F(ZBVorantTest, AnObjectFindsTheAttributeItsNarrowFieldHoldsApart)
{
    const TOutsideString outside;
    outside.Get()->SetValue(QStringLiteral("kept apart"));
    const TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    TZBVorantString *own = master->_Description;
    master->_Description = outside.Get();
    EXPECT_EQ(master->FindAttribute(QStringLiteral("Description")), outside.Get());
    EXPECT_EQ(master->GetDescription(), QStringLiteral("kept apart"));
    master->_Description = own;
    EXPECT_EQ(master->FindAttribute(QStringLiteral("Description")), own);
}

TEST_F(ZBVorantTest, AnObjectFreedByDeleteGivesBackEveryAttribute)
{
    // As the framework deletes an object a failed create or retrieve made: its fields' own
    // class is destroyed after the attributes they hold are freed, made or not yet made.
    const auto makeAndDelete = [this] {
        TVorantObject *made = TVorantObject::Create(&THVTestMaster::staticMetaObject, &Connector);
        auto *master = qobject_cast<THVTestMaster *>(made);
        master->SetDescription(QStringLiteral("made"));
        master->_Qty->SetValue(3);
        delete made;
    };
    // The class's shared attributes and tables are made once.
    makeAndDelete();
    const std::ptrdiff_t held = VorantAttributePool::BlocksHeldByThread();
    const std::size_t heldApart = TVorantHeldApart::Held();
    for (int i = 0; i < 50; ++i)
        makeAndDelete();
    EXPECT_EQ(VorantAttributePool::BlocksHeldByThread(), held);
    EXPECT_EQ(TVorantHeldApart::Held(), heldApart);
}

} // namespace
