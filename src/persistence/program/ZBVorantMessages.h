#pragma once

// The translatable texts of the program's persistence layer: the labels of the id and the
// description, validation and lookup messages, the XML import and export dialog texts and
// the errors of the exposers and selectors. One function per message, named by its key,
// answering the text in the current interface language; the keys and built-in texts are
// listed in ZBVorantMessages.inc.

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

namespace ZBVorantMessages {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "ZBVorantMessages.inc"
#undef ZB_MESSAGE

// The unit's messages in declaration order: key, Italian text, English text.
std::span<const TMessageText> Messages();
// Makes the unit's translation file list exactly its current messages (update mode, a
// language other than the base language); the bracket closes also when a message fails.
void RegisterMessages();

} // namespace ZBVorantMessages
