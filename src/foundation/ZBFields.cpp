/*
 * Gives dataset fields their text conversion, default formats and input checks, and lets other
 * code ask about a field without knowing its class. Text written to a field is checked or
 * converted on the way in, and GetText separates display text from edit text on the way out.
 * Settings for text and memo fields sit in separate base classes that the free functions find by
 * dynamic cast, falling back to a neutral answer when a field has none. ZBFieldClasses chooses the
 * class for each field type from a table whose order must follow the field type enumeration.
 */
#include "ZBFields.h"

#include "DataSet.h"
#include "FieldClasses.h"
#include "Format.h"
#include "SysUtils.h"
#include "Variants.h"
#include "ZBCommonMessages.h"
#include "ZBStrUtils.h"

#include <array>

namespace {

// What the grids show of a memo: the first characters, line breaks as two blanks.
constexpr int MemoPreviewLength = 100;
const QString MemoPreviewLineBreak = QStringLiteral("  ");

// GetText compares a field's mask with these as whole strings, so a mask that differs by one
// character gets none of the special handling there.
const QString TimeMaskHHMM = QStringLiteral("!99:99;1; ");
const QString TimeMaskHHMMSS = QStringLiteral("!99:99:99;1; ");
const QString DateTimeMaskHHMM = QStringLiteral("!99/99/9999 99:99;1; ");
const QString DateMask = QStringLiteral("!99/99/9999;1; ");
const QString ColorMask = QStringLiteral(">aaaaaa;1; ");
const QString ColorFormat = QStringLiteral("$#######0");
const QString IntegerFormat = QStringLiteral("###0");
const QString AmountFormat = QStringLiteral("#,##0.00");

[[noreturn]] void WrongValue(const QString &value, const QString &displayLabel)
{
    throw EDatabaseError(Format(ZBCommonMessages::VALORE_CAMPO_ERRATO(), {value, displayLabel}));
}

std::unique_ptr<TStringList> NewList(bool sorted)
{
    auto list = std::make_unique<TStringList>();
    list->SetSorted(sorted);
    return list;
}

QStringList ListLines(const TStringList *list)
{
    return list->ToStringList();
}

template <class T>
const T *As(const TField *field)
{
    // The settings class is not on the path from TField, so only a dynamic cast can reach it. A
    // null field gives null, which is why the query functions below need no null check of their
    // own.
    return dynamic_cast<const T *>(field);
}

const std::array<TFieldClass, FieldTypeCount> &FieldClassTable()
{
    // The entry's position is the field type's number, so a type added in the middle of the
    // enumeration needs its entry at the same place. Entries missing at the end would silently
    // become null, because a short initialiser list still compiles. Null marks a type without a
    // field class.
    static const std::array<TFieldClass, FieldTypeCount> table{
        nullptr,                                 // ftUnknown
        &TZBStringField::staticMetaObject,       // ftString
        &TZBSmallintField::staticMetaObject,     // ftSmallint
        &TZBIntegerField::staticMetaObject,      // ftInteger
        &TZBWordField::staticMetaObject,         // ftWord
        &TZBBooleanField::staticMetaObject,      // ftBoolean
        &TZBFloatField::staticMetaObject,        // ftFloat
        &TZBCurrencyField::staticMetaObject,     // ftCurrency
        &TZBBCDField::staticMetaObject,          // ftBCD
        &TZBDateField::staticMetaObject,         // ftDate
        &TZBTimeField::staticMetaObject,         // ftTime
        &TZBDateTimeField::staticMetaObject,     // ftDateTime
        &TZBBytesField::staticMetaObject,        // ftBytes
        &TZBVarBytesField::staticMetaObject,     // ftVarBytes
        &TZBAutoIncField::staticMetaObject,      // ftAutoInc
        &TZBBlobField::staticMetaObject,         // ftBlob
        &TZBMemoField::staticMetaObject,         // ftMemo
        &TZBGraphicField::staticMetaObject,      // ftGraphic
        &TZBMemoField::staticMetaObject,         // ftFmtMemo
        &TZBBlobField::staticMetaObject,         // ftParadoxOle
        &TZBBlobField::staticMetaObject,         // ftDBaseOle
        &TZBBlobField::staticMetaObject,         // ftTypedBinary
        nullptr,                                 // ftCursor
        &TZBStringField::staticMetaObject,       // ftFixedChar
        &TZBWideStringField::staticMetaObject,   // ftWideString
        &TZBLargeIntField::staticMetaObject,     // ftLargeint
        &TZBADTField::staticMetaObject,          // ftADT
        &TZBArrayField::staticMetaObject,        // ftArray
        &TZBReferenceField::staticMetaObject,    // ftReference
        &TZBDataSetField::staticMetaObject,      // ftDataSet
        &TZBBlobField::staticMetaObject,         // ftOraBlob
        &TZBWideMemoField::staticMetaObject,     // ftOraClob
        &TZBVariantField::staticMetaObject,      // ftVariant
        &TZBInterfaceField::staticMetaObject,    // ftInterface
        &TZBIDispatchField::staticMetaObject,    // ftIDispatch
        &TZBGuidField::staticMetaObject,         // ftGuid
        &TZBSQLTimeStampField::staticMetaObject, // ftTimeStamp
        &TZBFMTBCDField::staticMetaObject,       // ftFMTBcd
        &TZBWideStringField::staticMetaObject,   // ftFixedWideChar
        &TZBWideMemoField::staticMetaObject,     // ftWideMemo
        &TZBSQLTimeStampField::staticMetaObject, // ftOraTimeStamp
        &TZBStringField::staticMetaObject,       // ftOraInterval
        DefaultFieldClass(ftLongWord),           // ftLongWord
        DefaultFieldClass(ftShortint),           // ftShortint
        DefaultFieldClass(ftByte),               // ftByte
        DefaultFieldClass(ftExtended),           // ftExtended
        nullptr,                                 // ftConnection
        nullptr,                                 // ftParams
        nullptr,                                 // ftStream
        nullptr,                                 // ftTimeStampOffset
        nullptr,                                 // ftObject
        nullptr,                                 // ftSingle
    };
    return table;
}

} // namespace

// --- shared settings

namespace ZBFieldsDetail {

void CalcFieldsAfterChange(TField *field, bool calcFieldsOnChange)
{
    // Only stored data fields go further. The handler itself writes calculated fields, and those
    // writes are turned away here instead of starting it again.
    if (!calcFieldsOnChange || field->FieldKind() != fkData)
        return;
    TDataSet *dataSet = field->DataSet();
    // Called by hand only when the dataset does not calculate automatically and a handler is set.
    if (dataSet && !dataSet->AutoCalcFields() && dataSet->OnCalcFields)
        dataSet->OnCalcFields(dataSet);
}

bool IsCaptionStored(const QString &caption, const QString &displayLabel)
{
    // A caption equal to the display label adds nothing and is not stored, and neither is an empty
    // one.
    return !caption.isEmpty() && caption != displayLabel;
}

} // namespace ZBFieldsDetail

TZBTextSettings::~TZBTextSettings() = default;

TStringList *TZBTextSettings::AllowedValues() const
{
    // Created on first request, even through a const field, so the result is never null. The
    // settings object keeps ownership; callers must not delete the list.
    if (!m_allowedValues)
        m_allowedValues = NewList(m_sortedValues);
    return m_allowedValues.get();
}

void TZBTextSettings::SetAllowedValues(const TStrings &values)
{
    // The contents are copied into the existing list, so a pointer handed out earlier remains
    // usable.
    AllowedValues()->Assign(values);
}

TStringList *TZBTextSettings::AllowedValueDescriptions() const
{
    if (!m_allowedValueDescriptions)
        m_allowedValueDescriptions = NewList(false);
    return m_allowedValueDescriptions.get();
}

void TZBTextSettings::SetAllowedValueDescriptions(const TStrings &values)
{
    AllowedValueDescriptions()->Assign(values);
}

void TZBTextSettings::SetDialogFilter(const QString &value)
{
    if (value != m_dialogFilter)
        m_dialogFilter = value;
}

QStringList TZBTextSettings::AllowedValueList() const
{
    return ListLines(AllowedValues());
}

void TZBTextSettings::SetAllowedValueList(const QStringList &values)
{
    AllowedValues()->Assign(values);
}

QStringList TZBTextSettings::AllowedValueDescriptionList() const
{
    return ListLines(AllowedValueDescriptions());
}

void TZBTextSettings::SetAllowedValueDescriptionList(const QStringList &values)
{
    AllowedValueDescriptions()->Assign(values);
}

QString TZBTextSettings::CheckedValue(const QString &value, const QString &displayLabel) const
{
    // Empty text passes every check, which lets a restricted field be emptied.
    if (!value.isEmpty()) {
        // A combo box refuses unlisted text only when OnlyAllowed is set; otherwise the list is
        // merely a suggestion.
        if (m_extFieldType == xftComboBox && m_onlyAllowed && AllowedValues()->IndexOf(value) < 0)
            WrongValue(value, displayLabel);
        // A radio group stores the position of the choice, not its text. With three allowed values
        // "0" to "2" pass, while "3" and "abc" raise; with an empty list "0" already raises, since
        // 0 is above -1.
        if (m_extFieldType == xftRadioGroup) {
            int index = 0;
            // A negative index is "none chosen".
            if (!TryStrToInt(value, index) || index > AllowedValues()->Count() - 1)
                WrongValue(value, displayLabel);
        }
    }
    // The checks above see the text as it was given; upper-casing is applied only to the value
    // that is returned.
    return m_charCase == ccUpperCase ? AnsiUpperCase(value) : value;
}

template <class Base>
bool TZBTextField<Base>::GetAsBoolean() const
{
    const QString text = this->AsString();
    // "1" counts as true in addition to the texts IsTrueText accepts.
    return IsTrueText(text) || text == QLatin1String("1");
}

// The template's member is defined in this source file, so it exists for other files only through
// these instantiations. A further base class needs a line of its own, or linking fails.
template class TZBTextField<TStringField>;
template class TZBTextField<TWideStringField>;

TZBMemoSettings::~TZBMemoSettings() = default;

// --- text fields

TZBStringField::TZBStringField(TComponent *owner) : TZBTextField<TStringField>(owner, false) {}

TZBWideStringField::TZBWideStringField(TComponent *owner) : TZBTextField<TWideStringField>(owner, true) {}

// --- number fields

TZBSmallintField::TZBSmallintField(TComponent *owner) : TZBNumberField<TSmallintField>(owner)
{
    // Called from this constructor's body because virtual calls made while a base class is being
    // constructed would not yet reach the overrides of this class.
    SetDefaultFormat(true);
}

void TZBSmallintField::ApplyDefaultFormat()
{
    SetDisplayFormat(IntegerFormat);
}

TZBIntegerField::TZBIntegerField(TComponent *owner) : TZBNumberField<TIntegerField>(owner)
{
    SetDefaultFormat(true);
}

void TZBIntegerField::SetForColor(bool value)
{
    // Setting the same value again returns early and so leaves formats changed by hand alone.
    if (value == m_forColor)
        return;
    // Stored before the default format is requested, because ApplyDefaultFormat reads the flag to
    // choose between the colour and the plain number format.
    m_forColor = value;
    SetDefaultFormat(true);
}

void TZBIntegerField::SetAsString(const QString &value)
{
    if (!m_forColor) {
        TZBNumberField<TIntegerField>::SetAsString(value);
        return;
    }
    // Blank text makes the field null. Anything else is read as a hexadecimal colour, since a text
    // such as "FF0000" would not pass as an ordinary integer.
    if (Trim(value).isEmpty())
        Clear();
    else
        SetAsInteger(HexRGBToColor(value));
}

void TZBIntegerField::GetText(QString &text, bool displayText) const
{
    // The base text serves to tell whether there is anything to show: blank stays blank, and other
    // text is replaced by the colour in hexadecimal. This applies to display and edit text alike,
    // so what is shown can be read back by SetAsString.
    TZBNumberField<TIntegerField>::GetText(text, displayText);
    if (m_forColor && !Trim(text).isEmpty())
        text = ColorToHexRGB(AsInteger());
}

void TZBIntegerField::ApplyDefaultFormat()
{
    if (m_forColor) {
        SetEditMask(ColorMask);
        SetDisplayFormat(ColorFormat);
    } else {
        SetDisplayFormat(IntegerFormat);
    }
}

TZBWordField::TZBWordField(TComponent *owner) : TZBNumberField<TWordField, false>(owner)
{
    SetDefaultFormat(true);
}

void TZBWordField::ApplyDefaultFormat()
{
    SetDisplayFormat(IntegerFormat);
}

TZBAutoIncField::TZBAutoIncField(TComponent *owner) : TZBNumberField<TAutoIncField, false>(owner)
{
    SetDefaultFormat(true);
}

void TZBAutoIncField::ApplyDefaultFormat()
{
    SetDisplayFormat(IntegerFormat);
}

TZBBooleanField::TZBBooleanField(TComponent *owner) : TZBField<TBooleanField>(owner)
{
    SetDefaultFormat(true);
}

void TZBBooleanField::GetText(QString &text, bool displayText) const
{
    // Display text is "1" or "0" in place of the base class's wording; edit text is left to the
    // base class.
    if (displayText)
        text = AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    else
        TZBField<TBooleanField>::GetText(text, displayText);
}

TZBFloatField::TZBFloatField(TComponent *owner) : TZBNumberField<TFloatField>(owner)
{
    SetDefaultFormat(true);
}

void TZBFloatField::ApplyDefaultFormat()
{
    SetDisplayFormat(AmountFormat);
}

TZBCurrencyField::TZBCurrencyField(TComponent *owner) : TZBNumberField<TCurrencyField>(owner)
{
    SetDefaultFormat(true);
}

void TZBCurrencyField::ApplyDefaultFormat()
{
    SetDisplayFormat(AmountFormat);
}

TZBBCDField::TZBBCDField(TComponent *owner) : TZBNumberField<TBCDField>(owner)
{
    SetDefaultFormat(true);
}

void TZBBCDField::ApplyDefaultFormat()
{
    SetDisplayFormat(AmountFormat);
}

TZBFMTBCDField::TZBFMTBCDField(TComponent *owner) : TZBNumberField<TFMTBCDField>(owner) {}

// --- date and time fields

template <class Base>
void TZBDateTimeFieldBase<Base>::ApplyDefaultFormat()
{
    // Mask and format both cover the date alone, so a field meant to show a time needs its own
    // pair set after this one.
    this->SetEditMask(DateMask);
    this->SetDisplayFormat(DateFormatString());
}

template <class Base>
bool TZBDateTimeFieldBase<Base>::IsBlankMaskText(const QString &text)
{
    // The whole text must equal one of these six. A mask that is only partly filled in does not
    // match and goes on to normal parsing.
    return text == EmptyDateText() || text == EmptyDateTimeTextHHMM() || text == EmptyDateTimeTextHHMMSS()
        || text == EmptyTimeTextHHMMSSZZZ() || text == EmptyTimeTextHHMM() || text == EmptyTimeTextHHMMSS();
}

// These are the two bases for which the members defined above are generated; any other base would
// have to be added here.
template class TZBDateTimeFieldBase<TDateTimeField>;
template class TZBDateTimeFieldBase<TSQLTimeStampField>;

TZBDateTimeField::TZBDateTimeField(TComponent *owner) : TZBDateTimeFieldBase<TDateTimeField>(owner) {}

void TZBDateTimeField::SetAsString(const QString &value)
{
    // An unfilled mask clears the field, while a zero time is stored as the value 0. The two must
    // stay apart: null means no entry, and 0 is a real midnight. Both tests come before the base
    // class, which receives only the remaining text.
    if (IsBlankMaskText(value))
        Clear();
    else if (value == ZeroTimeTextHHMM() || value == ZeroTimeTextHHMMSS())
        SetAsDateTime(0);
    else
        TZBDateTimeFieldBase<TDateTimeField>::SetAsString(value);
}

void TZBDateTimeField::GetText(QString &text, bool displayText) const
{
    using Base = TZBDateTimeFieldBase<TDateTimeField>;
    // Zero needs care only in a required field, where it has to appear as an actual time; in other
    // fields the base class decides.
    const bool requiredZero = Required() && AsDateTime() == 0;
    if (requiredZero && !displayText) {
        // For editing, the mask decides how the zero is written, because the text has to fit the
        // mask.
        if (EditMask() == TimeMaskHHMM) {
            text = ZeroTimeTextHHMM();
        } else if (EditMask() == TimeMaskHHMMSS) {
            text = ZeroTimeTextHHMMSS();
        } else {
            // With any other mask the display form is used for editing too, and the return skips
            // the length adjustment at the end.
            Base::GetText(text, true);
            return;
        }
    } else if (requiredZero) {
        // For display, the display format takes the part that the mask plays for editing.
        if (DisplayFormat() == TimeFormatHHMM())
            text = ZeroTimeTextHHMM();
        else if (DisplayFormat() == TimeFormatHHMMSS())
            text = ZeroTimeTextHHMMSS();
        else
            Base::GetText(text, true);
    } else {
        Base::GetText(text, displayText);
    }
    // The masks with hours and minutes take a date alone with a midnight time, and a
    // date-time with seconds without them.
    if (!displayText && (EditMask() == DateTimeMaskHHMM || EditMask() == TimeMaskHHMM)) {
        // A text of 10 characters, such as "31/12/2024", gets a blank and the midnight text. One
        // of 19, such as "31/12/2024 08:30:15", loses its last three and becomes "31/12/2024
        // 08:30". Other lengths are left alone.
        if (text.size() == 10)
            text += QLatin1Char(' ') + ZeroTimeTextHHMM();
        else if (text.size() == 19)
            text.chop(3);
    }
}

TZBSQLTimeStampField::TZBSQLTimeStampField(TComponent *owner) : TZBDateTimeFieldBase<TSQLTimeStampField>(owner) {}

void TZBSQLTimeStampField::SetAsString(const QString &value)
{
    // Zero times get no case of their own here, unlike in TZBDateTimeField; they go to the base
    // class with all other text.
    if (IsBlankMaskText(value))
        Clear();
    else
        TZBDateTimeFieldBase<TSQLTimeStampField>::SetAsString(value);
}

void TZBSQLTimeStampField::GetText(QString &text, bool displayText) const
{
    // Once a display format is set, it shapes the edit text as well. Without one, the base class
    // still tells the two apart.
    TZBDateTimeFieldBase<TSQLTimeStampField>::GetText(text, displayText || !DisplayFormat().isEmpty());
}

TZBDateField::TZBDateField(TComponent *owner) : TZBField<TDateField>(owner) {}

TZBTimeField::TZBTimeField(TComponent *owner) : TZBField<TTimeField>(owner) {}

// --- binary and large-object fields

TZBBytesField::TZBBytesField(TComponent *owner) : TZBField<TBytesField>(owner) {}

TZBVarBytesField::TZBVarBytesField(TComponent *owner) : TZBField<TVarBytesField>(owner) {}

TZBGraphicField::TZBGraphicField(TComponent *owner) : TZBField<TGraphicField>(owner) {}

TZBBlobField::TZBBlobField(TComponent *owner) : TZBField<TBlobField>(owner) {}

QVariant TZBBlobField::GetAsVariant() const
{
    // A null field answers with an explicit Null variant and does not ask the base class for its
    // contents.
    return IsNull() ? Null() : TZBField<TBlobField>::GetAsVariant();
}

void TZBBlobField::GetText(QString &text, bool displayText) const
{
    // Only the two memo kinds hold text worth previewing; for all other contents, and for editing,
    // the base class supplies the text.
    if (displayText && (BlobType() == ftMemo || BlobType() == ftFmtMemo))
        text = MemoPreviewText(this, MemoPreviewLength, MemoPreviewLineBreak);
    else
        TZBField<TBlobField>::GetText(text, displayText);
}

template <class Base>
void TZBMemoFieldBase<Base>::SetAsString(const QString &value)
{
    // The conversion happens on writing, so the stored text itself is in upper case and not just
    // its display.
    Base::SetAsString(CharCase() == ccUpperCase ? AnsiUpperCase(value) : value);
}

template <class Base>
QVariant TZBMemoFieldBase<Base>::GetAsVariant() const
{
    return this->IsNull() ? Null() : Base::GetAsVariant();
}

template <class Base>
void TZBMemoFieldBase<Base>::GetText(QString &text, bool displayText) const
{
    // Only display text is shortened. Editing gets the full memo, otherwise saving an edit would
    // cut the stored text down to the preview.
    if (displayText)
        text = MemoPreviewText(this, MemoPreviewLength, MemoPreviewLineBreak);
    else
        Base::GetText(text, displayText);
}

// As with the text fields, the members above exist only for the bases instantiated here.
template class TZBMemoFieldBase<TMemoField>;
template class TZBMemoFieldBase<TWideMemoField>;

TZBMemoField::TZBMemoField(TComponent *owner) : TZBMemoFieldBase<TMemoField>(owner) {}

TZBWideMemoField::TZBWideMemoField(TComponent *owner) : TZBMemoFieldBase<TWideMemoField>(owner) {}

// --- the class per field type and the free functions

TFieldClass ZBFieldClasses(TFieldType fieldType)
{
    // Guards the array access below. A null result therefore means either a number outside the
    // table or a type that has no field class, and callers have to allow for it.
    if (int(fieldType) < 0 || int(fieldType) >= FieldTypeCount)
        return nullptr;
    return FieldClassTable()[std::size_t(fieldType)];
}

QString GetFieldCaption(const TField *field, const TZBLayoutInfo *layoutItem, const QString &propertyName)
{
    if (!field)
        return QString();
    if (layoutItem) {
        // The layout caption is first tried as the name of a string property of the field. With
        // "ColumnTitle" the field's own column title is returned; when that comes back empty, the
        // caption's text is used literally.
        const QString caption = GetPublishedStrProp(field, layoutItem->Caption);
        return caption.isEmpty() ? layoutItem->Caption : caption;
    }
    // Without a layout item the named property is tried first, and the display label stands in
    // when it is empty.
    const QString caption = GetPublishedStrProp(field, propertyName);
    return caption.isEmpty() ? field->DisplayLabel() : caption;
}

const TZBTextSettings *ZBTextSettingsOf(const TField *field)
{
    return As<TZBTextSettings>(field);
}

TZBTextSettings *ZBTextSettingsOf(TField *field)
{
    return dynamic_cast<TZBTextSettings *>(field);
}

const TZBMemoSettings *ZBMemoSettingsOf(const TField *field)
{
    return As<TZBMemoSettings>(field);
}

bool IsZBStringField(const TField *field)
{
    return ZBTextSettingsOf(field) != nullptr;
}

bool IsFieldEditable(const TField *field)
{
    // These conditions outrank the field's own "Editable" property, so a true value there cannot
    // open a calculated or read-only field.
    if (!field || field->Calculated() || field->ReadOnly())
        return false;
    const TPropInfo prop = GetPropInfo(field, QStringLiteral("Editable"));
    // A field class without a boolean "Editable" property counts as editable.
    return !prop || !prop.IsBoolean() || GetOrdProp(field, prop) != 0;
}

void SetFieldEditable(TField *field, bool value)
{
    if (!field)
        return;
    const TPropInfo prop = GetPropInfo(field, QStringLiteral("Editable"));
    // Does nothing, without an error, when the property is missing, not boolean or not writable.
    // Passing true does not lift a read-only state, so IsFieldEditable may still answer false
    // afterwards.
    if (prop && prop.IsBoolean() && prop.IsWritable())
        SetOrdProp(field, prop, value ? 1 : 0);
}

TExtFieldType GetExtFieldType(const TField *field)
{
    const TZBTextSettings *settings = ZBTextSettingsOf(field);
    // A null field or one without text settings counts as normal, so the type questions below,
    // such as IsComboBoxField, all answer false for it.
    return settings ? settings->ExtFieldType() : xftNormal;
}

bool IsComboBoxField(const TField *field)
{
    return GetExtFieldType(field) == xftComboBox;
}

bool IsColorBoxField(const TField *field)
{
    return GetExtFieldType(field) == xftColorBox;
}

bool IsRadioGroupField(const TField *field)
{
    return GetExtFieldType(field) == xftRadioGroup;
}

bool IsImageLinkField(const TField *field)
{
    return GetExtFieldType(field) == xftImageLink;
}

bool IsFileNameField(const TField *field)
{
    return GetExtFieldType(field) == xftFileName;
}

bool IsDirectoryField(const TField *field)
{
    return GetExtFieldType(field) == xftDirectory;
}

bool IsMultiValueField(const TField *field)
{
    return GetExtFieldType(field) == xftMultiValue;
}

TMultiValueContentType GetMultiValueContentType(const TField *field)
{
    const TZBTextSettings *settings = ZBTextSettingsOf(field);
    return settings ? settings->MultiValueContentType : mcString;
}

bool IsReferenceField(const TField *field)
{
    // Key fields mark a reference, but lookup fields have them for another purpose and are left
    // out. Multi-value fields are left out too and have their own test below, so no field
    // satisfies both.
    return field && !field->Lookup() && !field->KeyFields().isEmpty() && !IsMultiValueField(field);
}

bool IsMultiValueReferenceField(const TField *field)
{
    // Key fields alone are not enough for a multi-value field: its content type must also say that
    // the values are references.
    return field && !field->Lookup() && !field->KeyFields().isEmpty() && IsMultiValueField(field)
        && GetMultiValueContentType(field) == mcReference;
}

bool IsColorField(const TField *field)
{
    const auto *integer = qobject_cast<const TZBIntegerField *>(field);
    return integer && integer->ForColor();
}

TExtMemoFieldType GetExtMemoFieldType(const TField *field)
{
    const TZBMemoSettings *settings = ZBMemoSettingsOf(field);
    return settings ? settings->ExtMemoFieldType() : mftText;
}

TStringList *GetFieldAllowedValues(const TField *field)
{
    const TZBTextSettings *settings = ZBTextSettingsOf(field);
    // The list still belongs to the field, so changes made to it change the field's allowed
    // values. A text field with no values set gives an empty list; only a field without text
    // settings gives null.
    return settings ? settings->AllowedValues() : nullptr;
}

TStringList *GetFieldAllowedValueDescriptions(const TField *field)
{
    const TZBTextSettings *settings = ZBTextSettingsOf(field);
    return settings ? settings->AllowedValueDescriptions() : nullptr;
}

QString GetFieldDialogFilter(const TField *field)
{
    const TZBTextSettings *settings = ZBTextSettingsOf(field);
    return settings ? settings->DialogFilter() : QString();
}

void SetFieldDialogFilter(TField *field, const QString &value)
{
    // The value is silently dropped for a field without text settings.
    if (TZBTextSettings *settings = ZBTextSettingsOf(field))
        settings->SetDialogFilter(value);
}

QString GetFieldReferenceClassName(const TField *field)
{
    const TZBTextSettings *settings = ZBTextSettingsOf(field);
    return settings ? settings->ReferenceClassName : QString();
}

void SetFieldReferenceClassName(TField *field, const QString &value)
{
    if (TZBTextSettings *settings = ZBTextSettingsOf(field))
        settings->ReferenceClassName = value;
}

QString FieldNameBeforeDot(const TField *field)
{
    const QString name = field->FieldName();
    // "Cliente.Nome" gives "Cliente". Without a dot the search returns -1, and Qt's `left` then
    // returns the whole name. Unlike the query functions above, this one requires a field that is
    // not null.
    return name.left(name.indexOf(QLatin1Char('.')));
}

QString MemoPreviewText(const TField *field, int maxLength, const QString &lineBreak)
{
    QString text = field->AsString().left(maxLength);
    // Only complete CR LF pairs are replaced; a lone line feed stays in the text.
    text.replace(QLatin1String("\r\n"), lineBreak);
    if (text.size() > maxLength)
        text = text.left(maxLength) + QStringLiteral("...");
    return text;
}

QString FourDigitYearDateFormat(const QString &shortDateFormat)
{
    int yearLetters = 0;
    qsizetype lastYearLetter = -1;
    // Counts the year letters in either case and remembers where the last one stands, because the
    // missing letters go directly behind it.
    for (qsizetype i = 0; i < shortDateFormat.size(); ++i) {
        if (shortDateFormat.at(i) == QLatin1Char('y') || shortDateFormat.at(i) == QLatin1Char('Y')) {
            ++yearLetters;
            lastYearLetter = i;
        }
    }
    // No year letter leaves nothing to widen, and four or more are wide enough already; both
    // return the format unchanged.
    if (yearLetters < 1 || yearLetters > 3)
        return shortDateFormat;
    QString widened = shortDateFormat;
    // "dd/MM/yy" has two year letters, the last at index 7, so two more go in at 8 and give
    // "dd/MM/yyyy". "yy-MM-dd" becomes "yyyy-MM-dd" in the same way. The added letters are lower
    // case even after an upper-case "Y".
    widened.insert(lastYearLetter + 1, QString(4 - yearLetters, QLatin1Char('y')));
    return widened;
}

void WidenShortDateYear(TFormatSettings &settings)
{
    // Only the settings passed in are changed. A second call has no further effect, since a
    // four-letter year is returned as it is.
    settings.ShortDateFormat = FourDigitYearDateFormat(settings.ShortDateFormat);
}
