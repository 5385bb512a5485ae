#pragma once

// The messages of the plain-text editor window, one function per message in the current interface
// language; the keys and built-in texts are in FTextEditorMessages.inc, translated under the
// unit name "FTextEditor".

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

namespace FTextEditorMessages {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "FTextEditorMessages.inc"
#undef ZB_MESSAGE

std::span<const TMessageText> Messages();
void RegisterMessages();

} // namespace FTextEditorMessages
