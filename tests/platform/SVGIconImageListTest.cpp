/*
 * Checks a list that keeps SVG pictures under names and draws them as images or icons, and the set
 * of named icons whose pictures fill such lists. Small pictures with known colour areas are added,
 * drawn at a chosen size and probed at points well inside or outside their shapes, so smoothed
 * edges cannot disturb a result. The table of action icon names serves the last two tests: one
 * adds and draws a picture for each entry, the other compares the set's own names with the table.
 * The palette belongs to the whole application, so the test that changes it must put it back.
 */
#include "SVGIconImageList.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// A red square on the left half, a blue one on the right, on a 16 × 16 canvas.
const QByteArray TwoSquares = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
<rect x="0" y="0" width="8" height="16" fill="#ff0000"/>
<rect x="8" y="0" width="8" height="16" fill="#0000ff"/></svg>)";
// The circle covers about 4 to 12 on both axes, so the corners stay transparent. Its green appears
// in no expected value, because a picture of one colour is drawn in the text colour or the fixed
// colour instead.
const QByteArray Circle = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
<circle cx="8" cy="8" r="4" fill="#00ff00"/></svg>)";

// The names of the action lists' icons, index by index (names repeat).
const char *const ActionIconNames[] = {
    "arrow-left-circle", "arrow-right-circle", "star", "star-circle", "newspaper", "content-cut", "content-copy",
    "content-paste", "undo", "redo", "window-close", "note-outline", "folder-download", "content-save", "file-find",
    "file-check", "help-circle-outline", "magnify", "magnify-plus-cursor", "printer", "view-grid",
    "card-bulleted-settings", "view-comfy", "card-text", "sort-alphabetical-variant", "sort-descending",
    "sort-numeric-variant", "sort-descending", "folder-upload", "desktop-tower", "desktop-tower", "folder-star",
    "view-comfy", "file-import", "file-export", "cellphone", "cell_phone", "file-remove", "file-restore",
    "case-sensitive-alt", "home", "content-duplicate", "content-duplicate", "folder-multiple", "folder-move",
    "folder-star", "folder-open", "alphabetical", "calendar-edit", "wrench", "alarm-note", "reload", "email-open",
    "open-in-new", "file-multiple", "alpha", "power-cycle", "key-variant", "cancel", "file-pdf", "disc-player",
    "power", "printer-alert", "format-font-size-increase", "format-font-size-decrease", "book-alphabet",
    "arrow-down-drop-circle", "arrow-up-drop-circle", "skip-previous-circle", "skip-next-circle", "cancel", "check",
    "door-open", "card-bulleted-settings", "card-text", "card-bulleted-settings-outline", "magnify-minus",
    "magnify-plus", "skip-previous-circle-outline", "arrow-left-drop-circle-outline",
    "arrow-right-drop-circle-outline", "skip-next-circle-outline", "file-question", "check-bold", "close",
    "arrow-up-bold", "arrow-down-bold", "check-bold", "note", "folder-download", "printer", "undo", "content-cut",
    "content-copy", "content-paste", "format-bold", "format-italic", "format-underline", "format-align-left",
    "format-align-center", "format-align-right", "format-list-bulleted-square", "printer-alert", "cog",
    "hand-right", "cog-box", "broom", "arrow-left-bold", "arrow-right-bold", "plus-box",
    "arrow-left-bold-box-outline", "arrow-right-bold-box-outline", "checkbox-marked-outline", "close-box-outline",
    "arrow-left-bold-circle", "table-large", "arrow-left-bold-box", "table-edit", "help-circle-outline",
    "power-cycle", "newspaper", "file-multiple", "file-remove", "key-variant", "undo-variant", "redo-variant",
    "close-octagon", "flash", "file-table", "move-resize-variant", "refresh", "reply", "printer-settings",
    "file-swap", "file-word", "file-pdf", "whole-page", "page-width", "dashboard", "file-excel", "file", "web",
    "web-box", "image"};

// Adds the result of each comparison as 0 or 1. A half-transparent edge pixel therefore counts as
// a whole one, and a null image, whose width and height are 0, gives 0.
int OpaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

} // namespace

TEST(SVGIconImageList, IconsByIndexAndNameDrawAtTheListsSize)
{
    TSVGIconImageList list;
    list.SetSize(24);
    // Add returns the index of the new picture, counted from 0 in order of adding.
    EXPECT_EQ(list.Add(QStringLiteral("squares"), TwoSquares), 0);
    EXPECT_EQ(list.Add(QStringLiteral("circle"), Circle), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("circle")), 1);
    // An unknown name is an ordinary answer of -1, while asking for the name at an index past the
    // end throws.
    EXPECT_EQ(list.IndexOf(QStringLiteral("none")), -1);
    EXPECT_EQ(list.Names(0), QStringLiteral("squares"));
    EXPECT_THROW(list.Names(2), EListError);

    const QImage squares = list.Image(0);
    ASSERT_EQ(squares.size(), QSize(24, 24));
    // The 16-unit canvas is scaled by 24 / 16 = 1.5, which puts the border between the squares at
    // x = 12. Columns 3 and 20 lie well inside the red and the blue half.
    EXPECT_EQ(QColor(squares.pixel(3, 12)), QColor(Qt::red));
    EXPECT_EQ(QColor(squares.pixel(20, 12)), QColor(Qt::blue));
    // A one-colour picture takes the theme's text colour: a symbolic icon's own would vanish
    // on a dark theme.
    EXPECT_EQ(QColor(list.ImageByName(QStringLiteral("circle")).pixel(12, 12)),
              QGuiApplication::palette().color(QPalette::Active, QPalette::ButtonText));
    // At this size the circle reaches from about 6 to 18, so the corner pixel must have stayed
    // transparent.
    EXPECT_EQ(qAlpha(list.Image(1).pixel(1, 1)), 0);
    // Unlike Names and Delete, drawing with an index outside the list does not throw but gives a
    // null image.
    EXPECT_TRUE(list.Image(2).isNull());
    EXPECT_TRUE(list.Image(-1).isNull());
    // Draw takes its own width and height, which need not match the list's size of 24.
    EXPECT_EQ(list.Draw(0, 36, 36).size(), QSize(36, 36));

    // Deleting moves the later pictures down by one, so the circle goes from index 1 to 0. An
    // index read before a deletion may no longer fit.
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("circle")), 0);
    EXPECT_THROW(list.Delete(3), EListError);
}

TEST(SVGIconImageList, FixedColourDrawsEveryIconInThatOneColourKeepingItsShape)
{
    TSVGIconImageList list;
    list.SetSize(16);
    list.Add(QStringLiteral("squares"), TwoSquares);
    list.Add(QStringLiteral("circle"), Circle);
    // Counted before a fixed colour is set, as the measure that the recoloured circle must match.
    const int circleArea = OpaquePixels(list.Image(1));

    list.SetFixedColor(TColor(0x00336699)); // $00BBGGRR: red 0x99, green 0x66, blue 0x33
    const QColor fixed(0x99, 0x66, 0x33);
    const QImage squares = list.Image(0);
    // The two probes lie in the halves that were red and blue, so both colours must have been
    // replaced.
    EXPECT_EQ(QColor(squares.pixel(3, 8)), fixed);
    EXPECT_EQ(QColor(squares.pixel(12, 8)), fixed);
    const QImage circle = list.Image(1);
    EXPECT_EQ(QColor(circle.pixel(8, 8)), fixed);
    // An equal count shows that recolouring touched only the drawn pixels and did not fill the
    // transparent background.
    EXPECT_EQ(OpaquePixels(circle), circleArea);
    // The fixed colour also holds for icons, here at twice the list's size. Column 30 of 32 lies
    // in the half that was blue.
    EXPECT_EQ(QColor(list.Icon(0).pixmap(32, 32).toImage().pixel(30, 16)), fixed);

    // clDefault lifts the fixed colour, and the original blue returns without adding the picture
    // again, so recolouring must not alter the stored picture.
    list.SetFixedColor(clDefault);
    EXPECT_EQ(QColor(list.Image(0).pixel(12, 8)), QColor(Qt::blue));
}

TEST(SVGIconImageList, AOneColourIconTakesTheTextColourOfThePaletteInUseWhenDrawn)
{
    TSVGIconImageList list;
    list.SetSize(16);
    list.Add(QStringLiteral("circle"), Circle);
    // Made before the palette changes on purpose: the icon has to look up the text colour when it
    // draws, not when it is created.
    const QIcon icon = list.Icon(0);
    const QPalette before = QGuiApplication::palette();
    // A copy in which only the button text colour differs, so a changed pixel can come from that
    // role alone.
    QPalette night = before;
    night.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    QGuiApplication::setPalette(night);
    // The icon made before the switch draws in the new colour too.
    EXPECT_EQ(QColor(icon.pixmap(16, 16).toImage().pixel(8, 8)), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(QColor(list.Image(0).pixel(8, 8)), QColor(0xF0, 0xF0, 0xF0));
    // A fixed colour still wins, and a picture of several colours keeps them.
    list.SetFixedColor(TColor(0x00336699));
    // The fixed colour is set while the changed palette is still in use, which shows which of the
    // two takes precedence.
    EXPECT_EQ(QColor(list.Image(0).pixel(8, 8)), QColor(0x99, 0x66, 0x33));
    list.SetFixedColor(clDefault);
    list.Add(QStringLiteral("squares"), TwoSquares);
    EXPECT_EQ(QColor(list.Image(1).pixel(3, 8)), QColor(Qt::red));
    // Later tests compare with the application's palette and would otherwise see this one. The
    // EXPECT checks above do not leave the test when they fail, so this line is still reached.
    QGuiApplication::setPalette(before);
}

TEST(SVGIconImageList, IconDrawsSharpAtAnySizeAndFadedWhenDisabled)
{
    TSVGIconImageList list;
    list.Add(QStringLiteral("squares"), TwoSquares);
    const QIcon icon = list.Icon(0);
    const QImage large = icon.pixmap(QSize(64, 64)).toImage();
    ASSERT_EQ(large.size(), QSize(64, 64));
    // Drawn from the SVG at that size, not scaled up from 16: the edge stays one pixel sharp.
    EXPECT_EQ(QColor(large.pixel(31, 32)), QColor(Qt::red));
    // The scale is 64 / 16 = 4, so the border falls exactly at x = 32: column 31 is the last red
    // one and column 32 the first blue one. Enlarging a 16-pixel image smoothly would blend the
    // two.
    EXPECT_EQ(QColor(large.pixel(32, 32)), QColor(Qt::blue));
    const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    // Faded means partly transparent: the alpha must lie strictly between 0 and 255, so the
    // picture stays visible.
    EXPECT_LT(qAlpha(disabled.pixel(3, 8)), 255);
    EXPECT_GT(qAlpha(disabled.pixel(3, 8)), 0);
    EXPECT_TRUE(list.Icon(5).isNull());
}

TEST(SVGIconImageList, TextThatIsNoSvgPictureIsRefusedAndNothingIsAdded)
{
    TSVGIconImageList list;
    // Three ways to fail: no text at all, text that is not XML, and XML that breaks off inside a
    // tag.
    for (const QByteArray &bad : {QByteArray(), QByteArray("not svg"), QByteArray("<svg><rect")})
        EXPECT_THROW(list.Add(QStringLiteral("bad"), bad), EInvalidArgument) << bad.constData();
    EXPECT_EQ(list.Count(), 0);
}

TEST(IconSet, EveryNameOfTheActionListsResolvesAndDrawsInBothLooks)
{
    // The literal indexes and counts below hold only for a table of this length, so a changed
    // table stops the test here.
    ASSERT_EQ(std::size(ActionIconNames), 144u);
    TSVGIconImageList coloured;
    coloured.SetSize(24);
    TSVGIconImageList mono;
    mono.SetSize(24);
    mono.SetFixedColor(TColor(0x00808080));
    // Repeated names are added again rather than merged. This keeps each list index equal to the
    // position in the table and brings the count to 144.
    for (const char *name : ActionIconNames) {
        const QByteArray svg = IconSetSvg(QString::fromLatin1(name));
        ASSERT_FALSE(svg.isEmpty()) << name;
        const int index = coloured.Add(QString::fromLatin1(name), svg);
        mono.Add(QString::fromLatin1(name), svg);
        // A low bar out of 24 × 24 = 576 pixels: it tells a drawn icon from a blank one without
        // depending on its shape.
        EXPECT_GT(OpaquePixels(coloured.Image(index)), 20) << name;
        EXPECT_GT(OpaquePixels(mono.Draw(index, 36, 36)), 20) << name;
    }
    EXPECT_EQ(coloured.Count(), 144);
    EXPECT_EQ(coloured.IndexOf(QStringLiteral("magnify")), 17);
}

TEST(IconSet, NamesAreTheTablesOnceEachAndUnknownNamesHaveNoPicture)
{
    const QStringList names = IconSetNames();
    // Keeps the first appearance of each name in table order. The comparison below is by position
    // too, so the set must list its names in that same order.
    QStringList distinct;
    for (const char *name : ActionIconNames)
        if (!distinct.contains(QString::fromLatin1(name)))
            distinct.append(QString::fromLatin1(name));
    EXPECT_EQ(names, distinct);
    EXPECT_TRUE(IconSetSvg(QStringLiteral("no-such-icon")).isEmpty());
    // Names that mean the same picture share one theme icon.
    EXPECT_EQ(IconSetSvg(QStringLiteral("cellphone")), IconSetSvg(QStringLiteral("cell_phone")));
}
