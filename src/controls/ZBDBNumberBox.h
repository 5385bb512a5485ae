#pragma once

// The library's data-aware number box: right-justified, two-place currency format with the
// spin buttons compact, and a bound caption label. It applies no library style.

#include "ZBNumberBox.h"
#include "ZBXTypes.h"

class TZBDBNumberBox : public TCustomDbNumberBox, public TZBXBoundLabelOwner
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES

public:
    Q_INVOKABLE explicit TZBDBNumberBox(TComponentCore *owner = nullptr);

    bool IsEmpty() const override { return Text().isEmpty(); }
    void SetBounds(int left, int top, int width, int height) override;
};
