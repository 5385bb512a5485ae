// DHVDbManagerColumnSQL: the per-kind templates of the column statements and the module's
// builders over them.

#include "DHVDbManagerColumnSQL.h"

#include "DHVDbManagerFireDAC.h"
#include "Exceptions.h"
#include "FieldDefs.h"
#include "Format.h"
#include "PvxGlobalMessages.h"
#include "ZBDBClient.h"
#include "ZBFireDAC.h"

#include <array>

namespace {

// One row per statement, in TColumnStatement order; the kinds in TSQLType order (NexusDB,
// Firebird, SQL Server, Oracle, DB2). Arguments: table, column, then type and null part
// (or the new name, or the source column), with the default part between them for ADD.
//
// Firebird takes nullability in one statement of its own: a copy through a temporary
// column cannot run in one transaction there, and run one by one it could strand the
// values in the temporary column.
constexpr std::array<std::array<const char16_t *, SQLTypeCount>, 8> Templates = {{
    // csAddColumn
    {u"", u"ALTER TABLE %s\r\n  ADD %s %s %s %s", u"ALTER TABLE %s\r\n  ADD %s %s ",
     u"ALTER TABLE %s\r\n  ADD %s %s %s %s", u"ALTER TABLE %s\r\n  ADD COLUMN %s %s %s %s"},
    // csRenameColumn
    {u"", u"ALTER TABLE %s\r\n  ALTER COLUMN %s TO %s", u"", u"ALTER TABLE %s\r\n  RENAME COLUMN %s to %s", u""},
    // csDropColumn
    {u"ALTER TABLE %s\r\n  DROP COLUMN %s", u"ALTER TABLE %s\r\n  DROP %s", u"ALTER TABLE %s\r\n  DROP COLUMN %s",
     u"ALTER TABLE %s\r\n  DROP COLUMN %s", u"ALTER TABLE %s\r\n  DROP COLUMN %s"},
    // csCopyColumn
    {u"UPDATE %s\r\n  SET %s = %s", u"UPDATE %s\r\n  SET %s = %s", u"UPDATE %s\r\n  SET %s = %s",
     u"UPDATE %s\r\n  SET %s = %s", u"UPDATE %s\r\n  SET %s = %s"},
    // csNotNullColumn
    {u"", u"ALTER TABLE %s ALTER %s SET NOT NULL", u"ALTER TABLE %s ALTER COLUMN %s %s NOT NULL",
     u"ALTER TABLE %s MODIFY %s not null", u"ALTER TABLE %s ALTER COLUMN %s NOT NULL"},
    // csMakeRequired
    {u"", u"ALTER TABLE %s ALTER %s SET NOT NULL", u"ALTER TABLE %s ALTER COLUMN %s %s %s",
     u"ALTER TABLE %0:s MODIFY %1:s %3:s", u"ALTER TABLE %s ALTER COLUMN %s %s %s"},
    // csMakeOptional
    {u"", u"ALTER TABLE %s ALTER %s DROP NOT NULL", u"ALTER TABLE %s ALTER COLUMN %s %s %s",
     u"ALTER TABLE %0:s MODIFY %1:s %3:s", u"ALTER TABLE %s ALTER COLUMN %s %s %s"},
    // csAlterColumnType
    {u"", u"ALTER TABLE %s ALTER COLUMN %s TYPE %s", u"ALTER TABLE %s ALTER COLUMN %s %s %s",
     u"ALTER TABLE %s MODIFY %s %s", u"ALTER TABLE %s ALTER COLUMN %s %s %s"},
}};

QString NotAssigned()
{
    return PvxGlobal::ERROR_FIELDDEF_NOT_ASSIGNED();
}

// Lets the builders that take a pointer hand ColumnParts a reference: a null definition ends in an
// exception before it is read.
const TFieldDef &Assigned(const TFieldDef *FieldDef)
{
    if (!FieldDef)
        throw Exception(NotAssigned());
    return *FieldDef;
}

} // namespace

// Words the definition once for the builders below. A required field with default 0 gives "default
// 0" and " not null"; without WithNullability the null part stays empty, whatever the field says.
TColumnParts ColumnParts(const TFieldDef &FieldDef, TSQLType Kind, const QString &DefaultValue, bool WithNullability)
{
    TColumnParts parts;
    parts.Name = FieldDef.Name();
    parts.Type = SQLFieldTypeName(FieldDef.DataType(), Kind, FieldDef.Size(), FieldDef.Precision());
    // The value goes in as it stands, so a text default must arrive already quoted, and an empty
    // one as two quotes: an empty string here means no default.
    if (!DefaultValue.isEmpty())
        parts.DefaultPart = QStringLiteral("default ") + DefaultValue;
    if (WithNullability) {
        if (FieldDef.Required())
            parts.NullPart = QStringLiteral(" not null");
        else if (Kind != TSQLFirebird)
            parts.NullPart = QStringLiteral(" null");
    }
    return parts;
}

QString ColumnStatementSQL(TColumnStatement Statement, TSQLType Kind, const QVariantList &Args)
{
    // Both enums index the table directly, with no range check: a new statement or kind needs its
    // entry at the same position. Renaming on Firebird picks the second row, second entry.
    const char16_t *text = Templates[std::size_t(Statement)][std::size_t(Kind)];
    // An empty template means the kind has no such statement, as for a rename on SQL Server or
    // DB2; callers must expect an empty text.
    if (!*text)
        return QString();
    // Surplus arguments are ignored, and a numbered one is picked by position: Oracle's "%0:s
    // MODIFY %1:s %3:s" takes table, column and null part and skips the type at 2.
    return Format(QString::fromUtf16(text), Args);
}

// --- the module's builders

QString TdmHVDBManagerFireDAC::ColumnDefinitionSQL(const TFieldDef *FieldDef, const QString &DefaultValue,
                                                   bool WithNullability)
{
    const TColumnParts parts = ColumnParts(Assigned(FieldDef), DatabaseKind(), DefaultValue, WithNullability);
    // The default stands before the null part, the order Firebird and Oracle require. An absent
    // part only leaves extra blanks.
    return Format(QStringLiteral("%s %s %s %s"), {parts.Name, parts.Type, parts.DefaultPart, parts.NullPart});
}

QString TdmHVDBManagerFireDAC::AddColumnSQL(const QString &TableName, const TFieldDef *FieldDef,
                                            const QString &DefaultValue, bool WithNullability)
{
    const TSQLType kind = DatabaseKind();
    const TColumnParts parts = ColumnParts(Assigned(FieldDef), kind, DefaultValue, WithNullability);
    // SQL Server's template ends after the type, so the default and null part passed here do not
    // reach its text and need statements of their own.
    return ColumnStatementSQL(csAddColumn, kind, {TableName, parts.Name, parts.Type, parts.DefaultPart, parts.NullPart});
}

QString TdmHVDBManagerFireDAC::RenameColumnSQL(const QString &TableName, const QString &OldName, const QString &NewName)
{
    return ColumnStatementSQL(csRenameColumn, DatabaseKind(), {TableName, OldName, NewName});
}

QString TdmHVDBManagerFireDAC::DropColumnSQL(const QString &TableName, const QString &ColumnName)
{
    return ColumnStatementSQL(csDropColumn, DatabaseKind(), {TableName, ColumnName});
}

QString TdmHVDBManagerFireDAC::CopyColumnSQL(const QString &TableName, const QString &TargetColumn,
                                             const QString &SourceColumn)
{
    // The target comes before the source, as in SET target = source; swapped, the statement would
    // overwrite the values it should copy. It has no WHERE, so it touches every row.
    return ColumnStatementSQL(csCopyColumn, DatabaseKind(), {TableName, TargetColumn, SourceColumn});
}

QString TdmHVDBManagerFireDAC::NotNullColumnSQL(const QString &TableName, const QString &ColumnName,
                                                const TFieldDefs *DictDefs)
{
    const TSQLType kind = DatabaseKind();
    QString type;
    // Only SQL Server's template repeats the type, so only there is the definition looked up; the
    // other kinds leave DictDefs unread and cannot fail here.
    if (kind == TSQLMsSQL) {
        // Without DictDefs the definitions come from cdsDictDefinition, which must then describe
        // this table.
        const TFieldDefs &defs = DictDefs ? *DictDefs : cdsDictDefinition->FieldDefs();
        const TFieldDef *def = FindCollectionItemByName(defs, ColumnName);
        if (!def)
            throw Exception(Format(PvxGlobal::ERROR_RETRIEVING_FIELD_INFO(), {TableName, ColumnName}));
        // SQL Server's ALTER COLUMN restates the whole type, so a size other than the column's own
        // would change it along with the nullability.
        type = SQLFieldTypeName(def->DataType(), kind, def->Size(), def->Precision());
    }
    return ColumnStatementSQL(csNotNullColumn, kind, {TableName, ColumnName, type});
}

QString TdmHVDBManagerFireDAC::NullabilityColumnSQL(const QString &TableName, const QString &ColumnName,
                                                    const TFieldDef &DictField)
{
    const TSQLType kind = DatabaseKind();
    const TColumnParts parts = ColumnParts(DictField, kind, QString(), true);
    // The field's Required picks the statement. Firebird's templates say SET or DROP NOT NULL
    // themselves, so its empty null part for an optional field does no harm.
    return ColumnStatementSQL(DictField.Required() ? csMakeRequired : csMakeOptional, kind,
                              {TableName, ColumnName, parts.Type, parts.NullPart});
}

QString TdmHVDBManagerFireDAC::AlterColumnTypeSQL(const QString &TableName, const QString &ColumnName,
                                                  const TFieldDef &DictField)
{
    const TSQLType kind = DatabaseKind();
    // Nullability is asked for because SQL Server's ALTER COLUMN without it can turn a required
    // column nullable. The Firebird and Oracle templates take the type alone.
    const TColumnParts parts = ColumnParts(DictField, kind, QString(), true);
    return ColumnStatementSQL(csAlterColumnType, kind, {TableName, ColumnName, parts.Type, parts.NullPart});
}

void TdmHVDBManagerFireDAC::AddDefaultValue(const QString &ColumnName, const QString &TableName,
                                            const QString &DefaultValue, TFieldType DataType,
                                            const QString &ConstraintName, bool ExecuteImmediate, QString &SQL)
{
    try {
        SQLMetaData->SetSQLDefaultValue(ColumnName, TableName, DefaultValue, DataType, ConstraintName,
                                        ExecuteImmediate, SQL);
    } catch (const EDatabaseUnusable &) {
        // Passed on, not logged as below, so the caller learns that the database is unusable.
        throw;
    } catch (const EDatabaseError &error) {
        // Other database errors end here: the call returns normally, and the refusal shows only in
        // the log.
        AppendMsg(error.Message());
    }
}

void TdmHVDBManagerFireDAC::DropDefaultValue(const QString &ColumnName, const QString &TableName,
                                             const QString &ConstraintName, bool ExecuteImmediate, QString &SQL)
{
    try {
        SQLMetaData->DropSQLDefaultValue(ColumnName, TableName, ConstraintName, ExecuteImmediate, SQL);
    } catch (const EDatabaseUnusable &) {
        // Must get past the empty handler below, which would pass it off as a column without a
        // default.
        throw;
    } catch (const EDatabaseError &) {
        // A column without a default has none to drop.
    }
}
