// DDBStructureFireDAC: verifying the database against the dictionary, creating or
// upgrading it whole, and setting zero dates to NULL.

#include "DDBStructureFireDAC.h"

#include "Exceptions.h"
#include "Format.h"
#include "PvxGlobalMessages.h"
#include "TDictTable.h"
#include "ZBFireDAC.h"

namespace Msg = DHVDbManagerFireDAC;

namespace {

// The system column of the application's users, filled once the table exists.
const QString AppUserTable = QStringLiteral("APPUSER");
// Only rows whose IS_SYSTEM is still NULL are touched, so a later run keeps the values already
// set. PROFILEID 'SYSTEM' gives 1; another profile, or a NULL one, falls to ELSE and gives 0.
const QString AppUserStatement = QStringLiteral(
    "UPDATE APPUSER SET IS_SYSTEM = CASE WHEN PROFILEID = 'SYSTEM' THEN 1 ELSE 0 END WHERE IS_SYSTEM IS NULL");

// Sets a flag for the lifetime of the object and clears it in every case.
class TFlagSet
{
public:
    explicit TFlagSet(bool &Flag) : FFlag(Flag) { FFlag = true; }
    // Clears to false rather than to the value found at the start, so two of these must not be
    // nested on the same flag.
    ~TFlagSet() { FFlag = false; }
    TFlagSet(const TFlagSet &) = delete;
    TFlagSet &operator=(const TFlagSet &) = delete;

private:
    // A reference, not a copy: the flag has to outlive this object.
    bool &FFlag;
};

} // namespace

// --- verify

bool TdmDBStructureFireDAC::VerifyDB(bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                                     const QString &OnlyTable, const QString &OnlyModule,
                                     const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent)
{
    // Must come before the refresh: the mark that the metadata is up to date lives in the reading
    // this scope opens.
    const TReadingScope reading(*this);
    RefreshMetadata();
    // The log may already hold lines, so the count is compared with this one, not with zero: 12
    // lines before and 12 after means that no difference was written.
    const int linesBefore = LogResult().Count();
    const bool done = WalkTables([&](TDictTable *table) {
        // Asked before the filters, so tables skipped below still advance the progress by one
        // step. A refusal ends the walk and makes VerifyDB answer False.
        if (!Ask(ProgressEvent, Msg::VERIFICA_CLASSE(), table->TabLgName()))
            return false;
        // Answering True here skips this table only; the walk goes on with the next one.
        if (!IsTableProcessed(table->TabPhName(), table)
            || !FiltersPass(table->TabPhName(), OnlyTable, table->ModuleName(), OnlyModule)
            || !isModuleActive(table->ModuleName(), ActiveCompany))
            return true;
        // One table that cannot be read must not hide the others' differences.
        try {
            VerifyTable(table->TabLgName(), table->TabPhName(), ForVorantObjects, Multilanguage, BlobStreamingXML);
        } catch (const EAbort &) {
            // Caught ahead of the general handler, so an abort leaves the whole verify instead of
            // being logged as one table's failure.
            throw;
        } catch (const Exception &error) {
            AppendErrorFmt(Msg::VERIFICA_TABELLA_FALLITA(), {table->TabPhName()});
            AppendMsg(error.Message());
        }
        // Also reached after a logged failure, which therefore does not turn the result to False.
        return true;
    });
    // A verify that finds nothing would otherwise leave an empty log, which reads as if it
    // never ran.
    if (done && LogResult().Count() == linesBefore)
        AppendMsgFmt(PvxGlobal::VERIFICA_NESSUNA_DIFFERENZA(),
                     {Format(PvxGlobal::VERIFICA_DATABASE(), {DbConnectionName()})});
    // Tells whether the walk reached its end, not whether the database matches: differences and
    // unreadable tables are found only in the log.
    return done;
}

// --- create or upgrade

bool TdmDBStructureFireDAC::CreateDB(TUpgradeMode UpgradeMode, bool ForVorantObjects, bool Multilanguage,
                                     bool BlobStreamingXML, bool UpdateViews, bool UpdateSP, bool UpdateRelations,
                                     bool UpdateTriggers, bool ExecuteScriptSQL, bool ExecuteTablesToCopy,
                                     bool ExecuteTablesToReplace, bool ExecuteTablesTranslated, bool ExecuteImmediate,
                                     const QString &OnlyTable, const QString &OnlyModule,
                                     const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent)
{
    // The named initialisers keep the long row of bool arguments from being swapped unnoticed;
    // they must follow the order in which TStructureOptions declares its fields.
    const TStructureOptions options{.UpgradeMode = UpgradeMode,
                                    .ForVorantObjects = ForVorantObjects,
                                    .Multilanguage = Multilanguage,
                                    .BlobStreamingXML = BlobStreamingXML,
                                    .UpdateViews = UpdateViews,
                                    .UpdateSP = UpdateSP,
                                    .UpdateRelations = UpdateRelations,
                                    .UpdateTriggers = UpdateTriggers,
                                    .ExecuteScriptSQL = ExecuteScriptSQL,
                                    .ExecuteTablesToCopy = ExecuteTablesToCopy,
                                    .ExecuteTablesToReplace = ExecuteTablesToReplace,
                                    .ExecuteTablesTranslated = ExecuteTablesTranslated,
                                    .ExecuteImmediate = ExecuteImmediate,
                                    .OnlyTable = OnlyTable,
                                    .OnlyModule = OnlyModule,
                                    .ActiveCompany = ActiveCompany,
                                    .ProgressEvent = ProgressEvent};
    // The outermost scope of the run: the steps below share one reading of the repository and one
    // record of the objects held, so the create passes see what the drop passes removed.
    const TReadingScope reading(*this);
    RefreshMetadata();
    bool done = false;
    try {
        // A database that can no longer be used is logged inside UnlessUnusable and comes back as
        // False; other exceptions pass to the handler below.
        done = UnlessUnusable([&] { return CreateOrUpgrade(options); });
    } catch (...) {
        try {
            ReopenMetadata();
        } catch (const Exception &) {
            // The operation's own error is the one to report.
        }
        // The inner handler has finished by now, so this rethrows the operation's exception, not
        // the one from reopening.
        throw;
    }
    try {
        // Statements run by the operation have moved the catalogue serial, so the metadata is read
        // anew for later callers. If nothing ran and the connection is as it was, this returns at
        // once.
        RefreshMetadata();
    } catch (const EDatabaseError &) {
        // A creation stopped by a lost connection has already said so.
        if (done)
            throw;
    }
    return done;
}

// The predefined rows go in after the tables exist and before this run creates triggers and
// foreign keys, so the order in which the rows arrive is not bound by keys still to be made.
bool TdmDBStructureFireDAC::CreateOrUpgrade(const TStructureOptions &Options)
{
    TAppUserState appUser;
    if (!DropObjects(Options) || !CreateTables(Options, appUser))
        return false;
    // Gives no answer to test: only an exception from the import stops the steps that follow.
    ImportPredefinedData(Options);
    if (!CreateObjects(Options))
        return false;
    // The users' rows can be marked only in a table that this run made or the database
    // already holds: else the statement fails, and a dry run's script with it.
    if (appUser.InDictionary && (appUser.Treated || SQLMetaData->Catalogue().FindTable(AppUserTable) != nullptr))
        RunScripted([&](QString &sql) {
            SQLMetaData->ExecSQLScriptStatement(AppUserStatement, Options.ExecuteImmediate, sql);
        });
    return true;
}

// Each step reads "not asked for, or done": an option that is off counts as success, and the first
// step answering False keeps the later ones from running.
bool TdmDBStructureFireDAC::DropObjects(const TStructureOptions &Options)
{
    // While this is set, LogObjectFailure writes warnings instead of errors. The flag is cleared
    // before the tables are created, even if a drop throws.
    const TFlagSet dropPhase(FDropPhase);
    const bool now = Options.ExecuteImmediate;
    // The BCD scripts run while the old objects still stand. Procedures are then dropped in two
    // passes around the views, OnlySysSP False before them and True after; CreateObjects makes
    // them in the opposite order around the views.
    return (!Options.ExecuteScriptSQL
            || ExecuteScripts(QStringLiteral("BCD"), Options.OnlyModule, Options.ProgressEvent, now, nullptr,
                              Options.ActiveCompany, Options.OnlyTable))
           && (!Options.UpdateSP
               || ComputeStoredProc(true, false, false, now, Options.OnlyModule, Options.ActiveCompany,
                                    Options.ProgressEvent))
           && (!Options.UpdateViews
               || ComputeViews(true, false, now, Options.OnlyModule, Options.ActiveCompany, Options.ProgressEvent))
           && (!Options.UpdateSP
               || ComputeStoredProc(true, false, true, now, Options.OnlyModule, Options.ActiveCompany,
                                    Options.ProgressEvent))
           && (!Options.UpdateRelations
               || ComputeRelations(true, false, Options.ForVorantObjects, now, Options.OnlyTable, Options.OnlyModule,
                                   Options.ActiveCompany, Options.ProgressEvent))
           && (!Options.UpdateTriggers
               || ComputeTriggers(true, false, now, Options.OnlyTable, Options.OnlyModule, Options.ActiveCompany,
                                  Options.ProgressEvent));
}

bool TdmDBStructureFireDAC::CreateTables(const TStructureOptions &Options, TAppUserState &AppUser)
{
    // With scripts switched off this answers True, so the callers need no test of their own.
    const auto scripts = [&](const char *type, TDictTable *table) {
        return !Options.ExecuteScriptSQL
               || ExecuteScripts(QLatin1String(type), Options.OnlyModule, Options.ProgressEvent,
                                 Options.ExecuteImmediate, table, Options.ActiveCompany, Options.OnlyTable);
    };
    return WalkTables([&](TDictTable *table) {
        const QString name = table->TabPhName();
        if (!Ask(Options.ProgressEvent, Msg::CREA_TABELLA(), name))
            return false;
        if (!IsTableProcessed(name, table))
            return true;
        const bool isAppUser = name.compare(AppUserTable, Qt::CaseInsensitive) == 0;
        // Noted before the filters. With OnlyTable "ORDERS", APPUSER still sets InDictionary while
        // Treated stays False, and CreateOrUpgrade then looks for the table in the catalogue
        // before marking its users.
        AppUser.InDictionary = AppUser.InDictionary || isAppUser;
        if (!FiltersPass(name, Options.OnlyTable, table->ModuleName(), Options.OnlyModule)
            || !isModuleActive(table->ModuleName(), Options.ActiveCompany))
            return true;
        // One table that cannot be made must not stop the others.
        try {
            // A False from the scripts ends the whole walk, unlike an exception, which is logged
            // below and costs only this table.
            if (!scripts("BCT", table))
                return false;
            UpdateTableStructure(Options.UpgradeMode, table->TabLgName(), name, QString(), Options.ForVorantObjects,
                                 Options.Multilanguage, Options.BlobStreamingXML, Options.ExecuteImmediate,
                                 Options.ProgressEvent);
            // Reached only when the structure update did not throw, and set before the ACT
            // scripts, so a failure in those does not hide that the table was made.
            AppUser.Treated = AppUser.Treated || isAppUser;
            if (!scripts("ACT", table))
                return false;
        } catch (const EAbort &) {
            throw;
        } catch (const EDatabaseUnusable &) {
            // Must leave the walk to reach UnlessUnusable in CreateDB; taken by the handler below,
            // it would be logged again for each remaining table.
            throw;
        } catch (const Exception &error) {
            AppendErrorFmt(Msg::CREA_AGGIORNA_TABELLA_FALLITA(), {name});
            AppendMsg(error.Message());
        }
        return true;
    });
}

void TdmDBStructureFireDAC::ImportPredefinedData(const TStructureOptions &Options)
{
    // A dry run changes nothing, rows included.
    if (!Options.ExecuteImmediate)
        return;
    // Handled in this order: rows for empty tables, then replacements, then translations. Each
    // folder goes with its own append mode.
    const struct
    {
        bool Wanted;
        QString Folder;
        TZBAppendMode Mode;
    } imports[] = {
        {Options.ExecuteTablesToCopy, GetTablesToCopyPathDelim(), amAppendIfEmpty},
        {Options.ExecuteTablesToReplace, GetTablesToReplacePathDelim(), amReplace},
        {Options.ExecuteTablesTranslated, GetTablesTranslatedPathDelim(), amTranslations},
    };
    // The table and module filters are not handed to the import, so a run narrowed to one table
    // still imports each folder asked for.
    for (const auto &import : imports)
        if (import.Wanted)
            ImportXMLTablesIntoDB(Options.ForVorantObjects, false, false, import.Folder, import.Mode,
                                  Options.ExecuteImmediate, {});
}

// Triggers come before foreign keys here, the reverse of the drop order. The procedures of the
// OnlySysSP False pass wait until views, triggers and keys are done, and the ACD scripts come
// last, when they can use all of these.
bool TdmDBStructureFireDAC::CreateObjects(const TStructureOptions &Options)
{
    const bool now = Options.ExecuteImmediate;
    return (!Options.UpdateSP
            || ComputeStoredProc(false, true, true, now, Options.OnlyModule, Options.ActiveCompany,
                                 Options.ProgressEvent))
           && (!Options.UpdateViews
               || ComputeViews(false, true, now, Options.OnlyModule, Options.ActiveCompany, Options.ProgressEvent))
           && (!Options.UpdateTriggers
               || ComputeTriggers(false, true, now, Options.OnlyTable, Options.OnlyModule, Options.ActiveCompany,
                                  Options.ProgressEvent))
           && (!Options.UpdateRelations
               || ComputeRelations(false, true, Options.ForVorantObjects, now, Options.OnlyTable, Options.OnlyModule,
                                   Options.ActiveCompany, Options.ProgressEvent))
           && (!Options.UpdateSP
               || ComputeStoredProc(false, true, false, now, Options.OnlyModule, Options.ActiveCompany,
                                    Options.ProgressEvent))
           && (!Options.ExecuteScriptSQL
               || ExecuteScripts(QStringLiteral("ACD"), Options.OnlyModule, Options.ProgressEvent, now, nullptr,
                                 Options.ActiveCompany, Options.OnlyTable));
}

// --- delete

bool TdmDBStructureFireDAC::DeleteDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers,
                                     bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent)
{
    const TReadingScope reading(*this);
    // The qualified name calls the base version; a plain call would come back to this override
    // without end.
    return TdmHVDBManagerFireDAC::DeleteDB(ForVorantObjects, UpdateRelations, UpdateTriggers, ExecuteImmediate,
                                           ProgressEvent);
}

// --- zero dates

bool TdmDBStructureFireDAC::UpdateZeroDatesToNullDB(bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                                                    const TZBProgressEvent &ProgressEvent)
{
    const TReadingScope reading(*this);
    RefreshMetadata();
    return WalkTables([&](TDictTable *table) {
        if (!Ask(ProgressEvent, Msg::AGGIORNA_CAMPI_DATA_ZERO(), table->TabPhName()))
            return false;
        // Nothing is caught here: an exception leaving this call ends the walk and reaches the
        // caller, while the scope above still closes the reading.
        if (IsTableProcessed(table->TabPhName(), table))
            UpdateZeroDatesOfTable(table->TabLgName(), table->TabPhName(), ForVorantObjects, Multilanguage,
                                   BlobStreamingXML);
        return true;
    });
}
