// The appearance kept per user, the style hook and the values at start.

#include "AppInfo.h"
#include "FilePaths.h"
#include "Format.h"
#include "PvxGlobalFixture.h"

namespace {

// Builds on the base fixture's freshly initialised globals and empty per-user store, so a test
// tells a saved setting from one held in memory by looking at the value names under the program's
// key. Styles reach the shell through a hook; the one installed here notes the names it receives
// in m_applied, which shows whether SetVclStyle or StartupGlobals got as far as applying a style.
class PvxGlobalAppearanceTest : public TPvxGlobalTest
{
protected:
    static QString AppearanceKey()
    {
        // The folder name and the program's file name must match the first two arguments the tests
        // hand to WriteAppearanceSettings and ReadAppearanceSettings, or StoredNames and
        // StoredStyle would look under another key and find nothing.
        return QStringLiteral("\\Software\\Corvane\\") + ExtractFileName(ProgramFileName());
    }

    static QStringList StoredNames() { return StoredValueNames(AppearanceKey()); }

    static QString StoredStyle()
    {
        TRegistry registry;
        // A missing key gives an empty string, the same answer as an empty stored value;
        // StoredNames is the check that nothing was saved.
        return registry.OpenKeyReadOnly(AppearanceKey()) ? registry.ReadString(QStringLiteral("AppStyle")) : QString();
    }

    // A shell whose styling knows the style "Carbon"; records every style it is asked for.
    void InstallStyleHook(bool available)
    {
        // The first function says whether styling is available, the second applies a name and
        // returns whether it is known. The second captures this, so the hook must not outlive the
        // test object; the base TearDown replaces it with an empty one.
        SetVclStyleHook({[available] { return available; },
                         [this](const QString &name) {
                             // Noted before the answer is given, so a refused name is recorded as
                             // well.
                             m_applied << name;
                             return name == QStringLiteral("Carbon");
                         }});
    }

    QStringList m_applied;
};

TEST_F(PvxGlobalAppearanceTest, InitialValuesAreEmptyButColorIcon)
{
    // The state right after PvxGlobalInitialize, before a dictionary is read. The defaults of the
    // settings file are not in force yet: CHILDPREFIX is empty here and becomes "HV" only through
    // ReadDictionarySettings.
    const TPvxGlobals &g = PvxGlobals();
    EXPECT_EQ(g.NAME, QString());
    EXPECT_EQ(g.CHILDPREFIX, QString());
    EXPECT_EQ(g.READONLYMODULES, QString());
    EXPECT_EQ(g.FOREIGNKEYFORMAT, QString());
    EXPECT_EQ(g.DEFAULTCLASSORDER, QString());
    EXPECT_FALSE(g.STORAGEUPPERCASE);
    EXPECT_FALSE(g.FILTEREDBYMODULE);
    EXPECT_FALSE(g.VorantObjectSupport);
    EXPECT_FALSE(g.DropCreateView);
    EXPECT_FALSE(g.Firebird);
    EXPECT_FALSE(g.DB2);
    EXPECT_EQ(g.ModulesList.Count(), 0);
    EXPECT_EQ(g.DictionaryFolder, QString());
    EXPECT_EQ(g.VersionMajor, 0);
    EXPECT_EQ(g.VersionBuild, 0);
    EXPECT_EQ(g.VersionText, QString());
    EXPECT_EQ(g.AppStyle, QString());
    EXPECT_EQ(g.AppFont.Name, QString());
    EXPECT_EQ(g.AppFont.Height, 0);
    EXPECT_TRUE(g.ColorIcon);
    EXPECT_FALSE(g.LargeIcon);
    EXPECT_FALSE(SuppressBevels());
    EXPECT_FALSE(SuppressBorders());
}

TEST_F(PvxGlobalAppearanceTest, InitialisationStartsOverWithTheIconFont)
{
    // Moves the globals away from their initial values first: reading a folder without a settings
    // file sets CHILDPREFIX to "HV" and STORAGEUPPERCASE to true, so finding them empty and false
    // later proves the reset.
    ReadDictionarySettings(Folder(QStringLiteral("dict")));
    SetSuppressBevels(true);
    SetSuppressBorders(true);
    // Has to be in place before PvxGlobalInitialize, which takes the font from it. Colour and bold
    // are set to values other than 0 and false so that copying them would show.
    SetIconFontHook([] { return TAppearanceFont{QStringLiteral("Segoe UI"), -12, 0x00FF00, 96, true}; });
    PvxGlobalFinalize();
    EXPECT_THROW(PvxGlobals(), EInvalidOperation);
    PvxGlobalInitialize();
    EXPECT_EQ(PvxGlobals().CHILDPREFIX, QString());
    EXPECT_FALSE(PvxGlobals().STORAGEUPPERCASE);
    EXPECT_FALSE(SuppressBevels());
    EXPECT_FALSE(SuppressBorders());
    // Only the name and height of the icon font are taken.
    EXPECT_EQ(PvxGlobals().AppFont.Name, QStringLiteral("Segoe UI"));
    EXPECT_EQ(PvxGlobals().AppFont.Height, -12);
    EXPECT_EQ(PvxGlobals().AppFont.Color, 0);
    EXPECT_FALSE(PvxGlobals().AppFont.Bold);
    // Taking over the icon font is no user choice and leaves the store empty.
    EXPECT_TRUE(StoredNames().isEmpty());
}

TEST_F(PvxGlobalAppearanceTest, StartReadsTheFreshStoreAndTheBuildVersion)
{
    StartupGlobals();
    const TPvxGlobals &g = PvxGlobals();
    EXPECT_EQ(g.AppStyle, QStringLiteral("Windows"));
    EXPECT_TRUE(g.ColorIcon);
    EXPECT_FALSE(g.LargeIcon);
    EXPECT_EQ(g.AppFont.Name, QString());
    const TVersionInfo version = ProgramVersion();
    EXPECT_EQ(g.VersionMajor, version.Major);
    EXPECT_EQ(g.VersionMinor, version.Minor);
    EXPECT_EQ(g.VersionRelease, version.Release);
    EXPECT_EQ(g.VersionBuild, version.Build);
    // The text holds three of the four numbers: version 1.2.3 with build 4 reads "1.2.3".
    EXPECT_EQ(g.VersionText, QStringLiteral("%1.%2.%3").arg(version.Major).arg(version.Minor).arg(version.Release));
}

TEST_F(PvxGlobalAppearanceTest, StartAppliesTheStoredStyleWithoutSaving)
{
    // Fills the store directly, without a font. Colour icons off and large icons on are both the
    // reverse of what a fresh store gives, so the expectations below can hold only if the stored
    // values were read.
    WriteAppearanceSettings(QStringLiteral("Corvane"), ExtractFileName(ProgramFileName()), QStringLiteral("Carbon"),
                            nullptr, false, true);
    // The hook must exist before StartupGlobals, because the stored style is applied during that
    // call.
    InstallStyleHook(true);
    StartupGlobals();
    EXPECT_EQ(m_applied, QStringList({QStringLiteral("Carbon")}));
    EXPECT_EQ(PvxGlobals().AppStyle, QStringLiteral("Carbon"));
    EXPECT_FALSE(PvxGlobals().ColorIcon);
    EXPECT_TRUE(PvxGlobals().LargeIcon);
}

TEST_F(PvxGlobalAppearanceTest, StyleWithoutHookChangesNothing)
{
    PvxGlobals().AppStyle = QStringLiteral("Windows");
    SetVclStyle(QStringLiteral("Carbon"), true);
    EXPECT_EQ(PvxGlobals().AppStyle, QStringLiteral("Windows"));
    EXPECT_TRUE(StoredNames().isEmpty());

    // A hook that reports styling as unavailable counts like no hook: its second function is not
    // called, and neither AppStyle nor the store changes although saving was asked for.
    InstallStyleHook(false);
    SetVclStyle(QStringLiteral("Carbon"), true);
    EXPECT_EQ(PvxGlobals().AppStyle, QStringLiteral("Windows"));
    EXPECT_TRUE(m_applied.isEmpty());
    EXPECT_TRUE(StoredNames().isEmpty());
}

TEST_F(PvxGlobalAppearanceTest, StyleWithHookIsAppliedAndSavedOnlyWhenAsked)
{
    InstallStyleHook(true);
    // The second argument decides about saving alone; with false the style is still applied and
    // becomes AppStyle.
    SetVclStyle(QStringLiteral("Carbon"), false);
    EXPECT_EQ(PvxGlobals().AppStyle, QStringLiteral("Carbon"));
    EXPECT_EQ(m_applied, QStringList({QStringLiteral("Carbon")}));
    EXPECT_TRUE(StoredNames().isEmpty());

    // A name the shell refuses still becomes the application's style and is saved.
    SetVclStyle(QStringLiteral("Unknown"), true);
    EXPECT_EQ(PvxGlobals().AppStyle, QStringLiteral("Unknown"));
    EXPECT_EQ(StoredStyle(), QStringLiteral("Unknown"));
}

TEST_F(PvxGlobalAppearanceTest, OptionsAndFontAreSavedForTheUser)
{
    PvxGlobals().AppStyle = QStringLiteral("X");
    // With false the font goes into the globals but not into the store. Its colour is not taken
    // over, so AppFont.Color stays 0.
    SetAppFont(TAppearanceFont{QStringLiteral("Mono"), 12, 0x123456, 120, true}, false);
    EXPECT_TRUE(StoredNames().isEmpty());
    EXPECT_EQ(PvxGlobals().AppFont.Color, 0);
    // Nothing has been saved up to here. The two option setters also store the style and font
    // found in the globals, which is why "X" and "Mono" can be read back below.
    SetLargeIconOption(true);
    SetColorIconOption(false);

    QString style;
    TAppearanceFont font;
    // Both flags start as the opposite of the expected result, so a read that left them untouched
    // would fail the test.
    bool colorIcon = true;
    bool largeIcon = false;
    ReadAppearanceSettings(QStringLiteral("Corvane"), ExtractFileName(ProgramFileName()), style, &font, colorIcon,
                           largeIcon, false);
    EXPECT_EQ(style, QStringLiteral("X"));
    EXPECT_EQ(font.Name, QStringLiteral("Mono"));
    EXPECT_EQ(font.Height, 12);
    EXPECT_FALSE(colorIcon);
    EXPECT_TRUE(largeIcon);
}

} // namespace
