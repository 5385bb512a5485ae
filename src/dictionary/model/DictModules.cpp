/*
 * Keeps the modules' member lists in step with their members and turns a module's repository path
 * into the prefix of a member's storage folder. The store and delete hooks go through
 * AddObjectToModule and RemoveObjectFromModule, which retrieve the module, change its list and
 * store it at once. Folder questions are answered either by a new walk of the modules or from the
 * map that TModuleStorageFolders fills once; in both the first listing module wins and its path
 * goes through PrefixRepositoryPath. The remaining functions count stored objects or find the
 * highest script help id.
 */
#include "DictModules.h"

#include "TDictModule.h"
#include "TDictScript.h"

#include "PvxGlobalMessages.h"

#include "FilePaths.h"
#include "SysUtils.h"
#include "VorantConnector.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"

#include "Exceptions.h"

#include <functional>
#include <memory>

namespace {

int ObjectCountOf(TVorantConnector *connector, const QString &className)
{
    std::unique_ptr<TVorantQuery> query(connector->CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM ") + className);
    query->Open();
    return query->ObjectCount();
}

TVorantRef<TDictModule> ExistingModule(TVorantConnector *connector, const QString &moduleName)
{
    // The reference is tested before it is handed on, so callers can use the module without a null
    // check of their own.
    auto module = VorantRetrieve<TDictModule>(moduleName, false, false, connector);
    if (!module)
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_MODULO_NON_TROVATO(), {moduleName});
    return module;
}

// Only these members follow their module into its repository path.
bool LivesInRepositoryPath(const QString &className)
{
    return className == QLatin1String("TDictTable") || className == QLatin1String("TDictView")
           || className == QLatin1String("TDictStoredProc");
}

// The store makes only the last level of a storage folder: a repository path, of any
// depth, is made here first, unless the folder is there in another letter case (a copy
// made on Windows), which then serves as it is.
void MakeRepositoryFolder(TVorantConnector *connector, const QString &folder)
{
    auto *xmlConnector = qobject_cast<TVorantXMLConnector *>(connector);
    if (!xmlConnector || !xmlConnector->HasConnection())
        return;
    if (auto *accessor = qobject_cast<TXMLFilesAccessor *>(xmlConnector->Connection()))
        accessor->ForceStorageFolder(folder);
}

// A listed member's repository path in front of its storage folder; nothing for none.
void PrefixRepositoryPath(TVorantConnector *connector, const QString &path, QString &storageFolder)
{
    if (path.isEmpty())
        return;
    // The name is checked before any folder is made, so a refused path raises with the disk and
    // storageFolder both untouched.
    const QString folder = IncludeTrailingPathDelimiter(VorantXMLCheckStorageName(path));
    MakeRepositoryFolder(connector, folder);
    storageFolder = folder + storageFolder;
}

// Class and id as the module's listing compares them: ASCII letters, case ignored.
QString MemberKey(const QString &className, const QString &objectId)
{
    // The separator keeps class and id apart: without it "AB" with "C" and "A" with "BC" would
    // give the same key.
    return UpperCase(className) + QChar(u'\x1f') + UpperCase(objectId);
}

} // namespace

void AddObjectToModule(TVorantConnector *connector, const QString &className, const QString &objectId,
                       const QString &moduleName)
{
    if (moduleName.isEmpty() || objectId.isEmpty())
        return;
    const auto module = ExistingModule(connector, moduleName);
    module->AddObject(className, objectId);
    module->Store();
}

void RemoveObjectFromModule(TVorantConnector *connector, const QString &className, const QString &objectId,
                            const QString &moduleName)
{
    if (moduleName.isEmpty() || objectId.isEmpty())
        return;
    const auto module = ExistingModule(connector, moduleName);
    module->RemoveObject(className, objectId);
    module->Store();
}

void DictModuleMemberStored(TVorantObject *member, const QString &moduleName)
{
    // PersistentId is the id before the rename, Id the one after it. A table renamed from TArt to
    // TArticle first leaves the list as TArt, then joins it as TArticle; the module is stored once
    // for each step.
    if (member->IsIdChanged())
        RemoveObjectFromModule(member->Connector(), member->ClassName(), member->PersistentId(), moduleName);
    AddObjectToModule(member->Connector(), member->ClassName(), member->Id(), moduleName);
}

void DictModuleMemberDisposed(TVorantObject *member, const QString &moduleName)
{
    // A rename may still be unsaved when the object is deleted, so both ids are taken out of the
    // list.
    if (member->IsIdChanged())
        RemoveObjectFromModule(member->Connector(), member->ClassName(), member->PersistentId(), moduleName);
    RemoveObjectFromModule(member->Connector(), member->ClassName(), member->Id(), moduleName);
}

void GetModuleStorageFolder(TVorantConnector *connector, const QString &className, const QString &objectId,
                            QString &storageFolder)
{
    // Modules are among the classes turned away here, so a question about a module's own folder
    // never starts another walk of the modules.
    if (!LivesInRepositoryPath(className))
        return;
    DictVisitStored(connector, QStringLiteral("TDictModule"), [&](TVorantObject *object) {
        auto *module = qobject_cast<TDictModule *>(object);
        // True means go on to the next module; the first one that lists the member ends the walk,
        // even when its path is empty and the folder stays as it was.
        if (!module || !module->FindObjectIdentifier(className, objectId))
            return true;
        PrefixRepositoryPath(connector, module->RepositoryPath(), storageFolder);
        return false;
    });
}

void TModuleStorageFolders::Get(const QString &className, const QString &objectId, QString &storageFolder)
{
    if (!LivesInRepositoryPath(className))
        return;
    // The listings are read once and kept; a module changed after this first question is not
    // noticed by this object.
    if (!FRead)
        ReadModules();
    const auto found = FPaths.constFind(MemberKey(className, objectId));
    if (found != FPaths.constEnd())
        PrefixRepositoryPath(FConnector, found.value(), storageFolder);
}

void TModuleStorageFolders::ReadModules()
{
    FPaths.clear();
    DictVisitStored(FConnector, QStringLiteral("TDictModule"), [&](TVorantObject *object) {
        auto *module = qobject_cast<TDictModule *>(object);
        if (!module)
            return true;
        // An empty path is recorded too. It holds the place of the first listing module, so that a
        // later module with a path cannot take the member over, just as in GetModuleStorageFolder.
        const QString path = module->RepositoryPath();
        for (int i = 0; i < module->DictClassListCount(); ++i) {
            // The first module listing a member is the one asked first.
            const TDictObjectIdentifier *entry = module->GetDictClassList(i);
            const QString key = entry ? MemberKey(entry->GetDescription(), entry->Id()) : QString();
            if (entry && !FPaths.contains(key))
                FPaths.insert(key, path);
        }
        return true;
    });
    // Set only after the whole walk: an error on the way leaves it False, and the next question
    // clears the partial map and reads again.
    FRead = true;
}

int StoredProcCount(TVorantConnector *connector)
{
    return ObjectCountOf(connector, QStringLiteral("TDictStoredProc"));
}

int ViewCount(TVorantConnector *connector)
{
    return ObjectCountOf(connector, QStringLiteral("TDictView"));
}

int ScriptCount(TVorantConnector *connector)
{
    return ObjectCountOf(connector, QStringLiteral("TDictScript"));
}

int MaxScriptHelpId(TVorantConnector *connector)
{
    // Starting from 0 gives the answer for no scripts, and also means that negative help ids never
    // show in the result.
    int highest = 0;
    DictVisitStored(connector, QStringLiteral("TDictScript"), [&](TVorantObject *object) {
        if (auto *script = qobject_cast<TDictScript *>(object))
            highest = qMax(highest, script->Id_Help());
        return true;
    });
    return highest;
}
