/*
 * Registers the access role class and makes its AccessPrivileges attribute cloneable, overriding
 * whatever the base class answered just before.
 */
#include "MAccessRole.h"

#include "SysUtils.h"
#include "VorantPersistence.h"

void THVAccessRole::CanCloneAttribute(TVorantAttribute *attribute, bool &canClone)
{
    TAccessRole::CanCloneAttribute(attribute, canClone);
    if (SameText(attribute->Name(), QStringLiteral("AccessPrivileges")))
        canClone = true;
}

void MAccessRoleInitialize()
{
    VorantRegisterClasses({&THVAccessRole::staticMetaObject});
}
