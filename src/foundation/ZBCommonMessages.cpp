/*
 * Hands this unit's message table to the catalogue registration under the unit's name.
 */
#include "ZBCommonMessages.h"

namespace ZBCommonMessages {

#define ZB_MESSAGE_UNIT "ZBCommonMessages"
#define ZB_MESSAGE_TABLE "ZBCommonMessages.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace ZBCommonMessages
