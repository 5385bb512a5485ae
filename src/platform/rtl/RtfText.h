#pragma once

// Characters in RTF that stays plain ASCII whatever code page a reader assumes: those of
// Windows-1252 as "\'hh", every other one as "\uN?" (N the signed 16-bit code unit, so a
// surrogate pair takes two; "?" the one fallback character readers skip).

#include <QString>

// Appends the escape of one character (meant for those above 127 and the controls).
void AppendRtfCharacter(QString &rtf, QChar ch);
// The text with every character above 127 escaped; the rest is left as it is.
QString RtfEncodeNonAscii(const QString &text);
