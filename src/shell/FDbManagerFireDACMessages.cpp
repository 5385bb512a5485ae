/*
 * Expands the shared catalogue include into this window's text functions and registers their table
 * under its unit name.
 */
#include "FDbManagerFireDACMessages.h"

namespace FDbManagerFireDACMessages {

#define ZB_MESSAGE_UNIT "FDbManagerFireDAC"
#define ZB_MESSAGE_TABLE "FDbManagerFireDACMessages.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace FDbManagerFireDACMessages
