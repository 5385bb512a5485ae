#pragma once

// A component that points at another one it does not own (an image list, a menu, a data
// source) must hear when that one is freed: it asks for the free notification, and its
// Notification clears the pointer.

#include "Classes.h"

// Points the field at the value, moving the free notification of the receiver from the old
// component to the new one; answers whether the field changed.
template <typename T>
bool SetComponentReference(TComponentCore *receiver, T *&field, T *value)
{
    if (field == value)
        return false;
    if (field)
        field->RemoveFreeNotification(receiver);
    field = value;
    if (field)
        field->FreeNotification(receiver);
    return true;
}
