#pragma once

// The field family's base: a field names one column of a dataset's records and converts its
// value between the stored form (a QVariant of the field's own type) and every other form
// (text, numbers, date-times, currency, bytes). Descendants fix the stored type and the
// conversions; the dataset keeps the values in its record buffers.

#include "Currency.h"
#include "DataTypes.h"
#include "DateUtils.h"
#include "NameIndex.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <bitset>
#include <functional>
#include <memory>

class TDataSet;
class TField;
class TStream;

using TFieldNotifyEvent = std::function<void(TField *Sender)>;
using TFieldGetTextEvent = std::function<void(TField *Sender, QString &Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField *Sender, const QString &Text)>;
// The 8-bit characters a field accepts from the keyboard.
using TFieldChars = std::bitset<256>;

// One column of a dataset. Owned by its owner (the dataset for fields made from
// definitions, the form or module for declared ones); removes itself from its dataset when
// destroyed.
class TField : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
    Q_PROPERTY(QString Origin READ Origin WRITE SetOrigin)
    Q_PROPERTY(QString KeyFields READ KeyFields WRITE SetKeyFields)
    Q_PROPERTY(QString LookupKeyFields READ LookupKeyFields WRITE SetLookupKeyFields)
    Q_PROPERTY(QString LookupResultField READ LookupResultField WRITE SetLookupResultField)
    Q_PROPERTY(QString DefaultExpression READ DefaultExpression WRITE SetDefaultExpression)

public:
    Q_INVOKABLE explicit TField(TComponent *owner = nullptr);
    ~TField() override;

    TDataSet *DataSet() const;
    // Adds the field to the dataset's fields (and removes it from its former dataset's).
    void SetDataSet(TDataSet *dataSet);

    TFieldType DataType() const { return m_dataType; }
    TFieldKind FieldKind() const { return m_fieldKind; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const { return m_fieldKind == fkCalculated; }
    void SetCalculated(bool value) { SetFieldKind(value ? fkCalculated : fkData); }
    bool Lookup() const { return m_fieldKind == fkLookup; }
    // Data fields and internal calculated ones live in the record; the others in its
    // calculated area.
    bool IsDataField() const { return m_fieldKind == fkData || m_fieldKind == fkInternalCalc; }

    // 1-based number of the field's definition for data fields, 0 while unbound;
    // calculated and lookup fields answer -1.
    int FieldNo() const { return m_fieldNo; }
    // Slot of a calculated or lookup field in the calculated area of a record buffer.
    int Offset() const { return m_offset; }

    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    QString FullName() const { return m_fieldName; }
    // DisplayLabel when one is set, else the field name.
    QString DisplayName() const;
    QString DisplayLabel() const;
    void SetDisplayLabel(const QString &label);
    int DisplayWidth() const;
    void SetDisplayWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    int Size() const { return m_size; }
    void SetSize(int size);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    const QString &EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask);
    const TFieldChars &ValidChars() const { return m_validChars; }
    void SetValidChars(const TFieldChars &chars) { m_validChars = chars; }
    // Position among the dataset's fields.
    int Index() const;
    void SetIndex(int index);
    QString Origin() const { return m_origin; }
    void SetOrigin(const QString &origin) { m_origin = origin; }
    TProviderFlags ProviderFlags() const { return m_providerFlags; }
    void SetProviderFlags(TProviderFlags flags) { m_providerFlags = flags; }
    QString DefaultExpression() const { return m_defaultExpression; }
    void SetDefaultExpression(const QString &expression) { m_defaultExpression = expression; }

    // Lookup fields: the value of LookupResultField in LookupDataSet at the record whose
    // LookupKeyFields equal this dataset's KeyFields.
    TDataSet *LookupDataSet() const;
    void SetLookupDataSet(TDataSet *dataSet);
    QString KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString &names) { m_keyFields = names; }
    QString LookupKeyFields() const { return m_lookupKeyFields; }
    void SetLookupKeyFields(const QString &names) { m_lookupKeyFields = names; }
    QString LookupResultField() const { return m_lookupResultField; }
    void SetLookupResultField(const QString &name) { m_lookupResultField = name; }

    virtual bool IsBlob() const { return false; }
    // The field may be written: not read-only, and its dataset can be modified.
    bool CanModify() const;
    bool IsNull() const;
    virtual bool IsValidChar(QChar ch) const;
    virtual int DataSize() const { return 0; }

    // Values. Getters convert the stored value; setters convert to the stored type first,
    // so a value that does not convert raises EDatabaseError naming the field and the
    // value and leaves the record as it was.
    QVariant Value() const { return GetAsVariant(); }
    void SetValue(const QVariant &value) { SetAsVariant(value); }
    QVariant AsVariant() const { return GetAsVariant(); }
    virtual void SetAsVariant(const QVariant &value);
    QString AsString() const { return GetAsString(); }
    virtual void SetAsString(const QString &value);
    int AsInteger() const { return GetAsInteger(); }
    virtual void SetAsInteger(int value);
    qint64 AsLargeInt() const { return GetAsLargeInt(); }
    virtual void SetAsLargeInt(qint64 value);
    double AsFloat() const { return GetAsFloat(); }
    virtual void SetAsFloat(double value);
    Currency AsCurrency() const { return GetAsCurrency(); }
    virtual void SetAsCurrency(Currency value);
    bool AsBoolean() const { return GetAsBoolean(); }
    virtual void SetAsBoolean(bool value);
    TDateTime AsDateTime() const { return GetAsDateTime(); }
    virtual void SetAsDateTime(TDateTime value);
    QByteArray AsBytes() const { return GetAsBytes(); }
    virtual void SetAsBytes(const QByteArray &value);

    // The edit text and the display text, through OnGetText when assigned.
    QString Text() const;
    QString DisplayText() const;
    // Writes an edited text, through OnSetText when assigned.
    void SetText(const QString &text);

    // The value before the current edit, the edited value, and the value in the store.
    QVariant OldValue() const;
    QVariant NewValue() const;
    QVariant CurValue() const;

    virtual void Clear();
    // Copies the value of another field.
    virtual void Assign(const TField *source);
    void FocusControl();

    // The stored value: false when the field has none. SetData validates first (OnValidate)
    // and writes through the dataset.
    bool GetData(QVariant &value) const;
    void SetData(const QVariant &value);
    // Runs OnValidate with the given value visible as the field's value.
    virtual void Validate(const QVariant &value);
    // Fires OnChange; the dataset calls it after a value was written.
    virtual void Change();

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

protected:
    virtual QVariant GetAsVariant() const;
    virtual QString GetAsString() const;
    virtual int GetAsInteger() const;
    virtual qint64 GetAsLargeInt() const;
    virtual double GetAsFloat() const;
    virtual Currency GetAsCurrency() const;
    virtual bool GetAsBoolean() const;
    virtual TDateTime GetAsDateTime() const;
    virtual QByteArray GetAsBytes() const;
    // The display text (DisplayText true) or the edit text of the value.
    virtual void GetText(QString &text, bool displayText) const;
    virtual void SetTextValue(const QString &text);
    virtual int GetDefaultWidth() const { return 10; }
    // Raises for a size the type does not take.
    virtual void CheckTypeSize(int size) const;
    void SetDataType(TFieldType type) { m_dataType = type; }
    // Tells the dataset that a presentation property changed.
    void PropertyChanged(bool layoutAffected);

    [[noreturn]] void AccessError(const QString &typeName) const;
    [[noreturn]] void RangeError(const QString &value, const QString &min, const QString &max) const;
    [[noreturn]] void InvalidValueError(const QString &message, const QString &value) const;
    // The stored value, or an invalid QVariant when there is none.
    QVariant StoredValue() const;

private:
    friend class TDataSet;
    friend class TFieldDef;
    friend class TFields;
    QVariant ValueInState(TDataSetState state) const;
    void CheckWritable() const;

    QPointer<TDataSet> m_dataSet;
    TFieldType m_dataType = ftUnknown;
    TFieldKind m_fieldKind = fkData;
    int m_fieldNo = 0;
    int m_offset = -1;
    QString m_fieldName;
    QString m_displayLabel;
    int m_displayWidth = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    int m_size = 0;
    TAlignment m_alignment = taLeftJustify;
    QString m_editMask;
    TFieldChars m_validChars;
    QString m_origin;
    TProviderFlags m_providerFlags = TProviderFlags(pfInWhere | pfInUpdate);
    QString m_defaultExpression;
    QPointer<TDataSet> m_lookupDataSet;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    bool m_validating = false;
    QVariant m_validatingValue;
};

// The ordered field list of a dataset. It does not own the fields.
class TFields
{
public:
    explicit TFields(TDataSet *dataSet) : m_dataSet(dataSet) {}
    TFields(const TFields &) = delete;
    TFields &operator=(const TFields &) = delete;

    int Count() const { return int(m_list.size()); }
    TField *Fields(int index) const;
    TField *operator[](int index) const { return Fields(index); }
    // Field names compare without regard to case.
    TField *FindField(const QString &name) const;
    TField *FieldByName(const QString &name) const;
    TField *FieldByNumber(int fieldNo) const;
    int IndexOf(const TField *field) const;
    TDataSet *DataSet() const;
    QList<TField *>::const_iterator begin() const { return m_list.begin(); }
    QList<TField *>::const_iterator end() const { return m_list.end(); }

private:
    friend class TField;
    friend class TDataSet;
    void Add(TField *field);
    void Remove(TField *field);
    void Move(TField *field, int index);
    // Empties the list without a word to the dataset, answering what it held.
    QList<TField *> TakeAll();
    // A field of the list changed its name.
    void Renamed() { m_names.Invalidate(); }

    TDataSet *m_dataSet;
    QList<TField *> m_list;
    TNameIndex m_names;
};

// The field class made for a field type: the meta-object of a TField descendant with an
// invokable constructor taking the owner.
using TFieldClass = const QMetaObject *;

// Raises EDatabaseError "Value 'x' cannot be assigned to field 'F'" for a value of a kind
// the field does not take.
[[noreturn]] void RaiseInvalidFieldValue(const TField *field, const QVariant &value);

// Makes a field of the class; raises EDatabaseError when the class cannot be made.
TField *CreateFieldOfClass(TFieldClass fieldClass, TComponent *owner);
