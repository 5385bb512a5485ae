#pragma once

// XML text built without an XML library: the declaration, elements by concatenation, and a
// character-level re-indenter that lays finished XML out one element per line.

#include <QString>

// 0 "UTF-8", 1 and 2 "UTF-16", 3 "ISO-8859-1".
QString XMLDeclaration(int encodingIndex);
// The value is inserted unchanged: it may be markup.
QString XMLElement(const QString &tag, const QString &value);
// count blanks; none for 0 or less.
QString IndentText(int count);
// The text with a line break (CR LF) and indentation before each start tag and before each
// end tag that follows a closed element; comments, declarations and character-data
// sections keep their inner markup.
QString PrettyPrintXML(const QString &text, int indentSize);
