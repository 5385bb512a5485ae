#pragma once

// Opening a repository: every dictionary object loaded once into a list that holds one
// reference to each while the repository is open, and the four look-ups (field kinds, field
// types, trigger types, script types) made sure of, with captions in the interface
// language. Beside them the cached look-up of a table by class name and the registry of
// the generated applications' framework base classes.

#include "DictModel.h"

#include <QList>

class TDictTable;

// Each entry holds one reference, released by FreeDictionaryObjects.
using TDictObjectList = QList<TVorantObject *>;

// Clears the list, then appends the objects of each class in this order: modules, field
// types, field kinds, trigger types, tables (only when asked), procedures, views, scripts.
// A failure raises with the objects loaded so far in the list, for the caller to free.
void LoadDictionaryObjects(TVorantConnector *connector, TDictObjectList &list, bool includeTables);
// Releases every entry, from the last to the first, and clears the list.
void FreeDictionaryObjects(TDictObjectList &list);
// Field kinds "0" and "1", the 21 admitted field types, trigger types GEN, ACF, SSA, AMC
// and script types BCD, ACD, BCT, ACT: each made when missing and given the caption of
// the interface language. A look-up already up to date is not written again.
void SeedDictionaryLookups(TVorantConnector *connector);
// The same look-ups for an opened dictionary, which opening never writes: a missing one is
// still made, an existing one shows the caption of the interface language in memory and
// keeps its file until the user stores it. The caller keeps the look-ups loaded.
void ShowDictionaryLookups(TVorantConnector *connector);

// The list's table whose TabLgName is the class name or its name without the program's
// class prefix (ignoring case); the class name becomes that TabLgName. Else the table whose
// id is the unprefixed name, appended to the list (the class name stays). A reference for
// the caller; nil when neither exists.
TDictTable *FindCachedDictTable(TVorantConnector *connector, TDictObjectList &list, QString &className);

// The registry lives between the model's start and end.
void RegisterFrameworkBaseClass(const QString &baseClassName, const QString &inheritedClassName,
                                const QString &storageName, int id);
// Ignoring case; False outside the model's life.
bool IsFrameworkBaseClass(const QString &className);

// The parts of the model's start and end that concern loading.
void DictLoadingInitialize();
void DictLoadingFinalize();
