/*
 * Checks the style support of the library in four groups: the table of theme attributes, switching
 * between styles, the shared set of frame and icon attributes, and the measuring of edits and
 * captions. The group names are aliases of one fixture, so they share its setup. Styles, the table
 * and the attribute set are global, and the tests count on starting with the style Windows active
 * and no attribute set created. Expected colours and sizes are mostly taken from the active
 * palette or font metrics instead of fixed numbers.
 */
#include "ControlsFixture.h"

#include "Exceptions.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TextMetrics.h"
#include "Themes.h"
#include "TypInfo.h"
#include "ZBXTypes.h"

#include "FormTestSupport.h"

#include <QImage>

#include <memory>

using ThemeTable = ControlsTest;
using Styles = ControlsTest;
using StyleAttributes = ControlsTest;
using EditMetrics = ControlsTest;

// The attribute table and the style manager must agree on the number, so a style added to one has
// to be added to the other.
TEST_F(ThemeTable, HoldsEveryBuiltInStyleOnce)
{
    EXPECT_EQ(ThemeAttributes().size(), 77u);
    EXPECT_EQ(TStyleManager::StyleNames().size(), 77);
}

TEST_F(ThemeTable, FindsNamesWithoutCaseAndKeepsTheLastRegistration)
{
    struct TCase
    {
        const char *Asked;
        const char *Found;
        TZBThemeType Type;
        TColor Required;
        TColor Readonly;
    };
    // The names are asked for in varying case, and the entry must come back with its stored
    // spelling. The colours are in the VCL's order, with blue in the high byte and red in the low
    // one: 0x0000FFFF is full red and green, which is yellow.
    const TCase cases[] = {
        {"windows10 dark", "Windows10 Dark", ttDark, 0x008B0000, 0x00A9A9A9},
        {"Material Oxford Blue", "Material Oxford Blue", ttDark, 0x004F4F2F, 0x00808080},
        {"WINDOWS", "Windows", ttLight, clInfoBk, 0x00D3D3D3},
        {"Silver", "Silver", ttLight, 0x0000FFFF, 0x006BB7BD},
        {"ruby graphite", "Ruby Graphite", ttDark, 0x0000008B, 0x00808080},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Asked);
        const TZBThemeAttribute &entry = FindThemeAttributes(QString::fromLatin1(c.Asked));
        EXPECT_EQ(entry.StyleName, QString::fromLatin1(c.Found));
        EXPECT_EQ(entry.ThemeType, c.Type);
        EXPECT_EQ(entry.EditRequiredColor, c.Required);
        EXPECT_EQ(entry.EditReadonlyColor, c.Readonly);
    }
}

TEST_F(ThemeTable, AnUnknownStyleRaisesTheRegistrationHint)
{
    // Without an exception, FAIL records the error and leaves the test. The message repeats the
    // name as it was asked for and is compared whole, line break included.
    try {
        FindThemeAttributes(QStringLiteral("X"));
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Attributes for Style \"X\" not found!\r\nplease call "
                                                  "RegisterThemeAttributes in an initialization section to add "
                                                  "your custom style"));
    }
}

TEST_F(ThemeTable, RegisteringAKnownNameOverwritesItsEntry)
{
    // The name differs from the stored Sky only in case, so it replaces that entry and the count
    // stays at 77.
    RegisterThemeAttributes(QStringLiteral("sky"), ttDark, clRed, clBlue);
    EXPECT_EQ(ThemeAttributes().size(), 77u);
    const TZBThemeAttribute &entry = FindThemeAttributes(QStringLiteral("Sky"));
    EXPECT_EQ(entry.ThemeType, ttDark);
    EXPECT_EQ(entry.EditRequiredColor, clRed);
    EXPECT_EQ(entry.EditReadonlyColor, clBlue);
}

TEST_F(Styles, TheSystemStyleIsNoCustomStyleAndMapsNothing)
{
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows")));
    EXPECT_FALSE(IsCustomStyleActive());
    // Under the system style even a system colour such as clInfoBk comes back as it is.
    EXPECT_EQ(StyleMappedColor(clInfoBk), clInfoBk);
    EXPECT_EQ(StyleMappedColor(clRed), clRed);
}

TEST_F(Styles, ADarkStylePaintsAnEditWithTheDarkBase)
{
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows10 Dark")));
    EXPECT_TRUE(IsCustomStyleActive());
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows10 Dark"));

    const QColor darkBase = TStyleManager::PaletteOf(TStylePaletteKind::Dark).color(QPalette::Base);
    // A system colour is translated to the palette of the style, whereas a fixed colour such as
    // clRed passes through unchanged.
    EXPECT_EQ(StyleMappedColor(clWindow), QColorToColor(darkBase));
    EXPECT_EQ(StyleMappedColor(clRed), clRed);

    TWinControl window;
    window.SetBounds(0, 0, 200, 100);
    // The edit is empty, so its middle pixel, at 60, 10 for the size of 121 by 21, shows the
    // background and no text. Grabbing renders the widget without a shown window.
    auto *edit = new TEdit(&window);
    edit->SetParent(&window);
    edit->SetBounds(10, 10, 121, 21);
    const QImage image = edit->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2).rgb(), darkBase.rgb());
}

TEST_F(Styles, AnUnregisteredNameChangesNothing)
{
    // A failed switch is reported by the return value, not by an exception, and the current style
    // stays active.
    EXPECT_FALSE(TStyleManager::TrySetStyle(QStringLiteral("No Such Style")));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
}

TEST_F(Styles, TheElementTextColoursComeFromTheActiveStyle)
{
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Carbon")));
    // Carbon takes its text colours from the common dark palette, so the expected values are read
    // from there.
    const QPalette dark = TStyleManager::PaletteOf(TStylePaletteKind::Dark);
    EXPECT_EQ(TStyleManager::GetStyleFontColor(TStyleElementText::EditText), QColorToColor(dark.color(QPalette::Text)));
    EXPECT_EQ(TStyleManager::GetStyleFontColor(TStyleElementText::HighlightText),
              QColorToColor(dark.color(QPalette::HighlightedText)));
}

TEST_F(StyleAttributes, TheDefaultSetHasNoBevelsASingleBorderAndMappedIcons)
{
    // The set does not exist until it is first asked for. That call creates it, and later calls
    // return the same object, so changes to it are seen by everyone.
    EXPECT_FALSE(StyleAttributesExist());
    TZBStyleAttributes *attributes = GetStyleAttributes();
    ASSERT_TRUE(StyleAttributesExist());
    EXPECT_EQ(attributes->BevelOuter, bvNone);
    EXPECT_EQ(attributes->BevelInner, bvNone);
    EXPECT_EQ(attributes->BevelKind, bkNone);
    EXPECT_EQ(attributes->BorderStyle, int(bsSingle));
    EXPECT_TRUE(attributes->Ctl3D);
    EXPECT_EQ(attributes->Icons_Size, 24);
    EXPECT_EQ(attributes->Icons_Color, StyleMappedColor(clBtnText));
    EXPECT_EQ(GetStyleAttributes(), attributes);
}

TEST_F(StyleAttributes, ApplyWritesThePublishedFramePropertiesOfAParentedControl)
{
    TZBStyleAttributes *attributes = GetStyleAttributes();
    // The default is a single border, so choosing none makes the written value visible on the
    // edit.
    attributes->BorderStyle = bsNone;
    TWinControl window;
    // The constructor argument makes the window the owner, not the parent. The edit therefore
    // still counts as unparented in the first call below, and nothing is written to it, not even
    // double buffering.
    auto *edit = new TEdit(&window);
    ASSERT_EQ(edit->BevelOuter(), bvLowered);

    attributes->ApplyStyleToControl(edit);
    EXPECT_EQ(edit->BevelOuter(), bvLowered) << "a control without parent is left alone";
    EXPECT_FALSE(edit->DoubleBuffered());

    edit->SetParent(&window);
    attributes->ApplyStyleToControl(edit);
    EXPECT_TRUE(edit->DoubleBuffered());
    EXPECT_EQ(edit->BevelOuter(), bvNone);
    EXPECT_EQ(edit->BevelInner(), bvNone);
    EXPECT_EQ(edit->FrameBorderStyle(), int(bsNone));
    EXPECT_FALSE(edit->hasFrame());

    // A label publishes none of them: nothing is written, nothing fails.
    auto *label = new TLabel(&window);
    label->SetParent(&window);
    EXPECT_NO_THROW(attributes->ApplyStyleToControl(label));
    // Unlike the edit, the label has a parent and is still not double buffered: a property the
    // control does not publish is skipped.
    EXPECT_FALSE(label->DoubleBuffered());
}

TEST_F(EditMetrics, WidthAndHeightFollowTheFontAndCtl3D)
{
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans"));
    // By the VCL's convention a negative height gives the size of the characters without the
    // internal leading.
    font.SetHeight(-13);
    const TTextMetric metric = GetTextMetrics(font);
    int width = 0;
    int height = 0;
    // The result comes back through the last two arguments. With a text height of 15, for example,
    // the edit would be 23 high with the 3D look and 21 without it.
    GetEditMetrics(font, true, width, height);
    EXPECT_EQ(width, metric.AveCharWidth + 2);
    EXPECT_EQ(height, metric.Height + 8);
    GetEditMetrics(font, false, width, height);
    EXPECT_EQ(height, metric.Height + 6);
}

TEST_F(EditMetrics, OnlyTheEditClassesGiveTheirFont)
{
    TButton button;
    try {
        // A control of another class is refused with an exception that names its class, so a
        // caller cannot receive an unsuitable font unnoticed.
        GetEditControlFont(&button);
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error GetEditControlFont: Control Class TButton not accepted"));
    }
    TEdit edit;
    // Comparing addresses shows that the edit's own font is returned and not a copy, so changes
    // made through it reach the edit.
    EXPECT_EQ(&GetEditControlFont(&edit), &edit.Font());
}

TEST_F(EditMetrics, TheCaptionRectIsTheTextAfterAW)
{
    TFont font;
    font.SetHeight(-13);
    // The start rectangle has no size and only gives the position. The measured text is WName, so
    // the result is wider than the caption by the room of the W.
    const QRect start(5, 7, 0, 0);
    const QRect plain = MeasureCaptionRect(start, QStringLiteral("Name"), font);
    EXPECT_EQ(plain.topLeft(), start.topLeft());
    EXPECT_EQ(plain, CalcTextRect(start, QStringLiteral("WName"), font));
    // An ampersand is drawn as it is, a tab as spaces.
    EXPECT_GT(MeasureCaptionRect(start, QStringLiteral("&Name"), font).width(), plain.width());
    EXPECT_GT(MeasureCaptionRect(start, QStringLiteral("\tName"), font).width(), plain.width());
}
