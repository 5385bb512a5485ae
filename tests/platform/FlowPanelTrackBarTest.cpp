// The flow panel's rows and the track bar's range and change event.

#include "FlowPanel.h"
#include "StdCtrls.h"
#include "TrackBar.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A panel 200 wide and 50 high. Without a bevel the rows start at 0, 0, which the expected
// rectangles rely on.
struct FlowPanelFixture : ::testing::Test
{
    FlowPanelFixture()
    {
        panel.SetBevelOuter(bvNone);
        panel.SetBounds(0, 0, 200, 50);
    }

    // The panel is the child's owner as well as its parent. The margin variant also sets alLeft,
    // purely to show that the flow ignores it.
    TPanel *AddChild(int width, int height, bool withMargins = false)
    {
        auto *child = new TPanel(&panel);
        child->SetParent(&panel);
        child->SetBounds(0, 0, width, height);
        if (withMargins) {
            child->SetMargins({4, 4, 4, 4});
            child->SetAlignWithMargins(true);
            child->SetAlign(alLeft);
        }
        return child;
    }

    TFlowPanel panel;
};

} // namespace

TEST_F(FlowPanelFixture, ChildrenGoLeftToRightAndWrapWhenTheRowIsFull)
{
    TPanel *first = AddChild(80, 20);
    TPanel *second = AddChild(80, 30);
    TPanel *third = AddChild(80, 25);
    // Newly added children are checked after pending events have run; the later changes of size or
    // visibility are checked at once.
    QCoreApplication::processEvents();
    EXPECT_EQ(first->BoundsRect(), QRect(0, 0, 80, 20));
    EXPECT_EQ(second->BoundsRect(), QRect(80, 0, 80, 30));
    // The third does not fit beside the others: a new row below the tallest of the first.
    EXPECT_EQ(third->BoundsRect(), QRect(0, 30, 80, 25));
    // Rows of 30 and 25 make 55, yet the panel stays 50 high because it does not size itself here.
    EXPECT_EQ(panel.ContentHeight(), 55);
    EXPECT_EQ(panel.Height(), 50);
}

TEST_F(FlowPanelFixture, AutoSizeFitsTheHeightToTheRowsAndFollowsTheWidth)
{
    panel.SetAutoSize(true);
    for (int i = 0; i < 5; ++i)
        AddChild(90, 40);
    QCoreApplication::processEvents();
    // Two children of 90 fit into 200, so five need three rows. At 500 all five fit, taking 450.
    EXPECT_EQ(panel.Height(), 3 * 40);
    panel.SetWidth(500);
    EXPECT_EQ(panel.Height(), 40);
    panel.SetWidth(60);
    // A child wider than the panel still takes a row of its own.
    EXPECT_EQ(panel.Height(), 5 * 40);
}

TEST_F(FlowPanelFixture, MarginsCountAndAlignIsNotConsulted)
{
    panel.SetAutoSize(true);
    TPanel *first = AddChild(90, 40, true);
    TPanel *second = AddChild(90, 40, true);
    TPanel *third = AddChild(90, 40, true);
    QCoreApplication::processEvents();
    // Margins of 4 make each child 98 by 48. The second starts at 98 + 4 = 102, two fill 196 of
    // 200, and the third drops to 48 + 4 = 52. Two rows give 96.
    EXPECT_EQ(first->BoundsRect(), QRect(4, 4, 90, 40));
    EXPECT_EQ(second->BoundsRect(), QRect(102, 4, 90, 40));
    EXPECT_EQ(third->BoundsRect(), QRect(4, 52, 90, 40));
    EXPECT_EQ(panel.Height(), 96);
}

TEST_F(FlowPanelFixture, HidingOrResizingAChildPlacesTheRowsAgain)
{
    panel.show();
    TPanel *first = AddChild(80, 20);
    TPanel *second = AddChild(80, 20);
    TPanel *third = AddChild(80, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(third->Top(), 20);
    // A hidden child gives up its place, so the third moves up. Widening the first to 150 leaves
    // no room for 80 more and sends it down again.
    second->Hide();
    EXPECT_EQ(third->BoundsRect(), QRect(80, 0, 80, 20));
    first->SetWidth(150);
    EXPECT_EQ(third->BoundsRect(), QRect(0, 20, 80, 20));
    delete first;
    EXPECT_EQ(third->BoundsRect(), QRect(0, 0, 80, 20));
}

TEST(TrackBar, PositionStaysInTheRangeAndEveryChangeRunsOnChange)
{
    TTrackBar bar;
    bar.SetMin(8);
    bar.SetMax(26);
    std::vector<int> seen;
    bar.OnChange = [&](QObject *sender) {
        EXPECT_EQ(sender, &bar);
        seen.push_back(bar.Position());
    };
    bar.SetPosition(12);
    bar.SetPosition(12);
    bar.SetPosition(30);
    bar.SetPosition(5);
    // Repeating 12 is no change and makes no call; 30 and 5 arrive already limited to 26 and 8.
    EXPECT_EQ(seen, (std::vector<int>{12, 26, 8}));
    // Raising the minimum carries the position of 8 along. A maximum set below the minimum pulls
    // the minimum down with it, so the range never turns around.
    bar.SetMin(10);
    EXPECT_EQ(bar.Position(), 10);
    bar.SetMax(4);
    EXPECT_EQ(bar.Min(), 4);
    EXPECT_EQ(bar.Max(), 4);
}

TEST(TrackBar, TheKeyboardMovesTheThumb)
{
    TTrackBar bar;
    bar.SetMin(8);
    bar.SetMax(26);
    bar.SetPosition(10);
    bar.show();
    int changes = 0;
    // Attached after the position is set, so only the two key presses are counted.
    bar.OnChange = [&](QObject *) { ++changes; };
    QTest::keyClick(&bar, Qt::Key_Right);
    EXPECT_EQ(bar.Position(), 11);
    QTest::keyClick(&bar, Qt::Key_End);
    EXPECT_EQ(bar.Position(), 26);
    EXPECT_EQ(changes, 2);
}
