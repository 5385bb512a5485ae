/*
 * Implements a privilege that starts with full grants and holds a parsed form of its resource URI.
 * Setting the URI, retrieving the object and finalizing it each drop that form, so it cannot
 * outlive the text it came from.
 */
#include "MAccessPrivilege.h"

#include "SysUtils.h"
#include "VorantPersistence.h"

THVAccessPrivilege::THVAccessPrivilege(TVorantConnector *connector) : TAccessPrivilege(connector) {}

THVAccessPrivilege::~THVAccessPrivilege() = default;

void THVAccessPrivilege::SetResourceURI(const QString &value)
{
    TAccessPrivilege::SetResourceURI(Trim(value));
    DropURI();
}

bool THVAccessPrivilege::IsActionAllowed(const QString &actionName) const
{
    // Decided before the base class is asked, so even a grant of "*" does not allow these two.
    if (SameText(actionName, QStringLiteral("DetachDetail")) || SameText(actionName, QStringLiteral("LinkDetail")))
        return false;
    return TAccessPrivilege::IsActionAllowed(actionName);
}

void THVAccessPrivilege::AfterCreate()
{
    TAccessPrivilege::AfterCreate();
    SetResourceURI(QStringLiteral("*"));
    SetGrantModes(QStringLiteral("*"));
}

void THVAccessPrivilege::AfterRetrieve()
{
    TAccessPrivilege::AfterRetrieve();
    DropURI();
}

void THVAccessPrivilege::Finalize()
{
    TAccessPrivilege::Finalize();
    DropURI();
}

void MAccessPrivilegeInitialize()
{
    VorantRegisterClasses({&THVAccessPrivilege::staticMetaObject});
}
