#pragma once

// The one step every window of the library repeats while it builds its stored parts: a
// component made with its owner, named, placed on its parent and given its bounds.

#include "Controls.h"

#include <QRect>

template <typename T>
T *MakeChild(TComponentCore *owner, QWidget *parent, const char *name, QRect bounds)
{
    auto *control = new T(owner);
    control->SetName(QLatin1String(name));
    control->SetParent(parent);
    control->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return control;
}
