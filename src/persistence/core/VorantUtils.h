#pragma once

// Value comparison with options, the framework's date-time text, object ids and the
// string helpers of the readers, translators and stores.

#include "DateUtils.h"
#include "Guids.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class TStrings;

enum TVorantCompareOption { coCaseInsensitive = 0x1, coPartial = 0x2 };
Q_DECLARE_FLAGS(TVorantCompareOptions, TVorantCompareOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVorantCompareOptions)

// Negative when v1 is smaller, 0 when equal, positive when larger. Values of one kind
// compare as that kind: numbers (integers of any size, floats, currency, dates) as numbers
// with each other too, texts as texts (coPartial cuts v1 to the length of v2,
// coCaseInsensitive ignores case), booleans False before True. Against an empty or null
// value a number counts 0 and a text the empty text. Any other pair compares equal.
int VorantCompareValues(const QVariant &v1, const QVariant &v2, TVorantCompareOptions options = {});
// The comparison of the two objects' values at the path.
int VorantComparePropertyValues(QObject *object, QObject *other, const QString &path,
                                TVorantCompareOptions options = {});
bool VorantPropertyMatches(QObject *object, const QString &path, const QVariant &value,
                           TVorantCompareOptions options = {});
// Every path matches element i of values (a variant array), or values itself when there
// is exactly one path and values is no array.
bool VorantObjectMatches(QObject *object, const QStringList &paths, const QVariant &values,
                         TVorantCompareOptions options = {});

// "yyyymmddhhnnsszzz"; EVorantConversionError "Date/time non valido: %s" for a value
// without such a text (see VorantDateTimeHasText).
QString VorantDateTimeToStr(TDateTime value);
// Whether the value has the 17-digit text: finite, its year (to the millisecond) from 1 to 9999.
bool VorantDateTimeHasText(TDateTime value);
// By length: 8 digits a date, 9 a time, 17 both; any other length raises
// EVorantConversionError "Date/time non valido: %s". Characters that are no digits count
// as 0; an impossible date or time raises EConvertError.
TDateTime VorantStrToDateTime(const QString &text);
TDateTime VorantDatePart(TDateTime value);
TDateTime VorantTimePart(TDateTime value);

// A new GUID as 32 upper-case hexadecimal digits of its bytes in memory order.
QString VorantGenerateId();
// The id of a given GUID: the first group and the two 2-byte groups least significant
// byte first, then the last 8 bytes.
QString VorantGuidToId(const TGUID &guid);

// The identifier test without dots.
bool VorantIsValidIdent(const QString &text);
// The text converts as a float with "." as decimal separator.
bool VorantIsNumeric(const QString &text);
bool VorantSameChar(QChar c1, QChar c2, bool ignoreCase);
// Equal, or equal ignoring the case of ASCII letters.
bool VorantSameText(const QString &s1, const QString &s2, bool ignoreCase);
// Membership in a set of single-byte characters: characters above 255 are never members.
bool VorantCharInSet(QChar ch, const QString &set);
// Adds the parts of text between delimiter characters, trimmed, inside an update bracket;
// the list is not cleared. Nothing for empty text; no empty part after a final delimiter.
void VorantSplit(const QString &text, TStrings &strings, const QString &delimiters);
QString VorantJoin(const QStringList &texts, QChar delimiter);
// The n-th part (from 1) of text cut at the delimiter.
QString VorantNthPart(const QString &text, int n, QChar delimiter);
// Where the last occurrence of subText begins (from 1); 0 when none or subText is empty.
int VorantLastPos(const QString &subText, const QString &text, bool ignoreCase);
// The text in quote characters, inner ones doubled.
QString VorantQuote(const QString &text, QChar quote);
// An empty or quoted text: the quoted string extracted from it; anything else unchanged.
QString VorantUnquote(const QString &text, QChar quote);
// The text between the first delimiter and the second (or the first again).
QString VorantEmbrace(const QString &text, const QString &delimiters);

// qobject_cast<T *> for the owners attributes are made for: every object made makes one
// attribute per member, all for objects of a few classes, so the last class found to be a
// T is kept per thread and the class chain is walked only for another one.
template <typename T>
T *VorantOwnerCast(QObject *object)
{
    thread_local const QMetaObject *lastPassed = nullptr;
    if (!object)
        return nullptr;
    const QMetaObject *meta = object->metaObject();
    if (meta == lastPassed)
        return static_cast<T *>(object);
    T *cast = qobject_cast<T *>(object);
    if (cast)
        lastPassed = meta;
    return cast;
}
