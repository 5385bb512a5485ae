/*
 * Keeps the field definitions of a dataset and makes field objects from them. TFieldDefs owns the
 * definitions, and each one points back to its collection to reach the dataset and the name index.
 * Changes of names or positions must be reported to m_names, while adding, deleting or clearing
 * also resets m_updated, so that the next Update reads the dataset again.
 */
#include "FieldDefs.h"

#include "DBConsts.h"
#include "DataSet.h"

TFieldDef::TFieldDef(TFieldDefs *collection, const QString &name, TFieldType dataType, int size,
                     bool required, int fieldNo)
    : m_collection(collection), m_name(name), m_dataType(dataType), m_size(size), m_fieldNo(fieldNo)
{
    SetRequired(required);
}

void TFieldDef::SetName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    if (m_collection)
        m_collection->m_names.Invalidate();
}

int TFieldDef::Index() const
{
    return PositionInCollection(m_collection, this);
}

TField *TFieldDef::CreateField(TComponent *owner) const
{
    TDataSet *dataSet = m_collection ? m_collection->DataSet() : nullptr;
    if (!dataSet)
        DatabaseError(SFieldDefNotFound().arg(m_name));
    const TFieldClass fieldClass = dataSet->GetFieldClass(m_dataType);
    if (!fieldClass)
        DatabaseError(SFieldTypeMismatch().arg(m_name, QStringLiteral("a supported type"), FieldTypeDescription(m_dataType)), dataSet);
    TField *field = CreateFieldOfClass(fieldClass, owner);
    try {
        // The field takes this definition's type: a class may serve several types of a family
        // (one memo class for memo, formatted memo and wide memo).
        field->SetDataType(m_dataType);
        // A size of 0 is passed on only for types with the ttString trait; others, ftOraInterval
        // among them, then keep the size their field was constructed with.
        if (m_size > 0 || IsStringFieldType(m_dataType))
            field->SetSize(m_size);
        field->SetFieldName(m_name);
        field->SetRequired(Required());
        if (ReadOnly())
            field->SetReadOnly(true);
        if (m_attributes.testFlag(faHiddenCol))
            field->SetVisible(false);
        // Binding comes last, so the dataset receives a field that is already configured.
        field->SetDataSet(dataSet);
    } catch (...) {
        // A setter that throws must not leave a half-configured field behind.
        delete field;
        throw;
    }
    return field;
}

void TFieldDef::Assign(const TFieldDef &source)
{
    // Copies all but the collection and the field number; TFieldDefs::Assign carries the number
    // over itself.
    m_name = source.m_name;
    m_dataType = source.m_dataType;
    m_size = source.m_size;
    m_precision = source.m_precision;
    m_attributes = source.m_attributes;
    m_internalCalcField = source.m_internalCalcField;
    if (m_collection)
        m_collection->m_names.Invalidate();
}

TFieldDef *TFieldDefs::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(SFieldIndexError());
    return m_items[std::size_t(index)].get();
}

TFieldDef *TFieldDefs::AddFieldDef()
{
    // Count() is read before the insertion here and after it below: with three items the new one
    // gets number 4 and index 3.
    m_items.push_back(std::make_unique<TFieldDef>(this, QString(), ftUnknown, 0, false, Count() + 1));
    m_names.Added(QString(), Count() - 1);
    m_updated = false;
    return m_items.back().get();
}

void TFieldDefs::Add(const QString &name, TFieldType dataType, int size, bool required)
{
    if (name.isEmpty())
        DatabaseError(SFieldDefNotFound().arg(name), m_dataSet);
    if (IndexOf(name) >= 0)
        DatabaseError(SDuplicateFieldName().arg(name), m_dataSet);
    m_items.push_back(std::make_unique<TFieldDef>(this, name, dataType, size, required, Count() + 1));
    m_names.Added(name, Count() - 1);
    m_updated = false;
}

void TFieldDefs::Delete(int index)
{
    // Called for its range check, which throws before erase could get an invalid iterator.
    Items(index);
    m_items.erase(m_items.begin() + index);
    m_names.Invalidate();
    m_updated = false;
}

void TFieldDefs::Clear()
{
    m_items.clear();
    m_names.Invalidate();
    m_updated = false;
}

int TFieldDefs::IndexOf(const QString &name) const
{
    return m_names.IndexOf(name, Count(), [this](int index) -> const QString & { return m_items[std::size_t(index)]->Name(); });
}

TFieldDef *TFieldDefs::Find(const QString &name) const
{
    const int index = IndexOf(name);
    if (index < 0)
        DatabaseError(SFieldNotFound().arg(name), m_dataSet);
    return Items(index);
}

QStringList TFieldDefs::Names() const
{
    QStringList names;
    for (const auto &item : m_items)
        names << item->Name();
    return names;
}

void TFieldDefs::Assign(const TFieldDefs &source)
{
    // Clear would destroy the source's items before they were copied.
    if (&source == this)
        return;
    Clear();
    for (const auto &item : source.m_items) {
        TFieldDef *def = AddFieldDef();
        def->Assign(*item);
        def->SetFieldNo(item->FieldNo());
    }
}

void TFieldDefs::Update()
{
    if (!m_updated && m_dataSet) {
        m_dataSet->FieldDefsUpdate();
        // Set after the call, because filling the definitions resets the flag; if the call throws,
        // the next Update tries again.
        m_updated = true;
    }
}

void TFieldDefs::Move(int from, int to)
{
    Items(from);
    Items(to);
    auto item = std::move(m_items[std::size_t(from)]);
    // The target is the final position, counted after the removal: moving 0 to 2 in A, B, C leaves
    // B, C and then gives B, C, A. Pointers to the definitions stay valid.
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(item));
    m_names.Invalidate();
}
