/*
 * Replaces the registered styles by a fixed set around a chooser test and gives the named styles
 * one known pair of colors, so that what a test expects depends on neither the program's styles
 * nor their attributes.
 */
#pragma once

// A set of seven styles of the tests' own (five light with "Windows", two dark) in place of
// the registered ones, with their theme attributes.

#include "ChooserFixture.h"
#include "Themes.h"
#include "ZBXTypes.h"

#include <memory>

class ThemeSelectorTest : public ChooserTest
{
protected:
    static constexpr TColor RequiredColor = 0x0000FF;
    static constexpr TColor ReadonlyColor = 0x00FF00;

    void SetUp() override
    {
        ChooserTest::SetUp();
        m_styles = std::make_unique<TStyleSetScope>(std::vector<TStyleRegistration>{
            {QStringLiteral("Gamma Light"), TStylePaletteKind::Light},
            {QStringLiteral("Alpha Light"), TStylePaletteKind::Light},
            {QStringLiteral("Night One"), TStylePaletteKind::Dark},
            {QStringLiteral("Delta Light"), TStylePaletteKind::Light},
            {QStringLiteral("Beta Light"), TStylePaletteKind::Light},
            {QStringLiteral("Night Two"), TStylePaletteKind::Dark}});
        // The names must match those of the scope above. "Windows" is in neither list, so no
        // attributes are registered for it here.
        for (const char *name : {"Alpha Light", "Beta Light", "Gamma Light", "Delta Light"})
            RegisterThemeAttributes(QLatin1String(name), ttLight, RequiredColor, ReadonlyColor);
        for (const char *name : {"Night One", "Night Two"})
            RegisterThemeAttributes(QLatin1String(name), ttDark, RequiredColor, ReadonlyColor);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, the scope going while what the base set up still stands.
        m_styles.reset();
        ChooserTest::TearDown();
    }

private:
    std::unique_ptr<TStyleSetScope> m_styles;
};
