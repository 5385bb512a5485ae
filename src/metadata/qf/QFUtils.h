#pragma once

// The framework's own text, system and variant functions, without state. Positions count
// from 1 and 0 means "not found". Besides them: the framework's process-wide format
// settings and the clock that gives the framework today and now.

#include "QFTypes.h"

#include "AppInfo.h"
#include "Currency.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "Guids.h"
#include "TextFiles.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// ---------------------------------------------------------------------------------------
// Texts

// Removes the prefix, then the suffix, each ignoring case and only where it stands.
QString RemovePrefixAndSuffix(const QString &text, const QString &prefix, const QString &suffix);
QString RemovePrefix(const QString &text, const QString &prefix);
QString RemoveSuffix(const QString &text, const QString &suffix);
// "*" any run of characters, "?" any one character; case-sensitive. A lone "*" matches the
// empty text, a pattern of more characters never does.
bool MatchesWildcard(const QString &text, const QString &pattern);
// A pattern starting with "~" answers the opposite of the rest.
bool MatchesWildcardPattern(const QString &text, const QString &pattern);
bool IsStringInArray(const QString &text, const QStringList &array);
// The 32 hexadecimal digits of the GUID's bytes in storage order.
QString CompactGuidStr(const TGUID &guid);
QString CreateCompactGuidStr();
QString CreateGuidStr();
// Position of the word as a whole word, ignoring case: separated from its neighbours by a
// blank, a backspace, CR or LF, or by the start or end of the text.
int FindWord(const QString &word, const QString &text);
// The hit of the first word of the array that occurs at all.
int FindFirstOfWords(const QStringList &words, const QString &text);
// The file's text; empty when it does not exist. Without an encoding the bytes are read as
// UTF-8 (with or without BOM), UTF-16 with BOM, or Windows-1252.
QString TextFileToString(const QString &fileName, std::optional<TTextEncoding> encoding = std::nullopt);
QString CamelCaseToWords(const QString &text);
QString UnderscoresToSpaces(const QString &text);
QString CapitalizeWords(const QString &text);
int CountLeadingChars(const QString &text, QChar ch);
QString ConcatWithSeparator(const QString &a, const QString &separator, const QString &b);
// Splits at each of the delimiter characters; empty parts are kept, the empty text has none.
QStringList SplitText(const QString &text, const QString &delimiters);
// Puts the separator only after a non-empty start.
QString JoinTexts(const QStringList &texts, const QString &separator);
TQFPairs TextToPairs(const QString &text, const QString &delimiters);
QString PairsToText(const TQFPairs &pairs, const QString &separator);
// Replaces each span from an opening to the next closing (searched from the character after
// the opening's first), left to right, by what replace answers for the text between them;
// no answer keeps the span. A text put in is not searched again.
void ReplaceDelimited(QString &text, const QString &opening, const QString &closing,
                      const std::function<std::optional<QString>(const QString &inner)> &replace);
// Replaces every occurrence, case-sensitively, as if each search began again at the start
// of the text, except that a match never starts inside text a replacement put in: the
// search goes on after it. So every call ends, whatever the replacement holds.
void ReplaceEvery(QString &text, const QString &search, const QString &replacement);

// ---------------------------------------------------------------------------------------
// System

// The low 32 bits of the size, -1 when there is no such file.
int FileSizeByName(const QString &fileName);
// Each %NAME% of a set, non-empty environment variable becomes its value. onValue, when
// given, hears of each value before it goes in, with the number of characters it adds.
void ExpandEnvironmentMacros(QString &text,
                             const std::function<void(const QString &name, qsizetype added)> &onValue = {});
// There is no Windows folder here: both answer the empty text.
QString SafeGetWindowsDirectory();
QString SafeGetSystemDirectory();
QString SSafeGetWindowsDirectoryTooSmall();
QString SSafeGetSystemDirectoryTooSmall();
bool IsAbsolutePath(const QString &path);
// The argument after "/name" or "-name" (any case); the last argument is never a switch.
QString GetCmdLineParamValue(const QString &switchName, const QString &defaultValue);
TFormatSettings GetDefaultFormatSettings();
// The program's own version for its own file, zeros for any other.
TVersionInfo GetFileVersion(const QString &fileName);

// The framework's process-wide format settings: a copy of the run-time layer's, taken when
// the framework starts.
TFormatSettings &FrameworkFormatSettings();

// The clock of the framework's dates and times; the system clock unless replaced.
using TQFClock = std::function<TDateTime()>;
void SetFrameworkClock(const TQFClock &clock);
TDateTime FrameworkNow();
TDateTime FrameworkToday();

void QFUtilsInitialize();
void QFUtilsFinalize();

// ---------------------------------------------------------------------------------------
// Variants: Null and Empty give the neutral value, anything else the standard conversion.

QString VariantToText(const QVariant &value);
TDateTime VariantToDateTime(const QVariant &value);
int VariantToInteger(const QVariant &value);
bool VariantToBoolean(const QVariant &value);
double VariantToFloat(const QVariant &value);
Currency VariantToCurrency(const QVariant &value);
// True when either value is Null, so an absent bound or value always passes.
bool VariantLessOrEqual(const QVariant &a, const QVariant &b);
