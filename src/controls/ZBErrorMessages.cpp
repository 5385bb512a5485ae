/*
 * Hands the table of error box titles to the message registry under its unit name.
 */
#include "ZBErrorMessages.h"

namespace ZBErrorMessages {

#define ZB_MESSAGE_UNIT "ZBError"
#define ZB_MESSAGE_TABLE "ZBErrorMessages.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace ZBErrorMessages
