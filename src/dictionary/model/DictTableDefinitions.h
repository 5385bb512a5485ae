#pragma once

// The physical table a dictionary table stands for: its column definitions in order, with
// one default text per column, and its index definitions. With the persistence framework's
// layout (forVorantObjects) a table is keyed by CLASS and ID, carries UPDATECOUNT and keeps
// references and containers in their stored forms; with multilanguage a localised column
// gets a copy per active language. Creating, verifying and upgrading a database all start
// from these lists.
//
// The same unit imports a class definition file into a module. The file comes from
// outside and its names reach file paths and DDL, so it is checked before anything is
// stored.

#include "DictModel.h"

#include <QString>

class TDictTable;
class TFieldDefs;
class TIndexDefs;
class TStrings;

// Appends the table's columns to fieldDefs and their defaults to dictDefaults, one text per
// definition (empty: no default).
void BuildTableFieldDefs(TDictTable *table, TFieldDefs &fieldDefs, TStrings &dictDefaults, bool forVorantObjects,
                         bool multilanguage, bool blobStreamingXML);
// Appends the table's indexes; fieldDefs are the table's columns, by which a stored
// reference in a key becomes its CLASS and ID columns.
void BuildTableIndexDefs(TDictTable *table, const TFieldDefs &fieldDefs, TIndexDefs &indexDefs,
                         bool forVorantObjects);
// Both lists of the class's table, cleared first; dictDefaults is appended to (callers pass
// it empty). A class the repository does not hold leaves both lists empty and raises
// EDictionaryError ERR_CLASSE_NON_TROVATA.
void BuildTableDefinition(TVorantConnector *connector, const QString &className, TFieldDefs &fieldDefs,
                          TIndexDefs &indexDefs, TStrings &dictDefaults, bool forVorantObjects, bool multilanguage,
                          bool blobStreamingXML);

// Reads one table from the class file (the persistence framework's XML form) and stores it
// in the module. False, with nothing written, when the repository already holds its class.
// A file that cannot be read raises the file-open or read error; a class name, table,
// column, index, key, relation or trigger name that is no plain identifier, an id other
// than the class name, a name another object already uses or a module the repository does
// not hold raises its message, and nothing is written.
bool ImportTableIntoModule(const QString &fileName, const QString &moduleName, TVorantConnector *connector);
