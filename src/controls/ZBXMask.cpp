/*
 * Constructs the mask edit with its caption label and library style.
 */
#include "ZBXMask.h"

TZBXMaskEdit::TZBXMaskEdit(TComponentCore *owner) : TMaskEdit(owner), TZBXBoundLabelOwner(this)
{
    ApplyLibraryStyle(this);
}
