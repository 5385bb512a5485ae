#pragma once

// Variants over QVariant with the original's rules: an invalid QVariant is "unassigned"
// (Empty), QVariant::fromValue(nullptr) is Null; date-times and currency keep their own
// types; conversions follow the original (True is -1, floats round half to even,
// Null refuses every conversion but to text through VarToStr).

#include "Currency.h"
#include "DateUtils.h"
#include "Exceptions.h"

#include <QVariant>
#include <QVariantList>

// The original's variant type codes, for code that switches on them.
enum TVarType : int {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varDispatch = 0x0009,
    varError = 0x000A,
    varBoolean = 0x000B,
    varVariant = 0x000C,
    varUnknown = 0x000D,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varUInt64 = 0x0015,
    varString = 0x0100,
    varUString = 0x0102,
    varArray = 0x2000,
};

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

QVariant Null();
QVariant Unassigned();

QVariant VarFromDateTime(TDateTime value);
QVariant VarFromCurrency(Currency value);

int VarType(const QVariant &value);
bool VarIsNull(const QVariant &value);
bool VarIsEmpty(const QVariant &value);
bool VarIsClear(const QVariant &value);
bool VarIsNullOrEmpty(const QVariant &value);
bool VarIsStr(const QVariant &value);
bool VarIsOrdinal(const QVariant &value);   // integers and booleans
bool VarIsFloat(const QVariant &value);     // floats, currency and dates
bool VarIsNumeric(const QVariant &value);   // ordinals and floats
bool VarIsArray(const QVariant &value);
bool VarIsType(const QVariant &value, int varType);

// Text of any value; Null and Empty give "" (or the default).
QString VarToStr(const QVariant &value);
QString VarToStrDef(const QVariant &value, const QString &defaultValue);

// Typed conversions; each raises EVariantTypeCastError for a value that does not convert.
// Empty converts to zero, False or "", Null to nothing.
QString VarAsString(const QVariant &value);
int VarAsInteger(const QVariant &value);
qint64 VarAsInt64(const QVariant &value);
double VarAsFloat(const QVariant &value);
bool VarAsBoolean(const QVariant &value);
TDateTime VarAsDateTime(const QVariant &value);
Currency VarAsCurrency(const QVariant &value);
// The value converted to the given type code (varNull and varEmpty included).
QVariant VarAsType(const QVariant &value, int varType);
TDateTime VarToDateTime(const QVariant &value);

// Arrays are lists with a lower bound of 0 and one dimension.
QVariant VarArrayOf(const QVariantList &values);
QVariant VarArrayCreate(int lowBound, int highBound);
int VarArrayDimCount(const QVariant &value);
int VarArrayLowBound(const QVariant &value, int dim = 1);
int VarArrayHighBound(const QVariant &value, int dim = 1);

// Equal values of any comparable types; strings compare with case, numbers as numbers.
bool VarSameValue(const QVariant &a, const QVariant &b);
TVariantRelationship VarCompareValue(const QVariant &a, const QVariant &b);
