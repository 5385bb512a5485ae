/*
 * Keeps the signed-in user of the process and derives a user's description and id from its names.
 * A name setter stores the name and rebuilds the description, and SetDescription in turn fills an
 * empty id. UpdateAttributes and IsActionAllowed take the rights from the signed-in user, not from
 * the user they are called on.
 */
#include "MUser.h"

#include "SysUtils.h"
#include "VorantPersistence.h"
#include "VorantRef.h"

namespace {

TVorantRef<TUser> &CurrentUserRef()
{
    static TVorantRef<TUser> user;
    return user;
}

void SetReadOnly(TVorantAttribute *attribute, bool readOnly)
{
    // The cast gives null for a null attribute as well as for one without these settings, so both
    // are passed over.
    if (auto *settings = dynamic_cast<TZBVorantSettings *>(attribute))
        settings->SetReadOnly(readOnly);
}

} // namespace

TUser *CurrentUser()
{
    return CurrentUserRef().Get();
}

void SetCurrentUser(TUser *user)
{
    CurrentUserRef() = TVorantRef<TUser>(user);
}

void THVUser::AfterCreateAttributes()
{
    TUser::AfterCreateAttributes();
    _LastName->SetRequired(true);
}

void THVUser::SetLastName(const QString &value)
{
    TUser::SetLastName(value);
    UpdateDescriptionFromNames();
}

void THVUser::SetFirstName(const QString &value)
{
    TUser::SetFirstName(value);
    UpdateDescriptionFromNames();
}

void THVUser::UpdateDescriptionFromNames()
{
    // Trim removes the joining blank when one name is empty: "Smith" and "" give "Smith".
    SetDescription(Trim(GetLastName() + QLatin1Char(' ') + GetFirstName()));
}

void THVUser::SetDescription(const QString &value)
{
    TUser::SetDescription(value);
    // "Smith John" gives the id "Smith_John". An id already present is kept, so a later change of
    // name alters the description alone.
    if (Id().isEmpty())
        SetId(QString(value).replace(QLatin1Char(' '), QLatin1Char('_')));
}

void THVUser::UpdateAttributes()
{
    TUser::UpdateAttributes();
    TUser *signedIn = CurrentUser();
    if (!signedIn || !_Password)
        return;
    // For an administrator without system management, personalReadOnly is false and system is
    // false: the first three attributes can be edited, the last two cannot.
    const bool system = signedIn->GetSystem();
    const bool personalReadOnly = !(signedIn->GetAdministrator() || system);
    SetReadOnly(_Password, personalReadOnly);
    SetReadOnly(_Profile, personalReadOnly);
    SetReadOnly(_Language, personalReadOnly);
    SetReadOnly(_Administrator, !system);
    SetReadOnly(_System, !system);
}

bool THVUser::IsActionAllowed(const QString &actionName) const
{
    TUser *signedIn = CurrentUser();
    if (!signedIn)
        return false;
    if (signedIn->GetSystem())
        return true;
    return signedIn->GetAdministrator() && SameText(actionName, QStringLiteral("Edit"));
}

void MUserInitialize()
{
    VorantRegisterClasses({&THVUser::staticMetaObject});
    TZBVorantClassMethods &methods = ZBVorantClassMethods();
    const TClass user = &THVUser::staticMetaObject;
    methods.GetSelectOption.Override(user, [user](TClass, QObject *selectObject, bool &value) {
        // The superclass answers first and its value is then overwritten, so the result is true
        // whatever it said.
        ZBVorantClassMethods().GetSelectOption(user->superClass(), selectObject, value);
        value = true;
    });
    methods.GetObjectOption.Override(user, [user](TClass, QObject *selectObject, bool &value) {
        ZBVorantClassMethods().GetObjectOption(user->superClass(), selectObject, value);
        value = false;
    });
}

void MUserFinalize()
{
    SetCurrentUser(nullptr);
}
