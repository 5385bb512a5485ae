#pragma once

// The database manager data module: it owns one database connection and what the database
// structure window needs around it. It opens a named connection of the dictionary folder's
// connection-definition file, shows the live tables, columns, indexes and rows, collects
// every generated statement in an SQL script and every message in a counted result log, and
// drops or empties tables. The operations driven by the dictionary are abstract here; the
// structure module implements them, and the class registration below names the class the
// structure window creates.
//
// Passwords of the definitions are read only to connect: none reaches the log, the script
// or an error text. Every table name the module words into a statement of its own is a
// plain identifier, checked before anything runs.

#include "DataModule.h"
#include "DataPacket.h"
#include "FDConnection.h"
#include "StringList.h"
#include "ZBClasses.h"
#include "ZBDbLib.h"
#include "ZBMultiLanguage.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

class TDictTable;
class TFieldDef;
class TFieldDefs;
class TIndexDef;
class TIndexDefs;
class TZBClientDataSet;
class TZBFDConnection;
class TZBFDMetadata;
class TZBFDTable;

namespace DHVDbManagerFireDAC {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#define ZB_MESSAGE_BLANK(Key, Italian, English) QString Key();
#include "DHVDbManagerFireDACMessages.inc"
#undef ZB_MESSAGE_BLANK
#undef ZB_MESSAGE

// The unit's messages in catalogue order: key (a leading blank included), Italian text,
// English text. The unit registers none of them.
std::span<const TMessageText> Messages();

} // namespace DHVDbManagerFireDAC

// The packet format the data pump writes for a database kind: plain XML for NexusDB,
// UTF-8 XML for the others.
TDataPacketFormat DataPumpPacketFormat(TSQLType Kind);

// What a database kind and a connection definition's parameters decide for the module: the
// text written after every script statement and the schema of the catalogue lists.
struct TDBManagerKindSettings
{
    QString SQLScriptSeparator;
    QString MetadataSchema;
};
TDBManagerKindSettings DBManagerKindSettings(TSQLType Kind, const TStrings &Params);

// The settings a connection definition gives the module beside the connection itself.
struct TDBManagerDefinition
{
    TFDTxIsolation Isolation = xiReadCommitted;
    // "Database" as the connection opens it.
    QString Database;
    // Whether "Database" names a file the embedded engine opens itself (Firebird without a
    // server), so that the program can tell a missing file before connecting.
    bool LocalFile = false;
    // Blobs of persistent objects streamed as XML ("BlobStreamFormat" "sfXML" or empty).
    bool BlobStreamingXML = true;
    // ALTER TABLE ("UseAlterTable" other than "No"), else rebuilding through a copy.
    bool UseAlterTable = true;
    QString ActiveCompany;
};
TDBManagerDefinition DBManagerDefinition(const TStrings &Params);

class TdmHVDBManagerFireDAC : public TDataModule
{
    Q_OBJECT

public:
    explicit TdmHVDBManagerFireDAC(TComponentCore *owner = nullptr);
    ~TdmHVDBManagerFireDAC() override;

    // The components, by the names the structure window binds to.
    TZBFDConnection *SQLMetaData = nullptr;
    TZBFDTable *ZBSQLTable = nullptr;
    TZBFDMetadata *tbTabelle = nullptr;
    TZBFDMetadata *tbCampiTabella = nullptr;
    TZBFDMetadata *tbIndiciTabella = nullptr;
    TZBFDMetadata *tbIndiciTabellaCampi = nullptr;
    TZBClientDataSet *cdsDictDefinition = nullptr;
    TZBClientDataSet *cdsImportExport = nullptr;
    TZBFDTable *tbDati = nullptr;

    TStringList &LogResult() const { return *FLogResult; }
    TStringList &SQLScript() const { return *FSQLScript; }
    QString ConnectionIniFileName() const { return FConnectionIniFileName; }
    int Errors() const { return FErrors; }
    int Warnings() const { return FWarnings; }
    QString DictionaryDir() const { return FDictionaryDir; }
    QString DbConnectionName() const { return FDbConnectionName; }
    QString SQLScriptSeparator() const { return FSQLScriptSeparator; }
    // Told 0 when the table list opens, 1 for a table's columns, 2 for its indexes and 3
    // for an index's columns.
    std::function<void(int)> OnCallBackEvent;

    // --- the operations of the structure module

    virtual void SetTablesScrolling(bool Value);
    virtual bool IsTableProcessed(const QString &TableName, TDictTable *Table) = 0;
    virtual void FillDictDefinition(const QString &ClassName, const QString &TableName, TFieldDefs &FieldDefs,
                                    TIndexDefs &IndexDefs, TStrings *DictDefaults, bool ForVorantObjects,
                                    bool Multilanguage, bool BlobStreamingXML) = 0;
    virtual bool IsSQLView(const QString &Name) = 0;
    virtual bool IsSQLStoredProc(const QString &Name) = 0;
    // Reloads the process's connection definitions from the file: IniFileName in the
    // folder when it names no folder (found without regard to case), else as given. Points
    // the path macros of the dictionary at the folder. CustomObject is for descendants.
    virtual void SetDictionaryParams(const QString &DictionaryDir, const QString &IniFileName, QObject *CustomObject);
    // Writes the name=value lines into the connection's section, keeping the rest of the
    // file; the file is replaced whole or not at all.
    virtual void UpdateDictionaryParams(const QString &ConnectionName, const QString &DictionaryDir,
                                        const QString &IniFileName, const TStrings &Params);
    virtual void ImportaTabella(const QString &TableName, const QString &ModuleName) = 0;
    virtual bool VerifyDB(bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML, const QString &OnlyTable,
                          const QString &OnlyModule, const QString &ActiveCompany,
                          const TZBProgressEvent &ProgressEvent) = 0;
    virtual bool UpdateZeroDatesToNullDB(bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                                         const TZBProgressEvent &ProgressEvent) = 0;
    virtual bool GetReadOnlyTablesData(bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                                       const TZBProgressEvent &ProgressEvent) = 0;
    virtual bool ComputeViews(bool DropView, bool CreateView, bool ExecuteImmediate, const QString &ASingleModule,
                              const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent) = 0;
    virtual bool ComputeStoredProc(bool DropSP, bool CreateSP, bool OnlySysSP, bool ExecuteImmediate,
                                   const QString &ASingleModule, const QString &ActiveCompany,
                                   const TZBProgressEvent &ProgressEvent) = 0;
    virtual bool CreateDB(TUpgradeMode UpgradeMode, bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                          bool UpdateViews, bool UpdateSP, bool UpdateRelations, bool UpdateTriggers,
                          bool ExecuteScriptSQL, bool ExecuteTablesToCopy, bool ExecuteTablesToReplace,
                          bool ExecuteTablesTranslated, bool ExecuteImmediate, const QString &OnlyTable,
                          const QString &OnlyModule, const QString &ActiveCompany,
                          const TZBProgressEvent &ProgressEvent) = 0;
    virtual bool ComputeRelations(bool DropRelation, bool CreateRelation, bool ForVorantObjects, bool ExecuteImmediate,
                                  const QString &OnlyTable, const QString &OnlyModule, const QString &ActiveCompany,
                                  const TZBProgressEvent &ProgressEvent) = 0;
    virtual bool ComputeTriggers(bool DropTrigger, bool CreateTrigger, bool ExecuteImmediate, const QString &OnlyTable,
                                 const QString &OnlyModule, const QString &ActiveCompany,
                                 const TZBProgressEvent &ProgressEvent) = 0;
    virtual bool ComputeIORelations(const QString &TableName, bool DropRelation, bool CreateRelation,
                                    bool ExecuteImmediate, const QString &OnlyTable, const QString &OnlyModule,
                                    const QString &ActiveCompany) = 0;
    virtual void CreateSingleView(const QString &ViewName, bool ExecuteImmediate) = 0;
    virtual void CreateSingleSP(const QString &SPName, bool ExecuteImmediate) = 0;
    virtual int GetTablesCount() = 0;
    virtual int GetViewsCount() = 0;
    virtual int GetStoredProcCount() = 0;
    virtual int GetScriptsCount() = 0;
    // True here: every module is active.
    virtual bool isModuleActive(const QString &AModuleName, const QString &AActiveCompany);

    // --- connection

    // Closes the connection and points it at the definition; raises EIniFileException
    // (ERROR_INI_PARAMS) when the file holds no such definition, before any connection attempt.
    void InitDBParams(const QString &DbConnectionName, bool &VOBlobStreamingXML, bool &UseAlterTable,
                      QString &AActiveCompany);
    // Opens the definition's connection. A login handler is asked for "User_Name" and
    // "Password" (EAbort cancels); without one, a definition without a password asks the
    // connection layer's default login. Errors pass unchanged, the connection closed.
    void OpenDB(const QString &DbConnectionName, bool &VOBlobStreamingXML, bool &UseAlterTable,
                QString &AActiveCompany, const TFDConnectionLoginEvent &OnLoginEvent = {});
    void SetMetadataSchema();
    // Reconnects and opens the table list, so that it shows the structure as it is now.
    void ReopenMetadata();

    // --- browsing

    void OpenTableFields(const QString &TableName);
    void OpenTableIndexes(const QString &TableName);
    void SetDataTable(const QString &TableName);

    // --- log and script

    void ClearResults();
    void ClearSQLScript();
    void AppendMsg(const QString &S);
    void AppendError(const QString &S);
    void AppendWarning(const QString &S);
    void AppendMsgFmt(const QString &S, const QVariantList &Args);
    void AppendErrorFmt(const QString &S, const QVariantList &Args);
    void AppendWarningFmt(const QString &S, const QVariantList &Args);
    // The statement, the separator and an empty line.
    void AddScript(const QString &S);
    // A statement the database refused: the statement, the separator and, in place of the
    // empty line, a comment saying that it failed and why.
    void AddFailedScript(const QString &S, const QString &Error);
    // Runs the generator and adds the statement it made to the script, also when it fails
    // (marked then); a generator that refused a name made no statement, and none is added.
    void ScriptStatement(const std::function<void(QString &)> &Generator);

    // --- live structure

    // The live table's field definitions (with required flags) and index definitions into
    // ZBSQLTable, its defaults into SQLDefaultValues (one per column, in column order). A
    // missing table: both flags False and everything cleared.
    void GetSQLTableDef(const QString &TableName, bool &isSQLView, bool &isSQLSP, TStringList &SQLDefaultValues);

    // --- whole-database maintenance

    // Drops every table IsTableProcessed accepts, asking the progress callback before each;
    // False when it answers False. A failing DROP raises out of the loop.
    virtual bool DeleteDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers, bool ExecuteImmediate,
                  const TZBProgressEvent &ProgressEvent);
    // Empties every table IsTableProcessed accepts, relations and triggers dropped before
    // and created after when asked.
    bool EmptyDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers, bool ExecuteImmediate,
                 const TZBProgressEvent &ProgressEvent);
    void DeleteSQLTable(const QString &TableName, bool ExecuteImmediate);
    // Empties the table at once; nothing goes to the script.
    void EmptySQLTable(const QString &TableName);
    // The version field's value of the configuration table's first row; EDatabaseError
    // DBVERSION_NOT_FOUND when there is none.
    QString GetDbVersion(const QString &ConfigTableName, const QString &VersionFieldName);
    // Creates or updates the whole database with every step; True when it ran to its end
    // without an error logged (warnings allowed).
    bool UpgradeDatabaseStructure(TUpgradeMode UpgradeMode, bool ForVorantObjects, bool MultiLanguage,
                                  bool BlobStreamingXML, bool ExecuteImmediate, const QString &ASingleTable,
                                  const QString &ASingleModule, const QString &AActiveCompany,
                                  const TZBProgressEvent &ProgressEvent);

    // --- structure comparison and evolution, one dictionary table at a time

    // The dictionary's definitions of the class's table into cdsDictDefinition (defaults
    // into DictDefaults) and the live table's into ZBSQLTable (defaults into LiveDefaults),
    // both brought to the forms the database kind keeps.
    void PrepareTableDefs(const QString &ClassName, const QString &TableName, TStringList &DictDefaults,
                          TStringList &LiveDefaults, bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                          bool &isSQLView, bool &isSQLSP);
    // Logs how the live table differs from the dictionary (VERIFICA_TABELLA_FALLITA and the
    // differences); errors other than database errors pass.
    void VerifyTable(const QString &ClassName, const QString &TableName, bool ForVorantObjects, bool Multilanguage,
                     bool BlobStreamingXML);
    // Creates the table, rebuilds it through the copy "APP_" + table or alters it, then
    // creates the indexes it lacks; every statement goes to the script. A failure is logged
    // (CREA_AGGIORNA_TABELLA_FALLITA) and leaves the table with its rows as it was; should
    // the restoring fail too, ERR_RIPRISTINO_TABELLA_FALLITO says where the rows are.
    void UpdateTableStructure(TUpgradeMode UpgradeMode, const QString &ClassName, const QString &TableName,
                              const QString &TableSpace, bool ForVorantObjects, bool Multilanguage,
                              bool BlobStreamingXML, bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent);
    // Brings the live columns to the dictionary's with ALTER TABLE statements, inside one
    // transaction when they run. Both lists are needed; every name must be a plain
    // identifier before any statement is made.
    void AlterSQLTable(const QString &TableName, const TFieldDefs *LiveDefs, const TFieldDefs *DictDefs,
                       const TStrings &DictDefaults, const TStrings &LiveDefaults, bool ExecuteImmediate);
    // Sets the zero dates of the table's optional date columns to NULL and logs what it
    // did or why it did not (AGGIORNA_CAMPI_DATA_ZERO, a plain line, no error).
    void UpdateZeroDatesOfTable(const QString &ClassName, const QString &TableName, bool ForVorantObjects,
                                bool Multilanguage, bool BlobStreamingXML);

    // The column statements of the connection's database kind; empty for a kind without one.
    // Raises ERROR_FIELDDEF_NOT_ASSIGNED without a field.
    QString AddColumnSQL(const QString &TableName, const TFieldDef *FieldDef, const QString &DefaultValue,
                         bool WithNullability);
    QString RenameColumnSQL(const QString &TableName, const QString &OldName, const QString &NewName);
    QString DropColumnSQL(const QString &TableName, const QString &ColumnName);
    // The column as ADD words it: name, type, default part and null part.
    QString ColumnDefinitionSQL(const TFieldDef *FieldDef, const QString &DefaultValue, bool WithNullability);
    QString CopyColumnSQL(const QString &TableName, const QString &TargetColumn, const QString &SourceColumn);
    // SQL Server repeats the column's type, taken from DictDefs (nil: cdsDictDefinition's);
    // a column missing there raises ERROR_RETRIEVING_FIELD_INFO.
    QString NotNullColumnSQL(const QString &TableName, const QString &ColumnName, const TFieldDefs *DictDefs = nullptr);
    QString NullabilityColumnSQL(const QString &TableName, const QString &ColumnName, const TFieldDef &DictField);
    QString AlterColumnTypeSQL(const QString &TableName, const QString &ColumnName, const TFieldDef &DictField);
    // Sets a column default; a database error is logged as a plain line and swallowed.
    void AddDefaultValue(const QString &ColumnName, const QString &TableName, const QString &DefaultValue,
                         TFieldType DataType, const QString &ConstraintName, bool ExecuteImmediate, QString &SQL);
    // Drops a column default; a database error is swallowed.
    void DropDefaultValue(const QString &ColumnName, const QString &TableName, const QString &ConstraintName,
                          bool ExecuteImmediate, QString &SQL);

    // --- data pump: one client-dataset XML file per table

    // The live table's rows into the dataset; a view or a stored procedure raises
    // OPERAZIONE_VISTA_NON_CONSENTITA.
    void LoadTableIntoDataSet(TZBClientDataSet *DataSet, const QString &TableName);
    // The table's rows into the file, plain XML on NexusDB and UTF-8 XML elsewhere.
    void ExportToClientDataSet(const QString &TableName, const QString &FileName);
    // The file's rows into the table the file is named after. A file that cannot be read
    // logs COPIA_TABELLA_FALLITA and raises; a failed table answers through the log, or with
    // RaiseError an EDatabaseError carrying the whole log. AConnection nil: the module's own.
    // False when "append if empty" found rows in the table: nothing was imported, and the
    // log says so.
    bool ImportFromClientDataSet(const QString &FileName, TZBAppendMode AppendMode, TFDConnection *AConnection,
                                 bool RaiseError);
    // One file per processed table, named after it with ".xml", into DataPumpPath (ending
    // with a delimiter). False when the progress callback answers False.
    bool ExportXMLTablesFromDB(const QString &DataPumpPath, bool ExecuteImmediate,
                               const TZBProgressEvent &ProgressEvent);
    // Every "*.xml" file of DataPumpPath, in name order, relations and triggers dropped
    // before and created after when asked. False when the progress callback or a relation
    // or trigger step answers False.
    bool ImportXMLTablesIntoDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers,
                               const QString &DataPumpPath, TZBAppendMode AppendMode, bool ExecuteImmediate,
                               const TZBProgressEvent &ProgressEvent);
    // The dataset's rows from its current one into the table, in one transaction (the
    // caller's when one is open): a database error or a name that is not a plain
    // identifier leaves the table as it was, logs three lines and answers False. "Append if
    // empty" into a table with rows logs that nothing was imported and answers True.
    bool ImportDataSetRows(const QString &TableName, TZBClientDataSet *DataSet, TFDConnection *AConnection,
                           TZBAppendMode AppendMode);
    // Gives the next row's values in the order of the import's fields, each as its field
    // keeps it (an invalid QVariant is null); false after the last row.
    using TImportRowReader = std::function<bool(QVector<QVariant> &Values)>;

    // The data-pump folders, each ending with "/".
    QString GetTablesToCopyPathDelim() const;
    QString GetTablesToReplacePathDelim() const;
    QString GetTablesTranslatedPathDelim() const;

protected:
    // Around each whole-database loop that asks IsTableProcessed without a table: what
    // the answers need can be read once for the loop and dropped at its end.
    virtual void BeginTablesWalk() {}
    virtual void EndTablesWalk() {}
    class TTablesWalk
    {
    public:
        explicit TTablesWalk(TdmHVDBManagerFireDAC &Module) : FModule(Module) { FModule.BeginTablesWalk(); }
        ~TTablesWalk() { FModule.EndTablesWalk(); }
        TTablesWalk(const TTablesWalk &) = delete;
        TTablesWalk &operator=(const TTablesWalk &) = delete;

    private:
        TdmHVDBManagerFireDAC &FModule;
    };

    void DataModuleCreate(QObject *Sender);
    void DataModuleDestroy(QObject *Sender);

private:
    void CreateComponents();
    void SQLMetaDataAfterConnect();
    void SQLMetaDataBeforeDisconnect();
    void CallBack(int Value) const;
    void tbTabelleBeforeClose();
    void tbTabelleAfterScroll();
    void tbIndiciTabellaAfterScroll();
    TSQLType DatabaseKind() const;
    TStringList DefinitionParams() const;
    // Closes and opens the connection (the first step of every maintenance loop).
    void Reconnect();
    // Drops (or creates) the relations and then the triggers, each when asked; False as
    // soon as one answers False.
    bool ComputeRelationsAndTriggers(bool Drop, bool UpdateRelations, bool UpdateTriggers, bool ForVorantObjects,
                                     bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent);
    struct TTableRebuild;
    void RebuildSQLTable(TTableRebuild &Rebuild, const TZBProgressEvent &ProgressEvent, QString &RestoreFailure);
    void RestoreSQLTable(TTableRebuild &Rebuild);
    void CheckRequiredColumnsFilled(const QString &TableName, const TFieldDefs &LiveDefs, const TFieldDefs &DictDefs,
                                    const TStrings &DictDefaults);
    void AddNewColumns(const QString &TableName, const TFieldDefs &LiveDefs, const TFieldDefs &DictDefs,
                       const TStrings &DictDefaults, bool ExecuteImmediate);
    void DropOldColumns(const QString &TableName, const TFieldDefs &LiveDefs, const TFieldDefs &DictDefs,
                        const TStrings &LiveDefaults, bool ExecuteImmediate);
    void ChangeColumns(const QString &TableName, const TFieldDefs &LiveDefs, const TFieldDefs &DictDefs,
                       const TStrings &DictDefaults, const TStrings &LiveDefaults, bool ExecuteImmediate);
    // The rows whose date is the zero date, set to NULL at once; answers their number.
    int SetZeroDatesToNull(const QString &TableName, const QString &ColumnName);
    // Runs the statement when asked (an empty one never) and adds it to the script.
    void ExecuteAndScript(const QString &Statement, bool ExecuteImmediate);
    // Drops an index that differs from the dictionary's (LiveIndexes nil: none is held) and
    // creates it. A failure is logged with the index's name and error: the table's other
    // indexes are still made.
    void UpdateTableIndex(const QString &TableName, const TIndexDef &DictIndex, const TIndexDefs *LiveIndexes,
                          const TFieldDefs &DictFields, bool ExecuteImmediate);
    // The statements a table that could not be made would have got, written as not run, so
    // that the script holds what a dry run writes.
    void ScriptIndexesNotRun(const QString &TableName, const TIndexDefs &DictIndexes, const QString &Reason);
    // Runs the generators inside one transaction when asked, else each on its own, adding
    // each statement to the script; on a failure inside the transaction every statement it
    // undid is marked with the failure.
    void ScriptInTransaction(bool OneTransaction, std::initializer_list<std::function<void(QString &)>> Generators);
    // The statement, the separator and the mark in place of the empty line.
    void AddMarkedScript(const QString &S, const QString &Mark);
    // Asks the callback, then runs the statement of each processed table of the list,
    // adding it to the script. False when the callback answers False.
    bool ForEachProcessedTable(const std::function<QString(const QString &)> &Message,
                               const std::function<void(const QString &, QString &)> &Statement,
                               const TZBProgressEvent &ProgressEvent);

    // The rows the reader gives into the table, as ImportDataSetRows tells; a database error
    // of the reader (a fault of the packet) fails the same way, logging two lines.
    bool ImportRows(const QString &TableName, const TFields &Fields, TFDConnection *AConnection,
                    TZBAppendMode AppendMode, const TImportRowReader &ReadRow);

    QString FDbConnectionName;
    std::unique_ptr<TStringList> FLogResult;
    std::unique_ptr<TStringList> FSQLScript;
    QString FConnectionIniFileName;
    bool FtbTabelleScrolling = false;
    int FErrors = 0;
    int FWarnings = 0;
    QString FDictionaryDir;
    QString FSQLScriptSeparator;
    // Whether the last import found its table not empty under "append if empty".
    bool FNothingImported = false;
};

// The data-module class the structure window creates (through the class registry, the
// window as owner); nil until the structure module's start-up stores it.
void SetDBManagerClass(TClass AClass);
TClass GetDBManagerClass();
