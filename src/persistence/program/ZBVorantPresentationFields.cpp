// How fields follow the current model object: its attributes' settings, its class's texts
// and the field dictionary's entries.

#include "ZBVorantPresentation.h"

#include "ZBVorantPersistence.h"

#include "ClassRegistry.h"
#include "FieldsNumeric.h"
#include "StringList.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "ZBClasses.h"
#include "ZBCommonMessages.h"
#include "ZBDictionary.h"
#include "ZBFields.h"

namespace {

// Sets the flag for the life of the guard, putting the old value back also on failure.
class TFlagGuard
{
public:
    // m_saved is initialised before the body assigns the flag, so it holds the old value. Guards
    // can therefore be nested.
    TFlagGuard(bool &flag, bool value) : m_flag(flag), m_saved(flag) { m_flag = value; }
    ~TFlagGuard() { m_flag = m_saved; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &m_flag;
    bool m_saved;
};

// A snapshot of the field settings that count as a change. Letter case is not among them, so a new
// CharCase alone doesn't lead to a layout change.
struct TFieldSettings
{
    bool Required;
    int DisplayWidth;
    QString DisplayFormat;
    bool Visible;
    bool ReadOnly;

    explicit TFieldSettings(const TField *field)
        : Required(field->Required()), DisplayWidth(field->DisplayWidth()), Visible(field->Visible()),
          ReadOnly(field->ReadOnly())
    {
        // DisplayFormat stays empty for fields that are not numeric, so it compares equal for
        // them.
        if (const auto *numeric = qobject_cast<const TNumericField *>(field))
            DisplayFormat = numeric->DisplayFormat();
    }
    bool operator==(const TFieldSettings &) const = default;
};

// A setting the attribute's class publishes; invalid when it publishes none of that name.
QMetaProperty PublishedSetting(const TVorantAttribute *attribute, const char *name)
{
    const QMetaObject *attributeClass = attribute->ClassType();
    const int index = attributeClass->indexOfProperty(name);
    return index < 0 ? QMetaProperty() : attributeClass->property(index);
}

// Read through the attribute's own class, whose attribute base comes first.
QVariant PublishedValue(const TVorantAttribute *attribute, const char *name)
{
    const QMetaProperty setting = PublishedSetting(attribute, name);
    // readOnGadget takes an untyped pointer, so the cast decides which base's address is passed.
    return setting.isValid() ? setting.readOnGadget(static_cast<const TVorantAbstractAttribute *>(attribute))
                             : QVariant();
}

bool IsReferenceKind(const TVorantAttribute *attribute)
{
    return attribute->AttributeType() == atReference || attribute->AttributeType() == atReferences;
}

bool IsModelClass(TClass aClass)
{
    return aClass && aClass->inherits(&TZBVorantObject::staticMetaObject);
}

// Visible and ReadOnly of a program attribute.
void CopyOwnSettings(TVorantAttribute *attribute, TField *field, bool mayShow)
{
    const auto *settings = dynamic_cast<const TZBVorantSettings *>(attribute);
    if (!settings)
        return;
    // With mayShow false the attribute can hide the field but not show it: a hidden field stays
    // hidden even if the attribute is visible.
    field->SetVisible(mayShow ? settings->Visible() : field->Visible() && settings->Visible());
    field->SetReadOnly(settings->ReadOnly());
}

// Required, width, own settings and letter case, as the attribute publishes them.
void TakeAttributeSettings(TVorantAttribute *attribute, TField *field, bool idField)
{
    // A setting the attribute doesn't publish leaves the field's own value as it was.
    if (const QVariant required = PublishedValue(attribute, "Required"); required.isValid())
        field->SetRequired(required.toBool());
    if (!idField)
        if (const QVariant size = PublishedValue(attribute, "DisplaySize"); size.isValid())
            field->SetDisplayWidth(size.toInt());
    CopyOwnSettings(attribute, field, !IsReferenceKind(attribute));
    const TPropInfo fieldCase = GetPropInfo(field, QStringLiteral("CharCase"));
    const QMetaProperty attributeCase = PublishedSetting(attribute, "CharCase");
    if (fieldCase && attributeCase.isEnumType()) {
        const int value = attributeCase.readOnGadget(static_cast<const TVorantAbstractAttribute *>(attribute)).toInt();
        // The value crosses over by the name of its enum key, not by its number, so the two enums
        // need not number their values alike.
        SetEnumProp(field, fieldCase, QString::fromLatin1(attributeCase.enumerator().valueToKey(value)));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Attribute settings

void TZBPresentationSteps::ExposerFieldsUpdate()
{
    TZBVorantObject *model = CurrentModelObject();
    if (!model)
        return;
    bool changed = false;
    {
        // While the flag is up the datasets' DataEvent swallows events. The block ends before the
        // layout notice, so the flag has its former value again by then.
        const TFlagGuard guard(UpdatingFieldsAttributes, true);
        changed = ApplyAttributeSettings(model);
    }
    if (changed && m_layoutChanged)
        m_layoutChanged();
}

bool TZBPresentationSteps::ApplyAttributeSettings(TZBVorantObject *object)
{
    bool changed = false;
    for (TField *field : m_dataSet.Fields()) {
        const QString name = field->FieldName();
        const TFieldSettings before(field);
        // A name such as "Customer.City.Name" has two dots and is made read-only without looking
        // up an attribute. "Customer.City" has one and is handled through the attribute Customer.
        if (name.count(QLatin1Char('.')) >= 2) {
            field->SetReadOnly(true);
        } else if (TVorantAttribute *attribute = object->GetAttribute(name.section(QLatin1Char('.'), 0, 0))) {
            ApplyAttribute(attribute, field);
        } else if (SameText(name, QStringLiteral("Id"))) {
            // Reached only when the object has no attribute of that name. The key can be edited
            // only while the object is new.
            field->SetReadOnly(!object->IsNew());
        }
        // Compared here for every branch, so the result of ApplyAttribute isn't needed.
        changed = changed || !(TFieldSettings(field) == before);
    }
    return changed;
}

bool TZBPresentationSteps::ApplyAttribute(TVorantAttribute *attribute, TField *field)
{
    const QString name = field->FieldName();
    const bool referenceKind = IsReferenceKind(attribute);
    // A reference attribute must match the first part of the field name exactly, letter case
    // included; otherwise the field is left untouched.
    if (referenceKind && attribute->Name() != name.section(QLatin1Char('.'), 0, 0))
        return false;
    const TFieldSettings before(field);
    if (auto *numeric = qobject_cast<TNumericField *>(field)) {
        const QString format = PublishedValue(attribute, "DisplayFormat").toString();
        if (!format.isEmpty())
            numeric->SetDisplayFormat(format);
    }
    const bool idField = IsIdField(field);
    // True for a plain attribute on an ordinary field and for a reference on its id field; both
    // take the full settings. A plain attribute on an id field enters neither branch and gets at
    // most the display format.
    if (idField == referenceKind) {
        TakeAttributeSettings(attribute, field, idField);
    } else if (referenceKind) {
        const QString part = name.section(QLatin1Char('.'), 1);
        if (IsDescriptionField(field)) {
            // An unpublished Required reads as false here and clears the field's flag, whereas
            // TakeAttributeSettings would leave it.
            field->SetRequired(PublishedValue(attribute, "Required").toBool());
        } else if (attribute->AttributeType() == atReference && IsTranslatedDescriptionName(part)) {
            // The translated description follows the settings of the referenced object's own
            // attribute. With an empty reference, or no such attribute there, the field becomes
            // hidden and read-only.
            auto *target = qobject_cast<TZBVorantObject *>(static_cast<TVorantReference *>(attribute)->Value());
            const auto *settings =
                target ? dynamic_cast<const TZBVorantSettings *>(target->GetAttribute(part)) : nullptr;
            field->SetVisible(settings && settings->Visible());
            field->SetReadOnly(!settings || settings->ReadOnly());
        } else {
            // The reference can hide its other subfields but not show them; read-only is copied
            // either way.
            CopyOwnSettings(attribute, field, false);
        }
    }
    // Taken before the security procedure runs, so the returned value leaves out what that
    // changes. ApplyAttributeSettings takes its own later snapshot and does see it.
    const TFieldSettings after(field);
    const bool shownOrEditableChanged = after.Visible != before.Visible || after.ReadOnly != before.ReadOnly;
    TClass ownerClass = attribute->Owner() ? attribute->Owner()->metaObject() : nullptr;
    // The attribute may just have overwritten Visible or ReadOnly, so the security procedure gets
    // the last word on the field.
    if (shownOrEditableChanged && ZBFieldSecurityProc() && IsModelClass(ownerClass))
        ZBFieldSecurityProc()(ownerClass, field);
    return !(after == before);
}

// Unlike ApplyAttribute, this runs the security procedure over every field, changed or not, once
// the flag allows it and the exposed class is a model class.
void TZBPresentationSteps::SetFieldSecurityAttributes()
{
    if (!ApplyFieldSecurityAttributes || !ZBFieldSecurityProc())
        return;
    const TClass aClass = m_exposedClass();
    if (!IsModelClass(aClass))
        return;
    for (TField *field : m_dataSet.Fields())
        ZBFieldSecurityProc()(aClass, field);
}

// ---------------------------------------------------------------------------------------
// Class texts

void TZBPresentationSteps::UpdateFieldsDescriptions()
{
    const TClass aClass = m_dataSet.ObjectClass();
    if (!aClass)
        return;
    for (TField *field : m_dataSet.Fields())
        ApplyClassTexts(field, aClass, field->FieldName());
}

// Walks a dotted name down the property classes. For "Customer.City.Name" it recurses into
// Customer's class with "City.Name", takes the texts of Name from City's class, and then those of
// "City.Name" from Customer's class.
void TZBPresentationSteps::ApplyClassTexts(TField *field, TClass aClass, const QString &name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        ApplyFieldTexts(field, aClass, name);
        return;
    }
    const QString head = name.left(dot);
    const QString rest = name.mid(dot + 1);
    const TPropInfo prop = GetPropInfo(aClass, head);
    // A part that is no class-typed property ends the walk, and the field keeps its texts.
    if (!prop || prop.Kind() != tkClass || !prop.ClassType())
        return;
    const TClass propertyClass = prop.ClassType();
    if (rest.contains(QLatin1Char('.'))) {
        ApplyClassTexts(field, propertyClass, rest);
        return;
    }
    // An id stands for the reference itself, so "Customer.Id" takes the texts of Customer from the
    // class that holds the reference.
    if (SameText(rest, QStringLiteral("Id")))
        ApplyFieldTexts(field, aClass, head);
    else
        ApplyFieldTexts(field, propertyClass, rest);
    // Comes last so that a text given for the dotted name replaces the general one. Empty texts
    // replace nothing.
    ApplyFieldTexts(field, aClass, name);
}

void TZBPresentationSteps::ApplyFieldTexts(TField *field, TClass aClass, const QString &name)
{
    if (!IsModelClass(aClass))
        return;
    const TZBVorantClassMethods &methods = ZBVorantClassMethods();
    if (const QString label = methods.GetDisplayLabel(aClass, name); !label.isEmpty())
        field->SetDisplayLabel(label);
    const auto setText = [field](const char *property, const QString &text) {
        const TPropInfo prop = GetPropInfo(field, QString::fromLatin1(property));
        // Skips fields without such a property and keeps the present text when the class gives
        // none.
        if (prop && !text.isEmpty())
            SetStrProp(field, prop, text);
    };
    setText("EditCaption", methods.GetEditCaption(aClass, name));
    setText("ColumnTitle", methods.GetColumnTitle(aClass, name));
}

// ---------------------------------------------------------------------------------------
// Dictionary step

void TZBPresentationSteps::LoadDictionaryAttributes()
{
    // Runs once while the flag stays set. A missing class or an exception leaves it unset, so a
    // later call tries again.
    if (DictionaryAttrUpdated)
        return;
    const TClass aClass = m_exposedClass();
    if (!aClass)
        return;
    DictionaryStep(aClass);
    // Follows the dictionary step, so where both supply a text the class's one stays.
    UpdateFieldsDescriptions();
    FillFieldChoices(aClass);
    DictionaryAttrUpdated = true;
}

void TZBPresentationSteps::DictionaryStep(TClass aClass)
{
    TZBDictionary *dictionary = TZBDictionary::GetDefaultDictionary();
    if (!dictionary)
        throw EComponentError(ZBCommonMessages::ERR_DEFAULT_DICT_NOT_FOUND());
    if (!dictionary->Active())
        dictionary->Connect(true);
    QString className = ClassName(aClass);
    // A false result ends the step without fetching any field properties.
    if (!dictionary->AdjustClassName(className))
        return;
    dictionary->GetFieldsProperties(m_dataSet, className, ntClassName, ntClassName);
    // Applies the object's attribute settings again, over what the dictionary has just set.
    if (!RefreshList().isEmpty())
        ExposerFieldsUpdate();
}

void TZBPresentationSteps::FillFieldChoices(TClass aClass)
{
    const TZBVorantClassMethods &methods = ZBVorantClassMethods();
    for (TField *field : m_dataSet.Fields()) {
        // The last part of the name: "Customer.Status" gives "Status", and a name without dots is
        // used whole.
        const QString attributeName = field->FieldName().section(QLatin1Char('.'), -1);
        if (IsComboBoxField(field)) {
            TStringList *values = GetFieldAllowedValues(field);
            TStringList *descriptions = GetFieldAllowedValueDescriptions(field);
            if (values) {
                // Cleared first, so that entries from an earlier fill don't remain when the class
                // supplies none.
                values->Clear();
                methods.GetAllowedValues(aClass, attributeName, values);
            }
            if (descriptions) {
                descriptions->Clear();
                methods.GetAllowedValueDescriptions(aClass, attributeName, descriptions);
            }
        }
        if (IsFileNameField(field)) {
            // A filter already on the field is the starting value for the class's method; the
            // all-files filter stands in only when it is empty.
            QString filter = GetFieldDialogFilter(field);
            if (filter.isEmpty())
                filter = ZBCommonMessages::ALL_FILES_FILTER();
            methods.GetFileDialogFilter(aClass, attributeName, filter);
            SetFieldDialogFilter(field, filter);
        }
    }
}
