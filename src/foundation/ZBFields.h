#pragma once

// The library's dataset field classes, declared by forms and data modules in place of the
// plain ones: each keeps its base class's storage and adds what the grids, the
// layout-driven editors and the object datasets read: an edit caption and a column title,
// an editability switch, a default display format, and for text fields a list of allowed
// values with descriptions, an editor kind, a file-dialog filter and a character case.
// Free functions read these settings from any field, answering a neutral value for fields
// of other classes.

#include "FieldsBlob.h"
#include "FieldsDateTime.h"
#include "FieldsNumeric.h"
#include "FieldsObject.h"
#include "FieldsText.h"
#include "FormatSettings.h"
#include "StringList.h"
#include "TypInfo.h"
#include "ZBClasses.h"
#include "ZBStrUtils.h"

#include <memory>

class TZBLayoutInfo;

namespace ZBFieldsTypes {
Q_NAMESPACE

// The editor a text field asks for.
enum TExtFieldType {
    xftNormal,
    xftComboBox,
    xftColorBox,
    xftRadioGroup,
    xftImageLink,
    xftFileName,
    xftMultiValue,
    xftDirectory,
};
Q_ENUM_NS(TExtFieldType)

// What a memo field holds.
enum TExtMemoFieldType { mftText, mftHTML, mftRichText };
Q_ENUM_NS(TExtMemoFieldType)

} // namespace ZBFieldsTypes

using ZBFieldsTypes::TExtFieldType;
using ZBFieldsTypes::TExtMemoFieldType;
using enum ZBFieldsTypes::TExtFieldType;
using enum ZBFieldsTypes::TExtMemoFieldType;

// --- the settings every member of the family shares

namespace ZBFieldsDetail {

// Calls the dataset's OnCalcFields at once after a change of a data field, when asked and
// the dataset does not calculate by itself.
void CalcFieldsAfterChange(TField *field, bool calcFieldsOnChange);
// Whether a caption is written to a form: set, and not the display label.
bool IsCaptionStored(const QString &caption, const QString &displayLabel);

} // namespace ZBFieldsDetail

// The base of the family's members over a platform field class: captions, editability,
// calculation on change and the default format switch.
template <class Base>
class TZBField : public Base, public IStoredProperties
{
public:
    explicit TZBField(TComponent *owner) : Base(owner) {}

    // The stored caption, or the display label when none is stored.
    QString EditCaption() const { return m_editCaption.isEmpty() ? this->DisplayLabel() : m_editCaption; }
    void SetEditCaption(const QString &value) { SetCaption(m_editCaption, value); }
    QString ColumnTitle() const { return m_columnTitle.isEmpty() ? this->DisplayLabel() : m_columnTitle; }
    void SetColumnTitle(const QString &value) { SetCaption(m_columnTitle, value); }
    // The flag, and the field not read-only.
    bool Editable() const { return m_editable && !this->ReadOnly(); }
    void SetEditable(bool value) { m_editable = value; }
    bool CalcFieldsOnChange() const { return m_calcFieldsOnChange; }
    void SetCalcFieldsOnChange(bool value) { m_calcFieldsOnChange = value; }
    bool DefaultFormat() const { return m_defaultFormat; }
    // True applies the class's default presentation first.
    virtual void SetDefaultFormat(bool value)
    {
        if (value)
            ApplyDefaultFormat();
        m_defaultFormat = value;
    }

    void Change() override
    {
        Base::Change();
        ZBFieldsDetail::CalcFieldsAfterChange(this, m_calcFieldsOnChange);
    }

    bool IsPropertyStored(const QString &name) const override
    {
        if (name == QLatin1String("EditCaption"))
            return ZBFieldsDetail::IsCaptionStored(EditCaption(), this->DisplayLabel());
        if (name == QLatin1String("ColumnTitle"))
            return ZBFieldsDetail::IsCaptionStored(ColumnTitle(), this->DisplayLabel());
        return true;
    }

protected:
    // The display format and edit mask that DefaultFormat True applies.
    virtual void ApplyDefaultFormat() {}

private:
    void SetCaption(QString &stored, const QString &value)
    {
        if (value == stored)
            return;
        stored = value;
        this->PropertyChanged(true);
    }

    QString m_editCaption;
    QString m_columnTitle;
    bool m_editable = true;
    bool m_calcFieldsOnChange = false;
    bool m_defaultFormat = false;
};

// The published members every class with settings of its own declares.
#define ZB_FIELD_CAPTION_PROPERTIES                                                                  \
    Q_PROPERTY(QString EditCaption READ EditCaption WRITE SetEditCaption)                            \
    Q_PROPERTY(QString ColumnTitle READ ColumnTitle WRITE SetColumnTitle)                            \
    Q_PROPERTY(bool Editable READ Editable WRITE SetEditable)                                        \
    Q_CLASSINFO("Default:Editable", "True")

#define ZB_FIELD_COMMON_PROPERTIES                                                                   \
    ZB_FIELD_CAPTION_PROPERTIES                                                                      \
    Q_PROPERTY(bool CalcFieldsOnChange READ CalcFieldsOnChange WRITE SetCalcFieldsOnChange)          \
    Q_CLASSINFO("Default:CalcFieldsOnChange", "False")

#define ZB_FIELD_DEFAULT_FORMAT_PROPERTY                                                             \
    Q_PROPERTY(bool DefaultFormat READ DefaultFormat WRITE SetDefaultFormat)

// --- text fields

// The settings of the two text classes.
class TZBTextSettings
{
public:
    virtual ~TZBTextSettings();

    TExtFieldType ExtFieldType() const { return m_extFieldType; }
    void SetExtFieldType(TExtFieldType value) { m_extFieldType = value; }
    TMultiValueContentType MultiValueContentType = mcReference;
    // Created on first use and owned by the field; writing copies the lines.
    TStringList *AllowedValues() const;
    void SetAllowedValues(const TStrings &values);
    TStringList *AllowedValueDescriptions() const;
    void SetAllowedValueDescriptions(const TStrings &values);
    bool OnlyAllowed() const { return m_onlyAllowed; }
    void SetOnlyAllowed(bool value) { m_onlyAllowed = value; }
    QString DialogFilter() const { return m_dialogFilter; }
    void SetDialogFilter(const QString &value);
    TZBCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TZBCharCase value) { m_charCase = value; }
    // The class of the object a reference field points to.
    QString ReferenceClassName;

    // The published form of the lists.
    QStringList AllowedValueList() const;
    void SetAllowedValueList(const QStringList &values);
    QStringList AllowedValueDescriptionList() const;
    void SetAllowedValueDescriptionList(const QStringList &values);

protected:
    explicit TZBTextSettings(bool sortedValues) : m_sortedValues(sortedValues) {}
    // The value to store for a typed one: checked against the editor kind, then upper-cased
    // when asked. Raises EDatabaseError naming the value and the field's label.
    QString CheckedValue(const QString &value, const QString &displayLabel) const;

private:
    TExtFieldType m_extFieldType = xftNormal;
    mutable std::unique_ptr<TStringList> m_allowedValues;
    mutable std::unique_ptr<TStringList> m_allowedValueDescriptions;
    bool m_sortedValues;
    bool m_onlyAllowed = true;
    QString m_dialogFilter;
    TZBCharCase m_charCase = ccNormal;
};

template <class Base>
class TZBTextField : public TZBField<Base>, public TZBTextSettings
{
public:
    TZBTextField(TComponent *owner, bool sortedValues) : TZBField<Base>(owner), TZBTextSettings(sortedValues)
    {
        this->SetDefaultFormat(true);
    }

    void SetAsString(const QString &value) override { Base::SetAsString(CheckedValue(value, this->DisplayLabel())); }
    // "1" for True and "0" for False, through the text input.
    void SetAsBoolean(bool value) override { SetAsString(value ? QStringLiteral("1") : QStringLiteral("0")); }

protected:
    // "T", "Y" (either case) and the "1" that True writes read as True.
    bool GetAsBoolean() const override;
};

#define ZB_TEXT_FIELD_PROPERTIES                                                                     \
    ZB_FIELD_COMMON_PROPERTIES                                                                       \
    Q_PROPERTY(ZBFieldsTypes::TExtFieldType ExtFieldType READ ExtFieldType WRITE SetExtFieldType)    \
    Q_PROPERTY(QStringList AllowedValues READ AllowedValueList WRITE SetAllowedValueList)            \
    Q_PROPERTY(QStringList AllowedValueDescriptions READ AllowedValueDescriptionList                 \
                   WRITE SetAllowedValueDescriptionList)                                             \
    Q_PROPERTY(bool OnlyAllowed READ OnlyAllowed WRITE SetOnlyAllowed)                               \
    Q_PROPERTY(QString DialogFilter READ DialogFilter WRITE SetDialogFilter)                         \
    Q_PROPERTY(ZBClassesTypes::TZBCharCase CharCase READ CharCase WRITE SetCharCase)                 \
    Q_CLASSINFO("Default:ExtFieldType", "xftNormal")                                                 \
    Q_CLASSINFO("Default:OnlyAllowed", "True")                                                       \
    Q_CLASSINFO("Default:CharCase", "ccNormal")

class TZBStringField : public TZBTextField<TStringField>
{
    Q_OBJECT
    ZB_TEXT_FIELD_PROPERTIES

public:
    Q_INVOKABLE explicit TZBStringField(TComponent *owner = nullptr);
};

// As TZBStringField; its allowed values are kept sorted, without repeats.
class TZBWideStringField : public TZBTextField<TWideStringField>
{
    Q_OBJECT
    ZB_TEXT_FIELD_PROPERTIES

public:
    Q_INVOKABLE explicit TZBWideStringField(TComponent *owner = nullptr);
};

// --- number fields

// A number field whose display format is set only when it changes, and whose typed text
// may carry the locale's thousands separators unless StripsThousands is false.
template <class Base, bool StripsThousands = true>
class TZBNumberField : public TZBField<Base>
{
public:
    explicit TZBNumberField(TComponent *owner) : TZBField<Base>(owner) {}

    void SetDisplayFormat(const QString &format) override
    {
        if (format != this->DisplayFormat())
            Base::SetDisplayFormat(format);
    }
    void SetAsString(const QString &value) override
    {
        Base::SetAsString(StripsThousands ? RemoveThousandSeparators(value) : value);
    }
};

class TZBSmallintField : public TZBNumberField<TSmallintField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES
    ZB_FIELD_DEFAULT_FORMAT_PROPERTY
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)

public:
    Q_INVOKABLE explicit TZBSmallintField(TComponent *owner = nullptr);
    void SetAsBoolean(bool value) override { SetAsInteger(value ? 1 : 0); }

protected:
    bool GetAsBoolean() const override { return AsInteger() != 0; }
    void ApplyDefaultFormat() override;
};

// With ForColor the value is a colour, shown and typed as six hexadecimal digits.
class TZBIntegerField : public TZBNumberField<TIntegerField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES
    ZB_FIELD_DEFAULT_FORMAT_PROPERTY
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(bool ForColor READ ForColor WRITE SetForColor)
    Q_CLASSINFO("Default:ForColor", "False")

public:
    Q_INVOKABLE explicit TZBIntegerField(TComponent *owner = nullptr);
    bool ForColor() const { return m_forColor; }
    // A change applies the default format again.
    void SetForColor(bool value);
    void SetAsString(const QString &value) override;
    void SetAsBoolean(bool value) override { SetAsInteger(value ? 1 : 0); }

protected:
    bool GetAsBoolean() const override { return AsInteger() != 0; }
    void GetText(QString &text, bool displayText) const override;
    void ApplyDefaultFormat() override;

private:
    bool m_forColor = false;
};

class TZBWordField : public TZBNumberField<TWordField, false>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES
    ZB_FIELD_DEFAULT_FORMAT_PROPERTY
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)

public:
    Q_INVOKABLE explicit TZBWordField(TComponent *owner = nullptr);

protected:
    void ApplyDefaultFormat() override;
};

class TZBAutoIncField : public TZBNumberField<TAutoIncField, false>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES
    ZB_FIELD_DEFAULT_FORMAT_PROPERTY
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)

public:
    Q_INVOKABLE explicit TZBAutoIncField(TComponent *owner = nullptr);

protected:
    void ApplyDefaultFormat() override;
};

// Shows "1" and "0" (a null value "0").
class TZBBooleanField : public TZBField<TBooleanField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES
    ZB_FIELD_DEFAULT_FORMAT_PROPERTY

public:
    Q_INVOKABLE explicit TZBBooleanField(TComponent *owner = nullptr);

protected:
    void GetText(QString &text, bool displayText) const override;
};

class TZBFloatField : public TZBNumberField<TFloatField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES
    ZB_FIELD_DEFAULT_FORMAT_PROPERTY
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)

public:
    Q_INVOKABLE explicit TZBFloatField(TComponent *owner = nullptr);
    void SetAsBoolean(bool value) override { SetAsFloat(value ? 1.0 : 0.0); }

protected:
    bool GetAsBoolean() const override { return AsFloat() != 0; }
    void ApplyDefaultFormat() override;
};

class TZBCurrencyField : public TZBNumberField<TCurrencyField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES
    ZB_FIELD_DEFAULT_FORMAT_PROPERTY
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)

public:
    Q_INVOKABLE explicit TZBCurrencyField(TComponent *owner = nullptr);

protected:
    void ApplyDefaultFormat() override;
};

class TZBBCDField : public TZBNumberField<TBCDField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES
    ZB_FIELD_DEFAULT_FORMAT_PROPERTY

public:
    Q_INVOKABLE explicit TZBBCDField(TComponent *owner = nullptr);

protected:
    bool GetAsBoolean() const override { return AsCurrency() != Currency(); }
    void ApplyDefaultFormat() override;
};

class TZBFMTBCDField : public TZBNumberField<TFMTBCDField>
{
    Q_OBJECT
    ZB_FIELD_CAPTION_PROPERTIES

public:
    Q_INVOKABLE explicit TZBFMTBCDField(TComponent *owner = nullptr);
};

// --- date and time fields

// Date-time fields whose blank edit-mask texts mean "no value", with the locale's date
// pattern as their default format.
template <class Base>
class TZBDateTimeFieldBase : public TZBField<Base>
{
public:
    explicit TZBDateTimeFieldBase(TComponent *owner) : TZBField<Base>(owner)
    {
        this->SetDefaultFormat(false);
        this->SetDisplayWidth(19);
    }

    void SetDisplayFormat(const QString &format) override
    {
        if (format != this->DisplayFormat())
            Base::SetDisplayFormat(format);
    }

protected:
    void ApplyDefaultFormat() override;
    // One of the six texts a masked edit shows for an empty date or time.
    static bool IsBlankMaskText(const QString &text);
};

#define ZB_DATE_TIME_FIELD_PROPERTIES                                                                \
    ZB_FIELD_COMMON_PROPERTIES                                                                       \
    ZB_FIELD_DEFAULT_FORMAT_PROPERTY                                                                 \
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)                      \
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)                             \
    Q_CLASSINFO("Default:DefaultFormat", "False")                                                    \
    Q_CLASSINFO("Default:DisplayWidth", "19")

class TZBDateTimeField : public TZBDateTimeFieldBase<TDateTimeField>
{
    Q_OBJECT
    ZB_DATE_TIME_FIELD_PROPERTIES

public:
    Q_INVOKABLE explicit TZBDateTimeField(TComponent *owner = nullptr);
    // Blank mask texts clear the value; "00:00" and "00:00:00" store midnight of day 0.
    void SetAsString(const QString &value) override;

protected:
    void GetText(QString &text, bool displayText) const override;
};

class TZBSQLTimeStampField : public TZBDateTimeFieldBase<TSQLTimeStampField>
{
    Q_OBJECT
    ZB_DATE_TIME_FIELD_PROPERTIES

public:
    Q_INVOKABLE explicit TZBSQLTimeStampField(TComponent *owner = nullptr);
    void SetAsString(const QString &value) override;

protected:
    // The edit text is the display text while a display format is set.
    void GetText(QString &text, bool displayText) const override;
};

class TZBDateField : public TZBField<TDateField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES

public:
    Q_INVOKABLE explicit TZBDateField(TComponent *owner = nullptr);
};

class TZBTimeField : public TZBField<TTimeField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES

public:
    Q_INVOKABLE explicit TZBTimeField(TComponent *owner = nullptr);
};

// --- binary and large-object fields

class TZBBytesField : public TZBField<TBytesField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES

public:
    Q_INVOKABLE explicit TZBBytesField(TComponent *owner = nullptr);
};

class TZBVarBytesField : public TZBField<TVarBytesField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES

public:
    Q_INVOKABLE explicit TZBVarBytesField(TComponent *owner = nullptr);
};

class TZBGraphicField : public TZBField<TGraphicField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES

public:
    Q_INVOKABLE explicit TZBGraphicField(TComponent *owner = nullptr);
};

// A blob of a memo type shows a preview of its text.
class TZBBlobField : public TZBField<TBlobField>
{
    Q_OBJECT
    ZB_FIELD_COMMON_PROPERTIES

public:
    Q_INVOKABLE explicit TZBBlobField(TComponent *owner = nullptr);

protected:
    QVariant GetAsVariant() const override;
    void GetText(QString &text, bool displayText) const override;
};

// The settings of the two memo classes.
class TZBMemoSettings
{
public:
    virtual ~TZBMemoSettings();
    TExtMemoFieldType ExtMemoFieldType() const { return m_extMemoFieldType; }
    void SetExtMemoFieldType(TExtMemoFieldType value) { m_extMemoFieldType = value; }
    TZBCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TZBCharCase value) { m_charCase = value; }

private:
    TExtMemoFieldType m_extMemoFieldType = mftText;
    TZBCharCase m_charCase = ccNormal;
};

template <class Base>
class TZBMemoFieldBase : public TZBField<Base>, public TZBMemoSettings
{
public:
    explicit TZBMemoFieldBase(TComponent *owner) : TZBField<Base>(owner) {}
    void SetAsString(const QString &value) override;

protected:
    QVariant GetAsVariant() const override;
    // The display text is a preview of the first 100 characters.
    void GetText(QString &text, bool displayText) const override;
};

#define ZB_MEMO_FIELD_PROPERTIES                                                                     \
    ZB_FIELD_COMMON_PROPERTIES                                                                       \
    Q_PROPERTY(ZBFieldsTypes::TExtMemoFieldType ExtMemoFieldType READ ExtMemoFieldType               \
                   WRITE SetExtMemoFieldType)                                                        \
    Q_PROPERTY(ZBClassesTypes::TZBCharCase CharCase READ CharCase WRITE SetCharCase)                 \
    Q_CLASSINFO("Default:ExtMemoFieldType", "mftText")                                               \
    Q_CLASSINFO("Default:CharCase", "ccNormal")

class TZBMemoField : public TZBMemoFieldBase<TMemoField>
{
    Q_OBJECT
    ZB_MEMO_FIELD_PROPERTIES

public:
    Q_INVOKABLE explicit TZBMemoField(TComponent *owner = nullptr);
};

class TZBWideMemoField : public TZBMemoFieldBase<TWideMemoField>
{
    Q_OBJECT
    ZB_MEMO_FIELD_PROPERTIES

public:
    Q_INVOKABLE explicit TZBWideMemoField(TComponent *owner = nullptr);
};

// --- the plain members, so that every field type has one

class TZBLargeIntField : public TLargeintField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TZBLargeIntField(TComponent *owner = nullptr) : TLargeintField(owner) {}
};

class TZBADTField : public TADTField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TZBADTField(TComponent *owner = nullptr) : TADTField(owner) {}
};

class TZBArrayField : public TArrayField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TZBArrayField(TComponent *owner = nullptr) : TArrayField(owner) {}
};

class TZBReferenceField : public TReferenceField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TZBReferenceField(TComponent *owner = nullptr) : TReferenceField(owner) {}
};

class TZBDataSetField : public TDataSetField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TZBDataSetField(TComponent *owner = nullptr) : TDataSetField(owner) {}
};

class TZBVariantField : public TVariantField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TZBVariantField(TComponent *owner = nullptr) : TVariantField(owner) {}
};

class TZBInterfaceField : public TInterfaceField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TZBInterfaceField(TComponent *owner = nullptr) : TInterfaceField(owner) {}
};

class TZBIDispatchField : public TIDispatchField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TZBIDispatchField(TComponent *owner = nullptr) : TIDispatchField(owner) {}
};

class TZBGuidField : public TGuidField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TZBGuidField(TComponent *owner = nullptr) : TGuidField(owner) {}
};

// --- the class per field type and the free functions

// The family's class for a field type (the platform's own for LongWord, Shortint, Byte and
// Extended); nullptr for the types without one.
TFieldClass ZBFieldClasses(TFieldType fieldType);

// With a layout item: the field's published text property named by the item's caption, or
// the caption itself. Without one: the named published text property, or DisplayLabel.
QString GetFieldCaption(const TField *field, const TZBLayoutInfo *layoutItem, const QString &propertyName);
bool IsZBStringField(const TField *field);
bool IsFieldEditable(const TField *field);
void SetFieldEditable(TField *field, bool value);
TExtFieldType GetExtFieldType(const TField *field);
bool IsComboBoxField(const TField *field);
bool IsColorBoxField(const TField *field);
bool IsRadioGroupField(const TField *field);
bool IsImageLinkField(const TField *field);
bool IsFileNameField(const TField *field);
bool IsDirectoryField(const TField *field);
bool IsMultiValueField(const TField *field);
TMultiValueContentType GetMultiValueContentType(const TField *field);
bool IsReferenceField(const TField *field);
bool IsMultiValueReferenceField(const TField *field);
bool IsColorField(const TField *field);
TExtMemoFieldType GetExtMemoFieldType(const TField *field);
// nullptr for fields of other classes.
TStringList *GetFieldAllowedValues(const TField *field);
TStringList *GetFieldAllowedValueDescriptions(const TField *field);
QString GetFieldDialogFilter(const TField *field);
void SetFieldDialogFilter(TField *field, const QString &value);
QString GetFieldReferenceClassName(const TField *field);
void SetFieldReferenceClassName(TField *field, const QString &value);
QString FieldNameBeforeDot(const TField *field);
// The first maxLength characters with CR LF pairs replaced; "..." only when the result
// grew past maxLength.
QString MemoPreviewText(const TField *field, int maxLength, const QString &lineBreak);
// The settings of the text or memo classes; nullptr for other fields.
const TZBTextSettings *ZBTextSettingsOf(const TField *field);
TZBTextSettings *ZBTextSettingsOf(TField *field);
const TZBMemoSettings *ZBMemoSettingsOf(const TField *field);

// A short date format with a one- to three-letter year gets four year letters ("dd/MM/yy"
// becomes "dd/MM/yyyy"); start-up applies it to the process-wide settings once.
QString FourDigitYearDateFormat(const QString &shortDateFormat);
void WidenShortDateYear(TFormatSettings &settings);
