#pragma once

// Writes a text document as rich text (RTF) that the RTF reader takes back unchanged: the
// fonts, sizes, bold, italic, underline, strike-out and colours of every piece of text,
// the alignment, indents, tab stops, bullets and numbering of every paragraph. The text is
// plain ASCII: characters of Windows-1252 as "\'hh", every other one as "\uN?", so no
// character is lost whatever code page a reader assumes.

#include <QString>

class QTextDocument;

class TRtfWriter
{
public:
    static QString Save(const QTextDocument &document);
};
