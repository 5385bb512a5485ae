/*
 * Draws on small in-memory images through TCanvas and checks the result pixel by pixel. Most tests
 * start from a white sheet and either probe single pixels at the edges of a shape or take the
 * bounding box of everything that is no longer white. Text is checked against the canvas's own
 * measurements or by rough position, so the expected values do not depend on a particular font.
 */
#include "Canvas.h"

#include "Graphics.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Opaque white. The alpha byte must be FF, because pixel() reports RGB32 pixels as opaque and the
// comparison covers all four bytes.
constexpr QRgb Paper = 0xFFFFFFFF;

QImage Sheet(int width = 120, int height = 60)
{
    // QImage leaves new pixels uninitialised, so without the fill the ink search would find
    // garbage.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Paper);
    return image;
}

// The bounds of every pixel that is not paper; empty for a clean sheet.
QRect Ink(const QImage &image, QRgb background = Paper)
{
    // Starts as a null rectangle, which a union ignores, so the first differing pixel sets the
    // bounds alone instead of stretching them from the origin.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QRgb Rgb(TColor color) { return ColorToQColor(color).rgb(); }

}

// A rectangle at 10, 10 of size 20 by 5 covers columns 10 to 29 and rows 10 to 14; the probes sit
// on the last pixel inside and the first ones outside.
TEST(Canvas, FillRectPaintsTheBrushInsideTheRectangleOnly)
{
    QImage image = Sheet();
    {
        TCanvas canvas(&image);
        canvas.Brush().SetColor(clRed);
        canvas.FillRect(QRect(10, 10, 20, 5));
        canvas.Brush().SetStyle(bsClear);
        canvas.FillRect(QRect(50, 10, 20, 5));
    }
    EXPECT_EQ(image.pixel(10, 10), Rgb(clRed));
    EXPECT_EQ(image.pixel(29, 14), Rgb(clRed));
    EXPECT_EQ(image.pixel(30, 14), Paper);
    EXPECT_EQ(image.pixel(29, 15), Paper);
    EXPECT_EQ(image.pixel(9, 10), Paper);
    EXPECT_EQ(image.pixel(55, 12), Paper) << "a clear brush fills nothing";
}

// The probes at (10, 6) and (19, 15) lie right beside a segment and must stay white, which holds
// the default pen to one pixel.
TEST(Canvas, PolylineDrawsEachSegmentInThePenAndMovesThePen)
{
    QImage image = Sheet();
    TCanvas canvas(&image);
    canvas.Pen().SetColor(clBlue);
    canvas.Polyline({QPoint(0, 5), QPoint(20, 5), QPoint(20, 25)});
    canvas.MoveTo(40, 40);
    canvas.LineTo(60, 40);
    EXPECT_EQ(image.pixel(10, 5), Rgb(clBlue));
    EXPECT_EQ(image.pixel(20, 15), Rgb(clBlue));
    EXPECT_EQ(image.pixel(10, 6), Paper);
    EXPECT_EQ(image.pixel(19, 15), Paper);
    EXPECT_EQ(image.pixel(50, 40), Rgb(clBlue));
    EXPECT_EQ(canvas.PenPos(), QPoint(60, 40));
}

TEST(Canvas, TextOutWritesOnTheBrushAndAdvancesThePen)
{
    QImage image = Sheet();
    TCanvas canvas(&image);
    canvas.Brush().SetColor(clYellow);
    canvas.Font().SetColor(clBlack);
    canvas.TextOut(5, 5, QStringLiteral("Hello"));
    const int width = canvas.TextWidth(QStringLiteral("Hello"));
    const int height = canvas.TextHeight(QStringLiteral("Hello"));
    ASSERT_GT(width, 0);
    EXPECT_EQ(canvas.PenPos(), QPoint(5 + width, 5));
    EXPECT_EQ(Ink(image), QRect(5, 5, width, height)) << "the brush fills the text cell";
    EXPECT_EQ(image.pixel(5, 5), Rgb(clYellow));
    // Within the copied cell yellow counts as background, so only glyph pixels are left to find.
    const QRect glyphs = Ink(image.copy(5, 5, width, height), Rgb(clYellow));
    EXPECT_FALSE(glyphs.isEmpty()) << "the font writes over the brush";
}

// Eight wide letters cannot fit in 12 pixels, so clipping has to happen. The clear brush leaves
// glyphs as the only ink.
TEST(Canvas, TextRectClipsTheTextToTheRectangle)
{
    QImage image = Sheet();
    {
        TCanvas canvas(&image);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextRect(QRect(10, 10, 12, 30), 10, 10, QStringLiteral("WWWWWWWW"));
    }
    const QRect ink = Ink(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(10, 10, 12, 30).contains(ink)) << ink.x() << "," << ink.width();
}

struct TAlignCase
{
    TTextFormat Format;
    // Where the ink lies in a 100 × 40 rectangle: 0 left/top, 1 centre, 2 right/bottom.
    int Horizontal;
    int Vertical;
};

class CanvasTextRectFlags : public testing::TestWithParam<TAlignCase>
{};

TEST_P(CanvasTextRectFlags, PlacesTheTextAsTheFlagsSay)
{
    const TAlignCase &tc = GetParam();
    QImage image = Sheet(100, 40);
    {
        TCanvas canvas(&image);
        canvas.Brush().SetStyle(bsClear);
        QRect rect(0, 0, 100, 40);
        canvas.TextRect(rect, QStringLiteral("II"), tc.Format);
    }
    const QRect ink = Ink(image);
    ASSERT_FALSE(ink.isEmpty());
    // The ink's centre is turned into a third of the sheet: 100 / 3 is 33, so a centre at x = 50
    // gives 1 and one at 90 gives 2. Vertically, y = 20 gives 20 * 3 / 40 = 1.
    const int third = 100 / 3;
    EXPECT_EQ(ink.center().x() / third, tc.Horizontal) << ink.center().x();
    EXPECT_EQ(ink.center().y() * 3 / 40, tc.Vertical) << ink.center().y();
}

INSTANTIATE_TEST_SUITE_P(
    Flags, CanvasTextRectFlags,
    testing::Values(TAlignCase{tfLeft | tfTop | tfSingleLine, 0, 0},
                    TAlignCase{tfCenter | tfVerticalCenter | tfSingleLine, 1, 1},
                    TAlignCase{tfRight | tfBottom | tfSingleLine, 2, 2},
                    // Without tfSingleLine the original ignores the vertical flags.
                    TAlignCase{tfRight | tfVerticalCenter, 2, 0}));

// Both rectangles start with height 0 and are resized by the call. The single line shrinks from
// 400 to the text's width with its corner kept, while the 40-pixel one has to grow downwards.
TEST(Canvas, TextRectCalcRectMeasuresWithoutDrawing)
{
    QImage image = Sheet();
    TCanvas canvas(&image);
    const QString text = QStringLiteral("one two three four five six");
    QRect oneLine(5, 6, 400, 0);
    canvas.TextRect(oneLine, text, tfCalcRect | tfSingleLine);
    QRect wrapped(5, 6, 40, 0);
    canvas.TextRect(wrapped, text, tfCalcRect | tfWordBreak);
    EXPECT_TRUE(Ink(image).isEmpty());
    EXPECT_EQ(oneLine.topLeft(), QPoint(5, 6));
    EXPECT_EQ(oneLine.width(), canvas.TextWidth(text));
    EXPECT_EQ(oneLine.height(), canvas.TextHeight(text));
    EXPECT_GT(wrapped.height(), 2 * oneLine.height()) << "word breaks add lines";
}

// The widths alone tell how many ampersands are written: a lone "&" with tfNoPrefix is the
// measure, "&&" as prefix must equal it, and "&&" taken literally must exceed it.
TEST(Canvas, AmpersandsArePrefixesUnlessNoPrefix)
{
    QImage image = Sheet();
    TCanvas canvas(&image);
    QRect prefixed(0, 0, 400, 0);
    canvas.TextRect(prefixed, QStringLiteral("&&"), tfCalcRect | tfSingleLine);
    QRect literal(0, 0, 400, 0);
    canvas.TextRect(literal, QStringLiteral("&&"), tfCalcRect | tfSingleLine | tfNoPrefix);
    QRect single(0, 0, 400, 0);
    canvas.TextRect(single, QStringLiteral("&"), tfCalcRect | tfSingleLine | tfNoPrefix);
    EXPECT_EQ(prefixed.width(), single.width()) << "\"&&\" writes one ampersand";
    EXPECT_GT(literal.width(), single.width());
}

// A 4 by 3 bitmap placed at (10, 20) ends at pixel (13, 22), the corner probed last.
TEST(Canvas, DrawPutsTheGraphicAtThePoint)
{
    TBitmap bitmap;
    bitmap.SetSize(4, 3);
    QImage blue(4, 3, QImage::Format_RGB32);
    blue.fill(Rgb(clBlue));
    bitmap.SetImage(blue);
    QImage image = Sheet();
    {
        TCanvas canvas(&image);
        canvas.Draw(10, 20, bitmap);
    }
    EXPECT_EQ(Ink(image), QRect(10, 20, 4, 3));
    EXPECT_EQ(image.pixel(13, 22), Rgb(clBlue));
}
