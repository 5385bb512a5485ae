#include "ActnList.h"
#include "ToolBars.h"
#include "Forms.h"
#include "Menus.h"

#include "FormTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Vcl::TMainMenu;
using Vcl::TMenuItem;
using Vcl::TPopupMenu;

namespace {

// A list of plain squares, each of its own colour, so that a test sees which one is drawn.
TImageList *ColourList(TComponentCore *owner, int count)
{
    auto *list = new TImageList(owner);
    for (int index = 0; index < count; ++index) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(index * 40 % 360, 255, 255));
        list->Add(image);
    }
    return list;
}

QRgb CentreOf(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().pixel(8, 8);
}

TMenuItem *NewItem(TComponentCore *owner, const QString &caption)
{
    auto *item = new TMenuItem(owner);
    item->SetCaption(caption);
    return item;
}

class Menus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 400, 300);
        list = new TActionList(form.get());
        action = new TAction(form.get());
        action->SetActionList(list);
        action->SetCaption(QStringLiteral("&Open"));
        action->SetHint(QStringLiteral("Open a file"));
        action->SetShortCut(scCtrl | 'O');
        action->SetImageIndex(2);
        action->OnExecute = [this](QObject *) { ++executed; };
    }

    std::unique_ptr<TForm> form;
    TActionList *list = nullptr;
    TAction *action = nullptr;
    int executed = 0;
};

} // namespace

TEST(MenuItems, ClassNameLeavesTheNamespaceOutAndTheRegistryKeepsItsOwnClass)
{
    TMenuItem item;
    EXPECT_STREQ(item.metaObject()->className(), "Vcl::TMenuItem");
    EXPECT_EQ(item.ClassName(), QStringLiteral("TMenuItem"));
    EXPECT_EQ(ClassName(&TMenuItem::staticMetaObject), QStringLiteral("TMenuItem"));
    EXPECT_NE(FindClass(QStringLiteral("TMenuItem")), &TMenuItem::staticMetaObject);
}

TEST(MenuItems, SubItemsKeepTheirOrderAndLeaveTheirParentWhenFreed)
{
    TMenuItem root;
    auto *first = NewItem(nullptr, QStringLiteral("First"));
    auto *third = NewItem(nullptr, QStringLiteral("Third"));
    root.Add(first);
    root.Add(third);
    auto *second = NewItem(nullptr, QStringLiteral("-"));
    root.Insert(1, second);
    ASSERT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Items(1), second);
    EXPECT_TRUE(second->IsLine());
    EXPECT_TRUE(second->QtAction()->isSeparator());
    EXPECT_EQ(root.SubMenu()->actions(),
              (QList<QAction *>{first->QtAction(), second->QtAction(), third->QtAction()}));

    delete second;
    EXPECT_EQ(root.Count(), 2);
    EXPECT_EQ(root.IndexOf(third), 1);
    EXPECT_EQ(root.SubMenu()->actions().size(), 2);
    EXPECT_THROW(root.Items(2), EListError);

    QPointer<TMenuItem> watched(first);
    root.Clear();
    EXPECT_EQ(root.Count(), 0);
    EXPECT_TRUE(watched.isNull());
}

TEST(MenuItems, AnItemGoesUnderOneParentOnlyAndNeverUnderItself)
{
    TMenuItem root;
    auto *child = NewItem(nullptr, QStringLiteral("Child"));
    root.Add(child);
    TMenuItem other;
    EXPECT_THROW(other.Add(child), EMenuError);
    EXPECT_THROW(child->Add(&root), EMenuError);
    EXPECT_THROW(child->Add(child), EMenuError);
    EXPECT_THROW(root.Insert(5, NewItem(&other, QStringLiteral("Late"))), EMenuError);
    root.Remove(child);
    EXPECT_EQ(child->Parent(), nullptr);
    other.Add(child);
    EXPECT_EQ(child->Parent(), &other);
}

TEST(MenuItems, ShortcutShowsInItsColumnWithoutBecomingAQtShortcut)
{
    TMenuItem item;
    item.SetCaption(QStringLiteral("&Save"));
    item.SetShortCut(scCtrl | 'S');
    EXPECT_EQ(item.QtAction()->text(), QStringLiteral("&Save\t") + QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    EXPECT_TRUE(item.QtAction()->shortcut().isEmpty());
    item.SetShortCut(scNone);
    EXPECT_EQ(item.QtAction()->text(), QStringLiteral("&Save"));
}

TEST_F(Menus, LinkedItemShowsTheActionFollowsItAndRunsItWithoutOnClick)
{
    auto *menu = new TPopupMenu(form.get());
    menu->SetImages(ColourList(form.get(), 4));
    auto *item = new TMenuItem(form.get());
    menu->Items()->Add(item);
    item->SetAction(action);

    EXPECT_EQ(item->Caption(), QStringLiteral("&Open"));
    EXPECT_EQ(item->Hint(), QStringLiteral("Open a file"));
    EXPECT_EQ(item->ShortCut(), TShortCut(scCtrl | 'O'));
    EXPECT_EQ(item->ImageIndex(), 2);
    EXPECT_EQ(CentreOf(item->QtAction()->icon()), menu->Images()->Image(2).pixel(8, 8));

    action->SetEnabled(false);
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(item->QtAction()->isEnabled());
    action->SetEnabled(true);
    action->SetCaption(QStringLiteral("Open again"));
    EXPECT_EQ(item->Caption(), QStringLiteral("Open again"));

    item->QtAction()->trigger();
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(action->ActionComponent(), nullptr);

    int clicks = 0;
    item->OnClick = [&](QObject *sender) {
        EXPECT_EQ(sender, item);
        ++clicks;
    };
    item->QtAction()->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(executed, 1);
}

TEST_F(Menus, FreedImageListOrActionLeavesTheItemPlain)
{
    auto *menu = new TPopupMenu(form.get());
    auto *images = ColourList(form.get(), 4);
    menu->SetImages(images);
    auto *item = new TMenuItem(form.get());
    menu->Items()->Add(item);
    item->SetAction(action);
    ASSERT_FALSE(item->QtAction()->icon().isNull());

    delete images;
    EXPECT_EQ(menu->Images(), nullptr);
    EXPECT_TRUE(item->QtAction()->icon().isNull());
    delete action;
    action = nullptr;
    EXPECT_EQ(item->Action(), nullptr);
    item->QtAction()->trigger();
    EXPECT_EQ(executed, 0);
}

TEST_F(Menus, PopupRunsOnPopupUpdatesTheActionsAndShowsTheMenuAtThePoint)
{
    auto *menu = new TPopupMenu(form.get());
    auto *item = new TMenuItem(form.get());
    menu->Items()->Add(item);
    item->SetAction(action);
    QStringList order;
    menu->OnPopup = [&](QObject *sender) {
        EXPECT_EQ(sender, menu);
        order.append(QStringLiteral("popup"));
    };
    action->OnUpdate = [&](QObject *) {
        order.append(QStringLiteral("update"));
        action->SetEnabled(false);
    };

    menu->Popup(40, 50);
    EXPECT_EQ(order, (QStringList{QStringLiteral("popup"), QStringLiteral("update")}));
    EXPECT_TRUE(menu->QtMenu()->isVisible());
    EXPECT_EQ(menu->QtMenu()->pos(), QPoint(40, 50));
    EXPECT_FALSE(item->QtAction()->isEnabled());
    menu->QtMenu()->close();
}

TEST_F(Menus, MainMenuBarShowsTheTopItemsWithTheirSubMenus)
{
    auto *menu = new TMainMenu(form.get());
    auto *file = NewItem(form.get(), QStringLiteral("&File"));
    menu->Items()->Add(file);
    QMenuBar *bar = menu->MenuBar();
    auto *help = NewItem(form.get(), QStringLiteral("&Help"));
    menu->Items()->Add(help);
    auto *open = new TMenuItem(form.get());
    file->Add(open);
    open->SetAction(action);

    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions().at(0), file->QtAction());
    EXPECT_EQ(file->QtAction()->menu(), file->SubMenu());
    EXPECT_EQ(file->SubMenu()->actions(), QList<QAction *>{open->QtAction()});
    EXPECT_EQ(open->GetParentMenu(), menu);

    delete help;
    EXPECT_EQ(bar->actions(), QList<QAction *>{file->QtAction()});
}

TEST_F(Menus, ABarPlacedOnTheWindowGoesWithTheWindowAndAnUnplacedOneWithTheMenu)
{
    auto *menu = new TMainMenu(form.get());
    auto *file = NewItem(form.get(), QStringLiteral("&File"));
    menu->Items()->Add(file);
    menu->MenuBar()->setParent(form.get());
    QPointer<QMenuBar> placed(menu->MenuBar());
    // The window frees the bar before the menu and its items: nothing touches it after.
    form.reset();
    EXPECT_TRUE(placed.isNull());

    TMainMenu unplaced;
    QPointer<QMenuBar> bar(unplaced.MenuBar());
    {
        TMainMenu gone;
        bar = gone.MenuBar();
    }
    EXPECT_TRUE(bar.isNull());
}

TEST_F(Menus, TheMenuGoingFirstFreesItsEntriesAndTheOwnerLetsThemGo)
{
    auto *menu = new TPopupMenu(form.get());
    auto *item = NewItem(form.get(), QStringLiteral("Entry"));
    auto *sub = NewItem(form.get(), QStringLiteral("Sub"));
    menu->Items()->Add(item);
    item->Add(sub);
    const int owned = form->ComponentCount();
    delete menu;
    EXPECT_EQ(form->ComponentCount(), owned - 3);
    EXPECT_EQ(form->FindComponent(QStringLiteral("Entry")), nullptr);
}

// ---------------------------------------------------------------------------------------
// Tool bars

namespace {

class ToolBars : public Menus
{
protected:
    void SetUp() override
    {
        Menus::SetUp();
        bar = new TToolBar(form.get());
        bar->SetParent(form.get());
        bar->SetImages(ColourList(form.get(), 4));
    }

    TToolButton *Button(TToolButtonStyle style, const QString &caption = QString())
    {
        auto *button = new TToolButton(form.get());
        button->SetParent(bar);
        button->SetStyle(style);
        if (!caption.isEmpty())
            button->SetCaption(caption);
        return button;
    }

    TToolBar *bar = nullptr;
};

} // namespace

TEST_F(ToolBars, ButtonsLineUpInTheOrderTheyCameSeparatorsNarrowHiddenOnesTakeNoRoom)
{
    bar->SetButtonWidth(30);
    bar->SetButtonHeight(26);
    TToolButton *first = Button(tbsButton);
    TToolButton *separator = Button(tbsSeparator);
    TToolButton *check = Button(tbsCheck);
    TToolButton *divider = Button(tbsDivider);
    TToolButton *last = Button(tbsDropDown);

    EXPECT_EQ(bar->Align(), alTop);
    EXPECT_EQ(bar->Width(), form->ClientWidth());
    ASSERT_EQ(bar->ButtonCount(), 5);
    EXPECT_EQ(bar->Buttons(2), check);
    EXPECT_EQ(check->Index(), 2);
    EXPECT_THROW(bar->Buttons(5), EListError);
    EXPECT_EQ(first->BoundsRect(), QRect(0, 0, 30, 26));
    EXPECT_EQ(separator->BoundsRect(), QRect(30, 0, 8, 26));
    EXPECT_EQ(check->BoundsRect(), QRect(38, 0, 30, 26));
    EXPECT_EQ(divider->BoundsRect(), QRect(68, 0, 8, 26));
    EXPECT_EQ(last->Left(), 76);

    check->Hide();
    EXPECT_EQ(divider->Left(), 38);
    delete separator;
    EXPECT_EQ(divider->Left(), 30);
    EXPECT_EQ(bar->ButtonCount(), 4);
}

TEST_F(ToolBars, LinkedButtonShowsCaptionHintPictureAndStateAndRunsTheAction)
{
    TToolButton *button = Button(tbsButton);
    button->SetAction(action);
    EXPECT_EQ(button->Caption(), QStringLiteral("&Open"));
    EXPECT_EQ(button->Hint(), QStringLiteral("Open a file"));
    EXPECT_EQ(button->ImageIndex(), 2);
    EXPECT_EQ(CentreOf(button->icon()), bar->Images()->Image(2).pixel(8, 8));
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(executed, 1);
    action->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(executed, 1);
}

TEST_F(ToolBars, CheckButtonFollowsAnAutoCheckActionAndShowCaptionsShowsTheText)
{
    action->SetAutoCheck(true);
    TToolButton *button = Button(tbsCheck);
    button->SetAction(action);
    EXPECT_FALSE(button->Down());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(action->Checked());
    EXPECT_TRUE(button->Down());
    action->SetChecked(false);
    EXPECT_FALSE(button->Down());

    bar->SetShowCaptions(true);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button->text(), QStringLiteral("&Open"));
    EXPECT_GE(button->Width(), button->sizeHint().width());

    TToolButton *text = Button(tbsTextButton, QStringLiteral("A longer text"));
    bar->SetShowCaptions(false);
    EXPECT_EQ(text->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_GT(text->Width(), bar->ButtonWidth());
}

TEST_F(ToolBars, DropDownButtonOpensItsMenuFromTheArrowAndAFreedMenuLeavesIt)
{
    auto *menu = new TPopupMenu(form.get());
    menu->Items()->Add(NewItem(form.get(), QStringLiteral("Choice")));
    TToolButton *button = Button(tbsDropDown);
    button->SetDropdownMenu(menu);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(button->menu(), menu->QtMenu());
    delete menu;
    EXPECT_EQ(button->DropdownMenu(), nullptr);
    EXPECT_EQ(button->menu(), nullptr);
}

TEST_F(ToolBars, SeparatorClicksRunNothing)
{
    TToolButton *separator = Button(tbsSeparator);
    int clicks = 0;
    separator->OnClick = [&](QObject *) { ++clicks; };
    separator->Click();
    EXPECT_EQ(clicks, 0);
}
