/*
 * Implements the base behaviour of dataset fields and the ordered list that holds them. Reads go
 * from the typed getters through GetData, which asks the dataset for the cell, or answers the
 * pending value while OnValidate runs. Writes go from the typed setters to SetData, which checks
 * the dataset's state, validates, and only then hands the value on. Several base conversions end
 * in AccessError until a descendant overrides them. Changes to the list's order, membership or
 * names must also update its name index.
 */
#include "Fields.h"

#include "DBConsts.h"
#include "DataSet.h"
#include "Variants.h"

#include <QMetaObject>
#include <utility>

// The class is built through its meta-object, so it needs an invokable constructor taking a
// TComponent pointer; newInstance answers null when none matches. An object that is built but is
// no TField is deleted before the error is raised.
TField *CreateFieldOfClass(TFieldClass fieldClass, TComponent *owner)
{
    QObject *object = fieldClass ? fieldClass->newInstance(Q_ARG(TComponent *, owner)) : nullptr;
    TField *field = qobject_cast<TField *>(object);
    if (!field) {
        delete object;
        DatabaseError(QStringLiteral("Cannot create a field of class %1")
                          .arg(fieldClass ? QString::fromLatin1(fieldClass->className()) : QStringLiteral("(none)")));
    }
    return field;
}

void RaiseInvalidFieldValue(const TField *field, const QVariant &value)
{
    QString text;
    try {
        text = VarToStr(value);
    } catch (const Exception &) {
        // The variant layer cannot convert every kind of value to text.
        text = value.toString().isEmpty() ? QString::fromLatin1(value.typeName()) : value.toString();
    }
    DatabaseError(SInvalidFieldValue().arg(text, field->DisplayName()));
}

TField::TField(TComponent *owner) : TComponent(owner)
{
    m_validChars.set();
}

TField::~TField()
{
    // The guarded pointer reads null once the dataset has been destroyed, so a field that outlives
    // it skips the list.
    if (m_dataSet)
        m_dataSet->m_fields.Remove(this);
}

TDataSet *TField::DataSet() const
{
    return m_dataSet;
}

TDataSet *TField::LookupDataSet() const
{
    return m_lookupDataSet;
}

// The checks come before the first change, so a refused move leaves the field in its former
// dataset. Both datasets must be closed, and the new one may not hold the field's name yet. Null
// only detaches the field.
void TField::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (dataSet) {
        if (dataSet->Active())
            DatabaseError(SDataSetOpen(), dataSet);
        if (!m_fieldName.isEmpty() && dataSet->FindField(m_fieldName))
            DatabaseError(SDuplicateFieldName().arg(m_fieldName), dataSet);
    }
    if (m_dataSet) {
        if (m_dataSet->Active())
            DatabaseError(SDataSetOpen(), m_dataSet);
        m_dataSet->m_fields.Remove(this);
    }
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->m_fields.Add(this);
}

void TField::SetFieldKind(TFieldKind kind)
{
    if (m_dataSet && m_dataSet->Active())
        DatabaseError(SDataSetOpen(), m_dataSet);
    m_fieldKind = kind;
}

void TField::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    if (m_dataSet) {
        TField *other = m_dataSet->FindField(name);
        // The search ignores case, so changing Name to NAME finds this same field, which is
        // allowed.
        if (other && other != this)
            DatabaseError(SDuplicateFieldName().arg(name), m_dataSet);
    }
    m_fieldName = name;
    if (m_dataSet)
        m_dataSet->m_fields.Renamed();
}

QString TField::DisplayName() const
{
    return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel;
}

QString TField::DisplayLabel() const
{
    return DisplayName();
}

void TField::SetDisplayLabel(const QString &label)
{
    // A label equal to the field name is kept as empty, so it follows later renames: a field Qty
    // labelled Qty and renamed to Amount then shows Amount.
    const QString value = label == m_fieldName ? QString() : label;
    if (value == m_displayLabel)
        return;
    m_displayLabel = value;
    PropertyChanged(true);
}

int TField::DisplayWidth() const
{
    return m_displayWidth > 0 ? m_displayWidth : GetDefaultWidth();
}

void TField::SetDisplayWidth(int width)
{
    if (width == m_displayWidth)
        return;
    m_displayWidth = width;
    PropertyChanged(true);
}

void TField::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    PropertyChanged(true);
}

void TField::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    PropertyChanged(false);
}

void TField::SetSize(int size)
{
    if (m_dataSet && m_dataSet->Active())
        DatabaseError(SDataSetOpen(), m_dataSet);
    // The check is virtual and runs before the size is stored, so a refused size leaves the old
    // one in place.
    CheckTypeSize(size);
    m_size = size;
}

void TField::CheckTypeSize(int size) const
{
    if (size != 0)
        DatabaseError(SInvalidFieldSize(), this);
}

void TField::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    PropertyChanged(false);
}

void TField::SetEditMask(const QString &mask)
{
    m_editMask = mask;
    PropertyChanged(false);
}

int TField::Index() const
{
    return m_dataSet ? m_dataSet->m_fields.IndexOf(this) : -1;
}

void TField::SetIndex(int index)
{
    if (m_dataSet)
        m_dataSet->m_fields.Move(this, index);
}

void TField::SetLookupDataSet(TDataSet *dataSet)
{
    if (dataSet && dataSet == m_dataSet)
        DatabaseError(SCircularDataLink(), this);
    m_lookupDataSet = dataSet;
}

bool TField::CanModify() const
{
    if (m_readOnly || !m_dataSet || m_fieldKind == fkCalculated || m_fieldKind == fkAggregate)
        return false;
    return m_dataSet->CanModify();
}

bool TField::IsNull() const
{
    QVariant value;
    return !GetData(value);
}

bool TField::IsValidChar(QChar ch) const
{
    const ushort code = ch.unicode();
    // The set covers codes 0 to 255. A wider character such as U+20AC, code 8364, passes only
    // while nothing has been excluded, so a digits-only set refuses it.
    return code < 256 ? m_validChars.test(code) : m_validChars.all();
}

QVariant TField::StoredValue() const
{
    QVariant value;
    if (!GetData(value))
        return QVariant();
    return value;
}

// On false the variant is left invalid, whether the dataset had no value or answered a null
// pointer variant, so callers need to test only one form of null.
bool TField::GetData(QVariant &value) const
{
    if (m_validating) {
        value = m_validatingValue;
    } else {
        // Every cell of every record read comes through here: an empty variant is not
        // cleared again, and null is told from the type in place.
        if (value.isValid())
            value = QVariant();
        if (!m_dataSet || !m_dataSet->GetFieldData(const_cast<TField *>(this), value)) {
            if (value.isValid())
                value = QVariant();
            return false;
        }
    }
    const QMetaType type = value.metaType();
    if (!type.isValid())
        return false;
    if (type.id() == QMetaType::Nullptr) {
        value = QVariant();
        return false;
    }
    return true;
}

// Data and internal calculated fields accept writes while editing, inserting, setting keys,
// filtering or in dsNewValue; during calculation only the internal calculated ones do. Other kinds
// can be written during calculation alone. DatabaseError throws, so the calculation case does not
// run on into default.
void TField::CheckWritable() const
{
    if (!m_dataSet)
        DatabaseError(SDataSetClosed(), this);
    const TDataSetState state = m_dataSet->State();
    if (IsDataField()) {
        switch (state) {
        case dsEdit: case dsInsert: case dsSetKey: case dsNewValue: case dsFilter:
            break;
        case dsCalcFields: case dsInternalCalc:
            if (m_fieldKind == fkInternalCalc)
                break;
            DatabaseError(SFieldReadOnly().arg(DisplayName()), m_dataSet);
        default:
            DatabaseError(SNotEditing(), m_dataSet);
        }
    } else if (state != dsCalcFields && state != dsInternalCalc) {
        DatabaseError(SFieldReadOnly().arg(DisplayName()), m_dataSet);
    }
    // Read-only stops neither search keys nor calculated results, so such a field can still be
    // searched by and computed.
    if (m_readOnly && state != dsSetKey && state != dsCalcFields && state != dsInternalCalc)
        DatabaseError(SFieldReadOnly().arg(DisplayName()), m_dataSet);
}

void TField::SetData(const QVariant &value)
{
    CheckWritable();
    // What VarIsNull takes for null becomes the invalid variant, so OnValidate and the dataset
    // meet a single form of it.
    const QVariant stored = VarIsNull(value) ? QVariant() : value;
    Validate(stored);
    m_dataSet->SetFieldData(this, stored);
}

// While the handler runs, GetData answers the value being checked, so the handler reads it through
// the field's usual getters. It refuses the value by throwing: the flag is reset, the exception
// passes on, and SetData does not reach the write.
void TField::Validate(const QVariant &value)
{
    if (!OnValidate)
        return;
    m_validating = true;
    m_validatingValue = value;
    try {
        OnValidate(this);
    } catch (...) {
        m_validating = false;
        m_validatingValue = QVariant();
        throw;
    }
    m_validating = false;
    m_validatingValue = QVariant();
}

void TField::Change()
{
    if (OnChange)
        OnChange(this);
}

void TField::Clear()
{
    SetData(QVariant());
}

void TField::Assign(const TField *source)
{
    if (!source || source->IsNull())
        Clear();
    else
        SetAsVariant(source->AsVariant());
}

void TField::FocusControl()
{
    if (m_dataSet && m_dataSet->Active()) {
        // The event carries the address of this local pointer, not the field itself, so a handler
        // must read it before DataEvent returns.
        TField *field = this;
        m_dataSet->DataEvent(deFocusControl, reinterpret_cast<qintptr>(&field));
    }
}

// Differs from DisplayText only in the flag passed on. An assigned OnGetText replaces GetText and
// starts from an empty string, so a handler that sets nothing yields no text.
QString TField::Text() const
{
    QString text;
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), text, false);
    else
        GetText(text, false);
    return text;
}

QString TField::DisplayText() const
{
    QString text;
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), text, true);
    else
        GetText(text, true);
    return text;
}

void TField::SetText(const QString &text)
{
    if (OnSetText)
        OnSetText(this, text);
    else
        SetTextValue(text);
}

void TField::GetText(QString &text, bool displayText) const
{
    Q_UNUSED(displayText);
    text = GetAsString();
}

void TField::SetTextValue(const QString &text)
{
    SetAsString(text);
}

// Switches the dataset to a temporary state and reads through the normal getter, so the type's own
// conversion applies. The state is restored on the exception path too, or the dataset would stay
// in it.
QVariant TField::ValueInState(TDataSetState state) const
{
    if (!m_dataSet)
        return Null();
    const TDataSetState saved = m_dataSet->SetTempState(state);
    QVariant value;
    try {
        value = GetAsVariant();
    } catch (...) {
        m_dataSet->RestoreState(saved);
        throw;
    }
    m_dataSet->RestoreState(saved);
    return value;
}

QVariant TField::OldValue() const
{
    return ValueInState(dsOldValue);
}

QVariant TField::NewValue() const
{
    return ValueInState(dsNewValue);
}

QVariant TField::CurValue() const
{
    return ValueInState(dsCurValue);
}

QVariant TField::GetAsVariant() const
{
    QVariant value;
    return GetData(value) ? value : Null();
}

void TField::SetAsVariant(const QVariant &value)
{
    SetData(VarIsNullOrEmpty(value) ? QVariant() : value);
}

QString TField::GetAsString() const
{
    return VarToStr(StoredValue());
}

void TField::SetAsString(const QString &value)
{
    Q_UNUSED(value);
    AccessError(QStringLiteral("String"));
}

int TField::GetAsInteger() const
{
    AccessError(QStringLiteral("Integer"));
}

void TField::SetAsInteger(int value)
{
    Q_UNUSED(value);
    AccessError(QStringLiteral("Integer"));
}

qint64 TField::GetAsLargeInt() const
{
    return GetAsInteger();
}

void TField::SetAsLargeInt(qint64 value)
{
    // Checked before narrowing: 3000000000 is above 2147483647 and raises a range error, where the
    // cast would store a different number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        RangeError(QString::number(value), QString::number(std::numeric_limits<int>::min()),
                   QString::number(std::numeric_limits<int>::max()));
    SetAsInteger(int(value));
}

double TField::GetAsFloat() const
{
    AccessError(QStringLiteral("Float"));
}

void TField::SetAsFloat(double value)
{
    Q_UNUSED(value);
    AccessError(QStringLiteral("Float"));
}

Currency TField::GetAsCurrency() const
{
    return Currency::FromDouble(GetAsFloat());
}

void TField::SetAsCurrency(Currency value)
{
    SetAsFloat(value.ToDouble());
}

bool TField::GetAsBoolean() const
{
    AccessError(QStringLiteral("Boolean"));
}

void TField::SetAsBoolean(bool value)
{
    Q_UNUSED(value);
    AccessError(QStringLiteral("Boolean"));
}

TDateTime TField::GetAsDateTime() const
{
    AccessError(QStringLiteral("DateTime"));
}

void TField::SetAsDateTime(TDateTime value)
{
    Q_UNUSED(value);
    AccessError(QStringLiteral("DateTime"));
}

QByteArray TField::GetAsBytes() const
{
    const QVariant value = StoredValue();
    if (!value.isValid())
        return QByteArray();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    // Values that are not byte arrays answer the UTF-8 bytes of their string form. Null answers an
    // empty array, so IsNull is needed to tell it from an empty value.
    return GetAsString().toUtf8();
}

void TField::SetAsBytes(const QByteArray &value)
{
    Q_UNUSED(value);
    AccessError(QStringLiteral("Bytes"));
}

// Nothing is sent while the dataset is closed. Label, width and visibility count as layout
// changes; read-only, alignment and edit mask do not.
void TField::PropertyChanged(bool layoutAffected)
{
    if (m_dataSet && m_dataSet->Active())
        m_dataSet->DataEvent(layoutAffected ? deLayoutChange : dePropertyChange, 0);
}

void TField::AccessError(const QString &typeName) const
{
    DatabaseError(SFieldAccessError().arg(DisplayName(), typeName));
}

void TField::RangeError(const QString &value, const QString &min, const QString &max) const
{
    DatabaseError(SFieldRangeError().arg(value, DisplayName(), min, max));
}

void TField::InvalidValueError(const QString &message, const QString &value) const
{
    DatabaseError(message.arg(value, DisplayName()));
}

TField *TFields::Fields(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(SFieldIndexError());
    return m_list[index];
}

TField *TFields::FindField(const QString &name) const
{
    // The index works with positions and reads names back through the callback, so it has to be
    // invalidated or extended at each change of order, membership or name.
    const int index = m_names.IndexOf(name, Count(), [this](int i) -> const QString & { return m_list.at(i)->FieldName(); });
    return index >= 0 ? m_list.at(index) : nullptr;
}

TField *TFields::FieldByName(const QString &name) const
{
    TField *field = FindField(name);
    if (!field)
        DatabaseError(SFieldNotFound().arg(name), m_dataSet);
    return field;
}

TField *TFields::FieldByNumber(int fieldNo) const
{
    // The first match in list order wins, which matters for 0 and -1, as several fields may share
    // them.
    for (TField *field : m_list) {
        if (field->FieldNo() == fieldNo)
            return field;
    }
    return nullptr;
}

int TFields::IndexOf(const TField *field) const
{
    return int(m_list.indexOf(const_cast<TField *>(field)));
}

void TFields::Add(TField *field)
{
    m_list.append(field);
    m_names.Added(field->FieldName(), Count() - 1);
    if (m_dataSet)
        m_dataSet->DataEvent(deFieldListChange, 0);
}

void TFields::Remove(TField *field)
{
    // Removing a field that is not listed, such as one already taken out by TakeAll, changes
    // nothing and sends no event.
    const bool removed = m_list.removeOne(field);
    if (removed)
        m_names.Invalidate();
    if (removed && m_dataSet)
        m_dataSet->DataEvent(deFieldListChange, 0);
}

QList<TField *> TFields::TakeAll()
{
    m_names.Invalidate();
    return std::exchange(m_list, {});
}

void TFields::Move(TField *field, int index)
{
    const int from = IndexOf(field);
    if (from < 0)
        return;
    // Targets out of range are clamped: among 5 fields, 9 becomes 4 and -3 becomes 0. The list
    // cannot be empty here, as the field was found in it.
    index = qBound(0, index, Count() - 1);
    m_list.move(from, index);
    m_names.Invalidate();
    if (m_dataSet)
        m_dataSet->DataEvent(deFieldListChange, 0);
}
