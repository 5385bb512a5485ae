// The library's popup menu: copying tool bar buttons by category and listing recently used
// files.

#include "ZBXMenus.h"

#include "Forms.h"
#include "StdActns.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LibraryPopupMenu : public ::testing::Test
{
protected:
    // The form is shown here because a hidden bar or parent contributes no buttons to the menu.
    void SetUp() override
    {
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 400, 200);
        bar = new TToolBar(form.get());
        bar->SetParent(form.get());
        menu = new TZBXPopupMenu(form.get());
        form->Show();
    }

    // The style is set before the action is attached. Without an action the button stays
    // independent, and a test can give it its own caption and click handler.
    TToolButton *Button(TBasicAction *action, TToolButtonStyle style = tbsButton)
    {
        auto *button = new TToolButton(form.get());
        button->SetParent(bar);
        button->SetStyle(style);
        if (action)
            button->SetAction(action);
        return button;
    }

    // The action type can be replaced, for instance by TFileOpen. The empty handler gives a click
    // something to run without any effect.
    template <typename TAct = TAction>
    TAct *Action(const QString &caption, const QString &category)
    {
        auto *action = new TAct(form.get());
        action->SetCaption(caption);
        action->SetCategory(category);
        action->OnExecute = [](QObject *) {};
        return action;
    }

    // The menu's entries: "-" for a line, else the caption.
    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < menu->Items()->Count(); ++i)
            entries.append(menu->Items()->Items(i)->Caption());
        return entries;
    }

    // The form owns the bar, the menu, the buttons and the actions, so the plain pointers below
    // need no release of their own.
    std::unique_ptr<TForm> form;
    TToolBar *bar = nullptr;
    TZBXPopupMenu *menu = nullptr;
};

} // namespace

// The bar mixes buttons that pass and fail for different reasons, and one list of entries checks
// them together. Categories are compared without case: Moduli, MODULI and moduli are the same. A
// button without an action has no category and passes any filter.
TEST_F(LibraryPopupMenu, CategoryPicksTheEnabledButtonsOfItsActionsAndOwnFileActions)
{
    Button(Action(QStringLiteral("Modules"), QStringLiteral("Moduli")));
    TAction *disabled = Action(QStringLiteral("Disabled"), QStringLiteral("MODULI"));
    disabled->SetEnabled(false);
    Button(disabled);
    Button(Action(QStringLiteral("Record"), QStringLiteral("ZBDataSet")));
    TToolButton *plain = Button(nullptr);
    plain->SetCaption(QStringLiteral("Plain"));
    int plainClicks = 0;
    plain->OnClick = [&](QObject *) { ++plainClicks; };
    // The separator button is copied too, as the second line in the lists below.
    Button(nullptr, tbsSeparator);
    Button(Action<TFileOpen>(QStringLiteral("Open other"), QStringLiteral("Other")));
    Button(Action<TFileOpen>(QStringLiteral("Open module"), QStringLiteral("moduli")));
    TAction *radio = Action(QStringLiteral("Radio"), QStringLiteral("Moduli"));
    // A checked action of a group is left out. Later only the check mark is cleared, and Radio
    // then appears at its place in the bar's order.
    radio->SetAutoCheck(true);
    radio->SetGroupIndex(2);
    radio->SetChecked(true);
    Button(radio);
    // This button and the next have a matching category but another style, and neither appears in
    // any of the lists.
    Button(Action(QStringLiteral("Check"), QStringLiteral("Moduli")), tbsCheck);
    Button(Action(QStringLiteral("Drop"), QStringLiteral("Moduli")), tbsDropDown);

    menu->AddToolBarButtons(bar, QStringLiteral("moduli"));
    // Record and Open other fail the category, Disabled is not enabled, and the copied part begins
    // with a line even in an empty menu.
    EXPECT_EQ(Entries(), (QStringList{"-", "Modules", "Plain", "-", "Open module"}));
    auto *copied = qobject_cast<TZBXMenuItem *>(menu->Items()->Items(1));
    ASSERT_NE(copied, nullptr);
    // Entry 0 is the line, so entry 1 is the first button. It shares the button's action object
    // and does not hold a copy of it.
    EXPECT_EQ(copied->Action(), bar->Buttons(0)->Action());
    // A button without action shows as itself and clicks it.
    menu->Items()->Items(2)->Click();
    EXPECT_EQ(plainClicks, 1);

    menu->Items()->Clear();
    // Without a category the filter falls away, which adds Record and Open other, while the
    // disabled, checked and specially styled buttons stay out.
    menu->AddToolBarButtons(bar);
    EXPECT_EQ(Entries(), (QStringList{"-", "Modules", "Record", "Plain", "-", "Open other", "Open module"}));

    // Unchecked, the radio action comes like any other.
    radio->SetChecked(false);
    menu->Items()->Clear();
    menu->AddToolBarButtons(bar, QStringLiteral("MODULI"));
    EXPECT_EQ(Entries(), (QStringList{"-", "Modules", "Plain", "-", "Open module", "Radio"}));
}

TEST_F(LibraryPopupMenu, AHiddenBarOrAHiddenOrDisabledParentAddsNothing)
{
    // Each obstacle is set alone and removed before the next one. The last call, with everything
    // shown and enabled, proves that the button itself would have been copied.
    Button(Action(QStringLiteral("Modules"), QStringLiteral("Moduli")));
    bar->SetVisible(false);
    menu->AddToolBarButtons(bar);
    EXPECT_EQ(menu->Items()->Count(), 0);
    bar->SetVisible(true);
    form->SetEnabled(false);
    menu->AddToolBarButtons(bar);
    EXPECT_EQ(menu->Items()->Count(), 0);
    form->SetEnabled(true);
    form->Hide();
    menu->AddToolBarButtons(bar);
    EXPECT_EQ(menu->Items()->Count(), 0);
    form->Show();
    menu->AddToolBarButtons(bar);
    EXPECT_EQ(Entries(), (QStringList{"-", "Modules"}));
}

TEST_F(LibraryPopupMenu, AnEmptyBarAddsNoSeparator)
{
    // The leading line depends on a button being copied, so an empty bar leaves the menu empty.
    menu->AddToolBarButtons(bar);
    EXPECT_EQ(menu->Items()->Count(), 0);
}

TEST(LibraryHistoryCaptions, LongNamesKeepTheirStartAndTheirLast107Characters)
{
    // The letters run through the alphabet, so a cut at the wrong place changes the text and not
    // just its length.
    auto name = [](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text.append(QChar(u'a' + i % 26));
        return text;
    };
    for (const int length : {0, 1, 100, 101, 106})
        EXPECT_EQ(TZBXPopupMenu::HistoryCaption(name(length)), name(length)) << length;
    // From 107 characters on the caption has a fixed length of 3 + 3 + 107 = 113. At exactly 107
    // it is longer than the name, because the last 107 characters are the whole name and its first
    // three appear twice.
    for (const int length : {107, 120, 300}) {
        const QString full = name(length);
        const QString caption = TZBXPopupMenu::HistoryCaption(full);
        EXPECT_EQ(caption.size(), 3 + 3 + 107) << length;
        EXPECT_EQ(caption, full.left(3) + "..." + full.right(107)) << length;
    }
}

TEST_F(LibraryPopupMenu, HistoryShowsAtMostMaxEntriesWithTheFullNameAsHint)
{
    Button(Action(QStringLiteral("Modules"), QStringLiteral("Moduli")));
    menu->AddToolBarButtons(bar);
    EXPECT_EQ(menu->MaxHistoryfiles(), 10);

    // The start has 11 characters and each folder adds 7, so the loop ends at 123. Cutting to 116
    // and adding the 4 of the extension gives exactly 120, long enough to be shortened.
    QString longName = QStringLiteral("/home/user/");
    while (longName.size() < 120)
        longName.append(QStringLiteral("folder/"));
    longName = longName.left(116) + QStringLiteral(".dbf");
    ASSERT_EQ(longName.size(), 120);
    const QStringList files{longName, "/b.dbf", "/c.dbf", "/d.dbf", "/e.dbf"};
    QList<Vcl::TMenuItem *> created;
    menu->OnMenuItemCreate = [&](QObject *sender, Vcl::TMenuItem *item) {
        EXPECT_EQ(sender, menu);
        created.append(item);
    };
    menu->SetHistoryfiles(files);
    ASSERT_EQ(menu->Items()->Count(), 5) << "the history takes the place of the copied buttons";
    EXPECT_EQ(created.size(), 5);

    // Lowering the limit rebuilds the list at once from the five names already given and keeps the
    // first three.
    menu->SetMaxHistoryfiles(3);
    EXPECT_EQ(Entries(), (QStringList{longName.left(3) + "..." + longName.right(107), "/b.dbf", "/c.dbf"}));
    Vcl::TMenuItem *first = menu->Items()->Items(0);
    EXPECT_EQ(first->Hint(), longName);

    QString clicked;
    Vcl::TMenuItem *clickedItem = nullptr;
    menu->OnHistoryItemClick = [&](Vcl::TMenuItem *sender, const QString &fileName) {
        clickedItem = sender;
        clicked = fileName;
    };
    menu->Items()->Items(2)->Click();
    EXPECT_EQ(clicked, QStringLiteral("/c.dbf"));
    EXPECT_EQ(clickedItem, menu->Items()->Items(2));
    // The entry shows a shortened caption, yet the click reports the full name.
    first->Click();
    EXPECT_EQ(clicked, longName);
}
