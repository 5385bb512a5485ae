/*
 * Checks that a scroll box places its children on an inner area which grows and shrinks to hold
 * them. Growth must show as soon as a child's bounds change, while shrinking is checked only after
 * pending events have been handled.
 */
#include "ScrollBox.h"
#include "StdCtrls.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(ScrollBox, ChildrenGoOnTheScrolledAreaWhichHoldsThem)
{
    TWinControl window;
    auto *box = new TScrollBox(&window);
    box->SetParent(&window);
    box->SetBounds(0, 0, 100, 80);
    auto *edit = new TEdit(&window);
    edit->SetParent(box);
    edit->SetBounds(0, 300, 121, 21);
    // The child has two parents: Parent is the inner area it sits on, ParentControl the box it was
    // given to.
    EXPECT_EQ(edit->Parent(), box->ClientArea());
    EXPECT_EQ(edit->ParentControl(), box);
    // The edit ends at 300 + 21 = 321 down and 121 across, beyond the box's 100 × 80.
    EXPECT_GE(box->ClientArea()->height(), 321);
    EXPECT_GE(box->ClientArea()->width(), 121);
    window.show();
    const int line = box->LineHeight();
    box->ScrollLines(2);
    EXPECT_EQ(box->VertScrollPosition(), 2 * line);
}

TEST(ScrollBox, TheClientAreaShrinksBackWhenTheFarthestChildMovesInOrHides)
{
    TWinControl window;
    auto *box = new TScrollBox(&window);
    box->SetParent(&window);
    box->SetBounds(0, 0, 100, 80);
    auto *near = new TEdit(&window);
    near->SetParent(box);
    near->SetBounds(0, 0, 60, 21);
    auto *far = new TEdit(&window);
    far->SetParent(box);
    far->SetBounds(0, 300, 121, 21);
    ASSERT_GE(box->ClientArea()->height(), 321);

    far->SetBounds(0, 30, 60, 21);
    // The area may shrink later than the move, so queued events are delivered before measuring.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_LT(box->ClientArea()->height(), 100);
    EXPECT_LT(box->ClientArea()->width(), 121);

    far->SetBounds(0, 500, 60, 21);
    EXPECT_GE(box->ClientArea()->height(), 521) << "growth is seen at once";
    // A hidden child no longer counts, which leaves the near edit, ending at 21, as the farthest.
    far->hide();
    QCoreApplication::processEvents();
    EXPECT_LT(box->ClientArea()->height(), 100);
}
