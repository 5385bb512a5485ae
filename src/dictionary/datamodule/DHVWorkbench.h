#pragma once

// The central data module: the main window sees the open dictionary only through it. It
// owns the repository connection (an XML files accessor and the connector over it), a
// selector per dictionary list and an exposer per part of the current table, each with a
// data source, the object cache that holds one reference to every dictionary object while
// a repository is open, and the generators' result log with its counters.
//
// The components are made by the constructor, in the order the windows and translation
// files know them, with their persistent fields; their names are the ones the main
// window's controls bind to. Browsing and editing (current objects, filters, sort order,
// insert defaults, what a post or delete stores, the notifications) live in
// DHVWorkbenchEditing.cpp.

#include "DHVWorkbenchGenerators.h"
#include "DataModule.h"
#include "DataSet.h"
#include "DictLoading.h"
#include "Fields.h"
#include "StringList.h"
#include "ZBClasses.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class TDictModule;
class TDictScript;
class TDictStoredProc;
class TDictTable;
class TDictView;
class TFormTranslatorVCL;
class TImageList;
class TIndexDef;
class TIndexDefs;
class TModuleStorageFolders;
class TVorantXMLConnector;
class TZBDataSource;
class TZBVorantExposer;
class TZBVorantSelector;
class TZBXMLFilesAccessor;

// The module picker of the shell: shows the name as initial search text; True with the
// picked module's name in it on confirmation, False (the name unchanged) otherwise.
using TSelectModuleDialog = std::function<bool(QString &ModuleName)>;
// Set by the shell; unset, the picker answers False as a cancel does.
void SetSelectModuleDialog(TSelectModuleDialog Dialog);
bool SelectModuleDialog(QString &ModuleName);

class TdmHVWorkbench : public TDataModule
{
    Q_OBJECT

public:
    explicit TdmHVWorkbench(TComponent *AOwner = nullptr);
    ~TdmHVWorkbench() override;

    // ---- Components, in creation order
    TZBVorantSelector *tbTables = nullptr;
    TZBVorantExposer *tbFields = nullptr;
    TZBVorantExposer *tbIndex = nullptr;
    TZBVorantExposer *tbRelations = nullptr;
    TZBVorantExposer *tbTriggers = nullptr;
    TZBVorantSelector *tbStoredProc = nullptr;
    TZBVorantSelector *tbViews = nullptr;
    TZBVorantSelector *tbModels = nullptr;
    TZBDataSource *dsTables = nullptr;
    TZBDataSource *dsFields = nullptr;
    TZBDataSource *dsIndex = nullptr;
    TZBDataSource *dsRelations = nullptr;
    TZBDataSource *dsTriggers = nullptr;
    TZBDataSource *dsStoredProc = nullptr;
    TZBDataSource *dsViews = nullptr;
    TZBDataSource *dsModels = nullptr;
    TZBVorantExposer *tbLayouts = nullptr;
    TZBDataSource *dsLayouts = nullptr;
    TZBVorantSelector *tbKind = nullptr;
    TZBVorantSelector *tbType = nullptr;
    TZBVorantSelector *tbTpTrigger = nullptr;
    TZBXMLFilesAccessor *faDictXML = nullptr;
    TVorantXMLConnector *vcDictXML = nullptr;
    TZBDataSource *dsTpTrigger = nullptr;
    TZBDataSource *dsTbType = nullptr;
    TZBDataSource *dsTbKind = nullptr;
    TImageList *LanguageList = nullptr;
    TZBVorantSelector *tbScripts = nullptr;
    TZBDataSource *dsScripts = nullptr;
    TZBVorantSelector *tbtpScripts = nullptr;
    TZBDataSource *dstpScripts = nullptr;

    // ---- Flags for the callers (all False, 0 or empty at creation)
    bool Deleting = false;
    bool Modifying = false;
    bool Inserting = false;
    // Set by the main window while a generator walks the lists; the module never reads it.
    bool Computing = false;
    // Field number or layout name the cursor returns to after a field or layout delete.
    int LastFldNumFld = 0;
    QString LastLayLgName;

    // ---- Repository
    // Closes what is open, then opens the repository of the folder (with trailing
    // delimiter): connect, load the cache, seed the look-ups, open the lists.
    // EVorantAccessError ERR_OPEN_DICTIONARY on failure, with nothing left open.
    void OpenXMLRepository(const QString &DictionaryDir);
    // Harmless when nothing is open.
    void CloseXMLRepository();
    bool Connected() const;

    // The process-wide dictionary folder, with its trailing delimiter; empty for none.
    QString DictionaryDir() const;
    // Stores the folder and reads its settings (nothing happens for the stored value).
    void SetDictionaryDir(const QString &Value);
    // The name of the dictionary folder's parent folder; empty when there is none.
    QString ProjectName() const;

    TFormTranslatorVCL *FormTranslatorVCL();
    const TDictObjectList &DictCacheList() const { return FDictCacheList; }
    // The help generators look classes up through the cache and keep what they load in it.
    TDictObjectList &DictCacheList() { return FDictCacheList; }

    // ---- The generators' result log and its counters
    TStringList &LogResult() { return *FLogResult; }
    int Errors() const { return FErrors; }
    void SetErrors(int Value) { FErrors = Value; }
    int Warnings() const { return FWarnings; }
    void SetWarnings(int Value) { FWarnings = Value; }

    // ---- Current objects (none when the list is empty)
    TDictTable *CurrentTable() const;
    TDictModule *CurrentModule() const;
    TDictStoredProc *CurrentProc() const;
    TDictView *CurrentView() const;
    TDictScript *CurrentScripts() const;

    // ---- Lists and state
    bool ModuleFilterEnabled() const { return FModuleFilterEnabled; }
    void SetModuleFilterEnabled(bool Value);
    QString TableFilter() const { return FTableFilter; }
    void SetTableFilter(const QString &Value);
    QString CurrentTableIndexField() const { return FCurrentTableIndexField; }
    void SetCurrentTableIndexField(const QString &Value);
    // The highest Id_help among the table selector's objects, 0 when none.
    int LastTableNumber() const;
    void RefreshData();
    bool isUpdatesPending() const;
    bool isTableGroupDataSet(const TDataSet *DataSet) const;
    void FullDisableControls();
    void FullEnableControls();

    const TDataSetNotifyEvent &NotifyDataSetScroll() const { return FNotifyDataSetScroll; }
    void SetNotifyDataSetScroll(TDataSetNotifyEvent Value) { FNotifyDataSetScroll = std::move(Value); }
    const TDataSetNotifyEvent &NotifyDataSetPost() const { return FNotifyDataSetPost; }
    void SetNotifyDataSetPost(TDataSetNotifyEvent Value) { FNotifyDataSetPost = std::move(Value); }
    const TDataSetNotifyEvent &NotifyDataSetDelete() const { return FNotifyDataSetDelete; }
    void SetNotifyDataSetDelete(TDataSetNotifyEvent Value) { FNotifyDataSetDelete = std::move(Value); }

    // ---- Generators (DHVWorkbenchGenerators.cpp): run the drivers the generators library
    // registered at its start; EDictionaryError when none is. False when the progress
    // answered False.
    bool GeneraVOUnits(const TZBProgressEvent &ProgressEvent, const QString &VOChildClassPrefix,
                       const QString &DictionaryDir, const QString &DBLanguages);
    bool GeneraModelsBrantle(const TZBProgressEvent &ProgressEvent, const QString &LBrantleDirectory);
    // Whether the model generator keeps a model for the table (by class name).
    void AllowModelForTable(const QString &ATableName, bool &AAllow);

    // ---- Further operations
    // "Sì" or "No", fixed Italian texts.
    static QString DecodeTrueFalse(bool TrueFalse);
    // Text handler for flags stored as "T"/"F": the translated yes or no for display.
    void FLAGGetText(TField *Sender, QString &Text, bool DisplayText);
    // A new automatic kind empties the trigger's table and field without their handlers.
    void tbTriggersFldChange(TField *Sender);
    bool isTriggerAuto() const;
    bool isLayoutObjectElenco() const;
    bool isLayoutObjectMappa() const;
    // False only when the table list is open and has records.
    bool isXMLRepositoryEmpty() const;

    // ---- Dictionary operations (DHVWorkbenchOperations.cpp). They store with caFail and no
    // transaction: what was stored before a failure stays stored.
    // tbTables: swaps the help ids of the current table and its neighbour and stores both.
    // tbFields: moves the current field one place inside its table and stores the table;
    // the container's index error, before anything is stored, at either end. Any other
    // dataset: nothing.
    void RecordMove(bool Up, TDataSet *DataSet);
    // Recomputes the current table's part help ids and stores it; nothing without a table.
    void AssignIdHelp();
    // The object moves itself into the module: its id and parts stay, and its file exists at
    // every step. EDictionaryError ERR_MODULO_NON_TROVATO, before anything changes, for a
    // module the repository lacks; a failed store restores both modules' listings and the
    // object's module name; an old file that cannot be deleted raises an error naming it.
    void ChangeModuleOfCurrentTable(const QString &NewModuleName);
    void ChangeModuleOfCurrentProcedure(const QString &NewModuleName);
    void ChangeModuleOfCurrentViste(const QString &NewModuleName);
    void ChangeModuleOfCurrentScripts(const QString &NewModuleName);
    // Puts the module list on the class's module and the table list on the class: True.
    // EDatabaseError ERR_CLASSE_NON_TROVATA for a class the repository or the table list
    // lacks, ERR_MODULO_NON_TROVATO for a module the module list lacks.
    bool JumpToClass(const QString &ClassName);
    // The class name of the first table with that physical name (case ignored); empty when none.
    QString GetClassName(const QString &TableName) const;
    // Renames the current table's "ID" attributes (exactly that case) to "Id", posting each.
    void AggiornaIdproperty();
    // Gives every read-and-write container the read-only kind, storing every table; False
    // when the progress callback stops it.
    bool UpdateContainersToVirtual(const TZBProgressEvent &ProgressEvent);
    // Fills empty second-language descriptions of tables and fields, and the second column
    // titles and edit captions of those fields (at most 30 characters), by machine
    // translation from the interface's language; each field and table is stored as it is
    // done. A class name limits it to that table, with progress per field; otherwise
    // progress per table. False when the progress callback stops it; a failed request
    // raises the translation client's error, with what came before it stored.
    bool UpdateTranslations(const QString &AClassName, const TZBProgressEvent &ProgressEvent);
    // A copy of the current table (no physical name, help id 0) added to the table list,
    // which is left editing it: nothing is stored until the post.
    void CloneEditCurrentTable();
    // Builds or completes the table of that physical name from field definitions, takes
    // descriptions, sizes and types from the same table of another connector when given,
    // and stores it. A new table takes the next table number. A failure leaves the stored
    // table and the number as they were.
    void AddNewTableDefinition(const QString &ClassName, const QString &TableName, const QString &ModuleName,
                               const TFieldDefs &FieldDefs, const TIndexDefs &IndexDefs, int &ALastTableNumber,
                               const QString &ParentClassName, TVorantConnector *AConnector);
    // The table's field of the definition's name, made when missing and filled from the
    // definition through the model's writers; "Class" and "UpdateCount" are skipped. A
    // failure leaves the table's fields as they were.
    void AddFieldDefinition(TDictTable *DictTable, const TFieldDef &FieldDef);
    // Appends the index to the current table through tbIndex and posts it. EDictionaryError
    // for a name over 30 characters, a field list over 200 or a primary key that is not
    // unique, each before any record is made; any failure leaves no record.
    void AddIndexDefinition(const QString &TableName, const TIndexDef &IndexDef);
    // False with 0 when no table has that id; otherwise True with the display width of the
    // table's field named "FldPhName", 0 without one.
    bool GetTableDXLength(const QString &TableName, int &DxLength);

    // ---- Event handlers of the datasets
    void tbModelsAfterScroll(TDataSet *DataSet);
    void tbTablesAfterScroll(TDataSet *DataSet);
    void tbTablesBeforeInsert(TDataSet *DataSet);
    void tbTablesAfterInsert(TDataSet *DataSet);
    void tbTablesBeforePost(TDataSet *DataSet);
    void tbTablesAfterPost(TDataSet *DataSet);
    void tbTablesAfterDelete(TDataSet *DataSet);
    void tbTablesFilterRecord(TDataSet *DataSet, bool &Accept);
    // The same answer from the table itself, so that a module step reads no record of the
    // tables of other modules.
    void tbTablesFilterObject(QObject *Object, bool &Accept) const;
    void vsTablesCompare(QObject *Sender, QObject *AObject1, QObject *AObject2, int &Compare);
    void tbFieldsAfterScroll(TDataSet *DataSet);
    void tbIndexAfterScroll(TDataSet *DataSet);
    void tbTriggersAfterScroll(TDataSet *DataSet);
    void tbRelationsAfterScroll(TDataSet *DataSet);
    void tbRelationsBeforeInsert(TDataSet *DataSet);
    void tbRelationsAfterInsert(TDataSet *DataSet);
    void tbLayoutsAfterScroll(TDataSet *DataSet);
    void tbLayoutsAfterInsert(TDataSet *DataSet);
    void AfterDetailPost(TDataSet *DataSet);
    void AfterDetailDelete(TDataSet *DataSet);
    void tbStoredProcAfterScroll(TDataSet *DataSet);
    void tbStoredProcBeforePost(TDataSet *DataSet);
    void tbStoredProcFilterRecord(TDataSet *DataSet, bool &Accept);
    void tbViewsAfterScroll(TDataSet *DataSet);
    void tbViewsBeforePost(TDataSet *DataSet);
    void tbViewsFilterRecord(TDataSet *DataSet, bool &Accept);
    void tbScriptsAfterScroll(TDataSet *DataSet);
    void tbScriptsBeforePost(TDataSet *DataSet);
    void tbScriptsAfterDelete(TDataSet *DataSet);
    void tbScriptsFilterRecord(TDataSet *DataSet, bool &Accept);

protected:
    // Registers the module with its translator under its name, once its components exist.
    void ReadState();

private:
    // ---- Construction (DHVWorkbench.cpp)
    void CreateComponents();
    void CreatePersistentFields(TDataSet *DataSet);
    void BindEvents();
    void LoadLanguagePictures();
    void DataModuleCreate(QObject *Sender);
    void DataModuleDestroy(QObject *Sender);
    void DictXMLStorageInfo(const QString &ClassName, const QString &ObjectId, QString &StorageFolder);
    void OpenLists();
    void DetachParts();
    // Shows the table's parts in the five part lists (none without a table).
    void ShowTableParts(TDictTable *Table);

    // ---- Browsing and editing (DHVWorkbenchEditing.cpp)
    void NotifyScroll(TDataSet *DataSet);
    void ApplyListFilter(TDataSet *DataSet);
    bool ListFiltered(const TDataSet *DataSet) const;
    bool RecordOfCurrentModule(TDataSet *DataSet) const;
    bool OfCurrentModule(const QString &ModuleName) const;
    void AssignModuleOnPost(TField *ModuleField);
    void StoreCurrentTable();
    QVariant CompareValue(const QObject *Object);

    std::unique_ptr<TStringList> FLogResult;
    int FErrors = 0;
    int FWarnings = 0;
    TFormTranslatorVCL *FFormTranslatorVCL = nullptr;
    TFieldType FCompareDataType = ftUnknown;
    QString FCurrentTableIndexField;
    // The sort property of the last class compared (-1: none), found once per class.
    const QMetaObject *FCompareClass = nullptr;
    int FCompareProperty = -1;
    int IDHelpRel = 0;
    TDataSetNotifyEvent FNotifyDataSetScroll;
    TDataSetNotifyEvent FNotifyDataSetPost;
    TDataSetNotifyEvent FNotifyDataSetDelete;
    TDictObjectList FDictCacheList;
    // While a repository opens: the modules' listings, read once (no module changes then).
    std::unique_ptr<TModuleStorageFolders> FOpeningFolders;
    bool FModuleFilterEnabled = false;
    int FLastTableNumber = 0;
    QString FTableFilter;
};

// The process's central data module, set by the program's start.
extern TdmHVWorkbench *dmHVWorkbench;
