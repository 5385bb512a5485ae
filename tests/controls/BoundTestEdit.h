#pragma once

// An edit that follows the bound-label contract, as the library's edits do.

#include "ZBXTypes.h"

class TBoundTestEdit : public TCustomEdit, public TZBXBoundLabelOwner
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    explicit TBoundTestEdit(TComponentCore *owner) : TCustomEdit(owner), TZBXBoundLabelOwner(this) {}

    bool IsEmpty() const override { return Text().isEmpty(); }

    void SetBounds(int left, int top, int width, int height) override
    {
        AdjustBoundsForLabel(left, top, width, height);
        TCustomEdit::SetBounds(left, top, width, height);
    }
};

// A bound edit that takes the focus colour, as the library's plain and spin edits do.
class TFocusColoredTestEdit : public TBoundTestEdit, public TZBXFocusColored
{
    Q_OBJECT

public:
    explicit TFocusColoredTestEdit(TComponentCore *owner) : TBoundTestEdit(owner) {}
};
