/*
 * Keeps what differs between the supported databases and between field types in constant tables
 * and answers from them: column type names, identifier limits, display names, widths and messages.
 * Some tables are indexed directly by an enum value, so their order is part of their meaning;
 * others are searched entry by entry. The remaining functions find field and index definitions by
 * their texts, and read or set a field while its own handlers are switched off for the moment.
 */
#include "ZBDbLib.h"

#include "FieldDefs.h"
#include "Fields.h"
#include "IndexDefs.h"
#include "SysUtils.h"

#include <QStringList>

#include <array>

// The per-kind tables, names, widths and field value helpers. The comparison and the SQL
// texts are in ZBDbLibSQL.cpp.

namespace ZBDbLib {

#define ZB_MESSAGE_UNIT "ZBDbLib"
#define ZB_MESSAGE_TABLE "ZBDbLibMessages.inc"
#include "ZBMessageCatalogue.inc"

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), Messages());
}

} // namespace ZBDbLib

namespace {

// The fixed facts of one database. IdentifierLimit cuts names in TruncateDbIdentifier;
// TableNameLimit is a separate figure that is only reported, so changing one does not alter the
// other.
struct TSQLKindInfo
{
    const char *EnumName;
    const char *DriverId;
    const char *SystemPrefix;
    bool CaseSensitive;
    int IdentifierLimit; // 0: none
    const char *Title;
    int TableNameLimit; // bytes of UTF-8
};

// KindInfo indexes this by TSQLType, so the rows must stand in the order of the enum values. A row
// left out would leave the last one with null pointers.
constexpr TSQLKindInfo SQLKinds[SQLTypeCount] = {
    {"TSQLNexusDB", "NexusDB1", "RDB$", true, 0, "NexusDB", 128},
    {"TSQLFirebird", "FB", "RDB$", true, 31, "Firebird", 31},
    {"TSQLMsSQL", "MSSQL", "_WA", false, 0, "SQL Server", 128},
    {"TSQLOracle", "Ora", "BIN$", false, 32, "Oracle", 30},
    {"TSQLDb2", "DB2", "IBM", false, 18, "DB2", 128},
};

// Names has one entry per TSQLType value, in the order of SQLKinds. ColumnTypeName searches by
// FieldType and takes the first match, so the rows may stand in any order, but a second row for
// the same type would not be read.
struct TSQLColumnTypes
{
    TFieldType FieldType;
    const char *Names[SQLTypeCount];
};

// Names stored exactly as the databases were built with them, blanks included.
constexpr TSQLColumnTypes SQLColumnTypes[] = {
    {ftString, {"VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR2", "VARCHAR"}},
    {ftSmallint, {"SMALLINT", "SMALLINT", "SMALLINT", "NUMBER(5)", "SMALLINT"}},
    {ftInteger, {"INTEGER", "INTEGER", "INTEGER", "NUMBER(10)", "INTEGER"}},
    {ftWord, {"SMALLINT", "SMALLINT", "INTEGER", "NUMBER(10)", "INTEGER"}},
    {ftBoolean, {"BOOLEAN", "SMALLINT", "BIT", "NUMBER(1)", "CHARACTER(1)"}},
    {ftFloat, {"REAL", "DOUBLE PRECISION", "FLOAT", "NUMBER", "FLOAT"}},
    {ftCurrency, {"MONEY", "NUMERIC(18,4)", "MONEY", "NUMBER(18,4)", "DECIMAL(18,4)"}},
    {ftBCD, {"MONEY", "NUMERIC(18,4)", "DECIMAL", "NUMBER(18,4)", "DECIMAL(19,4)"}},
    {ftDate, {"DATE", "DATE", "DATETIME", "DATE", "DATE"}},
    {ftTime, {"TIME", "TIME", "DATETIME", "DATE", "TIME"}},
    {ftDateTime, {"DATETIME", "TIMESTAMP", "DATETIME", "DATE", "TIMESTAMP"}},
    {ftBytes, {"BLOB", "BLOB SUB_TYPE 0", "BINARY", "RAW(16)", "CHARACTER (16) FOR BIT DATA"}},
    {ftVarBytes, {"VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR2", "VARCHAR"}},
    {ftAutoInc, {"INTEGER", "INTEGER", "INTEGER IDENTITY", "NUMBER(10)", "INTEGER"}},
    {ftBlob, {"BLOB", "BLOB SUB_TYPE 0", "IMAGE", "BLOB", "BLOB( 1000K )"}},
    {ftMemo, {"TEXT", "BLOB SUB_TYPE 1", "TEXT", "CLOB", "CLOB( 1000K )"}},
    {ftGraphic, {"BLOB", "BLOB SUB_TYPE 0", "IMAGE", "BLOB", "BLOB( 1000K )"}},
    {ftFmtMemo, {"TEXT", "BLOB SUB_TYPE 1", "TEXT", "CLOB", "CLOB( 1000K )"}},
    {ftParadoxOle, {"CHAR", "CHAR", "CHAR", "VARCHAR2", "VARCHAR"}},
    {ftFixedChar, {"CHAR", "CHAR", "CHAR", "CHAR", "CHAR"}},
    {ftWideString, {"VARCHAR", "VARCHAR", "VARCHAR", "VARCHAR2", "VARCHAR"}},
    {ftLargeint, {"INTEGER", "INTEGER", "INTEGER", "NUMBER(10)", "INTEGER"}},
    {ftDataSet, {"BLOB", "BLOB SUB_TYPE 1 SEGMENT SIZE 80", "", "", ""}},
    {ftTimeStamp, {"DATETIME", "TIMESTAMP", "DATETIME", "DATE", "TIMESTAMP"}},
    {ftFMTBcd, {"REAL", "NUMERIC", "BCD", "NUMBER", "DECIMAL"}},
    {ftFixedWideChar, {"CHAR", "CHAR", "CHAR", "CHAR", "CHAR"}},
    {ftWideMemo, {"TEXT", "BLOB SUB_TYPE 1 SEGMENT SIZE 80", "TEXT", "CLOB", "CLOB( 1000K )"}},
    {ftOraTimeStamp, {"DATETIME", "TIMESTAMP", "DATETIME", "DATE", "TIMESTAMP"}},
    {ftOraInterval, {"", "", "", "", "TIMESTAMP"}},
};

// Indexed by TFieldType. Some names occur more than once, "String" and "SQLTimeStamp" among them,
// so a name cannot be turned back into one type.
constexpr const char *FieldTypeNames[FieldTypeCount] = {
    "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date", "Time",
    "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle", "dBaseOle",
    "TypedBinary", "Cursor", "FixedChar", "WideString", "LargeInt", "ADT", "Array", "Reference", "DataSet",
    "HugeBlob", "HugeClob", "Variant", "Interface", "Dispatch", "Guid", "SQLTimeStamp", "FMTBcdField",
    "FixedWideChar", "WideMemo", "SQLTimeStamp", "String", "LongWord", "ShortInt", "Byte", "Extended",
    "Connection", "Params", "Stream", "SQLTimeStampOffset", "Object", "Single",
};

// Indexed by the value of TFieldKind, so the order must follow that enum.
constexpr const char *FieldKindNames[] = {"Data", "Calculated", "Lookup", "InternalCalc", "Aggregate"};

// Negative, to differ from 0, which is a width the table really uses.
constexpr int KeepWidth = -1;

// The default display width per field type; KeepWidth keeps the given one.
constexpr int DefaultWidths[FieldTypeCount] = {
    0,         // ftUnknown
    KeepWidth, // ftString
    5,         // ftSmallint
    10,        // ftInteger
    5,         // ftWord
    5,         // ftBoolean
    15,        // ftFloat
    12,        // ftCurrency
    12,        // ftBCD
    10,        // ftDate
    8,         // ftTime
    19,        // ftDateTime
    0,         // ftBytes
    KeepWidth, // ftVarBytes
    10,        // ftAutoInc
    KeepWidth, // ftBlob
    KeepWidth, // ftMemo
    KeepWidth, // ftGraphic
    KeepWidth, // ftFmtMemo
    20,        // ftParadoxOle
    0,         // ftDBaseOle
    0,         // ftTypedBinary
    0,         // ftCursor
    KeepWidth, // ftFixedChar
    KeepWidth, // ftWideString
    10,        // ftLargeint
    KeepWidth, // ftADT
    0,         // ftArray
    0,         // ftReference
    0,         // ftDataSet
    KeepWidth, // ftOraBlob
    KeepWidth, // ftOraClob
    KeepWidth, // ftVariant
    0,         // ftInterface
    0,         // ftIDispatch
    32,        // ftGuid
    19,        // ftTimeStamp
    12,        // ftFMTBcd
    0,         // ftFixedWideChar
    KeepWidth, // ftWideMemo
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // ftOraTimeStamp to ftSingle
};

// Holds the function, not its text, so the message is fetched at each call instead of once when
// the table is set up.
struct TFieldTypeMessage
{
    TFieldType FieldType;
    QString (*Text)();
};

// The dictionary's own field types are coded on these dataset field types.
constexpr TFieldTypeMessage FieldTypeMessages[] = {
    {ftUnknown, ZBDbLib::FLDTYPE_Unknown},     {ftString, ZBDbLib::FLDTYPE_String},
    {ftSmallint, ZBDbLib::FLDTYPE_Smallint},   {ftInteger, ZBDbLib::FLDTYPE_Integer},
    {ftBoolean, ZBDbLib::FLDTYPE_Boolean},     {ftFloat, ZBDbLib::FLDTYPE_Float},
    {ftCurrency, ZBDbLib::FLDTYPE_Currency},   {ftDate, ZBDbLib::FLDTYPE_Date},
    {ftTime, ZBDbLib::FLDTYPE_Time},           {ftDateTime, ZBDbLib::FLDTYPE_DateTime},
    {ftVarBytes, ZBDbLib::FLDTYPE_MultiRef},   {ftBlob, ZBDbLib::FLDTYPE_Blob},
    {ftMemo, ZBDbLib::FLDTYPE_Memo},           {ftGraphic, ZBDbLib::FLDTYPE_Picture},
    {ftFmtMemo, ZBDbLib::FLDTYPE_FmtMemo},     {ftParadoxOle, ZBDbLib::FLDTYPE_Color},
    {ftFixedChar, ZBDbLib::FLDTYPE_FixedChar}, {ftLargeint, ZBDbLib::FLDTYPE_LargeInt},
    {ftArray, ZBDbLib::FLDTYPE_CharList},      {ftReference, ZBDbLib::FLDTYPE_Reference},
    {ftDataSet, ZBDbLib::FLDTYPE_Container},   {ftOraBlob, ZBDbLib::FLDTYPE_FileName},
    {ftOraClob, ZBDbLib::FLDTYPE_Directory},   {ftWideMemo, ZBDbLib::FLDTYPE_WideMemo},
};

// Guards the tables indexed by field type; a number outside the range would read past their ends.
bool IsValidFieldType(TFieldType fieldType)
{
    return fieldType >= ftUnknown && fieldType < FieldTypeCount;
}

// There is no range check: the caller must pass one of the SQLTypeCount kinds.
const TSQLKindInfo &KindInfo(TSQLType kind)
{
    return SQLKinds[std::size_t(kind)];
}

// A type without a row, such as ftGuid, gives an empty text, which SQLFieldTypeName passes on.
QString ColumnTypeName(TFieldType fieldType, TSQLType kind)
{
    for (const TSQLColumnTypes &entry : SQLColumnTypes) {
        if (entry.FieldType == fieldType)
            return QString::fromLatin1(entry.Names[std::size_t(kind)]);
    }
    return QString();
}

bool IsSizedTextType(TFieldType fieldType)
{
    return fieldType == ftString || fieldType == ftFixedChar || fieldType == ftWideString;
}

// A decimal type without precision and scale of its own takes the field's.
bool TakesBCDPrecision(const QString &name)
{
    // The whole name is compared, so "NUMERIC(18,4)" does not match and keeps its own figures.
    return name == QLatin1String("DECIMAL") || name == QLatin1String("NUMERIC") || name == QLatin1String("NUMBER");
}

// The first item of a list of definitions that satisfies the test, or nullptr.
template <class TDefs, class TTest>
auto FirstItem(const TDefs &defs, const TTest &test) -> decltype(defs.Items(0))
{
    // With duplicates the first in the collection wins.
    for (int i = 0; i < defs.Count(); ++i) {
        if (test(defs.Items(i)))
            return defs.Items(i);
    }
    return nullptr;
}

// Restores a field's handlers and read-only flag when it leaves scope.
class TFieldHandlersGuard
{
public:
    // Copies the handlers when it is made, so it must be created before any of them is cleared,
    // and the field has to outlive it.
    explicit TFieldHandlersGuard(TField *field)
        : m_field(field), m_onChange(field->OnChange), m_onValidate(field->OnValidate),
          m_onGetText(field->OnGetText), m_readOnly(field->ReadOnly())
    {
    }
    ~TFieldHandlersGuard()
    {
        m_field->OnChange = m_onChange;
        m_field->OnValidate = m_onValidate;
        m_field->OnGetText = m_onGetText;
        m_field->SetReadOnly(m_readOnly);
    }
    // A copy would put the handlers back a second time, perhaps over newer ones.
    TFieldHandlersGuard(const TFieldHandlersGuard &) = delete;
    TFieldHandlersGuard &operator=(const TFieldHandlersGuard &) = delete;

private:
    TField *m_field;
    TFieldNotifyEvent m_onChange;
    TFieldNotifyEvent m_onValidate;
    TFieldGetTextEvent m_onGetText;
    bool m_readOnly;
};

} // namespace

QString SQLDriverId(TSQLType kind)
{
    return QString::fromLatin1(KindInfo(kind).DriverId);
}

QString SQLTypeEnumName(TSQLType kind)
{
    return QString::fromLatin1(KindInfo(kind).EnumName);
}

QString SQLFieldTypeName(TFieldType fieldType, TSQLType kind, int size, int precision)
{
    const QString name = ColumnTypeName(fieldType, kind);
    // On Oracle the unit makes the size count characters, where a bare length can mean bytes:
    // ftString with size 40 gives VARCHAR2(40 CHAR) there and VARCHAR(40) on Firebird.
    if (IsSizedTextType(fieldType)) {
        const QString unit = kind == TSQLOracle ? QStringLiteral(" CHAR") : QString();
        return name + QLatin1Char('(') + QString::number(size) + unit + QLatin1Char(')');
    }
    // Size and precision are ignored here: ftFloat on Oracle is NUMBER(28,15) whatever the caller
    // passes.
    if (fieldType == ftFloat && kind == TSQLOracle)
        return name + QStringLiteral("(28,15)");
    // For decimals the size is the scale: ftBCD with precision 10 and size 2 gives DECIMAL(10,2)
    // on SQL Server, while Firebird keeps its NUMERIC(18,4). With precision 0 the name is returned
    // as the table has it.
    if ((fieldType == ftBCD || fieldType == ftFMTBcd) && precision > 0 && TakesBCDPrecision(name))
        return name + QLatin1Char('(') + QString::number(precision) + QLatin1Char(',') + QString::number(size)
            + QLatin1Char(')');
    return name;
}

QString TruncateDbIdentifier(const QString &name, TSQLType kind, int reserve)
{
    const int limit = KindInfo(kind).IdentifierLimit;
    if (limit == 0)
        return name;
    // The reserve keeps room for what the caller adds: on Firebird, limit 31 and reserve 4 leave
    // 27 characters. The lower bound of 0 matters, since QString::left returns the whole text for
    // a negative length; a reserve above the limit gives an empty name.
    return name.left(std::max(limit - reserve, 0));
}

int DbTableNameLimit(TSQLType kind)
{
    return KindInfo(kind).TableNameLimit;
}

QString DbTableNameLimitsText()
{
    // Gives "NexusDB 128, Firebird 31, SQL Server 128, Oracle 30, DB2 128"; a database added to
    // SQLKinds shows up by itself.
    QStringList limits;
    for (const TSQLKindInfo &info : SQLKinds)
        limits << QLatin1String(info.Title) + QLatin1Char(' ') + QString::number(info.TableNameLimit);
    return limits.join(QStringLiteral(", "));
}

bool IsSystemObjectName(TSQLType kind, const QString &name)
{
    // Goes by the prefix alone and ignores case: "rdb$pages" counts as a system name on Firebird,
    // and so would a user's table that begins the same way.
    return name.startsWith(QLatin1String(KindInfo(kind).SystemPrefix), Qt::CaseInsensitive);
}

bool IsCaseSensitiveSQLType(TSQLType kind)
{
    return KindInfo(kind).CaseSensitive;
}

QString PrimaryKeyName(const QString &tableName)
{
    return QStringLiteral("PK_") + tableName;
}

QString ReadOnlyStateText(int state)
{
    switch (state) {
    case 0:
        return ZBDbLib::STR_READ_WRITE();
    case 1:
        return ZBDbLib::STR_READ_ONLY();
    default:
        return QStringLiteral("Non utilizzato");
    }
}

int DefaultDisplayWidth(TFieldType fieldType, int width)
{
    // A positive width from the caller wins, and a type outside the enum returns the width
    // untouched. With width 0, ftDate gives 10, while ftString stays at 0 because its entry is
    // KeepWidth.
    if (width > 0 || !IsValidFieldType(fieldType))
        return width;
    const int defaultWidth = DefaultWidths[fieldType];
    return defaultWidth == KeepWidth ? width : defaultWidth;
}

TAlignment DefaultFieldAlignment(TFieldType fieldType)
{
    // A type added to the enum is left aligned until it is listed here.
    switch (fieldType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftFMTBcd:
        return taRightJustify;
    case ftBoolean:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return taCenter;
    default:
        return taLeftJustify;
    }
}

TFieldDef *FindCollectionItemByName(const TFieldDefs &fieldDefs, const QString &name)
{
    // Upper and lower case count as equal. Without a match the answer is nullptr, so the caller
    // must test it.
    return FirstItem(fieldDefs, [&](const TFieldDef *def) { return AnsiSameText(def->Name(), name); });
}

TIndexDef *FindIndexDefByName(const TIndexDefs &indexDefs, const QString &name)
{
    return FirstItem(indexDefs, [&](const TIndexDef *def) { return AnsiSameText(def->Name(), name); });
}

TIndexDef *FindIndexDefByFields(const TIndexDefs &indexDefs, const QString &fields)
{
    // Compares the whole field list as one text, so "A;B" finds neither "B;A" nor an index on A
    // alone.
    return FirstItem(indexDefs, [&](const TIndexDef *def) { return AnsiSameText(def->Fields(), fields); });
}

void SetFieldValueSilently(TField *field, const QVariant &value)
{
    // The guard comes first, so it saves the handlers before they are cleared and puts them back
    // even when SetValue throws. Only the field's own handlers are silenced; those of the dataset
    // are left as they are.
    const TFieldHandlersGuard guard(field);
    field->OnChange = nullptr;
    field->OnValidate = nullptr;
    field->SetReadOnly(false);
    field->SetValue(value);
}

QString GetFieldDisplayTextRaw(TField *field)
{
    // With OnGetText set, DisplayText would return what the handler makes of the value; without it
    // the field's own formatting remains.
    const TFieldHandlersGuard guard(field);
    field->OnGetText = nullptr;
    return field->DisplayText();
}

QString GetFieldTextRaw(TField *field)
{
    const TFieldHandlersGuard guard(field);
    field->OnGetText = nullptr;
    return field->Text();
}

void RegisterDbLibMessages()
{
    ZBDbLib::RegisterMessages();
}

namespace ZBDbLib {

QString FieldTypeName(TFieldType fieldType)
{
    // A number outside the enum gives its digits instead of a name.
    return IsValidFieldType(fieldType) ? QString::fromLatin1(FieldTypeNames[fieldType]) : QString::number(fieldType);
}

QString FieldTypeDescription(TFieldType fieldType)
{
    for (const TFieldTypeMessage &entry : FieldTypeMessages) {
        if (entry.FieldType == fieldType)
            return entry.Text();
    }
    // Not every type has a message: ftWord, for one, falls back to the plain name. The leading
    // colons pick the global FieldTypeName rather than the one in this namespace.
    return ::FieldTypeName(fieldType);
}

QString FieldKindName(TFieldKind fieldKind)
{
    // As an unsigned number a negative kind becomes very large, so one comparison covers both ends
    // of the range.
    const auto index = std::size_t(fieldKind);
    return index < std::size(FieldKindNames) ? QString::fromLatin1(FieldKindNames[index]) : QString::number(fieldKind);
}

} // namespace ZBDbLib
