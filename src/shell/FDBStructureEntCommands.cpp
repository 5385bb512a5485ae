/*
 * Describes the database structure window as constant tables and answers questions about them,
 * keeping no state that changes. An action's name is the key that ties its definition, its tool
 * bar and menu places and its database operation together. A command runs by turning that name
 * into an operation, the operation into its row, and calling the row's function, which spreads the
 * window's arguments over one data-module method. The enabling rules, the progress maximum and the
 * text formatting work purely on what the caller passes in, so the window must gather its state,
 * counts and arguments first.
 */
#include "FDBStructureEntCommands.h"

#include "PvxGlobalMessages.h"

#include <QDir>


namespace {

using S = TDictionarySettings;
using R = TDBActionRule;
using K = TDBActionKind;
using Op = TDBOperation;

// The boxes form a grid: columns start at 8, 200, 392 and 584, rows at 20, 40 and 60. A width of
// 180 leaves 12 pixels before the next column. The two flags are Checked, then Enabled; swapping
// them still compiles.
constexpr TDBOptionBoxDef OptionBoxTable[] = {
    {"cbUpdateViews", u"Elimina/Ricrea Viste", true, true, &S::DropCreateView, 8, 20, 180},
    {"cbVO", u"Supporto VorantObjects", true, false, &S::VorantObjectSupport, 8, 40, 180},
    {"cbMultiLanguage", u"Supporto Multilingua", true, true, nullptr, 8, 60, 180},
    {"cbUpdateTriggers", u"Elimina/Ricrea Triggers", true, true, &S::DropCreateTriggers, 200, 20, 180},
    {"cbUpdateSP", u"Elimina/Ricrea Stored Proc.", true, true, &S::DropCreateStoredProc, 200, 40, 180},
    {"cbUpdateRelations", u"Elimina/Ricrea Relazioni", false, true, &S::DropCreateRelations, 200, 60, 180},
    {"cbBlobXml", u"VO Blob streaming in XML", true, false, nullptr, 392, 20, 180},
    {"cbScript", u"Solo creazione script SQL", false, true, nullptr, 392, 40, 180},
    {"cbUseAlterTable", u"Usa \"Alter Table\"", false, true, nullptr, 392, 60, 180},
    {"cbUsaFiltroAttivo", u"solo tabella corrente:", true, true, nullptr, 584, 20, 150},
    {"cbUsaFiltroModuli", u"Solo modulo corrente:", true, true, nullptr, 584, 40, 150},
    {"cbExecuteScripts", u"Esegue Scripts SQL", true, true, &S::ExecScriptSQL, 584, 60, 150},
};

// Rows are found by Name, so a spelling, odd or not, must change together with the tool bar, menu
// and operation tables. The rule belongs to the action, whichever page is shown: acEmptyDB needs a
// connection, actbDeleteTable needs the tables open.
constexpr TDBActionDef ActionTable[] = {
    {"DBConnections", K::Action, u"Leggi file connessioni", u"Leggi file delle connessioni disponibili", R::NotConnected,
     "", "Database", "reload"},
    {"OpenDB", K::Action, u"Connetti", u"Connetti al database", R::CanConnect, "", "Database", "power"},
    {"CloseDB", K::Action, u"Disconnetti", u"Disconnetti dal database", R::Connected, "", "Database", "power-cycle"},
    {"VerifyDB", K::Action, u"Verifica database", u"Verifica struttura database", R::Connected, "", "Database",
     "file-check"},
    {"CreateDB", K::Action, u"Creazione database", u"Creazione/aggiornamento struttura database", R::Connected, "",
     "Database", "table-large"},
    {"acEmptyDB", K::Action, u"Svuota tabella/database", u"Svuota tabella o l'intero database", R::Connected, "",
     "Database", "broom"},
    {"actbDeleteTable", K::Action, u"Cancella tabella/database", u"Cancella tabella o l'intero database",
     R::TablesOpen, "", "Database", "file-remove"},
    {"CreateTriggers", K::Action, u"Crea Triggers", u"Crea Triggers SQL", R::Connected, "", "Database", "flash"},
    {"DeleteTriggers", K::Action, u"Elimina Triggers", u"Elimina Triggers SQL", R::Connected, "", "Database",
     "close-octagon"},
    {"CreateSP", K::Action, u"Crea Stored Procedures", u"Crea Stored Procedures", R::Connected, "", "Database", "cog"},
    {"DeleteSP", K::Action, u"Elimina Stored Procedures", u"Elimina Stored Procedures", R::Connected, "", "Database",
     "cog-box"},
    {"CreateViews", K::Action, u"Crea Viste", u"Crea viste logiche", R::Connected, "", "Database", "view-grid"},
    {"DeleteViews", K::Action, u"Elimina viste", u"Elimina viste logiche", R::Connected, "", "Database",
     "close-box-outline"},
    {"CreateRelations", K::Action, u"Crea relazioni", u"Crea relazioni (foreign keys)", R::Connected, "", "Database",
     "key-variant"},
    {"DeleteRelations", K::Action, u"Elimina relazioni", u"Elimina relazioni (foreign keys)", R::Connected, "",
     "Database", "cancel"},
    {"ViewLog", K::Action, u"Visualizza log", u"Vializza ultimo log", R::LogHasLines, "", "Database", "note"},
    {"ViewScript", K::Action, u"Visualizza Script SQL", u"Visualizza lo script SQL generato", R::ScriptHasLines, "",
     "Database", "card-text"},
    {"ZBDataSetSearch", K::DataSetSearch, u"Ricerca", u"Ricerca in tabella", R::Library, "F3", "ZBDataSet",
     "magnify"},
    {"ImportaTabelle", K::Action, u"Importa struttura nel dizionario",
     u"Importa la struttura delle tabelle selezionate nel dizionario", R::TablesNotEmpty, "Ctrl+I", "Strutture",
     "folder-download"},
    {"actnImportTable", K::Action, u"Importa tabella XML", u"Importa tabella Clientdataset XML", R::TablesOpen, "",
     "Strutture", "file-import"},
    {"actnExportTable", K::Action, u"Esporta tabella XML", u"Esporta tabella come clientdataset XML", R::TablesOpen,
     "", "Strutture", "file-export"},
    {"UpdateNullDates", K::Action, u"Date: da Zero a Null", u"Trasforma le Date Zero in Null", R::Connected, "",
     "Database", "calendar-edit"},
    {"GetReaonlyTablesData", K::Action, u"Recupera i dati delle tabelle readonly", nullptr, R::Connected, "",
     "Database", "file-table"},
    {"WindowClose", K::WindowClose, u"Esci", nullptr, R::Always, "", "Window", "door-open"},
};

// Apart from the separators, each entry must be a Name of ActionTable. WindowClose is the one
// action left out here.
constexpr const char *ToolBarTable[] = {
    "DBConnections", "OpenDB", "CloseDB", "|", "VerifyDB", "CreateDB", "|", "acEmptyDB", "actbDeleteTable", "|",
    "CreateTriggers", "DeleteTriggers", "CreateSP", "DeleteSP", "CreateViews", "DeleteViews", "CreateRelations",
    "DeleteRelations", "|", "ViewLog", "ViewScript", "|", "ZBDataSetSearch", "ImportaTabelle", "actnImportTable",
    "actnExportTable", "|", "UpdateNullDates", "GetReaonlyTablesData",
};

// UpdateNullDates and GetReaonlyTablesData carry the category "Database" but are not listed here;
// of these layout tables, just the tool bar offers them.
constexpr const char *DatabaseMenuTable[] = {
    "DBConnections", "OpenDB", "CloseDB", "-", "VerifyDB", "CreateDB", "-", "acEmptyDB", "actbDeleteTable", "-",
    "CreateTriggers", "DeleteTriggers", "CreateSP", "DeleteSP", "CreateViews", "DeleteViews", "CreateRelations",
    "DeleteRelations", "-", "ViewLog", "ViewScript", "-", "WindowClose",
};

// Export stands before import here, while the tool bar has them the other way round.
constexpr const char *StructureMenuTable[] = {
    "ZBDataSetSearch",
    "ImportaTabelle",
    "actnExportTable",
    "actnImportTable",
};

// ---- The data-module calls

bool CallVerify(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    // ExecuteImmediate is not passed, so the script-only box has no effect on this call.
    return m.VerifyDB(a.VorantObjects, a.MultiLanguage, a.BlobStreamingXML, a.OnlyTable, a.OnlyModule,
                      a.ActiveCompany, p);
}

bool CallCreate(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    // The flags go by position and are all bool, so the compiler accepts a wrong order. Relations
    // come before triggers here, unlike in TDBOperationArgs. The three literal false values are
    // fixed: no box of the window drives them.
    return m.CreateDB(a.UseAlterTable ? umAlterTable : umTempTables, a.VorantObjects, a.MultiLanguage,
                      a.BlobStreamingXML, a.UpdateViews, a.UpdateStoredProcs, a.UpdateRelations, a.UpdateTriggers,
                      a.ExecuteScripts, false, false, false, a.ExecuteImmediate, a.OnlyTable, a.OnlyModule,
                      a.ActiveCompany, p);
}

bool CallEmpty(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    // OnlyTable and OnlyModule are not handed over, so a ticked filter box does not narrow this
    // operation to one table or module.
    return m.EmptyDB(a.VorantObjects, a.UpdateRelations, a.UpdateTriggers, a.ExecuteImmediate, p);
}

bool CallDelete(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    // As with emptying, the table and module filters do not reach the call.
    return m.DeleteDB(a.VorantObjects, a.UpdateRelations, a.UpdateTriggers, a.ExecuteImmediate, p);
}

// The template argument makes one plain function per direction, which the operation table can
// store as a pointer. Exactly one of the leading delete and create flags is true:
// CallTriggers<true> passes false, true.
template <bool Create>
bool CallTriggers(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    return m.ComputeTriggers(!Create, Create, a.ExecuteImmediate, a.OnlyTable, a.OnlyModule, a.ActiveCompany, p);
}

// The system procedures are what the others call: they come first and go last.
template <bool Create>
bool CallStoredProcs(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    // Creating runs the passes with the system flag true, then false; deleting runs them false,
    // then true.
    const bool firstSystem = Create;
    // The && stops after a failed first pass: the second group is not touched and the operation
    // reports false. Both passes report to the same progress callback.
    return m.ComputeStoredProc(!Create, Create, firstSystem, a.ExecuteImmediate, a.OnlyModule, a.ActiveCompany, p)
           && m.ComputeStoredProc(!Create, Create, !firstSystem, a.ExecuteImmediate, a.OnlyModule, a.ActiveCompany,
                                  p);
}

// Filtered by module and company; a current-table filter has no parameter here.
template <bool Create>
bool CallViews(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    return m.ComputeViews(!Create, Create, a.ExecuteImmediate, a.OnlyModule, a.ActiveCompany, p);
}

template <bool Create>
bool CallRelations(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    // Besides the filters, this takes VorantObjects, which the trigger, procedure and view calls
    // do without.
    return m.ComputeRelations(!Create, Create, a.VorantObjects, a.ExecuteImmediate, a.OnlyTable, a.OnlyModule,
                              a.ActiveCompany, p);
}

bool CallZeroDates(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    // Neither the filters nor ExecuteImmediate are passed, so those boxes do not influence this
    // run.
    return m.UpdateZeroDatesToNullDB(a.VorantObjects, a.MultiLanguage, a.BlobStreamingXML, p);
}

bool CallReadOnlyData(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    return m.GetReadOnlyTablesData(a.VorantObjects, a.MultiLanguage, a.BlobStreamingXML, p);
}

bool CallImportXML(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    // ImportMode has to be settled before the call; arguments left at their default import with
    // amAppendIfEmpty.
    return m.ImportXMLTablesIntoDB(a.VorantObjects, a.UpdateRelations, a.UpdateTriggers, a.DataPumpPath, a.ImportMode,
                                   a.ExecuteImmediate, p);
}

bool CallExportXML(TdmHVDBManagerFireDAC &m, const TDBOperationArgs &a, const TZBProgressEvent &p)
{
    // A dictionary folder gets its DataPump folder at the first export, as the export of
    // one table makes it: the files cannot be written into a folder that is not there.
    QDir().mkpath(a.DataPumpPath);
    return m.ExportXMLTablesFromDB(a.DataPumpPath, a.ExecuteImmediate, p);
}

namespace Msg = PvxGlobal;

// Messages are stored as functions, so the text is fetched when an operation needs it, not when
// the table is set up. Creating or deleting triggers, procedures, views and relations runs
// unconfirmed; the other operations ask first. Keep Verify in the first row, because DBOperation
// falls back to it.
const TDBOperationDef OperationTable[] = {
    {Op::Verify, true, &Msg::VERIFICA_DATABASE, &CallVerify, true},
    {Op::Create, true, &Msg::CREAZIONE_DATABASE, &CallCreate, true},
    {Op::EmptyDatabase, true, &Msg::SVUOTAMENTO_DATABASE, &CallEmpty, true},
    {Op::DeleteDatabase, true, &Msg::ELMINAZIONE_DATABASE, &CallDelete, true},
    {Op::DeleteTriggers, false, &Msg::ELIMINAZIONE_TRIGGERS, &CallTriggers<false>, true},
    {Op::CreateTriggers, false, &Msg::CREAZIONE_TRIGGERS, &CallTriggers<true>, true},
    {Op::DeleteStoredProcs, false, &Msg::ELIMINAZIONE_SP, &CallStoredProcs<false>, true},
    {Op::CreateStoredProcs, false, &Msg::CREAZIONE_SP, &CallStoredProcs<true>, true},
    {Op::DeleteViews, false, &Msg::ELIMINAZIONE_VISTE, &CallViews<false>, true},
    {Op::CreateViews, false, &Msg::CREAZIONE_VISTE, &CallViews<true>, true},
    {Op::DeleteRelations, false, &Msg::ELIMINAZIONE_RELAZIONI, &CallRelations<false>, true},
    {Op::CreateRelations, false, &Msg::CREAZIONE_RELAZIONI, &CallRelations<true>, true},
    {Op::ZeroDatesToNull, true, &Msg::AGG_DATE_ZERO_TO_NULL, &CallZeroDates, true},
    {Op::ReadOnlyTablesData, true, &Msg::GET_DATA_FOR_READONLY_TABLES, &CallReadOnlyData, false},
    {Op::ImportXML, true, &Msg::IMPORT_XML_INTO_DB, &CallImportXML, true},
    {Op::ExportXML, true, &Msg::EXPORT_DB_TO_XML, &CallExportXML, true},
};

struct TActionOperation
{
    const char *Action;
    TDBOperation Operation;
};

// Gives each operation one action. Actions missing here, such as ViewLog or ImportaTabelle, have
// no whole-database meaning.
constexpr TActionOperation ActionOperations[] = {
    {"VerifyDB", Op::Verify},
    {"CreateDB", Op::Create},
    {"acEmptyDB", Op::EmptyDatabase},
    {"actbDeleteTable", Op::DeleteDatabase},
    {"DeleteTriggers", Op::DeleteTriggers},
    {"CreateTriggers", Op::CreateTriggers},
    {"DeleteSP", Op::DeleteStoredProcs},
    {"CreateSP", Op::CreateStoredProcs},
    {"DeleteViews", Op::DeleteViews},
    {"CreateViews", Op::CreateViews},
    {"DeleteRelations", Op::DeleteRelations},
    {"CreateRelations", Op::CreateRelations},
    {"UpdateNullDates", Op::ZeroDatesToNull},
    {"GetReaonlyTablesData", Op::ReadOnlyTablesData},
    {"actnImportTable", Op::ImportXML},
    {"actnExportTable", Op::ExportXML},
};

// The tables once more for each ticked relations and triggers box.
int RelationAndTriggerSteps(const TDBObjectCounts &counts, const TDBOperationArgs &args, int perBox)
{
    // With 50 tables and perBox 2, one ticked box adds 100 steps and both add 200.
    return (args.UpdateRelations ? perBox * counts.Tables : 0) + (args.UpdateTriggers ? perBox * counts.Tables : 0);
}

} // namespace

std::span<const TDBOptionBoxDef> DBOptionBoxTable()
{
    return OptionBoxTable;
}

std::span<const TDBActionDef> DBActionTable()
{
    return ActionTable;
}

// The match is exact and case-sensitive. Separators such as "|" and "-" yield nullptr, so code
// walking a layout table must deal with them before using the result. A returned pointer refers to
// a static row and stays valid.
const TDBActionDef *FindDBAction(const QString &name)
{
    for (const TDBActionDef &def : DBActionTable()) {
        if (name == QLatin1String(def.Name))
            return &def;
    }
    return nullptr;
}

std::span<const char *const> DBToolBarTable()
{
    return ToolBarTable;
}

std::span<const char *const> DBDatabaseMenuTable()
{
    return DatabaseMenuTable;
}

std::span<const char *const> DBStructureMenuTable()
{
    return StructureMenuTable;
}

bool DBActionEnabled(TDBActionRule rule, const TDBActionState &state)
{
    // Without a default branch, a compiler that checks enum switches can point out a rule added
    // but not handled here.
    switch (rule) {
    case R::Always:
    case R::Library: return true;
    case R::NotConnected: return !state.Connected;
    case R::CanConnect: return state.ConnectionSelected && !state.Connected;
    case R::Connected: return state.Connected;
    case R::TablesOpen: return state.TablesOpen;
    // Closed tables give false whatever TablesEmpty says.
    case R::TablesNotEmpty: return state.TablesOpen && !state.TablesEmpty;
    case R::LogHasLines: return state.LogHasLines;
    case R::ScriptHasLines: return state.ScriptHasLines;
    }
    return false;
}

std::span<const TDBOperationDef> DBOperationTable()
{
    return OperationTable;
}

const TDBOperationDef &DBOperation(TDBOperation operation)
{
    for (const TDBOperationDef &def : OperationTable) {
        if (def.Operation == operation)
            return def;
    }
    // Reached when no row matches, since a reference must refer to something. A new operation
    // therefore needs its own row, or it would run as Verify.
    return OperationTable[0];
}

int DBOperationMaximum(TDBOperation operation, const TDBObjectCounts &counts, const TDBOperationArgs &args)
{
    // The table and module filters are not considered: the maximum counts the whole dictionary
    // even when an operation is limited to one table.
    switch (operation) {
    case Op::Verify: return counts.Tables + counts.Procedures + counts.Views;
    case Op::Create:
        // With 50 tables, 10 views, 5 procedures, 3 scripts and all boxes ticked: 50 + 20 + 20 +
        // 200 + 6 = 296. With none ticked it is 50.
        return counts.Tables + (args.UpdateViews ? 2 * counts.Views : 0)
               + (args.UpdateStoredProcs ? 4 * counts.Procedures : 0) + RelationAndTriggerSteps(counts, args, 2)
               + (args.ExecuteScripts ? 2 * counts.Scripts : 0);
    case Op::EmptyDatabase:
    // Views count even when their box is not ticked. With 50 tables, 10 views and just the
    // triggers box: 50 + 10 + 100 = 160.
    case Op::ImportXML: return counts.Tables + counts.Views + RelationAndTriggerSteps(counts, args, 2);
    // Each ticked box adds the tables once here, not twice: the same figures give 50 + 10 + 50 =
    // 110.
    case Op::DeleteDatabase: return counts.Tables + counts.Views + RelationAndTriggerSteps(counts, args, 1);
    case Op::DeleteStoredProcs:
    // Each procedure counts once although CallStoredProcs makes two passes.
    case Op::CreateStoredProcs: return counts.Procedures;
    case Op::DeleteViews:
    case Op::CreateViews: return counts.Views;
    // The export is measured by the records of the table list, not by the dictionary's tables.
    case Op::ExportXML: return counts.TableListRecords;
    case Op::DeleteTriggers:
    case Op::CreateTriggers:
    case Op::DeleteRelations:
    case Op::CreateRelations:
    case Op::ZeroDatesToNull:
    case Op::ReadOnlyTablesData: return counts.Tables;
    }
    return 0;
}

QString FormatOperationText(const QString &message, const QString &argument)
{
    const qsizetype at = message.indexOf(QLatin1String("%s"));
    if (at < 0)
        return message;
    // Works on a copy because replace changes the string in place. Only the first "%s" is filled,
    // and the argument is inserted literally, so a percent sign in it does no harm: "Verifica %s"
    // with "A%sB" gives "Verifica A%sB".
    return QString(message).replace(at, 2, argument);
}

// On false the output parameter keeps its former value, so callers must test the result before
// using it.
bool DatabaseOperationOfAction(const QString &actionName, TDBOperation &operation)
{
    for (const TActionOperation &entry : ActionOperations) {
        if (actionName == QLatin1String(entry.Action)) {
            operation = entry.Operation;
            return true;
        }
    }
    return false;
}
