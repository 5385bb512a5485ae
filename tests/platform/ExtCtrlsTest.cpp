/*
 * Drives the check box, group box, panel, radio group, splitter, image and picture button through
 * their setters and through simulated mouse and key input, then checks the resulting state,
 * geometry and painted pixels. Controls that align their children are tested with a panel as
 * parent, since setting a child's parent and alignment lays it out at once. The order of the calls
 * matters there: a child takes the room left by those aligned before it. Events are counted
 * through callbacks to show that a change notifies once.
 */
#include "ActnList.h"
#include "Buttons.h"
#include "ExtCtrls.h"
#include "ImageList.h"
#include "SysUtils.h"

#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A parent that keeps its aligned children in place of a form.
std::unique_ptr<TPanel> MakeHost()
{
    // Without a bevel the host has no frame, so aligned children get the full 400 by 300 and the
    // expected positions need no correction. Tests declare the children after the host, so they
    // are destroyed while it still exists.
    auto host = std::make_unique<TPanel>();
    host->SetBevelOuter(bvNone);
    host->SetBounds(0, 0, 400, 300);
    return host;
}

} // namespace

TEST(CheckBox, SettingCheckedRunsClickOnceAndGreyNeedsAllowGrayed)
{
    TCheckBox box;
    int clicks = 0;
    box.OnClick = [&](QObject *) { ++clicks; };
    box.SetChecked(true);
    // Setting the state it already has is no change, so OnClick does not run a second time.
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 1);
    box.SetAllowGrayed(true);
    box.SetState(cbGrayed);
    EXPECT_EQ(box.State(), cbGrayed);
    // The grey state counts as not checked, so callers that must tell grey from clear have to read
    // State.
    EXPECT_FALSE(box.Checked());
    box.SetCaption(QStringLiteral("Attivo"));
    EXPECT_EQ(box.Caption(), QStringLiteral("Attivo"));
}

TEST(CheckBox, MouseClickTogglesAndLeftJustifyPutsCaptionFirst)
{
    TCheckBox box;
    box.SetCaption(QStringLiteral("x"));
    box.show();
    int clicks = 0;
    box.OnClick = [&](QObject *) { ++clicks; };
    // The point near the left edge, at half the height, lands on the indicator itself.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 1);
    box.SetAlignment(taLeftJustify);
    // The caption is put first by reversing the layout direction, not by moving the text.
    EXPECT_EQ(box.layoutDirection(), Qt::RightToLeft);
}

TEST(GroupBox, AlignedChildrenStayBelowTheCaption)
{
    TGroupBox box;
    box.SetCaption(QStringLiteral("Dati"));
    box.SetBounds(0, 0, 200, 100);
    TPanel child(&box);
    child.SetParent(&box);
    child.SetAlign(alClient);
    EXPECT_GE(child.Top(), box.fontMetrics().height());
    // The strict comparison requires some room below the child for the group's bottom frame.
    EXPECT_LT(child.Top() + child.Height(), 100);
}

TEST(Panel, FramesTakeRoomFromTheAlignedChildren)
{
    struct TCase
    {
        TBevelCut outer;
        TBevelCut inner;
        int bevelWidth;
        int borderWidth;
        int single;
        int frame;
    };
    // The frame is the bevel width for each bevel other than bvNone, plus the border width, plus 1
    // for bsSingle. The third case gives 2 + 2 + 3 = 7. bvSpace takes room like the visible
    // bevels: 1 + 2 = 3.
    const TCase cases[] = {
        {bvRaised, bvNone, 1, 0, bsNone, 1},    {bvNone, bvNone, 1, 0, bsNone, 0},
        {bvRaised, bvLowered, 2, 3, bsNone, 7}, {bvLowered, bvNone, 1, 0, bsSingle, 2},
        {bvSpace, bvNone, 1, 2, bsNone, 3},
    };
    for (const TCase &c : cases) {
        TPanel panel;
        panel.SetBounds(0, 0, 100, 80);
        panel.SetBevelOuter(c.outer);
        panel.SetBevelInner(c.inner);
        panel.SetBevelWidth(c.bevelWidth);
        panel.SetBorderWidth(c.borderWidth);
        panel.SetFrameBorderStyle(c.single);
        TPanel child(&panel);
        child.SetParent(&panel);
        child.SetAlign(alClient);
        EXPECT_EQ(panel.FrameWidth(), c.frame);
        // The frame is taken off both sides, so a frame of 7 leaves the child 86 by 66 at (7, 7).
        EXPECT_EQ(child.BoundsRect(), QRect(c.frame, c.frame, 100 - 2 * c.frame, 80 - 2 * c.frame));
    }
}

// The caption follows a new name as long as it equals the previous one. Once a caption of its own
// is set, renaming leaves it alone.
TEST(Panel, ANewNameBecomesTheCaptionWhileTheCaptionIsTheOldName)
{
    TPanel panel;
    panel.SetName(QStringLiteral("pnlTop"));
    EXPECT_EQ(panel.Caption(), QStringLiteral("pnlTop"));
    panel.SetName(QStringLiteral("pnlBottom"));
    EXPECT_EQ(panel.Caption(), QStringLiteral("pnlBottom"));
    panel.SetCaption(QStringLiteral("Titolo"));
    panel.SetName(QStringLiteral("pnlOther"));
    EXPECT_EQ(panel.Caption(), QStringLiteral("Titolo"));
}

TEST(Panel, DrawsTheRaisedBevelInTheOriginalsColours)
{
    TPanel panel;
    panel.SetBounds(0, 0, 20, 20);
    // Grabbing paints the panel without showing it. No bevel is set, so this also relies on the
    // default being a raised one, 1 pixel wide. Row 5 keeps clear of the corners, where two edges
    // meet.
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(image.pixel(0, 5), ColorToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(image.pixel(19, 5), ColorToQColor(clBtnShadow).rgb());
    EXPECT_NE(image.pixel(0, 5), image.pixel(19, 5));
}

TEST(RadioGroup, ItemsMakeButtonsInColumnsAndItemIndexChecksOne)
{
    TRadioGroup group;
    group.SetBounds(0, 0, 200, 120);
    group.Items().Add(QStringLiteral("a"));
    group.Items().Add(QStringLiteral("b"));
    group.Items().Add(QStringLiteral("c"));
    ASSERT_EQ(group.ButtonCount(), 3);
    EXPECT_EQ(group.ItemIndex(), -1);
    int clicks = 0;
    group.OnClick = [&](QObject *) { ++clicks; };
    group.SetItemIndex(2);
    EXPECT_TRUE(group.Buttons(2)->isChecked());
    EXPECT_EQ(clicks, 1);
    // Qt does not let the checked button of an exclusive group be unchecked directly, so clearing
    // the selection needs more than setChecked(false).
    group.SetItemIndex(-1);
    EXPECT_FALSE(group.Buttons(2)->isChecked());
    // Three items in two columns need two rows, the count divided by the columns and rounded up.
    group.SetColumns(2);
    // Filled top to bottom: a and b in the first column, c beside a.
    EXPECT_EQ(group.Buttons(0)->x(), group.Buttons(1)->x());
    EXPECT_EQ(group.Buttons(2)->y(), group.Buttons(0)->y());
    EXPECT_GT(group.Buttons(2)->x(), group.Buttons(0)->x());
}

TEST(RadioGroup, AClickChecksItsItemAndTheArrowsMoveIt)
{
    TRadioGroup group;
    group.SetBounds(0, 0, 200, 120);
    group.Items().Add(QStringLiteral("a"));
    group.Items().Add(QStringLiteral("b"));
    group.show();
    group.Buttons(1)->click();
    EXPECT_EQ(group.ItemIndex(), 1);
    group.SetFocus();
    QTest::keyClick(&group, Qt::Key_Up);
    EXPECT_EQ(group.ItemIndex(), 0);
    // Up on the first item stays there and does not wrap round to the last.
    QTest::keyClick(&group, Qt::Key_Up);
    EXPECT_EQ(group.ItemIndex(), 0);
    // Removing the items must also drop the selection, or the index would point at a button that
    // is gone.
    group.Items().Clear();
    EXPECT_EQ(group.ItemIndex(), -1);
}

TEST(Splitter, ResizesTheControlBeforeItAndSnapsBelowMinSize)
{
    auto host = MakeHost();
    TPanel left(host.get());
    left.SetParent(host.get());
    left.SetAlign(alLeft);
    left.SetWidth(100);
    TSplitter splitter(host.get());
    splitter.SetParent(host.get());
    // Placing the splitter to the right of the panel makes alignment sort it after the panel. It
    // is then pulled back against the panel's edge, from 150 to 100.
    splitter.SetLeft(150);
    ASSERT_EQ(splitter.ResizedControl(), &left);
    EXPECT_EQ(splitter.Left(), 100);

    // MoveTo takes the wanted position of the splitter in its parent. For a panel starting at 0,
    // that is also the panel's new width.
    EXPECT_TRUE(splitter.MoveTo(140));
    EXPECT_EQ(left.Width(), 140);
    EXPECT_EQ(splitter.Left(), 140);
    // A target too far out is clamped, not refused: 400 - 3 = 397.
    EXPECT_TRUE(splitter.MoveTo(1000));
    EXPECT_EQ(left.Width(), 397) << "the parent's width less the splitter's";
    EXPECT_TRUE(splitter.MoveTo(140));
    // 20 is below the minimum of 30, so with snapping on the panel closes completely. With
    // snapping off, as below, the same move stops at 30.
    EXPECT_TRUE(splitter.MoveTo(20));
    EXPECT_EQ(left.Width(), 0);
    splitter.SetAutoSnap(false);
    left.SetWidth(100);
    EXPECT_TRUE(splitter.MoveTo(20));
    EXPECT_EQ(left.Width(), 30);

    // The callback sees the proposed size and can refuse it. MoveTo then returns false and leaves
    // the panel as it was.
    splitter.OnCanResize = [](QObject *, int &size, bool &accept) { accept = size != 77; };
    EXPECT_FALSE(splitter.MoveTo(77));
    EXPECT_EQ(left.Width(), 30);
}

TEST(Splitter, DraggingABottomSplitterUpGrowsTheControlBelow)
{
    auto host = MakeHost();
    TPanel bottom(host.get());
    bottom.SetParent(host.get());
    bottom.SetAlign(alBottom);
    bottom.SetHeight(80);
    TSplitter splitter(host.get());
    splitter.SetParent(host.get());
    splitter.SetAlign(alBottom);
    splitter.SetHeight(3);
    host->show();
    EXPECT_EQ(splitter.Top(), 300 - 80 - 3);
    ASSERT_EQ(splitter.ResizedControl(), &bottom);
    int moved = 0;
    splitter.OnMoved = [&](QObject *) { ++moved; };
    QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(5, 1));
    // Points are relative to the splitter, so going from y = 1 to y = -19 drags it 20 pixels up
    // and the panel grows from 80 to 100. The release names the same local point, and the distance
    // must count once.
    QTest::mouseMove(&splitter, QPoint(5, -19));
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(5, -19));
    EXPECT_EQ(bottom.Height(), 100);
    EXPECT_EQ(moved, 1);
}

// A splitter aligned to the top or bottom with no size of its own is as thin there as at the
// left: no blank band lies between it and the control it resizes. A height it was given
// stays.
TEST(Splitter, AlignedTopOrBottomItTakesItsThinSizeAsItsHeight)
{
    struct TCase
    {
        TAlign Align;
        int Top;
    };
    // At the top the splitter lies right under the 80-pixel panel. At the bottom it lies above it,
    // at 300 - 80 - 3 = 217.
    for (const TCase &tc : {TCase{alTop, 80}, TCase{alBottom, 300 - 80 - 3}}) {
        auto host = MakeHost();
        TPanel panel(host.get());
        panel.SetParent(host.get());
        panel.SetAlign(tc.Align);
        panel.SetHeight(80);
        TSplitter splitter(host.get());
        splitter.SetParent(host.get());
        splitter.SetAlign(tc.Align);
        host->show();
        EXPECT_EQ(splitter.BoundsRect(), QRect(0, tc.Top, 400, 3)) << tc.Align;
        EXPECT_EQ(splitter.ResizedControl(), &panel) << tc.Align;
        EXPECT_EQ(splitter.cursor().shape(), Qt::SplitVCursor) << tc.Align;

        // Turning it back upright swaps the thin size to the width again, while the height fills
        // the 220 pixels the panel leaves.
        splitter.SetAlign(alLeft);
        EXPECT_EQ(splitter.Width(), 3) << tc.Align;
        EXPECT_EQ(splitter.Height(), host->ClientHeight() - 80) << tc.Align;
    }

    auto host = MakeHost();
    TSplitter given(host.get());
    given.SetParent(host.get());
    given.SetAlign(alTop);
    given.SetHeight(6);
    // A height given explicitly survives the change of side, so the splitter starts at 300 - 6 =
    // 294.
    given.SetAlign(alBottom);
    EXPECT_EQ(given.BoundsRect(), QRect(0, 294, 400, 6));
}

TEST(Image, PlacesThePictureAsCenterStretchAndProportionalSay)
{
    struct TCase
    {
        QSize picture;
        bool center;
        bool stretch;
        bool proportional;
        QRect dest;
    };
    // The box is 100 by 100. Centring gives (100 - 20) / 2 = 40 and (100 - 10) / 2 = 45.
    // Proportional stretching uses the smaller ratio, 5 here, for 100 by 50, and centring then
    // moves that down by 25. The 400 by 100 picture shrinks by 4 to 100 by 25.
    const TCase cases[] = {
        {{20, 10}, false, false, false, {0, 0, 20, 10}},
        {{20, 10}, true, false, false, {40, 45, 20, 10}},
        {{20, 10}, false, true, false, {0, 0, 100, 100}},
        {{20, 10}, false, true, true, {0, 0, 100, 50}},
        {{20, 10}, true, true, true, {0, 25, 100, 50}},
        // Proportional alone shrinks only a picture too large.
        {{20, 10}, false, false, true, {0, 0, 20, 10}},
        {{400, 100}, false, false, true, {0, 0, 100, 25}},
    };
    for (const TCase &c : cases) {
        TImage image;
        image.SetBounds(0, 0, 100, 100);
        QImage picture(c.picture, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        image.SetPicture(picture);
        image.SetCenter(c.center);
        image.SetStretch(c.stretch);
        image.SetProportional(c.proportional);
        EXPECT_EQ(image.DestRect(), c.dest) << c.picture.width() << c.center << c.stretch << c.proportional;
    }
}

TEST(Image, LoadsWhatQtReadsAndKeepsThePictureOnABadFile)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("p.png"));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(good));
    const QString bad = dir.filePath(QStringLiteral("bad.png"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the bytes to disk, so the load below finds the text and not an empty file.
    file.close();

    TImage image;
    image.LoadFromFile(good);
    EXPECT_EQ(image.Picture().size(), QSize(7, 5));
    EXPECT_THROW(image.LoadFromFile(bad), Exception);
    // A failed load must leave the earlier picture in place, so a caller that catches the
    // exception still has something to show.
    EXPECT_EQ(image.Picture().size(), QSize(7, 5));
}

TEST(BitBtn, TakesThePictureOfItsActionFromTheActionsList)
{
    TImageList images;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images.Add(red);
    // The second picture makes index 1 valid. A non-zero index also shows that the button takes it
    // from the action.
    images.Add(red);
    TActionList list;
    list.SetImages(&images);
    TAction action;
    action.SetActionList(&list);
    action.SetImageIndex(1);
    TBitBtn button;
    EXPECT_TRUE(button.CurrentIcon().isNull());
    button.SetAction(&action);
    EXPECT_EQ(button.Images(), &images);
    EXPECT_EQ(button.ImageIndex(), 1);
    EXPECT_FALSE(button.CurrentIcon().isNull());
    button.SetImageAlignment(iaRight);
    // As with the check box, the picture goes to the right by reversing the layout direction.
    EXPECT_EQ(button.layoutDirection(), Qt::RightToLeft);
}

TEST(BitBtn, DrawsThePictureAboveTheCaptionForImageAlignmentTop)
{
    TBitBtn button;
    button.SetBounds(0, 0, 80, 60);
    button.SetCaption(QStringLiteral("Ok"));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    button.SetGlyph(red);
    button.SetImageAlignment(iaTop);
    const QImage shot = button.grab().toImage();
    const int textHeight = button.fontMetrics().height();
    // Picture, a gap of 4 and the caption are centred as one block. With a text height of 16, the
    // block is 36 high and starts at (60 - 36) / 2 = 12. The probes then hit the middle of the
    // picture and the last row of the caption.
    const int top = (60 - (16 + 4 + textHeight)) / 2;
    EXPECT_EQ(shot.pixelColor(40, top + 8), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(40, top + 16 + 4 + textHeight - 1), QColor(Qt::red));
}
