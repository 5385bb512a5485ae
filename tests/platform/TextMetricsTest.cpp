/*
 * Checks the rectangle measured for a text against the font's metrics: position, line height, tab
 * width and line breaks.
 */
#include "TextMetrics.h"

#include <gtest/gtest.h>

TEST(TextMetrics, TabsExpandAndAmpersandsStay)
{
    TFont font;
    font.SetHeight(-13);
    const QRect start(3, 4, 0, 0);
    const QRect plain = CalcTextRect(start, QStringLiteral("ab"), font);
    EXPECT_EQ(plain.topLeft(), start.topLeft());
    EXPECT_EQ(plain.height(), GetTextMetrics(font).Height);
    EXPECT_GT(CalcTextRect(start, QStringLiteral("a\tb"), font).width(), plain.width() + GetTextMetrics(font).AveCharWidth);
    // Read as a shortcut mark, the ampersand would vanish and both widths would be equal.
    EXPECT_GT(CalcTextRect(start, QStringLiteral("a&b"), font).width(), plain.width());
    EXPECT_EQ(CalcTextRect(start, QStringLiteral("a\nb"), font).height(), 2 * plain.height());
}
