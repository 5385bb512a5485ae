/*
 * Finds the configuration folder that goes with a dictionary folder and runs the start and end
 * steps of the framework classes. FrameworkClassesInitialize is the single entry at start and
 * calls HVModelInitialize last; FrameworkClassesFinalize is its counterpart at the end.
 */
#include "HVModel.h"

#include "MAccessPrivilege.h"
#include "MAccessRole.h"
#include "MProfile.h"
#include "MUser.h"

#include "FilePaths.h"
#include "VorantPersistence.h"

QString ConfigRepositoryFolder(const QString &dictionaryFolder)
{
    return FindFileIgnoringCase(CombinePath(dictionaryFolder, QStringLiteral("..")), QStringLiteral("Config"));
}

void HVModelInitialize()
{
    VorantRegisterClasses({&THVMenuItem::staticMetaObject, &THVFunction::staticMetaObject,
                           &THVFuncFilter::staticMetaObject, &THVFuncRole::staticMetaObject});
}

void FrameworkClassesInitialize()
{
    MAccessPrivilegeInitialize();
    MAccessRoleInitialize();
    MProfileInitialize();
    MUserInitialize();
    MFrameworkInitialize();
    HVModelInitialize();
}

void FrameworkClassesFinalize()
{
    MUserFinalize();
}
