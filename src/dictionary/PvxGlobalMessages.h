#pragma once

// The application catalogue: confirmations, captions, operation titles, errors, look-up
// captions and the help topics' line templates of the dictionary core, the central data
// module, the database-structure modules, the help generator and the main window.
// One function per message, named by its key, answering the text in the current interface
// language; the keys and built-in texts are listed in PvxGlobalMessages.inc.

#include "ZBMultiLanguage.h"

#include <QString>

#include <span>

namespace PvxGlobal {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#define ZB_MESSAGE_BLANK(Key, Italian, English) QString Key();
#include "PvxGlobalMessages.inc"
#undef ZB_MESSAGE_BLANK
#undef ZB_MESSAGE

// The catalogue's messages in catalogue order: key (a leading blank included), Italian
// text, English text.
std::span<const TMessageText> Messages();
// Makes the unit's translation file list exactly the catalogue's current messages, except
// the four script-type captions (update mode, a language other than the base language);
// does nothing under the base language.
void RegisterMessages();

} // namespace PvxGlobal
