#pragma once

#include <QString>
#include <QStringList>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;

// What a small RTF tokenizer makes of a topic: whether it is one well-formed group and the
// text a reader would show.
struct TRtfCheck
{
    // Empty when the topic is valid; otherwise what is wrong and where.
    QString Error;
    // The shown text: "\par" as a line end, "\tab" as a tab, escapes decoded; the font and
    // colour tables left out.
    QString Text;
};

// The rows joined as the help tool reads them: one group from "{\rtf1" to the last "}",
// balanced braces, no character above 127, well-formed "\'hh" and "\uN".
TRtfCheck CheckRtf(const QStringList &rows);

// Expects the two documents to hold the same paragraphs (text, alignment, indents, tab stops,
// numbering style) made of the same pieces of text with the same character formats.
void ExpectSameRichText(const QTextDocument &expected, const QTextDocument &actual);
// The block holding the first occurrence of the text as a whole word; a failure and an
// invalid block when there is none.
QTextBlock BlockWithWord(const QTextDocument &document, const QString &word);
// The format of the first character of that occurrence; a failure and an empty format when
// there is none.
QTextCharFormat FormatOfWord(const QTextDocument &document, const QString &word);
