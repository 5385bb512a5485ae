#pragma once

// ZBFDMetadata: the metadata list of the database data modules. Over the catalogue lists it
// reads what they do not tell: the required flags and default values of a table's columns,
// per database kind. The statement that reads them runs once per connection over every
// table (its rows kept in the connection's catalogue); a table's rows are then taken by
// name, so no name reaches SQL.

#include "FDMetaInfoQuery.h"
#include "ZBDbLib.h"

class TFieldDefs;
class TStringList;

class TZBFDMetadata : public TFDMetaInfoQuery
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBFDMetadata(TComponent *owner = nullptr) : TFDMetaInfoQuery(owner) {}

    // Sets each field definition's required flag from the database (columns without a
    // definition are skipped). NexusDB and DB2 keep the flags they have. A failing read
    // raises EDatabaseError with its cause.
    void UpdateFieldDefsRequired(TSQLType SQLType, TFieldDefs &FieldDefs);
    // One text per column, in column order: the cleaned default, or "" for none.
    void UpdateDefaultValues(TSQLType SQLType, TStringList &SQLDefaultValues);

protected:
    // The library's field classes; a type without one gets a string field.
    TFieldClass GetFieldClass(TFieldType fieldType) const override;

private:
    // The rows of the auxiliary statement for the table, or nullptr for a kind without one.
    const std::vector<QVector<QVariant>> *AuxiliaryRows(TSQLType SQLType);
};

// A default as the database reports it, brought to the text the dictionary writes.
QString CleanDefaultValue(TSQLType SQLType, const QString &Value);
