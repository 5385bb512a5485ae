#pragma once

// The run-time library's word wrap of a text at a maximum line length. It stands apart
// from the other text helpers because only the code modifier wraps text.

#include <QString>

// Breaks each line longer than maxCol after its last break character that keeps it within
// maxCol, inserting breakStr there. Nothing inside '...' or "..." is broken; a line break
// of the text starts the count again; a word longer than maxCol stays whole and breaks
// after the first break character behind it.
QString WrapText(const QString &line, const QString &breakStr, const QString &breakChars, int maxCol);
