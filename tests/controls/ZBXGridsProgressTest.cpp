/*
 * Checks the string grid's row clearing and cell bounds, then the progress bar's marquee and
 * colours. The grid tests share a fixture that fills three columns by five rows afresh for each
 * test, so each begins with five filled rows. The bar tests need no fixture and build a bar of
 * their own.
 */
#include "ControlsFixture.h"

#include "Colors.h"
#include "Exceptions.h"
#include "ZBExProgressBar.h"
#include "ZBXGrids.h"

#include <QPalette>

namespace {

// Every cell holds "c,r" and an object.
class StringGridTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_grid.SetColCount(3);
        m_grid.SetRowCount(5);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                m_grid.SetCells(col, row, QStringLiteral("%1,%2").arg(col).arg(row));
                m_grid.SetObjects(col, row, &m_object);
            }
    }

    // Looks at column 0 alone, which is enough here because the fixture fills whole rows and
    // ClearRows empties whole rows.
    int FilledRows() const
    {
        int filled = 0;
        for (int row = 0; row < m_grid.RowCount(); ++row)
            filled += !m_grid.Cells(0, row).isEmpty();
        return filled;
    }

    TZBXStringGrid m_grid;
    QObject m_object;
};

TEST_F(StringGridTest, ClearRowsEmptiesTheRowsFromTheOneGivenToTheLast)
{
    // Rows count from 0, so 2 clears rows 2, 3 and 4 and leaves 0 and 1.
    m_grid.ClearRows(2);
    EXPECT_EQ(m_grid.Cells(2, 1), "2,1");
    EXPECT_EQ(m_grid.Objects(2, 1), &m_object);
    for (int row = 2; row < 5; ++row)
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(m_grid.Cells(col, row), "");
            EXPECT_EQ(m_grid.Objects(col, row), nullptr);
        }
    EXPECT_EQ(m_grid.RowCount(), 5);
}

TEST_F(StringGridTest, ClearRowsBeyondTheLastDoesNothingAndANegativeRowRaises)
{
    m_grid.ClearRows(7);
    // 5 equals the row count, the first index past the end.
    m_grid.ClearRows(5);
    EXPECT_EQ(FilledRows(), 5);
    EXPECT_THROW(m_grid.ClearRows(-1), EListError);
    EXPECT_EQ(FilledRows(), 5);
    // Writing outside the grid raises, while reading outside it gives an empty string.
    EXPECT_THROW(m_grid.SetCells(3, 0, QStringLiteral("x")), EListError);
    EXPECT_EQ(m_grid.Cells(9, 9), "");
}

TEST(ExProgressBar, MarqueeDelayIgnoresValuesOfZeroOrLess)
{
    TZBExProgressBar bar;
    for (int ignored : {0, -5}) {
        bar.SetMarqueeDelay(ignored);
        EXPECT_EQ(bar.MarqueeDelay(), 50);
    }
    bar.SetMarqueeDelay(80);
    EXPECT_EQ(bar.MarqueeDelay(), 80);
}

TEST(ExProgressBar, TheMarqueeRunsQtsBusyBarAndStopsBackAtThePosition)
{
    TZBExProgressBar bar;
    bar.SetPosition(40);
    bar.SetMarquee(true);
    EXPECT_TRUE(bar.CanMarquee());
    EXPECT_EQ(bar.Style(), pbstMarquee);
    // QProgressBar shows its busy bar when minimum and maximum are both 0.
    EXPECT_EQ(bar.maximum(), 0);
    bar.SetMarquee(false);
    EXPECT_TRUE(bar.CanMarquee());
    EXPECT_EQ(bar.Style(), pbstNormal);
    // The 40 set before the marquee must survive the time spent with a maximum of 0.
    EXPECT_EQ(bar.value(), 40);
}

TEST(ExProgressBar, ColoursGoToThePalettesHighlightAndBase)
{
    TZBExProgressBar bar;
    bar.SetColor(clRed);
    bar.SetBackgroundColor(clYellow);
    EXPECT_EQ(bar.palette().color(QPalette::Highlight), ColorToQColor(clRed));
    EXPECT_EQ(bar.palette().color(QPalette::Base), ColorToQColor(clYellow));
}

} // namespace
