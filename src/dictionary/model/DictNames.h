#pragma once

// The names of a dictionary become class, unit, table, column, index, key, trigger,
// procedure, view and script names in generated code and databases, where they are written
// unquoted: these rules keep them identifiers, unique across the repository, and derive
// physical names and descriptions from class and attribute names.

#include "DictModel.h"

#include <QString>

// True for the empty name; otherwise an ASCII letter first, then ASCII letters, digits,
// "_" or "$".
bool IsValidDictIdentifier(const QString &name);
// A table's physical name may be qualified by a schema: identifiers joined by ".".
bool IsValidDictQualifiedIdentifier(const QString &name);
// Raises EDictionaryError ERR_NOME_NON_VALIDO unless the name is an identifier (qualified
// when allowed).
void CheckDictIdentifier(const QString &name, bool qualified = false);

// The longest physical table name the dictionary takes, in bytes of UTF-8: Firebird's, the
// databases the program creates; a longer one could never be made there.
int DictTableNameLimit();
// Raises EDictionaryError ERR_NOME_TABELLA_TROPPO_LUNGO, naming the table, the name's bytes
// and the limit of each database kind, when the physical name is past DictTableNameLimit.
void CheckDictTableNameLength(const QString &tableName, const QString &physicalName);

// Raises EDictionaryError at the first rule a class name breaks: a capital "T" first, an
// identifier of the generated code (letters, digits, "_"), a dictionary identifier, not a
// reserved table name. The empty name passes.
void ValidateClassName(const QString &name);
// The reserved table names of the databases: "SYS…", "BIN$…" and "DTPROPERTIES", in any case.
bool IsReservedTableName(const QString &name);

// Raises EVorantError when another table, index, relation, trigger, procedure, view or
// script of the connector's repository has the name (in any case); the object being named
// is never a conflict with itself.
void CheckUniqueDictionaryName(TVorantConnector *connector, const QString &name, const TVorantObject *named);

// "CustomerName" → "CUSTOMER_NAME", "Code2" → "CODE_2".
QString CamelCaseToUpperUnderscore(const QString &text);
// "CustomerName" → "Customer Name".
QString CamelCaseToSpaced(const QString &text);
// The root class of the program's persistent classes, the parent of every table when the
// dictionary describes such classes.
QString DictVorantRootClass();
// The name in upper case when the storage setting asks for it.
QString DictStorageName(const QString &name);
