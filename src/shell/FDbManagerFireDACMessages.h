#pragma once

// The texts of the database manager and SQL console window, one function per text in the
// current interface language; the keys and built-in texts are in FDbManagerFireDACMessages.inc,
// translated under the unit name "FDbManagerFireDAC".

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

namespace FDbManagerFireDACMessages {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "FDbManagerFireDACMessages.inc"
#undef ZB_MESSAGE

std::span<const TMessageText> Messages();
void RegisterMessages();

} // namespace FDbManagerFireDACMessages
