#pragma once

// The XML store as a back-end of the persistence framework: its connection definition, a
// connector over a files accessor, a broker with one resolver per storage name, and the
// store's two database build steps. An object is one file in the folder of its own
// class's storage; maps of ancestors stored under other names need no file work.

#include "VorantBrokers.h"
#include "VorantConnector.h"
#include "VorantXMLFiles.h"

#include <functional>
#include <memory>
#include <vector>

class TVorantXMLBroker;
class TVorantXMLConnectionDef;

// The connection editor, registered by the editing unit; whether the user chose OK.
using TVorantXMLConnectionDefEditor = std::function<bool(TVorantXMLConnectionDef *definition)>;
void VorantSetXMLConnectionDefEditor(TVorantXMLConnectionDefEditor editor);

class TVorantXMLConnectionDef : public TVorantConnectionBasedConnectionDef
{
    Q_OBJECT
    Q_PROPERTY(QString RootFolder READ RootFolder WRITE SetRootFolder)
    Q_PROPERTY(VorantXMLTypes::TXMLFileFormat XMLFileFormat READ XMLFileFormat WRITE SetXMLFileFormat)

public:
    Q_INVOKABLE explicit TVorantXMLConnectionDef(TCollection *collection = nullptr);

    QString RootFolder() const { return m_rootFolder; }
    void SetRootFolder(const QString &value) { m_rootFolder = value; }
    TXMLFileFormat XMLFileFormat() const { return m_xmlFileFormat; }
    void SetXMLFileFormat(TXMLFileFormat value) { m_xmlFileFormat = value; }

    // Through the registered editor; EVorantError "Funzionalità non supportata" without one.
    bool Edit() override;

protected:
    // A files accessor owned by the owner, with the definition's root and format.
    TCustomConnection *CreateConnection(TComponent *owner) override;

private:
    QString m_rootFolder;
    TXMLFileFormat m_xmlFileFormat = xffUtf8;
};

class TVorantXMLConnector : public TVorantConnectionBasedConnector
{
    Q_OBJECT

public:
    // No login prompt, no transactions.
    explicit TVorantXMLConnector(TComponent *owner = nullptr);
    Q_INVOKABLE explicit TVorantXMLConnector(const TInstanceArg &arg);

    // EVorantError "Connessione non assegnata" without one.
    TXMLFilesAccessor *XMLConnection();
    TVorantXMLBroker *XMLBroker();

protected:
    TVorantBroker *CreateBroker() override;
    // The accessor's root folder, with its trailing delimiter.
    QString GetDatabaseName() override;
    // Whether the root folder exists; building makes it first, with its missing parents,
    // since connecting makes one level only.
    bool GetDatabaseExists() const override;
    void InternalCreateDatabase() override;
    // Makes the root folder with its missing parents and nothing else: storage folders
    // come with their first object.
    void InternalBuildDatabase(TVorantScheme *scheme) override;
    // A query that answers from the files.
    TVorantQuery *InternalCreateQuery() override;
};

class TVorantXMLResolver;

class TVorantXMLBroker : public TVorantCustomRelationalBroker
{
    Q_OBJECT

public:
    explicit TVorantXMLBroker(TVorantConnector *connector = nullptr);
    ~TVorantXMLBroker() override;

    TVorantXMLConnector *XMLConnector() const;
    // The resolver of the map's storage name (ASCII case ignored), made on first use.
    TVorantCustomResolver *EnsureResolver(TVorantAttributeMap *map) override;
    // Add and drop table steps; the others as for any broker.
    TVorantDBBuildCommand *CreateDBBuildCommand(TVorantDBBuildCommandType commandType) override;
    // A catalog of the root's folders.
    TVorantCatalog *CreateCatalog(TVorantScheme *scheme) override;

private:
    std::vector<std::unique_ptr<TVorantXMLResolver>> m_resolvers;
};

class TVorantXMLResolver : public TVorantCustomResolver
{
    Q_OBJECT

public:
    TVorantXMLResolver(TVorantXMLBroker *broker, const QString &storageName);

    QString StorageName() const { return m_storageName; }
    TVorantXMLBroker *XMLBroker() const;

    // True for an object stored elsewhere (no file here); else whether its file exists.
    virtual bool LocateObject(TVorantObject *object, const QString &objectId);

protected:
    void InternalDisposeMap(TVorantObject *object, TVorantAttributeMap *map, TVorantConflictAction conflictAction,
                            TVorantOperationInfo &info) override;
    void InternalRetrieveMap(TVorantObject *object, const QString &objectId, TVorantAttributeMap *map,
                             TVorantConflictAction conflictAction, TVorantOperationInfo &info,
                             TVorantAbstractObjectData *objectData) override;
    void InternalStoreMap(TVorantObject *object, TVorantAttributeMap *map, TVorantConflictAction conflictAction,
                          TVorantOperationInfo &info) override;

private:
    // Whether the object's own class keeps its file under this storage name.
    bool IsStoredHere(TVorantObject *object) const;
    TXMLFilesAccessor *Accessor() const;

    QString m_storageName;
};

class TVorantDBBuildXMLCommand : public TVorantDBBuildCommand
{
public:
    using TVorantDBBuildCommand::TVorantDBBuildCommand;

    TVorantXMLConnector *XMLConnector() const;
    virtual int CommandCount() const;
    // Empty; EVorantDBBuildError "Command index out of bounds." outside 0 .. count - 1.
    virtual QString CommandText(int index) const;
};

// Makes the root folder with its missing parents; no folder for the table.
class TVorantDBBuildXMLAddTableCommand : public TVorantDBBuildXMLCommand
{
public:
    explicit TVorantDBBuildXMLAddTableCommand(TVorantConnector *connector)
        : TVorantDBBuildXMLCommand(ctAddTable, connector)
    {
    }

protected:
    void InternalExecute() override;
    QString ClassName() const override { return QStringLiteral("TVorantDBBuildXMLAddTableCommand"); }
};

// Deletes the table's folder with its files; a name that names no single folder inside
// the root is refused.
class TVorantDBBuildXMLDropTableCommand : public TVorantDBBuildXMLCommand
{
public:
    explicit TVorantDBBuildXMLDropTableCommand(TVorantConnector *connector)
        : TVorantDBBuildXMLCommand(ctDropTable, connector)
    {
    }

protected:
    void InternalExecute() override;
    QString ClassName() const override { return QStringLiteral("TVorantDBBuildXMLDropTableCommand"); }
};

// Registers the definition and the connector, and their class-level answers; safe to
// call more than once. Finalize unregisters the connector class.
void VorantXMLInitialize();
void VorantXMLFinalize();
