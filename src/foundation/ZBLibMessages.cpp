/*
 * Defines the unit's message functions through the shared catalogue include and registers their
 * table.
 */
#include "ZBLibMessages.h"

namespace ZBLibMessages {

#define ZB_MESSAGE_UNIT "ZBLibMessages"
#define ZB_MESSAGE_TABLE "ZBLibMessages.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace ZBLibMessages
