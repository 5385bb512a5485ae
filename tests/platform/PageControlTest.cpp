/*
 * Exercises a page control, whose tabs follow the sheets attached to it, and a tab control, whose
 * tabs come from a list of strings. Clicks and paints go to the inner tab bar, and the tests check
 * what the outer control reports: the active page, the change event, the owner-draw calls and the
 * mouse events. The controls are shown first, so that visibility and tab rectangles can be
 * checked.
 */
#include "PageControl.h"

#include "Exceptions.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct DrawnTab
{
    int index;
    QRect rect;
    bool active;
    // The defaulted comparison lets a whole vector of drawn tabs be checked in one expectation.
    bool operator==(const DrawnTab &) const = default;
};

TEST(PageControl, PagesFollowTheirSheetsAndTheTabSelectsThePageShown)
{
    TPageControl control;
    control.SetBounds(0, 0, 300, 200);
    auto *first = new TTabSheet(&control);
    first->SetCaption(QStringLiteral("First"));
    first->SetPageControl(&control);
    auto *second = new TTabSheet(&control);
    second->SetPageControl(&control);
    // The caption is set after the sheet has joined the control, unlike the first one's, so the
    // tab text has to follow a later change too.
    second->SetCaption(QStringLiteral("Second"));
    control.show();

    int changes = 0;
    // Attached only after the sheets are in place, so the count holds nothing but the click's
    // change.
    control.OnChange = [&](QObject *) { ++changes; };
    EXPECT_EQ(control.PageCount(), 2);
    EXPECT_EQ(control.TabBar()->tabText(1), "Second");
    EXPECT_EQ(second->PageIndex(), 1);
    EXPECT_EQ(control.ActivePage(), first);

    QTest::mouseClick(control.TabBar(), Qt::LeftButton, {}, control.TabRect(1).center());
    EXPECT_EQ(control.ActivePage(), second);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());

    // Deleting the active sheet takes its tab away and shows the remaining page. Index 1 is then
    // out of range and raises.
    delete second;
    EXPECT_EQ(control.PageCount(), 1);
    EXPECT_EQ(control.ActivePage(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_THROW(control.Pages(1), EListError);
}

TEST(PageControl, OwnerDrawPaintsEveryTabThroughOnDrawTab)
{
    TTabControl control;
    control.SetBounds(0, 0, 300, 100);
    control.SetTabs({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    control.SetTabIndex(1);
    control.show();
    std::vector<DrawnTab> drawn;
    control.OnDrawTab = [&](QObject *sender, int index, const QRect &rect, bool active) {
        EXPECT_EQ(sender, &control);
        // The canvas exists only during the handler; after the paint it is null again, as checked
        // below.
        EXPECT_NE(control.Canvas(), nullptr);
        drawn.push_back({index, rect, active});
    };
    // Grabbing the bar paints it at once. The handler is already attached, yet it stays silent
    // until owner drawing is switched on.
    control.TabBar()->grab();
    EXPECT_TRUE(drawn.empty());

    control.SetOwnerDraw(true);
    control.TabBar()->grab();
    EXPECT_EQ(drawn, (std::vector<DrawnTab>{{0, control.TabRect(0), false}, {1, control.TabRect(1), true}}));
    EXPECT_EQ(control.Canvas(), nullptr);
    EXPECT_EQ(control.Tabs(), QStringList({"Alpha", "Beta"}));
}

TEST(PageControl, MouseOnTheTabsRaisesTheEventsInControlCoordinates)
{
    TTabControl control;
    control.SetBounds(0, 0, 300, 100);
    control.SetTabs({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    control.show();
    std::vector<QString> seen;
    control.OnMouseDown = [&](QObject *, TMouseButton button, TShiftState shift, int x, int y) {
        seen.push_back(QStringLiteral("down %1 %2 %3,%4").arg(button).arg(shift.testFlag(ssShift)).arg(x).arg(y));
    };
    control.OnMouseUp = [&](QObject *, TMouseButton button, TShiftState, int x, int y) {
        seen.push_back(QStringLiteral("up %1 %2,%3").arg(button).arg(x).arg(y));
    };
    // The right button prints as 1 and the held Shift as 1, which gives "down 1 1 5,6". The
    // release is recorded without its shift state.
    QTest::mouseClick(control.TabBar(), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 6));
    EXPECT_EQ(seen, (std::vector<QString>{"down 1 1 5,6", "up 1 5,6"}));
    EXPECT_EQ(control.IndexOfTabAt(control.TabRect(1).center().x(), control.TabRect(1).center().y()), 1);
}

} // namespace
