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

#include "ClassRegistry.h"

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

    // The attribute exists (a pointer is held); false while it waits to be made or for
    // the framework to make it.
    bool IsMade() const { return m_word != 0 && !IsPending(m_word); }

    // ---- For the object that holds the field

    // Words that stand for an attribute not made yet: the bit 0 set (attributes are
    // aligned), the field's offset in its object (as a TVorantObject) above it, and once
    // the object has told it, the attribute's slot plus one in the high half.
    static bool IsPending(std::uintptr_t word) { return (word & 1) != 0; }
    static std::uintptr_t PendingWord(std::ptrdiff_t offset, std::size_t slot)
    {
        return (std::uintptr_t(slot + 1) << 32) | (std::uintptr_t(offset) << 1) | 1;
    }
    static std::ptrdiff_t PendingOffset(std::uintptr_t word) { return std::ptrdiff_t((word & 0xFFFFFFFFu) >> 1); }
    // The slot of a pending word; -1 while the object has not told it.
    static std::ptrdiff_t PendingSlot(std::uintptr_t word) { return std::ptrdiff_t(word >> 32) - 1; }

protected:
    using TConstruct = TVorantAbstractAttribute *(*)(TVorantObject *owner);

    // Leaves the attribute to be made when first needed.
    void Defer(TVorantObject *owner);
    // The attribute, made now as the class construct makes it.
    TVorantAbstractAttribute *Made(TConstruct construct) const;
    // The attribute when made, else the class's untouched one for the slot (made now when
    // the slot is not known yet).
    const TVorantAbstractAttribute *Peeked(TConstruct construct) const;
    TVorantObject *Owner() const;

    // Written by reads: a field made on first use is still the object's own state.
    mutable std::uintptr_t m_word = 0;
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
        m_word = reinterpret_cast<std::uintptr_t>(attribute);
        return *this;
    }

    T *Get() { return IsPending(m_word) ? static_cast<T *>(Made(&Construct)) : reinterpret_cast<T *>(m_word); }
    const T *Get() const
    {
        return IsPending(m_word) ? static_cast<const T *>(Peeked(&Construct)) : reinterpret_cast<const T *>(m_word);
    }
    T *operator->() { return Get(); }
    const T *operator->() const { return Get(); }
    operator T *() { return Get(); }
    operator const T *() const { return Get(); }

    // Compared without making it: one that waits is no pointer a caller could hold.
    friend bool operator==(const TVorantAttributeHandle &handle, const T *attribute)
    {
        return handle.m_word == reinterpret_cast<std::uintptr_t>(attribute);
    }
    friend bool operator!=(const TVorantAttributeHandle &handle, const T *attribute) { return !(handle == attribute); }

    // What BeforeCreateAttributes does for the field: a value kind waits, any other kind
    // is made now. Nothing when the field holds an attribute already.
    void MakeFor(TVorantObject *owner)
    {
        if (m_word != 0)
            return;
        if constexpr (Deferrable)
            Defer(owner);
        else
            m_word = reinterpret_cast<std::uintptr_t>(static_cast<T *>(Construct(owner)));
    }

private:
    static TVorantAbstractAttribute *Construct(TVorantObject *owner);
};

template <typename T>
TVorantAbstractAttribute *TVorantAttributeHandle<T>::Construct(TVorantObject *owner)
{
    return new T(TInstanceArg(owner));
}
