// DDBStructureFireDAC: the database structure module, its reading of the repository and
// the source texts per database kind. The operations live beside it: creating and
// verifying (DDBStructureCreate), views and procedures (DDBStructureViews), relations and
// triggers (DDBStructureRelations), scripts, zero dates and read-only data
// (DDBStructureScripts).

#include "DDBStructureFireDAC.h"

#include "ApplicationErrors.h"
#include "Classes.h"
#include "DictModules.h"
#include "DictTableDefinitions.h"
#include "Exceptions.h"
#include "Format.h"
#include "StringList.h"
#include "TDictModule.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictTrigger.h"
#include "TDictView.h"
#include "VorantConnector.h"
#include "VorantRef.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"

#include <map>
#include <memory>
#include <vector>

namespace Msg = DHVDbManagerFireDAC;

namespace {

// The attribute that holds each kind's text; none: the kind runs no such text.
struct TKindSources
{
    TSQLType Kind;
    const char *View;
    const char *Procedure;
    const char *Trigger;
    const char *Script;
};

constexpr TKindSources KindSources[] = {
    {TSQLNexusDB, "ViIb", "SpIB", "TrgIb", nullptr},
    {TSQLFirebird, "ViIb", "SpIB", "TrgIb", "ScIB"},
    {TSQLMsSQL, "ViMsSql", "SpMsSql", "TrgMsSql", "ScMsSql"},
    {TSQLOracle, "ViOracle", "SpOracle", "TrgOracle", "ScOracle"},
    {TSQLDb2, "ViDb2", "SpDb2", "TrgDb2", "ScDb2"},
};

const TKindSources &SourcesOf(TSQLType kind)
{
    for (const TKindSources &sources : KindSources)
        if (sources.Kind == kind)
            return sources;
    return KindSources[0];
}

QString TextOf(const QObject *object, const char *attribute)
{
    return object && attribute ? object->property(attribute).toString() : QString();
}

bool Passes(const QString &value, const QString &filter)
{
    return filter.isEmpty() || QString::compare(value, filter, Qt::CaseInsensitive) == 0;
}

// The look-ups each field asks its connector for when it is made. Held for an operation,
// they are found in the connector's cache; else every field read from a file reads them
// from theirs again.
constexpr const char *FieldLookupClasses[] = {"TDictFieldType", "TDictFieldKind"};

std::unique_ptr<TVorantQuery> OpenDictionaryQuery(TVorantConnector *connector, const QString &command)
{
    std::unique_ptr<TVorantQuery> query(connector->CreateQuery());
    query->SetCommand(command);
    query->Open();
    return query;
}

std::unique_ptr<TVorantQuery> OpenWalk(TVorantConnector *connector, const char *className)
{
    return OpenDictionaryQuery(connector,
                               QStringLiteral("SELECT * FROM %1 ORDER BY Id_Help").arg(QLatin1String(className)));
}

} // namespace

struct TdmDBStructureFireDAC::TDictionaryReading
{
    std::vector<std::unique_ptr<TVorantQuery>> Lookups;
    // Per class, the walk every pass of the operation visits.
    std::map<QString, std::unique_ptr<TVorantQuery>> Walks;
    QHash<QString, bool> Answers;
    // Whether the operation has brought the metadata up to date.
    bool MetadataRefreshed = false;
};

// Read from the catalogue, then kept in step with what the module drops and creates, run or
// only written. Anything else that runs through the connection changes its catalogue
// serial, and the objects are read again when next asked about.
struct TdmDBStructureFireDAC::THeldObjects
{
    // The connection's catalogue serial the keys stand for.
    int Serial = 0;
    // False where the catalogue does not list the objects.
    bool Listed = false;
    QSet<QString> Keys;

    static QString Key(TFDCatalogueObjectKind kind, const QString &tableName, const QString &name)
    {
        // Names are unquoted in the statements: the database holds them in upper case.
        return QString::number(int(kind)) + QLatin1Char('\n') + tableName.trimmed().toUpper() + QLatin1Char('\n')
               + name.trimmed().toUpper();
    }
};

// --- texts per kind

QString DictViewText(const TDictView *view, TSQLType kind)
{
    return TextOf(view, SourcesOf(kind).View);
}

QString DictStoredProcText(const TDictStoredProc *procedure, TSQLType kind)
{
    return TextOf(procedure, SourcesOf(kind).Procedure);
}

QString DictTriggerText(const TDictTrigger *trigger, TSQLType kind)
{
    return TextOf(trigger, SourcesOf(kind).Trigger);
}

QString DictScriptText(const TDictScript *script, TSQLType kind)
{
    return TextOf(script, SourcesOf(kind).Script);
}

bool IsSystemStoredProc(const QString &procedureName)
{
    return procedureName.contains(QStringLiteral("HVF$"));
}

// --- lifecycle and registration

TdmDBStructureFireDAC::TdmDBStructureFireDAC(const TInstanceArg &arg)
    : TdmDBStructureFireDAC(arg.Object ? ComponentOf(arg.Object) : nullptr)
{
}

TdmDBStructureFireDAC::TdmDBStructureFireDAC(TComponentCore *owner) : TdmHVDBManagerFireDAC(owner)
{
    SetName(QStringLiteral("dmDBStructureFireDAC"));
}

TdmDBStructureFireDAC::~TdmDBStructureFireDAC() = default;

void DDBStructureFireDACInitialize()
{
    RegisterClass<TdmDBStructureFireDAC>();
    SetDBManagerClass(&TdmDBStructureFireDAC::staticMetaObject);
}

void DDBStructureFireDACFinalize()
{
    if (GetDBManagerClass() == &TdmDBStructureFireDAC::staticMetaObject)
        SetDBManagerClass(nullptr);
    UnRegisterClass(&TdmDBStructureFireDAC::staticMetaObject);
}

// --- the repository

void TdmDBStructureFireDAC::SetDictionaryParams(const QString &DictionaryDir, const QString &IniFileName,
                                                QObject *CustomObject)
{
    TdmHVDBManagerFireDAC::SetDictionaryParams(DictionaryDir, IniFileName, CustomObject);
    auto *connector = qobject_cast<TVorantConnector *>(CustomObject);
    if (CustomObject && !connector)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    FDictionaryConnector = connector;
}

void TdmDBStructureFireDAC::BeginDictionaryReading()
{
    if (FReadingDepth++ > 0)
        return;
    // What the database held when an earlier operation ended is read again: another
    // connection may have changed it since. The refreshed serial stays: it tells whether
    // this module's own connection ran anything since, which the next refresh must know.
    FHeldObjects.reset();
    try {
        auto reading = std::make_unique<TDictionaryReading>();
        if (FDictionaryConnector) {
            for (const char *className : FieldLookupClasses) {
                reading->Lookups.push_back(
                    OpenDictionaryQuery(FDictionaryConnector, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(className))));
                TVorantQuery &lookups = *reading->Lookups.back();
                for (int i = 0; i < lookups.ObjectCount(); ++i)
                    lookups.Objects(i);
            }
        }
        FReading = std::move(reading);
    } catch (...) {
        --FReadingDepth;
        throw;
    }
}

void TdmDBStructureFireDAC::EndDictionaryReading()
{
    if (--FReadingDepth == 0)
        FReading.reset();
}

void TdmDBStructureFireDAC::RefreshMetadata()
{
    const bool untouched = FRefreshedSerial == SQLMetaData->CatalogueSerial() && SQLMetaData->Connected()
                           && !SQLMetaData->InTransaction() && tbTabelle->Active();
    if (untouched && FReading && FReading->MetadataRefreshed)
        return;
    if (!untouched || !ReloadMetadata())
        ReopenMetadata();
    FRefreshedSerial = SQLMetaData->CatalogueSerial();
    if (FReading)
        FReading->MetadataRefreshed = true;
}

bool TdmDBStructureFireDAC::ReloadMetadata()
{
    // Nothing ran through the connection since it was made: its engine holds nothing a
    // statement left behind, and only other connections can have changed the structure.
    // Reading the catalogue again shows their changes; a new attachment would only add
    // its cost to the same answer.
    try {
        SQLMetaData->CatalogueChanged();
        tbTabelle->Close();
        tbDati->Close();
        tbTabelle->Open();
        return true;
    } catch (const EDatabaseError &) {
        // A connection the server dropped meanwhile is made anew.
        return false;
    }
}

bool TdmDBStructureFireDAC::RememberedAnswer(const QString &Key, const std::function<bool()> &Ask)
{
    if (!FReading)
        return Ask();
    const auto found = FReading->Answers.constFind(Key);
    if (found != FReading->Answers.constEnd())
        return found.value();
    const bool answer = Ask();
    FReading->Answers.insert(Key, answer);
    return answer;
}

bool TdmDBStructureFireDAC::WalkDictionary(const char *ClassName, const std::function<bool(TVorantObject *)> &Visit)
{
    if (!FDictionaryConnector)
        return true;
    std::unique_ptr<TVorantQuery> own;
    TVorantQuery *query = nullptr;
    if (FReading) {
        std::unique_ptr<TVorantQuery> &walk = FReading->Walks[QLatin1String(ClassName)];
        if (!walk)
            walk = OpenWalk(FDictionaryConnector, ClassName);
        query = walk.get();
    } else {
        own = OpenWalk(FDictionaryConnector, ClassName);
        query = own.get();
    }
    for (int i = 0; i < query->ObjectCount(); ++i) {
        auto *object = qobject_cast<TVorantObject *>(query->Objects(i));
        if (object && !Visit(object))
            return false;
    }
    return true;
}

bool TdmDBStructureFireDAC::WalkTables(const std::function<bool(TDictTable *)> &Visit)
{
    return WalkDictionary("TDictTable", [&](TVorantObject *object) {
        auto *table = qobject_cast<TDictTable *>(object);
        return !table || Visit(table);
    });
}

bool TdmDBStructureFireDAC::Ask(const TZBProgressEvent &ProgressEvent, const QString &Message, const QString &Name)
{
    return !ProgressEvent || ProgressEvent(Format(Message, {Name}), 1);
}

bool TdmDBStructureFireDAC::FiltersPass(const QString &Name, const QString &OnlyTable, const QString &ModuleName,
                                        const QString &OnlyModule) const
{
    return Passes(Name, OnlyTable) && Passes(ModuleName, OnlyModule);
}

bool TdmDBStructureFireDAC::isModuleActive(const QString &AModuleName, const QString &AActiveCompany)
{
    if (AModuleName.isEmpty() || AActiveCompany.isEmpty() || !FDictionaryConnector)
        return true;
    return RememberedAnswer(QStringLiteral("M\n%1\n%2").arg(AModuleName, AActiveCompany), [&] {
        const auto module = VorantRetrieve<TDictModule>(AModuleName, false, false, FDictionaryConnector);
        return !module || module->Company().isEmpty() || module->Company() == AActiveCompany;
    });
}

void TdmDBStructureFireDAC::BeginTablesWalk()
{
    BeginDictionaryReading();
    try {
        TProcessedNames names;
        WalkTables([&](TDictTable *table) {
            const QString key = table->TabPhName().toUpper();
            if (!names.Tables.contains(key))
                names.Tables.insert(key, table->TabCache() || table->TabInMem());
            return true;
        });
        for (const char *className : {"TDictView", "TDictStoredProc"})
            WalkDictionary(className, [&](TVorantObject *object) {
                names.ViewsAndProcedures.insert(object->Id().toUpper());
                return true;
            });
        FProcessedNames = std::move(names);
    } catch (...) {
        EndDictionaryReading();
        throw;
    }
}

void TdmDBStructureFireDAC::EndTablesWalk()
{
    FProcessedNames.reset();
    EndDictionaryReading();
}

bool TdmDBStructureFireDAC::IsTableProcessed(const QString &TableName, TDictTable *Table)
{
    if (!Table && FProcessedNames) {
        const QString key = TableName.toUpper();
        const auto found = FProcessedNames->Tables.constFind(key);
        return found != FProcessedNames->Tables.constEnd() && !found.value()
               && !FProcessedNames->ViewsAndProcedures.contains(key);
    }
    TVorantRef<TDictTable> held;
    QString name = TableName;
    if (Table) {
        name = Table->TabPhName();
    } else if (FDictionaryConnector) {
        held = FindDictTableByPhName(FDictionaryConnector, TableName);
        Table = held.Get();
    }
    return Table && !Table->TabCache() && !Table->TabInMem() && !IsSQLView(name) && !IsSQLStoredProc(name);
}

void TdmDBStructureFireDAC::FillDictDefinition(const QString &ClassName, const QString &, TFieldDefs &FieldDefs,
                                               TIndexDefs &IndexDefs, TStrings *DictDefaults, bool ForVorantObjects,
                                               bool Multilanguage, bool BlobStreamingXML)
{
    TStringList defaults;
    BuildTableDefinition(FDictionaryConnector, ClassName, FieldDefs, IndexDefs, DictDefaults ? *DictDefaults : defaults,
                         ForVorantObjects, Multilanguage, BlobStreamingXML);
}

bool TdmDBStructureFireDAC::IsSQLView(const QString &Name)
{
    return FDictionaryConnector && !Name.isEmpty() && RememberedAnswer(QStringLiteral("V\n") + Name, [&] {
               return bool(VorantRetrieve<TDictView>(Name, false, false, FDictionaryConnector));
           });
}

bool TdmDBStructureFireDAC::IsSQLStoredProc(const QString &Name)
{
    return FDictionaryConnector && !Name.isEmpty() && RememberedAnswer(QStringLiteral("P\n") + Name, [&] {
               return bool(VorantRetrieve<TDictStoredProc>(Name, false, false, FDictionaryConnector));
           });
}

void TdmDBStructureFireDAC::ImportaTabella(const QString &TableName, const QString &)
{
    throw Exception(Format(Msg::ERROR_IMPORT_TABLE(), {TableName}));
}

int TdmDBStructureFireDAC::GetTablesCount()
{
    return FDictionaryConnector ? DictTableCount(FDictionaryConnector) : 0;
}

int TdmDBStructureFireDAC::GetViewsCount()
{
    return FDictionaryConnector ? ViewCount(FDictionaryConnector) : 0;
}

int TdmDBStructureFireDAC::GetStoredProcCount()
{
    return FDictionaryConnector ? StoredProcCount(FDictionaryConnector) : 0;
}

int TdmDBStructureFireDAC::GetScriptsCount()
{
    return FDictionaryConnector ? ScriptCount(FDictionaryConnector) : 0;
}

// --- script and log

void TdmDBStructureFireDAC::RunScripted(const std::function<void(QString &)> &Generator)
{
    ScriptStatement(Generator);
}

TdmDBStructureFireDAC::THeldObjects &TdmDBStructureFireDAC::HeldObjects()
{
    if (FHeldObjects && FHeldObjects->Serial == SQLMetaData->CatalogueSerial())
        return *FHeldObjects;
    auto held = std::make_unique<THeldObjects>();
    if (SQLMetaData->Connected() && SQLMetaData->Catalogue().ListsNamedObjects()) {
        held->Listed = true;
        for (const TFDCatalogueObject &object : SQLMetaData->Catalogue().NamedObjects())
            held->Keys.insert(THeldObjects::Key(object.Kind, object.TableName, object.Name));
    }
    held->Serial = SQLMetaData->CatalogueSerial();
    FHeldObjects = std::move(held);
    return *FHeldObjects;
}

bool TdmDBStructureFireDAC::DatabaseHolds(TFDCatalogueObjectKind Kind, const QString &Name, const QString &TableName)
{
    const THeldObjects &held = HeldObjects();
    return !held.Listed || held.Keys.contains(THeldObjects::Key(Kind, TableName, Name));
}

void TdmDBStructureFireDAC::SendTracked(TFDCatalogueObjectKind Kind, const QString &Name, const QString &TableName,
                                        bool Creates, const std::function<void()> &Send)
{
    // Only objects that were up to date before the statement can follow it; others are read
    // again when next asked about.
    const bool current = FHeldObjects && FHeldObjects->Serial == SQLMetaData->CatalogueSerial();
    Send();
    if (!current)
        return;
    const QString key = THeldObjects::Key(Kind, TableName, Name);
    if (Creates)
        FHeldObjects->Keys.insert(key);
    else
        FHeldObjects->Keys.remove(key);
    FHeldObjects->Serial = SQLMetaData->CatalogueSerial();
}

void TdmDBStructureFireDAC::SendObjectStatement(const TObjectStatement &Statement)
{
    try {
        // A fresh database holds none of the objects: a drop would only fail.
        if (!Statement.Creates && !DatabaseHolds(Statement.Kind, Statement.HeldName, Statement.TableName))
            return;
        SendTracked(Statement.Kind, Statement.HeldName, Statement.TableName, Statement.Creates,
                    [&] { RunScripted(Statement.Generator); });
    } catch (const EDatabaseUnusable &) {
        throw;
    } catch (const EDatabaseError &error) {
        LogObjectFailure(Statement.Failed(), Statement.LoggedName, error.Message());
    }
}

bool TdmDBStructureFireDAC::UnlessUnusable(const std::function<bool()> &Operation)
{
    try {
        return Operation();
    } catch (const EDatabaseUnusable &error) {
        AppendError(Msg::OPERAZIONE_INTERROTTA());
        AppendMsg(error.Message());
        return false;
    }
}

void TdmDBStructureFireDAC::LogObjectFailure(const QString &Message, const QString &Name, const QString &Error)
{
    // A drop the database refuses (another object still depends on it) or, where the
    // catalogue cannot be read, the drop of an object it lacks must not fail the creation
    // that follows, yet it stays in sight; so with every failure of the drop phase.
    if (FDropPhase)
        AppendWarningFmt(Message, {Name});
    else
        AppendErrorFmt(Message, {Name});
    AppendMsg(Error);
}
