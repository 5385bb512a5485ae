/*
 * Plugs a folder tree of files into the persistence framework as a store for objects. A connection
 * definition makes the files accessor, the connector works over that accessor and supplies broker
 * and query, and the broker gives every attribute map the resolver of its storage name. A resolver
 * touches files only when the object's own class is stored under its name, and reports success for
 * the object's other maps. Outcomes go back in the operation info, while store and dispose can
 * also raise EVorantConflict under caFail. VorantXMLInitialize has to run first, since it makes
 * these classes known to the framework.
 */
#include "VorantXML.h"

#include "VorantXMLCatalog.h"
#include "VorantXMLQuery.h"

#include "VorantMetadata.h"
#include "VorantObject.h"
#include "VorantPersistence.h"
#include "VorantUtils.h"

#include "FilePaths.h"
#include "SysUtils.h"

#include <QDir>

namespace {

// The messages are functions, so no string objects have to be constructed at program start.
// Placeholders are filled in the order of the arguments: for the two session messages, class name
// and then id.
QString SNotSupported() { return QStringLiteral("Funzionalità non supportata"); }
QString SCannotCreateDirectory() { return QStringLiteral("Cannot create directory %1"); }
QString SCommandIndexOutOfBounds() { return QStringLiteral("Command index out of bounds."); }
QString SObjectDeleted() { return QStringLiteral("L'oggetto %1('%2') è stato cancellato da un'altra sessione"); }
QString SInvalidTableFolder() { return QStringLiteral("Cartella di archiviazione non valida: '%1'"); }
QString SObjectUpdated() { return QStringLiteral("L'oggetto %1('%2') è stato aggiornato da un'altra sessione"); }

// The single editor shared by the registration call and by Edit. As a function-local static it is
// built on first use, so registering from another unit's start-up code works whatever the
// initialisation order.
TVorantXMLConnectionDefEditor &ConnectionDefEditor()
{
    static TVorantXMLConnectionDefEditor editor;
    return editor;
}

// The root folder with every missing parent.
void ForceRootFolder(TVorantXMLConnector *connector)
{
    const QString root = connector->XMLConnection()->CheckedRootFolder();
    // ForceDirectories reports failure by its result only; raising here keeps a create or build
    // from passing as done without a folder.
    if (!ForceDirectories(ExcludeTrailingPathDelimiter(root)))
        throw EInOutError(SCannotCreateDirectory().arg(root));
}

} // namespace

// Replaces any earlier editor. Passing an empty function takes the editor away, and Edit then
// raises again.
void VorantSetXMLConnectionDefEditor(TVorantXMLConnectionDefEditor editor)
{
    ConnectionDefEditor() = std::move(editor);
}

// ---------------------------------------------------------------------------------------
// TVorantXMLConnectionDef

TVorantXMLConnectionDef::TVorantXMLConnectionDef(TCollection *collection)
    : TVorantConnectionBasedConnectionDef(collection)
{
}

bool TVorantXMLConnectionDef::Edit()
{
    if (!ConnectionDefEditor())
        throw EVorantError(SNotSupported());
    return ConnectionDefEditor()(this);
}

// Root and format are handed over at creation. The definition's setters change only its own
// fields, so a later change there does not reach an accessor already made.
TCustomConnection *TVorantXMLConnectionDef::CreateConnection(TComponent *owner)
{
    auto *accessor = new TXMLFilesAccessor(owner);
    accessor->SetRootFolder(m_rootFolder);
    accessor->SetXMLFileFormat(m_xmlFileFormat);
    return accessor;
}

// ---------------------------------------------------------------------------------------
// TVorantXMLConnector

TVorantXMLConnector::TVorantXMLConnector(TComponent *owner) : TVorantConnectionBasedConnector(owner)
{
    SetLoginPrompt(false);
    SetUseTransactions(false);
}

// The form used when the framework creates the connector by class. An argument that is no
// TComponent casts to null, which leaves the connector without an owner.
TVorantXMLConnector::TVorantXMLConnector(const TInstanceArg &arg)
    : TVorantXMLConnector(qobject_cast<TComponent *>(arg.Object))
{
}

// The connector expects its connection to be a files accessor; the cast gives null for a
// connection of another class.
TXMLFilesAccessor *TVorantXMLConnector::XMLConnection()
{
    return qobject_cast<TXMLFilesAccessor *>(Connection());
}

TVorantXMLBroker *TVorantXMLConnector::XMLBroker()
{
    return qobject_cast<TVorantXMLBroker *>(Broker());
}

TVorantBroker *TVorantXMLConnector::CreateBroker()
{
    return new TVorantXMLBroker(this);
}

QString TVorantXMLConnector::GetDatabaseName()
{
    return XMLConnection()->RootFolder();
}

bool TVorantXMLConnector::GetDatabaseExists() const
{
    // XMLConnection is not const, so the cast is needed to ask from a const method; the connector
    // is only read.
    auto *self = const_cast<TVorantXMLConnector *>(this);
    return DirectoryExists(ExcludeTrailingPathDelimiter(self->XMLConnection()->CheckedRootFolder()));
}

void TVorantXMLConnector::InternalCreateDatabase()
{
    ForceRootFolder(this);
}

// The scheme is not consulted, so building does the same as creating the database.
void TVorantXMLConnector::InternalBuildDatabase(TVorantScheme *)
{
    ForceRootFolder(this);
}

TVorantQuery *TVorantXMLConnector::InternalCreateQuery()
{
    return new TVorantXMLQuery(this);
}

// ---------------------------------------------------------------------------------------
// TVorantXMLBroker

TVorantXMLBroker::TVorantXMLBroker(TVorantConnector *connector) : TVorantCustomRelationalBroker(connector) {}

TVorantXMLBroker::~TVorantXMLBroker() = default;

TVorantXMLConnector *TVorantXMLBroker::XMLConnector() const
{
    return qobject_cast<TVorantXMLConnector *>(Connector());
}

// Looks through the resolvers made so far and adds one when none has the name. The broker owns
// them; each lives on the heap behind a unique_ptr, so a pointer returned earlier stays valid when
// the vector grows.
TVorantCustomResolver *TVorantXMLBroker::EnsureResolver(TVorantAttributeMap *map)
{
    const QString name = map->Name();
    for (const auto &resolver : m_resolvers) {
        if (SameText(resolver->StorageName(), name))
            return resolver.get();
    }
    m_resolvers.push_back(std::make_unique<TVorantXMLResolver>(this, name));
    return m_resolvers.back().get();
}

TVorantCatalog *TVorantXMLBroker::CreateCatalog(TVorantScheme *scheme)
{
    return new TVorantXMLCatalog(scheme, this);
}

TVorantDBBuildCommand *TVorantXMLBroker::CreateDBBuildCommand(TVorantDBBuildCommandType commandType)
{
    switch (commandType) {
    case ctAddTable:
        return new TVorantDBBuildXMLAddTableCommand(Connector());
    case ctDropTable:
        return new TVorantDBBuildXMLDropTableCommand(Connector());
    default:
        return TVorantCustomRelationalBroker::CreateDBBuildCommand(commandType);
    }
}

// ---------------------------------------------------------------------------------------
// TVorantXMLResolver

TVorantXMLResolver::TVorantXMLResolver(TVorantXMLBroker *broker, const QString &storageName)
    : TVorantCustomResolver(broker), m_storageName(storageName)
{
}

TVorantXMLBroker *TVorantXMLResolver::XMLBroker() const
{
    return qobject_cast<TVorantXMLBroker *>(Broker());
}

TXMLFilesAccessor *TVorantXMLResolver::Accessor() const
{
    return XMLBroker()->XMLConnector()->XMLConnection();
}

// Decides whether a map means file work. For an object whose class has the table "Employee", the
// resolver "Employee" answers true and the resolver of an ancestor's map "Person" answers false.
// An object without metadata is stored nowhere here.
bool TVorantXMLResolver::IsStoredHere(TVorantObject *object) const
{
    TVorantClassMetadata *metadata = object->Metadata();
    return metadata && metadata->TableName() == m_storageName;
}

bool TVorantXMLResolver::LocateObject(TVorantObject *object, const QString &objectId)
{
    if (!IsStoredHere(object))
        return true;
    return Accessor()->LocateVorantObject(m_storageName, object->ClassName(), objectId);
}

// A missing file raises only for the root map under caFail. In the other cases it is reported as
// no success and no conflict, and the decision is left to the caller.
void TVorantXMLResolver::InternalDisposeMap(TVorantObject *object, TVorantAttributeMap *map,
                                            TVorantConflictAction conflictAction, TVorantOperationInfo &info)
{
    if (LocateObject(object, object->PersistentId())) {
        // Needed although the object was located: LocateObject also answers true for an object
        // stored under another name, and there is no file of it here to delete.
        if (IsStoredHere(object))
            Accessor()->DeleteVorantObject(object, m_storageName);
        info.Success = true;
        info.Conflict = false;
        return;
    }
    if (map->IsRootMap() && conflictAction == caFail)
        throw EVorantConflict(SObjectDeleted().arg(object->ClassName(), object->PersistentId()));
    info.Success = false;
    info.Conflict = false;
}

// The conflict action plays no part in reading: a missing file is reported as a conflict in the
// info and raises nothing here. The update count is passed on for the root map only, and only
// after a successful read.
void TVorantXMLResolver::InternalRetrieveMap(TVorantObject *object, const QString &objectId,
                                             TVorantAttributeMap *map, TVorantConflictAction,
                                             TVorantOperationInfo &info, TVorantAbstractObjectData *)
{
    int updateCount = 1;
    // Reading answers False for a missing file: no separate existence test.
    const bool ok = !IsStoredHere(object) || Accessor()->ReadVorantObject(object, m_storageName, objectId, updateCount);
    info.Success = ok;
    info.Conflict = !ok;
    if (ok && map->IsRootMap())
        Broker()->SetObjectUpdateCount(object, updateCount);
}

void TVorantXMLResolver::InternalStoreMap(TVorantObject *object, TVorantAttributeMap *map,
                                          TVorantConflictAction conflictAction, TVorantOperationInfo &info)
{
    const bool storedHere = IsStoredHere(object);
    // The tests run from left to right, so the file is compared only for a persistent object, on
    // its root map, once the file is known to exist. New objects skip the check. With an action
    // other than caFail a conflict found here does not stop the write below.
    if (storedHere && object->IsPersistent() && map->IsRootMap() &&
        LocateObject(object, object->PersistentId()) &&
        Accessor()->CheckConflict(object, m_storageName, object->Id()) && conflictAction == caFail)
        throw EVorantConflict(SObjectUpdated().arg(object->ClassName(), object->Id()));
    int updateCount = 1;
    // For a map stored elsewhere nothing is written and the step counts as a success, with the
    // update count left at 1.
    const bool written = !storedHere || Accessor()->WriteVorantObject(object, m_storageName, updateCount);
    info.Success = written;
    info.Conflict = !written;
    if (map->IsRootMap())
        Broker()->SetObjectUpdateCount(object, updateCount);
}

// ---------------------------------------------------------------------------------------
// Build steps

TVorantXMLConnector *TVorantDBBuildXMLCommand::XMLConnector() const
{
    return qobject_cast<TVorantXMLConnector *>(Connector());
}

int TVorantDBBuildXMLCommand::CommandCount() const
{
    return 1;
}

QString TVorantDBBuildXMLCommand::CommandText(int index) const
{
    // With one command, 0 is the only valid index; -1 and 1 both raise. The text is empty because
    // the step works on folders and has no statement to show.
    if (index < 0 || index >= CommandCount())
        throw EVorantDBBuildError(SCommandIndexOutOfBounds());
    return QString();
}

void TVorantDBBuildXMLAddTableCommand::InternalExecute()
{
    ForceRootFolder(XMLConnector());
}

void TVorantDBBuildXMLDropTableCommand::InternalExecute()
{
    TXMLFilesAccessor *accessor = XMLConnector()->XMLConnection();
    // Without old metadata the name is empty, and the check below refuses it before a path is
    // built.
    const QString name = OldMetadata() ? OldMetadata()->Name() : QString();
    // An empty or dotted name, or one with a separator, would name the root or a folder
    // outside the tables.
    const bool unsafe = name.trimmed().isEmpty() || name == QLatin1String(".") ||
                        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
    if (unsafe)
        throw EVorantError(SInvalidTableFolder().arg(name));
    // The name is appended directly, so this relies on the checked root ending in a path
    // delimiter.
    const QString folder = accessor->CheckedRootFolder() + VorantXMLCheckStorageName(name);
    // Not an error: a storage folder appears with its first object, so a table that never held one
    // has none.
    if (!DirectoryExists(folder))
        return;
    QDir dir(folder);
    // Hidden and system files have to be listed as well, since rmdir removes only an empty folder.
    // Subfolders are not entered, so a folder that contains one stays.
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(file);
    QDir().rmdir(folder);
}

// ---------------------------------------------------------------------------------------

void VorantXMLInitialize()
{
    // The overrides link definition and connector in both directions and name the catalog for the
    // broker, so the framework can go from any of these classes to its counterpart without an
    // instance.
    RegisterClass<TVorantXMLConnectionDef>();
    VorantRegisterConnectorClass(&TVorantXMLConnector::staticMetaObject, ClassConstructorOf<TVorantXMLConnector>());
    VorantConnectionTypeName().Override(&TVorantXMLConnectionDef::staticMetaObject,
                                        [](TClass) { return QStringLiteral("XML"); });
    VorantConnectorClass().Override(&TVorantXMLConnectionDef::staticMetaObject,
                                    [](TClass) -> TClass { return &TVorantXMLConnector::staticMetaObject; });
    VorantConnectionDefClass().Override(&TVorantXMLConnector::staticMetaObject,
                                        [](TClass) -> TClass { return &TVorantXMLConnectionDef::staticMetaObject; });
    VorantCatalogClass().Override(&TVorantXMLBroker::staticMetaObject,
                                  [](TClass) -> TClass { return &TVorantXMLCatalog::staticMetaObject; });
    VorantXMLRegisterQuery();
}

void VorantXMLFinalize()
{
    VorantUnregisterConnectorClass(&TVorantXMLConnector::staticMetaObject);
}
