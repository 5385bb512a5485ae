/*
 * Classifies field types with one constant table indexed by the type's ordinal, and answers names,
 * descriptions and traits from it. The type lookups check the ordinal first, so a value outside
 * the enumeration gets the ftUnknown row or its number as text. The header's inline predicates,
 * such as IsBlobFieldType, go through FieldTypeInfo and test bits of the row's Traits. Dataset
 * states get their names from a second array, and DatabaseError raises the exception that the
 * definitions of fields report their failures with.
 */
#include "DataTypes.h"

#include <QObject>

#include <array>
#include <limits>

namespace {

using F = TFieldFamily;
using S = TFieldStorage;
using W = TPacketWidth;

// The LL suffix makes the literal 64 bits wide before the minus applies: 2147483648 does not fit a
// 32-bit int. The limits are qint64 because a row's Min and Max are.
constexpr qint64 Int32Min = -2147483648LL;
constexpr qint64 Int32Max = 2147483647LL;
constexpr qint64 Int64Min = std::numeric_limits<qint64>::min();
constexpr qint64 Int64Max = std::numeric_limits<qint64>::max();
// An integer type answers true to both IsIntegerFieldType and IsNumericFieldType, since its row
// carries 0x8 | 0x10 = 0x18; ftFloat carries 0x10 alone and is numeric only.
constexpr unsigned Integer = ttInteger | ttNumeric;
// A memo counts as a blob too: 0x2 | 0x4 = 0x6, while ftBlob has just 0x2. Code that treats the
// two differently has to test for the memo first.
constexpr unsigned Memo = ttBlob | ttMemo;

// A type the packet cannot keep.
constexpr TFieldTypeInfo NoPacket(TFieldType type, const char *name, const char *description)
{
    // Traits of 0 make the inline predicates false for these types, and the null PacketType is
    // what tells them from the rows a packet can keep.
    return {type, name, description, F::Own, S::None, 0, nullptr, nullptr, W::None, false, 0, 0};
}

// In the order of the enumeration: the ordinal is the index.
constexpr std::array<TFieldTypeInfo, FieldTypeCount> FieldTypeInfos{{
    NoPacket(ftUnknown, "ftUnknown", "Unknown"),
    {ftString, "ftString", "String", F::Text, S::Text, ttString, "string", "", W::Size, true, 0, 0},
    {ftSmallint, "ftSmallint", "SmallInt", F::Int32, S::Int32, Integer, "i2", "", W::None, true, -32768, 32767},
    {ftInteger, "ftInteger", "Integer", F::Int32, S::Int32, Integer, "i4", "", W::None, true, Int32Min, Int32Max},
    {ftWord, "ftWord", "Word", F::Int32, S::Int32, Integer, "ui2", "", W::None, true, 0, 65535},
    {ftBoolean, "ftBoolean", "Boolean", F::Own, S::Boolean, 0, "boolean", "", W::None, true, 0, 0},
    {ftFloat, "ftFloat", "Float", F::Float, S::Float, ttNumeric, "r8", "", W::None, true, 0, 0},
    {ftCurrency, "ftCurrency", "Currency", F::Float, S::Float, ttNumeric, "r8", "Money", W::None, true, 0, 0},
    {ftBCD, "ftBCD", "BCD", F::Own, S::Bcd, ttNumeric, "fixed", "", W::Precision, true, 0, 0},
    {ftDate, "ftDate", "Date", F::Own, S::Date, ttDateTime, "date", "", W::None, true, 0, 0},
    {ftTime, "ftTime", "Time", F::Own, S::Time, ttDateTime, "time", "", W::None, true, 0, 0},
    {ftDateTime, "ftDateTime", "DateTime", F::Own, S::DateTime, ttDateTime, "dateTime", "", W::None, true, 0, 0},
    {ftBytes, "ftBytes", "Bytes", F::Bytes, S::Bytes, 0, "bin.hex", "", W::Size, true, 0, 0},
    {ftVarBytes, "ftVarBytes", "VarBytes", F::Bytes, S::Bytes, 0, "bin.hex", "VarBytes", W::Size, true, 0, 0},
    {ftAutoInc, "ftAutoInc", "AutoInc", F::Int32, S::Int32, Integer, "i4", "Autoinc", W::None, true, Int32Min, Int32Max},
    {ftBlob, "ftBlob", "Blob", F::Blob, S::Bytes, ttBlob, "bin.hex", "Binary", W::None, true, 0, 0},
    {ftMemo, "ftMemo", "Memo", F::Memo, S::Memo, Memo, "bin.hex", "Text", W::None, true, 0, 0},
    {ftGraphic, "ftGraphic", "Graphic", F::Blob, S::Bytes, ttBlob, "bin.hex", "Graphics", W::None, true, 0, 0},
    {ftFmtMemo, "ftFmtMemo", "FmtMemo", F::Memo, S::Memo, Memo, "bin.hex", "Formatted", W::None, true, 0, 0},
    {ftParadoxOle, "ftParadoxOle", "ParadoxOle", F::Blob, S::Bytes, ttBlob, "bin.hex", "Binary", W::None, false, 0, 0},
    {ftDBaseOle, "ftDBaseOle", "dBaseOle", F::Blob, S::Bytes, ttBlob, "bin.hex", "Binary", W::None, false, 0, 0},
    {ftTypedBinary, "ftTypedBinary", "TypedBinary", F::Blob, S::Bytes, ttBlob, "bin.hex", "Binary", W::None, false, 0, 0},
    NoPacket(ftCursor, "ftCursor", "Cursor"),
    {ftFixedChar, "ftFixedChar", "FixedChar", F::Text, S::Text, ttString, "string", "FixedChar", W::Size, true, 0, 0},
    {ftWideString, "ftWideString", "WideString", F::Text, S::Text, ttString, "string.uni", "", W::DoubleSize, true, 0, 0},
    {ftLargeint, "ftLargeint", "LargeInt", F::Int64, S::Int64, Integer, "i8", "", W::None, true, Int64Min, Int64Max},
    NoPacket(ftADT, "ftADT", "ADT"),
    NoPacket(ftArray, "ftArray", "Array"),
    NoPacket(ftReference, "ftReference", "Reference"),
    NoPacket(ftDataSet, "ftDataSet", "DataSet"),
    {ftOraBlob, "ftOraBlob", "OraBlob", F::Blob, S::Bytes, ttBlob, "bin.hex", "Binary", W::None, false, 0, 0},
    {ftOraClob, "ftOraClob", "OraClob", F::Memo, S::Memo, Memo, "bin.hex", "WideText", W::None, false, 0, 0},
    NoPacket(ftVariant, "ftVariant", "Variant"),
    NoPacket(ftInterface, "ftInterface", "Interface"),
    NoPacket(ftIDispatch, "ftIDispatch", "IDispatch"),
    {ftGuid, "ftGuid", "Guid", F::Text, S::Text, ttString, "string", "Guid", W::Guid, true, 0, 0},
    {ftTimeStamp, "ftTimeStamp", "TimeStamp", F::TimeStamp, S::DateTime, ttDateTime, "SQLdateTime", "", W::None, true, 0, 0},
    {ftFMTBcd, "ftFMTBcd", "FMTBcd", F::Own, S::FmtBcd, ttNumeric, "fixedFMT", "", W::Precision, true, 0, 0},
    {ftFixedWideChar, "ftFixedWideChar", "FixedWideChar", F::Text, S::Text, ttString, "string.uni", "FixedChar", W::DoubleSize, true, 0, 0},
    {ftWideMemo, "ftWideMemo", "WideMemo", F::Memo, S::Memo, Memo, "bin.hex", "WideText", W::None, true, 0, 0},
    {ftOraTimeStamp, "ftOraTimeStamp", "OraTimeStamp", F::TimeStamp, S::DateTime, ttDateTime, "SQLdateTime", "", W::None, false, 0, 0},
    {ftOraInterval, "ftOraInterval", "OraInterval", F::Text, S::Text, 0, "string", "", W::Size, false, 0, 0},
    {ftLongWord, "ftLongWord", "LongWord", F::Int64, S::Int64, Integer, "ui4", "", W::None, true, 0, 4294967295LL},
    {ftShortint, "ftShortint", "ShortInt", F::Int32, S::Int32, Integer, "i1", "", W::None, true, -128, 127},
    {ftByte, "ftByte", "Byte", F::Int32, S::Int32, Integer, "ui1", "", W::None, true, 0, 255},
    {ftExtended, "ftExtended", "Extended", F::Float, S::Float, ttNumeric, "r8", "", W::None, false, 0, 0},
    NoPacket(ftConnection, "ftConnection", "Connection"),
    NoPacket(ftParams, "ftParams", "Params"),
    NoPacket(ftStream, "ftStream", "Stream"),
    NoPacket(ftTimeStampOffset, "ftTimeStampOffset", "TimeStampOffset"),
    NoPacket(ftObject, "ftObject", "Object"),
    {ftSingle, "ftSingle", "Single", F::Float, S::Float, ttNumeric, "r4", "", W::None, true, 0, 0},
}};

// Proves at compile time that each row sits at its own ordinal, which the lookups by index rely
// on. A row left out moves the later ones up and leaves a zero-filled last slot, whose Type 0
// differs from its index 51, so the build stops.
constexpr bool RowsInOrder()
{
    for (int i = 0; i < FieldTypeCount; ++i) {
        if (FieldTypeInfos[std::size_t(i)].Type != TFieldType(i))
            return false;
    }
    return true;
}
static_assert(RowsInOrder(), "the table of field types follows the enumeration");

// The state's ordinal is the index, so the names must keep the order of TDataSetState: dsSetKey is
// 4 and reads the fifth name. The size, 13, comes from dsOpening; a state appended after it needs
// this bound changed as well as a name.
constexpr std::array<const char *, int(dsOpening) + 1> StateNames{
    "dsInactive", "dsBrowse", "dsEdit", "dsInsert", "dsSetKey", "dsCalcFields", "dsFilter",
    "dsNewValue", "dsOldValue", "dsCurValue", "dsBlockRead", "dsInternalCalc", "dsOpening"};

// The enumeration has int as its fixed underlying type, so a stored number cast to it can hold any
// int. Both ends are tested: 0 to 51 pass, -1 and 52 do not.
bool IsValidType(TFieldType type)
{
    return int(type) >= 0 && int(type) < FieldTypeCount;
}

} // namespace

const TFieldTypeInfo &FieldTypeInfo(TFieldType type)
{
    // The reference points into static storage and stays valid for the whole run. Type 99 falls
    // back to index 0, a row without storage or traits.
    return FieldTypeInfos[std::size_t(IsValidType(type) ? type : ftUnknown)];
}

QString FieldTypeName(TFieldType type)
{
    // An unknown ordinal such as 60 comes out as "60", so a message still shows the offending
    // value.
    return IsValidType(type) ? QString::fromLatin1(FieldTypeInfos[type].Name) : QString::number(int(type));
}

bool FieldTypeFromName(const QString &name, TFieldType &type)
{
    // Compares with the Name column only, ignoring case: "ftstring" matches ftString, but the
    // description "String" does not, nor does the number that FieldTypeName gives for an unknown
    // ordinal. The type argument is written only on a match and keeps its value on false.
    for (int i = 0; i < FieldTypeCount; ++i) {
        if (name.compare(QLatin1String(FieldTypeInfos[i].Name), Qt::CaseInsensitive) == 0) {
            type = TFieldType(i);
            return true;
        }
    }
    return false;
}

QString FieldTypeDescription(TFieldType type)
{
    return IsValidType(type) ? QString::fromLatin1(FieldTypeInfos[type].Description) : QString::number(int(type));
}

QString DataSetStateName(TDataSetState state)
{
    // The state must be one of the declared enumerators, because its ordinal is used directly as
    // the index.
    return QString::fromLatin1(StateNames[std::size_t(state)]);
}

void DatabaseError(const QString &message, const QObject *component)
{
    // A component named Orders turns "No rows" into "Orders: No rows"; a null or unnamed component
    // leaves the message as it is. Both paths throw, so callers may rely on the condition they
    // tested once the call is passed.
    if (component && !component->objectName().isEmpty())
        throw EDatabaseError(component->objectName() + QStringLiteral(": ") + message);
    throw EDatabaseError(message);
}
