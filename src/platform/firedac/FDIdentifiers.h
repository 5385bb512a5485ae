#pragma once

// The names that statements take unquoted (tables, columns, indexes, constraints, triggers,
// procedures, views): plain identifiers only. Quoting them would make Firebird match letter
// case, and a name that is not plain could change what the statement does.

#include <QString>

// A letter or "_", then letters, digits, "_" or "$"; with allowQualified, such names joined
// by ".".
bool IsPlainSQLIdentifier(const QString &name, bool allowQualified = false);
// Raises EDatabaseError naming the name when it is not plain.
void CheckSQLIdentifier(const QString &name, bool allowQualified = false);
