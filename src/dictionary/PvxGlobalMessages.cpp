#include "PvxGlobalMessages.h"

#include <cstring>
#include <vector>

namespace PvxGlobal {

#define ZB_MESSAGE_UNIT "PvxGlobal"
#define ZB_MESSAGE_TABLE "PvxGlobalMessages.inc"
#include "ZBMessageCatalogue.inc"

namespace {

// The script-type captions are looked up only where scripts are listed; their translations
// are not kept in the unit's file.
bool IsScriptTypeCaption(const TMessageText &message)
{
    return std::strncmp(message.Key, "STR_SCRIPT_", 11) == 0;
}

} // namespace

void RegisterMessages()
{
    std::vector<TMessageText> registered;
    for (const TMessageText &message : Messages())
        if (!IsScriptTypeCaption(message))
            registered.push_back(message);
    RegisterMessageTable(UnitName(), registered);
}

} // namespace PvxGlobal
