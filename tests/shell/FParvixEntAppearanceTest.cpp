/*
 * Checks how icon sizes, monochrome colours, themes, fonts and help contexts are worked out and
 * applied. The first cases call the size and colour functions alone. The later ones open the main
 * window over the demo folder, run its actions by name and read the outcome from its lists and
 * controls and from the globals. Open must run before Appearance is used, and answers to modal
 * forms are queued before the command that shows them. Style and hooks outlive a window, so the
 * cases that change them put them back.
 */
#include "FParvixEntAppearance.h"

#include "ActnList.h"
#include "DHVWorkbench.h"
#include "DZBXActionResourcesVCL.h"
#include "FAboutParvix.h"
#include "FParvixEnt.h"
#include "FVCLThemeSelector.h"
#include "FZBXSelectFont.h"
#include "FormTestSupport.h"
#include "MainWindowFixture.h"
#include "Menus.h"
#include "PageControl.h"
#include "PvxGlobal.h"
#include "SVGIconImageList.h"
#include "StartupFixture.h"
#include "StdCtrls.h"
#include "Themes.h"
#include "ToolBars.h"
#include "ZBXButtons.h"
#include "ZBXComCtrls.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXTypes.h"

#include <QDir>
#include <QTest>

namespace {

// ---- Sizes and colours, without a window

TEST(ParvixIconSizes, FollowTheScreenDensity)
{
    // 96 dpi is the base with 24 and 32 pixels; 144 dpi is 1.5 times that, which gives 36 and 48.
    EXPECT_EQ(IconSizesForPPI(96), (TParvixIconSizes{24, 32}));
    EXPECT_EQ(IconSizesForPPI(144), (TParvixIconSizes{36, 48}));
    // The side bar at 144 dpi: large icons 67 pixels, small ones 50.
    EXPECT_EQ(SideBarIconSize(48), 67);
    EXPECT_EQ(SideBarIconSize(36), 50);
    // The expected sizes fit a factor of 1.4 rounded to the nearest pixel: 32 * 1.4 = 44.8 gives
    // 45, where cutting off the fraction would give 44.
    EXPECT_EQ(SideBarIconSize(32), 45);
}

TEST(ParvixIconSizes, TheSideBarFontGrowsWithTheIcons)
{
    // Large icons raise the height by 1.4 (15 to 21), small ones by 1.2 (15 to 18).
    EXPECT_EQ(SideBarFontHeight(15, true), 21);
    EXPECT_EQ(SideBarFontHeight(15, false), 18);
    // A font height may be negative, and the sign has to survive the scaling: -15 becomes -21, not
    // 21.
    EXPECT_EQ(SideBarFontHeight(-15, true), -21);
}

class MonochromeColour : public ::testing::Test
{
protected:
    // These cases open no main window, so the fixture itself brings the types up and down around
    // each one.
    void SetUp() override { InitializeZBXTypes(); }
    void TearDown() override { FinalizeZBXTypes(); }
};

TEST_F(MonochromeColour, FollowsTheStyleName)
{
    // The two plain names, "Windows" and "Windows10", share one fixed blue instead of a colour
    // from a palette.
    const QColor windowsBlue(0x00, 0x78, 0xD7);
    EXPECT_EQ(ColorToQColor(MonochromeIconColor(QStringLiteral("Windows"))), windowsBlue);
    EXPECT_EQ(ColorToQColor(MonochromeIconColor(QStringLiteral("Windows10"))), windowsBlue);
    // A name that merely begins with "Windows10" must not get the blue: this one gives white, and
    // "Windows10 Clear Day" below takes its palette's button text colour.
    EXPECT_EQ(MonochromeIconColor(QStringLiteral("Windows10 SlateGray")), clWhite);
    for (const char *name : {"Carbon", "Windows10 Clear Day"}) {
        const QString style = QLatin1String(name);
        EXPECT_EQ(MonochromeIconColor(style),
                  QColorToColor(TStyleManager::PaletteOfStyle(style).color(QPalette::ButtonText)))
            << name;
    }
    // A dark and a light style do not share the button text colour.
    EXPECT_NE(MonochromeIconColor(QStringLiteral("Carbon")), MonochromeIconColor(QStringLiteral("Windows10 Clear Day")));
}

// ---- The window

// Every case starts and ends without a stored appearance: the commands store their choice.
class ParvixAppearanceTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The clearing comes before the base SetUp, so whatever that reads at its start finds no
        // choice left by an earlier run.
        ClearStoredChoices();
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        // The base goes down first and the clearing follows, so a choice stored while it goes down
        // is removed as well.
        MainWindowTest::TearDown();
        ClearStoredChoices();
    }
    // Opens the window and looks up its appearance object by object name among the window's
    // children. The check is an EXPECT because an ASSERT can't be used in a function that returns
    // a value.
    TfmParvixEnt &Open()
    {
        TfmParvixEnt &window = OpenWindow(DemoFolder());
        Appearance = window.findChild<TParvixAppearance *>(QStringLiteral("ParvixAppearance"));
        EXPECT_NE(Appearance, nullptr);
        return window;
    }
    // Runs an action the way a user could: its state is refreshed first and it must be enabled. A
    // failed ASSERT leaves only this helper, so the calling case goes on with its own checks. The
    // closing UpdateActions brings the other actions in line with the new state.
    void Execute(const char *name)
    {
        TCustomAction *action = Window->Action(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->Update();
        ASSERT_TRUE(action->Enabled()) << name;
        action->Execute();
        Application->UpdateActions();
    }
    // Refreshes the action before reading it, so the answer reflects the present state and not the
    // last update. The name must belong to an action of the window, as the lookup result is used
    // directly.
    bool Enabled(const char *name) const
    {
        TCustomAction *action = Window->Action(QLatin1String(name));
        action->Update();
        return action->Enabled();
    }

    // Null until Open has run.
    TParvixAppearance *Appearance = nullptr;
};

TEST_F(ParvixAppearanceTest, TheCreationScalesTheSizesForTheScreen)
{
    TfmParvixEnt &window = Open();
    // The sizes right after opening are those for 96 dpi, so the case relies on a test screen of
    // that density.
    EXPECT_EQ(window.FSmallIconSize, 24);
    EXPECT_EQ(window.FLargeIconSize, 32);
    Appearance->ScaleForPPI(144);
    EXPECT_EQ(window.FSmallIconSize, 36);
    EXPECT_EQ(window.FLargeIconSize, 48);
}

TEST_F(ParvixAppearanceTest, LargeAndSmallIconsSizeTheListsTheSideBarAndTheToolBar)
{
    TfmParvixEnt &window = Open();
    ASSERT_FALSE(Appearance->LargeIcons());
    // A known base height makes the side bar's font predictable: 15 gives 21 with large icons and
    // 18 with small ones.
    window.Font().SetHeight(15);
    EXPECT_FALSE(Enabled("acSetSmallIcons"));

    Execute("acSetBigIcons");
    EXPECT_EQ(window.paSideBar->Font().Height(), 21);
    for (TSVGIconImageList *images : {window.SVGIconImageAction, window.SVGIconImageActionMono,
                                      window.SVGIconImagePages, window.SVGIconImagePagesMono})
        EXPECT_EQ(images->Size(), 32) << images->Name().toStdString();
    // The side bar's lists don't take the plain 32 but the enlarged size, 32 * 1.4 rounded to 45.
    EXPECT_EQ(window.SVGIconImageSideBar->Size(), 45);
    EXPECT_EQ(window.SVGIconImageSideBarMono->Size(), 45);
    EXPECT_EQ(window.IconView->iconSize(), QSize(45, 45));
    EXPECT_EQ(window.toFile->ButtonHeight(), 32);
    EXPECT_EQ(window.toFile->ButtonWidth(), 32);
    // The tool bar is 8 pixels higher than its buttons: 32 + 8 = 40 here, and 24 + 8 = 32 with
    // small icons.
    EXPECT_EQ(window.toFile->Height(), 40);
    EXPECT_TRUE(PvxGlobals().LargeIcon);
    EXPECT_FALSE(Enabled("acSetBigIcons"));
    EXPECT_TRUE(Enabled("acSetSmallIcons"));

    Execute("acSetSmallIcons");
    // 18 is 1.2 times the window's 15. Scaling the side bar's current 21 instead would give about
    // 25, so switching back and forth must not add up.
    EXPECT_EQ(window.paSideBar->Font().Height(), 18);
    EXPECT_EQ(window.SVGIconImageAction->Size(), 24);
    EXPECT_EQ(window.SVGIconImageSideBar->Size(), 34);
    EXPECT_EQ(window.toFile->ButtonHeight(), 24);
    EXPECT_EQ(window.toFile->Height(), 32);
    EXPECT_FALSE(PvxGlobals().LargeIcon);
    EXPECT_TRUE(Enabled("acSetBigIcons"));
    EXPECT_FALSE(Enabled("acSetSmallIcons"));
}

TEST_F(ParvixAppearanceTest, MonochromeIconsSwitchEveryListAndAreStored)
{
    TfmParvixEnt &window = Open();
    // The command for the kind already in use is disabled, which also shows that the window starts
    // with colour icons.
    EXPECT_FALSE(Enabled("acSetColorIcon"));
    Execute("acSetIconFont");
    EXPECT_EQ(Appearance->SideBarImages(), window.SVGIconImageSideBarMono);
    EXPECT_EQ(Appearance->PagesImages(), window.SVGIconImagePagesMono);
    EXPECT_EQ(window.toFile->Images(), window.SVGIconImageActionMono);
    EXPECT_EQ(window.Actions->Images(), window.SVGIconImageActionMono);
    EXPECT_EQ(window.mmMain->Images(), window.SVGIconImageActionMono);
    EXPECT_FALSE(ColorIcons());
    EXPECT_FALSE(PvxGlobals().ColorIcon);
    EXPECT_TRUE(Enabled("acSetColorIcon"));
    EXPECT_FALSE(Enabled("acSetIconFont"));

    Execute("acSetColorIcon");
    EXPECT_EQ(Appearance->SideBarImages(), window.SVGIconImageSideBar);
    EXPECT_EQ(window.Actions->Images(), window.SVGIconImageAction);
    EXPECT_TRUE(ColorIcons());
    EXPECT_TRUE(PvxGlobals().ColorIcon);
}

TEST_F(ParvixAppearanceTest, ANewStartRestoresTheStoredIconKindAndSize)
{
    SetColorIconOption(false);
    SetLargeIconOption(true);
    // The globals are set to the opposite of the stored options, so the two ASSERTs below pass
    // only if StartupGlobals really loads them. It has to run before the window opens, which takes
    // its icon kind and size at that point.
    PvxGlobals().ColorIcon = true;
    PvxGlobals().LargeIcon = false;
    StartupGlobals();
    ASSERT_FALSE(PvxGlobals().ColorIcon);
    ASSERT_TRUE(PvxGlobals().LargeIcon);
    TfmParvixEnt &window = Open();
    EXPECT_FALSE(Appearance->ColorIcons());
    EXPECT_TRUE(Appearance->LargeIcons());
    EXPECT_EQ(window.Actions->Images(), window.SVGIconImageActionMono);
    EXPECT_EQ(window.SVGIconImageSideBarMono->Size(), 45);
    EXPECT_TRUE(Enabled("acSetSmallIcons"));
    EXPECT_TRUE(Enabled("acSetColorIcon"));
}

TEST_F(ParvixAppearanceTest, TheMonochromeColourFollowsTheActiveStyle)
{
    TfmParvixEnt &window = Open();
    const QString previous = TStyleManager::ActiveStyleName();
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows10 SlateGray")));
    // Kept to show that recolouring the icons leaves the button with the same action object.
    TBasicAction *post = window.btConferma->Action();
    Appearance->SetMonochromeColor();
    for (TSVGIconImageList *images :
         {window.SVGIconImageActionMono, window.SVGIconImagePagesMono, window.SVGIconImageSideBarMono})
        EXPECT_EQ(images->FixedColor(), clWhite);
    EXPECT_EQ(GetStyleAttributes()->Icons_Color, clWhite);
    EXPECT_EQ(GetStyleAttributes()->Icons_Size, 24);
    EXPECT_EQ(window.btConferma->Action(), post);
    TStyleManager::TrySetStyle(previous);
}

TEST_F(ParvixAppearanceTest, AChosenThemeIsAppliedStoredAndColoursTheMonochromeIcons)
{
    TfmParvixEnt &window = Open();
    const QString previous = TStyleManager::ActiveStyleName();
    // The second function applies the chosen style by name through the style manager, so the
    // choice can be read back from ActiveStyleName.
    SetVclStyleHook({[] { return true; }, [](const QString &name) { return TStyleManager::TrySetStyle(name); }});
    AnswerNextModalForm([](TCustomForm &form) {
        auto &selector = dynamic_cast<TVCLThemeSelectorForm &>(form);
        // The plain "Windows" style gets no button in the selector.
        EXPECT_EQ(selector.StyleButton(QStringLiteral("Windows")), nullptr);
        EXPECT_LE(selector.FMaxColumns, 4);
        TZBXButton *button = selector.StyleButton(QStringLiteral("Windows10 SlateGray"));
        ASSERT_NE(button, nullptr);
        button->Click();
        selector.btApply->Click();
    });
    Execute("acStyleSelection");
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows10 SlateGray"));
    EXPECT_EQ(PvxGlobals().AppStyle, QStringLiteral("Windows10 SlateGray"));
    EXPECT_EQ(window.SVGIconImageSideBarMono->FixedColor(), clWhite);
    // The hook and the active style belong to the whole process; left in place, they would change
    // the colours later cases see.
    SetVclStyleHook({});
    TStyleManager::TrySetStyle(previous);
}

TEST_F(ParvixAppearanceTest, ACancelledFontDialogChangesAndStoresNothing)
{
    TfmParvixEnt &window = Open();
    // A copy and not a reference: a reference would follow any change and the comparison below
    // would pass regardless.
    const TAppearanceFont before = PvxGlobals().AppFont;
    const QString name = window.Font().Name();
    const int height = window.Font().Height();
    AnswerNextModalForm([](TCustomForm &form) { form.SetModalResult(mrCancel); });
    Execute("CambiaFont");
    EXPECT_EQ(window.Font().Name(), name);
    EXPECT_EQ(window.Font().Height(), height);
    EXPECT_EQ(PvxGlobals().AppFont.Name, before.Name);
    EXPECT_EQ(PvxGlobals().AppFont.Height, before.Height);
}

TEST_F(ParvixAppearanceTest, AChosenFontIsStoredAndSetWhileTheSqlTextsKeepTheirFixedFont)
{
    TfmParvixEnt &window = Open();
    // The SQL text of the Firebird trigger body, where the window has none of its own yet.
    TControl *memo = nullptr;
    if (TComponentCore *found = window.FindComponent(QStringLiteral("meTrgIB")))
        memo = dynamic_cast<TControl *>(found);
    if (!memo) {
        // The memo gets the window as its owner and the expected name, so a lookup by component
        // name can find it.
        auto *made = new TZBXMemo(&window);
        made->SetName(QStringLiteral("meTrgIB"));
        memo = made;
    }
    QString chosen;
    AnswerNextModalForm([&chosen](TCustomForm &form) {
        auto &chooser = dynamic_cast<TfmSelectFont &>(form);
        ASSERT_GT(chooser.FontListBox->Items().Count(), 0);
        // The installed fonts differ between machines, so the first one listed is taken instead of
        // a fixed name.
        chosen = chooser.FontListBox->Items()[0];
        chooser.SetFontName(chosen);
        chooser.SetFontHeight(12);
        chooser.bbOK->Click();
    });
    Execute("CambiaFont");
    EXPECT_EQ(PvxGlobals().AppFont.Name, chosen);
    // Only the size counts here: a font height may be stored with either sign, so 12 and -12 both
    // pass.
    EXPECT_EQ(std::abs(PvxGlobals().AppFont.Height), 12);
    EXPECT_EQ(window.Font().Name(), chosen);
    EXPECT_EQ(std::abs(window.Font().Height()), 12);
    EXPECT_EQ(memo->Font().Name(), SqlTextFontName());
}

TEST_F(ParvixAppearanceTest, TheAboutBoxShowsTheVersionThenTheTitleIsSetAgain)
{
    TfmParvixEnt &window = Open();
    const QString title = window.Caption();
    // Four different numbers show where each part lands: major and minor form 7.5, release and
    // build form 0.42.
    PvxGlobals().VersionMajor = 7;
    PvxGlobals().VersionMinor = 5;
    PvxGlobals().VersionRelease = 0;
    PvxGlobals().VersionBuild = 42;
    QString version;
    bool opaque = false;
    // The form's values are copied out while it is open, as the answer runs during the modal call.
    AnswerNextModalForm([&](TCustomForm &form) {
        auto &about = dynamic_cast<TfmAboutHVWorkbench &>(form);
        version = about.lbVersion->Caption();
        opaque = !about.Image->Transparent() && !about.Image->Picture().isNull();
        EXPECT_EQ(about.ClientHeight(), 387);
        form.SetModalResult(mrOk);
    });
    // A wrong title is set on purpose; only setting it anew after the box closes can bring the
    // first one back.
    window.SetCaption(QStringLiteral("something else"));
    auto *item = dynamic_cast<Vcl::TMenuItem *>(window.FindComponent(QStringLiteral("miInformazioni")));
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_EQ(version, QStringLiteral("Version 7.5 (Build 0.42)"));
    EXPECT_TRUE(opaque);
    EXPECT_EQ(window.Caption(), title);
}

TEST_F(ParvixAppearanceTest, HelpAsksTheContextOfTheWindowAndOfThePageInUse)
{
    TfmParvixEnt &window = Open();
    // Keyboard focus needs an active window, and the F1 cases below depend on it.
    ASSERT_TRUE(ShowActive(window));
    QList<int> asked;
    Application->SetHelpHook([&asked](int context) {
        asked.append(context);
        return true;
    });
    Execute("actnHelp");
    EXPECT_EQ(asked, QList<int>{10});

    struct TCase
    {
        const char *Page;
        const char *Grid;
        int Context;
    };
    for (const TCase &c : {TCase{"tsFields", "dgFields", 80}, TCase{"tsRelations", "dgRelations", 90}}) {
        // Emptied for each page, so the comparison sees only the context asked by this key press.
        asked.clear();
        window.pcMain->SetActivePage(window.Page(QLatin1String(c.Page)));
        TZBXDbGrid *grid = window.Grid(QLatin1String(c.Grid));
        ASSERT_NE(grid, nullptr) << c.Grid;
        grid->setFocus();
        // F1 goes to whatever widget holds the focus, which may be a child of the grid, or to the
        // window if none does.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F1);
        EXPECT_EQ(asked, QList<int>{c.Context}) << c.Page;
    }
    // The hook refers to the local list, so it must be gone before the case returns.
    Application->SetHelpHook({});
}

TEST_F(ParvixAppearanceTest, AMissingHelpFileIsNamedInTheMessage)
{
    // The message appears only without a help file, so the case first makes sure there is none.
    ASSERT_FALSE(QFileInfo::exists(ParvixHelpFileName()));
    TSeenBox seen;
    AnswerMessageBox(mbOK, &seen);
    EXPECT_FALSE(ShowParvixHelp(10));
    EXPECT_TRUE(seen.Text.contains(QDir::toNativeSeparators(ParvixHelpFileName()))) << seen.Text.toStdString();
    EXPECT_TRUE(ParvixHelpFileName().endsWith(QStringLiteral("/Help/HVWorkbench.chm")));
}

} // namespace
