#include "ScrollBox.h"
#include "StdCtrls.h"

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
    EXPECT_EQ(edit->Parent(), box->ClientArea());
    EXPECT_EQ(edit->ParentControl(), box);
    EXPECT_GE(box->ClientArea()->height(), 321);
    EXPECT_GE(box->ClientArea()->width(), 121);
    window.show();
    const int line = box->LineHeight();
    box->ScrollLines(2);
    EXPECT_EQ(box->VertScrollPosition(), 2 * line);
}
