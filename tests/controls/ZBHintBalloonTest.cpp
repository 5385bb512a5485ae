/*
 * Checks how a hint turns into a balloon: which part becomes the title and which the text, where
 * the balloon appears and when it goes away. Most tests hand a rectangle, a hint and a control to
 * the window directly, then read the balloon's title, text and position and the arrow placement
 * last chosen. The last test takes the full path instead, from a tooltip event through the
 * application to a window built by the registered factory. Because that factory is global, it has
 * to be cleared again at the end.
 */
#include "ControlsFixture.h"

#include "BoundTestEdit.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "ZBHintBalloon.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

class HintBalloonTest : public ControlsTest
{
protected:
    // A rectangle in the upper left quarter of the screen, away from its edges.
    static QRect UpperLeft() { return QRect(200, 150, 120, 20); }

    // Built anew for each test. Within one test the same balloon is reused, so each activation
    // must replace the title and text of the one before.
    TZBHintBalloonWindow m_window;
};

TEST_F(HintBalloonTest, ABoundCaptionTitlesTheBalloonWithTheHintAsText)
{
    TBoundTestEdit edit(nullptr);
    edit.SetHint(QStringLiteral("Il nome con cui si entra"));
    edit.SetBoundCaption(QStringLiteral("Nome utente"));
    m_window.ActivateHintData(UpperLeft(), edit.Hint(), &edit);
    ASSERT_TRUE(m_window.Balloon()->isVisible());
    EXPECT_EQ(m_window.Balloon()->Title(), "Nome utente");
    EXPECT_EQ(m_window.Balloon()->Text(), "Il nome con cui si entra");
    // In this quarter the balloon's corner is exactly the corner of the rectangle, (200, 150),
    // with no offset.
    EXPECT_EQ(m_window.Balloon()->pos(), UpperLeft().topLeft());
    EXPECT_EQ(m_window.LastPosition(), blnArrowBottomRight);
}

TEST_F(HintBalloonTest, AControlsHintGivesTitleAndTextAroundTheBar)
{
    struct Case
    {
        const char *hint;
        const char *title;
        const char *text;
    };
    // The bar separates title from text. Without a bar the whole hint is the title, and a text
    // equal to the title is left out so that it does not appear twice.
    const Case cases[] = {{"A|B", "A", "B"}, {"Solo", "Solo", ""}, {"Same|Same", "Same", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hint);
        TEdit edit(nullptr);
        edit.SetHint(QString::fromLatin1(c.hint));
        // The short hint passed in is only the part before the bar, "A" for "A|B". The text "B"
        // must therefore come from the control's own hint.
        m_window.ActivateHintData(UpperLeft(), GetShortHint(edit.Hint()), &edit);
        EXPECT_EQ(m_window.Balloon()->Title(), c.title);
        EXPECT_EQ(m_window.Balloon()->Text(), c.text);
    }
}

TEST_F(HintBalloonTest, AnEmptyHintOrOneWithoutItsControlShowsNothing)
{
    TEdit edit(nullptr);
    m_window.ActivateHintData(UpperLeft(), QString(), &edit);
    EXPECT_FALSE(m_window.Balloon()->isVisible());
    // The plain call brings no control data with it and shows nothing, whereas the data call below
    // shows its hint as the title even when the control is null.
    m_window.ActivateHint(UpperLeft(), QStringLiteral("plain"));
    EXPECT_FALSE(m_window.Balloon()->isVisible());
    m_window.ActivateHintData(UpperLeft(), QStringLiteral("Title only"), nullptr);
    EXPECT_EQ(m_window.Balloon()->Title(), "Title only");
}

TEST_F(HintBalloonTest, AHintNearTheTopLeftCornerShowsAtTenTen)
{
    // Both coordinates are below ten, so both are raised: (2, 3) becomes (10, 10).
    m_window.ActivateHintData(QRect(2, 3, 50, 20), QStringLiteral("Corner"), nullptr);
    EXPECT_EQ(m_window.Balloon()->pos(), QPoint(10, 10));
}

TEST_F(HintBalloonTest, TheQuarterOfTheScreenSetsThePosition)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Three quarters along each axis lies well inside the right and lower halves, whatever the
    // size of the screen.
    const int right = screen.left() + screen.width() * 3 / 4;
    const int lower = screen.top() + screen.height() * 3 / 4;
    m_window.ActivateHintData(QRect(right, 100, 50, 20), QStringLiteral("x"), nullptr);
    EXPECT_EQ(m_window.LastPosition(), blnArrowBottomLeft);
    // On the right the x coordinate is kept and only the height shifts: up by 10 in the upper
    // half, from 100 to 90, and up by 20 in the lower half.
    EXPECT_EQ(m_window.Balloon()->pos(), QPoint(right, 90));
    m_window.ActivateHintData(QRect(right, lower, 50, 20), QStringLiteral("x"), nullptr);
    EXPECT_EQ(m_window.LastPosition(), blnArrowTopLeft);
    EXPECT_EQ(m_window.Balloon()->pos(), QPoint(right, lower - 20));
    m_window.ActivateHintData(QRect(100, lower, 50, 20), QStringLiteral("x"), nullptr);
    EXPECT_EQ(m_window.LastPosition(), blnArrowTopRight);
}

TEST_F(HintBalloonTest, TheBalloonIsGoneAfterTwoSeconds)
{
    m_window.ActivateHintData(UpperLeft(), QStringLiteral("Soon gone"), nullptr);
    ASSERT_TRUE(m_window.Balloon()->isVisible());
    // The balloon must not take the activation away from the window the user is working in.
    EXPECT_FALSE(m_window.Balloon()->isActiveWindow());
    // Looks half a second before the limit, then polls for up to three seconds, so a slow machine
    // does not fail the test.
    QTest::qWait(TZBBalloon::HideAfter - 500);
    EXPECT_TRUE(m_window.Balloon()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window.Balloon()->isVisible(); }, 3000));
}

TEST_F(HintBalloonTest, TheApplicationSendsTheControlsHintToTheBalloon)
{
    TBoundTestEdit edit(nullptr);
    edit.SetHint(QStringLiteral("Hint of the edit"));
    edit.SetBoundCaption(QStringLiteral("Nome utente"));
    // The VCL shows hints only for controls that have this switched on.
    edit.SetShowHint(true);
    edit.show();
    Application->SetHintWindowClass([] { return std::make_unique<TZBHintBalloonWindow>(); });
    // Sending the event directly avoids waiting for the mouse to rest over the edit.
    QHelpEvent tip(QEvent::ToolTip, QPoint(3, 3), edit.mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(&edit, &tip);
    // The cast gives null if the application made a window of another class, which the next check
    // catches before the pointer is used.
    auto *window = qobject_cast<TZBHintBalloonWindow *>(Application->HintWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Balloon()->Title(), "Nome utente");
    EXPECT_EQ(window->Balloon()->Text(), "Hint of the edit");
    Application->SetHintWindowClass({});
}

} // namespace
