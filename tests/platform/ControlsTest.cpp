/*
 * Covers what the controls have in common: alignment, anchors, margins and constraints, ownership,
 * inherited colour and font, and the path of keys, focus, clicks and errors. The layout tests
 * build small trees of plain controls with Panel and compare bounds after each change, without
 * showing a window. The key tests use a shown, active form with a focused edit, since keyboard
 * focus depends on it. Handlers take the key by reference, so what they write into it decides what
 * the next receiver gets.
 */
#include "Controls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include "FormTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain control on a parent, placed and aligned.
TWinControl *Panel(TControl &parent, TAlign align, const QRect &bounds)
{
    // The parent is both the owner and the widget parent, so it frees the control. The bounds are
    // set before the alignment, because an aligned control keeps its thickness from them: a top
    // control its height, a left one its width.
    auto *panel = new TWinControl(&parent);
    panel->SetParent(parent.Widget());
    panel->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    panel->SetAlign(align);
    return panel;
}

// An edit of the test's own, for the key steps.
class TTestEdit : public TControlOf<QLineEdit>
{
public:
    explicit TTestEdit(TComponentCore *owner) : TControlOf<QLineEdit>(owner) {}
};

// A 400 by 300 client with one child for each of four alignments, plus a button held by its right
// and bottom edges. The children belong to the client, which frees them.
struct TAlignFixture
{
    TAlignFixture()
    {
        client.SetBounds(0, 0, 400, 300);
        top = Panel(client, alTop, QRect(0, 0, 10, 30));
        bottom = Panel(client, alBottom, QRect(0, 0, 10, 40));
        left = Panel(client, alLeft, QRect(0, 0, 100, 10));
        rest = Panel(client, alClient, QRect(0, 0, 10, 10));
        button = Panel(client, alNone, QRect(300, 250, 80, 25));
        // The button ends at x 380 and y 275, so it keeps 20 pixels to the right edge and 25 to
        // the bottom one.
        button->SetAnchors(akRight | akBottom);
    }

    TWinControl client;
    TWinControl *top = nullptr;
    TWinControl *bottom = nullptr;
    TWinControl *left = nullptr;
    TWinControl *rest = nullptr;
    TWinControl *button = nullptr;
};

} // namespace

TEST(Controls, AlignPlacesTopBottomLeftClientInTheOriginalOrder)
{
    TAlignFixture form;
    // Top and bottom take the full width first, which leaves 300 - 30 - 40 = 230 in height. The
    // left control takes 100 of that band's width and the client control gets the other 300.
    EXPECT_EQ(form.top->BoundsRect(), QRect(0, 0, 400, 30));
    EXPECT_EQ(form.bottom->BoundsRect(), QRect(0, 260, 400, 40));
    EXPECT_EQ(form.left->BoundsRect(), QRect(0, 30, 100, 230));
    EXPECT_EQ(form.rest->BoundsRect(), QRect(100, 30, 300, 230));

    form.top->SetVisible(false);
    // A hidden control gives up its space: the left one moves up to 0 and grows to 300 - 40 = 260.
    EXPECT_EQ(form.left->BoundsRect(), QRect(0, 0, 100, 260));
    form.top->SetVisible(true);

    form.client.SetBounds(0, 0, 500, 400);
    EXPECT_EQ(form.top->BoundsRect(), QRect(0, 0, 500, 30));
    EXPECT_EQ(form.bottom->BoundsRect(), QRect(0, 360, 500, 40));
    EXPECT_EQ(form.left->BoundsRect(), QRect(0, 30, 100, 330));
    EXPECT_EQ(form.rest->BoundsRect(), QRect(100, 30, 400, 330));
    // Growth of 100 each way moves the button from 300, 250 to 400, 350 and leaves its size alone.
    EXPECT_EQ(form.button->BoundsRect(), QRect(400, 350, 80, 25));
}

TEST(Controls, AlignFollowsChildChangesAndDeletion)
{
    TAlignFixture form;
    form.top->SetHeight(50);
    // 300 - 50 - 40 leaves 210; once the bottom control is deleted, its 40 come back and make 250.
    EXPECT_EQ(form.left->BoundsRect(), QRect(0, 50, 100, 210));
    delete form.bottom;
    EXPECT_EQ(form.left->BoundsRect(), QRect(0, 50, 100, 250));
    form.left->SetAlign(alRight);
    // The width of 100 is kept on the change of side, so the control starts at 400 - 100 = 300 and
    // the client control takes the 300 on its left.
    EXPECT_EQ(form.left->BoundsRect(), QRect(300, 50, 100, 250));
    EXPECT_EQ(form.rest->BoundsRect(), QRect(0, 50, 300, 250));
}

TEST(Controls, MarginsPaddingAndConstraints)
{
    TWinControl client;
    client.SetBounds(0, 0, 400, 300);
    client.SetPadding({5, 5, 5, 5});
    auto *top = Panel(client, alTop, QRect(0, 0, 10, 30));
    top->SetAlignWithMargins(true);
    top->SetMargins({2, 3, 4, 6});
    auto *left = Panel(client, alLeft, QRect(0, 0, 10, 10));
    left->SetConstraints({.MinWidth = 50});
    // Padding leaves 390 by 290 starting at 5, 5. The margins, in the order left, top, right,
    // bottom, then give x 5 + 2, y 5 + 3 and width 390 - 2 - 4 = 384.
    EXPECT_EQ(top->BoundsRect(), QRect(7, 8, 384, 30));
    // The left control starts below the top one and its bottom margin, 8 + 30 + 6 = 44, and
    // reaches down to 295, which makes 251. Its width of 10 is raised to the minimum of 50.
    EXPECT_EQ(left->BoundsRect(), QRect(5, 44, 50, 251));

    left->SetConstraints({.MaxHeight = 100});
    // The limit wins over the alignment, which would fill 251.
    EXPECT_EQ(left->Height(), 100);
}

TEST(Controls, AnchorsBothSidesStretchAndNoneKeepsTheMiddle)
{
    TWinControl client;
    client.SetBounds(0, 0, 400, 300);
    auto *stretched = Panel(client, alNone, QRect(10, 10, 100, 20));
    stretched->SetAnchors(akLeft | akRight | akTop);
    auto *floating = Panel(client, alNone, QRect(100, 100, 20, 20));
    floating->SetAnchors({});
    auto *fixed = Panel(client, alNone, QRect(5, 5, 5, 5));
    // Growing by 100 each way shows the three cases: both side anchors add 100 to the width, no
    // anchors move the control by half the growth, 50, and the default anchors leave it in place.
    client.SetBounds(0, 0, 500, 400);
    EXPECT_EQ(stretched->BoundsRect(), QRect(10, 10, 200, 20));
    EXPECT_EQ(floating->BoundsRect(), QRect(150, 150, 20, 20));
    EXPECT_EQ(fixed->BoundsRect(), QRect(5, 5, 5, 5));
}

TEST(Controls, OwnerFreesControlsOnOtherParents)
{
    auto owner = std::make_unique<TWinControl>();
    TWinControl parent;
    // Owner and widget parent differ here. QPointer turns null when the control is destroyed, so
    // it can be asked after the owner is gone.
    QPointer<TWinControl> child = new TWinControl(owner.get());
    child->SetParent(&parent);
    child->SetName(QStringLiteral("Child"));
    // Component names are found without regard to case.
    EXPECT_EQ(owner->FindComponent(QStringLiteral("child")), static_cast<TComponentCore *>(child.data()));
    EXPECT_EQ(child->property("Name").toString(), QStringLiteral("Child"));
    // The child must also leave the parent's list as it dies, or the parent would later delete it
    // a second time.
    owner.reset();
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(parent.children().isEmpty());
}

TEST(Controls, ColourAndFontFollowTheParentUntilSet)
{
    TWinControl parent;
    auto *child = Panel(parent, alNone, QRect(0, 0, 10, 10));
    parent.SetColor(clRed);
    EXPECT_EQ(child->Color(), clRed);
    EXPECT_TRUE(child->ParentColor());
    EXPECT_EQ(parent.palette().color(parent.backgroundRole()), QColor(255, 0, 0));

    // A font change of its own cuts the parent off from the font above it, while the child still
    // follows and takes the height of 20 pixels.
    parent.Font().SetHeight(-20);
    EXPECT_FALSE(parent.ParentFont());
    EXPECT_EQ(child->Font().Height(), -20);
    EXPECT_EQ(child->font().pixelSize(), 20);
    // The child's own style ends its following too, and must not leak back into the parent's font.
    child->Font().SetStyle(fsBold);
    EXPECT_FALSE(child->ParentFont());
    EXPECT_TRUE(child->font().bold());
    EXPECT_FALSE(parent.font().bold());

    child->SetColor(clBlue);
    EXPECT_EQ(child->Color(), clBlue);
    // Following again drops the child's blue and takes the parent's current red.
    child->SetParentColor(true);
    EXPECT_EQ(child->Color(), clRed);
}

class ControlKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 300, 200);
        edit = new TTestEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 100, 22);
        // The window has to be shown and active before SetFocus can give the edit real keyboard
        // focus. A failed ASSERT here also keeps the test body from running.
        ASSERT_TRUE(ShowActive(*form));
        edit->SetFocus();
        ASSERT_TRUE(edit->hasFocus());
    }

    std::unique_ptr<TForm> form;
    TTestEdit *edit = nullptr;
};

TEST_F(ControlKeys, ChangedCharacterReachesTheWidgetChangedAndZeroNever)
{
    // Of the typed a, x and c, the first arrives as b, the second is dropped by the null character
    // and the third passes untouched, which gives bc.
    edit->OnKeyPress = [](QObject *, QChar &key) {
        if (key == u'a')
            key = u'b';
        else if (key == u'x')
            key = QChar();
    };
    QTest::keyClicks(edit, QStringLiteral("axc"));
    EXPECT_EQ(edit->text(), QStringLiteral("bc"));
}

TEST_F(ControlKeys, KeySetToZeroInKeyDownNeverReachesQt)
{
    edit->setText(QStringLiteral("abc"));
    edit->setCursorPosition(0);
    QList<quint16> keys;
    edit->OnKeyDown = [&keys](QObject *, quint16 &key, TShiftState) {
        keys.append(key);
        // 0x2E is the code Key_Delete arrives as. Zeroing it stops the deletion, so the text stays
        // whole; the right arrow, 0x27, is just recorded.
        if (key == 0x2E)
            key = 0;
    };
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(keys, (QList<quint16>{0x2E, 0x27}));
}

TEST_F(ControlKeys, KeyPreviewGivesTheFormTheKeysFirst)
{
    form->SetKeyPreview(true);
    QStringList order;
    form->OnKeyDown = [&order](QObject *, quint16 &key, TShiftState shift) {
        order.append(QStringLiteral("form"));
        // The form zeroes Ctrl+Q, so the edit does not hear of it, while the plain A goes through
        // the form and then the edit. That makes three entries.
        if (key == 'Q' && shift == TShiftState(ssCtrl))
            key = 0;
    };
    edit->OnKeyDown = [&order](QObject *, quint16 &, TShiftState) { order.append(QStringLiteral("edit")); };
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(order, (QStringList{QStringLiteral("form"), QStringLiteral("edit"), QStringLiteral("form")}));
}

TEST_F(ControlKeys, EnterAndExitFollowTheFocus)
{
    auto *second = new TTestEdit(form.get());
    second->SetParent(form.get());
    second->SetBounds(10, 40, 100, 22);
    QStringList events;
    // Both handlers write into one list, so it also proves the order: the old control is left
    // before the new one is entered.
    edit->OnExit = [&events](QObject *) { events.append(QStringLiteral("exit")); };
    second->OnEnter = [&events](QObject *) { events.append(QStringLiteral("enter")); };
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(events, (QStringList{QStringLiteral("exit"), QStringLiteral("enter")}));
}

TEST_F(ControlKeys, ErrorOfAnEventReachesTheHandlerAndTheLoopRunsOn)
{
    QStringList handled;
    // The handler refers to a local list and Application outlives the test, so it is cleared again
    // below.
    Application->OnException = [&handled](QObject *, const Exception &error) { handled.append(error.Message()); };
    edit->OnKeyPress = [](QObject *, QChar &key) {
        // An ordinary exception reaches OnException, while EAbort ends the step silently. Neither
        // character is typed, and the z that follows shows that events are still handled.
        if (key == u'e')
            throw Exception(QStringLiteral("bad key"));
        if (key == u'a')
            throw EAbort(QStringLiteral("quiet"));
    };
    QTest::keyClicks(edit, QStringLiteral("eaz"));
    Application->OnException = nullptr;
    EXPECT_EQ(handled, QStringList{QStringLiteral("bad key")});
    EXPECT_EQ(edit->text(), QStringLiteral("z"));
}

TEST(Controls, ClickOnMouseReleaseInside)
{
    TWinControl panel;
    panel.SetBounds(0, 0, 50, 50);
    int clicks = 0;
    panel.OnClick = [&clicks](QObject *) { ++clicks; };
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
    // The right button must not count, so two clicks raise one OnClick.
    QTest::mouseClick(&panel, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
}

namespace {

// Counts the moves and resizes a hidden control's watchers hear of.
struct TMoveCounter : QObject
{
    int Moves = 0;
    int Resizes = 0;
    // Returning false passes the event on, so the counter watches the control without changing its
    // behaviour.
    bool eventFilter(QObject *, QEvent *event) override
    {
        Moves += event->type() == QEvent::Move;
        Resizes += event->type() == QEvent::Resize;
        return false;
    }
};

} // namespace

TEST(Controls, AHiddenControlsMovesAreHeardAtOnce)
{
    TWinControl parent;
    auto *child = new TEdit(&parent);
    child->SetParent(&parent);
    TMoveCounter counter;
    child->installEventFilter(&counter);
    // Qt holds move and resize events of a hidden widget back until it is shown, but watchers here
    // have to hear of them at once. The edit already measures 121 by 21, so the first call counts
    // as a move and not as a resize.
    child->SetBounds(10, 20, 121, 21);
    EXPECT_EQ(counter.Moves, 1);
    EXPECT_EQ(counter.Resizes, 0);
    child->SetBounds(10, 20, 50, 21);
    EXPECT_EQ(counter.Resizes, 1);
    child->SetBounds(10, 20, 50, 21);
    EXPECT_EQ(counter.Moves + counter.Resizes, 2) << "unchanged bounds say nothing";
}
