#pragma once

// The persistent classes of the generated applications' framework as the workbench knows
// them: functions and their filter, role and detail pages, menu items, users with their
// profiles and languages, access roles and access privileges. The workbench reads them
// from an application's configuration repository (the user-guide help generator); each
// class has the shape the unit generator gives a model class: an attribute object per
// attribute in a "_" field, a typed property per attribute, list accessors, and
// class-level answers for captions, help contexts and master-detail links.

#include "MFrameworkTables.h"

#include "ZBVorantPersistence.h"

#include <QString>

// A value attribute: the attribute object's field and a typed property with virtual reader
// and writer.
#define HV_FRAMEWORK_VALUE(AttributeClass, ValueType, ArgumentType, Name)               \
    Q_PROPERTY(AttributeClass *_##Name MEMBER _##Name)                                  \
    Q_PROPERTY(ValueType Name READ Get##Name WRITE Set##Name)                           \
public:                                                                                 \
    AttributeClass *_##Name = nullptr;                                                  \
    virtual ValueType Get##Name() const { return _##Name->Value(); }                   \
    virtual void Set##Name(ArgumentType value) { _##Name->SetValue(value); }

#define HV_FRAMEWORK_STRING(Name) HV_FRAMEWORK_VALUE(TZBVorantString, QString, const QString &, Name)
#define HV_FRAMEWORK_MEMO(Name) HV_FRAMEWORK_VALUE(TZBVorantMemo, QString, const QString &, Name)
#define HV_FRAMEWORK_BLOB(Name) HV_FRAMEWORK_VALUE(TZBVorantBlob, QString, const QString &, Name)
#define HV_FRAMEWORK_INTEGER(Name) HV_FRAMEWORK_VALUE(TZBVorantInteger, int, int, Name)
#define HV_FRAMEWORK_BOOLEAN(Name) HV_FRAMEWORK_VALUE(TZBVorantBoolean, bool, bool, Name)
#define HV_FRAMEWORK_DATETIME(Name) HV_FRAMEWORK_VALUE(TZBVorantDateTime, TDateTime, TDateTime, Name)

// A single reference typed by its target's framework class; the bodies are in the source
// (HV_FRAMEWORK_REFERENCE_BODY), where every class is complete.
#define HV_FRAMEWORK_REFERENCE(Name, Type)                                              \
    Q_PROPERTY(TZBVorantReference *_##Name MEMBER _##Name)                              \
    Q_PROPERTY(Type *Name READ Get##Name WRITE Set##Name)                               \
public:                                                                                 \
    TZBVorantReference *_##Name = nullptr;                                              \
    virtual Type *Get##Name() const;                                                    \
    virtual void Set##Name(Type *value);

// A list attribute: indexed reader and writer, count and the five list operations.
#define HV_FRAMEWORK_LIST(AttributeClass, Name, Single, Type)                           \
    Q_PROPERTY(AttributeClass *_##Name MEMBER _##Name)                                  \
public:                                                                                 \
    AttributeClass *_##Name = nullptr;                                                  \
    virtual Type *Get##Name(int index) const;                                           \
    virtual void Set##Name(int index, Type *value);                                     \
    int Name##Count() const;                                                            \
    virtual int Add##Single(Type *item);                                                \
    virtual void Clear##Name();                                                         \
    virtual void Delete##Single(int index);                                             \
    virtual void Insert##Single(int index, Type *item);                                 \
    virtual int Remove##Single(Type *item);

class TAccessRole;
class TFunction;
class TLanguage;
class TProfile;
class TUser;

// The common steps of the framework classes, driven by each class's attribute table:
// making the attribute objects, their display settings, the values check, the attribute
// look-up by name and the list containers. It adds nothing to the class tree the
// persistence framework sees (no meta-object of its own).
class TFrameworkObject : public TZBVorantObject
{
public:
    TFrameworkObject(TVorantConnector *connector, const TFrameworkClass &info);

    const TFrameworkClass &FrameworkClass() const { return *m_info; }

    TVorantAttribute *GetAttribute(const QString &propertyName) override;
    void CheckValues(TStrings *errorList) override;
    TVorantContainer *GetDetailContainer(int index) override;

protected:
    void BeforeCreateAttributes() override;
    void AfterCreateAttributes() override;

    // The attribute object of a row; nullptr for the id or a missing field.
    TVorantAttribute *RowAttribute(const TFrameworkAttribute &row) const;

private:
    const TFrameworkClass *m_info;
};

class TFuncFilter : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_STRING(FilterDescription)
    HV_FRAMEWORK_STRING(FilterExpression)
    HV_FRAMEWORK_INTEGER(ImageIndex)

public:
    Q_INVOKABLE explicit TFuncFilter(TVorantConnector *connector = nullptr);
};

class TFuncRole : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_STRING(FilterExpression)
    HV_FRAMEWORK_INTEGER(ImageIndex)

public:
    Q_INVOKABLE explicit TFuncRole(TVorantConnector *connector = nullptr);
};

class TFuncDetails : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_STRING(Containers)
    HV_FRAMEWORK_INTEGER(ImageIndex)

public:
    Q_INVOKABLE explicit TFuncDetails(TVorantConnector *connector = nullptr);
};

class TFunction : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_MEMO(ExtendedDescription)
    HV_FRAMEWORK_STRING(FormClass)
    HV_FRAMEWORK_STRING(EditFormClass)
    HV_FRAMEWORK_STRING(InsertFormClass)
    HV_FRAMEWORK_STRING(VOClassName)
    HV_FRAMEWORK_STRING(FirstAction)
    HV_FRAMEWORK_MEMO(CustomParameters)
    HV_FRAMEWORK_BOOLEAN(Flag_Menu)
    HV_FRAMEWORK_INTEGER(ImageIndex)
    HV_FRAMEWORK_MEMO(WhereCond)
    HV_FRAMEWORK_STRING(WhereCondDesc)
    HV_FRAMEWORK_STRING(OrderBy)
    HV_FRAMEWORK_MEMO(RefreshFields)
    HV_FRAMEWORK_BOOLEAN(PermanentWhereCond)
    HV_FRAMEWORK_BOOLEAN(ConfigMode)
    HV_FRAMEWORK_BOOLEAN(ModalForm)
    HV_FRAMEWORK_BOOLEAN(ModalEdit)
    HV_FRAMEWORK_BOOLEAN(ModalInsert)
    HV_FRAMEWORK_INTEGER(ActiveFilterPage)
    HV_FRAMEWORK_INTEGER(ActiveRole)
    HV_FRAMEWORK_INTEGER(ReferenceStopLevel)
    HV_FRAMEWORK_BOOLEAN(AllDetailFields)
    HV_FRAMEWORK_BOOLEAN(LargeTable)
    HV_FRAMEWORK_LIST(TZBVorantParts, FilterPages, FilterPage, TFuncFilter)
    HV_FRAMEWORK_LIST(TZBVorantParts, Roles, Role, TFuncRole)
    HV_FRAMEWORK_INTEGER(HelpContext)
    HV_FRAMEWORK_STRING(RequestedLoadMode)
    HV_FRAMEWORK_LIST(TZBVorantParts, DetailPages, DetailPage, TFuncDetails)
    HV_FRAMEWORK_INTEGER(ActiveDetailPage)

public:
    Q_INVOKABLE explicit TFunction(TVorantConnector *connector = nullptr);
};

class TLanguage : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_INTEGER(SeqNumber)

public:
    Q_INVOKABLE explicit TLanguage(TVorantConnector *connector = nullptr);
};

class TProfile : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_MEMO(ExtendedDescription)
    HV_FRAMEWORK_LIST(TZBVorantReferences, AccessRoles, AccessRole, TAccessRole)

public:
    Q_INVOKABLE explicit TProfile(TVorantConnector *connector = nullptr);
};

class TUser : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_STRING(Password)
    HV_FRAMEWORK_REFERENCE(Profile, TProfile)
    HV_FRAMEWORK_REFERENCE(Language, TLanguage)
    HV_FRAMEWORK_BOOLEAN(Administrator)
    HV_FRAMEWORK_BOOLEAN(System)
    HV_FRAMEWORK_STRING(LastName)
    HV_FRAMEWORK_STRING(FirstName)
    HV_FRAMEWORK_STRING(Email)
    HV_FRAMEWORK_STRING(PhoneNumber)
    HV_FRAMEWORK_BOOLEAN(AccessDenied)
    HV_FRAMEWORK_BOOLEAN(MustChangePassword)
    HV_FRAMEWORK_BOOLEAN(PrivacyConfirm)
    HV_FRAMEWORK_DATETIME(CreationDate)
    HV_FRAMEWORK_STRING(IPAddress)
    HV_FRAMEWORK_BLOB(Photo)
    HV_FRAMEWORK_STRING(FiscalId)

public:
    Q_INVOKABLE explicit TUser(TVorantConnector *connector = nullptr);
};

class TMenuItem : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_INTEGER(RootIndex)
    HV_FRAMEWORK_STRING(Hint)
    HV_FRAMEWORK_STRING(ShortCut)
    HV_FRAMEWORK_REFERENCE(User, TUser)
    HV_FRAMEWORK_REFERENCE(ID_Function, TFunction)
    HV_FRAMEWORK_LIST(TZBVorantReferences, SubItems, SubItem, TMenuItem)
    HV_FRAMEWORK_BOOLEAN(Favorites)
    HV_FRAMEWORK_BOOLEAN(TreeHide)
    HV_FRAMEWORK_BOOLEAN(Parameters)

public:
    Q_INVOKABLE explicit TMenuItem(TVorantConnector *connector = nullptr);
};

class TAccessPrivilege : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_STRING(ResourceURI)
    HV_FRAMEWORK_STRING(GrantModes)
    HV_FRAMEWORK_BOOLEAN(AccessDenied)
    HV_FRAMEWORK_REFERENCE(AccessRole, TAccessRole)

public:
    Q_INVOKABLE explicit TAccessPrivilege(TVorantConnector *connector = nullptr);

    void GetReferenceToMaster(int index, TZBVorantReference *&masterReference, QString &masterContainerName) override;
};

// A role keeps its privileges pointing back at it: a privilege added without a role gets
// this one, a removed one that points here loses it; deleting a role deletes its privileges.
class TAccessRole : public TFrameworkObject
{
    Q_OBJECT
    HV_FRAMEWORK_LIST(TZBVorantReferences, AccessPrivileges, AccessPrivilege, TAccessPrivilege)

public:
    Q_INVOKABLE explicit TAccessRole(TVorantConnector *connector = nullptr);

    void GetDetailReference(int index, TZBVorantReferences *&references, QString &masterAttribName) override;

protected:
    void AfterAssign() override;
    void AfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                            TVorantObject *object) override;
    void BeforeContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                             TVorantObject *object) override;
    void BeforeDispose() override;
};

// Sets the persistence framework's class prefix to "HV" and gives the ten classes their
// class-level answers; the classes themselves are not registered.
void MFrameworkInitialize();
