/*
 * Lets the attribute AccessRoles, matched without regard to case, be cloned even where the base
 * class refuses it, and gives a profile its own lazily made cache of access answers.
 */
#include "MProfile.h"

#include "SysUtils.h"
#include "VorantPersistence.h"

THVProfile::THVProfile(TVorantConnector *connector) : TProfile(connector) {}

THVProfile::~THVProfile() = default;

void THVProfile::CanCloneAttribute(TVorantAttribute *attribute, bool &canClone)
{
    TProfile::CanCloneAttribute(attribute, canClone);
    if (SameText(attribute->Name(), QStringLiteral("AccessRoles")))
        canClone = true;
}

TAccessGrantedCache *THVProfile::AccessGrantedCache()
{
    if (!fAccessGrantedCache)
        fAccessGrantedCache = std::make_unique<TAccessGrantedCache>();
    return fAccessGrantedCache.get();
}

void MProfileInitialize()
{
    VorantRegisterClasses({&THVProfile::staticMetaObject});
}
