#pragma once

// The database structure module: the database manager whose dictionary-driven operations
// take the dictionary repository as the source of truth. It verifies every table of the
// live database, creates or upgrades the whole database in a fixed order (scripts, tables,
// predefined data, procedures, views, triggers, foreign keys), drops and re-creates views,
// procedures, foreign keys and triggers on their own, and reads the predefined rows of
// read-only tables back into the dictionary.
//
// Every statement goes to the SQL script in the order it is sent, executed or not: a dry
// run (ExecuteImmediate False) writes the script a live run sends. A failure of one table
// or object is logged with its name and the walk goes on. A view, procedure, trigger or
// foreign key is dropped only when the database holds it (where its catalogue can be read:
// Firebird), so the script of a fresh database runs without an error.
//
// The repository is read only through the borrowed connector, by queries freed on every
// way out; the module writes it only when it stores the predefined rows of a table. An
// operation reads each class of the repository once: every pass of the operation walks
// the objects that reading holds until the operation ends.

#include "DHVDbManagerFireDAC.h"

#include "ClassRegistry.h"
#include "DateUtils.h"
#include "FDCatalogue.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class TDictScript;
class TDictStoredProc;
class TDictTable;
class TDictTrigger;
class TDictView;
class TVorantConnector;
class TVorantObject;

// The source text of each database kind: views, procedures and triggers of NexusDB use
// Firebird's, and NexusDB runs no scripts (an empty text).
QString DictViewText(const TDictView *view, TSQLType kind);
QString DictStoredProcText(const TDictStoredProc *procedure, TSQLType kind);
QString DictTriggerText(const TDictTrigger *trigger, TSQLType kind);
QString DictScriptText(const TDictScript *script, TSQLType kind);
// Whether a procedure belongs to the system group: its name holds "HVF$" (letter case counts).
bool IsSystemStoredProc(const QString &procedureName);

// One line of predefined rows: the values joined with "|", numbers with ".", dates, times
// and time stamps as the repository writes them ("yyyymmdd", "hhnnsszzz", 17 digits); CLASS,
// UPDATECOUNT and UPDTIMESTAMP (any case) are left out. Answers False, with the name of the
// first field whose value holds "|", CR or LF, when the row cannot be written as a line.
bool ReadOnlyRecordLine(const TFields &Fields, QString &Line, QString &BadFieldName);
// A date, time or both of a line: the repository's digits ("yyyymmdd", "hhnnsszzz",
// "yyyymmddhhnnsszzz"), or the user's format in which older lines held them.
bool ReadOnlyRecordDateTime(const QString &Text, TDateTime &Value);

class TdmDBStructureFireDAC : public TdmHVDBManagerFireDAC
{
    Q_OBJECT

public:
    // The window's class registry creates the module with the window as owner.
    Q_INVOKABLE explicit TdmDBStructureFireDAC(const TInstanceArg &arg);
    explicit TdmDBStructureFireDAC(TComponentCore *owner = nullptr);
    ~TdmDBStructureFireDAC() override;

    TVorantConnector *DictionaryConnector() const { return FDictionaryConnector; }

    // CustomObject is the repository's connector (not owned); nil is accepted, another
    // class raises EInvalidCast "Invalid class typecast".
    void SetDictionaryParams(const QString &DictionaryDir, const QString &IniFileName, QObject *CustomObject) override;
    // A table of the repository (the one given, else the first whose physical name is
    // TableName) that is neither embedded nor a system table, and whose name no view or
    // procedure bears. Inside a whole-database loop the answer comes from one reading of
    // the repository made when the loop started.
    bool IsTableProcessed(const QString &TableName, TDictTable *Table) override;
    void FillDictDefinition(const QString &ClassName, const QString &TableName, TFieldDefs &FieldDefs,
                            TIndexDefs &IndexDefs, TStrings *DictDefaults, bool ForVorantObjects, bool Multilanguage,
                            bool BlobStreamingXML) override;
    bool IsSQLView(const QString &Name) override;
    bool IsSQLStoredProc(const QString &Name) override;
    // Always raises ERROR_IMPORT_TABLE.
    void ImportaTabella(const QString &TableName, const QString &ModuleName) override;
    bool VerifyDB(bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML, const QString &OnlyTable,
                  const QString &OnlyModule, const QString &ActiveCompany,
                  const TZBProgressEvent &ProgressEvent) override;
    // One operation: its passes share what they know the database holds, so the foreign
    // keys it drops a second time when relations are asked for are dropped once, in a dry
    // run as in a live one.
    bool DeleteDB(bool ForVorantObjects, bool UpdateRelations, bool UpdateTriggers, bool ExecuteImmediate,
                  const TZBProgressEvent &ProgressEvent) override;
    bool UpdateZeroDatesToNullDB(bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                                 const TZBProgressEvent &ProgressEvent) override;
    // The rows of each read-only table whose TimRecords is empty, one line each ended by
    // CR LF, stored in the table. A table with a value no line can hold keeps its empty
    // TimRecords and logs ERR_VALORE_NON_COPIABILE.
    bool GetReadOnlyTablesData(bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                               const TZBProgressEvent &ProgressEvent) override;
    bool ComputeViews(bool DropView, bool CreateView, bool ExecuteImmediate, const QString &ASingleModule,
                      const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent) override;
    bool ComputeStoredProc(bool DropSP, bool CreateSP, bool OnlySysSP, bool ExecuteImmediate,
                           const QString &ASingleModule, const QString &ActiveCompany,
                           const TZBProgressEvent &ProgressEvent) override;
    bool CreateDB(TUpgradeMode UpgradeMode, bool ForVorantObjects, bool Multilanguage, bool BlobStreamingXML,
                  bool UpdateViews, bool UpdateSP, bool UpdateRelations, bool UpdateTriggers, bool ExecuteScriptSQL,
                  bool ExecuteTablesToCopy, bool ExecuteTablesToReplace, bool ExecuteTablesTranslated,
                  bool ExecuteImmediate, const QString &OnlyTable, const QString &OnlyModule,
                  const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent) override;
    bool ComputeRelations(bool DropRelation, bool CreateRelation, bool ForVorantObjects, bool ExecuteImmediate,
                          const QString &OnlyTable, const QString &OnlyModule, const QString &ActiveCompany,
                          const TZBProgressEvent &ProgressEvent) override;
    bool ComputeTriggers(bool DropTrigger, bool CreateTrigger, bool ExecuteImmediate, const QString &OnlyTable,
                         const QString &OnlyModule, const QString &ActiveCompany,
                         const TZBProgressEvent &ProgressEvent) override;
    // Through the persistence framework's default connector; True for a class it lacks.
    bool ComputeIORelations(const QString &TableName, bool DropRelation, bool CreateRelation, bool ExecuteImmediate,
                            const QString &OnlyTable, const QString &OnlyModule,
                            const QString &ActiveCompany) override;
    void CreateSingleView(const QString &ViewName, bool ExecuteImmediate) override;
    void CreateSingleSP(const QString &SPName, bool ExecuteImmediate) override;
    int GetTablesCount() override;
    int GetViewsCount() override;
    int GetStoredProcCount() override;
    int GetScriptsCount() override;
    // True without a module or a company, for a module the repository lacks and for a
    // module without a company; else whether its company is the active one, letter case
    // counting.
    bool isModuleActive(const QString &AModuleName, const QString &AActiveCompany) override;

    // --- the steps of the operations

    bool ComputeTableRelations(TDictTable *Table, bool DropRelation, bool CreateRelation, bool ExecuteImmediate,
                               const TZBProgressEvent &ProgressEvent);
    // The foreign keys of the table's stored references (CLASS and ID columns).
    bool ComputeContainerRelations(TDictTable *Table, bool DropRelation, bool CreateRelation, bool ExecuteImmediate);
    bool ComputeTableTriggers(TDictTable *Table, bool DropTrigger, bool CreateTrigger, bool ExecuteImmediate,
                              const TZBProgressEvent &ProgressEvent);
    // The scripts of the type ("BCD", "BCT", "ACT", "ACD"), for the table when one is given.
    bool ExecuteScripts(const QString &ScriptType, const QString &OnlyModule, const TZBProgressEvent &ProgressEvent,
                        bool ExecuteImmediate, TDictTable *Table, const QString &ActiveCompany,
                        const QString &OnlyTable);
    void ExecuteScript(TDictScript *Script, bool ExecuteImmediate);
    // A relation to "ZBVO", "ZBSELECT" or a view is neither dropped nor created.
    void UpdateSQLRelation(bool Drop, bool Create, bool ExecuteImmediate, bool WithCheck, const QString &DelMode,
                           const QString &UpdMode, const QString &Fields, const QString &RefFields,
                           const QString &Table, const QString &RefTable, const QString &RelName);
    void UpdateSQLTrigger(bool Drop, bool Create, bool ExecuteImmediate, const QString &Body,
                          const QString &TriggerName, const QString &TableName);

protected:
    // A whole-database loop of the base module is one operation too.
    void BeginTablesWalk() override;
    void EndTablesWalk() override;

private:
    // What one operation has read of the repository, dropped when it ends.
    struct TDictionaryReading;
    // Around each operation: the outermost one starts the reading and ends it, on every
    // way out; nested ones share it. The outermost one is where an operation drops what
    // an earlier one knew of the database.
    class TReadingScope
    {
    public:
        explicit TReadingScope(TdmDBStructureFireDAC &Module) : FModule(Module) { FModule.BeginDictionaryReading(); }
        ~TReadingScope() { FModule.EndDictionaryReading(); }
        TReadingScope(const TReadingScope &) = delete;
        TReadingScope &operator=(const TReadingScope &) = delete;

    private:
        TdmDBStructureFireDAC &FModule;
    };
    void BeginDictionaryReading();
    void EndDictionaryReading();
    // Brings the table list and the catalogue up to date once in an operation, and again
    // after something ran through the connection. The connection is made anew (as
    // ReopenMetadata does) only when something ran through it, it was closed or is inside
    // a transaction since this module last refreshed it; else the catalogue is read again
    // on the same connection.
    void RefreshMetadata();
    // The catalogue read again and the table list reopened on the connection as it is;
    // False when the database could not be read so.
    bool ReloadMetadata();
    // Inside an operation, the answer Ask gave for the key the first time; else Ask's.
    bool RememberedAnswer(const QString &Key, const std::function<bool()> &Ask);

    // What a whole-database loop needs to answer IsTableProcessed by physical name.
    struct TProcessedNames
    {
        // Upper-cased physical name: whether that table is embedded or a system table.
        QHash<QString, bool> Tables;
        // Upper-cased names of the views and procedures.
        QSet<QString> ViewsAndProcedures;
    };

    // How the drop and create passes treat one class of named objects (views, procedures).
    struct TNamedObjectPasses
    {
        const char *ClassName;
        TFDCatalogueObjectKind Kind;
        QString (*DropProgress)();
        QString (*CreateProgress)();
        QString (*DropFailed)();
        QString (*CreateFailed)();
        // Logged for an object without text for the database kind, which is not created.
        QString (*NoText)();
        std::function<QString(TVorantObject *)> Name;
        std::function<QString(TVorantObject *)> ModuleName;
        // Objects outside the group are asked about but not treated.
        std::function<bool(TVorantObject *)> Selected;
        // The object's text for the database kind; empty for none.
        std::function<QString(const QString &Name)> Text;
        std::function<void(const QString &Name, QString &SQL)> DropStatement;
        std::function<void(const QString &Name, const QString &Text, QString &SQL)> CreateStatement;
    };
    TNamedObjectPasses ViewPasses(bool ExecuteImmediate);
    TNamedObjectPasses StoredProcPasses(bool OnlySysSP, bool ExecuteImmediate);
    // The drop pass, last to first, and the create pass, first to last, each only on the
    // objects the module filter and the active company let through.
    bool ComputeNamedObjects(const TNamedObjectPasses &Passes, bool Drop, bool Create, const QString &ASingleModule,
                             const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent);
    // The object's text; empty, with a warning naming the object, when it has none.
    QString CreatableText(const TNamedObjectPasses &Passes, const QString &Name);
    void CreateSingleObject(const TNamedObjectPasses &Passes, const QString &Name);
    // One drop or create of a named object (of the table, for a foreign key).
    struct TObjectStatement
    {
        TFDCatalogueObjectKind Kind;
        // The name the catalogue holds the object under.
        QString HeldName;
        QString TableName;
        bool Creates;
        QString (*Failed)();
        // The name the failure is logged with.
        QString LoggedName;
        std::function<void(QString &SQL)> Generator;
    };
    // A drop is sent only when the database holds the object; the statement is scripted,
    // the held objects follow it, and a database error is logged with the failure message.
    void SendObjectStatement(const TObjectStatement &Statement);
    // Asks the progress with the message formatted with the name, step 1; True without one.
    static bool Ask(const TZBProgressEvent &ProgressEvent, const QString &Message, const QString &Name);
    bool FiltersPass(const QString &Name, const QString &OnlyTable, const QString &ModuleName,
                     const QString &OnlyModule) const;
    // Every object of the class in Id_Help order until the visit answers False; False
    // then. Without a repository there is nothing to visit.
    bool WalkDictionary(const char *ClassName, const std::function<bool(TVorantObject *)> &Visit);
    // Every table in Id_Help order until the visit answers False; False then.
    bool WalkTables(const std::function<bool(TDictTable *)> &Visit);
    // Runs the generator and adds the statement it made to the script, also when it fails.
    void RunScripted(const std::function<void(QString &)> &Generator);
    // Runs one operation. A statement that every later one would fail with (a read-only
    // database, a full disk, a lost connection) ends it: the cause is logged once and the
    // answer is False. An operation nested in another one ends it the same way, by its answer.
    bool UnlessUnusable(const std::function<bool()> &Operation);
    // What the database holds of the objects the drop passes name.
    struct THeldObjects;
    THeldObjects &HeldObjects();
    // Whether the database holds the object (of the table, for a foreign key); True where
    // the catalogue does not list such objects: the drop is sent, as it always was.
    bool DatabaseHolds(TFDCatalogueObjectKind Kind, const QString &Name, const QString &TableName = QString());
    // Runs Send, which drops or creates the object, and keeps the held objects in step when
    // it succeeds, whether the statement ran or was only written: a dry run then drops what
    // a live run drops.
    void SendTracked(TFDCatalogueObjectKind Kind, const QString &Name, const QString &TableName, bool Creates,
                     const std::function<void()> &Send);
    // A database error of a drop or create: the error line, then the database's message.
    // In the drop phase of CreateDB it is a warning.
    void LogObjectFailure(const QString &Message, const QString &Name, const QString &Error);
    void ExecuteScriptText(const QString &ScriptName, const QString &Text, bool ExecuteImmediate);
    // What one creation or upgrade treats, and how: CreateDB's arguments.
    struct TStructureOptions
    {
        TUpgradeMode UpgradeMode;
        bool ForVorantObjects;
        bool Multilanguage;
        bool BlobStreamingXML;
        bool UpdateViews;
        bool UpdateSP;
        bool UpdateRelations;
        bool UpdateTriggers;
        bool ExecuteScriptSQL;
        bool ExecuteTablesToCopy;
        bool ExecuteTablesToReplace;
        bool ExecuteTablesTranslated;
        bool ExecuteImmediate;
        QString OnlyTable;
        QString OnlyModule;
        QString ActiveCompany;
        TZBProgressEvent ProgressEvent;
    };
    // The users' table: whether the dictionary holds it as a processed table, and whether
    // this run made or updated it without an error (written only, in a dry run).
    struct TAppUserState
    {
        bool InDictionary = false;
        bool Treated = false;
    };
    // Every step of CreateDB in its order; False when one answered False.
    bool CreateOrUpgrade(const TStructureOptions &Options);
    bool DropObjects(const TStructureOptions &Options);
    bool CreateTables(const TStructureOptions &Options, TAppUserState &AppUser);
    void ImportPredefinedData(const TStructureOptions &Options);
    bool CreateObjects(const TStructureOptions &Options);
    void ReadTableRecords(TDictTable *Table);

    TVorantConnector *FDictionaryConnector = nullptr;
    std::unique_ptr<TDictionaryReading> FReading;
    int FReadingDepth = 0;
    std::optional<TProcessedNames> FProcessedNames;
    std::unique_ptr<THeldObjects> FHeldObjects;
    bool FDropPhase = false;
    // The connection's catalogue serial when this module last refreshed the metadata.
    std::optional<int> FRefreshedSerial;
};

// Registers the class with the class registry and names it as the data module the
// database structure window creates; Finalize takes both back.
void DDBStructureFireDACInitialize();
void DDBStructureFireDACFinalize();
