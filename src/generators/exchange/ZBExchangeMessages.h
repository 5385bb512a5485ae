#pragma once

// The messages of the dataset exporters and importers, one function per message in the
// current interface language; the keys and built-in texts are in ZBExchangeMessages.inc.

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

namespace ZBExchangeMessages {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "ZBExchangeMessages.inc"
#undef ZB_MESSAGE

std::span<const TMessageText> Messages();
void RegisterMessages();

} // namespace ZBExchangeMessages
