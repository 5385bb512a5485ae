#pragma once

// What a persistent object holds only once it is asked for, and the firing of its event
// handlers: for the persistent object's own units.

#include "VorantObject.h"

#include <utility>

// What an object holds only once it is asked for: most never are.
struct TVorantObjectExtras
{
    TVorantObjectEvents Events;
    TVorantObjectStateValues SavedState;
};

template <typename Event, typename... Arguments>
void TVorantObject::Fire(Event TVorantObjectEvents::*event, Arguments &&...arguments)
{
    if (m_extras && m_extras->Events.*event)
        (m_extras->Events.*event)(this, std::forward<Arguments>(arguments)...);
}
