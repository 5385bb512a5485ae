#pragma once

// Fields whose value is a variant or a structured object: variants, interfaces, abstract
// data types, arrays, references and nested datasets. They keep any QVariant; the nested
// dataset field owns the dataset that shows the nested records.

#include "Fields.h"

class TVariantField : public TField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TVariantField(TComponent *owner = nullptr);
    void SetAsString(const QString &value) override { SetAsVariant(value); }
    void SetAsInteger(int value) override { SetAsVariant(value); }
    void SetAsFloat(double value) override { SetAsVariant(value); }
    void SetAsBoolean(bool value) override { SetAsVariant(value); }
    void SetAsDateTime(TDateTime value) override;
    void SetAsCurrency(Currency value) override;

protected:
    int GetAsInteger() const override;
    double GetAsFloat() const override;
    bool GetAsBoolean() const override;
    TDateTime GetAsDateTime() const override;
    Currency GetAsCurrency() const override;

private:
    // The stored value converted, or the access error naming the type.
    template <typename T>
    T Converted(T (*convert)(const QVariant &), const char *typeName) const;
};

class TInterfaceField : public TField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TInterfaceField(TComponent *owner = nullptr);
};

class TIDispatchField : public TInterfaceField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TIDispatchField(TComponent *owner = nullptr);
};

// Base of the structured fields.
class TObjectField : public TField
{
    Q_OBJECT
    Q_PROPERTY(QString ObjectType READ ObjectType WRITE SetObjectType)
public:
    Q_INVOKABLE explicit TObjectField(TComponent *owner = nullptr);
    QString ObjectType() const { return m_objectType; }
    void SetObjectType(const QString &type) { m_objectType = type; }

protected:
    void GetText(QString &text, bool displayText) const override;
    void CheckTypeSize(int size) const override;

private:
    QString m_objectType;
};

class TADTField : public TObjectField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TADTField(TComponent *owner = nullptr);
};

class TArrayField : public TObjectField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TArrayField(TComponent *owner = nullptr);
};

class TReferenceField : public TObjectField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TReferenceField(TComponent *owner = nullptr);
};

// A field whose value is a set of nested records, shown by its own dataset.
class TDataSetField : public TObjectField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDataSetField(TComponent *owner = nullptr);
    ~TDataSetField() override;
    // The dataset over the nested records, made by the owning dataset on first use.
    TDataSet *NestedDataSet();
    // Binds a dataset made elsewhere (nullptr unbinds).
    void SetNestedDataSet(TDataSet *dataSet);

private:
    QPointer<TDataSet> m_nestedDataSet;
};
