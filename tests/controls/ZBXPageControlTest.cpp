/*
 * Drives a page control with three pages by painting its tab bar and sending it mouse events, to
 * check where the close buttons sit, how they are highlighted and what a click on one does. The
 * button rectangles come from painting, so a test that reads or clicks them first switches the
 * buttons on and then calls PaintTabs. The tests reach the control and its bar through small
 * helpers, and captions are compared trimmed or padded depending on whether the buttons are shown.
 */
#include "ControlsFixture.h"

#include "Colors.h"
#include "Exceptions.h"
#include "ZBXComCtrls.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

// A shown page control with three pages "One", "Two", "Three".
class PageControlTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_control = std::make_unique<TZBXPageControl>();
        m_control->SetBounds(0, 0, 400, 200);
        // The pages join in loop order, so their indexes are 0 to 2, and the first one starts as
        // the active page.
        for (const char *caption : {"One", "Two", "Three"}) {
            auto *page = new TTabSheet(m_control.get());
            page->SetCaption(QString::fromLatin1(caption));
            page->SetPageControl(m_control.get());
        }
        m_control->show();
    }
    void TearDown() override
    {
        m_control.reset();
        ControlsTest::TearDown();
    }

    TZBXPageControl &Control() { return *m_control; }
    QTabBar *Bar() { return m_control->TabBar(); }
    // Paints the tab row as the screen would, which places the buttons.
    QImage PaintTabs() { return Bar()->grab().toImage(); }
    QStringList Captions()
    {
        QStringList captions;
        for (int index = 0; index < Control().PageCount(); ++index)
            captions << Control().Pages(index)->Caption();
        return captions;
    }
    // The checked access fails with an exception if the tabs have not been painted with buttons
    // yet, instead of giving a meaningless point.
    QPoint ButtonCentre(int index) { return Control().CloseButtonsRect().at(size_t(index)).center(); }
    // The event is handed straight to the bar, so the real cursor stays where it is. No button is
    // pressed, which makes this a hover and not a drag.
    void MoveMouse(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, Bar()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Bar(), &move);
    }
    // One pixel of exactly the hot colour is enough. The bounds are inclusive, as QRect's right
    // and bottom are the last pixels inside, and points outside the image are skipped.
    static bool HasHotPixels(const QImage &image, const QRect &rect)
    {
        const QColor hot = ColorToQColor(HotCloseButtonColor);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.rect().contains(x, y) && image.pixelColor(x, y) == hot)
                    return true;
        return false;
    }

private:
    // Private, so the test bodies, which are derived classes, have to go through Control().
    std::unique_ptr<TZBXPageControl> m_control;
};

TEST_F(PageControlTest, ButtonsSitAtTheTabsRightEdgeLowerOnInactiveTabs)
{
    // The tab covers x from 10 up to 110. A button 14 wide with a gap of 5 to the right edge
    // starts at 110 - 5 - 14 = 91.
    EXPECT_EQ(TZBXPageControl::CloseButtonRect(QRect(10, 0, 100, 20), true), QRect(91, 4, 14, 14));
    EXPECT_EQ(TZBXPageControl::CloseButtonRect(QRect(10, 0, 100, 20), false), QRect(91, 3, 14, 14));

    Control().SetShowCloseButton(true);
    PaintTabs();
    ASSERT_EQ(Control().CloseButtonsRect().size(), 3u);
    // Only the first page is active here, so the comparison with 0 selects the active variant for
    // it alone.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(Control().CloseButtonsRect()[size_t(index)],
                  TZBXPageControl::CloseButtonRect(Control().TabRect(index), index == 0));
}

TEST_F(PageControlTest, ClosingTheMiddlePageFreesItAndReportsItsIndex)
{
    // QPointer turns null when its object is deleted, which lets the handler check that the page
    // is already gone when the event arrives. The reported index is therefore the place the page
    // used to have and must not be used to look it up.
    QPointer<TTabSheet> middle = Control().Pages(1);
    std::vector<int> reported;
    Control().OnCloseButtonClick = [&](QObject *sender, int index) {
        EXPECT_EQ(sender, &Control());
        EXPECT_TRUE(middle.isNull());
        reported.push_back(index);
    };
    Control().SetShowCloseButton(true);
    PaintTabs();
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, ButtonCentre(1));

    EXPECT_EQ(reported, std::vector<int>{1});
    EXPECT_TRUE(middle.isNull());
    ASSERT_EQ(Control().PageCount(), 2);
    // The captions are still padded while the buttons are shown, so they are trimmed for the
    // comparison.
    EXPECT_EQ(Control().Pages(0)->Caption().trimmed(), "One");
    EXPECT_EQ(Control().Pages(1)->Caption().trimmed(), "Three");
    EXPECT_EQ(Bar()->count(), 2);
}

TEST_F(PageControlTest, OneReleaseClosesOneTab)
{
    int closed = 0;
    Control().OnCloseButtonClick = [&](QObject *, int) { ++closed; };
    Control().SetShowCloseButton(true);
    PaintTabs();
    // Once the first tab is gone, the next one moves to its place under the mouse. A release
    // handled twice would close that one as well, giving two events and a single page.
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, ButtonCentre(0));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Control().PageCount(), 2);
}

TEST_F(PageControlTest, ShowCloseButtonPadsCaptionsAndLeavesThemTrimmed)
{
    // The caption's own spaces are removed before the padding is added, so it ends up padded like
    // the others. They do not come back when the buttons are switched off.
    Control().Pages(2)->SetCaption(QStringLiteral("  Three "));
    Control().SetShowCloseButton(true);
    EXPECT_EQ(Captions(), QStringList({"One        ", "Two        ", "Three        "}));
    EXPECT_EQ(Bar()->tabText(0), "One        ");
    Control().SetShowCloseButton(false);
    EXPECT_EQ(Captions(), QStringList({"One", "Two", "Three"}));
    EXPECT_TRUE(Control().CloseButtonsRect().empty());
    // Switching the buttons off also removes the control's own draw handler and ends owner
    // drawing.
    EXPECT_FALSE(Control().OnDrawTab);
    EXPECT_FALSE(Control().OwnerDraw());
}

TEST_F(PageControlTest, OwnerDrawnTabsGetTheirButtonsFromTheControlsHandler)
{
    int othersDrawn = 0;
    // This handler is installed first and is then displaced when the buttons are switched on, so
    // owner drawing never calls it.
    Control().OnDrawTab = [&](QObject *, int, const QRect &, bool) { ++othersDrawn; };
    Control().SetShowCloseButton(true);
    Control().SetOwnerDraw(true);
    PaintTabs();
    EXPECT_EQ(othersDrawn, 0);
    EXPECT_EQ(Control().CloseButtonsRect()[1], TZBXPageControl::CloseButtonRect(Control().TabRect(1), false));
}

TEST_F(PageControlTest, TheButtonUnderTheMouseIsDrawnHotUntilTheMouseLeaves)
{
    // Both ways of drawing must highlight alike. Each pass ends by switching the buttons off, so
    // that the second one sets them up anew.
    for (bool ownerDraw : {false, true}) {
        SCOPED_TRACE(ownerDraw);
        Control().SetShowCloseButton(true);
        Control().SetOwnerDraw(ownerDraw);
        PaintTabs();
        const QRect first = Control().CloseButtonsRect()[0];
        const QRect second = Control().CloseButtonsRect()[1];
        // No hot colour may be present beforehand, or the later matches would prove nothing.
        EXPECT_FALSE(HasHotPixels(PaintTabs(), first));

        MoveMouse(first.center());
        EXPECT_EQ(Control().HotIndex(), 0);
        QImage image = PaintTabs();
        EXPECT_TRUE(HasHotPixels(image, first));
        EXPECT_FALSE(HasHotPixels(image, second));

        MoveMouse(second.center());
        EXPECT_EQ(Control().HotIndex(), 1);
        image = PaintTabs();
        EXPECT_FALSE(HasHotPixels(image, first));
        EXPECT_TRUE(HasHotPixels(image, second));

        // The mouse only moved in simulated events, so the leave event is sent by hand too; -1
        // then stands for no hot button.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(Bar(), &leave);
        EXPECT_EQ(Control().HotIndex(), -1);
        image = PaintTabs();
        EXPECT_FALSE(HasHotPixels(image, first) || HasHotPixels(image, second));
        Control().SetShowCloseButton(false);
    }
}

// The release always used to stop at the page control; now only a release that closed a
// tab does.
TEST_F(PageControlTest, AReleaseAwayFromTheButtonsReachesTheInheritedHandling)
{
    for (bool showButtons : {false, true}) {
        SCOPED_TRACE(showButtons);
        Control().SetShowCloseButton(showButtons);
        PaintTabs();
        std::vector<QPoint> releases;
        // The handler refers to a list that lives for one pass only. It is replaced before the
        // next click, both in the second pass and after the loop.
        Control().OnMouseUp = [&](QObject *, TMouseButton button, TShiftState, int x, int y) {
            EXPECT_EQ(button, mbLeft);
            releases.emplace_back(x, y);
        };
        // Four pixels in from the tab's top left corner, while the close button sits at the right
        // edge.
        const QPoint onSecondTab = Control().TabRect(1).topLeft() + QPoint(4, 4);
        QTest::mouseClick(Bar(), Qt::LeftButton, {}, onSecondTab);
        EXPECT_EQ(releases, std::vector<QPoint>{onSecondTab});
        EXPECT_EQ(Control().ActivePageIndex(), 1);
        // Goes back to the first page so that the next pass again has to switch from 0 to 1.
        Control().SetActivePageIndex(0);
    }
    Control().SetShowCloseButton(true);
    PaintTabs();
    int released = 0;
    Control().OnMouseUp = [&](QObject *, TMouseButton, TShiftState, int, int) { ++released; };
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, ButtonCentre(2));
    // A release that closes a tab is used up by the control, so the mouse handler is not called
    // for it.
    EXPECT_EQ(released, 0);
    EXPECT_EQ(Control().PageCount(), 2);
}

TEST_F(PageControlTest, OnlyTheActivePageShows)
{
    Control().SetActivePageIndex(2);
    EXPECT_EQ(Control().ActivePage(), Control().Pages(2));
    EXPECT_TRUE(Control().Pages(2)->isVisible());
    EXPECT_FALSE(Control().Pages(0)->isVisible());
    // The active page fills the whole area the control leaves for its pages.
    EXPECT_EQ(Control().Pages(2)->BoundsRect(), Control().DisplayRect());
    EXPECT_THROW(Control().Pages(3), EListError);
}

} // namespace
