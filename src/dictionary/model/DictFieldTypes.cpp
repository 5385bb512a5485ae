#include "DictFieldTypes.h"

#include "ZBDbLib.h"

QString DictFieldTypeName(TDictFieldType *fieldType)
{
    return ZBDbLib::FieldTypeName(TFieldType(FieldTypeToOrdinal(fieldType)));
}

QString DictFieldKindName(TDictFieldKind *fieldKind)
{
    // A code beyond the kind enumeration is no value of it: named in decimal here.
    const int code = FieldKindToOrdinal(fieldKind);
    if (code < int(fkData) || code > int(fkAggregate))
        return QString::number(code);
    return ZBDbLib::FieldKindName(TFieldKind(code));
}
