/*
 * Checks how a report-style list reacts to clicks on and beside its items, and how it follows the
 * library-wide switches that suppress bevels and borders. The fixture shows a view with three
 * items and selects the middle one. Mouse events go to the viewport, at points worked out from its
 * current geometry.
 */
#include "ControlsFixture.h"

#include "Forms.h"
#include "ZBXComCtrls.h"

#include <QTest>

namespace {

class ListViewTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_view = std::make_unique<TZBXListView>();
        m_view->SetViewStyle(vsReport);
        m_view->Columns().Add()->SetCaption(QStringLiteral("Name"));
        for (const char *caption : {"A", "B", "C"})
            m_view->AddItem(QString::fromLatin1(caption));
        m_view->SetBounds(0, 0, 200, 200);
        m_view->show();
        // With the middle item selected, a click that cleared or moved the selection would change
        // the index.
        m_view->SetItemIndex(1);
    }
    void TearDown() override
    {
        m_view.reset();
        ControlsTest::TearDown();
    }

    // Three pixels above the viewport's bottom, well below the three short rows.
    QPoint EmptyArea() const { return QPoint(5, m_view->viewport()->height() - 3); }
    QPoint OnItem(int index) const { return m_view->visualItemRect(m_view->Items(index)->Row()).center(); }

    std::unique_ptr<TZBXListView> m_view;
};

TEST_F(ListViewTest, AClickOnTheEmptyAreaKeepsTheSelectionAndFiresNoDoubleClick)
{
    int doubleClicks = 0;
    m_view->OnDblClick = [&](QObject *) { ++doubleClicks; };
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, EmptyArea());
    EXPECT_EQ(m_view->ItemIndex(), 1);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, EmptyArea());
    EXPECT_EQ(m_view->ItemIndex(), 1);
    EXPECT_EQ(doubleClicks, 0);

    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, OnItem(2));
    EXPECT_EQ(m_view->ItemIndex(), 2);
    // The same handler does fire on an item, so the earlier count of zero is not due to a dead
    // handler.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, OnItem(0));
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(ListViewTest, ItHasNoBorderAndNoBevelsWhileTheyAreSuppressed)
{
    EXPECT_EQ(m_view->FrameBorderStyle(), int(bsNone));
    EXPECT_EQ(m_view->BevelInner(), bvNone);
    EXPECT_EQ(m_view->BevelOuter(), bvRaised);
    m_view->SetFrameBorderStyle(bsSingle);
    EXPECT_EQ(m_view->FrameBorderStyle(), int(bsSingle));

    SetSuppressBevels(true);
    SetSuppressBorders(true);
    // A new view is needed to see the switches at creation; later setters are ignored as well.
    TZBXListView suppressed;
    EXPECT_EQ(suppressed.BevelOuter(), bvNone);
    suppressed.SetBevelOuter(bvLowered);
    suppressed.SetFrameBorderStyle(bsSingle);
    EXPECT_EQ(suppressed.BevelOuter(), bvNone);
    EXPECT_EQ(suppressed.FrameBorderStyle(), int(bsNone));
}

} // namespace
