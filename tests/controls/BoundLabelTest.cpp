/*
 * Checks where a label bound to an edit lands, how it follows the edit's moves, visibility, parent
 * and caption, and how focus changes the colour of some edits. The label tests share a window, an
 * edit at (100, 50) of 120 by 21 and a label held at 40 by 13, and their expected coordinates are
 * worked out from those figures. The colour tests use a shown, active form instead, because focus
 * has to move between two edits there.
 */
#include "BoundTestEdit.h"
#include "ControlsFixture.h"

#include "Forms.h"

#include "FormTestSupport.h"

#include <QTest>

#include <memory>

namespace {

class BoundLabel : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        window = std::make_unique<TWinControl>();
        window->SetBounds(0, 0, 400, 300);
        edit = new TBoundTestEdit(window.get());
        label = edit->BoundLabel();
        // Automatic sizing goes off before the size is set, so 40 by 13 stays in force and the
        // expected coordinates don't depend on font metrics.
        label->SetAutoSize(false);
        label->SetBounds(0, 0, 40, 13);
        edit->SetParent(window.get());
        edit->SetBounds(100, 50, 120, 21);
    }

    // Reads the corner straight after setting the position, so the label has to move within
    // SetLabelPosition itself.
    QPoint Placed(TZBXLabelPosition position)
    {
        label->SetLabelPosition(position);
        return QPoint(label->Left(), label->Top());
    }

    // The window is the edit's owner and the label comes from the edit, so the two raw pointers
    // are not deleted here.
    std::unique_ptr<TWinControl> window;
    TBoundTestEdit *edit = nullptr;
    TZBXBoundLabel *label = nullptr;
};

} // namespace

TEST_F(BoundLabel, EveryPositionPlacesTheLabelBesideTheControl)
{
    // The label keeps a gap of 1 from the edit. Above it the top is 50 - 13 - 1 = 36, below it 50
    // + 21 + 1 = 72; on the left the x is 100 - 40 - 1 = 59, on the right 100 + 120 + 1 = 221.
    // Centring gives 100 + (120 - 40) / 2 = 140 across and 50 + (21 - 13) / 2 = 54 down.
    const std::pair<TZBXLabelPosition, QPoint> cases[] = {
        {lpTopLeft, {100, 36}},     {lpTopCenter, {140, 36}},    {lpTopRight, {180, 36}},
        {lpBottomLeft, {100, 72}},  {lpBottomCenter, {140, 72}}, {lpBottomRight, {180, 72}},
        {lpLeftTop, {59, 50}},      {lpLeftMiddle, {59, 54}},    {lpLeftBottom, {59, 58}},
        {lpRightTop, {221, 50}},    {lpRightMiddle, {221, 54}},  {lpRightBottom, {221, 58}},
    };
    for (const auto &[position, expected] : cases) {
        SCOPED_TRACE(int(position));
        EXPECT_EQ(Placed(position), expected);
        EXPECT_EQ(label->Width(), 40);
        EXPECT_EQ(label->Height(), 13);
        EXPECT_EQ(label->Parent(), edit->Parent());
    }
}

TEST_F(BoundLabel, TopOffSetMovesOnlyTheTopPositions)
{
    // The offset is added to the usual top, 36 + 22 = 58, while the bottom position stays at 72.
    label->TopOffSet = 22;
    EXPECT_EQ(Placed(lpTopLeft), QPoint(100, 58));
    EXPECT_EQ(Placed(lpBottomLeft), QPoint(100, 72));
}

TEST_F(BoundLabel, HalvesRoundToTheEvenNeighbour)
{
    // An odd width leaves (121 - 40) / 2 = 40.5, which becomes 40 and gives 140; rounding the half
    // up would give 141.
    edit->SetBounds(100, 50, 121, 21);
    EXPECT_EQ(Placed(lpTopCenter).x(), 140);
}

TEST_F(BoundLabel, AutoSizeAlignsTheTextToTheSide)
{
    label->SetAutoSize(true);
    // The text is justified towards the edit: a label on the left ends its text at the edit, one
    // on the right starts it there.
    const std::pair<TZBXLabelPosition, TAlignment> cases[] = {
        {lpTopCenter, taCenter}, {lpLeftTop, taRightJustify}, {lpRightBottom, taLeftJustify}};
    for (const auto &[position, alignment] : cases) {
        label->SetLabelPosition(position);
        EXPECT_EQ(label->Alignment(), alignment);
    }
}

TEST_F(BoundLabel, TheLabelFollowsTheControlsMoves)
{
    label->SetLabelPosition(lpLeftTop);
    edit->SetBounds(150, 80, 120, 21);
    EXPECT_EQ(QPoint(label->Left(), label->Top()), QPoint(109, 80));
}

TEST_F(BoundLabel, TheSameCaptionTwicePlacesTheLabelOnce)
{
    edit->SetBoundCaption(QStringLiteral("Name"));
    EXPECT_EQ(label->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(edit->BoundCaption(), QStringLiteral("Name"));
    // Moving the label away by hand shows whether the next caption places it again: the same text
    // leaves it at (0, 0), a different one brings it back to (100, 36).
    label->SetBounds(0, 0, 40, 13);
    edit->SetBoundCaption(QStringLiteral("Name"));
    EXPECT_EQ(QPoint(label->Left(), label->Top()), QPoint(0, 0));
    edit->SetBoundCaption(QStringLiteral("Code"));
    EXPECT_EQ(QPoint(label->Left(), label->Top()), QPoint(100, 36));
}

TEST_F(BoundLabel, HidingAndShowingTheControlHidesAndShowsItsLabel)
{
    edit->SetBoundCaption(QStringLiteral("Name"));
    EXPECT_TRUE(label->Visible());
    edit->Hide();
    EXPECT_FALSE(label->Visible());
    edit->Show();
    EXPECT_TRUE(label->Visible());
    // Until the window is shown, Visible() can be true while Qt's isVisible() is false, because
    // isVisible() also needs the ancestors on screen. Both are checked for that reason.
    window->show();
    EXPECT_TRUE(label->isVisible());
    edit->Hide();
    EXPECT_FALSE(label->isVisible());
}

TEST_F(BoundLabel, TheLabelMovesWithTheControlToANewParent)
{
    auto *panel = new TWinControl(window.get());
    panel->SetParent(window.get());
    panel->SetBounds(0, 0, 300, 200);
    // Coordinates are relative to the parent, so the edit is still at (100, 50) inside the panel
    // and the label's place is unchanged.
    edit->SetParent(panel);
    EXPECT_EQ(label->Parent(), panel);
    EXPECT_EQ(QPoint(label->Left(), label->Top()), QPoint(100, 36));
}

TEST_F(BoundLabel, AClickOnTheLabelFocusesItsControl)
{
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetBounds(0, 0, 400, 300);
    auto *other = new TEdit(form.get());
    other->SetParent(form.get());
    auto *bound = new TBoundTestEdit(form.get());
    bound->SetParent(form.get());
    bound->SetBounds(100, 50, 120, 21);
    bound->SetBoundCaption(QStringLiteral("Name"));
    ASSERT_TRUE(ShowActive(*form));
    // Focus starts on another edit, so the bound edit can gain it only through the click on its
    // label.
    other->SetFocus();
    ASSERT_TRUE(other->Focused());
    QTest::mouseClick(bound->BoundLabel(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(bound->Focused());
}

TEST_F(BoundLabel, AClientAlignedControlLeavesRoomForItsCaption)
{
    edit->SetBoundCaption(QStringLiteral("Name"));
    label->SetBounds(0, 0, 40, 13);
    edit->SetAlign(alClient);
    // The caption takes the label's height and the gap, 13 + 1 = 14, from the top of the client
    // area; the width is not reduced.
    const QRect client = window->ClientRect();
    EXPECT_EQ(edit->Top(), client.top() + 14);
    EXPECT_EQ(edit->Height(), client.height() - 14);
    EXPECT_EQ(edit->Width(), client.width());

    edit->SetBoundCaption(QString());
    window->Realign();
    EXPECT_EQ(edit->BoundsRect(), client);
}

TEST_F(BoundLabel, AnEmptyEditSaysSo)
{
    // Read by name through the meta-object. An unknown property would give an invalid value that
    // converts to false, so this line also proves that the property exists.
    EXPECT_TRUE(edit->property("IsEmpty").toBool());
    edit->SetText(QStringLiteral("x"));
    EXPECT_FALSE(edit->property("IsEmpty").toBool());
    EXPECT_EQ(edit->property("BoundLabel").value<TZBXBoundLabel *>(), label);
}

TEST_F(BoundLabel, TheLabelTakesTheControlsFontOnlyWhenItGetsAParent)
{
    auto *other = new TBoundTestEdit(window.get());
    // The height is set before the parent, so the label picks it up when it is parented; the later
    // change to -9 does not reach it.
    other->Font().SetHeight(-20);
    other->SetParent(window.get());
    EXPECT_EQ(other->BoundLabel()->Font().Height(), -20);
    other->Font().SetHeight(-9);
    EXPECT_EQ(other->BoundLabel()->Font().Height(), -20);
}

namespace {

// Two edits on a shown form, the second taking the focus colour.
class FocusColour : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 400, 300);
        plain = new TBoundTestEdit(form.get());
        plain->SetParent(form.get());
        plain->SetBounds(10, 30, 121, 21);
        colored = new TFocusColoredTestEdit(form.get());
        colored->SetParent(form.get());
        colored->SetBounds(10, 80, 121, 21);
        // Both edits start from the same known colour, which the tests expect to find again after
        // focus has left.
        colored->SetColor(clWindow);
        plain->SetColor(clWindow);
        // Focus can move only in an active window. A failure here is fatal, so the test body is
        // then skipped.
        ASSERT_TRUE(ShowActive(*form));
        plain->SetFocus();
    }

    std::unique_ptr<TForm> form;
    TBoundTestEdit *plain = nullptr;
    TFocusColoredTestEdit *colored = nullptr;
};

} // namespace

TEST_F(FocusColour, EnteringTakesTheInfoColourAndLeavingRestoresIt)
{
    colored->SetFocus();
    ASSERT_TRUE(colored->Focused());
    EXPECT_EQ(colored->Color(), clInfoBk);
    plain->SetFocus();
    EXPECT_EQ(colored->Color(), clWindow);
    EXPECT_EQ(plain->Color(), clWindow) << "only the focus-coloured edits change";
}

TEST_F(FocusColour, UnderACustomStyleTheColourIsTheStylesInfoBackground)
{
    // The base fixture's TearDown resets the style, so the change does not reach the next test.
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows10 Dark")));
    colored->SetFocus();
    EXPECT_EQ(colored->Color(), TStyleManager::GetSystemColor(clInfoBk));
    // The edit holds the style's resolved colour while focused, not the system colour constant,
    // yet gets the clWindow constant back on leaving.
    EXPECT_FALSE(IsSystemColor(colored->Color()));
    plain->SetFocus();
    EXPECT_EQ(colored->Color(), clWindow);
}
