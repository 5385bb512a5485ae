#pragma once

// The library's small text helpers: splitting and cleaning texts; the blank edit-mask texts
// and display patterns of dates and times in the user's locale; the fixed-width "YYYYMMDD"
// and "YYYYMMDDHHNNSS" texts in which dates are stored; numbers written with "." as the
// decimal separator; captions turned into file names and identifiers; whole text files;
// command-line parameters and switches; GUID texts; XML escaping, HTML links and URL
// parameters. Positions count from 1 and 0 means "not found"; locale values are read from
// the process-wide format settings at each call.

#include "Currency.h"
#include "DateUtils.h"
#include "Exceptions.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <bitset>
#include <memory>
#include <span>

class TStrings;
class TStringList;

using TArrayOfString = QStringList;
// A set of byte-wide characters; a character above 255 is never a member.
using TSysCharSet = std::bitset<256>;

TSysCharSet CharSetOf(const QString &chars);
bool CharInSet(QChar ch, const TSysCharSet &chars);

// Characters and substrings.
int CountChar(QChar ch, const QString &text);
int CountCharInText(const QString &text, QChar ch);
// Stores the parts between separators into the slots of parts that exist (later parts are
// counted but dropped, slots after the last part are left alone); answers the separators
// found, so the parts are one more.
int SplitByChar(QChar sep, const QString &text, std::span<QString> parts);
// Splits at each occurrence of separator, found ignoring the case of "a" to "z"; answers
// the number of parts (none for an empty text).
int SplitToArray(const QString &separator, const QString &text, TArrayOfString &parts, bool trimParts);
QString ReplaceChar(QChar oldCh, QChar newCh, const QString &text);
QString RemoveChar(const QString &text, QChar ch);
QString RemoveDashes(const QString &text);
QString RemoveThousandSeparators(const QString &text);
QString RemoveCharsInSet(const QString &text, const TSysCharSet &chars);
QString KeepCharsInSet(const QString &text, const TSysCharSet &chars);
// The last occurrence, compared with case.
int LastPos(const QString &subText, const QString &text);
// Never cut a longer text.
QString PadLeft(const QString &text, int length, QChar ch);
QString PadRight(const QString &text, int length, QChar ch);
QString CopyLeft(const QString &text, int count);
QString RepeatChar(QChar ch, int count);
// From and To both included.
QString CopyRange(const QString &text, int from, int to);
QString CopyFromPos(const QString &text, int from);
// The whole text when ch does not occur.
QString CopyAfterLastChar(const QString &text, QChar ch);
bool IsSameText(const QString &a, const QString &b);
// The first count characters equal ignoring case; true for 0.
bool IsSameTextN(const QString &a, const QString &b, int count);
// Without case sensitivity, only "a" to "z" fold onto "A" to "Z".
int CharPosFrom(QChar ch, const QString &text, bool caseSensitive, int from);
int PosTextFrom(const QString &subText, const QString &text, bool caseSensitive, int from);
QString RemoveFirstText(const QString &subText, const QString &text, bool caseSensitive, int from);
QString ReplaceTextFrom(const QString &oldText, const QString &newText, const QString &text, bool caseSensitive,
                        int from);
QString ReplaceText(const QString &text, const QString &oldText, const QString &newText, bool firstOnly,
                    bool caseSensitive);
// Every occurrence, compared with case; the inserted text is never searched again.
QString ReplaceAllText(const QString &text, const QString &oldText, const QString &newText);
QString JoinNonEmpty(const QStringList &values, const QString &separator);
// The first character is "T", "t", "Y" or "y".
bool IsTrueText(const QString &text);
// The common yes or no text in the interface language.
QString BoolToYesNo(bool value);

// What a masked edit shows for an empty date or time, with the locale's separators: an
// input equal to one of them is "no value".
QString EmptyDateText();
QString EmptyTimeTextHHMM();
QString EmptyTimeTextHHMMSS();
QString EmptyTimeTextHHMMSSZZZ();
QString EmptyDateTimeTextHHMM();
QString EmptyDateTimeTextHHMMSS();
QString ZeroTimeTextHHMM();
QString ZeroTimeTextHHMMSS();
// Display patterns: "dd" and "mm" in the locale's order ("mm" first unless the short date
// format begins with "d"), then "yyyy" or "yy" as the short date format has it.
QString TimeFormatHHMM();
QString TimeFormatHHMMSS();
QString DateFormatString();
QString DateTimeFormatHHMM();
QString DateTimeFormatHHMMSS();

QString DateTimeToTextHHMM(TDateTime value);
QString DateTimeToTextHHMMSS(TDateTime value);
QString TimeToTextHHMM(TDateTime value);
QString TimeToTextHHMMSS(TDateTime value);
// Null for a blank text; raises EConvertError naming the format "AAAAMMGG" for a text that
// is not one, and the date error for an impossible date.
QVariant YYYYMMDDToDate(const QString &text);
// Blanks of the same width for a null or empty value.
QString DateToYYYYMMDD(const QVariant &value);
QString DateTimeToYYYYMMDDHHNNSS(const QVariant &value);

// The typed digits with the locale's decimal separator moved before the last decimals
// digits; "0" for an empty text or one that is no number.
QString NormalizeDecimalText(const QString &text, int decimals);
double DotStrToFloat(const QString &text);
Currency DotStrToCurr(const QString &text);
QString FloatToDotStr(double value);
QString FloatToDotStr8(double value);
QString CurrToDotStr(Currency value);
// Two decimals with the given separators; a blank thousands separator groups nothing.
QString FormatCurrSeparators(QChar decimalSep, QChar thousandSep, Currency value);

// Names, files and the command line.
QString RemoveFileExt(const QString &fileName);
QString ExeFileNameNoExt();
QString MakeValidFileName(const QString &text, QChar replaceCh, bool keepBlanks);
QString MakeValidName(const QString &text, QChar replaceCh);
// Grave accents only: à è ì ò ù and their capitals.
QString RemoveAccents(const QString &text);
// "/" separators and a trailing "/"; an empty path stays empty.
QString NormalizeFolderPath(const QString &path);
// The names (without folder) of the entries of the mask's folder that match the mask and
// the attributes (fa... of FilePaths.h).
void GetFileList(TStrings &list, const QString &mask, int attributes);
// The same with each name expanded to its full path.
void GetFileListFullPath(TStrings &list, const QString &mask, int attributes);
// The whole file with every line ended by CR LF. UTF-8 (a byte-order mark dropped), or
// Windows-1252 when the bytes are not UTF-8, whatever the flag.
QString ReadTextFile(const QString &fileName, bool utf8 = true);
// UTF-8 without byte-order mark, written whole or not at all.
void WriteTextFile(const QString &text, const QString &fileName, bool utf8 = true);
// Copies unless both files exist with the same name and the same digest. Raises with
// ERR_COPY_FILE when the copy fails or failIfExists finds the target; the target is
// replaced whole or left as it was.
void CopyFileIfChanged(const QString &source, const QString &target, bool failIfExists);
bool IsSameFile(const QString &fileName1, const QString &fileName2);
// The n-th (from 1) parameter that is not a switch. A switch begins with "-", or with "/"
// when it names no existing path.
QString GetCommandLineParam(int n);
// The first switch whose text after its first character begins with name, ignoring case;
// value is what follows the name.
void GetCommandLineSwitch(const QString &name, bool &found, QString &value);

// GUIDs.
QString NewGuidHex();
QString HexToGuidString(const QString &hex);

// XML, HTML and URLs.
// "&amp;" already in the text is kept as it is.
QString EscapeXMLText(const QString &text);
QString StripHTMLLinks(const QString &text, bool keepFileLinks);
bool ParseHTMLLink(const QString &text, QString &url, QString &linkText);
QString HTMLLinkToText(const QString &text);
// "?name=value&..." (or "&..." after an existing query) for the entries with a name; names
// and values are percent-encoded as UTF-8. Lists of different lengths fail an assertion.
QString BuildURLParams(const QStringList &names, const QStringList &values, bool hasQuery);
QString BuildURL(const QString &protocol, const QString &host, const QStringList &names, const QStringList &values,
                 bool hasQuery);
// "*" matches any run of characters and "?" one, compared with case.
bool WildcardMatch(const QString &text, const QString &pattern);
// Alternatives split at "|"; a leading "~" negates.
bool MatchesParamPattern(const QString &value, const QString &pattern);

// A URI with its parameters (the text after the first "?", up to any "#", as written) read
// as name=value items.
class TZBURI
{
public:
    explicit TZBURI(const QString &uri = QString());
    ~TZBURI();
    TZBURI(const TZBURI &) = delete;
    TZBURI &operator=(const TZBURI &) = delete;

    QString URI() const { return m_uri; }
    QString Params() const { return m_params; }

    int ParamCount() const;
    QString GetParamString(int index) const;
    QString GetParamName(int index) const;
    QString GetParamValue(int index) const;
    // The value of the first parameter of that name, ignoring case; "" when none.
    QString ParamByName(const QString &paramName) const;
    // This URI's parameters are patterns: true when it has none, or when every parameter of
    // uri has a pattern here that its value matches.
    bool ParamsMatch(const TZBURI &uri) const;

private:
    const TStringList &ParamList() const;

    QString m_uri;
    QString m_params;
    mutable std::unique_ptr<TStringList> FParamList;
};
