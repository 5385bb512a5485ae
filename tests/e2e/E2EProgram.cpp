/*
 * Runs the whole program inside a test and works its windows with simulated mouse clicks and key
 * strokes. The fixture first builds a private folder tree and redirects the program to it, then
 * RunProgram starts the program with a message loop of the fixture's own, which plays the case's
 * script under a watchdog. The script calls the helpers below, which find components by name, wait
 * until they can be used, click them and mostly check the effect. Modal windows are answered
 * through the shared Driver, so an answer has to be queued before the click that opens its window.
 * TearDown undoes the redirections and fails the case if an answer was left unused.
 */
#include "E2EProgram.h"

#include "FDBStructureEnt.h"
#include "FLogin.h"
#include "FParvixEnt.h"
#include "HVWorkbench7.h"

#include "ActnList.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "FileDialogs.h"
#include "FormTestSupport.h"
#include "Forms.h"
#include "Menus.h"
#include "Shell.h"
#include "ToolBars.h"
#include "PageControl.h"
#include "ZBXButtons.h"
#include "ZBXComCtrls.h"
#include "ZBVorantPresentation.h"
#include "ZBXDBCtrls.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

#include "AppInfo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr const char *ConfigDirVariable = "HVWORKBENCH_CONFIG_DIR";
// The whole run of a case, start-up included, under the sanitizers on a shared machine.
constexpr int RunTimeoutMs = 240000;
// How long the body may take to return once the script closed the main window.
constexpr int EndTimeoutMs = 15000;

// Gives nullptr both for a name the owner does not have and for a component of another type, so
// one check in the caller covers the two.
template <typename T>
T *Named(const TComponentCore &owner, const QString &name)
{
    TComponentCore *component = owner.FindComponent(name);
    return component ? qobject_cast<T *>(component->ComponentObject()) : nullptr;
}

} // namespace

// Everything the program reads or writes is placed under the case's Folder. A derived SetUp calls
// this one first and then adds its dictionaries, and all of it must be done before RunProgram.
void E2ETest::SetUp()
{
    QDir().mkpath(ProgramFolder());
    SetProgramFolderOverride(ProgramFolder());
    CopyFolder(SeededRepository(), Repository());
    CopyFolder(QStringLiteral(HV_TEST_FIXTURES "/../../resources/Templates"),
               Folder.Path() + QStringLiteral("/Templates"));
    // Kept for TearDown: the variable belongs to the whole test process, and a later case would
    // otherwise inherit this case's folder.
    m_savedConfigDir = qgetenv(ConfigDirVariable);
    qputenv(ConfigDirVariable, (Folder.Path() + QStringLiteral("/config")).toUtf8());
    // A file the program asks the shell to open is only noted in Opened, and true reports the
    // request as handled.
    SetShellOpenHandler([this](const QString &fileName) {
        Opened << fileName;
        return true;
    });
}

void E2ETest::TearDown()
{
    // The handler holds this fixture's pointer, so it must go before the fixture does.
    SetShellOpenHandler({});
    qputenv(ConfigDirVariable, m_savedConfigDir);
    SetProgramFolderOverride(QString());
    // Counted before the discard below, which would hide the leftover. An unused answer means that
    // a window the case expected did not come.
    EXPECT_EQ(PendingModalAnswers(), 0) << "windows seen: " << Driver.Seen().join(QStringLiteral(", ")).toStdString();
    // An answer left by a failed case must not act for the next one.
    DiscardModalAnswers();
}

// The returned path ends with a slash, so cases append to it directly: name "Demo" gives
// Folder.Path() + "/Demo/", and "XMLClasses/..." follows without a separator.
QString E2ETest::CopyDictionary(const QString &from, const QString &name) const
{
    const QString folder = Folder.Path() + QLatin1Char('/') + name + QLatin1Char('/');
    CopyFolder(from, folder);
    return folder;
}

// The folder goes in as the argument after the program's name, as on a command line. The script is
// passed on by reference, which holds because the call returns only when the program has ended.
int E2ETest::RunProgram(const QString &folder, const std::function<void()> &script)
{
    return HVWorkbench7({{ProgramFolder() + QStringLiteral("hvworkbench"), folder},
                         [this, &script] { return RunMessageLoop(script); }});
}

// Stands in for the program's own message loop. Returns the loop's exit code, or -1 when the
// watchdog fired or the script failed.
int E2ETest::RunMessageLoop(const std::function<void()> &script)
{
    bool stopped = false;
    // The watchdog reads this text when it fires, not when it is connected, so the message names
    // the phase that ran out of time.
    const char *why = "the case did not end in time";
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this, &stopped, &why] {
        ADD_FAILURE() << why << "; modal windows seen: " << Driver.Seen().join(QStringLiteral(", ")).toStdString()
                      << "; showing: " << TModalDriver::ShowingWindows().join(QStringLiteral(", ")).toStdString();
        stopped = true;
        QCoreApplication::exit(-1);
    });
    watchdog.start(RunTimeoutMs);
    // A zero timer fires only once exec() below is running, so the script acts on a live event
    // loop. The locals captured by reference outlive it, since exec() blocks this function.
    QTimer::singleShot(0, [&] {
        script();
        // A failed script leaves the window open: the run ends here. Otherwise the body
        // must return on its own now that the script closed the main window.
        if (::testing::Test::HasFailure()) {
            QCoreApplication::exit(-1);
            return;
        }
        // Starting the same timer again replaces the long limit with the short one: a script done
        // after 100 s leaves the program until 115 s, not 240 s.
        why = "the body did not return after its main window closed";
        watchdog.start(EndTimeoutMs);
    });
    const int result = QApplication::exec();
    return stopped ? -1 : result;
}

TfmParvixEnt &E2ETest::OpenedMainWindow()
{
    // The tests run from left to right, so Connected() is not asked before the data module exists.
    Driver.WaitFor([] { return fmParvixEnt && dmHVWorkbench && dmHVWorkbench->Connected(); },
                   QStringLiteral("the dictionary folder to open"));
    // The offscreen platform activates no window by itself, as a desktop does for the one a
    // user clicks: without it no click gives the focus, and the data commands find no list.
    EXPECT_TRUE(ShowActive(*fmParvixEnt));
    return *fmParvixEnt;
}

// Works on the main window only, so OpenedMainWindow has to come first. As in the other helpers, a
// failed ASSERT leaves just this function, and the script goes on unless it asks HasFailure().
void E2ETest::ClickMenuItem(const QString &menuName, const QString &itemName)
{
    auto *menu = Named<Vcl::TMenuItem>(*fmParvixEnt, menuName);
    auto *item = Named<Vcl::TMenuItem>(*fmParvixEnt, itemName);
    ASSERT_TRUE(menu && item) << menuName.toStdString() << " / " << itemName.toStdString();
    QMenuBar *bar = fmParvixEnt->mmMain->MenuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->QtAction()).center());
    QMenu *popup = menu->SubMenu();
    ASSERT_TRUE(Driver.WaitFor([popup] { return popup->isVisible(); }, QStringLiteral("the menu ") + menuName));
    // Clicking a disabled item triggers nothing, and the click would be lost without a message.
    ASSERT_TRUE(Driver.WaitFor([item] { return item->QtAction()->isEnabled(); },
                               QStringLiteral("the menu item ") + itemName + QStringLiteral(" to be enabled")));
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item->QtAction()).center());
}

void E2ETest::ClickToolButton(TCustomForm &form, const QString &buttonName)
{
    auto *button = Named<TToolButton>(form, buttonName);
    ASSERT_NE(button, nullptr) << buttonName.toStdString();
    ASSERT_TRUE(Driver.WaitFor([button] { return button->isEnabled() && button->isVisible(); },
                               QStringLiteral("the button ") + buttonName + QStringLiteral(" to be enabled")));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Selects the row whose displayed text in the field's column equals the given text, then checks
// that the dataset moved to that record.
void E2ETest::ClickGridRow(TCustomForm &form, const QString &gridName, const QString &fieldName, const QString &text)
{
    auto *grid = Named<TZBXDbGrid>(form, gridName);
    ASSERT_NE(grid, nullptr) << gridName.toStdString();
    TColumn *column = grid->ColumnByFieldName(fieldName);
    ASSERT_NE(column, nullptr) << fieldName.toStdString();
    const int columnIndex = grid->Columns().IndexOf(column);
    // The search starts at row 0 and stops at the first hit, so of two rows with the same text the
    // upper one is taken.
    const QModelIndexList found = grid->GridModel()->match(grid->GridModel()->index(0, columnIndex), Qt::DisplayRole,
                                                           text, 1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << gridName.toStdString() << ": " << text.toStdString();
    // A row outside the visible part has no point in the viewport to click, so it is scrolled in
    // before its rectangle is asked for.
    grid->scrollTo(found.front());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(found.front()).center());
    ASSERT_EQ(grid->DataSource()->DataSet()->FieldByName(fieldName)->AsString(), text) << gridName.toStdString();
}

// The view number is the position of a top-level entry in the bar; a number out of range yields no
// item and fails the case.
void E2ETest::ClickView(int view)
{
    QTreeWidget *bar = fmParvixEnt->IconView;
    QTreeWidgetItem *item = bar->topLevelItem(view);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(bar->viewport(), Qt::LeftButton, {}, bar->visualItemRect(item).center());
    ASSERT_EQ(fmParvixEnt->IconView->ItemIndex(), view);
}

void E2ETest::ClickTab(TCustomForm &form, const QString &pageName)
{
    auto *page = Named<TTabSheet>(form, pageName);
    ASSERT_NE(page, nullptr) << pageName.toStdString();
    TPageControl *pages = page->PageControl();
    // The tab bar is indexed by the page's own index, so hidden pages must keep their place in it.
    ASSERT_TRUE(Driver.WaitFor([page, pages] { return pages->TabBar()->isTabVisible(page->PageIndex()); },
                               QStringLiteral("the tab ") + pageName));
    QTest::mouseClick(pages->TabBar(), Qt::LeftButton, {}, pages->TabRect(page->PageIndex()).center());
    ASSERT_EQ(pages->ActivePage(), page) << pageName.toStdString();
}

void E2ETest::TypeInto(TCustomForm &form, const QString &editName, const QString &text)
{
    auto *edit = Named<QLineEdit>(form, editName);
    ASSERT_NE(edit, nullptr) << editName.toStdString();
    ASSERT_TRUE(Driver.WaitFor([edit] { return edit->isEnabled() && edit->isVisible(); },
                               QStringLiteral("the edit ") + editName + QStringLiteral(" to be enabled")));
    QTest::mouseClick(edit, Qt::LeftButton);
    // With the old content selected, the first key typed replaces it. An empty text types nothing
    // and leaves the old content.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void E2ETest::PickInCombo(TCustomForm &form, const QString &comboName, const QString &text)
{
    auto *combo = Named<QComboBox>(form, comboName);
    ASSERT_NE(combo, nullptr) << comboName.toStdString();
    const int index = combo->findText(text);
    // Collected only for the failure message, to show what the list offered instead.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    ASSERT_GE(index, 0) << comboName.toStdString() << ": " << text.toStdString() << " not among "
                        << items.join(QStringLiteral(", ")).toStdString();
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(Driver.WaitFor([list] { return list->isVisible(); }, QStringLiteral("the list of ") + comboName));
    // The popup's row equals the combo's index, and modelColumn() is the column the combo
    // displays.
    const QModelIndex item = list->model()->index(index, combo->modelColumn());
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    ASSERT_EQ(combo->currentText(), text) << comboName.toStdString();
}

// Adds a 40 character field PRICE_NOTE to TProduct as a user would: module, table, fields tab,
// insert, fill in, post. The order matters, as each click works on what the one before brought up.
void E2ETest::AddPriceNote(TfmParvixEnt &window)
{
    ClickGridRow(window, QStringLiteral("dgModels"), QStringLiteral("MODNAME"), QStringLiteral("MStock"));
    ClickView(TfmParvixEnt::vwTables);
    ClickGridRow(window, QStringLiteral("dgTables"), QStringLiteral("TabLgName"), QStringLiteral("TProduct"));
    ClickTab(window, QStringLiteral("tsFields"));
    // The data commands act on the list that has the focus.
    TZBXDbGrid *fields = window.Grid(QStringLiteral("dgFields"));
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {},
                      fields->visualRect(fields->GridModel()->index(0, 0)).center());
    ClickToolButton(window, QStringLiteral("tbZBDataSetInsert"));
    TypeInto(window, QStringLiteral("deFldLgName"), QStringLiteral("PriceNote"));
    TypeInto(window, QStringLiteral("deFldPhName"), QStringLiteral("PRICE_NOTE"));
    // The types' descriptions in the interface's language, English here.
    PickInCombo(window, QStringLiteral("cbFldType"), QStringLiteral("Character"));
    TypeInto(window, QStringLiteral("deFldLen"), QStringLiteral("40"));
    TZBXButton *post = window.btConferma;
    ASSERT_TRUE(Driver.WaitFor([post] { return post->isEnabled() && post->isVisible(); },
                               QStringLiteral("the post button to be enabled")));
    QTest::mouseClick(post, Qt::LeftButton);
    // A refused post would leave the dataset in its insert state, so browse shows that the record
    // was accepted.
    ASSERT_EQ(dmHVWorkbench->tbFields->State(), dsBrowse);
    // The generators work from the modules' view.
    ClickView(TfmParvixEnt::vwModules);
}

QStringList E2ETest::MenuTitles() const
{
    QStringList titles;
    for (int i = 0; i < fmParvixEnt->mmMain->Items()->Count(); ++i)
        titles << fmParvixEnt->mmMain->Items()->Items(i)->Caption();
    return titles;
}

// Meant as the script's last step: RunMessageLoop then allows only the short limit for the program
// to return.
void E2ETest::CloseThroughEsci()
{
    ClickMenuItem(QStringLiteral("mnFile"), QStringLiteral("miEsci"));
}

void E2ETest::InStructureManager(const std::function<void(TCustomForm &Form)> &action)
{
    // The action is copied because the Driver keeps the callback past this statement. An ASSERT
    // failing inside the action ends only the action, so the window is still closed.
    Driver.Expect(QStringLiteral("TfmDBStructureEnt"), [action](TCustomForm &form) {
        action(form);
        form.close();
    });
    ClickMenuItem(QStringLiteral("mnOperazioni"), QStringLiteral("miDBStruct"));
}

// Needs the structure manager's form; a form of another class makes the cast throw. The
// connection's name must occur exactly once in the list.
void E2ETest::ConnectTo(TCustomForm &form, const QString &connection)
{
    auto &structure = dynamic_cast<TfmDBStructureEnt &>(form);
    const QList<QListWidgetItem *> items = structure.lbAlias->findItems(connection, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << connection.toStdString();
    QTest::mouseClick(structure.lbAlias->viewport(), Qt::LeftButton, {},
                      structure.lbAlias->visualItemRect(items.front()).center());
    ASSERT_EQ(structure.Alias(), connection);
    // Queued before the click, because the login window appears while the click is handled.
    // Connected() is then read without waiting.
    Driver.Expect(QStringLiteral("TfmLoginDB"),
                  [](TCustomForm &login) { dynamic_cast<TfmLoginDB &>(login).btOK->Click(); });
    ClickToolButton(form, QStringLiteral("tbOpenDB"));
    ASSERT_TRUE(structure.Connected());
}

void E2ETest::WholeDatabase(TCustomForm &form)
{
    TZBXCheckBox *filter = dynamic_cast<TfmDBStructureEnt &>(form).OptionBox(QStringLiteral("cbUsaFiltroModuli"));
    ASSERT_NE(filter, nullptr);
    // Clicked only when set, since a click toggles the box. The point lies 6 pixels from the left
    // at half height, on the box and not its caption: a height of 20 gives (6, 10).
    if (filter->isChecked())
        QTest::mouseClick(filter, Qt::LeftButton, {}, QPoint(6, filter->height() / 2));
    ASSERT_FALSE(filter->isChecked());
}

// A file that cannot be opened reads as an empty text, so a case looking for content in it fails
// there.
QString FileText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
