// The product's access role: privileges pointing back at their role, copies without
// privileges, and a deleted role taking its privileges with it.

#include "MFrameworkFixtures.h"

#include "MAccessPrivilege.h"
#include "MAccessRole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The role is only created on the connector, not stored; tests that need its file call Store
// themselves.
TVorantRef<THVAccessRole> Role(TVorantConnector *connector, const char *id)
{
    auto role = VorantCreate<THVAccessRole>(connector);
    role->SetId(QLatin1String(id));
    role->SetDescription(QStringLiteral("Role ") + QLatin1String(id));
    return role;
}

} // namespace

// A privilege without a role takes the one it is added to, while a privilege that already has a
// role keeps it, even though the new role lists it.
TEST_F(FrameworkTest, PrivilegesPointBackAtTheRoleThatHoldsThem)
{
    auto role = Role(&Connector, "R1");
    auto other = Role(&Connector, "R2");
    auto free = VorantCreate<THVAccessPrivilege>(&Connector);
    auto foreign = VorantCreate<THVAccessPrivilege>(&Connector);
    foreign->SetAccessRole(other.Get());

    role->AddAccessPrivilege(free.Get());
    role->AddAccessPrivilege(foreign.Get());
    EXPECT_EQ(free->GetAccessRole(), role.Get());
    EXPECT_EQ(foreign->GetAccessRole(), other.Get());

    // The return value is the position the privilege had. The list is free, foreign, so removing
    // foreign gives 1 and removing free then gives 0. Removal clears the back reference only where
    // it points at this role: foreign keeps R2, free ends with none.
    EXPECT_EQ(role->RemoveAccessPrivilege(foreign.Get()), 1);
    EXPECT_EQ(foreign->GetAccessRole(), other.Get());
    EXPECT_EQ(role->RemoveAccessPrivilege(free.Get()), 0);
    EXPECT_EQ(free->GetAccessRole(), nullptr);
    // The detail description is the id, not the description "Role R1".
    EXPECT_EQ(role->GetDetailDescription(), QStringLiteral("R1"));
}

// Assign must neither copy the list nor move it: the source still holds its privilege, and the
// privilege still points at the source.
TEST_F(FrameworkTest, AnAssignedRoleHasNoPrivileges)
{
    auto source = Role(&Connector, "R1");
    auto privilege = VorantCreate<THVAccessPrivilege>(&Connector);
    source->AddAccessPrivilege(privilege.Get());
    auto target = Role(&Connector, "R2");
    target->Assign(source.Get());
    EXPECT_EQ(target->AccessPrivilegesCount(), 0);
    EXPECT_EQ(source->AccessPrivilegesCount(), 1);
    EXPECT_EQ(privilege->GetAccessRole(), source.Get());
}

TEST_F(FrameworkTest, DisposingAStoredRoleDeletesItsPrivilegesFiles)
{
    QStringList files;
    {
        auto role = Role(&Connector, "R1");
        // The role is stored once before its privileges, so that they refer to a stored role, and
        // again after the loop to write its list of them.
        role->Store();
        for (const char *uri : {"/a", "/b"}) {
            auto privilege = VorantCreate<THVAccessPrivilege>(&Connector);
            privilege->SetDescription(QLatin1String(uri));
            privilege->SetResourceURI(QLatin1String(uri));
            role->AddAccessPrivilege(privilege.Get());
            privilege->Store();
            // The id is generated, so the file name can only be built from the object itself.
            files << ConfigFile(QStringLiteral("ACCESSPRIVILEGE/THVAccessPrivilege.%1.1.xml").arg(privilege->Id()));
        }
        role->Store();
        for (const QString &file : files)
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_TRUE(QFileInfo::exists(ConfigFile(QStringLiteral("ACCESSROLE/THVAccessRole.R1.1.xml"))));
        role->Dispose();
    }
    // The file names were collected beforehand because the objects are out of scope by now.
    for (const QString &file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ConfigFile(QStringLiteral("ACCESSROLE/THVAccessRole.R1.1.xml"))));
}

// Deletion runs from the last privilege to the first. With /a, /b and /c, /c is deleted, /b throws
// and /a is never reached. There is no rollback: the file of /c stays gone, the list shrinks from
// 3 to 2, and the role's own file remains.
TEST_F(FrameworkTest, ARoleWhoseDeletionFailsKeepsThePrivilegesAlreadyDeleted)
{
    auto role = Role(&Connector, "R1");
    role->Store();
    QStringList files;
    for (const char *uri : {"/a", "/b", "/c"}) {
        auto privilege = VorantCreate<THVAccessPrivilege>(&Connector);
        privilege->SetDescription(QLatin1String(uri));
        role->AddAccessPrivilege(privilege.Get());
        privilege->Store();
        files << ConfigFile(QStringLiteral("ACCESSPRIVILEGE/THVAccessPrivilege.%1.1.xml").arg(privilege->Id()));
    }
    role->Store();
    // The middle privilege's file is a folder with content: it cannot be deleted.
    ASSERT_TRUE(QFile::remove(files.at(1)));
    // The file had to be removed first, since a folder cannot be made under a name a file holds.
    // The inner folder keeps it from being empty.
    ASSERT_TRUE(QDir().mkpath(files.at(1) + QStringLiteral("/inside")));
    EXPECT_THROW(role->Dispose(), Exception);
    EXPECT_TRUE(QFileInfo::exists(files.at(0)));
    EXPECT_TRUE(QFileInfo(files.at(1)).isDir());
    EXPECT_FALSE(QFileInfo::exists(files.at(2)));
    EXPECT_EQ(role->AccessPrivilegesCount(), 2);
    EXPECT_TRUE(QFileInfo::exists(ConfigFile(QStringLiteral("ACCESSROLE/THVAccessRole.R1.1.xml"))));
}
