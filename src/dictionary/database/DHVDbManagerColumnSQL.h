#pragma once

// The statements that evolve one column of a live table (add, rename, drop, copy values,
// nullability, type), worded per database kind from a constant table of templates. A kind
// without a template for a statement gets an empty text: it is scripted, never sent.

#include "DataTypes.h"
#include "ZBDbLib.h"

#include <QString>
#include <QVariantList>

class TFieldDef;

enum TColumnStatement {
    csAddColumn,
    csRenameColumn,
    csDropColumn,
    csCopyColumn,
    csNotNullColumn,
    // The nullability of an existing column, made required or optional.
    csMakeRequired,
    csMakeOptional,
    csAlterColumnType
};

// The pieces of a column definition as the templates take them.
struct TColumnParts
{
    QString Name;
    QString Type;
    // "default " + the value, or empty.
    QString DefaultPart;
    // " not null", " null" (nothing on Firebird) or, when nullability is left out, empty.
    QString NullPart;
};

TColumnParts ColumnParts(const TFieldDef &FieldDef, TSQLType Kind, const QString &DefaultValue, bool WithNullability);

// The template formatted with the arguments in the order table, column, then the
// statement's own (type and null part, or the new name, or the source column); a template
// takes only the ones it needs.
QString ColumnStatementSQL(TColumnStatement Statement, TSQLType Kind, const QVariantList &Args);
