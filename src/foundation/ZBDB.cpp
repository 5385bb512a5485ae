/*
 * Turns datasets and field lists into XML text and copies records between datasets by field
 * position. DataSetToXML walks the rows and hands each to DataSetRecordToXML, which goes back
 * through NestedRowsXML into DataSetToXML for a nested dataset, so every depth of nesting takes
 * the same path. Plain field values pass through CheckedCharacterData, which throws on text that
 * XML cannot hold. Walking moves the cursor of the dataset and of its nested datasets, and nothing
 * here puts it back.
 */
#include "ZBDB.h"

#include "ClientDataSet.h"
#include "DataSet.h"
#include "FieldsDateTime.h"
#include "FieldsNumeric.h"
#include "FloatText.h"
#include "Format.h"
#include "FormatSettings.h"
#include "Variants.h"
#include "ZBCommonMessages.h"
#include "ZBStrUtils.h"
#include "ZBXMLUtils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool IncludeField(const TZBIncludeFieldEvent &onIncludeField, TDataSet *dataSet, const QString &path, TField *field)
{
    bool include = true;
    if (onIncludeField)
        onIncludeField(dataSet, path, include, field);
    return include;
}

TDataSet *NestedDataSetOf(TField *field)
{
    auto *dataSetField = qobject_cast<TDataSetField *>(field);
    return dataSetField ? dataSetField->NestedDataSet() : nullptr;
}

QString NestedRowsXML(const QString &path, TField *field, TDataSet *nested, const TZBIncludeFieldEvent &onIncludeField,
                      const TZBFieldValueEvent &onFieldValue)
{
    // The last dot splits the field name: "Order.Line" gives Line row elements inside one Order
    // container, while "Line" gives the rows alone. Without rows the container is left out too.
    // The path keeps the full field name, so a handler can tell equal tags at different places
    // apart.
    const QString name = field->FieldName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString nestedTag = dot < 0 ? name : name.mid(dot + 1);
    const QString containerTag = dot < 0 ? QString() : name.left(dot);
    const QString rows = DataSetToXML(nestedTag, path + QLatin1Char('.') + name, nested, onFieldValue, onIncludeField, false);
    if (!containerTag.isEmpty() && !rows.isEmpty())
        return XMLElement(containerTag, rows);
    return rows;
}

QString CheckedCharacterData(const QString &fieldName, const QString &text)
{
    // Escaping cannot help a forbidden character, so the raw text is searched first; the error
    // names the field and the first such character.
    const qsizetype at = FirstNonXMLCharacter(text);
    if (at >= 0)
        throw EXMLCharacterError(fieldName, text.at(at).unicode());
    return XMLCharacterData(text);
}

// The element's text, or nothing for a null value, which the record leaves out.
std::optional<QString> ValueText(TField *field, const TZBFieldValueEvent &onFieldValue)
{
    if (!onFieldValue)
        return field->IsNull() ? std::nullopt : std::optional<QString>(FieldXMLValue(field));
    // With a handler the value bypasses FieldXMLValue, so its fixed decimals and its empty text
    // for a zero date do not apply. The handler also sees nulls: it can supply a value, or set
    // null and so drop the element.
    QVariant value = field->AsVariant();
    onFieldValue(field, value);
    if (VarIsNull(value) || !value.isValid())
        return std::nullopt;
    return CheckedCharacterData(field->FieldName(), VarToStr(value));
}

// The fixed decimals of the element form; a negative zero keeps its sign.
QString FixedDecimals(const QString &pattern, double value)
{
    // -0.0 compares equal to 0, so only the sign bit tells them apart; the result is
    // "-0.00000000". The test on the text keeps a sign already there from being doubled.
    const QString text = FormatFloat(pattern, value, TFormatSettings::Invariant());
    return value == 0 && std::signbit(value) && !text.startsWith(QLatin1Char('-')) ? QLatin1Char('-') + text : text;
}

} // namespace

QString DataSetRecordToXML(const QString &RowTag, const QString &Path, TDataSet *DataSet,
                           const TZBIncludeFieldEvent &OnIncludeField, const TZBFieldValueEvent &OnFieldValue)
{
    QString text;
    bool anyValue = false;
    for (TField *field : DataSet->Fields()) {
        if (!IncludeField(OnIncludeField, DataSet, Path, field))
            continue;
        if (field->DataType() == ftDataSet) {
            if (TDataSet *nested = NestedDataSetOf(field))
                text += NestedRowsXML(Path, field, nested, OnIncludeField, OnFieldValue);
            continue;
        }
        // A record of nulls stays a record: an empty one.
        anyValue = true;
        if (const std::optional<QString> value = ValueText(field, OnFieldValue))
            text += XMLElement(field->FieldName(), *value);
    }
    // Nested datasets do not set anyValue, so a record made only of nested datasets without rows
    // gives no element, whereas a single plain field that is null still gives an empty record.
    return text.isEmpty() && !anyValue ? QString() : XMLElement(RowTag, text);
}

QString DataSetToXML(const QString &RowTag, const QString &Path, TDataSet *DataSet,
                     const TZBFieldValueEvent &OnFieldValue, const TZBIncludeFieldEvent &OnIncludeField,
                     bool CurrentRecordOnly)
{
    if (CurrentRecordOnly)
        return DataSetRecordToXML(RowTag, Path, DataSet, OnIncludeField, OnFieldValue);
    QString text;
    DataSet->First();
    while (!DataSet->Eof()) {
        text += DataSetRecordToXML(RowTag, Path, DataSet, OnIncludeField, OnFieldValue);
        DataSet->Next();
    }
    return text;
}

QString FieldsToXML(const QString &ListTag, const QString &FieldTag, const QString &ChildTag, const TFields &Fields,
                    const TZBIncludeFieldEvent &OnIncludeField)
{
    QString entries;
    for (TField *field : Fields) {
        // The path is empty here, at nested levels too, so a handler has only the dataset and the
        // field to go by.
        if (!IncludeField(OnIncludeField, field->DataSet(), QString(), field))
            continue;
        QString entry = XMLElement(QStringLiteral("FieldName"), CheckedCharacterData(field->FieldName(), field->FieldName()))
                        + XMLElement(QStringLiteral("DisplayLabel"), CheckedCharacterData(field->FieldName(), field->DisplayLabel()))
                        + XMLElement(QStringLiteral("DataType"), FieldTypeName(field->DataType()))
                        + XMLElement(QStringLiteral("Size"), QString::number(field->Size()))
                        + XMLElement(QStringLiteral("Visible"), field->Visible() ? QStringLiteral("-1") : QStringLiteral("0"));
        if (field->DataType() == ftDataSet) {
            if (TDataSet *nested = NestedDataSetOf(field))
                entry += XMLElement(ChildTag, FieldsToXML(ListTag, FieldTag, ChildTag, nested->Fields(), OnIncludeField));
        }
        entries += XMLElement(FieldTag, entry);
    }
    return entries.isEmpty() ? QString() : XMLElement(ListTag, entries);
}

QString FieldXMLValue(TField *Field)
{
    // Only the date branch looks at null; ValueText drops nulls before it calls this. Currency is
    // asked for before float, so that a currency field that is also a TFloatField gets four
    // decimals, not eight: 12.5 becomes "12.5000" as currency and "12.50000000" as float.
    QString text;
    if (qobject_cast<TDateTimeField *>(Field)) {
        if (!Field->IsNull() && Field->AsFloat() != 0)
            text = Field->DisplayText();
    } else if (qobject_cast<TIntegerField *>(Field)) {
        text = QString::number(Field->AsInteger());
    } else if (qobject_cast<TCurrencyField *>(Field) || qobject_cast<TBCDField *>(Field)) {
        text = FormatCurr(QStringLiteral("0.0000"), Field->AsCurrency(), TFormatSettings::Invariant());
    } else if (qobject_cast<TFloatField *>(Field)) {
        text = FixedDecimals(QStringLiteral("0.00000000"), Field->AsFloat());
    } else {
        text = Field->AsString();
    }
    return CheckedCharacterData(Field->FieldName(), text);
}

EXMLCharacterError::EXMLCharacterError(const QString &fieldName, char16_t code)
    : EConvertError(Format(ZBCommonMessages::ERR_XML_CHARACTER(), {fieldName, CharacterCodeText(code)})),
      m_fieldName(fieldName), m_code(code)
{
}

QString EXMLCharacterError::CharacterText() const
{
    return CharacterCodeText(m_code);
}

void CopyRecordValues(TDataSet *Source, TClientDataSet *Destination)
{
    // Fields pair up by position, not by name. With 5 source and 3 destination fields the first 3
    // are copied; surplus destination fields are not touched. The destination must already be in
    // an insert or edit state, as AppendRecordCopy arranges.
    const int count = std::min(Destination->FieldCount(), Source->FieldCount());
    for (int i = 0; i < count; ++i) {
        TField *sourceField = Source->Fields()[i];
        TField *destinationField = Destination->Fields()[i];
        const TFieldType type = sourceField->DataType();
        if (sourceField->IsNull())
            destinationField->Clear();
        else if (IsStringFieldType(type) || IsMemoFieldType(type))
            destinationField->SetAsString(sourceField->AsString());
        else
            destinationField->SetAsVariant(sourceField->AsVariant());
    }
}

void AppendRecordCopy(TDataSet *Source, TClientDataSet *Destination)
{
    Destination->Append();
    try {
        CopyRecordValues(Source, Destination);
        Destination->Post();
    } catch (...) {
        Destination->Cancel();
        throw;
    }
}

QString DataSetDisplayName(const TDataSet *DataSet)
{
    if (!DataSet)
        return QString();
    // Both are read as Qt properties, so no dataset class need be known here; a dataset without
    // the property gives an empty text and the next source is tried.
    for (const char *property : {"ObjectClassName", "TableName"}) {
        const QString value = DataSet->property(property).toString();
        if (!value.isEmpty())
            return value;
    }
    return DataSet->objectName();
}

TZBDataSource::TZBDataSource(TComponent *owner) : TDataSource(owner)
{
    SetAutoEdit(false);
}
