#pragma once

// Datasets as XML text (records, field lists, value texts), a record copier between
// datasets, the display name of a dataset, and a data source that starts with automatic
// editing off.

#include "DataSource.h"
#include "Exceptions.h"

#include <QString>
#include <QVariant>

#include <functional>

class TClientDataSet;
class TDataSet;
class TField;
class TFields;

// Lets the caller leave a field out; Include starts True.
using TZBIncludeFieldEvent = std::function<void(TDataSet *DataSet, const QString &Path, bool &Include, TField *Field)>;
// Lets the caller supply the value written for a field; the text written is escaped.
using TZBFieldValueEvent = std::function<void(TField *Field, QVariant &Value)>;
// Lets an exporter's or importer's user leave a field out; Include starts with the
// component's own answer.
using TZBDbIncludeFieldEvent =
    std::function<void(QObject *Sender, const QString &MasterField, TField *Field, bool &Include)>;

// A field's value (or name) holds a character XML 1.0 has no form for, not even a
// character reference: a control character other than tab, LF and CR, a lone surrogate,
// U+FFFE or U+FFFF.
class EXMLCharacterError : public EConvertError
{
public:
    EXMLCharacterError(const QString &fieldName, char16_t code);
    QString FieldName() const { return m_fieldName; }
    // "U+0000".
    QString CharacterText() const;
    QString ClassName() const override { return QStringLiteral("EXMLCharacterError"); }
    std::shared_ptr<Exception> Clone() const override { return std::make_shared<EXMLCharacterError>(*this); }
    [[noreturn]] void Raise() const override { throw *this; }

private:
    QString m_fieldName;
    char16_t m_code;
};

// The current record: one element per field whose value is not null (nested datasets as
// their rows), wrapped in rowTag; "" when nothing is written. EXMLCharacterError when a
// value cannot be written.
QString DataSetRecordToXML(const QString &RowTag, const QString &Path, TDataSet *DataSet,
                           const TZBIncludeFieldEvent &OnIncludeField, const TZBFieldValueEvent &OnFieldValue);
// All records from the first (the cursor ends after the last), or the current one only.
QString DataSetToXML(const QString &RowTag, const QString &Path, TDataSet *DataSet,
                     const TZBFieldValueEvent &OnFieldValue, const TZBIncludeFieldEvent &OnIncludeField,
                     bool CurrentRecordOnly);
// Name, label, type, size and visibility of each field, nested fields in ChildTag.
QString FieldsToXML(const QString &ListTag, const QString &FieldTag, const QString &ChildTag, const TFields &Fields,
                    const TZBIncludeFieldEvent &OnIncludeField);
// The field's value as XML character data (XMLCharacterData): dates empty when null or 0, floats with eight and
// currency with four decimals after a "." (a negative zero with its sign, currency exact).
// EXMLCharacterError when the value holds a character XML cannot carry.
QString FieldXMLValue(TField *Field);

// For each field position of the destination, the source's field at that position: as text
// for texts and memos, else as a value; a null stays null.
void CopyRecordValues(TDataSet *Source, TClientDataSet *Destination);
// Appends, copies and posts; on any error the new record is dropped and the error passed on.
void AppendRecordCopy(TDataSet *Source, TClientDataSet *Destination);
// ObjectClassName, else TableName, else the component name; "" without a dataset.
QString DataSetDisplayName(const TDataSet *DataSet);

// A data source whose controls do not start editing by themselves.
class TZBDataSource : public TDataSource
{
    Q_OBJECT
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)

public:
    Q_INVOKABLE explicit TZBDataSource(TComponent *owner = nullptr);
};
