#pragma once

// The WHERE clause of a query of the XML store, evaluated on each listed object: there
// is no database to do it. Paths (through references; a nil one gives null), Class, Id,
// texts, numbers, TRUE/FALSE, NIL/NULL, SELF and :Name parameters are compared with =, <>,
// ><, >, <, >=, =>, <=, =<, LIKE ("%", "_", case-sensitive), IS [NOT] NULL and [NOT] IN,
// joined by AND, OR, XOR and NOT. Constants and parameters take the type of the attribute
// they are compared with. Arithmetic, functions and subqueries raise EVorantError
// "Condizione non supportata dall'archivio XML: %s".

class TParams;
class TVorantObject;
class TVorantVQLClause;

// Whether the object meets the clause; a nil clause is met by every object.
bool VorantXMLConditionHolds(TVorantVQLClause *clause, TVorantObject *object, TParams *params);
