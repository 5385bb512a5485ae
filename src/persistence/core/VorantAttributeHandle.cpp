/*
 * Moves a 32-bit field between waiting, holding an attribute by region distance, and holding one
 * by a number in the table apart. A waiting field keeps its own offset, from which its owner is
 * found when the attribute is needed.
 */
#include "VorantAttributeHandle.h"

#include "VorantObject.h"

bool TVorantAttributeHandleBase::Defer(TVorantObject *owner)
{
    // For offset 40 the code becomes 40 / 4 * 2 + 1 = 21: slot -1 plus one wraps to 0, read back
    // as not told.
    const std::ptrdiff_t offset = reinterpret_cast<const char *>(this) - reinterpret_cast<const char *>(owner);
    if (!CanWait(offset, 0))
        return false;
    // Only a field that holds nothing is left to wait.
    m_code = PendingCode(offset, std::size_t(-1));
    return true;
}

void TVorantAttributeHandleBase::SetWord(std::uintptr_t word)
{
    if (!IsPending(word)) {
        Hold(word);
        return;
    }
    const std::ptrdiff_t offset = PendingOffset(word);
    const std::size_t slot = std::size_t(PendingSlot(word));
    Q_ASSERT(CanWait(offset, slot));
    // Only the old code tells the number, so it is dropped before being overwritten.
    if (IsApart(m_code))
        TVorantHeldApart::Drop(NumberOf(m_code));
    m_code = PendingCode(offset, slot);
}

void TVorantAttributeHandleBase::HoldSlowly(std::uintptr_t address, std::uint32_t code) const
{
    const bool apart = IsApart(m_code);
    if (apart && address && !code) {
        // Another attribute apart: the number stays.
        TVorantHeldApart::Set(NumberOf(m_code), address);
        return;
    }
    if (apart)
        TVorantHeldApart::Drop(NumberOf(m_code));
    if (code || !address) {
        m_code = code;
        return;
    }
    // Left here: a non-nil address without a code, in a field that has no number yet.
    m_code = VorantTaggedWords::FieldCode::ApartCode(TVorantHeldApart::Keep(address));
    Q_ASSERT(IsApart(m_code) && m_code >= VorantTaggedWords::FieldCode::SmallestCode);
}

// Valid only while the field waits: a made field's code carries no offset.
TVorantObject *TVorantAttributeHandleBase::Owner() const
{
    return reinterpret_cast<TVorantObject *>(const_cast<char *>(reinterpret_cast<const char *>(this))
                                             - PendingOffset(WaitingWord()));
}

TVorantAbstractAttribute *TVorantAttributeHandleBase::Made(TConstruct construct) const
{
    // Taken while the field still waits, as Hold overwrites the offset and slot.
    std::uintptr_t word = WaitingWord();
    TVorantAbstractAttribute *made = Owner()->MakeWaitingAttribute(word, construct);
    Hold(word);
    return made;
}

const TVorantAbstractAttribute *TVorantAttributeHandleBase::Peeked(TConstruct construct) const
{
    if (const TVorantAbstractAttribute *untouched = Owner()->WaitingAttribute(WaitingWord()))
        return untouched;
    return Made(construct);
}
