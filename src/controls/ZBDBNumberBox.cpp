/*
 * Sets the alignment, currency format and spin buttons once at construction, then runs every new
 * position through the bound-label adjustment before the base applies it.
 */
#include "ZBDBNumberBox.h"

TZBDBNumberBox::TZBDBNumberBox(TComponentCore *owner) : TCustomDbNumberBox(owner), TZBXBoundLabelOwner(this)
{
    SetAlignment(taRightJustify);
    SetCurrencyFormat(2);
    SetSpinButtonPlacement(nbspCompact);
}

void TZBDBNumberBox::SetBounds(int left, int top, int width, int height)
{
    AdjustBoundsForLabel(left, top, width, height);
    TCustomDbNumberBox::SetBounds(left, top, width, height);
}
