/*
 * Pins down the sizes, colours, bevels and label placement of a set of library controls, mostly by
 * setting properties and reading back the result without showing a window. A shared fixture
 * supplies a 400 by 300 parent window for the tests that need a parent. Several controls recompute
 * their bounds or colours when a caption, font or parent changes, so the order of the setter calls
 * is part of what is tested. The bevel and border switches are global and affect controls through
 * their constructors and setters.
 */
#include "ControlsFixture.h"

#include "ActnList.h"
#include "ImageList.h"
#include "TextMetrics.h"
#include "ZBXButtons.h"
#include "ZBXExtCtrls.h"

#include <QRadioButton>

#include <memory>

namespace {

class LibraryControls : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        window = std::make_unique<TWinControl>();
        window->SetBounds(0, 0, 400, 300);
    }

    // Serves as both owner and parent of most controls; the tests create those with new, pass this
    // window as owner and never delete them.
    std::unique_ptr<TWinControl> window;
};

} // namespace

TEST_F(LibraryControls, CheckBoxIsTwiceTheCharacterHeightWiderThanWAndItsCaption)
{
    auto *box = new TZBXCheckBox(window.get());
    box->SetParent(window.get());
    box->SetBounds(50, 20, 10, 10);
    box->SetCaption(QStringLiteral("Solo lettura"));
    box->Font().SetHeight(-11);
    const QRect measured = MeasureCaptionRect(box->ClientRect(), box->Caption(), box->Font());
    // Twice the character height: a font height of -11 means 11 pixels, which adds 22 to the
    // measured caption width. The 10 by 10 size set above is overridden.
    EXPECT_EQ(box->Width(), measured.width() + 22);
    EXPECT_EQ(box->Height(), measured.height());
    EXPECT_EQ(box->Left(), 50);

    // A longer caption: the box grows to the right.
    box->SetCaption(QStringLiteral("Solo lettura e nascosto"));
    EXPECT_EQ(box->Width(), MeasureCaptionRect(box->ClientRect(), box->Caption(), box->Font()).width() + 22);
    EXPECT_EQ(box->Left(), 50);
}

TEST_F(LibraryControls, ALeftJustifiedCheckBoxKeepsItsRightEdge)
{
    auto *box = new TZBXCheckBox(window.get());
    box->SetParent(window.get());
    box->Font().SetHeight(-11);
    box->SetAlignment(taLeftJustify);
    box->SetBounds(100, 20, 200, 17);
    box->SetCaption(QStringLiteral("Attivo"));
    // The right edge starts at 100 + 200 = 300 and must stay there, so when the box shrinks to its
    // caption the left edge moves instead.
    EXPECT_EQ(box->Left() + box->Width(), 300);
    EXPECT_LT(box->Width(), 200);
}

TEST_F(LibraryControls, CheckBoxWithoutParentOrAutoSizeKeepsItsSize)
{
    // Auto-size needs a parent, so this box keeps its width of 10 although the caption would need
    // more.
    TZBXCheckBox loose;
    loose.SetBounds(0, 0, 10, 10);
    loose.SetCaption(QStringLiteral("Attivo"));
    EXPECT_EQ(loose.Width(), 10);

    auto *box = new TZBXCheckBox(window.get());
    box->SetParent(window.get());
    box->SetAutoSize(false);
    box->SetBounds(0, 0, 10, 10);
    box->SetCaption(QStringLiteral("Attivo"));
    EXPECT_EQ(box->Width(), 10);
    // Switching auto-size on resizes at once; the caption does not have to be set again.
    box->SetAutoSize(true);
    EXPECT_GT(box->Width(), 10);
    EXPECT_TRUE(box->Transparent());
}

TEST_F(LibraryControls, SplitterRefusesSizesUpToMinSize)
{
    TZBXSplitter splitter;
    // The minimum is exclusive: with 30 set, 30 is refused and 31 is the smallest size allowed.
    splitter.SetMinSize(30);
    EXPECT_FALSE(splitter.AutoSnap());
    int size = 30;
    EXPECT_FALSE(splitter.CanResize(size));
    size = 31;
    EXPECT_TRUE(splitter.CanResize(size));
    // CanResize takes the size by reference and could change it; an accepted size must come back
    // as it was.
    EXPECT_EQ(size, 31);
}

TEST_F(LibraryControls, SplitterDragStopsAtTheLastSizeAboveMinSize)
{
    auto *left = new TZBXPanel(window.get());
    left->SetParent(window.get());
    left->SetAlign(alLeft);
    left->SetWidth(100);
    auto *splitter = new TZBXSplitter(window.get());
    splitter->SetParent(window.get());
    // Puts the splitter to the right of the left-aligned panel, whose width it then controls. The
    // minimum size is not set here, so the limit of 30 is the default.
    splitter->SetLeft(200);
    EXPECT_FALSE(splitter->MoveTo(30));
    // A refused move leaves the panel at its old width; it is not clamped to the nearest allowed
    // size.
    EXPECT_EQ(left->Width(), 100);
    EXPECT_TRUE(splitter->MoveTo(31));
    EXPECT_EQ(left->Width(), 31);
}

TEST_F(LibraryControls, TitleIsInHighlightColoursAndKeepsThemWhenTheParentsFontChanges)
{
    auto *panel = new TZBXPanel(window.get());
    panel->SetParent(window.get());
    auto *title = new TZBXTitle(window.get());
    title->SetParent(panel);
    // Called by hand because no form loader runs here to do it.
    title->Loaded();
    EXPECT_EQ(title->Color(), StyleMappedColor(clHighlight));
    EXPECT_FALSE(title->ParentColor());
    EXPECT_EQ(title->Font().Color(), StyleMappedColor(clHighlightText));
    EXPECT_TRUE(title->Font().Style() & fsBold);

    // The title follows the parent's font height and name but must keep its own colour and bold
    // style, so a parent change may not simply overwrite the whole font.
    panel->Font().SetHeight(-17);
    panel->Font().SetName(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(title->Font().Height(), -17);
    EXPECT_EQ(title->Font().Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(title->Font().Color(), StyleMappedColor(clHighlightText));
    EXPECT_TRUE(title->Font().Style() & fsBold);
    // Checks the Qt widget's own font as well, since that can differ from the wrapper's Font
    // object.
    EXPECT_TRUE(title->font().bold());
}

TEST_F(LibraryControls, TitleUnderACustomStyleTakesTheStylesHighlight)
{
    // The style must be active before the title is constructed, because the title is given no
    // parent and no Loaded call that could refresh its colour later.
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows10 Dark")));
    TZBXTitle title;
    EXPECT_EQ(title.Color(), StyleMappedColor(clHighlight));
    EXPECT_EQ(title.Color(), TStyleManager::GetSystemColor(clHighlight));
    // The stored colour is the resolved one of the style, no longer a symbolic system colour.
    EXPECT_FALSE(IsSystemColor(title.Color()));
}

TEST_F(LibraryControls, PanelShowsNoCaptionAndSuppressedBevelsStayNone)
{
    TZBXPanel panel;
    // Naming the panel must not make the name its caption.
    panel.SetName(QStringLiteral("pnlMain"));
    EXPECT_TRUE(panel.Caption().isEmpty());
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    EXPECT_EQ(panel.BevelInner(), bvNone);
    EXPECT_EQ(panel.FrameBorderStyle(), int(bsNone));

    SetSuppressBevels(true);
    TZBXPanel suppressed;
    EXPECT_EQ(suppressed.BevelOuter(), bvNone);
    // While the switch is on, the setters accept a bevel but the panel still reports none, and its
    // frame takes no width.
    suppressed.SetBevelOuter(bvRaised);
    suppressed.SetBevelInner(bvLowered);
    EXPECT_EQ(suppressed.BevelOuter(), bvNone);
    EXPECT_EQ(suppressed.BevelInner(), bvNone);
    EXPECT_EQ(suppressed.FrameWidth(), 0);

    SetSuppressBorders(true);
    suppressed.SetFrameBorderStyle(bsSingle);
    EXPECT_EQ(suppressed.FrameBorderStyle(), int(bsNone));
}

TEST_F(LibraryControls, SubPanelLivesInItsOwner)
{
    auto *owner = new TZBXPanel(window.get());
    owner->SetParent(window.get());
    // There is no SetParent call: the constructor places the sub-panel inside its owner.
    auto *sub = new TZBXSubPanel(owner);
    EXPECT_EQ(sub->Name(), QStringLiteral("SubPanel"));
    EXPECT_TRUE(sub->Caption().isEmpty());
    EXPECT_EQ(sub->Parent(), owner->Widget());
    EXPECT_EQ(sub->BevelOuter(), bvLowered);
    int fontChanges = 0;
    int ctl3DChanges = 0;
    sub->OnFontChange = [&](QObject *) { ++fontChanges; };
    sub->OnCtl3DChange = [&](QObject *) { ++ctl3DChanges; };
    sub->Font().SetHeight(-20);
    sub->SetCtl3D(false);
    sub->SetBevelWidth(2);
    // A font change may notify more than once, so only a lower bound is checked. The Ctl3D count
    // must be exactly one, which also shows that the bevel width change does not fire that event.
    EXPECT_GE(fontChanges, 1);
    EXPECT_EQ(ctl3DChanges, 1);

    SetSuppressBevels(true);
    TZBXSubPanel suppressed;
    EXPECT_EQ(suppressed.BevelOuter(), bvNone);
}

TEST_F(LibraryControls, RadioGroupDefaultsAndBoundLabelPlacement)
{
    auto *group = new TZBXRadioGroup(window.get());
    EXPECT_FALSE(group->ParentColor());
    EXPECT_TRUE(group->TabStop());
    group->SetParent(window.get());
    group->SetBounds(100, 50, 150, 80);
    group->SetBoundCaption(QStringLiteral("Tipo"));
    TZBXBoundLabel *label = group->BoundLabel();
    // With auto-size off the label stays 40 by 13, which the expected positions below depend on.
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 40, 13);
    // The group spans x 100 to 250 and y 50 to 130, with a gap of one pixel to the label. Top left
    // gives y = 50 - 13 - 1 = 36, left top gives x = 100 - 40 - 1 = 59, and bottom right gives x =
    // 250 - 40 = 210 and y = 130 + 1 = 131. Right middle gives x = 251 and y = 50 + 80 / 2 - 13 /
    // 2 = 84 in integer division.
    const std::pair<TZBXLabelPosition, QPoint> cases[] = {
        {lpTopLeft, {100, 36}}, {lpLeftTop, {59, 50}}, {lpBottomRight, {210, 131}}, {lpRightMiddle, {251, 84}}};
    for (const auto &[position, expected] : cases) {
        SCOPED_TRACE(int(position));
        label->SetLabelPosition(position);
        EXPECT_EQ(QPoint(label->Left(), label->Top()), expected);
    }

    label->SetLabelPosition(lpTopLeft);
    group->SetAlign(alClient);
    const QRect client = window->ClientRect();
    // A client-aligned group leaves room above itself for the label: 13 pixels of height plus the
    // gap of one.
    EXPECT_EQ(group->Top(), client.top() + 14);
    EXPECT_EQ(group->Height(), client.height() - 14);
}

TEST_F(LibraryControls, RadioGroupPlacesItsLabelAgainWhenItsFontChanges)
{
    auto *group = new TZBXRadioGroup(window.get());
    group->SetParent(window.get());
    group->SetBounds(100, 50, 150, 80);
    group->SetBoundCaption(QStringLiteral("Tipo"));
    TZBXBoundLabel *label = group->BoundLabel();
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 40, 13);
    // The larger font makes the group place its label again. The label has a fixed size, so it
    // must land on the same spot, and the group's bounds must not move.
    group->Font().SetHeight(-30);
    EXPECT_EQ(QPoint(label->Left(), label->Top()), QPoint(100, 36));
    EXPECT_EQ(group->BoundsRect(), QRect(100, 50, 150, 80));
}

TEST_F(LibraryControls, BitBtnGivesAnActionWithoutImageNameItsOwn)
{
    TImageList images;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images.Add(red);
    TActionList list;
    list.SetImages(&images);
    TAction plain;
    plain.SetActionList(&list);
    plain.SetImageIndex(0);
    TZBXBitBtn button;
    button.SetImageName(QStringLiteral("save"));
    // Assigning the action passes names both ways: an action without an image name receives the
    // button's, while one that has a name keeps it and hands it to the button, as the second half
    // shows.
    button.SetAction(&plain);
    EXPECT_EQ(plain.ImageName(), QStringLiteral("save"));
    EXPECT_EQ(button.Images(), &images);
    EXPECT_EQ(button.ImageIndex(), 0);

    TAction named;
    named.SetActionList(&list);
    named.SetImageName(QStringLiteral("open"));
    TZBXBitBtn other;
    other.SetImageName(QStringLiteral("save"));
    other.SetAction(&named);
    EXPECT_EQ(other.ImageName(), QStringLiteral("open"));
    EXPECT_EQ(named.ImageName(), QStringLiteral("open"));
}

TEST_F(LibraryControls, BitBtnLayoutMapsOntoTheImageAlignment)
{
    TZBXBitBtn button;
    const std::pair<TButtonLayout, TImageAlignment> cases[] = {
        {blGlyphLeft, iaLeft}, {blGlyphRight, iaRight}, {blGlyphTop, iaTop}, {blGlyphBottom, iaBottom}};
    for (const auto &[layout, alignment] : cases) {
        button.SetLayout(layout);
        EXPECT_EQ(button.ImageAlignment(), alignment);
        EXPECT_EQ(button.Layout(), layout);
    }
    // Centre has no matching layout, so reading the layout falls back to glyph left.
    button.SetImageAlignment(iaCenter);
    EXPECT_EQ(button.Layout(), blGlyphLeft);
}

TEST_F(LibraryControls, GroupBoxFillsWithItsOwnColour)
{
    TZBXGroupBox box;
    // Its parent's background would otherwise show through in place of the box's own colour.
    EXPECT_FALSE(box.ParentBackground());
}
