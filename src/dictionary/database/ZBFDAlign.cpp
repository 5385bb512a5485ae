// ZBFireDAC: the metadata lists of a connection, the index definitions its catalogue holds, and
// the alignment of dictionary and live definitions before they are compared.

#include "ZBFireDAC.h"

#include "ClientDataSet.h"
#include "FDCatalogue.h"
#include "FieldDefs.h"
#include "Fields.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "ZBFDMetadata.h"

#include <array>
#include <span>

namespace {

// Reads index and metadata information from a connection and rewrites definitions so that a
// dictionary table and its live counterpart can be compared. OpenMetadataQuery hands out an opened
// metadata dataset, while ReadSQLIndexDefs builds index definitions from the connection's
// catalogue. AlignFieldDefsForCompare changes both sides in place: shared rule tables run first,
// then those of the connection's kind, then primary key names, index flags and default texts are
// brought into line. The per-kind tables are indexed by TSQLType, so their order has to follow
// that enum.
QString MetaDataSetNotAssigned()
{
    return QStringLiteral("Meta DataSet not assigned: %1");
}

// One change of a field definition: a definition of the type (and, when not -1, of that
// precision and size) takes the new type, size and precision (-1 keeps them).
struct TAlignRule
{
    TFieldType From;
    int MatchPrecision;
    int MatchSize;
    TFieldType To;
    // The result columns run size then precision, the reverse of the match columns above.
    // {ftFMTBcd, 18, 4, ftFMTBcd, Keep, 15} matches precision 18 with size 4, leaves the size
    // alone and sets the precision to 15.
    int Size;
    int Precision;
};

constexpr int Any = -1;
constexpr int Keep = -1;

// Dictionary definitions of every kind.
constexpr TAlignRule DictionaryRules[] = {
    {ftGraphic, Any, Any, ftString, 100, Keep},    {ftLargeint, Any, Any, ftInteger, Keep, Keep},
    {ftVarBytes, Any, Any, ftString, Keep, Keep},  {ftArray, Any, Any, ftString, Keep, Keep},
    {ftOraBlob, Any, Any, ftString, Keep, Keep},   {ftOraClob, Any, Any, ftString, Keep, Keep},
    {ftFmtMemo, Any, Any, ftMemo, Keep, Keep},     {ftWideMemo, Any, Any, ftMemo, Keep, Keep},
};

constexpr TAlignRule NexusDictionaryRules[] = {
    {ftSmallint, Any, Any, ftInteger, Keep, Keep},
    {ftFloat, Any, Any, ftFloat, Keep, 0},
    {ftDateTime, Any, Any, ftTimeStamp, Keep, Keep},
};
// Also serves DB2 in DictionaryKindRules, so a change here affects both kinds. ftCurrency becomes
// ftFMTBcd of size 4 and precision 15, where the live rules also bring an ftFMTBcd of precision 18
// and size 4.
constexpr TAlignRule FirebirdDictionaryRules[] = {
    {ftBoolean, Any, Any, ftSmallint, Keep, Keep},
    {ftFloat, Any, Any, ftFloat, Keep, 0},
    {ftDateTime, Any, Any, ftTimeStamp, Keep, Keep},
    {ftCurrency, Any, Any, ftFMTBcd, 4, 15},
};
constexpr TAlignRule MsSQLDictionaryRules[] = {
    {ftFloat, Any, Any, ftFloat, Keep, 16},
    {ftDate, Any, Any, ftTimeStamp, Keep, Keep},
    {ftTime, Any, Any, ftTimeStamp, Keep, Keep},
    {ftDateTime, Any, Any, ftTimeStamp, Keep, Keep},
};
constexpr TAlignRule OracleDictionaryRules[] = {
    {ftFloat, Any, Any, ftFMTBcd, 15, 28},
    {ftDate, Any, Any, ftDateTime, Keep, Keep},
    {ftTime, Any, Any, ftDateTime, Keep, Keep},
};

// Live definitions of every kind.
constexpr TAlignRule LiveRules[] = {
    {ftWideString, Any, Any, ftString, Keep, Keep},
    {ftBlob, Any, Any, ftBlob, 0, Keep},
    {ftMemo, Any, Any, ftMemo, 0, Keep},
    {ftWideMemo, Any, Any, ftMemo, 0, Keep},
};

// Meets the dictionary rules from the other side: a live ftBCD or ftFMTBcd of precision 18 ends as
// ftFMTBcd with precision 15 and its own size. With another precision neither row matches and the
// field stays as it is.
constexpr TAlignRule FirebirdLiveRules[] = {
    {ftGraphic, Any, Any, ftBlob, Keep, Keep},
    {ftFMTBcd, 18, Any, ftFMTBcd, Keep, 15},
    {ftFloat, 16, Any, ftFloat, Keep, 0},
    {ftBCD, 18, Any, ftFMTBcd, Keep, 15},
};
constexpr TAlignRule Db2LiveRules[] = {
    {ftGraphic, Any, Any, ftBlob, Keep, Keep},
    {ftFMTBcd, 18, 4, ftFMTBcd, Keep, 15},
};
constexpr TAlignRule MsSQLLiveRules[] = {
    {ftFMTBcd, 19, 4, ftCurrency, Keep, Keep},
    {ftCurrency, Any, Any, ftCurrency, Keep, 0},
};
// Numbers are mapped by their exact precision and size: 18/4 becomes ftCurrency, 10/0 ftInteger,
// 5/0 ftSmallint and 1/0 ftBoolean, for ftBCD and ftFMTBcd alike. A 12/0 column matches no row and
// keeps its type.
constexpr TAlignRule OracleLiveRules[] = {
    {ftBCD, 18, 4, ftCurrency, Keep, Keep},     {ftFMTBcd, 18, 4, ftCurrency, Keep, Keep},
    {ftBCD, 10, 0, ftInteger, Keep, Keep},      {ftFMTBcd, 10, 0, ftInteger, Keep, Keep},
    {ftBCD, 5, 0, ftSmallint, Keep, Keep},      {ftFMTBcd, 5, 0, ftSmallint, Keep, Keep},
    {ftBCD, 1, 0, ftBoolean, Keep, Keep},       {ftFMTBcd, 1, 0, ftBoolean, Keep, Keep},
    {ftOraClob, Any, Any, ftMemo, Keep, Keep},  {ftOraBlob, Any, Any, ftBlob, Keep, Keep},
    {ftFMTBcd, 32, 8, ftFloat, Keep, Keep},
};

// The per-kind rules, in TSQLType order.
constexpr std::array<std::span<const TAlignRule>, SQLTypeCount> DictionaryKindRules = {
    std::span<const TAlignRule>(NexusDictionaryRules), std::span<const TAlignRule>(FirebirdDictionaryRules),
    std::span<const TAlignRule>(MsSQLDictionaryRules), std::span<const TAlignRule>(OracleDictionaryRules),
    std::span<const TAlignRule>(FirebirdDictionaryRules)};
constexpr std::array<std::span<const TAlignRule>, SQLTypeCount> LiveKindRules = {
    std::span<const TAlignRule>(), std::span<const TAlignRule>(FirebirdLiveRules),
    std::span<const TAlignRule>(MsSQLLiveRules), std::span<const TAlignRule>(OracleLiveRules),
    std::span<const TAlignRule>(Db2LiveRules)};

// Under these kinds the current time default is spelled so; the others keep the cast.
constexpr std::array<const char *, SQLTypeCount> CurrentTimestampTexts = {nullptr, "CURRENT_TIMESTAMP", nullptr,
                                                                          nullptr, "CURRENT TIMESTAMP"};

bool Matches(const TAlignRule &rule, const TFieldDef &def)
{
    return rule.From == def.DataType() && (rule.MatchPrecision == Any || rule.MatchPrecision == def.Precision())
           && (rule.MatchSize == Any || rule.MatchSize == def.Size());
}

// The first rule of the step that matches applies.
void ApplyRules(std::span<const TAlignRule> rules, TFieldDefs &defs)
{
    // Each field is matched once per step, so a result is not run through the same rules again; a
    // row has to give the final type, size and precision by itself.
    for (int i = 0; i < defs.Count(); ++i) {
        TFieldDef *def = defs.Items(i);
        for (const TAlignRule &rule : rules) {
            if (!Matches(rule, *def))
                continue;
            def->SetDataType(rule.To);
            if (rule.Size != Keep)
                def->SetSize(rule.Size);
            if (rule.Precision != Keep)
                def->SetPrecision(rule.Precision);
            break;
        }
    }
}

void RenamePrimaryIndex(TIndexDefs &defs, const QString &primaryKeyName)
{
    for (int i = 0; i < defs.Count(); ++i) {
        TIndexDef *def = defs.Items(i);
        if ((def->Options() & ixPrimary) && def->Name() != primaryKeyName)
            def->SetName(primaryKeyName);
    }
}

bool IsStringType(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftFixedWideChar;
}

// The tests run in order of priority: the = prefix, the boolean words, the timestamp cast, then
// quoting by field type. For a string field, it's becomes 'it''s'; for a number field, 5 stays 5.
// A null def means that no field is known, and the value is not quoted.
QString AlignedDefault(const QString &value, TSQLType kind, const TFieldDef *def)
{
    // "=expression" is the application's default, never the database's: it stays as it is,
    // for a rebuild's copy to fill a new column with.
    if (value.startsWith(QLatin1Char('=')))
        return value;
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    if (value == QLatin1String("CAST(CURRENT_TIMESTAMP AS TIMESTAMP)"))
        return CurrentTimestampTexts[std::size_t(kind)] ? QLatin1String(CurrentTimestampTexts[std::size_t(kind)]) : value;
    // A literal as every kind reads it back: a quote inside the text is doubled, or the
    // statement would end the literal there.
    if (def && IsStringType(def->DataType()))
        return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return value;
}

// Puts the column at the entry of the ";"-separated list (entries counted from 0), padding
// the list with empty entries.
QString PlaceField(const QString &fields, int position, const QString &column)
{
    QStringList entries = fields.isEmpty() ? QStringList() : fields.split(QLatin1Char(';'));
    // Position 1 on an empty list needs two entries, so ID gives ;ID, and CLASS at position 2 then
    // gives ;ID;CLASS.
    while (entries.size() <= position)
        entries << QString();
    entries[std::max(0, position)] = column;
    return entries.join(QLatin1Char(';'));
}

} // namespace

// Opens a closed connection first and sets the dataset up completely before opening it. The caller
// owns the result. When a step throws, the unique_ptr frees the half-built dataset and the cause
// is passed on inside an EDatabaseError.
std::unique_ptr<TZBFDMetadata> OpenMetadataQuery(TFDConnection *Connection, TFDPhysMetaInfoKind Kind,
                                                 const QString &ObjectName, const QString &SchemaName,
                                                 const QString &BaseObjectName)
{
    try {
        if (!Connection->Connected())
            Connection->Open();
        auto metadata = std::make_unique<TZBFDMetadata>();
        metadata->SetConnection(Connection);
        metadata->SetMetaInfoKind(Kind);
        metadata->SetObjectName(ObjectName);
        metadata->SetBaseObjectName(BaseObjectName);
        metadata->SetSchemaName(SchemaName);
        metadata->Open();
        return metadata;
    } catch (const Exception &error) {
        throw EDatabaseError(MetaDataSetNotAssigned().arg(error.Message()));
    }
}

// Secondary indexes are taken only with IncludeNonPrimary, and names that IsSystemObjectName
// recognises are left out either way. An unknown driver throws in GetDatabaseKind before IndexDefs
// is touched.
void ReadSQLIndexDefs(TFDConnection *Connection, const QString &, const QString &TableName, TIndexDefs &IndexDefs,
                      bool IncludeNonPrimary)
{
    const TSQLType kind = GetDatabaseKind(Connection);
    // The rows the index list and each index's column list would show, taken from the
    // catalogue they are made of without making a dataset per index.
    std::vector<std::pair<const TFDCatalogueIndex *, const TFDCatalogueIndex *>> indexes;
    try {
        if (!Connection->Connected())
            Connection->Open();
        TFDCatalogue &catalogue = Connection->Catalogue();
        for (const TFDCatalogueIndex *index : catalogue.Indexes(TableName))
            indexes.emplace_back(index, index->Name.isEmpty() ? nullptr : catalogue.FindIndex(TableName, index->Name));
    } catch (const Exception &error) {
        throw EDatabaseError(MetaDataSetNotAssigned().arg(error.Message()));
    }
    // Cleared only after the catalogue has been read, so a failed read leaves the caller's
    // definitions as they were.
    IndexDefs.Clear();
    for (const auto &[index, columns] : indexes) {
        const QString &indexName = index->Name;
        if (indexName.isEmpty() || !columns)
            continue;
        const bool primary = index->IndexType == 2;
        TIndexOptions options = primary ? TIndexOptions(ixPrimary | ixUnique)
                                        : index->IndexType == 1 ? TIndexOptions(ixUnique) : TIndexOptions();
        // The definition is made on the first column that passes the filter, so an index without
        // columns yields none. Later columns find it again by name and add their own entry.
        for (int position = 1; position <= columns->Fields.size(); ++position) {
            if (columns->Descending)
                options |= ixDescending;
            if (!primary && !IsCaseSensitiveSQLType(kind))
                options |= ixCaseInsensitive;
            if (IsSystemObjectName(kind, indexName) || (!primary && !IncludeNonPrimary))
                continue;
            if (primary)
                options |= ixPrimary | ixUnique;
            TIndexDef *def = FindIndexDefByName(IndexDefs, indexName);
            if (!def) {
                def = IndexDefs.AddIndexDef();
                def->SetName(indexName);
            }
            def->SetOptions(options);
            def->SetFields(PlaceField(def->Fields(), position, columns->Fields[position - 1]));
        }
    }
    // Positions were counted from 1, which left entry 0 empty: ;ID;CLASS becomes ID;CLASS.
    for (int i = 0; i < IndexDefs.Count(); ++i) {
        TIndexDef *def = IndexDefs.Items(i);
        if (def->Fields().startsWith(QLatin1Char(';')))
            def->SetFields(def->Fields().mid(1));
    }
}

// The definitions and the default list are changed in place, so the original types and names are
// gone afterwards. Run it once per default list: a second run would quote a string default again,
// turning 'abc' into '''abc'''.
void AlignFieldDefsForCompare(TFDConnection *Connection, TClientDataSet &DictDefinition, TZBFDTable &SQLTable,
                              const QString &PrimaryKeyName, TStrings *DictDefaultValues)
{
    const TSQLType kind = GetDatabaseKind(Connection);
    TFieldDefs &dictionaryDefs = DictDefinition.FieldDefs();
    TFieldDefs &liveDefs = SQLTable.FieldDefs();
    // The second step sees what the first produced. A dictionary kind rule added for ftString
    // would therefore also catch fields that were ftGraphic or ftVarBytes.
    ApplyRules(DictionaryRules, dictionaryDefs);
    ApplyRules(DictionaryKindRules[std::size_t(kind)], dictionaryDefs);
    ApplyRules(LiveRules, liveDefs);
    ApplyRules(LiveKindRules[std::size_t(kind)], liveDefs);

    RenamePrimaryIndex(DictDefinition.IndexDefs(), PrimaryKeyName);
    RenamePrimaryIndex(SQLTable.IndexDefs(), PrimaryKeyName);
    if (kind == TSQLFirebird) {
        for (int i = 0; i < DictDefinition.IndexDefs().Count(); ++i) {
            TIndexDef *def = DictDefinition.IndexDefs().Items(i);
            def->SetOptions(def->Options() & ~TIndexOptions(ixCaseInsensitive));
        }
    }
    if (kind == TSQLMsSQL) {
        TIndexDefs &liveIndexes = SQLTable.IndexDefs();
        // SQL Server gives names beginning with _WA_Sys to statistics it creates by itself, which
        // have no dictionary counterpart. Counting down keeps the remaining positions valid after
        // a Delete.
        for (int i = liveIndexes.Count() - 1; i >= 0; --i) {
            if (liveIndexes.Items(i)->Name().startsWith(QLatin1String("_WA")))
                liveIndexes.Delete(i);
        }
    }
    if (!DictDefaultValues)
        return;
    // Defaults belong to fields by position. They are aligned after the types, so a field that has
    // just become ftString is quoted as one. An empty entry means no default and stays empty.
    for (int i = 0; i < DictDefaultValues->Count(); ++i) {
        const QString value = DictDefaultValues->Get(i);
        if (!value.isEmpty())
            DictDefaultValues->Put(i, AlignedDefault(value, kind, i < dictionaryDefs.Count() ? dictionaryDefs.Items(i) : nullptr));
    }
}
