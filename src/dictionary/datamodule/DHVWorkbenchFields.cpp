/*
 * Holds the field declarations of the data module's datasets as constant tables built at compile
 * time. Small builder functions fill in one declaration for each kind of field, one array lists
 * the fields of a dataset in order, and a last table ties each dataset name to its array. Callers
 * either walk that table through WorkbenchFieldTables or fetch one entry by name through
 * FindWorkbenchFields. Both hand out views of static data, so nothing is copied or freed and the
 * results stay valid for the whole run.
 */
#include "DHVWorkbenchFields.h"

namespace {

using Kind = TWorkbenchFieldKind;

// The values are matched to the members of TWorkbenchFieldDecl by position, so a member added or
// moved in the struct means changing all these builders. Str("Id", 32) becomes a string field of
// 32 characters without caption, format or mask, writable and with the default alignment.
constexpr TWorkbenchFieldDecl Str(const char *name, int size, const char *label = nullptr)
{
    return {name, Kind::String, size, label, nullptr, nullptr, false, taLeftJustify};
}

// The size stays 0, since it has a meaning for string fields only. A format left out is nullptr
// and selects the default of the kind, which is not the same as an empty string.
constexpr TWorkbenchFieldDecl Int(const char *name, const char *label = nullptr, const char *format = nullptr)
{
    return {name, Kind::Integer, 0, label, format, nullptr, false, taLeftJustify};
}

// The one builder that takes an alignment, used to centre flags in a grid column. Leaving it out
// gives taLeftJustify, which stands for the kind's default.
constexpr TWorkbenchFieldDecl Bool(const char *name, const char *label = nullptr, TAlignment alignment = taLeftJustify)
{
    return {name, Kind::Boolean, 0, label, nullptr, nullptr, false, alignment};
}

constexpr TWorkbenchFieldDecl Memo(const char *name, const char *label = nullptr)
{
    return {name, Kind::Memo, 0, label, nullptr, nullptr, false, taLeftJustify};
}

// The caption has no default here, so a Float declared without one does not compile.
constexpr TWorkbenchFieldDecl Float(const char *name, const char *label)
{
    return {name, Kind::Float, 0, label, nullptr, nullptr, false, taLeftJustify};
}

// Three cases for the format: nullptr keeps the default, DateOnly shows the day without the time,
// and an empty string means no format at all, as in ScriptTypesFields.
constexpr TWorkbenchFieldDecl Date(const char *name, const char *label = nullptr, const char *format = nullptr)
{
    return {name, Kind::DateTime, 0, label, format, nullptr, false, taLeftJustify};
}

// Wraps the result of any other builder, as in ReadOnly(Int("FldNumFld", ...)). The declaration
// arrives by value, so the flag is set on a copy and the other builders need no extra parameter.
constexpr TWorkbenchFieldDecl ReadOnly(TWorkbenchFieldDecl decl)
{
    decl.ReadOnly = true;
    return decl;
}

// Counters and codes read better without thousands separators.
constexpr const char *PlainNumber = "###0";
// For rows that should show the day only. Rows that pass no format, such as the revision date of
// the tables, keep the default of their kind.
constexpr const char *DateOnly = "dd/mm/yyyy";

// The editing code looks up TabPhName, ModuleName and Id_help by these names, for the filters, the
// module assignment and the numbering. Renaming one here means changing it there too.
constexpr TWorkbenchFieldDecl TablesFields[] = {
    Str("Id", 32),
    Str("Description", 100, "Descrizione Tabella/Classe"),
    Str("Description2", 200, "Descrizione alternativa Tabella/Classe"),
    Str("TabPhName", 30, "Nome Fisico Tabella"),
    Str("TabLgName", 50, "Nome Classe"),
    Str("ParentClassName", 50, "Classe da cui eredita"),
    Int("Id_help", "Indice"),
    Str("ModuleName", 32, "Modulo di appartenenza"),
    Bool("TabCache", "Embedded"),
    Bool("TabInMem", "Classe di sistema"),
    Memo("TimRecords", "Records tabella in memoria"),
    Date("UpdateTimeStamp", "Revisione"),
    Memo("Note", "Note per Help"),
    Bool("TabReadonly", "Classe predefinita"),
};

// The reference to the look-up table names no property of the field object: it stays
// declared for the windows that name it, but never takes a value.
constexpr TWorkbenchFieldDecl FieldsFields[] = {
    Str("FldPhName", 30, "Nome Fisico Campo"),
    Str("FldLgName", 50, "Nome attributo"),
    Str("FldLgTab", 50, "Tabella di appartenenza"),
    Int("Id_help", "ID Help"),
    ReadOnly(Int("FldNumFld", "Numero Campo")),
    Int("FldKind", "Categoria"),
    Int("FldType", "Tipo"),
    Int("FldLen", "Lunghezza"),
    Int("FldDec", "Decimali"),
    Str("Description", 100, "Descrizione Estesa"),
    Str("FldEdtMask", 60, "Edit Mask"),
    Str("FldDspFmt", 60, "Caratteri validi"),
    Bool("FldRdOnly", "Non editabile", taCenter),
    Bool("FldHidden", "Nascosto", taCenter),
    Bool("FldLocalized", "Campo da localizzare (gestione lingue)", taCenter),
    Int("FldPrcsn", "Precisione"),
    Bool("FldRqd", "Obbligatorio", taCenter),
    Bool("FldRqdVal", "Campo obbligatorio e valorizzato", taCenter),
    Str("FldDflVal", 60, "Valore di default (es. 'PIPPO' o '31/12/2000' o '123,45' o 'F')"),
    Float("FldMinVal", "Valore minimo"),
    Float("FldMaxVal", "Valore massimo"),
    Str("FldEditCap", 30, "Descrizione in mappa (ENG)"),
    Str("FldColTit", 30, "Titolo in elenco (ENG)"),
    Int("FldDispWidth", "Caratteri visualizzati"),
    Int("FldContentType", "Tipo di contenuto multiplo", PlainNumber),
    Str("FldLkTable", 32, "Tabella di riferimento"),
    Str("FldLkClass", 50, "Classe di riferimento"),
    Str("FldContainer", 30, "Contenitore nella classe di riferimento"),
    Str("DesKind", 30, "Categoria"),
    Str("DesType", 30, "Tipo"),
    Date("UpdateTimeStamp", "Revisione"),
    Memo("Note"),
    Int("Self"),
    Str("FldKind.Id", 255, "Categoria"),
    Str("FldKind.Description", 100, "Descrizione Categoria"),
    ReadOnly(Int("FldLkTableRef")),
    ReadOnly(Str("FldLkTableRef.Id", 255)),
    ReadOnly(Str("FldLkTableRef.Description", 100)),
    Str("FldType.Id", 255),
    Str("FldType.Description", 100),
    Str("Id", 32),
    Bool("FldInherited", "Ereditato"),
    Bool("FldNoSerialize", "Non serializzare"),
    Str("Description2", 200, "Altra descrizione"),
    Str("FldColTit2", 30, "Altro titolo in elenco"),
    Str("FldEditCap2", 30, "Altra descrizione in mappa"),
    Int("FldCharCase", "Conversione carattere", PlainNumber),
};

// Some names differ between datasets only in letter case: this one has Id_Help, the tables have
// Id_help. Keep the spelling of each, since the names are used as written.
constexpr TWorkbenchFieldDecl IndexFields[] = {
    Str("KeyLgName", 30, "Nome Indice"),
    Str("KeyLgTab", 50, "Tabella di appartenenza"),
    Int("Id_Help", "ID Help"),
    Str("Description", 100, "Descrizione Indice"),
    Str("KeyFlds", 200, "Definizione Indice"),
    Bool("KeyPrimary", "Primary Key"),
    Bool("KeyUnique"),
    Bool("isClustered", "Valori univoci"),
    Bool("KeyDscndg", "ordinamento discenente"),
    Bool("KeyCaseSen", "Sensibile a maiuscole/minuscole"),
    Date("UpdateTimeStamp", "Revisione"),
    Memo("Note"),
    Str("Id", 32),
};

// RelUpdMode and RelDelMode are one-character codes and not flags, although their captions read
// like yes/no questions. Id_Help is the field that a new relation copies from the last one.
constexpr TWorkbenchFieldDecl RelationsFields[] = {
    Str("RelLgTab", 50, "Tabella di appartenenza"),
    Str("RelName", 50, "Nome Relazione"),
    Str("RelLookTab", 30, "Nome Logico Tabella di Lookup o Master"),
    Int("Id_Help", "ID Help"),
    Str("Description", 100, "Descrizione relazione"),
    Str("RelLgTFlds", 200, "Campi di relazione della tabella"),
    Str("RelLkTFlds", 200, "Campi di relazione della tabella di Lookup o Master"),
    Str("RelUpdMode", 1, "Aggiornamento in cascata"),
    Str("RelDelMode", 1, "Cancellazione in cascata"),
    Bool("RelActive", "Relazione attiva"),
    Bool("RelWithCheck", "Verifica in creazione"),
    Date("UpdateTimeStamp", "Revisione"),
    Memo("Note"),
    Str("Id", 32),
};

// TrgAuto is the number of the trigger type, while TrgAuto.Id and TrgAuto.Description are separate
// text fields for the same reference. A change of TrgAuto.Id empties TrgStLgTab and TrgStFld, so
// these three have to stay declared. The trigger text has one memo for each database engine.
constexpr TWorkbenchFieldDecl TriggersFields[] = {
    Str("DesTrgAuto", 0),
    Int("Id_Help", "Id Help"),
    Str("TrgAuto.Id", 255),
    Str("TrgAuto.Description", 100),
    Memo("TrgDb2", "Trgigger Db2"),
    Memo("TrgIb", "Trgigger Firebird"),
    Str("TrgLgTab", 50),
    Memo("TrgMsSql", "Trigger MsSql"),
    Str("TrgName", 50, "Nome Trigger"),
    Memo("TrgOracle", "Trigger Oracle"),
    Str("TrgStFld", 50),
    Str("TrgStLgTab", 50),
    Str("Id", 32),
    Date("UpdateTimeStamp", nullptr, DateOnly),
    Str("Description", 100, "Descrizione"),
    Int("TrgAuto", nullptr, PlainNumber),
    Int("Position", "Posizione Trigger", PlainNumber),
};

// ModuleName is needed by the list's filter and by the assignment before a post. The same holds
// for the views and the scripts.
constexpr TWorkbenchFieldDecl StoredProcFields[] = {
    Int("Id_Help", "Id Help"),
    Memo("SpDb2", "Stored procedure DB2"),
    Memo("SpIB", "Stored procedure Firebird"),
    Str("ModuleName", 32, "Modulo di appartenenza"),
    Str("SpLgName", 30, "Nome Stored procedure"),
    Memo("SpMsSql", "Stored procedure MS-SQL"),
    Memo("SpOracle", "Stored procedure Oracle"),
    Str("Id", 32),
    Date("UpdateTimeStamp", "Aggiornamento", DateOnly),
    Str("Description", 100, "Descrizione"),
};

// One memo for each database engine, as with the stored procedures. Support for another engine
// would need a further row in each of these arrays, and in those of the triggers and scripts.
constexpr TWorkbenchFieldDecl ViewsFields[] = {
    Int("Id_Help", "Id Help"),
    Memo("ViDb2", "Vista DB2"),
    Memo("ViIb", "Vista Firebird"),
    Str("ViLgName", 30, "Nome Vista"),
    Memo("ViMsSql", "Vista MS-SQL"),
    Memo("ViOracle", "Vista Oracle"),
    Str("Id", 32),
    Date("UpdateTimeStamp", "Aggiornamento", DateOnly),
    Str("Description", 100, "Descrizione Vista"),
    Str("ModuleName", 32, "Modulo di appartenenza"),
};

// ModName has 32 characters, the same as ModuleName in the tables, procedures, views and scripts.
// AssignModuleOnPost copies the one into the other, so the sizes have to change together.
constexpr TWorkbenchFieldDecl ModelsFields[] = {
    Str("ModName", 32, "Nome Modulo"),
    Str("Description", 100, "Descrizione Modulo"),
    Str("SourcePath", 100, "Cartella dei sorgenti del modulo"),
    Str("RepositoryPath", 100, "Cartella dei files XML del modulo"),
    Str("ChildUnitPrefix", 1, "Lettera prefisso unit delle singole classi"),
    Date("UpdateTimeStamp", "Revisione"),
    Int("Id_Help", "ID Help"),
    Memo("InterfUses", "Interface Uses"),
    Memo("InterfConsts", "Interface Consts"),
    Memo("ImplemUses", "Implementation Uses"),
    Memo("ResStrings", "Resourcestrings"),
    Str("Id", 32),
    Str("Company", 100, "Società"),
};

// LayObject and LayStdType hold one character each, which is enough for the M and L that a new
// layout gets. LayLgName is the key used to find a layout again after a delete.
constexpr TWorkbenchFieldDecl LayoutsFields[] = {
    Str("LayLgName", 100, "Nome Layout"),
    Str("Description", 100, "Descrizione layout"),
    Str("LayLgTab", 50, "Tabella di appartenenza"),
    Str("LayObject", 1, "Oggetto del Layout"),
    Str("LayStdType", 1, "Tipo di layout standard"),
    Memo("LayCustomLayout", "Layout customizzato"),
    Date("UpdateTimeStamp", "Revisione"),
    Str("Id", 32),
};

// The three field look-ups (kinds, types, trigger types) share one shape.
constexpr TWorkbenchFieldDecl LookupFields[] = {
    Int("Self"),
    Str("Id", 32),
    Date("UpdateTimeStamp", nullptr, DateOnly),
    Str("Description", 100),
};

// Kept apart from LookupFields because three details differ: the number has a plain format, the
// date has none, and the description has 200 characters instead of 100. The 200 match
// ScriptType.Description in the scripts.
constexpr TWorkbenchFieldDecl ScriptTypesFields[] = {
    Int("Self", nullptr, PlainNumber),
    Str("Id", 32),
    Date("UpdateTimeStamp", nullptr, ""),
    Str("Description", 200),
};

// The list of scripts is ordered by help id, so the grid calls it the order.
constexpr TWorkbenchFieldDecl ScriptsFields[] = {
    Str("ScriptType.Id", 255, "Tipo di script"),
    Str("ScriptType.Description", 200, "Tipo di script"),
    Int("Id_Help", "Order"),
    Str("ModuleName", 32, "Modulo di appartenenza"),
    Str("ScLgName", 50, "Nome Script"),
    Memo("ScMsSql", "Script MsSql"),
    Memo("ScOracle", "Script Oracle"),
    Str("ScriptObject", 30, "Oggetto operazione"),
    Memo("ScDb2", "Script DB2"),
    Memo("ScIB", "Script Firebird"),
    Str("Id", 32),
    Date("UpdateTimeStamp", "Aggiornamento", DateOnly),
    Str("Description", 200, "Descrizione Script"),
    Int("ScriptType", nullptr, PlainNumber),
};

// The order of the rows is the order in which callers of WorkbenchFieldTables see the datasets.
// The kinds, field types and trigger types point to the same LookupFields array, so a change there
// reaches all three. A dataset without a row here is not found by FindWorkbenchFields.
constexpr TWorkbenchDataSetFields DataSetFields[] = {
    {"tbTables", TablesFields},
    {"tbFields", FieldsFields},
    {"tbIndex", IndexFields},
    {"tbRelations", RelationsFields},
    {"tbTriggers", TriggersFields},
    {"tbStoredProc", StoredProcFields},
    {"tbViews", ViewsFields},
    {"tbModels", ModelsFields},
    {"tbLayouts", LayoutsFields},
    {"tbKind", LookupFields},
    {"tbType", LookupFields},
    {"tbTpTrigger", LookupFields},
    {"tbScripts", ScriptsFields},
    {"tbtpScripts", ScriptTypesFields},
};

} // namespace

// The array turns into a span that knows its length, so a new row needs no count to be updated.
std::span<const TWorkbenchDataSetFields> WorkbenchFieldTables()
{
    return DataSetFields;
}

// Searches from the first row to the last, which is enough for so short a table. Letter case
// counts: tbtpScripts is found, but tbTpScripts gives nullptr, so callers have to test the result.
const TWorkbenchDataSetFields *FindWorkbenchFields(QStringView DataSetName)
{
    // The loop variable is a reference to the stored row. With a copy, the address returned below
    // would point to a local that is gone after the return.
    for (const TWorkbenchDataSetFields &Table : WorkbenchFieldTables())
        if (DataSetName == QLatin1StringView(Table.DataSetName))
            return &Table;
    return nullptr;
}
