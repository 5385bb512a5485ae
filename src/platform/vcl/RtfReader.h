#pragma once

// Reads rich text (RTF) into a text document: the formatting the rich editor shows (fonts,
// sizes, bold, italic, underline, strike-out, colours, alignment, indents, tab stops,
// bullets and numbering), text in the declared code page or as Unicode escapes. Control
// words it does not know are skipped and their text kept; "{\*...}" groups it does not
// know are skipped whole. Damaged text (unbalanced groups, a truncated end, absurd
// numbers) gives the document read so far; only text that is not RTF is refused.

#include "Exceptions.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

HV_DECLARE_EXCEPTION(ERtfError, EStreamError)

// The dynamic property of a document that keeps the RTF's default language (\deflang).
inline constexpr char RtfDefaultLanguageProperty[] = "rtfDefaultLanguage";

class TRtfReader
{
public:
    // Whether the text begins, after blanks, with "{\rtf".
    static bool IsRtf(const QString &text);
    // Replaces the document's content and its undo history with the RTF. Raises ERtfError,
    // leaving the document as it was, when the text is not RTF.
    static void Load(QTextDocument &document, const QString &rtf);
    // As above for the bytes of a file: characters above 127 are bytes of the code page.
    static void Load(QTextDocument &document, const QByteArray &rtf);
};

QString SRtfNotRtf();
