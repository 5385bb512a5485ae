// The structure window without a database: the progress maxima of its operations, the
// operation texts, the connection list and summary of a connection file, and the option
// boxes the settings and the main window's filters decide.

#include "FDBStructureEnt.h"

#include "DDBStructureFireDAC.h"
#include "FDConnectionDefs.h"
#include "FormTestSupport.h"
#include "Forms.h"
#include "ActnList.h"
#include "PvxGlobal.h"
#include "TestSupport.h"
#include "ZBMultiLanguage.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXGrids.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- Maxima

struct TMaximumCase
{
    const char *Title;
    TDBOperation Operation;
    TDBObjectCounts Counts;
    TDBOperationArgs Args;
    int Expected;
};

// Sets the boxes in a fixed order: views, procedures, relations, triggers, scripts; the other
// members keep what default construction gives them. Inside the StructureWindow tests the member
// Ticked(const char *) hides this function.
TDBOperationArgs Ticked(bool views, bool procedures, bool relations, bool triggers, bool scripts)
{
    TDBOperationArgs args;
    args.UpdateViews = views;
    args.UpdateStoredProcs = procedures;
    args.UpdateRelations = relations;
    args.UpdateTriggers = triggers;
    args.ExecuteScripts = scripts;
    return args;
}

// The five counts differ from one another, so a maximum taken from the wrong one shows up: views
// alone give 3, procedures 2, export 7.
const TDBObjectCounts Counts{10, 3, 2, 1, 7};

TEST(StructureWindowMaxima, FollowTheCountsAndTheTickedBoxes)
{
    // The rows can be read in pairs. Create with views, procedures and scripts gives 26 and with
    // all five boxes 66, so relations and triggers together add 40; for delete the same two boxes
    // add 20, 33 against 13. Verify gives 15, which is 10 + 3 + 2, although all boxes are ticked.
    const TMaximumCase cases[] = {
        {"create, views procedures scripts", TDBOperation::Create, Counts, Ticked(true, true, false, false, true), 26},
        {"create, nothing ticked", TDBOperation::Create, Counts, Ticked(false, false, false, false, false), 10},
        {"create, everything", TDBOperation::Create, Counts, Ticked(true, true, true, true, true), 66},
        {"delete, relations triggers", TDBOperation::DeleteDatabase, Counts, Ticked(false, false, true, true, false),
         33},
        {"delete, neither", TDBOperation::DeleteDatabase, Counts, Ticked(true, true, false, false, true), 13},
        {"empty, relations triggers", TDBOperation::EmptyDatabase, Counts, Ticked(false, false, true, true, false), 53},
        {"import, relations only", TDBOperation::ImportXML, Counts, Ticked(false, false, true, false, false), 33},
        {"verify", TDBOperation::Verify, Counts, Ticked(true, true, true, true, true), 15},
        {"views", TDBOperation::CreateViews, Counts, {}, 3},
        {"procedures", TDBOperation::DeleteStoredProcs, Counts, {}, 2},
        {"triggers", TDBOperation::CreateTriggers, Counts, {}, 10},
        {"read-only data", TDBOperation::ReadOnlyTablesData, Counts, {}, 10},
        {"export", TDBOperation::ExportXML, Counts, {}, 7},
    };
    for (const TMaximumCase &c : cases)
        EXPECT_EQ(DBOperationMaximum(c.Operation, c.Counts, c.Args), c.Expected) << c.Title;
}

TEST(StructureWindowTexts, TakeTheAliasWhereTheMessageHasAPlaceForIt)
{
    EXPECT_EQ(FormatOperationText(QStringLiteral("Check the database \"%s\""), QStringLiteral("Main")),
              QStringLiteral("Check the database \"Main\""));
    EXPECT_EQ(FormatOperationText(QStringLiteral("Emptying database"), QStringLiteral("Main")),
              QStringLiteral("Emptying database"));
    // An alias is no format: its own "%s" stays.
    EXPECT_EQ(FormatOperationText(QStringLiteral("x %s y"), QStringLiteral("a%sb")), QStringLiteral("x a%sb y"));
}

TEST(StructureWindowTables, EveryListedCommandIsAnAction)
{
    // The entries "|" and "-" stand for no action and are left out; another entry must be found by
    // its name, or a bar or menu would list a command that does not exist.
    for (auto table : {DBToolBarTable(), DBDatabaseMenuTable(), DBStructureMenuTable()}) {
        for (const char *entry : table) {
            const QString name = QLatin1String(entry);
            if (name != QLatin1String("|") && name != QLatin1String("-"))
                EXPECT_NE(FindDBAction(name), nullptr) << entry;
        }
    }
    TDBOperation operation;
    // Addresses are compared, not contents: the lookup must return the very entry of the table. If
    // two entries had the same Operation, the lookup could return just one of them and the other
    // would fail here.
    for (const TDBOperationDef &def : DBOperationTable())
        EXPECT_EQ(&DBOperation(def.Operation), &def);
    // OpenDB is an action without being a database operation, so the result must be false; the
    // test does not read operation afterwards.
    EXPECT_FALSE(DatabaseOperationOfAction(QStringLiteral("OpenDB"), operation));
}

// ---- The window

class StructureWindow : public ::testing::Test
{
protected:
    // The language is chosen before a window exists because the tests compare English texts such
    // as the grid titles. TearDown releases the services in the reverse order.
    void SetUp() override
    {
        InitializeMultiLanguage();
        PvxGlobalInitialize();
        SetCurrentLanguage(mlEnglish);
        DDBStructureFireDACInitialize();
    }
    void TearDown() override
    {
        // The window must go first: left to the destructor of the fixture, it would be destroyed
        // after the finalizers below had run.
        window.reset();
        FDManager().Close();
        FDManager().SetConnectionDefFileName(QString());
        DDBStructureFireDACFinalize();
        PvxGlobalFinalize();
        FinalizeMultiLanguage();
        EXPECT_EQ(PendingModalAnswers(), 0);
    }

    // Writes the connection file before the window is pointed at its folder, then refreshes the
    // actions by hand, since the tests read Enabled() without running an event loop.
    TfmDBStructureEnt &Open(const QString &connections)
    {
        folder.Write(QStringLiteral("FDconnections.ini"), connections.toUtf8());
        // reset() receives a form that is already built, so an old window would still exist while
        // the new one is created; a test that opens twice resets the window itself first.
        window.reset(CreateForm<TfmDBStructureEnt>(nullptr));
        window->dmHVDbManager->SetDictionaryParams(folder.Path(), QStringLiteral("FDconnections.ini"), nullptr);
        window->Show();
        window->ActionsUpdate();
        return *window;
    }
    bool Ticked(const char *box) const { return window->OptionBox(QLatin1String(box))->Checked(); }
    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < window->lbAlias->Items().Count(); ++i)
            items << window->lbAlias->Items().Strings(i);
        return items;
    }
    QStringList Row(int row) const
    {
        return {window->sgRiepilogo->Cells(0, row), window->sgRiepilogo->Cells(1, row)};
    }

    TTestFolder folder;
    std::unique_ptr<TfmDBStructureEnt> window;
};

// B stands before A so that sorting is visible. A has five parameters, which makes 6 grid rows
// with the titles, and B has three, which makes 4. The mixed case of passWORD must not keep its
// value from being masked.
const QString TwoConnections = QStringLiteral(
    "[B]\r\nDriverID=FB\r\nDatabase=b.fdb\r\nBlobStreamFormat=sfBinary\r\n"
    "[A]\r\nDriverID=FB\r\nDatabase=a.fdb\r\npassWORD=secret\r\nBlobStreamFormat=SFXML\r\nActiveCompany=ACME\r\n");

TEST_F(StructureWindow, ListsTheConnectionsSortedAndSummarisesTheFirstWithoutItsPassword)
{
    Open(TwoConnections);
    EXPECT_EQ(window->Name(), QStringLiteral("fmDBStructureEnt"));
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(window->Alias(), QStringLiteral("A"));
    ASSERT_EQ(window->sgRiepilogo->RowCount(), 6);
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("Parameter"), QStringLiteral("Value")}));
    EXPECT_EQ(Row(1), (QStringList{QStringLiteral("DriverID"), QStringLiteral("FB")}));
    EXPECT_EQ(Row(3), (QStringList{QStringLiteral("passWORD"), QStringLiteral("***")}));
    for (int row = 0; row < window->sgRiepilogo->RowCount(); ++row)
        EXPECT_FALSE(Row(row).join(QLatin1Char('=')).contains(QLatin1String("secret")));
    EXPECT_TRUE(Ticked("cbBlobXml"));
    EXPECT_EQ(window->OperationArgs().ActiveCompany, QStringLiteral("ACME"));
    EXPECT_TRUE(window->Action(QStringLiteral("OpenDB"))->Enabled());
    EXPECT_FALSE(window->Action(QStringLiteral("VerifyDB"))->Enabled());
    EXPECT_FALSE(window->StructurePageShown());
}

TEST_F(StructureWindow, AnotherConnectionReplacesTheSummaryAndItsOptions)
{
    Open(TwoConnections);
    window->lbAlias->SetItemIndex(1);
    // The click handler is called directly, so the test does not depend on SetItemIndex raising a
    // click.
    window->lbAliasClick(window->lbAlias);
    EXPECT_EQ(window->sgRiepilogo->RowCount(), 4);
    EXPECT_EQ(Row(3), (QStringList{QStringLiteral("BlobStreamFormat"), QStringLiteral("sfBinary")}));
    EXPECT_FALSE(Ticked("cbBlobXml"));
    EXPECT_TRUE(window->OperationArgs().ActiveCompany.isEmpty());
}

TEST_F(StructureWindow, AFileWithoutSectionsLeavesNothingToConnect)
{
    Open(QStringLiteral("; nothing here\r\n"));
    EXPECT_TRUE(Items().isEmpty());
    EXPECT_TRUE(window->Alias().isEmpty());
    EXPECT_FALSE(window->Action(QStringLiteral("OpenDB"))->Enabled());
    EXPECT_TRUE(window->Action(QStringLiteral("DBConnections"))->Enabled());
}

TEST_F(StructureWindow, TheBoxesFollowTheUpgradeSettingsWhateverTheArguments)
{
    // Both values are tried, so a box whose initial state happens to match cannot pass.
    for (const bool value : {true, false}) {
        for (const TDBOptionBoxDef &def : DBOptionBoxTable()) {
            // SettingsKey is a pointer to a member of the globals and is null for boxes that no
            // setting decides; applying a null one would be undefined behaviour.
            if (def.SettingsKey)
                PvxGlobals().*def.SettingsKey = value;
        }
        // Destroys the window of the previous pass before Open creates another, which then starts
        // from the settings just written.
        window.reset();
        Open(TwoConnections);
        for (const TDBOptionBoxDef &def : DBOptionBoxTable()) {
            if (def.SettingsKey)
                EXPECT_EQ(Ticked(def.Name), value) << def.Name;
        }
        // Without the main window's filters both filter boxes are cleared.
        EXPECT_FALSE(Ticked("cbUsaFiltroModuli"));
        EXPECT_FALSE(Ticked("cbUsaFiltroAttivo"));
        EXPECT_TRUE(window->OperationArgs().OnlyModule.isEmpty());
    }
}

TEST_F(StructureWindow, ScriptOnlyTurnsImmediateExecutionOff)
{
    Open(TwoConnections);
    EXPECT_TRUE(window->OperationArgs().ExecuteImmediate);
    window->OptionBox(QStringLiteral("cbScript"))->SetChecked(true);
    EXPECT_FALSE(window->OperationArgs().ExecuteImmediate);
    EXPECT_EQ(window->OperationArgs().DataPumpPath, folder.Path() + QStringLiteral("/DataPump/"));
}

} // namespace
