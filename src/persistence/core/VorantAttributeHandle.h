#pragma once

// The field of a model class that holds one of its attributes, for classes whose objects
// come by the hundred thousand: an open dictionary holds a few dozen attributes per field
// object, and most of them keep their default value from the object's making to its end.
// A value attribute (a string, a number, a flag, a date) is therefore made only when the
// object first needs it as its own: a write, a pointer handed out, or the stream setting
// its value. Until then the field knows where it lies in its object, and a read through a
// const field answers from the class's untouched attribute of that slot, which holds what
// a new attribute would.
//
// A field declared this way is published as the attribute pointer it stands for:
//     Q_PROPERTY(TZBVorantString *_Description MEMBER _Description)
//     TVorantAttributeHandle<TZBVorantString> _Description;
// and reads and writes through the property make the attribute, as any pointer use does.

// The field takes 32 bits, not a pointer's 64: a field object of a dictionary holds three
// dozen of them. An attribute made in the attribute pool's region is held by its distance
// from the region's base; one made anywhere else (the region spent, or an attribute not
// made by the pool) under a number of the table apart (VorantHeldApart.h).

#include "ClassRegistry.h"
#include "VorantAttributePool.h"
#include "VorantHeldApart.h"
#include "VorantTaggedWords.h"

#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class TVorantAbstractAttribute;
class TVorantBlob;
class TVorantObject;
class TVorantSimple;

class TVorantAttributeHandleBase
{
public:
    TVorantAttributeHandleBase() = default;
    TVorantAttributeHandleBase(const TVorantAttributeHandleBase &) = delete;
    TVorantAttributeHandleBase &operator=(const TVorantAttributeHandleBase &) = delete;
    ~TVorantAttributeHandleBase()
    {
        if (IsApart(m_code))
            TVorantHeldApart::Drop(NumberOf(m_code));
        // A field that is gone tells no attribute, not even to its object's base: the
        // number may hold another field's by then.
        std::atomic_ref<std::uint32_t>(m_code).store(0, std::memory_order_relaxed);
    }

    // The attribute exists (a pointer is held); false while it waits to be made or for
    // the framework to make it.
    bool IsMade() const { return m_code != 0 && !(m_code & PendingBit); }

    // ---- For the object that holds the field

    // The object reads and writes its fields as words of a pointer's width, whatever their
    // kind: nil, the attribute's address, or a word that stands for an attribute not made
    // yet: the bit 0 set (attributes are aligned), the field's offset in its object (as a
    // TVorantObject) above it, and once the object has told it, the attribute's slot plus
    // one in the high half (VorantTaggedWords::PendingWord).
    static bool IsPending(std::uintptr_t word) { return (word & VorantTaggedWords::PendingWord::PendingBit) != 0; }
    static std::uintptr_t PendingWord(std::ptrdiff_t offset, std::size_t slot)
    {
        return (std::uintptr_t(slot + 1) << VorantTaggedWords::PendingWord::SlotShift) | (std::uintptr_t(offset) << 1)
               | VorantTaggedWords::PendingWord::PendingBit;
    }
    static std::ptrdiff_t PendingOffset(std::uintptr_t word) { return std::ptrdiff_t((word & 0xFFFFFFFFu) >> 1); }
    // The slot of a pending word; -1 while the object has not told it.
    static std::ptrdiff_t PendingSlot(std::uintptr_t word)
    {
        return std::ptrdiff_t(word >> VorantTaggedWords::PendingWord::SlotShift) - 1;
    }
    // Whether a field of this kind can wait at that offset with that slot told.
    static bool CanWait(std::ptrdiff_t offset, std::size_t slot)
    {
        return offset > 0 && offset % 4 == 0 && offset < (std::ptrdiff_t(1) << (OffsetBits + 2)) && slot + 1 <= SlotLimit;
    }

    // The field as a word (see above), and set from one.
    std::uintptr_t Word() const { return (m_code & PendingBit) ? WaitingWord() : MadeAddress(); }
    void SetWord(std::uintptr_t word);
    // What a field holding the attribute at that address keeps in its 32 bits; 0 when the
    // address lies outside the pool's region, where its field keeps no word of its own.
    static std::uint32_t CodeOf(std::uintptr_t address)
    {
        if (!VorantAttributePool::InRegion(reinterpret_cast<const void *>(address)) || (address & 7) != 0)
            return 0;
        return std::uint32_t((address - VorantAttributePool::Region().Base.load(std::memory_order_relaxed)) >> 1);
    }
    // Whether a field whose 32 bits are code holds the attribute at that address apart
    // (any code may be asked: an object's bytes are searched for its fields).
    static bool HoldsApart(std::uint32_t code, std::uintptr_t address)
    {
        return IsApart(code) && TVorantHeldApart::Exists(NumberOf(code)) && TVorantHeldApart::At(NumberOf(code)) == address;
    }

protected:
    using TConstruct = TVorantAbstractAttribute *(*)(TVorantObject *owner);

    // Leaves the attribute to be made when first needed; false when the field lies where
    // it cannot wait (it is then to be made now).
    bool Defer(TVorantObject *owner);
    // The attribute, made now as the class construct makes it.
    TVorantAbstractAttribute *Made(TConstruct construct) const;
    // The attribute when made, else the class's untouched one for the slot (made now when
    // the slot is not known yet).
    const TVorantAbstractAttribute *Peeked(TConstruct construct) const;
    TVorantObject *Owner() const;

    bool Waits() const { return (m_code & PendingBit) != 0; }
    bool HoldsNothing() const { return m_code == 0; }
    // The attribute's address (nil for none); only while the field does not wait.
    std::uintptr_t MadeAddress() const
    {
        if (m_code == 0)
            return 0;
        if (IsApart(m_code))
            return TVorantHeldApart::At(NumberOf(m_code));
        return VorantAttributePool::Region().Base.load(std::memory_order_relaxed) + (std::uintptr_t(m_code) << 1);
    }
    // Holds the attribute at that address (nil for none).
    void Hold(std::uintptr_t address) const
    {
        const std::uint32_t code = CodeOf(address);
        Q_ASSERT(code == 0 || ((code & VorantTaggedWords::FieldCode::FormMask) == 0
                               && code >= VorantTaggedWords::FieldCode::SmallestCode));
        if (code && !IsApart(m_code))
            m_code = code;
        else
            HoldSlowly(address, code);
    }

private:
    // A waiting field: the bit 0 set, the offset over 4 above it, the slot plus one in the
    // high half (0 while not told). A made one: its distance from the region's base over
    // 2 (a multiple of 4), or its number in the table apart times 4 plus ApartMark. (The
    // layout: VorantTaggedWords::FieldCode.)
    static constexpr std::uint32_t PendingBit = VorantTaggedWords::FieldCode::PendingBit;
    static constexpr std::uint32_t ApartMark = VorantTaggedWords::FieldCode::ApartMark;
    static constexpr unsigned OffsetBits = VorantTaggedWords::FieldCode::OffsetBits;
    static constexpr unsigned SlotShift = VorantTaggedWords::FieldCode::SlotShift;
    static constexpr std::size_t SlotLimit = VorantTaggedWords::FieldCode::SlotLimit;
    static bool IsApart(std::uint32_t code) { return VorantTaggedWords::FieldCode::IsApart(code); }
    static std::uint32_t NumberOf(std::uint32_t code) { return VorantTaggedWords::FieldCode::NumberOf(code); }

    static std::uint32_t PendingCode(std::ptrdiff_t offset, std::size_t slot)
    {
        return std::uint32_t((std::size_t(slot + 1) << SlotShift) | (std::size_t(offset) >> 2 << 1) | PendingBit);
    }
    std::uintptr_t WaitingWord() const
    {
        const std::size_t offset = std::size_t((m_code >> 1) & ((1u << OffsetBits) - 1)) << 2;
        return PendingWord(std::ptrdiff_t(offset), std::size_t(m_code >> SlotShift) - 1);
    }
    void HoldSlowly(std::uintptr_t address, std::uint32_t code) const;

    // Written by reads: a field made on first use is still the object's own state.
    mutable std::uint32_t m_code = 0;
};

template <typename T>
class TVorantAttributeHandle : public TVorantAttributeHandleBase
{
public:
    // Only value kinds wait: the others reach their owner's connector or details as soon
    // as they are read.
    static constexpr bool Deferrable = std::is_base_of_v<TVorantSimple, T> && !std::is_base_of_v<TVorantBlob, T>;

    TVorantAttributeHandle() = default;
    TVorantAttributeHandle &operator=(T *attribute)
    {
        Hold(reinterpret_cast<std::uintptr_t>(attribute));
        return *this;
    }

    T *Get() { return Waits() ? static_cast<T *>(Made(&Construct)) : reinterpret_cast<T *>(MadeAddress()); }
    const T *Get() const
    {
        return Waits() ? static_cast<const T *>(Peeked(&Construct)) : reinterpret_cast<const T *>(MadeAddress());
    }
    T *operator->() { return Get(); }
    const T *operator->() const { return Get(); }
    operator T *() { return Get(); }
    operator const T *() const { return Get(); }

    // Compared without making it: one that waits is no pointer a caller could hold. Any
    // pointer the attribute converts to takes this comparison as an exact match, where the
    // built-in one needs the conversion above (moc's property code compares a mutable one).
    template <typename P>
        requires(std::is_pointer_v<P> || std::is_null_pointer_v<P>) && std::is_convertible_v<P, const T *>
    friend bool operator==(const TVorantAttributeHandle &handle, P attribute)
    {
        return handle.Word() == reinterpret_cast<std::uintptr_t>(static_cast<const T *>(attribute));
    }
    template <typename P>
        requires(std::is_pointer_v<P> || std::is_null_pointer_v<P>) && std::is_convertible_v<P, const T *>
    friend bool operator!=(const TVorantAttributeHandle &handle, P attribute)
    {
        return !(handle == attribute);
    }

    // What BeforeCreateAttributes does for the field: a value kind waits, any other kind
    // is made now. Nothing when the field holds an attribute already.
    void MakeFor(TVorantObject *owner)
    {
        if (!HoldsNothing())
            return;
        if constexpr (Deferrable) {
            if (Defer(owner))
                return;
        }
        Hold(reinterpret_cast<std::uintptr_t>(static_cast<T *>(Construct(owner))));
    }

private:
    static TVorantAbstractAttribute *Construct(TVorantObject *owner);
};

template <typename T>
TVorantAbstractAttribute *TVorantAttributeHandle<T>::Construct(TVorantObject *owner)
{
    // The owner reaches TInstanceArg as a QObject only once the class is instantiated,
    // where TVorantObject is complete: this header sees it declared only.
    using TOwner = std::conditional_t<sizeof(T) != 0, TVorantObject, void>;
    return new T(TInstanceArg(static_cast<TOwner *>(owner)));
}
