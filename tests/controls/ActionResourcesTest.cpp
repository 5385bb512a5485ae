// The action resources: the actions' table, their texts in the interface language, the
// window modules' names and icon sizes, the coloured and monochrome icon lists and the
// process-wide module.

#include "DZBXActionResourcesVCL.h"

#include "ControlsFixture.h"
#include "Exceptions.h"
#include "Forms.h"
#include "ZBMultiLanguage.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Starts the language unit and then the action unit for each test and ends them in the reverse
// order, so one test's language or shared list is not carried into the next. English is set
// explicitly because the tests compare texts.
class ActionResources : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
        InitializeDZBXActionResourcesVCL();
    }
    void TearDown() override
    {
        FinalizeDZBXActionResourcesVCL();
        FinalizeMultiLanguage();
        ControlsTest::TearDown();
    }

    // The form gets its name before it is returned, because CreateAndInit builds the module's name
    // from it. The caller owns the form, and with it any module created for it.
    static std::unique_ptr<TForm> Window(const QString &name)
    {
        std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
        form->SetName(name);
        return form;
    }
};

// Gives null both for a missing component and for one that is not an action, so a test can report
// the name instead of crashing.
TCustomAction *ActionNamed(const TDmActionResources &module, const char *name)
{
    TComponentCore *component = module.FindComponent(QString::fromLatin1(name));
    return component ? qobject_cast<TCustomAction *>(component->ComponentObject()) : nullptr;
}

} // namespace

TEST_F(ActionResources, ActionsCarryTheirClassCategoryShortcutAndIcon)
{
    struct TRow
    {
        const char *Name, *Class, *Category;
        int ShortCut, Icon;
        const char *IconName;
    };
    // The order of the rows matters: row i must be action i of the list. An action added to or
    // moved in the module needs the same change here.
    const TRow rows[] = {
        {"ZBDataSetSearch", "TZBDataSetSearch", "ZBDataSet", 4146, 17, "magnify"},
        {"ZBDataSetFirst", "TZBDataSetFirst", "ZBDataSet", 0, 68, "skip-previous-circle"},
        {"ZBDataSetPrior", "TZBDataSetPrior", "ZBDataSet", 0, 0, "arrow-left-circle"},
        {"ZBDataSetNext", "TZBDataSetNext", "ZBDataSet", 0, 1, "arrow-right-circle"},
        {"ZBDataSetLast", "TZBDataSetLast", "ZBDataSet", 0, 69, "skip-next-circle"},
        {"ZBDataSetInsert", "TZBDataSetInsert", "ZBDataSet", 4148, 11, "note-outline"},
        {"ZBDataSetDelete", "TZBDataSetDelete", "ZBDataSet", 4150, 37, "file-remove"},
        {"ZBDataSetEdit", "TZBDataSetEdit", "ZBDataSet", 4149, 15, "file-check"},
        {"ZBDataSetPost", "TZBDataSetPost", "ZBDataSet", 0, 13, "content-save"},
        {"ZBDataSetCancel", "TZBDataSetCancel", "ZBDataSet", 0, 10, "window-close"},
        {"ZBDataSetRefresh", "TZBDataSetRefresh", "ZBDataSet", 0, 41, "content-duplicate"},
        {"ZBClientDataSetApplyUpdates", "TZBClientDataSetApplyUpdates", "ZBClientDataSet", 0, 9, "redo"},
        {"ZBClientDataSetCancelUpdates", "TZBClientDataSetCancelUpdates", "ZBClientDataSet", 0, 8, "undo"},
        {"ZBClientDataSetSaveToFile", "TZBClientDataSetSaveToFile", "ZBClientDataSet", 0, 13, "content-save"},
        {"ZBCreate", "TZBCreate", "ZBAction", 16500, 11, "note-outline"},
        {"ZBDelete", "TZBDelete", "ZBAction", 118, 37, "file-remove"},
        {"ZBSearch", "TZBSearch", "ZBAction", 114, 17, "magnify"},
        {"ZBStore", "TZBStore", "ZBAction", 121, 13, "content-save"},
        {"ZBModalResultOK", "TZBModalResultOK", "ZBAction", 0, 2, "star"},
        {"ZBModalResultCancel", "TZBModalResultCancel", "ZBAction", 0, 10, "window-close"},
    };
    TDmActionResources module;
    // Fatal, because the loop uses the row number as an index into the action list.
    ASSERT_EQ(module.ActionList->ActionCount(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const TRow &row = rows[i];
        TCustomAction *action = ActionNamed(module, row.Name);
        ASSERT_NE(action, nullptr) << row.Name;
        EXPECT_EQ(module.ActionList->Actions(i), action) << row.Name;
        EXPECT_STREQ(action->metaObject()->className(), row.Class);
        EXPECT_EQ(action->Category(), QString::fromLatin1(row.Category)) << row.Name;
        EXPECT_EQ(int(action->ShortCut()), row.ShortCut) << row.Name;
        EXPECT_EQ(action->ImageIndex(), row.Icon) << row.Name;
        EXPECT_EQ(action->ImageName(), QString::fromLatin1(row.IconName)) << row.Name;
        // Ties the two ways of naming an icon together: ZBDataSetSearch has index 17 and the name
        // "magnify", so entry 17 of the image list must be "magnify" too. Inserting an icon in the
        // middle of the list would break this for the actions after it.
        EXPECT_EQ(module.ImagesSVG->Names(row.Icon), QString::fromLatin1(row.IconName)) << row.Name;
    }
    // The module's own fields must point to the very objects found by name; the first action of
    // the table and the last one of it are compared.
    EXPECT_EQ(module.ZBDataSetSearch, ActionNamed(module, "ZBDataSetSearch"));
    EXPECT_EQ(module.ZBModalResultCancel, ActionNamed(module, "ZBModalResultCancel"));
}

TEST_F(ActionResources, DatasetActionsSpeakTheInterfaceLanguageCommandsKeepTheirTexts)
{
    struct TText
    {
        const char *Name, *Caption, *Hint;
    };
    const TText english[] = {
        {"ZBDataSetPost", "Confirm", "Confirm edits"},
        {"ZBClientDataSetApplyUpdates", "Store", "Store data"},
        {"ZBClientDataSetCancelUpdates", "Undo", "Undo changes"},
        {"ZBDataSetSearch", "Search", "Search in table"},
        {"ZBClientDataSetSaveToFile", "Save...", "Save to file..."},
        {"ZBCreate", "New", "New"},
        {"ZBModalResultOK", "OK", "Confirm and close"},
        {"ZBModalResultCancel", "Cancel", "Cancel and exit"},
    };
    {
        // This module ends with its block, before the language changes. The Italian texts are then
        // read from a module built after the switch, so the test says nothing of a module that is
        // already open.
        TDmActionResources module;
        for (const TText &text : english) {
            EXPECT_EQ(ActionNamed(module, text.Name)->Caption(), QString::fromUtf8(text.Caption)) << text.Name;
            EXPECT_EQ(ActionNamed(module, text.Name)->Hint(), QString::fromUtf8(text.Hint)) << text.Name;
        }
    }
    SetCurrentLanguage(mlItalian);
    TDmActionResources module;
    EXPECT_EQ(module.ZBDataSetPost->Caption(), QStringLiteral("Conferma"));
    EXPECT_EQ(module.ZBClientDataSetApplyUpdates->Hint(), QStringLiteral("memorizza i dati"));
    // The other half of the rule: this action is a command, not a dataset action, and its hint
    // stays English under Italian.
    EXPECT_EQ(module.ZBModalResultOK->Hint(), QStringLiteral("Confirm and close"));
}

// Both lists must have the same length and agree except at 139 to 142, since an action holds one
// icon index that is used with either list. An icon added to one list must be added to the other
// at the same place, and the count of 144 raised here.
TEST_F(ActionResources, EveryIconOfBothListsResolvesAndTheMonochromeOneSwapsFourNames)
{
    TDmActionResources module;
    const QStringList colour = ActionIconNames(false);
    const QStringList mono = ActionIconNames(true);
    ASSERT_EQ(colour.size(), 144);
    for (const auto &[list, names] : {std::pair{module.ImagesSVG, colour}, std::pair{module.ImagesSVGMono, mono}}) {
        ASSERT_EQ(list->Count(), 144);
        for (int i = 0; i < 144; ++i) {
            EXPECT_EQ(list->Names(i), names.at(i)) << i;
            // A name alone proves little: the image must also be drawn, which shows that the
            // icon's source was found.
            EXPECT_FALSE(list->Image(i).isNull()) << names.at(i).toStdString();
        }
    }
    for (int i = 0; i < 144; ++i) {
        // The four exceptions must really differ; equal names there would fail as well.
        if (i < 139 || i > 142)
            EXPECT_EQ(colour.at(i), mono.at(i)) << i;
        else
            EXPECT_NE(colour.at(i), mono.at(i)) << i;
    }
    EXPECT_EQ(mono.mid(139, 4), (QStringList{"web", "web-box", "file", "file-excel"}));
    EXPECT_EQ(module.ImagesSVG->Size(), 24);
    EXPECT_EQ(module.ImagesSVGMono->Size(), 24);
}

TEST_F(ActionResources, WithColourIconsOffANewWindowGetsTheMonochromeList)
{
    auto first = Window(QStringLiteral("fmFirst"));
    TDmActionResources *colourModule = TDmActionResources::CreateAndInit(first.get());
    // Taken before the setting changes, as the counterpart to the second window: with colour icons
    // on, the module hands out the coloured list.
    EXPECT_EQ(colourModule->ImageList(), colourModule->ImagesSVG);

    SetColorIcons(false);
    auto second = Window(QStringLiteral("fmSecond"));
    TDmActionResources *monoModule = TDmActionResources::CreateAndInit(second.get());
    TSVGIconImageList *mono = monoModule->ImageList();
    ASSERT_EQ(mono, monoModule->ImagesSVGMono);
    EXPECT_EQ(mono->FixedColor(), GetStyleAttributes()->Icons_Color);
    // Index 139 is another picture in the two lists, even drawn in one colour.
    TSVGIconImageList colourInOneColour;
    // Size and colour are copied from the monochrome list, so that only the picture itself can
    // make the two images differ. The helper list holds a single icon, hence index 0 against index
    // 139.
    colourInOneColour.SetSize(mono->Size());
    colourInOneColour.SetFixedColor(mono->FixedColor());
    colourInOneColour.Add(monoModule->ImagesSVG->Names(139), IconSetSvg(monoModule->ImagesSVG->Names(139)));
    EXPECT_NE(mono->Image(139), colourInOneColour.Image(0));
    EXPECT_EQ(mono->Image(139), mono->ImageByName(QStringLiteral("web")));
}

TEST_F(ActionResources, EachWindowOwnsAModuleNamedAfterIt)
{
    auto one = Window(QStringLiteral("fmOne"));
    auto two = Window(QStringLiteral("fmTwo"));
    // QPointer turns null when its object is destroyed, so it can be asked after the window is
    // gone; a plain pointer would dangle. The module's name is "dm" followed by the window's name.
    QPointer<TDmActionResources> first = TDmActionResources::CreateAndInit(one.get());
    QPointer<TDmActionResources> second = TDmActionResources::CreateAndInit(two.get());
    EXPECT_EQ(first->Name(), QStringLiteral("dmfmOne"));
    EXPECT_EQ(second->Name(), QStringLiteral("dmfmTwo"));
    EXPECT_EQ(first->Owner(), static_cast<TComponentCore *>(one.get()));
    one.reset();
    EXPECT_TRUE(first.isNull()) << "the window frees its module";
    // The other window's module must survive, which shows that the two do not share one.
    EXPECT_FALSE(second.isNull());
}

TEST_F(ActionResources, CreateAndInitWithoutOwnerIsAnAssertionFailure)
{
    EXPECT_THROW(TDmActionResources::CreateAndInit(nullptr), EAssertionFailed);
}

TEST_F(ActionResources, IconsTakeTheStyleSize)
{
    // Set before the module is created, as the lists take the size while it is being set up. The
    // last check looks at a drawn image, not just at the stored number.
    GetStyleAttributes()->Icons_Size = 32;
    auto window = Window(QStringLiteral("fmSized"));
    TDmActionResources *module = TDmActionResources::CreateAndInit(window.get());
    EXPECT_EQ(module->ImagesSVG->Size(), 32);
    EXPECT_EQ(module->ImagesSVGMono->Size(), 32);
    EXPECT_EQ(module->ImagesSVG->Image(17).size(), QSize(32, 32));
}

// The size is multiplied by the new density and divided by the old: 24 * 144 / 96 = 36, and 36 *
// 96 / 144 leads back to 24. No unit is needed for this, so the test does without the fixture.
TEST(ActionIconScaling, SizesScaleWithTheDensityRounded)
{
    EXPECT_EQ(ScaledIconSize(24, 144, 96), 36);
    EXPECT_EQ(ScaledIconSize(36, 96, 144), 24);
    EXPECT_EQ(ScaledIconSize(24, 96, 96), 24);
    EXPECT_EQ(ScaledIconSize(24, 120, 96), 30);
    EXPECT_EQ(ScaledIconSize(25, 120, 96), 31); // 31.25
    EXPECT_EQ(ScaledIconSize(26, 120, 96), 33); // 32.5 rounds up
}

// The style size of 32 is set to show that the shared list ignores it and stays at 24, unlike the
// lists of a window's module.
TEST_F(ActionResources, TheSharedListIsMadeOnceAtTheStoredSizeAndEndsWithTheUnit)
{
    GetStyleAttributes()->Icons_Size = 32;
    TSVGIconImageList *list = ActionResourcesImageList();
    EXPECT_EQ(list, ActionResourcesImageList());
    EXPECT_EQ(list->Size(), 24);
    EXPECT_EQ(list->Count(), 144);
    QPointer<TSVGIconImageList> watched = list;
    // Ends the unit in the middle of the test, so the next call has to make a new list, now with
    // colour icons off. TearDown ends the unit once more, so finalizing twice must stay allowed.
    FinalizeDZBXActionResourcesVCL();
    EXPECT_TRUE(watched.isNull());
    SetColorIcons(false);
    TSVGIconImageList *mono = ActionResourcesImageList();
    // A fixed colour other than the default marks the new list as the one-colour kind.
    EXPECT_NE(mono->FixedColor(), clDefault);
}
