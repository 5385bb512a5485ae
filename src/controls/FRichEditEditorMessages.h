#pragma once

// The messages of the rich-text editor window, one function per message in the current interface
// language; the keys and built-in texts are in FRichEditEditorMessages.inc, translated under the
// unit name "FRichEditEditor".

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

namespace FRichEditEditorMessages {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "FRichEditEditorMessages.inc"
#undef ZB_MESSAGE

std::span<const TMessageText> Messages();
void RegisterMessages();

} // namespace FRichEditEditorMessages
