/*
 * Moves field settings between datasets and the attached resolver, and passes layout, help and
 * class-name requests on to it. A dataset's fields are handled one by one: the current settings go
 * into a record, the resolver changes what it knows, and the record is written back to the field.
 * Calls that need the resolver reach it through `Resolver()`, which raises when none is attached.
 * The dictionary does not own the resolver; free notifications keep the pointer from outliving it.
 * The connected flag holds the resolver's last answer, so folder or resolver changes disconnect
 * first.
 */
#include "ZBDictionary.h"

#include "DataSet.h"
#include "Fields.h"
#include "FieldsDateTime.h"
#include "FieldsNumeric.h"
#include "Format.h"

#include <algorithm>

namespace {

// The fixed texts of the dictionary's errors, shown as they stand in every language.
QString SPropertyNotAssigned() { return QStringLiteral("La proprietà \"%s\" del componente \"%s\" non è stata assegnata"); }
QString SAttributeNotFound() { return QStringLiteral("Attributo \"%s\" di \"%s\" non trovato!"); }

// Built on first use, so it does not depend on the order of static initialisation. The QPointer
// turns null by itself when the dictionary it points to is destroyed.
QPointer<TZBDictionary> &DefaultDictionary()
{
    static QPointer<TZBDictionary> dictionary;
    return dictionary;
}

// The text up to and including its last separator; settings may come from Windows.
QString FolderPart(const QString &fileName)
{
    // Both kinds of separator may occur in one name: "C:\data/zb.dat" gives "C:\data/". Without a
    // separator both searches return -1, so `left(0)` yields an empty folder.
    const qsizetype last = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.left(last + 1);
}

bool HasProperty(const QObject &object, const char *name)
{
    return object.metaObject()->indexOfProperty(name) >= 0;
}

QString StringProperty(const QObject &object, const char *name)
{
    return HasProperty(object, name) ? object.property(name).toString() : QString();
}

void SetPropertyIfPublished(QObject &object, const char *name, const QVariant &value)
{
    // The check matters because Qt's `setProperty` would otherwise attach a new dynamic property
    // to a field class that declares none by that name.
    if (HasProperty(object, name))
        object.setProperty(name, value);
}

void ApplyClassSpecificProperties(TField &field, const TAttributeAndFieldProperties &properties)
{
    // A field takes at most one branch, so the order of the casts decides which settings it
    // receives. Setters run only on a real difference, which spares the field needless change
    // handling.
    if (auto *text = dynamic_cast<TZBTextSettings *>(&field)) {
        if (text->ExtFieldType() != properties.ExtFieldType)
            text->SetExtFieldType(properties.ExtFieldType);
        if (text->MultiValueContentType != properties.MultiValueContentType)
            text->MultiValueContentType = properties.MultiValueContentType;
        if (text->OnlyAllowed() != properties.OnlyAllowed)
            text->SetOnlyAllowed(properties.OnlyAllowed);
    } else if (auto *memo = dynamic_cast<TZBMemoSettings *>(&field)) {
        if (memo->ExtMemoFieldType() != properties.ExtMemoFieldType)
            memo->SetExtMemoFieldType(properties.ExtMemoFieldType);
    } else if (auto *dateTime = dynamic_cast<TDateTimeField *>(&field)) {
        if (dateTime->DisplayFormat() != properties.DisplayFormat)
            dateTime->SetDisplayFormat(properties.DisplayFormat);
    } else if (auto *numeric = dynamic_cast<TNumericField *>(&field)) {
        if (numeric->DisplayFormat() != properties.DisplayFormat)
            numeric->SetDisplayFormat(properties.DisplayFormat);
        // The colour flag belongs to integer fields alone, so it is looked at inside the numeric
        // branch, after the display format that all numeric fields share.
        if (auto *integer = dynamic_cast<TZBIntegerField *>(&field); integer && integer->ForColor() != properties.ForColor)
            integer->SetForColor(properties.ForColor);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// TZBDictionaryResolver

TZBDictionaryResolver::TZBDictionaryResolver(TComponent *owner) : TComponent(owner) {}

TZBDictionaryResolver::~TZBDictionaryResolver() = default;

void TZBDictionaryResolver::AfterConstruction()
{
    InitResolver();
}

void TZBDictionaryResolver::Free()
{
    // This must precede the delete, while the virtual call still reaches the derived class. A
    // resolver freed here has to override DoneResolver: the base version raises, and the delete
    // would not be reached.
    DoneResolver();
    delete this;
}

// These bodies have no return statement, so they rely on RaiseAbstractError not coming back.
bool TZBDictionaryResolver::ConnectDictionary(const QString &, bool) { RaiseAbstractError(); }
bool TZBDictionaryResolver::DisconnectDictionary() { RaiseAbstractError(); }
void TZBDictionaryResolver::InitResolver() { RaiseAbstractError(); }
void TZBDictionaryResolver::DoneResolver() { RaiseAbstractError(); }

bool TZBDictionaryResolver::FindProperties(TAttributeAndFieldProperties &, const QString &, const QString &, TNameType,
                                           TNameType, int, int)
{
    RaiseAbstractError();
}

bool TZBDictionaryResolver::ReadStandardLayout(const QString &, const QString &, QString &) { RaiseAbstractError(); }

void TZBDictionaryResolver::WriteStandardLayout(const QString &, const QString &, const QString &, const QString &)
{
    RaiseAbstractError();
}

int TZBDictionaryResolver::ReadHelpContext(const QString &, const QString &) { RaiseAbstractError(); }
bool TZBDictionaryResolver::ResolveClassName(QString &) { RaiseAbstractError(); }
void TZBDictionaryResolver::VerifyPath() { RaiseAbstractError(); }
QObject *TZBDictionaryResolver::ConnectionObject() { RaiseAbstractError(); }
void TZBDictionaryResolver::EnumDictClasses(const TDictionaryClassEvent &) { RaiseAbstractError(); }
void TZBDictionaryResolver::ListDictClasses(TStrings &) { RaiseAbstractError(); }

// ---------------------------------------------------------------------------------------
// TZBDictionary

TZBDictionary::TZBDictionary(TComponent *owner) : TComponent(owner) {}

TZBDictionary::~TZBDictionary()
{
    // Clears the default only when this dictionary holds it. The resolver is then told to forget
    // this object, or it would later notify a destroyed one; it is not freed here.
    SetIsDefault(false);
    if (m_resolver)
        m_resolver->RemoveFreeNotification(this);
}

TZBDictionary *TZBDictionary::GetDefaultDictionary()
{
    return DefaultDictionary().data();
}

void TZBDictionary::SetPathName(const QString &value)
{
    // Only folders are compared, so going from "/dict/a.db" to "/dict/b.db" changes nothing and
    // keeps the connection.
    const QString folder = FolderPart(value);
    if (folder == m_pathName)
        return;
    // The open connection was made with the old folder, so it is closed before the new one is
    // stored.
    DisconnectIfActive();
    m_pathName = folder;
}

void TZBDictionary::SetActive(bool value)
{
    // Switching on asks for cached dictionary classes; call Connect(false) to go without them.
    // Active can still read false afterwards, because it takes the resolver's answer.
    if (value)
        Connect(true);
    else
        Disconnect();
}

bool TZBDictionary::isDefault() const
{
    return DefaultDictionary() == this;
}

void TZBDictionary::SetIsDefault(bool value)
{
    // A new default replaces the former one without telling it. Passing false on a dictionary that
    // is not the default does nothing, so it cannot remove another's claim.
    if (value)
        DefaultDictionary() = this;
    else if (isDefault())
        DefaultDictionary() = nullptr;
}

void TZBDictionary::SetDictionaryResolver(TZBDictionaryResolver *value)
{
    if (value == m_resolver)
        return;
    if (m_resolver) {
        // Disconnect works through m_resolver, so it has to run before the pointer is replaced, or
        // the request would go to the new resolver.
        DisconnectIfActive();
        m_resolver->RemoveFreeNotification(this);
    }
    m_resolver = value;
    if (m_resolver)
        m_resolver->FreeNotification(this);
}

void TZBDictionary::Notification(TComponentCore *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == m_resolver) {
        // The resolver is being destroyed, so it is not asked to disconnect; pointer and flag are
        // simply reset.
        m_resolver = nullptr;
        m_active = false;
    }
}

void TZBDictionary::DisconnectIfActive()
{
    if (m_active)
        Disconnect();
}

TZBDictionaryResolver &TZBDictionary::Resolver() const
{
    if (!m_resolver)
        throw EComponentError(Format(SPropertyNotAssigned(), {QStringLiteral("DictionaryResolver"), Name()}));
    return *m_resolver;
}

void TZBDictionary::Connect(bool cacheDictionaryClasses)
{
    // If the resolver raises, the assignment is not reached and the flag keeps its earlier value.
    m_active = Resolver().ConnectDictionary(m_pathName, cacheDictionaryClasses);
}

void TZBDictionary::Disconnect()
{
    // Fetched before the flag is tested, so a call without a resolver raises even when nothing is
    // connected. The flag stays set when the resolver answers that it did not disconnect.
    TZBDictionaryResolver &resolver = Resolver();
    if (m_active && resolver.DisconnectDictionary())
        m_active = false;
}

int TZBDictionary::GetFieldsProperties(TDataSet &dataSet, const QString &className, TNameType nameType,
                                       TNameType fieldNameType)
{
    // Taken before the loop, so a missing resolver is reported even for a dataset without fields.
    TZBDictionaryResolver &resolver = Resolver();
    int found = 0;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TField &field = *dataSet.Fields()[i];
        // The record starts from the field's present settings: a resolver that fills in only
        // DisplayWidth leaves the label and the mask as they were. A field the resolver does not
        // know is not touched at all.
        TAttributeAndFieldProperties properties = InitAttributeAndFieldProperties(field);
        if (resolver.FindProperties(properties, className, field.FieldName(), nameType, fieldNameType, 0, 0)) {
            UpdateFieldProperties(field, properties);
            ++found;
        }
    }
    return found;
}

TAttributeAndFieldProperties TZBDictionary::GetAttributeProperties(const QString &className,
                                                                   const QString &attributeName)
{
    // No field stands behind this record, so whatever the resolver leaves unfilled keeps the
    // struct's default, such as a DisplayWidth of 0 or Visible false.
    TAttributeAndFieldProperties properties;
    if (!Resolver().FindProperties(properties, className, attributeName, ntClassName, ntClassName, 0, 0))
        throw EComponentError(Format(SAttributeNotFound(), {attributeName, className}));
    return properties;
}

bool TZBDictionary::GetStandardLayout(const QString &className, const QString &codiceLayout, QString &dictLayout)
{
    TZBDictionaryResolver &resolver = Resolver();
    // Cleared so that text from an earlier call cannot pass for a result when the resolver finds
    // nothing. With no resolver attached the line above raises first and the caller's text
    // survives.
    dictLayout.clear();
    return resolver.ReadStandardLayout(className, codiceLayout, dictLayout);
}

void TZBDictionary::SaveStandardLayout(const QString &className, const QString &codiceLayout,
                                       const QString &dictLayout, const QString &layoutObj)
{
    Resolver().WriteStandardLayout(className, codiceLayout, dictLayout, layoutObj);
}

QString TZBDictionary::GetCodiceLayoutMappaStd(const QString &className)
{
    // The suffix keeps a class's two standard layout codes apart: "Cliente" gives "Cliente_M" here
    // and "Cliente_E" from GetCodiceLayoutElencoStd.
    return className + QStringLiteral("_M");
}

QString TZBDictionary::GetCodiceLayoutElencoStd(const QString &className)
{
    return className + QStringLiteral("_E");
}

int TZBDictionary::GetHelpContext(const QString &className, const QString &propertyName)
{
    return Resolver().ReadHelpContext(className, propertyName);
}

bool TZBDictionary::AdjustClassName(QString &className)
{
    // The name is passed by reference, so the resolver may rewrite the caller's string.
    return Resolver().ResolveClassName(className);
}

void TZBDictionary::CheckPath()
{
    Resolver().VerifyPath();
}

QObject *TZBDictionary::GetConnectionObject()
{
    return Resolver().ConnectionObject();
}

void TZBDictionary::ComputeDictClasses(const TDictionaryClassEvent &dictClassEventHandler)
{
    Resolver().EnumDictClasses(dictClassEventHandler);
}

void TZBDictionary::GetDictClasses(TStrings &classList)
{
    Resolver().ListDictClasses(classList);
}

TAttributeAndFieldProperties TZBDictionary::InitAttributeAndFieldProperties(const TField &field)
{
    TAttributeAndFieldProperties properties;
    if (const auto *text = dynamic_cast<const TZBTextSettings *>(&field)) {
        properties.ExtFieldType = text->ExtFieldType();
        properties.MultiValueContentType = text->MultiValueContentType;
        properties.OnlyAllowed = text->OnlyAllowed();
    } else if (const auto *memo = dynamic_cast<const TZBMemoSettings *>(&field)) {
        properties.ExtMemoFieldType = memo->ExtMemoFieldType();
    }
    properties.FieldName = field.FieldName();
    properties.Origin = field.Origin();
    // Not every field class declares these two captions; where one is missing the record gets an
    // empty string.
    properties.EditCaption = StringProperty(field, "EditCaption");
    properties.ColumnTitle = StringProperty(field, "ColumnTitle");
    if (const auto *dateTime = dynamic_cast<const TDateTimeField *>(&field)) {
        properties.DisplayFormat = dateTime->DisplayFormat();
    } else if (const auto *numeric = dynamic_cast<const TNumericField *>(&field)) {
        properties.DisplayFormat = numeric->DisplayFormat();
        properties.EditFormat = numeric->EditFormat();
    }
    properties.DisplayLabel = field.DisplayLabel();
    properties.DisplayWidth = field.DisplayWidth();
    // Calculated and read-only fields count as not editable whatever their own property says. Any
    // other field is editable unless it declares an "Editable" property that is false.
    if (field.Calculated() || field.ReadOnly())
        properties.Editable = false;
    else
        properties.Editable = !HasProperty(field, "Editable") || field.property("Editable").toBool();
    properties.EditMask = field.EditMask();
    properties.KeyFields = field.KeyFields();
    properties.Required = field.Required();
    properties.Visible = field.Visible();
    return properties;
}

void TZBDictionary::UpdateFieldProperties(TField &field, const TAttributeAndFieldProperties &properties)
{
    if (field.DisplayLabel() != properties.DisplayLabel)
        field.SetDisplayLabel(properties.DisplayLabel);
    SetPropertyIfPublished(field, "EditCaption", properties.EditCaption);
    SetPropertyIfPublished(field, "ColumnTitle", properties.ColumnTitle);
    if (field.Visible() != properties.Visible)
        field.SetVisible(properties.Visible);
    if (field.Required() != properties.Required)
        field.SetRequired(properties.Required);
    // Key fields are replaced only while the dataset is closed or absent. An empty value means the
    // dictionary has nothing to say, so it does not erase the field's own keys.
    if (!properties.KeyFields.isEmpty() && (!field.DataSet() || !field.DataSet()->Active()))
        field.SetKeyFields(properties.KeyFields);
    SetPropertyIfPublished(field, "Editable", properties.Editable);
    if (field.DisplayWidth() != properties.DisplayWidth)
        field.SetDisplayWidth(properties.DisplayWidth);
    if (field.EditMask() != properties.EditMask)
        field.SetEditMask(properties.EditMask);
    ApplyClassSpecificProperties(field, properties);
    if (field.Origin() != properties.Origin)
        field.SetOrigin(properties.Origin);
}
