/*
 * Sets the unit name and message table, then includes the shared catalogue code.
 */
#include "ZBMultiLanguageMessages.h"

namespace ZBMultiLanguageMessages {

#define ZB_MESSAGE_UNIT "ZBMultiLanguageMessages"
#define ZB_MESSAGE_TABLE "ZBMultiLanguageMessages.inc"
#include "ZBMessageCatalogue.inc"

} // namespace ZBMultiLanguageMessages
