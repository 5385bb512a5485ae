/*
 * Expands the shared catalogue for the message table named by two macros and registers it.
 */
#include "ZBExchangeMessages.h"

namespace ZBExchangeMessages {

#define ZB_MESSAGE_UNIT "ZBExchangeMessages"
#define ZB_MESSAGE_TABLE "ZBExchangeMessages.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace ZBExchangeMessages
