/*
 * Turns the rich-text editor's message table into functions and registers the table under its unit
 * name.
 */
#include "FRichEditEditorMessages.h"

namespace FRichEditEditorMessages {

#define ZB_MESSAGE_UNIT "FRichEditEditor"
#define ZB_MESSAGE_TABLE "FRichEditEditorMessages.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace FRichEditEditorMessages
