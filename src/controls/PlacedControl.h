#pragma once

// Builds a window's control as the library's windows do: owned by the window, named for
// its translation records, placed on its parent at design bounds.

#include "Classes.h"
#include "Controls.h"

#include <QLatin1String>
#include <QRect>
#include <QWidget>

template <typename T>
T *PlaceControl(TComponentCore *owner, QWidget *parent, const char *name, QRect bounds)
{
    auto *control = new T(owner);
    control->SetName(QLatin1String(name));
    control->SetParent(parent);
    control->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return control;
}

// The same for a control that the parent's alignment places.
template <typename T>
T *PlaceAlignedControl(TComponentCore *owner, QWidget *parent, const char *name, TAlign align)
{
    auto *control = new T(owner);
    control->SetName(QLatin1String(name));
    control->SetParent(parent);
    control->SetAlign(align);
    return control;
}
