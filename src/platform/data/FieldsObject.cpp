#include "FieldsObject.h"

#include "DBConsts.h"
#include "DataSet.h"
#include "Variants.h"

TVariantField::TVariantField(QObject *owner) : TField(owner)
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

int TVariantField::GetAsInteger() const
{
    try {
        return VarAsInteger(StoredValue());
    } catch (const EVariantError &) {
        AccessError(QStringLiteral("Integer"));
    }
}

double TVariantField::GetAsFloat() const
{
    try {
        return VarAsFloat(StoredValue());
    } catch (const EVariantError &) {
        AccessError(QStringLiteral("Float"));
    }
}

bool TVariantField::GetAsBoolean() const
{
    try {
        return VarAsBoolean(StoredValue());
    } catch (const EVariantError &) {
        AccessError(QStringLiteral("Boolean"));
    }
}

TDateTime TVariantField::GetAsDateTime() const
{
    try {
        return VarAsDateTime(StoredValue());
    } catch (const EVariantError &) {
        AccessError(QStringLiteral("DateTime"));
    }
}

Currency TVariantField::GetAsCurrency() const
{
    try {
        return VarAsCurrency(StoredValue());
    } catch (const EVariantError &) {
        AccessError(QStringLiteral("Currency"));
    }
}

TInterfaceField::TInterfaceField(QObject *owner) : TField(owner)
{
    SetDataType(ftInterface);
}

TIDispatchField::TIDispatchField(QObject *owner) : TInterfaceField(owner)
{
    SetDataType(ftIDispatch);
}

TObjectField::TObjectField(QObject *owner) : TField(owner)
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

TADTField::TADTField(QObject *owner) : TObjectField(owner)
{
    SetDataType(ftADT);
}

TArrayField::TArrayField(QObject *owner) : TObjectField(owner)
{
    SetDataType(ftArray);
}

TReferenceField::TReferenceField(QObject *owner) : TObjectField(owner)
{
    SetDataType(ftReference);
}

TDataSetField::TDataSetField(QObject *owner) : TObjectField(owner)
{
    SetDataType(ftDataSet);
}

TDataSetField::~TDataSetField()
{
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
    return m_nestedDataSet;
}

void TDataSetField::SetNestedDataSet(TDataSet *dataSet)
{
    m_nestedDataSet = dataSet;
}
