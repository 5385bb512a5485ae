#pragma once

// Navigator captions and hints, confirmations, dataset and connection errors, search, layout, theme and progress texts.
// One function per message, named by its key, answering the text in the current interface
// language; the keys and built-in texts are listed in ZBLibMessages.inc.

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

namespace ZBLibMessages {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "ZBLibMessages.inc"
#undef ZB_MESSAGE

// The unit's messages in declaration order: key, Italian text, English text.
std::span<const TMessageText> Messages();
// Makes the unit's translation file list exactly its current messages (update mode, a
// language other than the base language); does nothing under the base language.
void RegisterMessages();

} // namespace ZBLibMessages
