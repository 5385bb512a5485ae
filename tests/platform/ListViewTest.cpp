/*
 * Checks a list view in report style: its columns, items and sub items, and how it finds items by
 * index and by position. Items are handled through the pointers AddItem returns, and the tests
 * check that such a pointer keeps naming its item while its index changes.
 */
#include "ListView.h"

#include "Exceptions.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ListView, TheReportViewShowsColumnsCaptionsAndSubItems)
{
    TListView view;
    view.SetViewStyle(vsReport);
    auto *name = view.Columns().Add();
    name->SetCaption(QStringLiteral("Name"));
    name->SetWidth(120);
    view.Columns().Add()->SetCaption(QStringLiteral("Type"));
    view.AddItem(QStringLiteral("ID"), {QStringLiteral("INTEGER")});
    // One sub item more than there are columns for; it is kept all the same.
    TListItem *second = view.AddItem(QStringLiteral("NAME"), {QStringLiteral("VARCHAR"), QStringLiteral("extra")});
    view.show();

    EXPECT_FALSE(view.isHeaderHidden());
    EXPECT_EQ(view.headerItem()->text(1), "Type");
    EXPECT_EQ(view.columnWidth(0), 120);
    EXPECT_EQ(view.ItemCount(), 2);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(second->SubItems(), QStringList({"VARCHAR", "extra"}));
    second->SetSubItems({QStringLiteral("CHAR")});
    EXPECT_EQ(second->SubItems().value(0), "CHAR");
    EXPECT_THROW(view.Items(2), EListError);

    view.SetItemIndex(1);
    EXPECT_EQ(view.Selected(), second);
    // The second item moves up from index 1 to 0, and its pointer stays good.
    view.DeleteItem(0);
    EXPECT_EQ(view.ItemCount(), 1);
    EXPECT_EQ(view.Items(0), second);
    EXPECT_EQ(second->Index(), 0);
}

TEST(ListView, HitTestAndDoubleClicksOnTheList)
{
    TListView view;
    view.SetViewStyle(vsReport);
    view.Columns().Add()->SetCaption(QStringLiteral("Name"));
    TListItem *first = view.AddItem(QStringLiteral("A"));
    view.AddItem(QStringLiteral("B"));
    view.show();

    const QRect rowRect = view.visualItemRect(first->Row());
    // Qt gives the rectangle relative to the viewport, while GetItemAt counts from the list's own
    // corner, header included.
    const QPoint onFirst = view.viewport()->mapTo(&view, rowRect.center());
    EXPECT_EQ(view.GetItemAt(onFirst.x(), onFirst.y()), first);
    // Three pixels above the lower edge, well below the two rows.
    const QPoint below = view.viewport()->mapTo(&view, QPoint(5, view.viewport()->height() - 3));
    EXPECT_EQ(view.GetItemAt(below.x(), below.y()), nullptr);

    int doubleClicks = 0;
    view.OnDblClick = [&](QObject *) { ++doubleClicks; };
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, rowRect.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, view.viewport()->height() - 3));
    // The click on the empty area counts too.
    EXPECT_EQ(doubleClicks, 2);
}

} // namespace
