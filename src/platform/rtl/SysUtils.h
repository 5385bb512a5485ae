#pragma once

// Text helpers with the original run-time library's rules: positions count from 1,
// 0 means "not found", and no function changes its arguments.

#include "Exceptions.h"

#include <QString>
#include <QStringList>

// Trims characters up to and including the blank (control characters too).
QString Trim(const QString &text);
QString TrimLeft(const QString &text);
QString TrimRight(const QString &text);

// Position of sub in text, from 1; 0 when absent or when sub is empty.
int Pos(const QString &sub, const QString &text, int offset = 1);
// count characters from position index (from 1); out-of-range parts are clipped.
QString Copy(const QString &text, int index, int count);
QString StringOfChar(QChar ch, int count);
int LastDelimiter(const QString &delimiters, const QString &text);

QString UpperCase(const QString &text);     // ASCII letters only
QString LowerCase(const QString &text);     // ASCII letters only
QString AnsiUpperCase(const QString &text); // every letter
QString AnsiLowerCase(const QString &text); // every letter

// Case-insensitive comparisons; CompareText answers <0, 0, >0.
bool SameText(const QString &a, const QString &b);
int CompareText(const QString &a, const QString &b);
int CompareStr(const QString &a, const QString &b);
bool AnsiSameText(const QString &a, const QString &b);
int AnsiCompareText(const QString &a, const QString &b);
int AnsiCompareStr(const QString &a, const QString &b);
bool StartsText(const QString &sub, const QString &text);
bool EndsText(const QString &sub, const QString &text);
bool ContainsText(const QString &text, const QString &sub);

QString QuotedStr(const QString &text);
QString AnsiQuotedStr(const QString &text, QChar quote);
// Reads a quoted text starting at position index (from 0) of text; doubled quotes become one.
// Moves index behind the closing quote; without one, takes the rest.
QString AnsiExtractQuotedStr(const QString &text, int &index, QChar quote);
// The text without its quotes when it is quoted, else the text unchanged.
QString AnsiDequotedStr(const QString &text, QChar quote);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
QString StringReplace(const QString &text, const QString &oldPattern, const QString &newPattern,
                      int flags);

// Line breaks of any kind (CR, LF, CR LF) become CR LF.
QString AdjustLineBreaks(const QString &text);
inline constexpr const char *sLineBreak = "\r\n";

// A letter (ASCII) or "_", then letters, digits and "_"; with allowDots, dot-separated
// identifiers ("Unit.Name"), no dot at either end and no two in a row.
bool IsValidIdent(const QString &text, bool allowDots = false);

QString IntToStr(qint64 value);
QString IntToHex(qint64 value, int digits);
QString UIntToStr(quint64 value);

// Accept blanks around the number, a sign, decimal digits, or hexadecimal after "$" or "0x".
bool TryStrToInt(const QString &text, int &value);
bool TryStrToInt64(const QString &text, qint64 &value);
int StrToInt(const QString &text);
int StrToIntDef(const QString &text, int defaultValue);
qint64 StrToInt64(const QString &text);
qint64 StrToInt64Def(const QString &text, qint64 defaultValue);

// "True"/"False" (or "-1"/"0" when useBoolStrs is false).
QString BoolToStr(bool value, bool useBoolStrs = false);
// "True", "False", "T", "F", "Yes", "No", "Y", "N" (any case) or a number (non-zero is true).
bool TryStrToBool(const QString &text, bool &value);
bool StrToBool(const QString &text);
bool StrToBoolDef(const QString &text, bool defaultValue);

// Rounds half to even, like the original's Round.
qint64 Round(double value);
qint64 Trunc(double value);
