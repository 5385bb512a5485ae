#pragma once

// Builds a window's control the way every shell window does: owned by the window, named
// for its translation records, placed on its parent at design bounds.

#include "Classes.h"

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
