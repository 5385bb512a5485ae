#pragma once

// Building a window's stored layout in code: each control made with its owner, named,
// put on its parent and placed, in the order the window's layout lists them.

#include "Controls.h"

#include <QLatin1String>
#include <QRect>

template <typename T>
T *MakeChildControl(TComponentCore *owner, QWidget *parent, const char *name, QRect bounds)
{
    auto *control = new T(owner);
    control->SetName(QLatin1String(name));
    control->SetParent(parent);
    control->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return control;
}
