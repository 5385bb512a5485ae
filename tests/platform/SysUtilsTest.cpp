#include "SysUtils.h"

#include <gtest/gtest.h>

TEST(SysUtils, PositionsCountFromOne)
{
    EXPECT_EQ(Pos("b", "abc"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
}
