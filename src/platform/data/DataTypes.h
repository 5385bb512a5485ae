#pragma once

// The vocabulary of the dataset framework: field types with their stored ordinals, field
// kinds, dataset states, data events, fetch modes, bookmark flags and the option sets that
// datasets, fields, indexes and parameters share.

#include "Classes.h"
#include "Exceptions.h"

#include <QFlags>
#include <QMetaType>
#include <QString>

#include <functional>

class QObject;

// The notification of a component; the same alias serves every layer that declares it.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// The field types in the original order: files and databases store these ordinals, and
// comparisons of types depend on them.
enum TFieldType : int {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo,
    ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended, ftConnection,
    ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle
};
constexpr int FieldTypeCount = int(ftSingle) + 1;

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
    dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

// What a dataset tells its data sources, links and nested datasets.
enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
    deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
    deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TDataAction { daFail, daAbort, daRetry };
enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TResyncModeFlag { rmExact = 0x1, rmCenter = 0x2 };
Q_DECLARE_FLAGS(TResyncMode, TResyncModeFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TResyncMode)

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFilterOptions)

enum TFieldAttribute {
    faHiddenCol = 0x1, faReadonly = 0x2, faRequired = 0x4, faLink = 0x8, faUnNamed = 0x10,
    faFixed = 0x20
};
Q_DECLARE_FLAGS(TFieldAttributes, TFieldAttribute)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFieldAttributes)

enum TIndexOption {
    ixPrimary = 0x1, ixUnique = 0x2, ixDescending = 0x4, ixCaseInsensitive = 0x8,
    ixExpression = 0x10, ixNonMaintained = 0x20
};
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

enum TProviderFlag { pfInUpdate = 0x1, pfInWhere = 0x2, pfInKey = 0x4, pfHidden = 0x8 };
Q_DECLARE_FLAGS(TProviderFlags, TProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TProviderFlags)

Q_DECLARE_METATYPE(TFieldType)
Q_DECLARE_METATYPE(TFieldKind)
Q_DECLARE_METATYPE(TAlignment)

// How a record keeps a value of a field type (the QVariant's content).
enum class TFieldStorage {
    None,     // no value of its own: cursors, objects, connections, variants
    Text,     // QString
    Memo,     // QString kept as a blob
    Int32,    // int
    Int64,    // qlonglong
    Boolean,  // bool
    Float,    // double
    Bcd,      // Currency
    FmtBcd,   // QString of decimal digits with "." (see FmtBcd.h)
    Date,     // TDateTime
    Time,     // TDateTime
    DateTime, // TDateTime
    Bytes     // QByteArray
};

// The families of field types: a field made for one type of a family may show another.
enum class TFieldFamily { Own, Text, Memo, Blob, Int32, Int64, Float, TimeStamp, Bytes };

// What a data packet's WIDTH attribute holds for the type.
enum class TPacketWidth { None, Size, DoubleSize, Guid, Precision };

enum TFieldTypeTrait : unsigned {
    ttString = 0x1,   // fixed and variable texts, wide or not, GUIDs
    ttBlob = 0x2,     // blobs, memos and graphics
    ttMemo = 0x4,     // memos whose content is text
    ttInteger = 0x8,  // every integer kind and auto-increment
    ttNumeric = 0x10, // integers, floats, currency and BCDs
    ttDateTime = 0x20 // dates, times, date-times and time stamps
};

// One row of the table of field types: the dataset, the record store, the data packet and
// the type names all read their classification of a type from it.
struct TFieldTypeInfo
{
    TFieldType Type;
    const char *Name;        // "ftString"
    const char *Description; // "String"
    TFieldFamily Family;
    TFieldStorage Storage;
    unsigned Traits;
    // The packet's fieldtype and SUBTYPE; a null PacketType when the packet cannot keep it.
    const char *PacketType;
    const char *PacketSubType;
    TPacketWidth Width;
    // Whether reading the packet names gives this type (one of the types sharing them).
    bool PacketReads;
    // The range of the integer kinds.
    qint64 Min;
    qint64 Max;
};

// The row of a type; an ordinal outside the enumeration answers the row of ftUnknown.
const TFieldTypeInfo &FieldTypeInfo(TFieldType type);

// "ftString", "ftInteger"...: the enumeration names, for messages and exports.
QString FieldTypeName(TFieldType type);
// The type of a name as FieldTypeName gives it; false for an unknown name.
bool FieldTypeFromName(const QString &name, TFieldType &type);
// "String", "Integer"...: the short descriptions that error messages use.
QString FieldTypeDescription(TFieldType type);
QString DataSetStateName(TDataSetState state);

inline bool IsStringFieldType(TFieldType type) { return FieldTypeInfo(type).Traits & ttString; }
inline bool IsBlobFieldType(TFieldType type) { return FieldTypeInfo(type).Traits & ttBlob; }
inline bool IsMemoFieldType(TFieldType type) { return FieldTypeInfo(type).Traits & ttMemo; }
inline bool IsIntegerFieldType(TFieldType type) { return FieldTypeInfo(type).Traits & ttInteger; }
inline bool IsNumericFieldType(TFieldType type) { return FieldTypeInfo(type).Traits & ttNumeric; }
inline bool IsDateTimeFieldType(TFieldType type) { return FieldTypeInfo(type).Traits & ttDateTime; }
inline TFieldStorage FieldStorage(TFieldType type) { return FieldTypeInfo(type).Storage; }

// The position of an item in the collection it belongs to; -1 without one or when absent.
template <class TCollection, class TItem>
int PositionInCollection(const TCollection *collection, const TItem *item)
{
    for (int i = 0; collection && i < collection->Count(); ++i) {
        if (collection->Items(i) == item)
            return i;
    }
    return -1;
}

// Raises EDatabaseError; the message is prefixed with the component's name when it has one.
[[noreturn]] void DatabaseError(const QString &message, const QObject *component = nullptr);
