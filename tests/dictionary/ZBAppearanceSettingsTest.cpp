// The appearance values of the per-user store, read and written without a widget.

#include "Exceptions.h"
#include "PvxGlobalFixture.h"
#include "ZBAppearanceSettings.h"

namespace {

const QString Company = QStringLiteral("Corvane");
const QString App = QStringLiteral("hvworkbench");
// ReadAppearanceSettings gets Company and App while Store opens Key, so this path must stay in
// step with those two names, or the tests would write where nothing is read.
const QString Key = QStringLiteral("\\Software\\Corvane\\hvworkbench");

// Only the per-user store of its own: the appearance functions keep no other state.
class AppearanceSettingsTest : public ::testing::Test
{
protected:
    // The starting values are the opposite of what a fresh store gives (Windows, true, false), so
    // an output that the read leaves untouched shows up in the test of the defaults.
    struct TRead
    {
        QString Style = QStringLiteral("before");
        bool ColorIcon = false;
        bool LargeIcon = true;
    };

    TRead Read(TAppearanceFont *font, bool useWindows10Name = false)
    {
        TRead read;
        ReadAppearanceSettings(Company, App, read.Style, font, read.ColorIcon, read.LargeIcon, useWindows10Name);
        return read;
    }

    // ASSERT_TRUE only returns from this function: after a failed OpenKey the write is skipped,
    // but the calling test goes on. The registry object is gone before the test reads.
    static void Store(const std::function<void(TRegistry &)> &write)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Key, true));
        write(registry);
    }

    static QStringList StoredNames() { return StoredValueNames(Key); }

    TTestFolder m_config;
    // Declared after m_config because members are built in order and destroyed in reverse: the
    // scope needs the folder's path and ends before the folder object does.
    TConfigFolderScope m_scope{m_config.Path()};
};

TEST_F(AppearanceSettingsTest, FreshStoreGivesTheDefaultsAndLeavesTheFont)
{
    TAppearanceFont font{QStringLiteral("Sans"), 9, 0x112233, 96, false, true};
    const TRead read = Read(&font);
    EXPECT_EQ(read.Style, QStringLiteral("Windows"));
    EXPECT_TRUE(read.ColorIcon);
    EXPECT_FALSE(read.LargeIcon);
    EXPECT_EQ(font.Name, QStringLiteral("Sans"));
    EXPECT_EQ(font.Height, 9);
    EXPECT_EQ(font.Color, 0x112233);
    EXPECT_EQ(font.PixelsPerInch, 96);
    EXPECT_TRUE(font.Italic);
}

TEST_F(AppearanceSettingsTest, WrittenValuesAreReadBack)
{
    const TAppearanceFont written{QStringLiteral("Mono"), 12, 0x0000FF, 144, true, false, true, true};
    // Both icon flags differ from the defaults true and false, so a read that fell back to the
    // defaults would fail.
    WriteAppearanceSettings(Company, App, QStringLiteral("X"), &written, false, true);
    TAppearanceFont font;
    const TRead read = Read(&font);
    EXPECT_EQ(read.Style, QStringLiteral("X"));
    EXPECT_FALSE(read.ColorIcon);
    EXPECT_TRUE(read.LargeIcon);
    EXPECT_EQ(font.Name, QStringLiteral("Mono"));
    EXPECT_EQ(font.Height, 12);
    EXPECT_EQ(font.Color, 0x0000FF);
    EXPECT_EQ(font.PixelsPerInch, 144);
    EXPECT_TRUE(font.Bold);
    EXPECT_FALSE(font.Italic);
    EXPECT_TRUE(font.Underline);
    EXPECT_TRUE(font.StrikeOut);
}

TEST_F(AppearanceSettingsTest, WritingWithoutFontWritesOnlyStyleAndIcons)
{
    WriteAppearanceSettings(Company, App, QStringLiteral("X"), nullptr, true, false);
    // The lists are compared whole, so a single stored font value would already fail the test.
    EXPECT_EQ(StoredNames(), QStringList({QStringLiteral("AppStyle"), QStringLiteral("ColorIcon"),
                                          QStringLiteral("LargeIcon")}));
}

TEST_F(AppearanceSettingsTest, StoredFalseNeverTakesAStyleOff)
{
    Store([](TRegistry &registry) {
        // Bold starts true and is stored false, yet must stay true: a stored true sets a style, a
        // stored false leaves the font as the caller passed it.
        registry.WriteBool(QStringLiteral("FontBold"), false);
        registry.WriteBool(QStringLiteral("FontItalic"), true);
    });
    TAppearanceFont font;
    font.Bold = true;
    Read(&font);
    EXPECT_TRUE(font.Bold);
    EXPECT_TRUE(font.Italic);
}

TEST_F(AppearanceSettingsTest, WindowsStyleNameWithTheWindows10Option)
{
    struct TCase
    {
        const char *Stored;
        bool UseWindows10Name;
        QString Expected;
    };
    const TCase cases[] = {
        {"Windows", true, QStringLiteral("Windows 10")},
        {"Windows", false, QStringLiteral("Windows")},
        {"", true, QStringLiteral("Windows 10")},
        {"Windows 10", true, QStringLiteral("Windows 10")},
        {"Carbon", true, QStringLiteral("Carbon")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Stored);
        // Each round overwrites the same AppStyle value, so a case never sees the one before it.
        // With the option, a stored Windows comes back as Windows 10, while Carbon stays as it is.
        Store([&](TRegistry &registry) { registry.WriteString(QStringLiteral("AppStyle"), QLatin1String(c.Stored)); });
        EXPECT_EQ(Read(nullptr, c.UseWindows10Name).Style, c.Expected);
    }
}

TEST_F(AppearanceSettingsTest, ValueOfTheWrongTypeRaisesAfterTheValuesBeforeIt)
{
    Store([](TRegistry &registry) {
        registry.WriteString(QStringLiteral("AppStyle"), QStringLiteral("Carbon"));
        registry.WriteString(QStringLiteral("FontName"), QStringLiteral("Mono"));
        // The height is read as a number, so this text raises. Style and font name come earlier
        // and are already assigned by then; colorIcon keeps its starting false, where a finished
        // read would give true.
        registry.WriteString(QStringLiteral("FontHeight"), QStringLiteral("twelve"));
    });
    TAppearanceFont font;
    QString style;
    bool colorIcon = false;
    bool largeIcon = true;
    EXPECT_THROW(ReadAppearanceSettings(Company, App, style, &font, colorIcon, largeIcon, false), ERegistryException);
    EXPECT_EQ(style, QStringLiteral("Carbon"));
    EXPECT_EQ(font.Name, QStringLiteral("Mono"));
    EXPECT_EQ(font.Height, 0);
    EXPECT_FALSE(colorIcon);
}

TEST_F(AppearanceSettingsTest, SuppressionSwitchesAreProcessWide)
{
    SetSuppressBevels(true);
    SetSuppressBorders(false);
    EXPECT_TRUE(SuppressBevels());
    EXPECT_FALSE(SuppressBorders());
    SetSuppressBevels(false);
    SetSuppressBorders(true);
    EXPECT_FALSE(SuppressBevels());
    EXPECT_TRUE(SuppressBorders());
    // The switches outlive the test, so both are left false for the tests that follow; bevels were
    // already reset above.
    SetSuppressBorders(false);
}

} // namespace
