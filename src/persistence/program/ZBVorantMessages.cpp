/*
 * Names the unit and its table for the included catalogue code, then registers the messages.
 */
#include "ZBVorantMessages.h"

namespace ZBVorantMessages {

#define ZB_MESSAGE_UNIT "ZBVorantMessages"
#define ZB_MESSAGE_TABLE "ZBVorantMessages.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace ZBVorantMessages
