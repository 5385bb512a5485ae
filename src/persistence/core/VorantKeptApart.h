#pragma once

// Values that few of many objects have, kept under the object's address instead of in a
// word of each: an open dictionary holds hundreds of thousands of attributes and links,
// and almost none of them carries a settings block, object data or a connector of its
// own. The owner keeps a flag of its own that tells whether it has a value here, so the
// lock is taken only by the few that have one. Owners of any thread may keep, reach and
// drop their values.

#include <mutex>
#include <unordered_map>
#include <utility>

template <typename Owner, typename Value>
class TVorantKeptApart
{
public:
    // The process's table for the owner class. Never destroyed: owners freed while the
    // process ends still find it.
    static TVorantKeptApart &Process()
    {
        static TVorantKeptApart *const kept = new TVorantKeptApart;
        return *kept;
    }

    // The owner's value, which it has. It stays in place until the owner drops it.
    Value &At(const Owner *owner)
    {
        const std::lock_guard lock(m_lock);
        return m_values.at(owner);
    }
    // The owner's value; nil when it has none.
    Value *Find(const Owner *owner)
    {
        const std::lock_guard lock(m_lock);
        const auto found = m_values.find(owner);
        return found == m_values.end() ? nullptr : &found->second;
    }
    // Keeps the value for an owner that has none yet.
    Value &Keep(const Owner *owner, Value value)
    {
        const std::lock_guard lock(m_lock);
        return m_values.emplace(owner, std::move(value)).first->second;
    }
    // The owner's value, taken out (an empty value when it has none): the caller frees it,
    // outside the lock, as its destructor may be anyone's.
    Value Take(const Owner *owner)
    {
        const std::lock_guard lock(m_lock);
        const auto found = m_values.find(owner);
        if (found == m_values.end())
            return Value();
        Value taken = std::move(found->second);
        m_values.erase(found);
        return taken;
    }

private:
    std::mutex m_lock;
    std::unordered_map<const Owner *, Value> m_values;
};
