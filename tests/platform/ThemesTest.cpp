/*
 * Exercises the style registry, which is static state shared by the whole program: registering,
 * applying and scoping styles, and asking about one without applying it. Applying a style changes
 * the QStyle and palette of the application, so the tests compare what QApplication reports before
 * and after. They count on the fixture's reset to leave "Windows", the system style, as the one
 * registered and active.
 */
#include "Themes.h"
#include "Forms.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

class StyleManager : public ::testing::Test
{
protected:
    // GoogleTest runs this even when an ASSERT_ ends a test early, so the reset does not depend on
    // a test reaching its last line.
    void TearDown() override { TStyleManager::Reset(); }
};

} // namespace

TEST_F(StyleManager, RegisteredNamesAreFoundWithoutCaseAndReplaced)
{
    EXPECT_EQ(TStyleManager::StyleNames(), QStringList{QStringLiteral("Windows")});
    TStyleManager::RegisterStyle(QStringLiteral("Night"), TStylePaletteKind::Dark);
    // The same name in other letters replaces the entry, spelling included: the list then holds
    // "NIGHT" alone, not both.
    TStyleManager::RegisterStyle(QStringLiteral("NIGHT"), TStylePaletteKind::Light);
    EXPECT_EQ(TStyleManager::StyleNames(), (QStringList{QStringLiteral("Windows"), QStringLiteral("NIGHT")}));
    EXPECT_TRUE(TStyleManager::IsRegistered(QStringLiteral("night")));
    EXPECT_FALSE(TStyleManager::IsRegistered(QStringLiteral("Day")));
}

TEST_F(StyleManager, ApplyingAStyleSetsFusionAndItsPaletteAndTheSystemStyleComesBack)
{
    // Both values must be read before a style is applied, as they are what going back to "Windows"
    // has to restore.
    const QString systemStyle = QApplication::style()->name();
    const QColor systemBase = QApplication::palette().color(QPalette::Base);
    TStyleManager::RegisterStyle(QStringLiteral("Night"), TStylePaletteKind::Dark);
    // The lookup ignores case, but the active name is given as it was registered: "night" applies
    // "Night".
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("night")));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Night"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    const QPalette dark = TStyleManager::PaletteOf(TStylePaletteKind::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), dark.color(QPalette::Base));
    // A system colour such as clInfoBk follows the active palette, while clRed is a fixed colour
    // and comes back unchanged.
    EXPECT_EQ(TStyleManager::GetSystemColor(clInfoBk), QColorToColor(dark.color(QPalette::ToolTipBase)));
    EXPECT_EQ(TStyleManager::GetSystemColor(clRed), clRed);

    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows")));
    EXPECT_EQ(QApplication::style()->name(), systemStyle);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), systemBase);
    // An unknown name is refused with false, and the style active before stays active.
    EXPECT_FALSE(TStyleManager::TrySetStyle(QStringLiteral("Day")));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
}

TEST_F(StyleManager, TheScreensMenuFontOutlivesAStyleChange)
{
    // The font belongs to the shared Screen, so its settings are copied here and assigned back in
    // the last line for the tests that follow.
    TFont saved;
    saved.Assign(Screen->MenuFont());
    // A negative height is a size in pixels: -19 reads back as 19 from Qt's font for menus.
    Screen->MenuFont().SetHeight(-19);
    TStyleManager::RegisterStyle(QStringLiteral("Night"), TStylePaletteKind::Dark);
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Night")));
    EXPECT_EQ(QApplication::font("QMenu").pixelSize(), 19);
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows")));
    EXPECT_EQ(QApplication::font("QMenu").pixelSize(), 19);
    Screen->MenuFont().Assign(saved);
}

TEST_F(StyleManager, AScopedStyleSetReplacesTheRegisteredOnesAndPutsThemBack)
{
    TStyleManager::RegisterStyle(QStringLiteral("Night"), TStylePaletteKind::Dark);
    TStyleManager::RegisterStyle(QStringLiteral("Day"), TStylePaletteKind::Light);
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Night")));
    {
        // "Windows" stays in the list, and first, although the scope is not given it.
        TStyleSetScope scope({{QStringLiteral("Dawn"), TStylePaletteKind::Light},
                              {QStringLiteral("Dusk"), TStylePaletteKind::Dark}});
        EXPECT_EQ(TStyleManager::StyleNames(),
                  (QStringList{QStringLiteral("Windows"), QStringLiteral("Dawn"), QStringLiteral("Dusk")}));
        // The active style left the set: the system one is active now.
        EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
        // Leaves the scope with one of its own styles active, so its end has to drop "Dusk" and
        // make "Night" active again.
        ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Dusk")));
    }
    EXPECT_EQ(TStyleManager::StyleNames(),
              (QStringList{QStringLiteral("Windows"), QStringLiteral("Night"), QStringLiteral("Day")}));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Night"));
}

TEST_F(StyleManager, AStyleGivesItsPaletteAndOneKeptQtStyleWithoutBeingApplied)
{
    TStyleManager::RegisterStyle(QStringLiteral("Night"), TStylePaletteKind::Dark);
    TStyleManager::RegisterStyle(QStringLiteral("Day"), TStylePaletteKind::Light);
    const QColor dark = TStyleManager::PaletteOf(TStylePaletteKind::Dark).color(QPalette::Window);
    EXPECT_EQ(TStyleManager::PaletteOfStyle(QStringLiteral("night")).color(QPalette::Window), dark);
    QStyle *night = TStyleManager::QtStyleOf(QStringLiteral("Night"));
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->name().toLower(), QStringLiteral("fusion"));
    // Both styles share one QStyle object and differ in their palettes, so a caller must not
    // delete what it gets.
    EXPECT_EQ(TStyleManager::QtStyleOf(QStringLiteral("Day")), night);
    EXPECT_NE(TStyleManager::QtStyleOf(QStringLiteral("Windows")), nullptr);
    EXPECT_EQ(TStyleManager::QtStyleOf(QStringLiteral("Unknown")), nullptr);
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
}
