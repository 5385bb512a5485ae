// The splash window: its stored look, the title and version it takes from the shell's hooks
// and the translated version line.

#include "FSplash.h"

#include "CDSTranslator.h"
#include "ClassRegistry.h"
#include "ExtCtrls.h"
#include "TestSupport.h"
#include "ZBMultiLanguage.h"
#include "ZBXExtCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a real splash window under a fixed title, version and translation folder and compares its
// captions, fonts and geometry with known values. SetUp starts the language module and swaps in
// test hooks, keeping the previous ones for TearDown to put back. A test that depends on the
// language calls NewRun, which restarts the module on files inside the test folder. A translation
// takes three steps in order: an English show, TranslateVersionLine on the entry it left, and
// another NewRun before the next window is built.
class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        // The class is registered only if nobody has done so, and the flag makes TearDown undo
        // just this fixture's own registration.
        if (!IsClassRegistered(&TComponent::staticMetaObject)) {
            RegisterClass(&TComponent::staticMetaObject);
            m_registered = true;
        }
        // Setting a hook returns the one it replaces.
        m_savedTitle = SetSplashTitleHook([] { return QStringLiteral("HVWorkbench Test"); });
        m_savedVersion = SetSplashVersionHook([] { return TVersionInfo{7, 5, 0, 123}; });
    }
    void TearDown() override
    {
        SetSplashTitleHook(std::move(m_savedTitle));
        SetSplashVersionHook(std::move(m_savedVersion));
        FinalizeMultiLanguage();
        if (m_registered)
            UnRegisterClass(&TComponent::staticMetaObject);
    }

    void NewRun(TAppLanguage language)
    {
        // SetUp or an earlier NewRun has already initialised the module, so it is closed first;
        // TearDown's single finalize then still matches.
        FinalizeMultiLanguage();
        InitializeMultiLanguage();
        SetupMultiLanguage(m_folder.Path() + QStringLiteral("/Trx/"), language, true);
        RegisterTrxProperty(QStringLiteral("TComponent"), QStringLiteral("Caption"), 0);
    }

    void TranslateVersionLine(const QString &translation)
    {
        const QString file = m_folder.Path() + QStringLiteral("/Trx/ENG/Forms/SplashForm.xml");
        std::unique_ptr<TCDSTranslator> translator(TCDSTranslator::CreateCDSTranslator(nullptr, file, mlEnglish));
        translator->OpenCDS();
        QString current;
        // The entry must already exist, so an English splash has to be shown beforehand. A failed
        // assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(translator->FindTranslation(QStringLiteral("paVersion"), QStringLiteral("Caption"), current));
        // Edit and Post enclose the change to the entry just found; the save then writes it to the
        // file that the next run reads.
        translator->Edit();
        translator->TrxField()->SetAsString(translation);
        translator->Post();
        translator->SaveReformatXMLUTF8(true);
    }

    static std::unique_ptr<TSplashForm> ShownSplash()
    {
        // The form has no owner, so the returned pointer alone deletes it.
        std::unique_ptr<TSplashForm> splash(CreateForm<TSplashForm>(nullptr));
        splash->Show();
        return splash;
    }

    TTestFolder m_folder;

private:
    bool m_registered = false;
    TSplashTitleHook m_savedTitle;
    TSplashVersionHook m_savedVersion;
};

TEST_F(SplashTest, ItalianShowsTheVersionWordAndTheThreeNumbers)
{
    NewRun(mlItalian);
    auto splash = ShownSplash();
    // The hook supplies 7, 5, 0 and 123; the fourth number is not shown.
    EXPECT_EQ(splash->paVersion->Caption(), QStringLiteral("Versione 7.5.0"));
    EXPECT_EQ(splash->Caption(), QStringLiteral(" "));
    EXPECT_EQ(splash->ZBXPanel1->Caption(), QStringLiteral("Caricamento in corso... attendere."));
}

TEST_F(SplashTest, TheTranslatedVersionLineIsTheFormatOfEveryShow)
{
    NewRun(mlEnglish);
    // This window is shown and dropped at once, just to leave the entry that the next line
    // translates.
    ShownSplash().reset();
    TranslateVersionLine(QStringLiteral("Version %d.%d.%d"));
    NewRun(mlEnglish);
    auto splash = ShownSplash();
    EXPECT_EQ(splash->paVersion->Caption(), QStringLiteral("Version 7.5.0"));

    // The same window is shown again with other numbers. If the first show had replaced the format
    // by its finished text, the caption would still read 7.5.0.
    SetSplashVersionHook([] { return TVersionInfo{8, 0, 2, 0}; });
    splash->Hide();
    splash->Show();
    EXPECT_EQ(splash->paVersion->Caption(), QStringLiteral("Version 8.0.2"));
}

TEST_F(SplashTest, TheTitleIsBlueBoldAndTheVersionRedBold)
{
    auto splash = ShownSplash();
    EXPECT_EQ(splash->paTitle->Caption(), QStringLiteral("HVWorkbench Test"));
    EXPECT_EQ(splash->paTitle->Font().Color(), clBlue);
    EXPECT_TRUE(splash->paTitle->Font().Style().testFlag(fsBold));
    EXPECT_EQ(splash->paVersion->Font().Color(), clRed);
    EXPECT_TRUE(splash->paVersion->Font().Style().testFlag(fsBold));
    EXPECT_FALSE(splash->ZBXPanel1->Font().Style().testFlag(fsBold));
}

TEST_F(SplashTest, IsABorderlessWindowWithThePictureAboveTheThreeLines)
{
    auto splash = ShownSplash();
    EXPECT_EQ(splash->BorderStyle(), bsNone);
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->ClientWidth(), 304);
    EXPECT_EQ(splash->ClientHeight(), 281);
    EXPECT_FALSE(splash->Image->Picture().isNull());
    const TControl *fromTop[] = {splash->Image, splash->paTitle, splash->paVersion, splash->ZBXPanel1};
    // Each control must start exactly where the one above it ends, with no gap or overlap.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(fromTop[i - 1]->Top() + fromTop[i - 1]->Height(), fromTop[i]->Top()) << i;
    for (const TZBXPanel *line : {splash->paTitle, splash->paVersion, splash->ZBXPanel1})
        EXPECT_EQ(line->Height(), 25);
    EXPECT_EQ(splash->ZBXPanel1->Top() + 25 + splash->Panel1->FrameWidth(), splash->Panel1->Height());
}

TEST_F(SplashTest, WithoutHooksTheApplicationTitleAndTheBuildVersionShow)
{
    // Empty hooks select the fallbacks; TearDown still restores the hooks saved in SetUp.
    SetSplashTitleHook({});
    SetSplashVersionHook({});
    const QString savedTitle = Application->Title();
    Application->SetTitle(QStringLiteral("Plain Title"));
    auto splash = ShownSplash();
    // The caption was taken during the show, so the application title can be restored before the
    // checks.
    Application->SetTitle(savedTitle);
    EXPECT_EQ(splash->paTitle->Caption(), QStringLiteral("Plain Title"));
    const TVersionInfo version = ProgramVersion();
    EXPECT_EQ(splash->paVersion->Caption(),
              QStringLiteral("Versione %1.%2.%3").arg(version.Major).arg(version.Minor).arg(version.Release));
}

} // namespace
