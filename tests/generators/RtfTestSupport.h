#pragma once

#include <QString>
#include <QStringList>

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
