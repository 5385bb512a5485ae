/*
 * Builds the workbench's central data module from constant settings tables, and opens and closes
 * the XML repository it works on. The constructor makes the datasets with their persistent fields,
 * joins the selectors to the connector and the connector to the files accessor, binds the events,
 * then runs the create handler and the translation. Opening a repository connects, fills the
 * object cache, prepares the look-ups and opens the lists, in that order; closing detaches the
 * datasets before the cached objects go, and also serves reopening, failed opens and destruction.
 * While an open runs, FOpeningFolders answers the accessor's questions about storage folders; at
 * other times the live module listings do.
 */
#include "DHVWorkbench.h"

#include "DHVWorkbenchFields.h"
#include "DictModules.h"
#include "DictReferenceCheck.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"

#include "Exceptions.h"
#include "FilePaths.h"
#include "Format.h"
#include "FormTranslatorVCL.h"
#include "ImageList.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBDB.h"
#include "ZBFields.h"
#include "ZBVorantPresentation.h"
#include "ZBVorantXML.h"

#include <QFileInfo>

#include <new>

// Neither the constructor nor the destructor touches this pointer: it stays null until code
// outside the class assigns it, and whoever deletes the module must also reset it.
TdmHVWorkbench *dmHVWorkbench = nullptr;

namespace {

// A static inside a function is constructed at the first call, so the dialog can be set from
// another unit's static initialisation without depending on the order of the units.
TSelectModuleDialog &SelectModuleDialogHook()
{
    static TSelectModuleDialog hook;
    return hook;
}

// ---- The components' settings, as data

struct TSelectorSettings
{
    const char *Name;
    const char *CommandLine1;
    const char *CommandLine2;  // nullptr = one line
    const char *ObjectClassName; // nullptr = none
    const char *OrderByClause;   // nullptr = none
    bool Sorted;
    bool ObjectFields; // foObjects and foThorough
};

struct TExposerSettings
{
    const char *Name;
    const char *ContainerName;
    const char *ObjectClassName;
};

constexpr TExposerSettings FieldsExposer{"tbFields", "DictFields", "TDictField"};
constexpr TExposerSettings IndexExposer{"tbIndex", "DictIndexes", "TDictIndex"};
constexpr TExposerSettings RelationsExposer{"tbRelations", "DictRelations", "TDictRelation"};
constexpr TExposerSettings TriggersExposer{"tbTriggers", "DictTriggers", "TDictTrigger"};
constexpr TExposerSettings LayoutsExposer{"tbLayouts", "DictLayouts", "TDictLayout"};

constexpr TSelectorSettings TablesSelector{"tbTables", "SELECT * FROM TDictTable", nullptr, "TDictTable", nullptr,
                                           true, false};
// The order is given twice, as the second command line and in OrderByClause, and likewise for the
// views and the scripts; a change of sort field has to touch both.
constexpr TSelectorSettings StoredProcSelector{"tbStoredProc", "SELECT * FROM ANY TDictStoredProc", " ORDER BY Id_Help",
                                               nullptr, "Id_Help", true, false};
constexpr TSelectorSettings ViewsSelector{"tbViews", "SELECT * FROM ANY TDictView", " ORDER BY Id_Help", nullptr,
                                          "Id_Help", true, false};
constexpr TSelectorSettings ModelsSelector{"tbModels", "SELECT * FROM TDictModule", nullptr, "TDictModule", nullptr,
                                           false, false};
constexpr TSelectorSettings KindSelector{"tbKind", "SELECT * FROM TDictFieldKind", nullptr, nullptr, nullptr, false,
                                         true};
constexpr TSelectorSettings TypeSelector{"tbType", "SELECT * FROM TDictFieldType", nullptr, nullptr, nullptr, false,
                                         true};
constexpr TSelectorSettings TpTriggerSelector{"tbTpTrigger", "SELECT * FROM TDictTriggerType", nullptr, nullptr,
                                              nullptr, false, true};
constexpr TSelectorSettings ScriptsSelector{"tbScripts", "SELECT * FROM ANY TDictScript", " ORDER BY Id_Help",
                                            nullptr, "Id_Help", true, true};
constexpr TSelectorSettings TpScriptsSelector{"tbtpScripts", "SELECT * FROM TDictScriptType", nullptr, nullptr,
                                              nullptr, false, true};

// Shared by the exposers and by the selectors whose ObjectFields is true, so a change here reaches
// both kinds of dataset.
constexpr TVorantExposerFieldOptions ObjectFieldOptions{foObjects | foThorough};

// LoadLanguagePictures adds these in array order, so the position here becomes the picture's index
// in LanguageList: 0 for the first, 1 for the second. Append new pictures at the end to keep the
// existing indexes.
const char *const LanguagePictures[] = {":/datamodule/LanguageITA.png", ":/datamodule/LanguageENG.png"};

// ---- Persistent fields

QString FieldComponentName(const QString &DataSetName, const char *FieldName)
{
    // The dots go because a component name must be a plain identifier: dataset "tbFields" with
    // field "Size.Max" gives "tbFieldsSizeMax". Two field names of one dataset that differ only in
    // their dots would therefore get the same component name.
    return DataSetName + QString::fromUtf8(FieldName).remove(QLatin1Char('.'));
}

// The kind's format unless the declaration gives one ("" = none).
QString FormatOf(const char *Declared, const char *KindDefault)
{
    return QString::fromUtf8(Declared ? Declared : KindDefault);
}

// Makes the field of the class that fits the declared kind and sets what depends on that kind;
// ApplyFieldSettings adds the rest. Owner frees the field. A kind added to the enum needs its own
// case here, because the caller uses the result at once and the fall-through answer is null.
TField *NewField(const TWorkbenchFieldDecl &Decl, TComponent *Owner)
{
    switch (Decl.Kind) {
    case TWorkbenchFieldKind::String: {
        auto *Field = new TZBStringField(Owner);
        // A size of 0 or less means that none was declared, and the field class keeps its own
        // default.
        if (Decl.Size > 0)
            Field->SetSize(Decl.Size);
        return Field;
    }
    case TWorkbenchFieldKind::Integer: {
        auto *Field = new TZBIntegerField(Owner);
        Field->SetDefaultFormat(false);
        // With no declared format 1234567 shows as 1,234,567, in the separators in force; a
        // declaration of "" shows the bare number instead.
        Field->SetDisplayFormat(FormatOf(Decl.DisplayFormat, "#,##0"));
        return Field;
    }
    case TWorkbenchFieldKind::Boolean:
        return new TZBBooleanField(Owner);
    case TWorkbenchFieldKind::Memo: {
        auto *Field = new TZBMemoField(Owner);
        Field->SetBlobType(ftMemo);
        return Field;
    }
    case TWorkbenchFieldKind::Float: {
        auto *Field = new TZBFloatField(Owner);
        Field->SetDefaultFormat(false);
        Field->SetDisplayFormat(FormatOf(Decl.DisplayFormat, "#,##0.00"));
        return Field;
    }
    case TWorkbenchFieldKind::DateTime: {
        auto *Field = new TZBDateTimeField(Owner);
        Field->SetDisplayFormat(FormatOf(Decl.DisplayFormat, "dd/mm/yyyy hh:mm:ss"));
        // The mask is settled here and not in ApplyFieldSettings, because a date has a default: a
        // null declaration takes this mask, while "" removes it. The default mask covers the date
        // alone, although the display format also shows the time.
        Field->SetEditMask(FormatOf(Decl.EditMask, "!99/99/9999;1; "));
        return Field;
    }
    }
    return nullptr;
}

// Copies onto the field only what the declaration states; a null text, a false flag or the default
// alignment leaves the value that the field class started with.
void ApplyFieldSettings(TField *Field, const TWorkbenchFieldDecl &Decl)
{
    Field->SetFieldName(QString::fromUtf8(Decl.FieldName));
    if (Decl.DisplayLabel)
        Field->SetDisplayLabel(QString::fromUtf8(Decl.DisplayLabel));
    // NewField has already given date fields their mask, default included. For the other kinds
    // null means no mask at all.
    if (Decl.EditMask && Decl.Kind != TWorkbenchFieldKind::DateTime)
        Field->SetEditMask(QString::fromUtf8(Decl.EditMask));
    if (Decl.ReadOnly)
        Field->SetReadOnly(true);
    // Left alignment counts as not declared, so a field class that aligns its values differently
    // by itself keeps its own alignment.
    if (Decl.Alignment != taLeftJustify)
        Field->SetAlignment(Decl.Alignment);
}

} // namespace

// Replaces the dialog set before. An empty function is accepted and brings back the behaviour of
// an unset picker.
void SetSelectModuleDialog(TSelectModuleDialog Dialog)
{
    SelectModuleDialogHook() = std::move(Dialog);
}

bool SelectModuleDialog(QString &ModuleName)
{
    const TSelectModuleDialog &Hook = SelectModuleDialogHook();
    // The test comes first because calling an empty std::function throws std::bad_function_call.
    return Hook ? Hook(ModuleName) : false;
}

// ---------------------------------------------------------------------------------------
// Life cycle

TdmHVWorkbench::TdmHVWorkbench(TComponent *AOwner) : TDataModule(AOwner)
{
    // The name comes first because ReadState registers the module with the translator under
    // Name().
    SetName(QStringLiteral("dmHVWorkbench"));
    OnCreate = [this](QObject *Sender) { DataModuleCreate(Sender); };
    // The components must exist before DoCreate: the create handler sets a callback on faDictXML
    // without testing the pointer. The translation runs last, over the finished components.
    CreateComponents();
    ReadState();
    DoCreate();
    FormTranslatorVCL()->DoFormTranslation();
    // Bound last: when a step above raises, the base destructor must not run the handler
    // over this class's members, already gone by then.
    OnDestroy = [this](QObject *Sender) { DataModuleDestroy(Sender); };
}

// The destroy handler runs from here because it uses the cache and the log, which are destroyed
// before the base destructor's body starts. Errors are logged and go no further: an exception that
// leaves a destructor ends the program.
TdmHVWorkbench::~TdmHVWorkbench()
{
    try {
        DoDestroy();
    } catch (const Exception &error) {
        qWarning("%s", qPrintable(error.Message()));
    } catch (const std::exception &error) {
        qWarning("%s", error.what());
    }
}

void TdmHVWorkbench::ReadState()
{
    FormTranslatorVCL()->AddForm(this, Name());
}

TFormTranslatorVCL *TdmHVWorkbench::FormTranslatorVCL()
{
    // Made at the first request and owned by this module, so callers need not care whether
    // ReadState has already run. The pointer must not be deleted by them.
    if (!FFormTranslatorVCL)
        FFormTranslatorVCL = new TFormTranslatorVCL(this);
    return FFormTranslatorVCL;
}

// The log lives from here until DataModuleDestroy. LogResult() dereferences it without a test, so
// it must not be called outside that span.
void TdmHVWorkbench::DataModuleCreate(QObject *)
{
    FDictCacheList.clear();
    FLogResult = std::make_unique<TStringList>();
    // The accessor asks through this callback at the moment it needs a folder, so each answer
    // follows the current state of FOpeningFolders rather than the state at binding.
    faDictXML->XMLStorageInfo = [this](const QString &ClassName, const QString &ObjectId, QString &StorageFolder) {
        DictXMLStorageInfo(ClassName, ObjectId, StorageFolder);
    };
    SetModuleFilterEnabled(false);
    SetCurrentTableIndexField(QStringLiteral("Id_Help"));
}

// The repository is closed first, while the cache still holds its objects, because closing needs
// the list to release them; clearing it earlier would leave nothing to work through.
void TdmHVWorkbench::DataModuleDestroy(QObject *)
{
    CloseXMLRepository();
    FDictCacheList.clear();
    FLogResult.reset();
}

void TdmHVWorkbench::DictXMLStorageInfo(const QString &ClassName, const QString &ObjectId, QString &StorageFolder)
{
    // During an open the listings read once at its start give the answer, which saves consulting
    // the modules again for each object. Afterwards modules can change, so the question goes to
    // the live listings.
    if (FOpeningFolders)
        FOpeningFolders->Get(ClassName, ObjectId, StorageFolder);
    else
        GetModuleStorageFolder(vcDictXML, ClassName, ObjectId, StorageFolder);
}

// ---------------------------------------------------------------------------------------
// Components

namespace {

// Named through the base class: the selector and exposer copies of the template are
// otherwise one folded body that the compiler's bounds check reads with the wrong size.
template <typename T>
T *Named(T *Component, const char *Name)
{
    static_cast<TComponent *>(Component)->SetName(QString::fromLatin1(Name));
    return Component;
}

} // namespace

// Works in passes, since some parts need others that come later: create everything, give the
// selectors their connector, bind the events, and finally end the selectors' loading state. A new
// selector must be added to both loops at the end, or it stays without a connector and in its
// loading state.
void TdmHVWorkbench::CreateComponents()
{
    const auto Selector = [this](const TSelectorSettings &Settings) {
        auto *DataSet = Named(new TZBVorantSelector(this), Settings.Name);
        // Opens the loading state that Loaded() closes at the end of CreateComponents, so the
        // properties set in between count as part of one load, as when a form is read from its
        // resource.
        DataSet->BeginLoading();
        DataSet->SetGetDictionaryAttributes(false);
        if (Settings.ObjectClassName)
            DataSet->SetObjectClassName(QString::fromLatin1(Settings.ObjectClassName));
        if (Settings.OrderByClause)
            DataSet->SetOrderByClause(QString::fromLatin1(Settings.OrderByClause));
        // The two command lines are kept as separate entries: tbViews gets "SELECT * FROM ANY
        // TDictView" and " ORDER BY Id_Help", while tbTables gets a single line.
        TStringList Lines;
        Lines.Add(QString::fromLatin1(Settings.CommandLine1));
        if (Settings.CommandLine2)
            Lines.Add(QString::fromLatin1(Settings.CommandLine2));
        DataSet->SetCommand(Lines);
        if (Settings.Sorted)
            DataSet->SetSorted(true);
        if (Settings.ObjectFields)
            DataSet->SetFieldOptions(ObjectFieldOptions);
        // Must follow the naming of the dataset, since its field declarations are looked up by
        // that name.
        CreatePersistentFields(DataSet);
        return DataSet;
    };
    // Exposers get neither a command nor a connector: they show a container of the subject they
    // are given, so tbFields presents the "DictFields" of a table as TDictField records. Without a
    // subject they have nothing to show.
    const auto Exposer = [this](const TExposerSettings &Settings) {
        auto *DataSet = Named(new TZBVorantExposer(this), Settings.Name);
        DataSet->SetMode(amContent);
        DataSet->SetFieldOptions(ObjectFieldOptions);
        DataSet->SetGetDictionaryAttributes(false);
        DataSet->SetContainerName(QString::fromLatin1(Settings.ContainerName));
        DataSet->SetObjectClassName(QString::fromLatin1(Settings.ObjectClassName));
        CreatePersistentFields(DataSet);
        return DataSet;
    };
    const auto Source = [this](const char *Name, TDataSet *DataSet) {
        auto *DataSource = Named(new TZBDataSource(this), Name);
        // With AutoEdit on, typing in a bound control puts the dataset into edit mode without an
        // explicit call to Edit.
        DataSource->SetAutoEdit(true);
        DataSource->SetDataSet(DataSet);
        return DataSource;
    };

    tbTables = Selector(TablesSelector);
    tbFields = Exposer(FieldsExposer);
    tbIndex = Exposer(IndexExposer);
    tbRelations = Exposer(RelationsExposer);
    tbTriggers = Exposer(TriggersExposer);
    tbStoredProc = Selector(StoredProcSelector);
    tbViews = Selector(ViewsSelector);
    tbModels = Selector(ModelsSelector);
    dsTables = Source("dsTables", tbTables);
    dsFields = Source("dsFields", tbFields);
    dsIndex = Source("dsIndex", tbIndex);
    dsRelations = Source("dsRelations", tbRelations);
    dsTriggers = Source("dsTriggers", tbTriggers);
    dsStoredProc = Source("dsStoredProc", tbStoredProc);
    dsViews = Source("dsViews", tbViews);
    dsModels = Source("dsModels", tbModels);
    tbLayouts = Exposer(LayoutsExposer);
    dsLayouts = Source("dsLayouts", tbLayouts);
    tbKind = Selector(KindSelector);
    tbType = Selector(TypeSelector);
    tbTpTrigger = Selector(TpTriggerSelector);
    faDictXML = Named(new TZBXMLFilesAccessor(this), "faDictXML");
    vcDictXML = Named(new TVorantXMLConnector(this), "vcDictXML");
    // The connector reaches the files through the accessor, so the accessor is made first and
    // joined here, before any selector is given the connector.
    vcDictXML->SetConnection(faDictXML);
    dsTpTrigger = Source("dsTpTrigger", tbTpTrigger);
    dsTbType = Source("dsTbType", tbType);
    dsTbKind = Source("dsTbKind", tbKind);
    LanguageList = Named(new TImageList(this), "LanguageList");
    LoadLanguagePictures();
    tbScripts = Selector(ScriptsSelector);
    dsScripts = Source("dsScripts", tbScripts);
    tbtpScripts = Selector(TpScriptsSelector);
    dstpScripts = Source("dstpScripts", tbtpScripts);

    // A separate pass, because the first selectors are made before vcDictXML exists. Setting the
    // connector inside the Selector lambda would hand them a null pointer.
    for (TZBVorantSelector *DataSet :
         {tbTables, tbStoredProc, tbViews, tbModels, tbKind, tbType, tbTpTrigger, tbScripts, tbtpScripts})
        DataSet->SetConnector(vcDictXML);
    // Binding comes before Loaded(), so that the handlers are already in place when the selectors
    // leave their loading state.
    BindEvents();
    for (TZBVorantSelector *DataSet :
         {tbTables, tbStoredProc, tbViews, tbModels, tbKind, tbType, tbTpTrigger, tbScripts, tbtpScripts})
        DataSet->Loaded();
}

void TdmHVWorkbench::CreatePersistentFields(TDataSet *DataSet)
{
    // The key is the component name, so renaming a dataset here without renaming its entry in the
    // declarations silently leaves it without persistent fields.
    const TWorkbenchDataSetFields *Table = FindWorkbenchFields(DataSet->Name());
    if (!Table)
        return;
    for (const TWorkbenchFieldDecl &Decl : Table->Fields) {
        // The data module owns the field, not the dataset; the dataset is only joined to it below.
        TField *Field = NewField(Decl, this);
        Field->SetName(FieldComponentName(DataSet->Name(), Decl.FieldName));
        ApplyFieldSettings(Field, Decl);
        // Attached last, so the dataset receives a field that already has its name, field name and
        // settings.
        Field->SetDataSet(DataSet);
    }
}

void TdmHVWorkbench::LoadLanguagePictures()
{
    for (const char *Path : LanguagePictures)
        LanguageList->Add(QImage(QString::fromLatin1(Path)));
}

// The two lambdas turn a member function into the callback type the datasets expect. They capture
// this, which holds because the datasets are owned by the module. Events assigned here replace any
// earlier handler, so a window that wants to follow scrolls, posts or deletes should use the
// NotifyDataSet properties instead.
void TdmHVWorkbench::BindEvents()
{
    const auto Handler = [this](void (TdmHVWorkbench::*Method)(TDataSet *)) {
        return [this, Method](TDataSet *DataSet) { (this->*Method)(DataSet); };
    };
    const auto Filter = [this](void (TdmHVWorkbench::*Method)(TDataSet *, bool &)) {
        return [this, Method](TDataSet *DataSet, bool &Accept) { (this->*Method)(DataSet, Accept); };
    };
    tbModels->AfterScroll = Handler(&TdmHVWorkbench::tbModelsAfterScroll);

    tbTables->AfterScroll = Handler(&TdmHVWorkbench::tbTablesAfterScroll);
    tbTables->BeforeInsert = Handler(&TdmHVWorkbench::tbTablesBeforeInsert);
    tbTables->AfterInsert = Handler(&TdmHVWorkbench::tbTablesAfterInsert);
    tbTables->BeforePost = Handler(&TdmHVWorkbench::tbTablesBeforePost);
    tbTables->AfterPost = Handler(&TdmHVWorkbench::tbTablesAfterPost);
    tbTables->AfterDelete = Handler(&TdmHVWorkbench::tbTablesAfterDelete);
    tbTables->OnFilterRecord = Filter(&TdmHVWorkbench::tbTablesFilterRecord);
    // This event also passes the dataset, which is dropped: the answer depends on the object and
    // the module's own state, so no record has to be read for it.
    tbTables->OnFilterObject = [this](TDataSet *, QObject *Object, bool &Accept) { tbTablesFilterObject(Object, Accept); };
    tbTables->SetOnCompare([this](QObject *Sender, QObject *Object1, QObject *Object2, int &Compare) {
        vsTablesCompare(Sender, Object1, Object2, Compare);
    });

    tbFields->AfterScroll = Handler(&TdmHVWorkbench::tbFieldsAfterScroll);
    tbIndex->AfterScroll = Handler(&TdmHVWorkbench::tbIndexAfterScroll);
    tbTriggers->AfterScroll = Handler(&TdmHVWorkbench::tbTriggersAfterScroll);
    tbRelations->AfterScroll = Handler(&TdmHVWorkbench::tbRelationsAfterScroll);
    tbRelations->BeforeInsert = Handler(&TdmHVWorkbench::tbRelationsBeforeInsert);
    tbRelations->AfterInsert = Handler(&TdmHVWorkbench::tbRelationsAfterInsert);
    tbLayouts->AfterScroll = Handler(&TdmHVWorkbench::tbLayoutsAfterScroll);
    tbLayouts->AfterInsert = Handler(&TdmHVWorkbench::tbLayoutsAfterInsert);
    for (TDataSet *Part : {static_cast<TDataSet *>(tbFields), static_cast<TDataSet *>(tbIndex),
                           static_cast<TDataSet *>(tbRelations), static_cast<TDataSet *>(tbTriggers),
                           static_cast<TDataSet *>(tbLayouts)}) {
        // The five part lists share one post handler and one delete handler, which can tell them
        // apart by the DataSet argument. A new part list belongs in this loop as well as in the
        // two of DetachParts.
        Part->AfterPost = Handler(&TdmHVWorkbench::AfterDetailPost);
        Part->AfterDelete = Handler(&TdmHVWorkbench::AfterDetailDelete);
    }

    tbStoredProc->AfterScroll = Handler(&TdmHVWorkbench::tbStoredProcAfterScroll);
    tbStoredProc->BeforePost = Handler(&TdmHVWorkbench::tbStoredProcBeforePost);
    tbStoredProc->OnFilterRecord = Filter(&TdmHVWorkbench::tbStoredProcFilterRecord);
    tbViews->AfterScroll = Handler(&TdmHVWorkbench::tbViewsAfterScroll);
    tbViews->BeforePost = Handler(&TdmHVWorkbench::tbViewsBeforePost);
    tbViews->OnFilterRecord = Filter(&TdmHVWorkbench::tbViewsFilterRecord);
    tbScripts->AfterScroll = Handler(&TdmHVWorkbench::tbScriptsAfterScroll);
    tbScripts->BeforePost = Handler(&TdmHVWorkbench::tbScriptsBeforePost);
    tbScripts->AfterDelete = Handler(&TdmHVWorkbench::tbScriptsAfterDelete);
    tbScripts->OnFilterRecord = Filter(&TdmHVWorkbench::tbScriptsFilterRecord);
}

// ---------------------------------------------------------------------------------------
// Repository

void TdmHVWorkbench::OpenXMLRepository(const QString &DictionaryDir)
{
    // The old repository goes even when the new folder then turns out to be unusable, so a failed
    // call leaves nothing open rather than the previous dictionary.
    CloseXMLRepository();
    try {
        // No folder is no folder: the working folder is never searched for settings.
        if (DictionaryDir.isEmpty() || !QFileInfo::exists(DictionarySettingsFileName(DictionaryDir)))
            throw EVorantAccessError(
                Format(PvxGlobal::ERR_OPEN_DICTIONARY(), {DictionaryDir, PvxGlobal::ERR_INI_DIZIONARIO_MANCANTE()}));
        // Set before connecting, because the connector reads through the accessor, and only once
        // the settings file has been found in the folder.
        faDictXML->SetRootFolder(DictionaryDir);
        try {
            vcDictXML->SetConnected(true);
            // Needs the connection, and must come before the objects are loaded so that their
            // folder questions are answered from it.
            FOpeningFolders = std::make_unique<TModuleStorageFolders>(vcDictXML);
            // The cache comes before the look-ups and the lists: it holds a reference to the
            // loaded objects, which the datasets then show, until CloseXMLRepository releases
            // them.
            LoadDictionaryObjects(vcDictXML, FDictCacheList, true);
            ShowDictionaryLookups(vcDictXML);
            WarnMissingReferences(vcDictXML, FDictCacheList);
            OpenLists();
            // Dropped once the lists are open, since a table could now be moved to another module
            // and these listings would no longer be true.
            FOpeningFolders.reset();
        } catch (const Exception &Error) {
            // Closing first is harmless to the text: Error refers to the exception being handled,
            // which lives until this block ends. The new error carries both the folder and the
            // original message.
            CloseXMLRepository();
            throw EVorantAccessError(Format(PvxGlobal::ERR_OPEN_DICTIONARY(), {DictionaryDir, Error.Message()}));
        } catch (const std::bad_alloc &) {
            // What was loaded goes first, so that the message has memory to be made in; a
            // caller that catches Exception learns that this open failed and goes on.
            CloseXMLRepository();
            throw EVorantAccessError(
                Format(PvxGlobal::ERR_OPEN_DICTIONARY(), {DictionaryDir, PvxGlobal::ERR_MEMORIA_ESAURITA()}));
        }
    } catch (...) {
        // Receives the errors raised above as well, so after a failed load the close runs a second
        // time and must stay repeatable. Exceptions of other types arrive here unwrapped and are
        // passed on with their own type.
        CloseXMLRepository();
        throw;
    }
}

void TdmHVWorkbench::OpenLists()
{
    // The look-up lists of kinds and types open first and the table list last. The five part lists
    // are missing on purpose of this loop: they depend on a table being given to them as subject.
    for (TDataSet *List : {static_cast<TDataSet *>(tbKind), static_cast<TDataSet *>(tbType),
                           static_cast<TDataSet *>(tbTpTrigger), static_cast<TDataSet *>(tbtpScripts),
                           static_cast<TDataSet *>(tbStoredProc), static_cast<TDataSet *>(tbViews),
                           static_cast<TDataSet *>(tbScripts), static_cast<TDataSet *>(tbModels),
                           static_cast<TDataSet *>(tbTables)})
        List->Open();
}

void TdmHVWorkbench::DetachParts()
{
    // All subjects are taken away before the first list closes, so no part list still shows the
    // table while another one is closing.
    for (TZBVorantExposer *Part : {tbFields, tbIndex, tbRelations, tbTriggers, tbLayouts})
        Part->SetSubject(nullptr);
    for (TZBVorantExposer *Part : {tbFields, tbIndex, tbRelations, tbTriggers, tbLayouts})
        Part->Close();
}

void TdmHVWorkbench::CloseXMLRepository()
{
    // Has to cope with an open that stopped at any step, hence no test of what was reached. The
    // listings go first because they were built over the connector that is disconnected below.
    FOpeningFolders.reset();
    DetachParts();
    for (TDataSet *List : {static_cast<TDataSet *>(tbTables), static_cast<TDataSet *>(tbStoredProc),
                           static_cast<TDataSet *>(tbViews), static_cast<TDataSet *>(tbScripts),
                           static_cast<TDataSet *>(tbModels), static_cast<TDataSet *>(tbTpTrigger),
                           static_cast<TDataSet *>(tbtpScripts), static_cast<TDataSet *>(tbType),
                           static_cast<TDataSet *>(tbKind)})
        List->Close();
    // Only after the datasets are closed, since they show these very objects; freeing earlier
    // would leave open lists pointing at released ones. The connection is still up at this moment
    // and ends last.
    FreeDictionaryObjects(FDictCacheList);
    vcDictXML->SetConnected(false);
}

bool TdmHVWorkbench::Connected() const
{
    return vcDictXML->Connected();
}

// ---------------------------------------------------------------------------------------
// Dictionary folder

QString TdmHVWorkbench::DictionaryDir() const
{
    return PvxGlobals().DictionaryFolder;
}

void TdmHVWorkbench::SetDictionaryDir(const QString &Value)
{
    TPvxGlobals &Globals = PvxGlobals();
    // The stored folder ends in a delimiter, so only a value that has one can match: with
    // "/work/Dict/" stored, passing "/work/Dict" reads the settings again and stores the same
    // folder.
    if (Value == Globals.DictionaryFolder)
        return;
    // Empty stands for no folder: no settings file is looked for anywhere.
    if (Value.isEmpty()) {
        Globals.DictionaryFolder.clear();
        ClearDictionarySettings();
    } else {
        Globals.DictionaryFolder = IncludeTrailingPathDelimiter(Value);
        ReadDictionarySettings(Globals.DictionaryFolder);
    }
    // Read after the settings were loaded or cleared, so that the sort field follows the folder
    // just set and not the one before. Changing the folder does not open its repository; that
    // takes a call to OpenXMLRepository.
    SetCurrentTableIndexField(Globals.DEFAULTCLASSORDER);
}

QString TdmHVWorkbench::ProjectName() const
{
    // The trailing delimiter yields an empty last part, so the parent folder is third from the
    // end: "/work/Shop/Dict/" splits into "", "work", "Shop", "Dict", "" and index 5 - 3 = 2 gives
    // "Shop". "Dict/" has two parts and answers empty. Both slashes are accepted, whatever the
    // platform.
    const QStringList Parts = DictionaryDir().split(QRegularExpression(QStringLiteral("[\\\\/]")));
    return Parts.size() > 2 ? Parts.at(Parts.size() - 3) : QString();
}
