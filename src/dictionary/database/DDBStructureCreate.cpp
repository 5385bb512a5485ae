// DDBStructureFireDAC: verifying the database against the dictionary, creating or
// upgrading it whole, and setting zero dates to NULL.

#include "DDBStructureFireDAC.h"

#include "Exceptions.h"
#include "Format.h"
#include "TDictTable.h"
#include "ZBFireDAC.h"

namespace Msg = DHVDbManagerFireDAC;

namespace {

// The system column of the application's users, filled once the table exists.
const QString AppUserTable = QStringLiteral("APPUSER");
const QString AppUserStatement = QStringLiteral(
    "UPDATE APPUSER SET IS_SYSTEM = CASE WHEN PROFILEID = 'SYSTEM' THEN 1 ELSE 0 END WHERE IS_SYSTEM IS NULL");

// Sets a flag for the lifetime of the object and clears it in every case.
class TFlagSet
{
public:
    explicit TFlagSet(bool &Flag) : FFlag(Flag) { FFlag = true; }
    ~TFlagSet() { FFlag = false; }
    TFlagSet(const TFlagSet &) = delete;
    TFlagSet &operator=(const TFlagSet &) = delete;

private:
    bool &FFlag;
};

} // namespace

// --- verify

bool TdmDBStructureFireDAC::VerifyDB(bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                                     const QString &OnlyTable, const QString &OnlyModule,
                                     const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent)
{
    const TReadingScope reading(*this);
    RefreshMetadata();
    return WalkTables([&](TDictTable *table) {
        if (!Ask(ProgressEvent, Msg::VERIFICA_CLASSE(), table->TabLgName()))
            return false;
        if (!IsTableProcessed(table->TabPhName(), table)
            || !FiltersPass(table->TabPhName(), OnlyTable, table->ModuleName(), OnlyModule)
            || !isModuleActive(table->ModuleName(), ActiveCompany))
            return true;
        // One table that cannot be read must not hide the others' differences.
        try {
            VerifyTable(table->TabLgName(), table->TabPhName(), ForVorantObjects, Multilanguage, BlobStreamingXML);
        } catch (const EAbort &) {
            throw;
        } catch (const Exception &error) {
            AppendErrorFmt(Msg::VERIFICA_TABELLA_FALLITA(), {table->TabPhName()});
            AppendMsg(error.Message());
        }
        return true;
    });
}

// --- create or upgrade

bool TdmDBStructureFireDAC::CreateDB(TUpgradeMode UpgradeMode, bool ForVorantObjects, bool Multilanguage,
                                     bool BlobStreamingXML, bool UpdateViews, bool UpdateSP, bool UpdateRelations,
                                     bool UpdateTriggers, bool ExecuteScriptSQL, bool ExecuteTablesToCopy,
                                     bool ExecuteTablesToReplace, bool ExecuteTablesTranslated, bool ExecuteImmediate,
                                     const QString &OnlyTable, const QString &OnlyModule,
                                     const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent)
{
    const TReadingScope reading(*this);
    RefreshMetadata();
    bool done = false;
    try {
        bool hasAppUser = false;
        done = DropObjects(ForVorantObjects, UpdateViews, UpdateSP, UpdateRelations, UpdateTriggers, ExecuteScriptSQL,
                           ExecuteImmediate, OnlyTable, OnlyModule, ActiveCompany, ProgressEvent)
               && CreateTables(UpgradeMode, ForVorantObjects, Multilanguage, BlobStreamingXML, ExecuteScriptSQL,
                               ExecuteImmediate, OnlyTable, OnlyModule, ActiveCompany, ProgressEvent, hasAppUser);
        if (done) {
            ImportPredefinedData(ForVorantObjects, ExecuteTablesToCopy, ExecuteTablesToReplace,
                                 ExecuteTablesTranslated, ExecuteImmediate);
            done = CreateObjects(ForVorantObjects, UpdateViews, UpdateSP, UpdateRelations, UpdateTriggers,
                                 ExecuteScriptSQL, ExecuteImmediate, OnlyTable, OnlyModule, ActiveCompany,
                                 ProgressEvent);
        }
        // Only a dictionary that holds the users' table can have its rows marked.
        if (done && hasAppUser)
            RunScripted([&](QString &sql) { SQLMetaData->ExecSQLScriptStatement(AppUserStatement, ExecuteImmediate, sql); });
    } catch (...) {
        try {
            ReopenMetadata();
        } catch (const Exception &) {
            // The operation's own error is the one to report.
        }
        throw;
    }
    RefreshMetadata();
    return done;
}

bool TdmDBStructureFireDAC::DropObjects(bool ForVorantObjects, bool UpdateViews, bool UpdateSP, bool UpdateRelations,
                                        bool UpdateTriggers, bool ExecuteScriptSQL, bool ExecuteImmediate,
                                        const QString &OnlyTable, const QString &OnlyModule,
                                        const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent)
{
    const TFlagSet dropPhase(FDropPhase);
    return (!ExecuteScriptSQL
            || ExecuteScripts(QStringLiteral("BCD"), OnlyModule, ProgressEvent, ExecuteImmediate, nullptr, ActiveCompany,
                              OnlyTable))
           && (!UpdateSP
               || ComputeStoredProc(true, false, false, ExecuteImmediate, OnlyModule, ActiveCompany, ProgressEvent))
           && (!UpdateViews || ComputeViews(true, false, ExecuteImmediate, OnlyModule, ActiveCompany, ProgressEvent))
           && (!UpdateSP
               || ComputeStoredProc(true, false, true, ExecuteImmediate, OnlyModule, ActiveCompany, ProgressEvent))
           && (!UpdateRelations
               || ComputeRelations(true, false, ForVorantObjects, ExecuteImmediate, OnlyTable, OnlyModule,
                                   ActiveCompany, ProgressEvent))
           && (!UpdateTriggers
               || ComputeTriggers(true, false, ExecuteImmediate, OnlyTable, OnlyModule, ActiveCompany, ProgressEvent));
}

bool TdmDBStructureFireDAC::CreateTables(TUpgradeMode UpgradeMode, bool ForVorantObjects, bool Multilanguage,
                                         bool BlobStreamingXML, bool ExecuteScriptSQL, bool ExecuteImmediate,
                                         const QString &OnlyTable, const QString &OnlyModule,
                                         const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent,
                                         bool &HasAppUser)
{
    return WalkTables([&](TDictTable *table) {
        const QString name = table->TabPhName();
        if (!Ask(ProgressEvent, Msg::CREA_TABELLA(), name))
            return false;
        if (!IsTableProcessed(name, table))
            return true;
        HasAppUser = HasAppUser || name.compare(AppUserTable, Qt::CaseInsensitive) == 0;
        if (!FiltersPass(name, OnlyTable, table->ModuleName(), OnlyModule)
            || !isModuleActive(table->ModuleName(), ActiveCompany))
            return true;
        // One table that cannot be made must not stop the others.
        try {
            if (ExecuteScriptSQL
                && !ExecuteScripts(QStringLiteral("BCT"), OnlyModule, ProgressEvent, ExecuteImmediate, table,
                                   ActiveCompany, OnlyTable))
                return false;
            UpdateTableStructure(UpgradeMode, table->TabLgName(), name, QString(), ForVorantObjects, Multilanguage,
                                 BlobStreamingXML, ExecuteImmediate, ProgressEvent);
            if (ExecuteScriptSQL
                && !ExecuteScripts(QStringLiteral("ACT"), OnlyModule, ProgressEvent, ExecuteImmediate, table,
                                   ActiveCompany, OnlyTable))
                return false;
        } catch (const EAbort &) {
            throw;
        } catch (const Exception &error) {
            AppendErrorFmt(Msg::CREA_AGGIORNA_TABELLA_FALLITA(), {name});
            AppendMsg(error.Message());
        }
        return true;
    });
}

void TdmDBStructureFireDAC::ImportPredefinedData(bool ForVorantObjects, bool ExecuteTablesToCopy,
                                                 bool ExecuteTablesToReplace, bool ExecuteTablesTranslated,
                                                 bool ExecuteImmediate)
{
    // A dry run changes nothing, rows included.
    if (!ExecuteImmediate)
        return;
    const struct
    {
        bool Wanted;
        QString Folder;
        TZBAppendMode Mode;
    } imports[] = {
        {ExecuteTablesToCopy, GetTablesToCopyPathDelim(), amAppendIfEmpty},
        {ExecuteTablesToReplace, GetTablesToReplacePathDelim(), amReplace},
        {ExecuteTablesTranslated, GetTablesTranslatedPathDelim(), amTranslations},
    };
    for (const auto &import : imports)
        if (import.Wanted)
            ImportXMLTablesIntoDB(ForVorantObjects, false, false, import.Folder, import.Mode, ExecuteImmediate, {});
}

bool TdmDBStructureFireDAC::CreateObjects(bool ForVorantObjects, bool UpdateViews, bool UpdateSP,
                                          bool UpdateRelations, bool UpdateTriggers, bool ExecuteScriptSQL,
                                          bool ExecuteImmediate, const QString &OnlyTable, const QString &OnlyModule,
                                          const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent)
{
    return (!UpdateSP
            || ComputeStoredProc(false, true, true, ExecuteImmediate, OnlyModule, ActiveCompany, ProgressEvent))
           && (!UpdateViews || ComputeViews(false, true, ExecuteImmediate, OnlyModule, ActiveCompany, ProgressEvent))
           && (!UpdateTriggers
               || ComputeTriggers(false, true, ExecuteImmediate, OnlyTable, OnlyModule, ActiveCompany, ProgressEvent))
           && (!UpdateRelations
               || ComputeRelations(false, true, ForVorantObjects, ExecuteImmediate, OnlyTable, OnlyModule,
                                   ActiveCompany, ProgressEvent))
           && (!UpdateSP
               || ComputeStoredProc(false, true, false, ExecuteImmediate, OnlyModule, ActiveCompany, ProgressEvent))
           && (!ExecuteScriptSQL
               || ExecuteScripts(QStringLiteral("ACD"), OnlyModule, ProgressEvent, ExecuteImmediate, nullptr,
                                 ActiveCompany, OnlyTable));
}

// --- delete

bool TdmDBStructureFireDAC::DeleteDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers,
                                     bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent)
{
    const TReadingScope reading(*this);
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
        if (IsTableProcessed(table->TabPhName(), table))
            UpdateZeroDatesOfTable(table->TabLgName(), table->TabPhName(), ForVorantObjects, Multilanguage,
                                   BlobStreamingXML);
        return true;
    });
}
