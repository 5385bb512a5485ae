// The main window's editing and navigation commands over the demo dictionary: the jump
// history and its menus, record moves, the filters and steps, the read-only guard, moving
// and cloning classes, and the module picker as the data module's hook.

#include "MainWindowFixture.h"

#include "ActnList.h"
#include "DBActns.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DataTypes.h"
#include "ExceptionGuard.h"
#include "FDefIndiceEnt.h"
#include "FElencoModelliEnt.h"
#include "FParvixEntNavigation.h"
#include "FormTestSupport.h"
#include "Menus.h"
#include "PageControl.h"
#include "PvxGlobal.h"
#include "ZBVorantPresentation.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXMenus.h"
#include "ZBDB.h"
#include "VorantXML.h"
#include "ZBXActnList.h"
#include "ZBXComCtrls.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The tests run the main window's actions against a copy of the demo dictionary and check the
// result in the data module's tables, in the window's jump list and in the XML files. The fixture
// starts each test on the tables view with the module filter off. Its helpers make a class, its
// module and a page current, since the actions take what they work on from there. Action states
// are refreshed before they are read, and answers to modal pickers are queued before the action
// that opens them.
QString Text(TDataSet *dataSet, const char *field)
{
    return dataSet->FieldByName(QLatin1String(field))->AsString();
}

QStringList MenuCaptions(TfmParvixEnt &window, const char *name)
{
    // The captions are those the menu holds at this moment, in menu order. The name has to be that
    // of a popup menu of the window, as the result of the lookup is used directly.
    auto *menu = qobject_cast<Vcl::TPopupMenu *>(window.FindComponent(QLatin1String(name))->ComponentObject());
    QStringList captions;
    for (int i = 0; i < menu->Items()->Count(); ++i)
        captions.append(menu->Items()->Items(i)->Caption());
    return captions;
}

// Adds to the main window fixture a known starting view and short ways to reach an action, a class
// and a page.
class NavigationTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenWindow(DemoFolder());
        // Fatal, because the steps that follow need the dictionary's tables to be open.
        ASSERT_TRUE(Module->Connected());
        Window->IconView->SetItemIndex(TfmParvixEnt::vwTables);
        // With the filter on, the tables list could be limited to one module, and GotoTable could
        // not reach classes of the others.
        Module->SetModuleFilterEnabled(false);
        Application->UpdateActions();
    }

    TCustomAction *Action(const char *name) { return Window->Action(QLatin1String(name)); }
    // An action keeps the state of its last update, so without the refresh a test would read the
    // state from before its latest move.
    bool Enabled(const char *name)
    {
        Application->UpdateActions();
        return Action(name)->Enabled();
    }
    // The table current, and its module in the modules list, as the window's edit guard
    // reads the module there.
    void GotoTable(const char *className)
    {
        // The first search only serves to read the table's module. Moving the modules list may
        // move the tables list with it, so the table is searched again at the end. The module is
        // compared without case, as tables and modules may spell it differently.
        ASSERT_TRUE(Module->tbTables->Locate(QStringLiteral("TABLGNAME"), QLatin1String(className), {}));
        const QString module = Text(Module->tbTables, "MODULENAME");
        ASSERT_TRUE(Module->tbModels->Locate(QStringLiteral("MODNAME"), module, TLocateOptions(loCaseInsensitive)));
        ASSERT_TRUE(Module->tbTables->Locate(QStringLiteral("TABLGNAME"), QLatin1String(className), {}));
    }
    void ShowPage(const char *page) { Window->pcMain->SetActivePage(Window->Page(QLatin1String(page))); }
};

} // namespace

TEST_F(NavigationTest, AJumpToTheReferencedClassStartsTheHistory)
{
    GotoTable("TOrder");
    ShowPage("tsFields");
    ASSERT_TRUE(Module->tbFields->Locate(QStringLiteral("FLDPHNAME"), QStringLiteral("CUSTOMER"), {}));
    ASSERT_TRUE(Enabled("JumpToReference"));
    Action("JumpToReference")->Execute();
    // The first jump records the class it left as well as the one it reached, otherwise there
    // would be nothing to go back to. JumpPosition is the index of the current class in this list.
    EXPECT_EQ(Window->JumpList, (QStringList{"TOrder", "TCustomer"}));
    EXPECT_EQ(Window->JumpPosition, 1);
    EXPECT_EQ(Text(Module->tbTables, "TABLGNAME"), QStringLiteral("TCustomer"));
    EXPECT_TRUE(Enabled("JumpPrior"));
    EXPECT_FALSE(Enabled("JumpNext"));
    EXPECT_EQ(MenuCaptions(*Window, "pmJumpPrior"), (QStringList{"TOrder"}));
    EXPECT_TRUE(MenuCaptions(*Window, "pmJumpNext").isEmpty());

    // Going back moves only the position. The list keeps TCustomer, which is what makes the way
    // forward available.
    Action("JumpPrior")->Execute();
    EXPECT_EQ(Window->JumpPosition, 0);
    EXPECT_EQ(Text(Module->tbTables, "TABLGNAME"), QStringLiteral("TOrder"));
    EXPECT_FALSE(Enabled("JumpPrior"));
    EXPECT_TRUE(Enabled("JumpNext"));
    EXPECT_EQ(MenuCaptions(*Window, "pmJumpNext"), (QStringList{"TCustomer"}));
    Action("JumpNext")->Execute();
    EXPECT_EQ(Window->JumpPosition, 1);
    EXPECT_EQ(Text(Module->tbTables, "TABLGNAME"), QStringLiteral("TCustomer"));
}

TEST_F(NavigationTest, ANewJumpDropsTheEntriesAfterTheCurrentOne)
{
    // Set by hand to stand in the middle of a history. With position 1, TProduct lies ahead; the
    // jump drops it and puts the new class at index 2.
    Window->JumpList = QStringList{"TOrder", "TCustomer", "TProduct"};
    Window->JumpPosition = 1;
    GotoTable("TCustomer");
    Action("ActnGotoInherited")->Execute();
    EXPECT_EQ(Window->JumpList, (QStringList{"TOrder", "TCustomer", "TZBVorantObject"}));
    EXPECT_EQ(Window->JumpPosition, 2);
    EXPECT_EQ(Text(Module->tbTables, "TABLGNAME"), QStringLiteral("TZBVorantObject"));
    // Entries before the current one are listed nearest first, so the menu runs against the order
    // of the list.
    EXPECT_EQ(MenuCaptions(*Window, "pmJumpPrior"), (QStringList{"TCustomer", "TOrder"}));

    // A menu entry jumps to its position.
    auto *prior = qobject_cast<Vcl::TPopupMenu *>(Window->FindComponent(QStringLiteral("pmJumpPrior"))->ComponentObject());
    // With position 2 current, item 0 stands for position 1 and item 1 for position 0, which is
    // TOrder.
    prior->Items()->Items(1)->Click();
    EXPECT_EQ(Window->JumpPosition, 0);
    EXPECT_EQ(Text(Module->tbTables, "TABLGNAME"), QStringLiteral("TOrder"));
    EXPECT_EQ(MenuCaptions(*Window, "pmJumpNext"), (QStringList{"TCustomer", "TZBVorantObject"}));
}

TEST_F(NavigationTest, AJumpToAnUnknownClassLeavesHistoryAndPositionAsTheyWere)
{
    Window->JumpList = QStringList{"TOrder", "TMissing", "TCustomer"};
    Window->JumpPosition = 2;
    GotoTable("TCustomer");
    // Entry 1 is the class that does not exist. The exception must come before the position is
    // changed, or the history would point at a class that is not on screen.
    EXPECT_THROW(JumpToHistoryEntry(Window.get(), 1), EDatabaseError);
    EXPECT_EQ(Window->JumpPosition, 2);
    // A new jump fails in the same way, before anything is cut from the list or added to it.
    EXPECT_THROW(JumpToClass(Window.get(), QStringLiteral("TMissing")), EDatabaseError);
    EXPECT_EQ(Window->JumpList, (QStringList{"TOrder", "TMissing", "TCustomer"}));
    EXPECT_EQ(Window->JumpPosition, 2);
    EXPECT_EQ(Text(Module->tbTables, "TABLGNAME"), QStringLiteral("TCustomer"));
}

TEST_F(NavigationTest, RecordMovesFollowThePageAndTheRow)
{
    ShowPage("tsTables");
    Module->tbTables->First();
    EXPECT_FALSE(Enabled("RecordUp"));
    EXPECT_TRUE(Enabled("RecordDown"));
    Module->tbTables->Last();
    EXPECT_TRUE(Enabled("RecordUp"));
    EXPECT_FALSE(Enabled("RecordDown"));

    GotoTable("TCustomer");
    ShowPage("tsFields");
    Module->tbFields->First();
    EXPECT_FALSE(Enabled("RecordUp"));
    // ID stood first and changes places with DX below it; the other fields keep their order.
    Action("RecordDown")->Execute();
    EXPECT_EQ(ColumnOf(Module->tbFields, "FLDPHNAME"), (QStringList{"DX", "ID", "CODE", "VATNUMBER", "CITY"}));
    Module->tbFields->Last();
    EXPECT_FALSE(Enabled("RecordDown"));

    // The order of indexes cannot be changed by these commands, so both directions are refused
    // whatever the row.
    ShowPage("tsIndex");
    EXPECT_FALSE(CheckRecordMove(Window.get(), true));
    EXPECT_FALSE(CheckRecordMove(Window.get(), false));
}

TEST_F(NavigationTest, FiltersToggleAndStepsFollowTheModuleFilter)
{
    EXPECT_FALSE(Action("acFiltraOggetti")->Checked());
    Action("acFiltraOggetti")->Execute();
    EXPECT_TRUE(Module->ModuleFilterEnabled());
    EXPECT_TRUE(Action("acFiltraOggetti")->Checked());
    Action("acFiltraOggetti")->Execute();
    EXPECT_FALSE(Module->ModuleFilterEnabled());

    GotoTable("TOrder");
    Action("acFilterTable")->Execute();
    // The filter holds the physical table name, ORDERS, and not the class name TOrder. Running the
    // command again clears it.
    EXPECT_EQ(Module->TableFilter(), QStringLiteral("ORDERS"));
    EXPECT_TRUE(Enabled("acFilterTable"));
    EXPECT_TRUE(Action("acFilterTable")->Checked());
    Action("acFilterTable")->Execute();
    EXPECT_TRUE(Module->TableFilter().isEmpty());

    // With the module filter off, the steps go through the tables, so the last table has no next
    // one.
    Module->tbTables->Last();
    EXPECT_FALSE(Enabled("actnModuloSucc"));
    EXPECT_TRUE(Enabled("actnModuloPrec"));

    // With the filter on, the same commands step through the modules: from the first record to the
    // second.
    Action("acFiltraOggetti")->Execute();
    Module->tbModels->First();
    const QString first = Text(Module->tbModels, "MODNAME");
    ASSERT_TRUE(Enabled("actnModuloSucc"));
    Action("actnModuloSucc")->Execute();
    EXPECT_NE(Text(Module->tbModels, "MODNAME"), first);
    EXPECT_EQ(Module->tbModels->RecNo(), 2);
}

TEST_F(NavigationTest, EditAndDeleteOfAReadOnlyModuleStopBeforeTheDataSetChanges)
{
    GotoTable("TZBVorantObject");
    ASSERT_TRUE(IsReadOnlyModule(Text(Module->tbTables, "MODULENAME")));
    // The cast gives access to ExecuteTarget, which takes the data source as an argument, so the
    // test does not depend on which control has the focus.
    auto *edit = qobject_cast<TDataSetAction *>(Action("ZBDataSetEdit"));
    auto *remove = qobject_cast<TDataSetAction *>(Action("ZBDataSetDelete"));
    auto *insert = qobject_cast<TDataSetAction *>(Action("ZBDataSetInsert"));
    const int tables = Module->tbTables->RecordCount();
    EXPECT_THROW(edit->ExecuteTarget(Module->dsTables), EDatabaseError);
    // The exception alone would not be enough: the state shows that the guard acted before the
    // data set entered edit mode.
    EXPECT_EQ(Module->tbTables->State(), dsBrowse);
    EXPECT_THROW(remove->ExecuteTarget(Module->dsTables), EDatabaseError);
    EXPECT_EQ(Module->tbTables->RecordCount(), tables);
    const int fields = Module->tbFields->RecordCount();
    // A field belongs to its table, so adding one counts as a change to the read-only module.
    EXPECT_THROW(insert->ExecuteTarget(Module->dsFields), EDatabaseError);
    EXPECT_EQ(Module->tbFields->State(), dsBrowse);
    EXPECT_EQ(Module->tbFields->RecordCount(), fields);
    // A new table is no change of the module's: the insert's own guard lets it pass.
    auto *zbInsert = qobject_cast<TZBDataSetInsert *>(insert);
    ASSERT_TRUE(zbInsert && zbInsert->BeforeExecute);
    // The guard is called by itself, so no row is inserted. The data source decides: tables pass,
    // fields do not.
    EXPECT_NO_THROW(zbInsert->BeforeExecute(zbInsert, Module->dsTables));
    EXPECT_THROW(zbInsert->BeforeExecute(zbInsert, Module->dsFields), EDatabaseError);

    // The counterpart: the same action works on a class whose module can be written, so the
    // refusals above do not come from the action itself.
    GotoTable("TCustomer");
    edit->ExecuteTarget(Module->dsTables);
    EXPECT_EQ(Module->tbTables->State(), dsEdit);
    Module->tbTables->Cancel();
}

TEST_F(NavigationTest, MovingAProcedureToItsOwnModuleChangesNoFile)
{
    Window->IconView->SetItemIndex(TfmParvixEnt::vwProcedures);
    ASSERT_FALSE(Module->tbStoredProc->IsEmpty());
    const QString file = DemoFolder() + QStringLiteral("Sales/XMLStoredProc/TDictStoredProc.SP_CUSTOMER_ORDER_COUNT.1.xml");
    const QDateTime before = QFileInfo(file).lastModified();
    AnswerNextModalForm([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoModelli &>(form);
        // Typed in lower case on purpose: the module must be recognised as the procedure's own in
        // spite of the spelling.
        picker.edRicNome->SetText(QStringLiteral("msales"));
        picker.btSeleziona->Click();
    });
    Action("actnMoveClass")->Execute();
    EXPECT_TRUE(QFileInfo::exists(file));
    // A file rewritten in place, or deleted and written again, would still exist; only its time
    // shows that it was left alone.
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
}

TEST_F(NavigationTest, MovingATableToAnotherModuleMovesItsFile)
{
    GotoTable("TProduct");
    AnswerNextModalForm([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoModelli &>(form);
        picker.edRicNome->SetText(QStringLiteral("MSALES"));
        picker.btSeleziona->Click();
    });
    Action("actnMoveClass")->Execute();
    // Both places are checked, since a file left behind would keep the class in two modules.
    EXPECT_FALSE(QFileInfo::exists(DemoFolder() + QStringLiteral("XMLClasses/TDictTable.TProduct.1.xml")));
    EXPECT_TRUE(QFileInfo::exists(DemoFolder() + QStringLiteral("Sales/XMLClasses/TDictTable.TProduct.1.xml")));
}

TEST_F(NavigationTest, CloneLeavesTheCopyEditingAndRefreshRuns)
{
    GotoTable("TCustomer");
    ASSERT_TRUE(Enabled("actnClone"));
    Action("actnClone")->Execute();
    // Either state will do; what matters is that the copy is not posted yet and can still be
    // cancelled.
    EXPECT_TRUE(Module->tbTables->State() == dsInsert || Module->tbTables->State() == dsEdit);
    // The copy does not take over the physical table name, which still belongs to the original.
    EXPECT_TRUE(Text(Module->tbTables, "TABPHNAME").isEmpty());
    // Dropping the copy puts the table back to browsing before the refresh is tried.
    Module->tbTables->Cancel();
    ASSERT_TRUE(Enabled("acRefresh"));
    Action("acRefresh")->Execute();
    EXPECT_TRUE(Module->tbTables->Active());
}

TEST_F(NavigationTest, TheModulePickerIsTheDataModulesHook)
{
    QString seen;
    AnswerNextModalForm([&seen](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoModelli &>(form);
        seen = picker.edRicNome->Text();
        picker.btSeleziona->Click();
    });
    QString module = QStringLiteral("MSTOCK");
    ASSERT_TRUE(SelectModuleDialog(module));
    // The picker shows the name just as it was passed in, while the caller gets back the
    // dictionary's own spelling, MStock.
    EXPECT_EQ(seen, QStringLiteral("MSTOCK"));
    EXPECT_EQ(module, QStringLiteral("MStock"));
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmElencoModelli &>(form).btAnnulla->Click(); });
    EXPECT_FALSE(SelectModuleDialog(module));
}

TEST_F(NavigationTest, TheIndexFieldsGoIntoTheIndexAndItsFile)
{
    GotoTable("TOrder");
    ShowPage("tsIndex");
    ASSERT_FALSE(Module->tbIndex->IsEmpty());
    // The chosen fields are written into the current index record, so the record is put in edit
    // mode first.
    Module->tbIndex->Edit();
    ASSERT_TRUE(Enabled("Defindice"));
    AnswerNextModalForm([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmDefIndice &>(form);
        // Goes through every row and sets its state, so a row the dialog had selected by itself is
        // cleared and only ORDERDATE is added.
        for (int row = 0; row < picker.lbCampidis->count(); ++row)
            picker.lbCampidis->item(row)->setSelected(picker.lbCampidis->item(row)->text() == QLatin1String("ORDERDATE"));
        picker.AddField->Execute();
        picker.ZBModalResultOK->Execute();
    });
    Action("Defindice")->Execute();
    // The index already had NUMBER; the added field goes after it, and the order of the names is
    // the order of the key.
    EXPECT_EQ(Text(Module->tbIndex, "KEYFLDS"), QStringLiteral("NUMBER;ORDERDATE"));
    // Until the post, the new key is only in the record; the file is read after it.
    Module->tbIndex->Post();
    QFile file(DemoFolder() + QStringLiteral("Sales/XMLClasses/TDictTable.TOrder.1.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<KeyFlds>NUMBER;ORDERDATE</KeyFlds>"));
}

TEST_F(NavigationTest, AViewPostedWithoutModuleAsksThePickerPresetWithTheCurrentModule)
{
    // The current module is what the picker must propose, so it is chosen to differ from the one
    // picked below.
    ASSERT_TRUE(Module->tbModels->Locate(QStringLiteral("MODNAME"), QStringLiteral("MStock"), {}));
    Window->IconView->SetItemIndex(TfmParvixEnt::vwViews);
    Module->SetModuleFilterEnabled(false);
    TDataSet *views = Module->tbViews;
    QString preset;
    AnswerNextModalForm([&preset](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoModelli &>(form);
        preset = picker.edRicNome->Text();
        // Part of a name is enough: the search finds MSales from "msal", again without regard to
        // case.
        picker.edRicNome->SetText(QStringLiteral("msal"));
        picker.btSeleziona->Click();
    });
    views->Append();
    // Calls the handler directly and not through Post, so the view stays an unposted row that the
    // second half can use again.
    Module->tbViewsBeforePost(views);
    EXPECT_EQ(preset, QStringLiteral("MStock"));
    EXPECT_EQ(Text(views, "MODULENAME").compare(QStringLiteral("MSales"), Qt::CaseInsensitive), 0);

    // Cancelled, the module stays empty.
    views->FieldByName(QStringLiteral("MODULENAME"))->SetAsString(QString());
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmElencoModelli &>(form).btAnnulla->Click(); });
    Module->tbViewsBeforePost(views);
    EXPECT_TRUE(Text(views, "MODULENAME").isEmpty());
    // No answer is left in the queue, which proves that the picker opened both times.
    EXPECT_EQ(PendingModalAnswers(), 0);
    views->Cancel();
}

TEST_F(NavigationTest, ThePopupMenuHoldsTheDataSetThenTheModuleButtonsOfTheToolBar)
{
    // The menu takes the enabled buttons.
    Module->tbTables->First();
    // On the first record the step back would be disabled and missing from the menu; the second
    // record allows it.
    Module->tbTables->Next();
    Application->UpdateActions();
    Window->pmActions->OnPopup(Window->pmActions);
    QStringList expected;
    for (const char *name : {"ZBDataSetSearch", "ZBDataSetInsert", "ZBDataSetEdit", "ZBDataSetDelete", "ZBDataSetFirst",
                             "ZBDataSetPrior", "ZBDataSetNext", "ZBDataSetLast", "acFiltraOggetti", "actnModuloPrec",
                             "actnModuloSucc"}) {
        // Repeats the menu's own rule, so the test holds whichever of these commands the demo
        // leaves enabled.
        if (Action(name)->Enabled())
            expected.append(Action(name)->Caption());
    }
    // Makes sure that the module buttons are represented, or the comparison could succeed with the
    // data set's buttons alone.
    EXPECT_TRUE(expected.contains(Action("actnModuloPrec")->Caption()));
    QStringList captions;
    for (int i = 0; i < Window->pmActions->Items()->Count(); ++i) {
        // Separators are left out; the test is about the commands and their order.
        if (Window->pmActions->Items()->Items(i)->Caption() != QLatin1String("-"))
            captions.append(Window->pmActions->Items()->Items(i)->Caption());
    }
    EXPECT_EQ(captions, expected);
}
