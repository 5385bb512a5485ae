#pragma once

// Field definitions: what a dataset's store holds per record (name, type, size, precision,
// attributes), independent of the field objects that show it.

#include "DataTypes.h"
#include "NameIndex.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataSet;
class TField;
class TFieldDefs;

class TFieldDef
{
public:
    TFieldDef(TFieldDefs *collection, const QString &name, TFieldType dataType, int size,
              bool required, int fieldNo);

    TFieldDefs *Collection() const { return m_collection; }
    const QString &Name() const { return m_name; }
    void SetName(const QString &name);
    QString DisplayName() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    int Precision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    TFieldAttributes Attributes() const { return m_attributes; }
    void SetAttributes(TFieldAttributes attributes) { m_attributes = attributes; }
    bool Required() const { return m_attributes.testFlag(faRequired); }
    void SetRequired(bool value) { m_attributes.setFlag(faRequired, value); }
    bool ReadOnly() const { return m_attributes.testFlag(faReadonly); }
    int FieldNo() const { return m_fieldNo; }
    void SetFieldNo(int fieldNo) { m_fieldNo = fieldNo; }
    bool InternalCalcField() const { return m_internalCalcField; }
    void SetInternalCalcField(bool value) { m_internalCalcField = value; }
    int Index() const;

    // Makes the field of the dataset's class for this type, owned by owner and bound to the
    // collection's dataset.
    TField *CreateField(TComponent *owner) const;
    void Assign(const TFieldDef &source);

private:
    TFieldDefs *m_collection;
    QString m_name;
    TFieldType m_dataType;
    int m_size;
    int m_precision = 0;
    TFieldAttributes m_attributes;
    int m_fieldNo;
    bool m_internalCalcField = false;
};

// The definitions of a dataset, in field-number order.
class TFieldDefs
{
public:
    explicit TFieldDefs(TDataSet *dataSet) : m_dataSet(dataSet) {}
    TFieldDefs(const TFieldDefs &) = delete;
    TFieldDefs &operator=(const TFieldDefs &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    int Count() const { return int(m_items.size()); }
    TFieldDef *Items(int index) const;
    TFieldDef *operator[](int index) const { return Items(index); }
    // A new definition numbered after the last one.
    TFieldDef *AddFieldDef();
    void Add(const QString &name, TFieldType dataType, int size = 0, bool required = false);
    void Delete(int index);
    void Clear();
    // Names compare without regard to case.
    int IndexOf(const QString &name) const;
    TFieldDef *Find(const QString &name) const;
    bool Contains(const QString &name) const { return IndexOf(name) >= 0; }
    QStringList Names() const;
    void Assign(const TFieldDefs &source);
    // Whether the definitions describe the dataset's store as it is.
    bool Updated() const { return m_updated; }
    void SetUpdated(bool value) { m_updated = value; }
    // Reads the definitions from the dataset when they are not up to date.
    void Update();
    // Moves an item (renumbering none).
    void Move(int from, int to);

private:
    friend class TFieldDef;

    TDataSet *m_dataSet;
    std::vector<std::unique_ptr<TFieldDef>> m_items;
    TNameIndex m_names;
    bool m_updated = false;
};
