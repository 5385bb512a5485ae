/*
 * Builds the editor's message table from the shared catalogue code and registers it by unit name.
 */
#include "FTextEditorMessages.h"

namespace FTextEditorMessages {

#define ZB_MESSAGE_UNIT "FTextEditor"
#define ZB_MESSAGE_TABLE "FTextEditorMessages.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace FTextEditorMessages
