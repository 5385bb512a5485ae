// The product's access privilege: defaults of a new privilege, the trimmed resource URI
// and the actions it refuses.

#include "MFrameworkFixtures.h"

#include "MAccessPrivilege.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// Checks the state straight after creation, before anything is stored: 32 upper-case hexadecimal
// digits as id and "*" for both resource and modes.
TEST_F(FrameworkTest, ANewPrivilegeGrantsEverythingUnderAGeneratedId)
{
    auto privilege = VorantCreate<THVAccessPrivilege>(&Connector);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(privilege->Id()).hasMatch())
        << privilege->Id().toStdString();
    EXPECT_EQ(privilege->GetResourceURI(), QStringLiteral("*"));
    EXPECT_EQ(privilege->GetGrantModes(), QStringLiteral("*"));
    privilege->SetResourceURI(QStringLiteral(" /a "));
    EXPECT_EQ(privilege->GetResourceURI(), QStringLiteral("/a"));
    // The first privilege is still alive here, so the two ids belong to objects that exist side by
    // side.
    EXPECT_NE(VorantCreate<THVAccessPrivilege>(&Connector)->Id(), privilege->Id());
}

TEST_F(FrameworkTest, DetailLinksAreNeverAllowedToAPrivilege)
{
    auto privilege = VorantCreate<THVAccessPrivilege>(&Connector);
    // The mixed spellings show that the refusal ignores case. It holds even though a new
    // privilege's modes are "*".
    for (const char *action : {"linkDETAIL", "LinkDetail", "DetachDetail", "detachdetail"})
        EXPECT_FALSE(privilege->IsActionAllowed(QLatin1String(action))) << action;
    for (const char *action : {"Edit", "Delete", "Link"})
        EXPECT_TRUE(privilege->IsActionAllowed(QLatin1String(action))) << action;
}

TEST_F(FrameworkTest, APrivilegeNeedsItsResourceModesAndRole)
{
    auto privilege = VorantCreate<THVAccessPrivilege>(&Connector);
    privilege->SetDescription(QStringLiteral("All"));
    // Resource and modes start as "*", which would satisfy the check, so they are emptied first.
    // The role was never set. The single error lists the three fields together, each line ending
    // in CR LF.
    privilege->SetResourceURI(QString());
    privilege->SetGrantModes(QString());
    EXPECT_EQ(ErrorMessageOf([&] { privilege->ValidateValues(); }),
              QStringLiteral("Field \"Resource URI\" is required!\r\nField \"Grant Modes\" is required!\r\n"
                             "Field \"Access Role\" is required!\r\n"));
}
