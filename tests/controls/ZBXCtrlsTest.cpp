/*
 * These tests pin down the library's own edit, combo, memo, spin, label, list and check list
 * controls by driving them through their public methods and through simulated mouse and key
 * events. The text rules run on controls that are never shown, mostly as tables of input and
 * expected result. Focus colours and read-only clicks need a shown, active form, which fixtures
 * derived from ControlsTest build in SetUp. Label placement is a typed suite, so the same geometry
 * is checked for several control classes.
 */
#include "ControlsFixture.h"

#include "FormatSettings.h"
#include "Forms.h"
#include "ZBXCheckLst.h"
#include "ZBXCtrls.h"
#include "ZBXMask.h"

#include "FormTestSupport.h"

#include <QTest>

#include <memory>

TEST(ZBXListBox, TextDelimitedJoinsTheItemsWithoutALeadingSeparator)
{
    // A separator is written only once there is text in front of it. So "a", "", "b" gives "a;;b",
    // but "", "b" gives just "b": a leading empty item leaves no trace in the result.
    const std::pair<QStringList, QString> cases[] = {
        {{"a", "", "b"}, "a;;b"}, {{"", "b"}, "b"}, {{}, ""}, {{"a"}, "a"}, {{"a", ""}, "a;"},
    };
    TZBXListBox list;
    for (const auto &[items, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        // Assign replaces the items of the case before, so one list serves the whole table.
        list.Items().Assign(items);
        EXPECT_EQ(list.TextDelimited(), expected);
    }
}

TEST(ZBXListBox, WritingTextDelimitedKeepsInnerEmptyPiecesOnly)
{
    // A final separator closes the last piece instead of opening an empty one: "a;b;" gives two
    // items, and ";" gives one empty item. Empty pieces at the start or in the middle are kept.
    const std::pair<QString, QStringList> cases[] = {
        {"a;b;", {"a", "b"}}, {";", {""}}, {"", {}}, {"a;;b", {"a", "", "b"}}, {";b", {"", "b"}},
    };
    TZBXListBox list;
    // This item must be gone after the first case, which shows that writing replaces the items and
    // does not append to them.
    list.Items().Add(QStringLiteral("old"));
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        list.SetTextDelimited(text);
        EXPECT_EQ(list.Items().ToStringList(), expected);
    }
    // The last case left the items "" and "b". Reading them back gives "b" and not ";b", so
    // writing and then reading is not a lossless round trip.
    EXPECT_EQ(list.property("TextDelimited").toString(), QStringLiteral("b"));
}

TEST(ZBXListBox, DefaultDrawItemDrawsTheStandardLookAndKeepsTheHandler)
{
    TZBXListBox list;
    list.SetStyle(lbOwnerDrawFixed);
    list.SetBounds(0, 0, 120, 80);
    list.Items().Add(QStringLiteral("a"));
    list.show();
    // Pending paint events are handled before the handler is assigned, so they cannot add to the
    // count below.
    QApplication::processEvents();
    int calls = 0;
    list.OnDrawItem = [&](TListBox *, int index, const QRect &rect, TOwnerDrawState state) {
        ++calls;
        list.DefaultDrawItem(index, rect, state);
    };
    // Grabbing renders the viewport within this call, so the handler has already run for the
    // single item when the count is checked.
    const QImage image = list.viewport()->grab().toImage();
    EXPECT_EQ(calls, 1) << "the standard drawing does not call the handler again";
    EXPECT_TRUE(list.OnDrawItem);
    EXPECT_NE(image.pixelColor(list.ItemRect(0).topLeft() + QPoint(1, 1)), QColor());

    // Outside painting the drawing raises; the handler comes back all the same.
    EXPECT_THROW(list.DefaultDrawItem(0, QRect(0, 0, 10, 10), {}), Exception);
    EXPECT_TRUE(list.OnDrawItem);
}

TEST(ZBXMemo, BlanksAndLineBreaksAloneAreEmpty)
{
    // Spaces, tabs and line breaks count as nothing in any mixture, while a single other
    // character, as in "\n x \n", makes the memo non-empty.
    const std::pair<QString, bool> cases[] = {
        {"", true}, {"   ", true}, {"\n\n", true}, {" \n\t\n ", true}, {"\n x \n", false}, {"a", false},
    };
    TZBXMemo memo;
    for (const auto &[text, empty] : cases) {
        SCOPED_TRACE(text.toStdString());
        memo.SetText(text);
        EXPECT_EQ(memo.IsEmpty(), empty);
    }
}

TEST(ZBXCtrls, EachControlSaysWhenItIsEmpty)
{
    TZBXEdit edit;
    TZBXComboBox combo;
    TZBXSpinEdit spin;
    TZBXListBox list;
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_TRUE(combo.IsEmpty());
    // The text is cleared explicitly here, whereas the edit and the combo box are expected to be
    // empty as constructed.
    spin.SetText(QString());
    EXPECT_TRUE(spin.IsEmpty());
    spin.SetText(QStringLiteral("5"));
    EXPECT_FALSE(spin.IsEmpty());
    list.Items().Add(QStringLiteral("a"));
    EXPECT_TRUE(list.IsEmpty()) << "a list box's window text is its caption";
    edit.SetText(QStringLiteral("x"));
    combo.SetText(QStringLiteral("x"));
    EXPECT_FALSE(edit.IsEmpty());
    EXPECT_FALSE(combo.IsEmpty());
}

TEST(ZBXCtrls, TheSpinEditPublishesItsFrameAndTheLabelIsTransparent)
{
    TZBXSpinEdit spin;
    EXPECT_EQ(spin.BevelInner(), bvRaised);
    EXPECT_EQ(spin.BevelOuter(), bvLowered);
    EXPECT_EQ(spin.FrameBorderStyle(), int(bsSingle));
    EXPECT_EQ(spin.BevelKind(), bkNone);
    EXPECT_TRUE(spin.property("BevelInner").isValid());
    TZBXLabel label;
    EXPECT_TRUE(label.Transparent());
    TZBXEdit edit;
    EXPECT_EQ(edit.property("OriginalColor").value<TColor>(), edit.Color());
}

namespace {

// A library control on a shown form beside a plain edit that takes the focus away.
class ZBXFocus : public ControlsTest
{
protected:
    // The base fixture is set up first, then the form, then the edit that the form owns. The form
    // is not shown yet; Place does that once the control under test is on it.
    void SetUp() override
    {
        ControlsTest::SetUp();
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 400, 300);
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 10, 100, 21);
    }

    // Creates the control under test on the form, shows the form and parks the focus on the other
    // edit. A later SetFocus on the returned control is therefore a real focus change. The form
    // owns the control.
    template <typename T>
    T *Place()
    {
        auto *control = new T(form.get());
        control->SetParent(form.get());
        control->SetBounds(10, 80, 121, 21);
        // This is the colour the tests expect to find again after the focus has left.
        control->SetColor(clWindow);
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a pointer.
        EXPECT_TRUE(ShowActive(*form));
        other->SetFocus();
        return control;
    }

    std::unique_ptr<TForm> form;
    TEdit *other = nullptr;
};

} // namespace

TEST_F(ZBXFocus, AnEditTakesTheStylesInfoColourUnderEveryStyle)
{
    for (const char *style : {"Windows", "Windows10 Dark"}) {
        SCOPED_TRACE(style);
        // The style is switched before the edit is created, so each round starts with an edit made
        // under the style it tests.
        ASSERT_TRUE(TStyleManager::TrySetStyle(QString::fromLatin1(style)));
        auto *edit = Place<TZBXEdit>();
        edit->SetFocus();
        ASSERT_TRUE(edit->Focused());
        // The expected colour is mapped through the active style, so the same line holds for the
        // light and the dark style. The colour after leaving is compared unmapped.
        EXPECT_EQ(edit->Color(), StyleMappedColor(clInfoBk));
        other->SetFocus();
        EXPECT_EQ(edit->Color(), clWindow);
        // The next round places a new edit at the same bounds on the same form, so this one has to
        // go first.
        delete edit;
    }
}

TEST_F(ZBXFocus, ASpinEditTakesTheFocusColourToo)
{
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows10 Dark")));
    auto *spin = Place<TZBXSpinEdit>();
    spin->SetFocus();
    ASSERT_TRUE(spin->Focused());
    EXPECT_EQ(spin->Color(), StyleMappedColor(clInfoBk));
    other->SetFocus();
    EXPECT_EQ(spin->Color(), clWindow);
}

// Unlike the edit and the spin edit, the combo box shows the same colour with and without the
// focus.
TEST_F(ZBXFocus, AComboBoxKeepsItsColour)
{
    auto *combo = Place<TZBXComboBox>();
    combo->SetFocus();
    ASSERT_TRUE(combo->Focused());
    EXPECT_EQ(combo->Color(), clWindow);
    other->SetFocus();
    EXPECT_EQ(combo->Color(), clWindow);
}

namespace {

// The label of each library control placed beside it, as every bound control's is.
template <typename T>
class ZBXPlacement : public ControlsTest
{
protected:
    // The window is never shown, as placement needs only bounds and parents. The label's size is
    // fixed before the control receives its parent and bounds, so the positions can be computed
    // from known numbers.
    void SetUp() override
    {
        ControlsTest::SetUp();
        window = std::make_unique<TWinControl>();
        window->SetBounds(0, 0, 400, 300);
        control = new T(window.get());
        label = control->BoundLabel();
        // With automatic sizing the label's size would follow its caption and font, and the 40 by
        // 13 used in the expected values would not hold.
        label->SetAutoSize(false);
        label->SetBounds(0, 0, 40, 13);
        control->SetParent(window.get());
        control->SetBounds(100, 50, 120, 21);
    }

    std::unique_ptr<TWinControl> window;
    // Owned by the window. The label is obtained from the control and not created here, so neither
    // pointer is deleted by the fixture.
    T *control = nullptr;
    TZBXBoundLabel *label = nullptr;
};

using PlacedControls = ::testing::Types<TZBXEdit, TZBXComboBox, TZBXMemo, TZBXListBox, TZBXCheckListBox>;
// Each typed test below runs once for each of the five listed classes. A class added to the list
// has to offer BoundLabel, SetBoundCaption and SetAlign.
TYPED_TEST_SUITE(ZBXPlacement, PlacedControls);

} // namespace

TYPED_TEST(ZBXPlacement, EveryPositionPlacesTheLabelBesideTheControl)
{
    // The values follow from a control at 100,50 sized 120 by 21, a label of 40 by 13 and a gap of
    // 1. Above is 50 - 13 - 1 = 36, below 50 + 21 + 1 = 72, left 100 - 40 - 1 = 59, right 100 +
    // 120 + 1 = 221. Centred is 100 + (120 - 40) / 2 = 140, right-aligned 100 + 120 - 40 = 180,
    // middle 50 + (21 - 13) / 2 = 54 and bottom-aligned 50 + 21 - 13 = 58.
    const std::pair<TZBXLabelPosition, QPoint> cases[] = {
        {lpTopLeft, {100, 36}},     {lpTopCenter, {140, 36}},    {lpTopRight, {180, 36}},
        {lpBottomLeft, {100, 72}},  {lpBottomCenter, {140, 72}}, {lpBottomRight, {180, 72}},
        {lpLeftTop, {59, 50}},      {lpLeftMiddle, {59, 54}},    {lpLeftBottom, {59, 58}},
        {lpRightTop, {221, 50}},    {lpRightMiddle, {221, 54}},  {lpRightBottom, {221, 58}},
    };
    // The table assumes exactly these bounds. A control that chose its own height would shift the
    // lower and middle rows, so the test stops here in that case.
    ASSERT_EQ(this->control->BoundsRect(), QRect(100, 50, 120, 21));
    for (const auto &[position, expected] : cases) {
        SCOPED_TRACE(int(position));
        this->label->SetLabelPosition(position);
        EXPECT_EQ(QPoint(this->label->Left(), this->label->Top()), expected);
        EXPECT_EQ(this->label->Parent(), this->control->Parent());
    }
}

TYPED_TEST(ZBXPlacement, AClientAlignedControlLeavesRoomForItsCaption)
{
    this->control->SetBoundCaption(QStringLiteral("Name"));
    // The size is set again after the caption, so that the label is 13 high when the control is
    // aligned.
    this->label->SetBounds(0, 0, 40, 13);
    this->control->SetAlign(alClient);
    const QRect client = this->window->ClientRect();
    // The control gives up 14 pixels at the top: the label's height of 13 plus the gap of 1. The
    // label then sits exactly in the client area's corner.
    EXPECT_EQ(this->control->Top(), client.top() + 14);
    EXPECT_EQ(this->control->Height(), client.height() - 14);
    EXPECT_EQ(QPoint(this->label->Left(), this->label->Top()), QPoint(client.left(), client.top()));
}

TYPED_TEST(ZBXPlacement, AFontChangePlacesTheLabelAgain)
{
    // Moves the label away from its place, so that finding it at 100,36 afterwards, the top-left
    // position, proves it was placed again.
    this->label->SetBounds(0, 0, 40, 13);
    this->control->Font().SetHeight(-20);
    QApplication::processEvents();
    // TZBXEdit is the exception: for it the comparison must come out false, so a font change must
    // not bring its label back to 100,36.
    const bool placesAgain = !std::is_same_v<TypeParam, TZBXEdit>;
    EXPECT_EQ(QPoint(this->label->Left(), this->label->Top()) == QPoint(100, 36), placesAgain);
}

namespace {

// One mask with the text shown before any input, the keys typed and the text expected afterwards.
struct TMaskCase
{
    const char *Mask;
    QString EmptyEditText;
    const char *Typed;
    QString Text;
};

// Expected texts are written with "/" and ":" and converted here, because the edit shows the
// separators of the current format settings. With a date separator of "-", "25/12/2026" becomes
// "25-12-2026".
QString WithSeparators(const char *pattern)
{
    QString text = QString::fromLatin1(pattern);
    text.replace(u'/', FormatSettings().DateSeparator);
    text.replace(u':', FormatSettings().TimeSeparator);
    return text;
}

} // namespace

TEST_F(ControlsTest, TheFieldMasksShowBlanksAndKeepTheirLiterals)
{
    // Only the digits are typed, and the literals stay in place around them: "1430" becomes
    // "14:30". The hex masks turn letters to upper case, and unfilled positions stay as blanks, so
    // "c0" reads as "C0" followed by four blanks.
    const TMaskCase cases[] = {
        {"!99/99/9999;1; ", WithSeparators("  /  /    "), "25122026", WithSeparators("25/12/2026")},
        {"!99/99/9999 99:99;1; ", WithSeparators("  /  /       :  "), "251220261430",
         WithSeparators("25/12/2026 14:30")},
        {"!99/99/9999 99:99:99;1; ", WithSeparators("  /  /       :  :  "), "25122026143005",
         WithSeparators("25/12/2026 14:30:05")},
        {"!99:99;1; ", WithSeparators("  :  "), "1430", WithSeparators("14:30")},
        {"!99:99:99;1; ", WithSeparators("  :  :  "), "143005", WithSeparators("14:30:05")},
        {">aaaaaa;1; ", "      ", "ff00aB", "FF00AB"},
        {">aaaaaa;1; ", "      ", "c0", "C0    "},
    };
    for (const TMaskCase &maskCase : cases) {
        SCOPED_TRACE(maskCase.Mask);
        TZBXMaskEdit edit;
        edit.SetEditMask(QString::fromLatin1(maskCase.Mask));
        EXPECT_EQ(edit.EditText(), maskCase.EmptyEditText);
        // The separators are already visible at this point, but literals and blanks alone do not
        // count as content.
        EXPECT_TRUE(edit.IsEmpty());
        QTest::keyClicks(&edit, QString::fromLatin1(maskCase.Typed));
        EXPECT_EQ(edit.Text(), maskCase.Text);
        EXPECT_EQ(edit.property("Text").toString(), maskCase.Text);
        EXPECT_FALSE(edit.IsEmpty());
    }
}

namespace {

// A shown read-only check list box: item 0 checked, item 1 current.
class ReadOnlyCheckList : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 300, 200);
        list = new TZBXCheckListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(10, 10, 150, 120);
        for (const char *text : {"a", "b", "c"})
            list->Items().Add(QString::fromLatin1(text));
        // One checked box among unchecked ones lets the tests notice a wrong change in either
        // direction.
        list->SetChecked(0, true);
        // The current item is neither of the two whose boxes are clicked in the read-only test, so
        // a click that moved the selection would show.
        list->SetItemIndex(1);
        ASSERT_TRUE(ShowActive(*form));
        list->SetFocus();
    }

    // The middle of the check box, which takes up the first CheckWidth pixels of the item's row.
    QPoint OnBox(int index) const
    {
        const QRect item = list->ItemRect(index);
        return QPoint(item.left() + list->CheckWidth() / 2, item.center().y());
    }

    // Ten pixels to the right of the check box, within the same row.
    QPoint OnText(int index) const
    {
        const QRect item = list->ItemRect(index);
        return QPoint(item.left() + list->CheckWidth() + 10, item.center().y());
    }

    std::vector<bool> States() const
    {
        std::vector<bool> states;
        for (int i = 0; i < list->Count(); ++i)
            states.push_back(list->Checked(i));
        return states;
    }

    std::unique_ptr<TForm> form;
    TZBXCheckListBox *list = nullptr;
};

} // namespace

TEST_F(ReadOnlyCheckList, TheBoxesIgnoreClicksAndSpaceWhileReadOnly)
{
    list->SetReadOnly(true);
    // Item 0 is checked and item 2 is not, so both unchecking and checking are tried. The current
    // item must stay 1 as well: a click on a read-only box does not even select.
    for (int index : {0, 2}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, OnBox(index));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, OnBox(index));
    }
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ReadOnlyCheckList, AClickOnTheTextSelectsWhileReadOnly)
{
    list->SetReadOnly(true);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, OnText(2));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
}

// The counterpart of the read-only test: the same points and the same key do change the boxes, so
// the clicks there really hit them.
TEST_F(ReadOnlyCheckList, WritableBoxesTakeClicksAndSpace)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, OnBox(2));
    EXPECT_TRUE(list->Checked(2));
    // Makes the unchecked item 1 current, so that the space key acts on it whatever the click did
    // to the selection.
    list->SetItemIndex(1);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(list->Checked(1));
}

TEST_F(ControlsTest, CheckAllAndUncheckAllReachDisabledItems)
{
    TZBXCheckListBox list;
    for (const char *text : {"a", "b"})
        list.Items().Add(QString::fromLatin1(text));
    list.SetItemEnabled(1, false);
    // Read-only holds back the user's clicks and keys but not calls from the program, and a
    // disabled item is reached by them too.
    list.SetReadOnly(true);
    list.CheckAll();
    EXPECT_TRUE(list.Checked(0) && list.Checked(1));
    list.UncheckAll();
    EXPECT_FALSE(list.Checked(0) || list.Checked(1));
}
