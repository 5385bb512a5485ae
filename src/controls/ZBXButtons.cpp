/*
 * Translates glyph layouts to and from the button's image alignment, and settles the image name
 * shared with the action both after loading and when the action's images change.
 */
#include "ZBXButtons.h"

#include "ActnList.h"

TZBXBitBtn::TZBXBitBtn(TComponentCore *owner) : TBitBtn(owner)
{
    SetDoubleBuffered(false);
}

TButtonLayout TZBXBitBtn::Layout() const
{
    switch (ImageAlignment()) {
    case iaRight:
        return blGlyphRight;
    case iaTop:
        return blGlyphTop;
    case iaBottom:
        return blGlyphBottom;
    default:
        return blGlyphLeft;
    }
}

void TZBXBitBtn::SetLayout(TButtonLayout layout)
{
    // Indexed by the TButtonLayout value, so the order has to follow that enum: blGlyphTop is 2
    // and picks iaTop, the third entry.
    static constexpr TImageAlignment Alignments[] = {iaLeft, iaRight, iaTop, iaBottom};
    SetImageAlignment(Alignments[layout]);
}

void TZBXBitBtn::Loaded()
{
    TBitBtn::Loaded();
    if (auto *action = qobject_cast<TCustomAction *>(Action()))
        ActionImagesChanged(action);
}

void TZBXBitBtn::ActionImagesChanged(TCustomAction *action)
{
    const TCustomActionList *list = action->ActionList();
    if (!qobject_cast<TAction *>(action) || !list || !list->Images())
        return;
    TBitBtn::ActionImagesChanged(action);
    if (!action->ImageName().isEmpty())
        SetImageName(action->ImageName());
    else
        action->SetImageName(ImageName());
}
