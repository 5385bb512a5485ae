#include "DataTypes.h"

#include <QObject>

#include <array>

namespace {

struct TFieldTypeInfo
{
    const char *Name;
    const char *Description;
};

constexpr std::array<TFieldTypeInfo, FieldTypeCount> FieldTypeInfos{{
    {"ftUnknown", "Unknown"}, {"ftString", "String"}, {"ftSmallint", "SmallInt"},
    {"ftInteger", "Integer"}, {"ftWord", "Word"}, {"ftBoolean", "Boolean"},
    {"ftFloat", "Float"}, {"ftCurrency", "Currency"}, {"ftBCD", "BCD"}, {"ftDate", "Date"},
    {"ftTime", "Time"}, {"ftDateTime", "DateTime"}, {"ftBytes", "Bytes"},
    {"ftVarBytes", "VarBytes"}, {"ftAutoInc", "AutoInc"}, {"ftBlob", "Blob"},
    {"ftMemo", "Memo"}, {"ftGraphic", "Graphic"}, {"ftFmtMemo", "FmtMemo"},
    {"ftParadoxOle", "ParadoxOle"}, {"ftDBaseOle", "dBaseOle"},
    {"ftTypedBinary", "TypedBinary"}, {"ftCursor", "Cursor"}, {"ftFixedChar", "FixedChar"},
    {"ftWideString", "WideString"}, {"ftLargeint", "LargeInt"}, {"ftADT", "ADT"},
    {"ftArray", "Array"}, {"ftReference", "Reference"}, {"ftDataSet", "DataSet"},
    {"ftOraBlob", "OraBlob"}, {"ftOraClob", "OraClob"}, {"ftVariant", "Variant"},
    {"ftInterface", "Interface"}, {"ftIDispatch", "IDispatch"}, {"ftGuid", "Guid"},
    {"ftTimeStamp", "TimeStamp"}, {"ftFMTBcd", "FMTBcd"}, {"ftFixedWideChar", "FixedWideChar"},
    {"ftWideMemo", "WideMemo"}, {"ftOraTimeStamp", "OraTimeStamp"},
    {"ftOraInterval", "OraInterval"}, {"ftLongWord", "LongWord"}, {"ftShortint", "ShortInt"},
    {"ftByte", "Byte"}, {"ftExtended", "Extended"}, {"ftConnection", "Connection"},
    {"ftParams", "Params"}, {"ftStream", "Stream"}, {"ftTimeStampOffset", "TimeStampOffset"},
    {"ftObject", "Object"}, {"ftSingle", "Single"},
}};

constexpr std::array<const char *, int(dsOpening) + 1> StateNames{
    "dsInactive", "dsBrowse", "dsEdit", "dsInsert", "dsSetKey", "dsCalcFields", "dsFilter",
    "dsNewValue", "dsOldValue", "dsCurValue", "dsBlockRead", "dsInternalCalc", "dsOpening"};

bool IsValidType(TFieldType type)
{
    return int(type) >= 0 && int(type) < FieldTypeCount;
}

} // namespace

QString FieldTypeName(TFieldType type)
{
    return IsValidType(type) ? QString::fromLatin1(FieldTypeInfos[type].Name) : QString::number(int(type));
}

bool FieldTypeFromName(const QString &name, TFieldType &type)
{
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
    return QString::fromLatin1(StateNames[std::size_t(state)]);
}

bool IsStringFieldType(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar: case ftGuid:
        return true;
    default:
        return false;
    }
}

bool IsBlobFieldType(TFieldType type)
{
    switch (type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob: case ftWideMemo:
        return true;
    default:
        return false;
    }
}

bool IsMemoFieldType(TFieldType type)
{
    return type == ftMemo || type == ftFmtMemo || type == ftWideMemo || type == ftOraClob;
}

bool IsIntegerFieldType(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftLongWord: case ftShortint: case ftByte:
        return true;
    default:
        return false;
    }
}

bool IsNumericFieldType(TFieldType type)
{
    switch (type) {
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftExtended: case ftSingle:
        return true;
    default:
        return IsIntegerFieldType(type);
    }
}

bool IsDateTimeFieldType(TFieldType type)
{
    switch (type) {
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
        return true;
    default:
        return false;
    }
}

void DatabaseError(const QString &message, const QObject *component)
{
    if (component && !component->objectName().isEmpty())
        throw EDatabaseError(component->objectName() + QStringLiteral(": ") + message);
    throw EDatabaseError(message);
}
