#pragma once

// How a value stands between quotes in a "{VOMETADATA ...}" block. The block reader takes
// either quote character, so a value holding one goes between the other; a value holding
// both, or a "}" (which ends the comment the block lives in), cannot be written at all.
// Kept apart from the block classes so that writers of blocks need no part of the model.

#include <QChar>
#include <QString>

QString QuoteMetadataValue(const QString &value, QChar preferredQuote = QLatin1Char('\''));
bool IsWritableMetadataValue(const QString &value);
