/*
 * Exercises the mask, memo, combo, list and spin controls through their program interface and
 * through simulated keys, clicks and drops. Mask translation is checked first as plain text, then
 * on a live edit, where the displayed text and the value handed to the program differ. Several
 * list tests show the widget and process events first, because they take item rectangles from the
 * laid out list to aim clicks and check pixels.
 */
#include "CheckLst.h"
#include "Mask.h"
#include "Memo.h"
#include "Spin.h"
#include "StdLists.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

TEST(QtInputMask, EveryMaskCharacterHasItsQtCounterpart)
{
    // Qt swaps the digits: its 9 demands a digit and its 0 allows a blank. A mask that names no
    // blank character gets ";_". In "99;1; " the middle field leaves no trace and the last gives
    // the blank, hence "00; ". A leading "!" is dropped, "<>" becomes Qt's "!", and "_" turns into
    // a literal space. H is a literal here but a mask character to Qt, so it gains a backslash.
    const std::pair<const char *, const char *> cases[] = {
        {"0", "9;_"},   {"9", "0;_"},   {"#", "#;_"},   {"L", "A;_"},     {"l", "a;_"},
        {"A", "N;_"},   {"a", "n;_"},   {"C", "X;_"},   {"c", "x;_"},     {">Ll<L", ">Aa<A;_"},
        {">L<>l", ">A!a;_"}, {"!99", "00;_"}, {"(9)", "(0);_"}, {"\\A9", "\\A0;_"}, {"H9", "\\H0;_"},
        {"99:99", "00:00;_"}, {"99/99", "00/00;_"}, {"9_9", "0 0;_"}, {"99;1; ", "00; "}, {"99;0;*", "00;*"},
        {"", ""},
    };
    for (const auto &[mask, expected] : cases) {
        // Names the mask in a failure message, since the cases share one assertion.
        SCOPED_TRACE(mask);
        EXPECT_EQ(QtInputMask(QString::fromLatin1(mask)), QString::fromLatin1(expected));
    }
}

TEST(MaskEdit, TheBlankCharacterFillsTheEmptyPositionsAndTextTakesBlanksAsSpaces)
{
    TMaskEdit edit;
    // The 1 keeps the literals in Text, and the last field makes "_" the blank character.
    edit.SetEditMask(QStringLiteral("99-99;1;_"));
    EXPECT_EQ(edit.EditText(), QStringLiteral("__-__"));
    // Both texts are five characters long: the dash stays, and each blank that shows as "_" reads
    // as a space.
    EXPECT_EQ(edit.Text(), QStringLiteral("  -  "));
    EXPECT_TRUE(edit.IsMaskEmpty());
    QTest::keyClicks(&edit, QStringLiteral("12"));
    EXPECT_EQ(edit.EditText(), QStringLiteral("12-__"));
    EXPECT_EQ(edit.Text(), QStringLiteral("12-  "));
    EXPECT_FALSE(edit.IsMaskEmpty());
}

TEST(MaskEdit, WithoutSavedLiteralsTextHoldsTheInputAlone)
{
    TMaskEdit edit;
    edit.SetEditMask(QStringLiteral("99-99;0;_"));
    // The third digit skips the dash. With 0 in the middle field, Text leaves out both the dash
    // and the open position, so "12-3_" reads as "123".
    QTest::keyClicks(&edit, QStringLiteral("123"));
    EXPECT_EQ(edit.EditText(), QStringLiteral("12-3_"));
    EXPECT_EQ(edit.Text(), QStringLiteral("123"));
}

TEST(MaskEdit, SettingTextPlacesTheValueIntoTheMask)
{
    TMaskEdit edit;
    edit.SetEditMask(QStringLiteral("!99/99/9999;1; "));
    edit.SetText(QStringLiteral("25/12/2026"));
    EXPECT_EQ(edit.Text(), QStringLiteral("25/12/2026"));
    // An empty mask makes it a plain edit again, which takes letters as they come.
    edit.SetEditMask(QString());
    edit.SetText(QStringLiteral("free"));
    EXPECT_EQ(edit.Text(), QStringLiteral("free"));
}

TEST(Memo, LinesReadAndChangeTheText)
{
    TMemo memo;
    EXPECT_EQ(memo.Lines().Count(), 0);
    // The closing line break ends the second line and starts no third.
    memo.SetText(QStringLiteral("a\nb\n"));
    ASSERT_EQ(memo.Lines().Count(), 2);
    EXPECT_EQ(memo.Lines().Get(1), QStringLiteral("b"));
    // The lines go from a, b to a, c, then a, c, d, then z, a, c, d. After these changes Text has
    // no closing line break.
    memo.Lines().Put(1, QStringLiteral("c"));
    memo.Lines().Add(QStringLiteral("d"));
    memo.Lines().Insert(0, QStringLiteral("z"));
    EXPECT_EQ(memo.Text(), QStringLiteral("z\na\nc\nd"));
    memo.Lines().Delete(0);
    EXPECT_EQ(memo.Text(), QStringLiteral("a\nc\nd"));
    // Three lines are left, 0 to 2, so 3 is the first index past the end.
    EXPECT_THROW(memo.Lines().Get(3), EListError);
    memo.Lines().Clear();
    EXPECT_EQ(memo.Text(), QString());
}

TEST(Memo, DroppedFilesAreNotInsertedButTextIs)
{
    TMemo memo;
    memo.SetBounds(0, 0, 200, 100);
    // In a Qt scroll area the viewport receives the drag events. The enter event goes first, as in
    // a real drag.
    const auto dropOn = [&memo](const QMimeData &data) {
        const QPoint point(10, 10);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo.viewport(), &enter);
        QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo.viewport(), &drop);
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    // The path is offered as text too, so an empty memo proves that the files were refused, not
    // that there was nothing to insert.
    files.setText(QStringLiteral("file:///tmp/a.txt"));
    dropOn(files);
    EXPECT_EQ(memo.Text(), QString());
    QMimeData text;
    text.setText(QStringLiteral("words"));
    dropOn(text);
    EXPECT_EQ(memo.Text(), QStringLiteral("words"));
}

TEST(ComboBox, ItemsAndTextFollowTheStyle)
{
    TComboBox combo;
    combo.Items().Add(QStringLiteral("one"));
    int tag = 7;
    combo.Items().AddObject(QStringLiteral("two"), &tag);
    EXPECT_EQ(combo.Items().Objects(1), &tag);
    combo.SetText(QStringLiteral("typed"));
    EXPECT_EQ(combo.Text(), QStringLiteral("typed"));
    // In this style the text picks an item: "two" selects index 1, and "none", which matches no
    // item, clears the choice instead of leaving the old one.
    combo.SetStyle(csDropDownList);
    combo.SetText(QStringLiteral("two"));
    EXPECT_EQ(combo.ItemIndex(), 1);
    combo.SetText(QStringLiteral("none"));
    EXPECT_EQ(combo.ItemIndex(), -1);
}

namespace {

// Gives a visible list of three items with the pending events processed, so that item rectangles
// can be used at once for clicks and painting.
std::unique_ptr<TListBox> ShownList(TListBoxStyle style)
{
    auto list = std::make_unique<TListBox>();
    list->SetStyle(style);
    list->SetBounds(0, 0, 120, 120);
    for (const char *text : {"a", "b", "c"})
        list->Items().Add(QString::fromLatin1(text));
    list->show();
    QApplication::processEvents();
    return list;
}

} // namespace

TEST(ListBox, VariableItemsTakeTheHeightTheOwnerMeasures)
{
    // Built by hand instead of with ShownList, so that the measuring handler is in place before
    // the style is set and the items arrive.
    auto list = std::make_unique<TListBox>();
    // Gives heights of 10, 15 and 20 for the three items.
    list->OnMeasureItem = [](TListBox *, int index, int &height) { height = 10 + index * 5; };
    list->SetStyle(lbOwnerDrawVariable);
    list->SetBounds(0, 0, 120, 120);
    for (const char *text : {"a", "b", "c"})
        list->Items().Add(QString::fromLatin1(text));
    list->show();
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->ItemRect(i).height(), 10 + i * 5) << i;
    // The fixed style takes one height for its items, so the last one goes from its measured 20 to
    // 17.
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(17);
    QApplication::processEvents();
    EXPECT_EQ(list->ItemRect(2).height(), 17);
}

TEST(ListBox, AChoiceByTheMouseOrTheKeysClicksAndOneByTheProgramDoesNot)
{
    auto list = ShownList(lbStandard);
    int clicks = 0;
    list->OnClick = [&clicks](QObject *) { ++clicks; };
    list->SetItemIndex(0);
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(1).center());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, 2);
    // Item 2 is the last, so the key changes no choice and no click follows.
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(clicks, 2) << "the last item stays chosen";
}

TEST(ListBox, OwnerDrawingPaintsThroughTheCanvas)
{
    auto list = ShownList(lbOwnerDrawFixed);
    list->SetItemIndex(1);
    std::vector<std::pair<int, bool>> drawn;
    // Set after ShownList has processed its events, so the draws recorded here come from the grab
    // below, one for each item.
    list->OnDrawItem = [&drawn](TListBox *control, int index, const QRect &rect, TOwnerDrawState state) {
        drawn.emplace_back(index, state.testFlag(odSelected));
        control->Canvas().Brush().SetColor(clRed);
        control->Canvas().FillRect(rect);
    };
    const QImage image = list->viewport()->grab().toImage();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1], std::make_pair(1, true));
    EXPECT_EQ(drawn[0], std::make_pair(0, false));
    const QPoint inside = list->ItemRect(0).center();
    EXPECT_EQ(image.pixelColor(inside), QColor(Qt::red));
    // Outside OnDrawItem there is no canvas to hand out, so the call raises instead of returning
    // one.
    EXPECT_THROW(list->Canvas(), Exception) << "the canvas lives only while an item is drawn";
}

TEST(CheckListBox, TheBoxesHoldTheirStatesAndTheMouseOnABoxTogglesIt)
{
    auto list = std::make_unique<TCheckListBox>();
    list->SetBounds(0, 0, 120, 120);
    for (const char *text : {"a", "b"})
        list->Items().Add(QString::fromLatin1(text));
    list->show();
    QApplication::processEvents();
    EXPECT_FALSE(list->Checked(0));
    list->SetState(1, cbGrayed);
    EXPECT_EQ(list->State(1), cbGrayed);
    const QRect item = list->ItemRect(0);
    // Half the check width from the item's left edge is the middle of the box.
    const QPoint box(item.left() + list->CheckWidth() / 2, item.center().y());
    EXPECT_TRUE(list->IsOnCheckBox(box));
    // The same height but near the right edge, where a click belongs to the item and not to its
    // box.
    EXPECT_FALSE(list->IsOnCheckBox(QPoint(item.right() - 2, item.center().y())));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
    EXPECT_TRUE(list->Checked(0));
    list->SetItemEnabled(1, false);
    EXPECT_FALSE(list->ItemEnabled(1));
    EXPECT_THROW(list->Checked(2), EListError);
}

TEST(SpinEdit, TheValueStaysInTheRangeUnlessBothLimitsAreZero)
{
    TSpinEdit spin;
    // Both limits are still zero, which means no range, so even a negative value stays.
    spin.SetValue(-500);
    EXPECT_EQ(spin.Value(), -500);
    spin.SetMinValue(1);
    spin.SetMaxValue(10);
    // The range is now 1 to 10, so 50 is cut to 10, and the displayed text follows.
    spin.SetValue(50);
    EXPECT_EQ(spin.Value(), 10);
    EXPECT_EQ(spin.Text(), QStringLiteral("10"));
}
