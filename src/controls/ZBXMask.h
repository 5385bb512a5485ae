#pragma once

// The library's mask edit: a mask edit with its caption label.

#include "ZBXTypes.h"

#include "Mask.h"

class TZBXMaskEdit : public TMaskEdit, public TZBXBoundLabelOwner
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXMaskEdit(TComponentCore *owner = nullptr);

    // No character typed into the mask's input positions.
    bool IsEmpty() const override { return IsMaskEmpty(); }
};
