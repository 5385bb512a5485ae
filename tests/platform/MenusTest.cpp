/*
 * Checks menu items, popup menus, the main menu bar and tool bars, mostly as they follow a linked
 * action. The Menus fixture builds a form with one action whose runs are counted; the later
 * fixtures add a menu bar with its keyboard handling, or a tool bar. The form owns nearly all they
 * create, so resetting it clears up, and several tests free objects in different orders to see
 * that no link to them stays behind. Input goes through Qt's own actions, keys and mouse events.
 */
#include "ActnList.h"
#include "ToolBars.h"
#include "Forms.h"
#include "Menus.h"
#include "ShortCuts.h"

#include "FormTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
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
        // The hue steps by 40 degrees, so four pictures get 0, 40, 80 and 120. Nine pictures can
        // differ; the tenth would be back at 0.
        image.fill(QColor::fromHsv(index * 40 % 360, 255, 255));
        list->Add(image);
    }
    return list;
}

// The squares are of one colour, so a single pixel from the middle tells which picture an icon
// shows.
QRgb CentreOf(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().pixel(8, 8);
}

// The item gets an owner but no place in a menu yet. With a null owner, the item it is added to
// takes care of it, as Clear shows below.
TMenuItem *NewItem(TComponentCore *owner, const QString &caption)
{
    auto *item = new TMenuItem(owner);
    item->SetCaption(caption);
    return item;
}

// The list, the action and what the tests create with this form as owner are freed with it, so the
// raw pointers here are good only as long as the form.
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
        // Points at the third picture of whatever image list the menu or tool bar has; the action
        // itself has none here.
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
    // The short name is the same, yet the registry does not answer it with this class.
    EXPECT_NE(FindClass(QStringLiteral("TMenuItem")), &TMenuItem::staticMetaObject);
}

TEST(MenuItems, SubItemsKeepTheirOrderAndLeaveTheirParentWhenFreed)
{
    TMenuItem root;
    auto *first = NewItem(nullptr, QStringLiteral("First"));
    auto *third = NewItem(nullptr, QStringLiteral("Third"));
    root.Add(first);
    root.Add(third);
    // The caption "-" turns an item into a separator line. Inserted at 1, it stands between First
    // and Third.
    auto *second = NewItem(nullptr, QStringLiteral("-"));
    root.Insert(1, second);
    ASSERT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Items(1), second);
    EXPECT_TRUE(second->IsLine());
    EXPECT_TRUE(second->QtAction()->isSeparator());
    EXPECT_EQ(root.SubMenu()->actions(),
              (QList<QAction *>{first->QtAction(), second->QtAction(), third->QtAction()}));

    // Freeing an item takes it out of its parent and its Qt action out of the submenu, so Third
    // moves from 2 to 1.
    delete second;
    EXPECT_EQ(root.Count(), 2);
    EXPECT_EQ(root.IndexOf(third), 1);
    EXPECT_EQ(root.SubMenu()->actions().size(), 2);
    EXPECT_THROW(root.Items(2), EListError);

    // The QPointer turns null when its object is destroyed, which tells freeing apart from mere
    // removal.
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
    // The child already hangs under root, so this would close a circle.
    EXPECT_THROW(child->Add(&root), EMenuError);
    EXPECT_THROW(child->Add(child), EMenuError);
    // Position 5 lies beyond root's single entry. The refused item is owned by other and goes with
    // it.
    EXPECT_THROW(root.Insert(5, NewItem(&other, QStringLiteral("Late"))), EMenuError);
    // Remove only detaches: the child lives on without a parent, and so another item may take it.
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
    // Qt menus put what follows a tab into the shortcut column. The key text is taken from Qt,
    // because its native form differs between platforms.
    EXPECT_EQ(item.QtAction()->text(), QStringLiteral("&Save\t") + QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    // With no shortcut on the QAction, Qt does not act on the key itself; the text is there only
    // to be read.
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
    // The action gives the index and the menu gives the list, so the icon has to be picture 2 of
    // the menu's images.
    EXPECT_EQ(CentreOf(item->QtAction()->icon()), menu->Images()->Image(2).pixel(8, 8));

    // Later changes to the action have to reach the item and also its Qt action, which is what the
    // user sees.
    action->SetEnabled(false);
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(item->QtAction()->isEnabled());
    action->SetEnabled(true);
    action->SetCaption(QStringLiteral("Open again"));
    EXPECT_EQ(item->Caption(), QStringLiteral("Open again"));

    item->QtAction()->trigger();
    EXPECT_EQ(executed, 1);
    // Once the run is over, the action no longer names the component that started it.
    EXPECT_EQ(action->ActionComponent(), nullptr);

    int clicks = 0;
    // A handler of the item's own takes the place of the action: the click is counted while
    // executed stays at 1.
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

    // The menu forgets the freed list, and the entry loses its icon at once, without being linked
    // anew.
    delete images;
    EXPECT_EQ(menu->Images(), nullptr);
    EXPECT_TRUE(item->QtAction()->icon().isNull());
    delete action;
    // The fixture still held the address of the action just freed.
    action = nullptr;
    EXPECT_EQ(item->Action(), nullptr);
    // With neither an action nor a handler left, a trigger does nothing.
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
    // Switching the action off here shows further down that the entry already has its updated
    // state when the menu is open.
    action->OnUpdate = [&](QObject *) {
        order.append(QStringLiteral("update"));
        action->SetEnabled(false);
    };

    // The call returns with the menu still open, so its position and entries can be checked right
    // after it.
    menu->Popup(40, 50);
    EXPECT_EQ(order, (QStringList{QStringLiteral("popup"), QStringLiteral("update")}));
    EXPECT_TRUE(menu->QtMenu()->isVisible());
    EXPECT_EQ(menu->QtMenu()->pos(), QPoint(40, 50));
    EXPECT_FALSE(item->QtAction()->isEnabled());
    // Closed by hand, so that no open popup is left to catch the input of a later test.
    menu->QtMenu()->close();
}

TEST_F(Menus, MainMenuBarShowsTheTopItemsWithTheirSubMenus)
{
    auto *menu = new TMainMenu(form.get());
    auto *file = NewItem(form.get(), QStringLiteral("&File"));
    menu->Items()->Add(file);
    // Fetched between the two additions: Help has to appear on a bar that already exists.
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
    // The search climbs from the entry through File up to the menu that holds them.
    EXPECT_EQ(open->GetParentMenu(), menu);

    delete help;
    EXPECT_EQ(bar->actions(), QList<QAction *>{file->QtAction()});
}

TEST_F(Menus, ABarPlacedOnTheWindowGoesWithTheWindowAndAnUnplacedOneWithTheMenu)
{
    auto *menu = new TMainMenu(form.get());
    auto *file = NewItem(form.get(), QStringLiteral("&File"));
    menu->Items()->Add(file);
    // As a Qt child of the form, the bar is now destroyed by the form and no longer by the menu.
    menu->MenuBar()->setParent(form.get());
    QPointer<QMenuBar> placed(menu->MenuBar());
    // The window frees the bar before the menu and its items: nothing touches it after.
    form.reset();
    EXPECT_TRUE(placed.isNull());

    TMainMenu unplaced;
    QPointer<QMenuBar> bar(unplaced.MenuBar());
    {
        TMainMenu gone;
        // This bar has no parent widget, so the menu has to free it when the block ends.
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
    // The menu, its entry and the entry under that were three components of the form. Freeing the
    // menu frees the other two, and each one leaves the form's list, so the form will not free
    // them again.
    EXPECT_EQ(form->ComponentCount(), owned - 3);
    EXPECT_EQ(form->FindComponent(QStringLiteral("Entry")), nullptr);
}

// ---------------------------------------------------------------------------------------
// The menu bar from the keyboard

namespace {

// A style that says whether the menu bar takes Alt alone itself.
class TAltStyle : public QProxyStyle
{
public:
    // Fusion as the base gives the same drawing and the same other hints on every platform.
    explicit TAltStyle(bool altNavigation) : QProxyStyle(QStringLiteral("Fusion")), m_altNavigation(altNavigation) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Just this one hint is answered here; all others go on to the base style.
        if (hint == SH_MenuBar_AltKeyNavigation)
            return m_altNavigation ? 1 : 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    bool m_altNavigation;
};

// Run with a style that leaves Alt alone to the program and with one whose menu bar takes it.
class MenuBarKeys : public Menus, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // Comes first, because the form, the list and the action it makes are used below.
        Menus::SetUp();
        style = std::make_unique<TAltStyle>(GetParam());
        auto *menu = new TMainMenu(form.get());
        file = NewItem(form.get(), QStringLiteral("&File"));
        menu->Items()->Add(file);
        auto *open = new TMenuItem(form.get());
        file->Add(open);
        open->SetAction(action);
        menu->Items()->Add(NewItem(form.get(), QStringLiteral("&Help")));
        bar = menu->MenuBar();
        bar->setParent(form.get());
        // A widget does not take over the style it is given, so the fixture keeps it alive.
        bar->setStyle(style.get());
        exit = new TAction(form.get());
        exit->SetActionList(list);
        exit->SetCaption(QStringLiteral("Exit"));
        // X is marked by neither &File nor &Help, so Alt+X can mean only this command.
        exit->SetShortCut(scAlt | 'X');
        exit->OnExecute = [this](QObject *) { ++exited; };
        // Shortcuts and menu keys depend on the active window. If the form cannot become active,
        // the test body does not run.
        ASSERT_TRUE(ShowActive(*form));
    }

    void TearDown() override
    {
        // A test that stopped early may leave a menu open, which would take the keys of the next
        // one.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The bar goes before the style it draws with.
        form.reset();
    }

    // Alt held while the keys go, then released, as a person types it.
    void WithAlt(const std::function<void()> &keys)
    {
        // The press carries the Alt modifier and the release does not, since the key is up by
        // then.
        QTest::keyPress(form.get(), Qt::Key_Alt, Qt::AltModifier);
        keys();
        QTest::keyRelease(form.get(), Qt::Key_Alt, Qt::NoModifier);
    }

    // A bar reached by the keyboard has a highlighted entry; one left alone has none.
    bool BarActive() const { return bar->activeAction() != nullptr; }

    // Members of this class are destroyed before those of Menus, so the style would go before the
    // form and its bar if TearDown did not reset the form first.
    std::unique_ptr<QStyle> style;
    TMenuItem *file = nullptr;
    QMenuBar *bar = nullptr;
    TAction *exit = nullptr;
    int exited = 0;
};

} // namespace

TEST_P(MenuBarKeys, AltAloneReachesTheMenuBarAndEscLeavesIt)
{
    // No key goes between press and release, which is what makes it Alt alone. The first entry,
    // File, is then highlighted under either style.
    WithAlt([] {});
    ASSERT_TRUE(BarActive());
    EXPECT_EQ(bar->activeAction(), file->QtAction());
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_FALSE(BarActive());
}

// Alt with a key that is no menu's mnemonic is that key, not the menu bar: a command's
// shortcut runs, and the bar stays as it was.
TEST_P(MenuBarKeys, AltWithAKeyNoMenuMarksLeavesTheMenuBar)
{
    struct TCase
    {
        Qt::Key Key;
        int Exited;
        const char *What;
    };
    for (const TCase &tc : {TCase{Qt::Key_X, 1, "a command's shortcut"}, TCase{Qt::Key_Q, 0, "a free letter"}}) {
        // Both rounds use one fixture, so the count starts again from zero.
        exited = 0;
        // The checks come after Alt is released, so they also catch a release that would wake the
        // bar although a letter was typed in between.
        WithAlt([&] { QTest::keyClick(form.get(), tc.Key, Qt::AltModifier); });
        EXPECT_EQ(exited, tc.Exited) << tc.What;
        EXPECT_FALSE(BarActive()) << tc.What;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << tc.What;
        EXPECT_FALSE(bar->hasFocus()) << tc.What;
    }
}

TEST_P(MenuBarKeys, AltWithAMnemonicOpensItsMenuAndEscClosesIt)
{
    WithAlt([&] { QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier); });
    // The menu need not be open as soon as the key event returns, so the test processes events
    // until it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == file->SubMenu(); }));
    QTest::keyClick(file->SubMenu(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !file->SubMenu()->isVisible(); }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// F10 is the menu bar's where no command takes it; a command's F10 runs the command.
TEST_P(MenuBarKeys, F10ReachesTheMenuBarUnlessACommandOwnsIt)
{
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_TRUE(BarActive());
    QTest::keyClick(bar, Qt::Key_Escape);
    // The second half proves something only if the bar starts out inactive.
    ASSERT_FALSE(BarActive());

    // Exit gives up Alt+X for F10, so the key that reached the bar a moment ago now runs the
    // command once.
    exit->SetShortCut(TextToShortCut(QStringLiteral("F10")));
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(BarActive());
}

// Each of these tests runs twice, with false and with true, and the value is turned into a
// readable suffix for the test's name.
INSTANTIATE_TEST_SUITE_P(Styles, MenuBarKeys, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "TheBarTakesAlt" : "TheProgramTakesAlt";
                         });

// ---------------------------------------------------------------------------------------
// Tool bars

namespace {

// Adds an empty tool bar to the form and the action of Menus, with images enough for the action's
// index 2.
class ToolBars : public Menus
{
protected:
    void SetUp() override
    {
        Menus::SetUp();
        bar = new TToolBar(form.get());
        // The form is already the owner, which settles who frees the bar; the parent settles where
        // it shows.
        bar->SetParent(form.get());
        bar->SetImages(ColourList(form.get(), 4));
    }

    // The button joins the bar as soon as its parent is set, so the order of the calls is the
    // order on the bar. An empty caption is not set at all.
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
    // The left edges add up from the widths: 0, then 30 after the button, 38 after the separator's
    // 8 pixels, 68 after the check button and 76 after the divider.
    EXPECT_EQ(first->BoundsRect(), QRect(0, 0, 30, 26));
    EXPECT_EQ(separator->BoundsRect(), QRect(30, 0, 8, 26));
    EXPECT_EQ(check->BoundsRect(), QRect(38, 0, 30, 26));
    EXPECT_EQ(divider->BoundsRect(), QRect(68, 0, 8, 26));
    EXPECT_EQ(last->Left(), 76);

    // The hidden button gives up its 30 pixels, so the divider moves from 68 to 38. It still
    // counts as a button.
    check->Hide();
    EXPECT_EQ(divider->Left(), 38);
    // The separator's 8 pixels go as well, from 38 to 30. Four buttons remain, the hidden one
    // among them.
    delete separator;
    EXPECT_EQ(divider->Left(), 30);
    EXPECT_EQ(bar->ButtonCount(), 4);
}

// A narrow window cuts no button off: the bar across it wraps them onto further rows and
// grows by them, and gives them back when the window widens again.
TEST_F(ToolBars, ANarrowWindowWrapsTheButtonsOntoFurtherRows)
{
    bar->SetButtonWidth(30);
    bar->SetButtonHeight(26);
    // Nine buttons of 30 and one separator of 8 make 278 pixels, which fit on one row of a form
    // 400 wide.
    for (int i = 0; i < 10; ++i)
        Button(i == 4 ? tbsSeparator : tbsButton);
    form->show();
    QCoreApplication::processEvents();
    const int oneRow = bar->Height();
    // Counts rows as the number of different top edges, and on the way checks that each button
    // ends within the window's width and the bar's height.
    const auto rowsOfButtons = [&] {
        QSet<int> rows;
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            const TToolButton *button = bar->Buttons(i);
            EXPECT_LE(button->mapTo(form.get(), QPoint(button->width(), 0)).x(), form->width())
                << "button " << i << " at " << form->width() << " pixels";
            // QRect::bottom is the last row of pixels inside the rectangle, hence the height less
            // one.
            EXPECT_LE(button->geometry().bottom(), bar->height() - 1) << "button " << i;
            rows.insert(button->Top());
        }
        return int(rows.size());
    };
    ASSERT_EQ(rowsOfButtons(), 1);

    form->SetBounds(0, 0, 100, 300);
    QCoreApplication::processEvents();
    const int rows = rowsOfButtons();
    // A row of 100 pixels holds three buttons at most, so the 278 need at least three rows. The
    // exact number is left open.
    EXPECT_GE(rows, 3);
    // Each further row adds one button height: three rows make the bar 52 pixels higher than one.
    EXPECT_EQ(bar->Height(), oneRow + (rows - 1) * 26);

    form->SetBounds(0, 0, 400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOfButtons(), 1);
    EXPECT_EQ(bar->Height(), oneRow);
}

TEST_F(ToolBars, LinkedButtonShowsCaptionHintPictureAndStateAndRunsTheAction)
{
    TToolButton *button = Button(tbsButton);
    button->SetAction(action);
    EXPECT_EQ(button->Caption(), QStringLiteral("&Open"));
    EXPECT_EQ(button->Hint(), QStringLiteral("Open a file"));
    EXPECT_EQ(button->ImageIndex(), 2);
    EXPECT_EQ(CentreOf(button->icon()), bar->Images()->Image(2).pixel(8, 8));
    // The caption is there but not drawn, because ShowCaptions is off.
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // A click on the button must not take the focus from the control being worked in.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(executed, 1);
    action->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    // The button is disabled through its action, so this click leaves the count at 1.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(executed, 1);
}

TEST_F(ToolBars, CheckButtonFollowsAnAutoCheckActionAndShowCaptionsShowsTheText)
{
    // With AutoCheck, running the action flips its checked state. The button follows that state in
    // both directions, after a click and after SetChecked alike.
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
    // With captions on, a text wider than the usual button size widens the button instead of being
    // cut off.
    EXPECT_GE(button->Width(), button->sizeHint().width());

    // A text button shows its caption even with ShowCaptions off, and grows beyond the common
    // width to fit it.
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
    // In this Qt mode the arrow is a part of its own: it opens the menu, while the rest of the
    // button clicks as usual.
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(button->menu(), menu->QtMenu());
    // The button does not own the menu. When the menu goes, both the link and the Qt menu set from
    // it are cleared.
    delete menu;
    EXPECT_EQ(button->DropdownMenu(), nullptr);
    EXPECT_EQ(button->menu(), nullptr);
}

TEST_F(ToolBars, SeparatorClicksRunNothing)
{
    TToolButton *separator = Button(tbsSeparator);
    int clicks = 0;
    separator->OnClick = [&](QObject *) { ++clicks; };
    // Called directly, so it is Click itself that ignores the handler of a separator, whatever the
    // mouse handling does.
    separator->Click();
    EXPECT_EQ(clicks, 0);
}
