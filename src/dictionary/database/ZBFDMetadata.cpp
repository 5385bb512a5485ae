#include "ZBFDMetadata.h"

#include "FDCatalogue.h"
#include "FieldDefs.h"
#include "StringList.h"
#include "ZBFields.h"

#include <array>

namespace {

// Per kind, in TSQLType order: the statement that reads every table's column names,
// required flags and default values, the table name first. NexusDB and DB2 have none.
// Firebird hands a text blob through a character set filter opened per row, which costs
// ten times the rest of the read: a default that fits is read as a character column of the
// catalogue's own set, and only a longer one as a blob, in a column of its own.
constexpr std::array<const char16_t *, SQLTypeCount> AuxiliaryStatements = {
    nullptr,
    u"SELECT RDB$RELATION_NAME TABLE_NAME,\r\n"
    u"RDB$FIELD_NAME FIELD_NAME,\r\n"
    u"COALESCE(RDB$NULL_FLAG,0) IS_REQUIRED,\r\n"
    u"CASE WHEN CHAR_LENGTH(RDB$DEFAULT_SOURCE) <= 2000\r\n"
    u"  THEN CAST(RDB$DEFAULT_SOURCE AS VARCHAR(2000) CHARACTER SET UNICODE_FSS) END DEFAULT_VALUE,\r\n"
    u"CASE WHEN CHAR_LENGTH(RDB$DEFAULT_SOURCE) > 2000 THEN RDB$DEFAULT_SOURCE END LONG_DEFAULT_VALUE\r\n"
    u"FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0",
    u"SELECT\r\n"
    u"  t.name TABLE_NAME,\r\n"
    u"  c.name FIELD_NAME,\r\n"
    u"  CASE c.is_nullable WHEN 1 THEN cast(0 AS INTEGER) ELSE CAST(1 AS INTEGER) END IS_REQUIRED,\r\n"
    u"  d.definition DEFAULT_VALUE\r\n"
    u"FROM sys.tables t\r\n"
    u"inner join sys.columns c on c.object_id = t.object_id\r\n"
    u"left outer join sys.default_constraints d on d.parent_object_id = t.object_id AND d.parent_column_id = c.column_id",
    u"SELECT\r\n"
    u"  TABLE_NAME,\r\n"
    u"  COLUMN_NAME FIELD_NAME,\r\n"
    u"  CASE WHEN NULLABLE ='N' THEN CAST(1 AS NUMBER(10)) ELSE CAST(0 AS NUMBER(10)) END IS_REQUIRED,\r\n"
    u"  DATA_DEFAULT DEFAULT_VALUE\r\n"
    u"FROM\r\n"
    u"  USER_TAB_COLUMNS",
    nullptr,
};

enum TAuxiliaryColumn { acTableName, acFieldName, acIsRequired, acDefaultValue, acLongDefaultValue };

QString DefaultValueOf(const QVector<QVariant> &row)
{
    const QVariant value = row.value(acDefaultValue);
    return value.isNull() ? row.value(acLongDefaultValue).toString() : value.toString();
}

// A table's rows by column name, the names trimmed once for all the list's columns.
class TFieldRows
{
public:
    explicit TFieldRows(const std::vector<QVector<QVariant>> *rows)
    {
        if (!rows)
            return;
        for (const QVector<QVariant> &row : *rows)
            FRows.push_back({row.value(acFieldName).toString().trimmed(), &row});
    }

    const QVector<QVariant> *Find(const QString &columnName) const
    {
        for (const auto &[name, row] : FRows) {
            if (name.compare(columnName, Qt::CaseInsensitive) == 0)
                return row;
        }
        return nullptr;
    }

private:
    std::vector<std::pair<QString, const QVector<QVariant> *>> FRows;
};

const QString SqlServerTimestamp = QStringLiteral("(CONVERT([timestamp],getdate()");

} // namespace

QString CleanDefaultValue(TSQLType SQLType, const QString &Value)
{
    const QString text = Value.trimmed();
    if (text.isEmpty())
        return text;
    switch (SQLType) {
    case TSQLFirebird:
        // The source keeps the word DEFAULT and a blank.
        return text.mid(8);
    case TSQLMsSQL:
        if (text.startsWith(QLatin1String("((")) && text.endsWith(QLatin1String("))")))
            return text.mid(2, text.size() - 4);
        if (text.startsWith(QLatin1String("('")) && text.endsWith(QLatin1String("')")))
            return text.mid(1, text.size() - 2);
        if (text.left(30).compare(SqlServerTimestamp, Qt::CaseInsensitive) == 0)
            return QStringLiteral("CAST(CURRENT_TIMESTAMP AS TIMESTAMP)");
        return text;
    default:
        return text;
    }
}

const std::vector<QVector<QVariant>> *TZBFDMetadata::AuxiliaryRows(TSQLType SQLType)
{
    const char16_t *statement = AuxiliaryStatements[std::size_t(SQLType)];
    if (!statement || !Connection())
        return nullptr;
    return &Connection()->Catalogue().RowsOf(QString::fromUtf16(statement), ObjectName());
}

void TZBFDMetadata::UpdateFieldDefsRequired(TSQLType SQLType, TFieldDefs &FieldDefs)
{
    const std::vector<QVector<QVariant>> *rows = AuxiliaryRows(SQLType);
    if (!rows)
        return;
    if (!Active())
        Open();
    const TFieldRows fieldRows(rows);
    First();
    const TField *columnField = Eof() ? nullptr : FieldByName(QStringLiteral("COLUMN_NAME"));
    while (!Eof()) {
        const QString columnName = columnField->AsString();
        TFieldDef *def = FindCollectionItemByName(FieldDefs, columnName);
        const QVector<QVariant> *row = fieldRows.Find(columnName);
        if (def && row)
            def->SetRequired(row->value(acIsRequired).toInt() == 1);
        Next();
    }
}

void TZBFDMetadata::UpdateDefaultValues(TSQLType SQLType, TStringList &SQLDefaultValues)
{
    SQLDefaultValues.Clear();
    const std::vector<QVector<QVariant>> *rows = AuxiliaryRows(SQLType);
    if (!Active())
        Open();
    const TFieldRows fieldRows(rows);
    First();
    const TField *columnField = rows && !Eof() ? FieldByName(QStringLiteral("COLUMN_NAME")) : nullptr;
    while (!Eof()) {
        const QVector<QVariant> *row = columnField ? fieldRows.Find(columnField->AsString()) : nullptr;
        const QString value = row ? DefaultValueOf(*row) : QString();
        SQLDefaultValues.Add(value.isEmpty() ? QString() : CleanDefaultValue(SQLType, value));
        Next();
    }
}

TFieldClass TZBFDMetadata::GetFieldClass(TFieldType fieldType) const
{
    if (const TFieldClass fieldClass = ZBFieldClasses(fieldType))
        return fieldClass;
    if (const TFieldClass fieldClass = TFDMetaInfoQuery::GetFieldClass(fieldType))
        return fieldClass;
    // The list is read-only, so a text field shows any other value.
    return &TZBStringField::staticMetaObject;
}
