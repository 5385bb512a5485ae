#pragma once

// Modules and their members: tables, views, procedures and scripts name their module in
// ModuleName, and the module lists them (class name, id) in step with every store, rename
// and delete. A module's repository path places its tables', views' and procedures' files
// in a sub-folder of the repository; scripts, look-ups and modules stay under the root.

#include "DictModel.h"

#include <QHash>

// When the module name or the id is empty nothing happens. Otherwise the module with that
// id lists (or no longer lists) the member and is stored; EDictionaryError
// ERR_MODULO_NON_TROVATO when the repository holds no such module.
void AddObjectToModule(TVorantConnector *connector, const QString &className, const QString &objectId,
                       const QString &moduleName);
void RemoveObjectFromModule(TVorantConnector *connector, const QString &className, const QString &objectId,
                            const QString &moduleName);

// The hooks of the members: on store the member's former id (after a rename) leaves its
// module and the current one joins; on delete both leave.
void DictModuleMemberStored(TVorantObject *member, const QString &moduleName);
void DictModuleMemberDisposed(TVorantObject *member, const QString &moduleName);

// The files accessor's storage-folder event: a table, view or procedure that a module
// lists gets the first listing module's repository path in front of its storage folder
// ("Sales\" and "Sales" both give "Sales/XMLClasses"). EVorantError "Cartella di
// archiviazione non valida: '%s'" for a path that leaves the root.
void GetModuleStorageFolder(TVorantConnector *connector, const QString &className, const QString &objectId,
                            QString &storageFolder);

// GetModuleStorageFolder with the modules' listings read once, on the first question: for a
// span in which no module changes (a repository being opened), where asking every module
// for every member file would grow with the square of the dictionary.
class TModuleStorageFolders
{
public:
    explicit TModuleStorageFolders(TVorantConnector *connector) : FConnector(connector) {}
    void Get(const QString &className, const QString &objectId, QString &storageFolder);

private:
    void ReadModules();

    TVorantConnector *FConnector;
    bool FRead = false;
    // Class and id in upper case -> the first listing module's repository path.
    QHash<QString, QString> FPaths;
};

int StoredProcCount(TVorantConnector *connector);
int ViewCount(TVorantConnector *connector);
int ScriptCount(TVorantConnector *connector);
// 0 when there is no script.
int MaxScriptHelpId(TVorantConnector *connector);
