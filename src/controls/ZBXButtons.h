#pragma once

// The library's push button and bitmap button.

#include "Buttons.h"
#include "StdCtrls.h"

class TZBXButton : public TButton
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXButton(TComponentCore *owner = nullptr) : TButton(owner) {}
};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A bitmap button placed in glyph terms (Layout) and sharing its picture with its action:
// it takes the action's images and index, and its image name goes the way of the one
// that has it (the action's when set, otherwise the button's to the action).
class TZBXBitBtn : public TBitBtn
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXBitBtn(TComponentCore *owner = nullptr);

    // A centred picture reads as glyph-left.
    TButtonLayout Layout() const;
    void SetLayout(TButtonLayout layout);

    void Loaded() override;

protected:
    void ActionImagesChanged(TCustomAction *action) override;
};
