// The framework classes: the generic steps over their attribute tables, their accessors,
// the links between roles and privileges, and their class-level answers.

#include "MFramework.h"

#include "ApplicationErrors.h"
#include "ClassRegistry.h"

#include <array>

namespace {

// The program attribute class of each kind, in the order of TFrameworkAttributeKind.
const std::array<const QMetaObject *, 11> &AttributeClasses()
{
    // BeforeCreateAttributes indexes this array with the numeric value of a row's Kind, so a new
    // kind needs its entry at the same position. The two null entries stand for Id and Inherited,
    // which have no class to build here.
    static const std::array<const QMetaObject *, 11> classes{
        nullptr,
        nullptr,
        &TZBVorantString::staticMetaObject,
        &TZBVorantMemo::staticMetaObject,
        &TZBVorantInteger::staticMetaObject,
        &TZBVorantBoolean::staticMetaObject,
        &TZBVorantDateTime::staticMetaObject,
        &TZBVorantBlob::staticMetaObject,
        &TZBVorantReference::staticMetaObject,
        &TZBVorantReferences::staticMetaObject,
        &TZBVorantParts::staticMetaObject,
    };
    return classes;
}

// Gives the display and validation side of an attribute. The result is nullptr for a null
// attribute as well as for one without settings, so callers need a single test.
TZBVorantSettings *SettingsOf(TVorantAttribute *attribute)
{
    return dynamic_cast<TZBVorantSettings *>(attribute);
}

// The object when it is of the class (or none); EInvalidCast otherwise.
TVorantObject *CheckedFrameworkObject(TVorantObject *object, const QMetaObject *aClass)
{
    // A null object passes through, so an unset reference reads as nullptr instead of throwing.
    // The static_cast in the two macros below relies on this check having run first.
    if (object && !object->metaObject()->inherits(aClass))
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return object;
}

// Reads the attribute object directly instead of calling GetAccessRole, so neither the virtual
// reader nor its class check takes part in the test.
bool HasNoAccessRole(TAccessPrivilege *privilege)
{
    return privilege->_AccessRole->Value() == nullptr;
}

} // namespace

// The reader throws EInvalidCast when the stored object is of another class; the writer needs no
// such check because its parameter is already typed. Both need Type to be complete, for its
// staticMetaObject and for the conversion to the base pointer.
#define HV_FRAMEWORK_REFERENCE_BODY(Class, Name, Type)                                  \
    Type *Class::Get##Name() const                                                      \
    {                                                                                   \
        return static_cast<Type *>(CheckedFrameworkObject(_##Name->Value(), &Type::staticMetaObject)); \
    }                                                                                   \
    void Class::Set##Name(Type *value) { _##Name->SetValue(value); }

// Each item is checked against Type as it is read, so one wrong item makes only its own index
// throw. The index goes to the attribute object unchanged, and so do the results of Add and
// Remove.
#define HV_FRAMEWORK_LIST_BODY(Class, Name, Single, Type)                               \
    Type *Class::Get##Name(int index) const                                             \
    {                                                                                   \
        return static_cast<Type *>(CheckedFrameworkObject(_##Name->Items(index), &Type::staticMetaObject)); \
    }                                                                                   \
    void Class::Set##Name(int index, Type *value) { _##Name->SetItems(index, value); }  \
    int Class::Name##Count() const { return _##Name->Count(); }                        \
    int Class::Add##Single(Type *item) { return _##Name->Add(item); }                  \
    void Class::Clear##Name() { _##Name->Clear(); }                                     \
    void Class::Delete##Single(int index) { _##Name->Delete(index); }                   \
    void Class::Insert##Single(int index, Type *item) { _##Name->Insert(index, item); } \
    int Class::Remove##Single(Type *item) { return _##Name->Remove(item); }

// ---------------------------------------------------------------------------------------
// TFrameworkObject

TFrameworkObject::TFrameworkObject(TVorantConnector *connector, const TFrameworkClass &info)
    : TZBVorantObject(connector), m_info(&info)
{
}

TVorantAttribute *TFrameworkObject::RowAttribute(const TFrameworkAttribute &row) const
{
    // The id has no attribute object in a "_" field, so it is answered before the look-up by name.
    // Inherited rows do go through the look-up.
    if (row.Kind == TFrameworkAttributeKind::Id)
        return nullptr;
    return AttributeAddress(QLatin1String(row.Name)).Get();
}

// Makes one attribute object for each row the class itself declares. The rows' Kind selects the
// class to construct, and the row's Name selects the field that receives the object.
void TFrameworkObject::BeforeCreateAttributes()
{
    for (const TFrameworkAttribute &row : m_info->Attributes) {
        if (!IsOwnFrameworkAttribute(row))
            continue;
        const TVorantAttributeField field = AttributeAddress(QLatin1String(row.Name));
        // A field that is already filled keeps its object, so an attribute made earlier is neither
        // replaced nor leaked.
        if (!field.IsValid() || field.Get())
            continue;
        // The kinds' classes are attribute classes: their constructors answer the attribute base.
        void *made = ConstructGadget(AttributeClasses()[std::size_t(row.Kind)], TInstanceArg(this));
        // ConstructGadget answers an untyped pointer, so it must first be cast to the exact base
        // it was made as and only then down to TVorantAttribute. A direct cast from void* would
        // skip any pointer adjustment between the two classes.
        field.Set(static_cast<TVorantAttribute *>(static_cast<TVorantAbstractAttribute *>(made)));
    }
    // The base step comes last, so it runs with this class's fields already filled.
    TZBVorantObject::BeforeCreateAttributes();
}

void TFrameworkObject::AfterCreateAttributes()
{
    // The base step runs before the table's settings are applied, so the values from the rows are
    // written after anything it sets.
    TZBVorantObject::AfterCreateAttributes();
    // Unlike the creation loop, this one does not skip Inherited rows: Description and
    // UpdateTimeStamp also take their position, size and flags from the table. The id drops out
    // because RowAttribute gives nullptr for it.
    for (const TFrameworkAttribute &row : m_info->Attributes) {
        TZBVorantSettings *settings = SettingsOf(RowAttribute(row));
        if (!settings)
            continue;
        settings->SetPosition(row.Position);
        // A size of 0, as the reference and list rows have, leaves the attribute's own display
        // size alone.
        if (row.DisplaySize > 0)
            settings->SetDisplaySize(row.DisplaySize);
        // Required and Hidden work in one direction only: a true flag is applied, while a false
        // one leaves the attribute as it was. A row therefore cannot make an attribute optional or
        // visible again.
        if (row.Required)
            settings->SetRequired(true);
        if (row.Hidden)
            settings->SetVisible(false);
    }
}

void TFrameworkObject::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    for (const TFrameworkAttribute &row : m_info->Attributes) {
        // Inherited attributes are left to the base call above, so a faulty Description is not
        // checked a second time here.
        if (!IsOwnFrameworkAttribute(row))
            continue;
        // The display label goes along with the error list so that a message can name the
        // attribute by its caption instead of its property name.
        if (TZBVorantSettings *settings = SettingsOf(RowAttribute(row)))
            settings->CheckValid(errorList, GetDisplayLabel(QLatin1String(row.Name)));
    }
}

// The base look-up runs for each name, but a row of the class's own takes precedence over its
// answer. If that row's field is empty the result is nullptr, not the inherited attribute. Names
// match without regard to case.
TVorantAttribute *TFrameworkObject::GetAttribute(const QString &propertyName)
{
    TVorantAttribute *inherited = TZBVorantObject::GetAttribute(propertyName);
    const TFrameworkAttribute *row = FindFrameworkAttribute(*m_info, propertyName);
    return row && IsOwnFrameworkAttribute(*row) ? RowAttribute(*row) : inherited;
}

TVorantContainer *TFrameworkObject::GetDetailContainer(int index)
{
    // The index counts only the list rows, in table order: for TFunction 0 is FilterPages, 1 is
    // Roles and 2 is DetailPages. Another index goes to the base class unchanged, without
    // subtracting the lists counted here.
    if (const TFrameworkAttribute *row = FrameworkContainerRow(*m_info, index))
        return dynamic_cast<TVorantContainer *>(RowAttribute(*row));
    return TZBVorantObject::GetDetailContainer(index);
}

// ---------------------------------------------------------------------------------------
// The classes

TFuncFilter::TFuncFilter(TVorantConnector *connector) : TFrameworkObject(connector, FrameworkTables::FuncFilter) {}
// As in the neighbouring constructors, the table is kept by address and not copied. The
// FrameworkTables objects have static storage, so they outlive the objects built in between.
TFuncRole::TFuncRole(TVorantConnector *connector) : TFrameworkObject(connector, FrameworkTables::FuncRole) {}
TFuncDetails::TFuncDetails(TVorantConnector *connector) : TFrameworkObject(connector, FrameworkTables::FuncDetails) {}
TFunction::TFunction(TVorantConnector *connector) : TFrameworkObject(connector, FrameworkTables::Function) {}
TLanguage::TLanguage(TVorantConnector *connector) : TFrameworkObject(connector, FrameworkTables::Language) {}
TProfile::TProfile(TVorantConnector *connector) : TFrameworkObject(connector, FrameworkTables::Profile) {}
TUser::TUser(TVorantConnector *connector) : TFrameworkObject(connector, FrameworkTables::User) {}
TMenuItem::TMenuItem(TVorantConnector *connector) : TFrameworkObject(connector, FrameworkTables::MenuItem) {}
TAccessPrivilege::TAccessPrivilege(TVorantConnector *connector)
    : TFrameworkObject(connector, FrameworkTables::AccessPrivilege)
{
}
TAccessRole::TAccessRole(TVorantConnector *connector) : TFrameworkObject(connector, FrameworkTables::AccessRole) {}

// The last argument is the class each item is checked against. The check accepts subclasses, so a
// THVAccessRole is a valid item in a list typed TAccessRole.
HV_FRAMEWORK_LIST_BODY(TFunction, FilterPages, FilterPage, TFuncFilter)
HV_FRAMEWORK_LIST_BODY(TFunction, Roles, Role, TFuncRole)
HV_FRAMEWORK_LIST_BODY(TFunction, DetailPages, DetailPage, TFuncDetails)
HV_FRAMEWORK_LIST_BODY(TProfile, AccessRoles, AccessRole, TAccessRole)
HV_FRAMEWORK_REFERENCE_BODY(TUser, Profile, TProfile)
HV_FRAMEWORK_REFERENCE_BODY(TUser, Language, TLanguage)
HV_FRAMEWORK_REFERENCE_BODY(TMenuItem, User, TUser)
HV_FRAMEWORK_REFERENCE_BODY(TMenuItem, ID_Function, TFunction)
HV_FRAMEWORK_LIST_BODY(TMenuItem, SubItems, SubItem, TMenuItem)
HV_FRAMEWORK_REFERENCE_BODY(TAccessPrivilege, AccessRole, TAccessRole)
HV_FRAMEWORK_LIST_BODY(TAccessRole, AccessPrivileges, AccessPrivilege, TAccessPrivilege)

void TAccessPrivilege::GetReferenceToMaster(int index, TZBVorantReference *&masterReference,
                                            QString &masterContainerName)
{
    TFrameworkObject::GetReferenceToMaster(index, masterReference, masterContainerName);
    // Index 0 is the single master link announced by RegisterRoleAndPrivilegeLinks. It overwrites
    // whatever the base call put into the two output parameters; for other indexes the base answer
    // stands.
    if (index == 0) {
        masterReference = _AccessRole;
        masterContainerName = QStringLiteral("AccessPrivileges");
    }
}

void TAccessRole::GetDetailReference(int index, TZBVorantReferences *&references, QString &masterAttribName)
{
    TFrameworkObject::GetDetailReference(index, references, masterAttribName);
    // The mirror of TAccessPrivilege::GetReferenceToMaster: this side names the privilege's
    // attribute, that side names this list. Both strings must stay equal to the property names in
    // the tables.
    if (index == 0) {
        references = _AccessPrivileges;
        masterAttribName = QStringLiteral("AccessRole");
    }
}

// Leaves the role with an empty privilege list after an assignment. A privilege holds a single
// AccessRole, so two roles listing the same privilege could not both be its role.
void TAccessRole::AfterAssign()
{
    TFrameworkObject::AfterAssign();
    _AccessPrivileges->Clear();
}

void TAccessRole::AfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                                     TVorantObject *object)
{
    TFrameworkObject::AfterContentChange(container, changeType, index, object);
    // Changes of other containers and other kinds of change must not touch the back links.
    if (container != _AccessPrivileges || changeType != ctAdd)
        return;
    // The item is already in the list at this point, so it is read back by its index.
    auto *privilege = qobject_cast<TAccessPrivilege *>(_AccessPrivileges->Items(index));
    // A privilege that already names a role keeps it, even when that is a different role from this
    // one.
    if (privilege && HasNoAccessRole(privilege))
        privilege->SetAccessRole(this);
}

void TAccessRole::BeforeContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                                      TVorantObject *object)
{
    TFrameworkObject::BeforeContentChange(container, changeType, index, object);
    if (container != _AccessPrivileges || changeType != ctRemove)
        return;
    // This runs before the removal, while the index still leads to the item that is about to go.
    auto *privilege = qobject_cast<TAccessPrivilege *>(_AccessPrivileges->Items(index));
    // The link is cleared only if it points here. A privilege that has meanwhile been given to
    // another role keeps its new role.
    if (privilege && privilege->_AccessRole->Value() == this)
        privilege->SetAccessRole(nullptr);
}

void TAccessRole::BeforeDispose()
{
    TFrameworkObject::BeforeDispose();
    // The privileges are disposed of along with their role because AccessRole is a required
    // attribute: a privilege left behind without one would not be valid.
    DisposeReferences(_AccessPrivileges, caFail);
}

// ---------------------------------------------------------------------------------------
// Class-level answers

namespace {

// The class description, id size, container count, help contexts and captions of the
// class the table describes; a name the table does not know gets the parent's answer.
void RegisterFrameworkClassMethods(const QMetaObject *aClass, const TFrameworkClass &info)
{
    TZBVorantClassMethods &methods = ZBVorantClassMethods();
    // TFrameworkObject has no meta-object, so the parent found here is the persistence base class
    // behind it and not TFrameworkObject.
    const TClass parent = aClass->superClass();
    // The lambdas hold the table by reference and stay registered after this function returns, so
    // info must be an object that lives as long as the registry, as the FrameworkTables ones do.
    methods.GetClassDescription.Override(aClass, [&info](TClass) { return QString::fromUtf8(info.Description); });
    methods.GetIDSize.Override(aClass, [&info](TClass) { return info.IdSize; });
    // The count comes from the same rows that GetDetailContainer numbers, so each index below it
    // leads to a list row.
    methods.ContainerCount.Override(aClass, [&info](TClass) { return FrameworkContainerCount(info); });
    methods.GetPropHelpContext.Override(aClass, [&info, parent](TClass, const QString &name) {
        const int context = FrameworkHelpContext(info, name);
        // FrameworkHelpContext gives -1 for an unknown name, which is why 0 and above count as
        // found.
        return context >= 0 ? context : ZBVorantClassMethods().GetPropHelpContext(parent, name);
    });
    using TCaption = QString (*)(const TFrameworkAttribute &);
    using TCaptionMethod = TClassMethod<QString(TClass, const QString &)>;
    // Builds the override for one kind of caption: method says which class-level answer to ask of
    // the parent, caption says how to read the text from a row. The three registrations below
    // differ only in these two arguments.
    const auto captionLookUp = [&info, parent](TCaptionMethod TZBVorantClassMethods::*method, TCaption caption) {
        return [&info, parent, method, caption](TClass, const QString &name) {
            const TFrameworkAttribute *row = FindFrameworkAttribute(info, name);
            return row ? caption(*row) : (ZBVorantClassMethods().*method)(parent, name);
        };
    };
    methods.GetDisplayLabel.Override(aClass, captionLookUp(&TZBVorantClassMethods::GetDisplayLabel, FrameworkLabel));
    methods.GetEditCaption.Override(aClass,
                                    captionLookUp(&TZBVorantClassMethods::GetEditCaption, FrameworkEditCaption));
    methods.GetColumnTitle.Override(aClass,
                                    captionLookUp(&TZBVorantClassMethods::GetColumnTitle, FrameworkColumnTitle));
}

void RegisterRoleAndPrivilegeLinks()
{
    TZBVorantClassMethods &methods = ZBVorantClassMethods();
    // This count and the next must match the indexes that GetDetailReference and
    // GetReferenceToMaster answer, which is index 0 alone.
    methods.DetailReferencesCount.Override(&TAccessRole::staticMetaObject, [](TClass) { return 1; });
    methods.ReferenceToMasterCount.Override(&TAccessPrivilege::staticMetaObject, [](TClass) { return 1; });
    methods.GetReferenceToMasterName.Override(
        &TAccessPrivilege::staticMetaObject, [](TClass, int index, QString &className, QString &attributeName) {
            // The call names the superclass explicitly; asking for TAccessPrivilege itself would
            // come straight back to this lambda.
            ZBVorantClassMethods().GetReferenceToMasterName(TAccessPrivilege::staticMetaObject.superClass(), index,
                                                            className, attributeName);
            if (index == 0) {
                // The master is named by the product's class and not by TAccessRole, the declared
                // type of the reference. THVAccessRole derives from it, so such an object passes
                // the class check in GetAccessRole.
                className = QStringLiteral("THVAccessRole");
                attributeName = QStringLiteral("AccessRole");
            }
        });
}

} // namespace

void MFrameworkInitialize()
{
    SetVOClassPrefix(QStringLiteral("HV"));
    // Pairs each meta-object with its table. A class left out of this list would keep its parent's
    // answers for captions, help contexts and container count, even though its objects still use
    // their own table.
    const std::array<std::pair<const QMetaObject *, const TFrameworkClass *>, 10> classes{{
        {&TFunction::staticMetaObject, &FrameworkTables::Function},
        {&TMenuItem::staticMetaObject, &FrameworkTables::MenuItem},
        {&TProfile::staticMetaObject, &FrameworkTables::Profile},
        {&TUser::staticMetaObject, &FrameworkTables::User},
        {&TLanguage::staticMetaObject, &FrameworkTables::Language},
        {&TAccessRole::staticMetaObject, &FrameworkTables::AccessRole},
        {&TAccessPrivilege::staticMetaObject, &FrameworkTables::AccessPrivilege},
        {&TFuncFilter::staticMetaObject, &FrameworkTables::FuncFilter},
        {&TFuncRole::staticMetaObject, &FrameworkTables::FuncRole},
        {&TFuncDetails::staticMetaObject, &FrameworkTables::FuncDetails},
    }};
    for (const auto &[aClass, info] : classes)
        RegisterFrameworkClassMethods(aClass, *info);
    RegisterRoleAndPrivilegeLinks();
}
