/*
 * Maps a field type to the meta-object of the field class that shows it, through one table indexed
 * by the type's ordinal. DefaultFieldClass checks the range and then reads the table, so a null
 * answer means either a type without a class or an ordinal outside the enumeration. Callers have
 * to test for null before they make a field from the answer.
 */
#include "FieldClasses.h"

#include "FieldsBlob.h"
#include "FieldsDateTime.h"
#include "FieldsNumeric.h"
#include "FieldsObject.h"
#include "FieldsText.h"

#include <array>

namespace {

// The table is a local static, built once on the first call, so it is ready even when a static
// initializer elsewhere asks for a class.
const std::array<TFieldClass, FieldTypeCount> &FieldClassTable()
{
    // The position alone ties a class to its type, so the entries must follow TFieldType exactly;
    // an entry left out would give each later type its neighbour's class and ftSingle a null one.
    // Several types may share a class: ftMemo, ftFmtMemo and ftOraClob all give TMemoField, which
    // is why TFieldDef::CreateField sets the data type on the new field. A class here does not
    // imply a packet type: ftADT and ftVariant have one although their rows in FieldTypeInfos have
    // a null PacketType.
    static const std::array<TFieldClass, FieldTypeCount> table{
        nullptr,                               // ftUnknown
        &TStringField::staticMetaObject,       // ftString
        &TSmallintField::staticMetaObject,     // ftSmallint
        &TIntegerField::staticMetaObject,      // ftInteger
        &TWordField::staticMetaObject,         // ftWord
        &TBooleanField::staticMetaObject,      // ftBoolean
        &TFloatField::staticMetaObject,        // ftFloat
        &TCurrencyField::staticMetaObject,     // ftCurrency
        &TBCDField::staticMetaObject,          // ftBCD
        &TDateField::staticMetaObject,         // ftDate
        &TTimeField::staticMetaObject,         // ftTime
        &TDateTimeField::staticMetaObject,     // ftDateTime
        &TBytesField::staticMetaObject,        // ftBytes
        &TVarBytesField::staticMetaObject,     // ftVarBytes
        &TAutoIncField::staticMetaObject,      // ftAutoInc
        &TBlobField::staticMetaObject,         // ftBlob
        &TMemoField::staticMetaObject,         // ftMemo
        &TGraphicField::staticMetaObject,      // ftGraphic
        &TMemoField::staticMetaObject,         // ftFmtMemo
        &TBlobField::staticMetaObject,         // ftParadoxOle
        &TBlobField::staticMetaObject,         // ftDBaseOle
        &TBlobField::staticMetaObject,         // ftTypedBinary
        nullptr,                               // ftCursor
        &TStringField::staticMetaObject,       // ftFixedChar
        &TWideStringField::staticMetaObject,   // ftWideString
        &TLargeintField::staticMetaObject,     // ftLargeint
        &TADTField::staticMetaObject,          // ftADT
        &TArrayField::staticMetaObject,        // ftArray
        &TReferenceField::staticMetaObject,    // ftReference
        &TDataSetField::staticMetaObject,      // ftDataSet
        &TBlobField::staticMetaObject,         // ftOraBlob
        &TMemoField::staticMetaObject,         // ftOraClob
        &TVariantField::staticMetaObject,      // ftVariant
        &TInterfaceField::staticMetaObject,    // ftInterface
        &TIDispatchField::staticMetaObject,    // ftIDispatch
        &TGuidField::staticMetaObject,         // ftGuid
        &TSQLTimeStampField::staticMetaObject, // ftTimeStamp
        &TFMTBCDField::staticMetaObject,       // ftFMTBcd
        &TWideStringField::staticMetaObject,   // ftFixedWideChar
        &TWideMemoField::staticMetaObject,     // ftWideMemo
        &TSQLTimeStampField::staticMetaObject, // ftOraTimeStamp
        &TStringField::staticMetaObject,       // ftOraInterval
        &TLongWordField::staticMetaObject,     // ftLongWord
        &TShortintField::staticMetaObject,     // ftShortint
        &TByteField::staticMetaObject,         // ftByte
        &TExtendedField::staticMetaObject,     // ftExtended
        nullptr,                               // ftConnection
        nullptr,                               // ftParams
        nullptr,                               // ftStream
        nullptr,                               // ftTimeStampOffset
        nullptr,                               // ftObject
        &TSingleField::staticMetaObject,       // ftSingle
    };
    return table;
}

} // namespace

TFieldClass DefaultFieldClass(TFieldType type)
{
    // Guards the index below, since std::array's operator[] does no check of its own: -1 and 52
    // both answer null.
    if (int(type) < 0 || int(type) >= FieldTypeCount)
        return nullptr;
    return FieldClassTable()[std::size_t(type)];
}
