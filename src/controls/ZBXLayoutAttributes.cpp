// The attributes the editor gives each control from its field: read-only state and tab
// stop, the background of read-only, required and plain fields, the look of the caption
// under a custom style, the allowed values of list controls and the case of typed letters.

#include "ZBXLayoutControls.h"

#include "DataSet.h"
#include "Fields.h"
#include "Themes.h"
#include "ZBFields.h"
#include "ZBXDBEdits.h"
#include "ZBXDBMemos.h"
#include "ZBXTypes.h"

namespace {

// The theme colours of the active custom style; nullptr under the system style or for a
// style the theme table does not list.
const TZBThemeAttribute *ActiveThemeAttributes()
{
    if (!IsCustomStyleActive())
        return nullptr;
    const QString name = TStyleManager::ActiveStyleName();
    for (const TZBThemeAttribute &attributes : ThemeAttributes()) {
        if (attributes.StyleName.compare(name, Qt::CaseInsensitive) == 0)
            return &attributes;
    }
    return nullptr;
}

void SetReadOnlyProperty(QWidget *widget, bool readOnly)
{
    if (widget->metaObject()->indexOfProperty("ReadOnly") >= 0)
        widget->setProperty("ReadOnly", readOnly);
}

void SetLabelLook(TControl *control, const TField *field, TColor labelColor)
{
    auto *labelOwner = dynamic_cast<TZBXBoundLabelOwner *>(control);
    TZBXBoundLabel *label = labelOwner ? labelOwner->BoundLabel() : nullptr;
    if (!label)
        return;
    if (labelColor != clNone)
        label->Font().SetColor(labelColor);
    TFontStyles style = label->Font().Style();
    style.setFlag(fsBold, field->Required());
    label->Font().SetStyle(style);
}

// Items show the descriptions when there is one for every value.
void FillComboBox(TZBXDBComboBox *combo, const TField *field)
{
    const TZBTextSettings *settings = ZBTextSettingsOf(field);
    if (!settings || !IsZBStringField(field))
        return;
    combo->SetStyle(settings->OnlyAllowed() ? csDropDownList : csDropDown);
    const QStringList values = settings->AllowedValueList();
    const QStringList descriptions = settings->AllowedValueDescriptionList();
    combo->Values().Assign(values);
    const bool described = !values.isEmpty() && descriptions.size() == values.size();
    combo->Items().Assign(described ? descriptions : values);
}

// The items are the allowed values; each stands for its position.
void FillRadioGroup(TZBXDBRadioGroup *group, const TField *field)
{
    const TZBTextSettings *settings = ZBTextSettingsOf(field);
    if (!settings || !IsZBStringField(field))
        return;
    const QStringList values = settings->AllowedValueList();
    group->Items().Assign(values);
    QStringList positions;
    for (int i = 0; i < values.size(); ++i)
        positions << QString::number(i);
    group->Values().Assign(positions);
}

// The field's case; an id is upper-cased unless its field asks for another case.
TEditCharCase CharCaseOf(const TField *field)
{
    switch (GetFieldCharCase(field)) {
    case ccUpperCase:
        return ecUpperCase;
    case ccLowerCase:
        return ecLowerCase;
    case ccNormal:
        break;
    }
    return IsIdField(field) ? ecUpperCase : ecNormal;
}

void SetCharCase(QWidget *widget, const TField *field)
{
    if (auto *edit = qobject_cast<TZBXDBEdit *>(widget))
        edit->SetCharCase(CharCaseOf(field));
    else if (auto *memo = qobject_cast<TZBXDBMemo *>(widget))
        memo->SetCharCase(CharCaseOf(field));
}

} // namespace

TColor TZBXDBCustomMultiEdit::RequiredFieldColor() const
{
    const TZBThemeAttribute *theme = ActiveThemeAttributes();
    if (theme && FRequiredFieldColor == clInfoBk)
        return theme->EditRequiredColor;
    return FRequiredFieldColor;
}

TColor TZBXDBCustomMultiEdit::EditFieldColor() const
{
    if (ActiveThemeAttributes())
        return StyleMappedColor(clWindow);
    return FEditFieldColor;
}

TColor TZBXDBCustomMultiEdit::ReadOnlyFieldColor() const
{
    const TZBThemeAttribute *theme = ActiveThemeAttributes();
    if (theme && FReadOnlyFieldColor == clWindow)
        return theme->EditReadonlyColor;
    return FReadOnlyFieldColor;
}

void TZBXDBCustomMultiEdit::SetArrangeColor(TColor &setting, TColor value)
{
    if (setting == value)
        return;
    setting = value;
    ArrangeControls();
}

TColor TZBXDBCustomMultiEdit::LabelTextColor()
{
    return IsCustomStyleActive() ? TStyleManager::GetStyleFontColor(TStyleElementText::EditText) : clNone;
}

void TZBXDBCustomMultiEdit::SetReadOnly(bool value)
{
    FReadOnly = value;
    const TColor labelColor = LabelTextColor();
    for (TControl *control : FControlList) {
        if (TField *field = FieldOfControl(control))
            SetControlAttributes(control, field, labelColor);
    }
}

TColor TZBXDBCustomMultiEdit::FieldBackground(const TField *field, bool readOnly) const
{
    if (readOnly)
        return ReadOnlyFieldColor();
    return field->Required() ? RequiredFieldColor() : EditFieldColor();
}

void TZBXDBCustomMultiEdit::SetControlAttributes(TControl *control, TField *field, TColor labelColor)
{
    QWidget *widget = control->Widget();
    const bool readOnly = FReadOnly || !IsFieldEditable(field);
    SetReadOnlyProperty(widget, readOnly);
    control->SetTabStop(!readOnly);
    if (IsCustomStyleActive())
        SetLabelLook(control, field, labelColor);
    if (auto *checkBox = qobject_cast<TZBXDBCheckBox *>(widget)) {
        // A centred check box shows right-justified.
        checkBox->SetAlignment(field->Alignment() == taCenter ? taRightJustify : field->Alignment());
    } else {
        control->SetColor(FieldBackground(field, readOnly));
    }
    if (auto *combo = qobject_cast<TZBXDBComboBox *>(widget))
        FillComboBox(combo, field);
    else if (auto *group = qobject_cast<TZBXDBRadioGroup *>(widget))
        FillRadioGroup(group, field);
    SetCharCase(widget, field);
    if (OnSetControlAttributes)
        OnSetControlAttributes(this, control, field);
}
