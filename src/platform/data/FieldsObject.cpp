/*
 * Builds the field classes whose value is a variant, an interface or a structured object. The
 * variant field sends date and currency writes through SetAsVariant, and typed reads through one
 * template that turns a failed conversion into the field's access error. Base constructors run
 * first, so the data type set by the most derived class is the one that stays. The dataset field
 * asks the dataset it belongs to for a nested dataset on first use and undoes the link when it is
 * destroyed.
 */
#include "FieldsObject.h"

#include "DBConsts.h"
#include "DataSet.h"
#include "Variants.h"

TVariantField::TVariantField(TComponent *owner) : TField(owner)
{
    SetDataType(ftVariant);
}

void TVariantField::SetAsDateTime(TDateTime value)
{
    SetAsVariant(VarFromDateTime(value));
}

void TVariantField::SetAsCurrency(Currency value)
{
    SetAsVariant(VarFromCurrency(value));
}

template <typename T>
T TVariantField::Converted(T (*convert)(const QVariant &), const char *typeName) const
{
    try {
        return convert(StoredValue());
    } catch (const EVariantError &) {
        // AccessError has to leave by an exception, as there is no value to return after it.
        AccessError(QString::fromLatin1(typeName));
    }
}

int TVariantField::GetAsInteger() const { return Converted<int>(VarAsInteger, "Integer"); }
double TVariantField::GetAsFloat() const { return Converted<double>(VarAsFloat, "Float"); }
bool TVariantField::GetAsBoolean() const { return Converted<bool>(VarAsBoolean, "Boolean"); }
TDateTime TVariantField::GetAsDateTime() const { return Converted<TDateTime>(VarAsDateTime, "DateTime"); }
Currency TVariantField::GetAsCurrency() const { return Converted<Currency>(VarAsCurrency, "Currency"); }

TInterfaceField::TInterfaceField(TComponent *owner) : TField(owner)
{
    SetDataType(ftInterface);
}

TIDispatchField::TIDispatchField(TComponent *owner) : TInterfaceField(owner)
{
    SetDataType(ftIDispatch);
}

TObjectField::TObjectField(TComponent *owner) : TField(owner)
{
    SetDataType(ftADT);
}

void TObjectField::CheckTypeSize(int size) const
{
    if (size < 0)
        DatabaseError(SInvalidFieldSize(), this);
}

void TObjectField::GetText(QString &text, bool displayText) const
{
    Q_UNUSED(displayText);
    text = QStringLiteral("(%1)").arg(FieldTypeDescription(DataType()));
}

TADTField::TADTField(TComponent *owner) : TObjectField(owner)
{
    SetDataType(ftADT);
}

TArrayField::TArrayField(TComponent *owner) : TObjectField(owner)
{
    SetDataType(ftArray);
}

TReferenceField::TReferenceField(TComponent *owner) : TObjectField(owner)
{
    SetDataType(ftReference);
}

TDataSetField::TDataSetField(TComponent *owner) : TObjectField(owner)
{
    SetDataType(ftDataSet);
}

TDataSetField::~TDataSetField()
{
    // The QPointer reads as null if the nested dataset died first, and a dataset since bound to
    // another field keeps that binding.
    if (m_nestedDataSet && m_nestedDataSet->DataSetField() == this)
        m_nestedDataSet->SetDataSetField(nullptr);
}

TDataSet *TDataSetField::NestedDataSet()
{
    if (!m_nestedDataSet && DataSet()) {
        TDataSet *nested = DataSet()->CreateNestedDataSet(this);
        if (nested)
            nested->SetDataSetField(this);
    }
    // This function never sets the member itself, so SetNestedDataSet has to be called while the
    // new dataset is being bound.
    return m_nestedDataSet;
}

void TDataSetField::SetNestedDataSet(TDataSet *dataSet)
{
    m_nestedDataSet = dataSet;
}
