#include "StdCtrls.h"

#include <gtest/gtest.h>

TEST(Edit, TextLimitAndChangeEvent)
{
    TEdit edit;
    int changes = 0;
    edit.OnChange = [&](QObject *) { ++changes; };
    edit.SetMaxLength(3);
    edit.SetText(QStringLiteral("abcdef"));
    EXPECT_EQ(edit.Text(), QStringLiteral("abc"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.Width(), 121);
    EXPECT_EQ(edit.Height(), 21);
    edit.SetFrameBorderStyle(bsNone);
    EXPECT_FALSE(edit.hasFrame());
}
