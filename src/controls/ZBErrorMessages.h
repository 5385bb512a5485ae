#pragma once

// The titles of the error box, one function per title in the current interface language;
// the keys and built-in texts are in ZBErrorMessages.inc, translated under the unit name
// "ZBError".

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

namespace ZBErrorMessages {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "ZBErrorMessages.inc"
#undef ZB_MESSAGE

std::span<const TMessageText> Messages();
void RegisterMessages();

} // namespace ZBErrorMessages
