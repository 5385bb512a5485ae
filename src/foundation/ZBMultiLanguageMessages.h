#pragma once

// Language names and the restart notice of the translation engine.
// One function per message, named by its key, answering the text in the current interface
// language; the keys and built-in texts are listed in ZBMultiLanguageMessages.inc.

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

namespace ZBMultiLanguageMessages {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "ZBMultiLanguageMessages.inc"
#undef ZB_MESSAGE

// The unit's messages in declaration order: key, Italian text, English text.
std::span<const TMessageText> Messages();

} // namespace ZBMultiLanguageMessages
