/*
 * Checks the conversions between the program's own colour and font values and Qt's QColor,
 * QPalette and QFont, mostly in both directions. Colours are either packed numbers or system names
 * that a palette resolves, with two special values for no colour and for the widget's own. Fonts
 * hold a height from which the point size is worked out, and tell their listener of changes.
 */
#include "Colors.h"
#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

TEST(Colors, FixedColoursAreBlueGreenRed)
{
    EXPECT_EQ(ColorToQColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(clBlue), QColor(0, 0, 255));
    // The lowest byte is red: 0x336699 splits into red 0x99, green 0x66 and blue 0x33.
    EXPECT_EQ(ColorToQColor(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(QColorToColor(QColor(0x99, 0x66, 0x33)), 0x00336699);
    EXPECT_EQ(ColorToRGB(clRed), clRed);
}

TEST(Colors, SystemColoursComeFromTheActivePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Button, QColor(4, 5, 6));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(7, 8, 9));
    EXPECT_EQ(ColorToQColor(clInfoBk, palette), QColor(1, 2, 3));
    EXPECT_EQ(ColorToQColor(clBtnFace, palette), QColor(4, 5, 6));
    // Grey text comes from the disabled group, not the active one; 7, 8, 9 packs with blue on top
    // into 0x090807.
    EXPECT_EQ(ColorToRGB(clGrayText, palette), 0x00090807);

    // The application palette is shared by the whole process, so the old one is put back at the
    // end.
    const QPalette saved = QGuiApplication::palette();
    QGuiApplication::setPalette(palette);
    EXPECT_EQ(ColorToQColor(clInfoBk), QColor(1, 2, 3));
    QGuiApplication::setPalette(saved);
}

TEST(Colors, NoneIsTransparentAndDefaultLeavesTheWidgetsOwn)
{
    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
    EXPECT_FALSE(ColorToQColor(clDefault).isValid());
    // Qt::transparent is a valid colour with alpha 0, while QColor() is invalid; the two must stay
    // apart on the way back.
    EXPECT_EQ(QColorToColor(QColor(Qt::transparent)), clNone);
    EXPECT_EQ(QColorToColor(QColor()), clDefault);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
}

TEST(Fonts, NegativeHeightIsPixels)
{
    TFont font;
    font.SetHeight(-11);
    EXPECT_EQ(font.ToQFont().pixelSize(), 11);
    // Points and pixels relate as 72 to 96: 11 pixels are 8.25 points, rounded to 8, and 9 points
    // are 12 pixels.
    EXPECT_EQ(font.Size(), 8);
    font.SetSize(9);
    EXPECT_EQ(font.Height(), -12);

    TFont back;
    back.AssignQFont(font.ToQFont());
    EXPECT_EQ(back.Height(), -12);
    QFont points(QStringLiteral("Serif"));
    points.setPointSize(12);
    back.AssignQFont(points);
    // 12 points times 96 / 72 gives 16 pixels, stored as a negative height.
    EXPECT_EQ(back.Height(), -16);
}

TEST(Fonts, WindowsFamiliesMapToTheDesktopsSansAndFixed)
{
    const QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (const char *name : {"MS Sans Serif", "Segoe UI", "Arial"})
        EXPECT_EQ(QtFontFamily(QString::fromLatin1(name)), sans) << name;
    for (const char *name : {"Consolas", "Courier New"})
        EXPECT_EQ(QtFontFamily(QString::fromLatin1(name)), fixed) << name;
    EXPECT_EQ(QtFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
}

TEST(Fonts, StylesAndChangesReachTheQtFont)
{
    TFont font;
    int changes = 0;
    font.OnChange = [&changes] { ++changes; };
    font.SetStyle(fsBold | fsItalic);
    // Setting the same style again is no change, so the count ends at two and not three.
    font.SetStyle(fsBold | fsItalic);
    font.SetColor(clRed);
    EXPECT_EQ(changes, 2);
    const QFont qtFont = font.ToQFont();
    EXPECT_TRUE(qtFont.bold());
    EXPECT_TRUE(qtFont.italic());
    EXPECT_FALSE(qtFont.underline());

    TFont copy;
    copy.AssignQFont(qtFont);
    EXPECT_EQ(copy.Style(), fsBold | fsItalic);
}
