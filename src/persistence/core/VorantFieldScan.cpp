// The byte scan that finds where a class's objects keep their attributes: once, from the
// first object whose fields are known to hold its attributes in slot order.

#include "VorantAttributeFieldTable.h"

#include "VorantAttribute.h"

#include <algorithm>

// Runs the scan once, whichever thread comes first, and returns nullptr when it failed. A failure
// is final: later calls do not scan again.
const std::vector<TVorantFieldPlace> *
TVorantAttributeFieldTable::FieldPlaces(const TVorantObject *object, const TVorantAttribute *const *attributes,
                                        std::size_t count, std::pair<std::ptrdiff_t, std::ptrdiff_t> list) const
{
    std::call_once(m_fieldPlacesFound, [&] {
        FindFieldPlaces(object, attributes, count, list);
        // The release store follows the filling of the table, so a thread that loads true with
        // acquire order sees the finished places.
        m_fieldPlacesKnown.store(!m_fieldPlaces.empty(), std::memory_order_release);
    });
    return m_fieldPlaces.empty() ? nullptr : &m_fieldPlaces;
}

// Looks in the object's bytes for each attribute, either as a full pointer or as a 32-bit code.
// Each must turn up exactly once; otherwise the method returns with m_fieldPlaces still empty,
// which FieldPlaces takes as failure.
void TVorantAttributeFieldTable::FindFieldPlaces(const TVorantObject *object, const TVorantAttribute *const *attributes,
                                                 std::size_t count, std::pair<std::ptrdiff_t, std::ptrdiff_t> list) const
{
    const QMetaType type = m_class->metaType();
    const std::size_t size = type.isValid() ? std::size_t(type.sizeOf()) : 0;
    const std::size_t slotCount = std::size_t(std::count_if(m_slots.begin(), m_slots.end(), [](int slot) { return slot >= 0; }));
    if (size < sizeof(void *) || count == 0 || count != slotCount)
        return;
    // The whole object, whichever base the persistent object is.
    const auto *start = static_cast<const char *>(dynamic_cast<const void *>(object));
    // Turns offsets from the start of the whole object into offsets from the persistent base. If
    // that base lies 16 bytes in, base is -16, and a match at byte 40 is recorded as 24.
    const std::ptrdiff_t base = start - reinterpret_cast<const char *>(object);
    // The list's bytes run from first up to, but not including, second. With a list from 24 to 48,
    // eight bytes at 16 are outside, while eight bytes at 20 overlap it.
    const auto outsideList = [&](std::size_t at, std::size_t width) {
        const std::ptrdiff_t fromObject = base + std::ptrdiff_t(at);
        return fromObject + std::ptrdiff_t(width) <= list.first || fromObject >= list.second;
    };
    std::vector<TVorantFieldPlace> places;
    places.reserve(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        const auto wanted = reinterpret_cast<std::uintptr_t>(static_cast<const TVorantAbstractAttribute *>(attributes[slot]));
        const std::uint32_t code = TVorantAttributeHandleBase::CodeOf(wanted);
        std::ptrdiff_t found = -1;
        bool narrow = false;
        for (std::size_t at = 0; at + sizeof(std::uint32_t) <= size; at += alignof(std::uint32_t)) {
            std::uintptr_t word = 0;
            std::uint32_t half = 0;
            const bool wide = at % alignof(void *) == 0 && at + sizeof word <= size && outsideList(at, sizeof word);
            if (wide)
                std::memcpy(&word, start + at, sizeof word);
            if (outsideList(at, sizeof half))
                std::memcpy(&half, start + at, sizeof half);
            const bool asWord = wide && word == wanted;
            // An attribute made outside the region (the region spent before the class's
            // first object) is held under a number apart.
            const bool asCode = code ? half == code : TVorantAttributeHandleBase::HoldsApart(half, wanted);
            if (!asWord && !asCode)
                continue;
            // A second match, or one that fits both as pointer and as code, leaves the place in
            // doubt, so the whole scan is given up.
            if (found >= 0 || (asWord && asCode))
                return;
            found = std::ptrdiff_t(at);
            narrow = asCode;
        }
        if (found < 0)
            return;
        places.push_back({base + found, narrow});
    }
    // The members are filled only once all slots have a place, so a failed scan leaves no partial
    // table.
    m_slotClasses.clear();
    for (std::size_t slot = 0; slot < count; ++slot)
        m_slotClasses.push_back(attributes[slot]->ClassType());
    m_untouched = std::make_unique<std::atomic<const TVorantAttribute *>[]>(count);
    m_fieldPlaces = std::move(places);
}
