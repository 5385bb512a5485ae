// The whole program on the demo as a new user meets it: the demo folder with the database
// the demo tool made beside it, as the run script leaves them. The SQL console on the
// dictionary's database, a read-only copy that opens, and a first upgrade that finds
// nothing to refuse.

#include "E2EProgram.h"

#include "FDBStructureEnt.h"
#include "FDbManagerFireDAC.h"
#include "FLogin.h"
#include "FParvixEnt.h"

#include "FDConnection.h"
#include "Fields.h"
#include "Forms.h"
#include "ReadOnlyFolder.h"
#include "SynEdit.h"
#include "ZBFireDAC.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXGrids.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

namespace {

const QString CommittedDemo = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Demo/");
const QString CommittedConfig = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Config/");

QStringList ErrorLines(const TSeenLog &log)
{
    QStringList errors;
    for (const QString &line : log.Lines)
        if (line.startsWith(QLatin1String("ERROR")))
            errors << line;
    return errors;
}

class MadeDemoCase : public E2ETest
{
protected:
    void SetUp() override
    {
        E2ETest::SetUp();
        Demo = CopyDictionary(CommittedDemo, QStringLiteral("Demo"));
        CopyDictionary(CommittedConfig, QStringLiteral("Config"));
        // As the run script makes it on the first run.
        ASSERT_TRUE(QDir().mkpath(Folder.Path() + QStringLiteral("/DemoData")));
        QProcess tool;
        tool.start(QStringLiteral(HV_MAKE_DEMO), {QStringLiteral("--database"), Demo});
        ASSERT_TRUE(tool.waitForFinished(300000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        ASSERT_TRUE(QFileInfo::exists(DatabaseFile()));
    }

    QString DatabaseFile() const { return Folder.Path() + QStringLiteral("/DemoData/DEMO.FDB"); }

    void ExecuteOnDatabase(const QStringList &statements) const
    {
        TFDConnection connection;
        connection.SetDriverName(QStringLiteral("FB"));
        connection.Params().Add(QStringLiteral("Database=") + DatabaseFile());
        connection.Open();
        for (const QString &statement : statements)
            connection.ExecSQL(statement);
    }

    QString Demo;
};

} // namespace

// The console opens the dictionary's own database: the rows written there are the rows it
// counts, and no other database appears beside the dictionary.
TEST_F(MadeDemoCase, TheConsoleCountsTheCustomersOfTheDemoDatabase)
{
    ExecuteOnDatabase({QStringLiteral("INSERT INTO CUSTOMER (ID, DX, CODE) VALUES ('C1', 'Alpha', 'A1')"),
                       QStringLiteral("INSERT INTO CUSTOMER (ID, DX, CODE) VALUES ('C2', 'Beta', 'B2')")});
    QString counted;
    QString summaryDriver;
    const int result = RunProgram(Demo, [&] {
        OpenedMainWindow();
        Driver.Expect(QStringLiteral("TfmDbManagerFireDAC"), [&](TCustomForm &form) {
            auto &console = dynamic_cast<TfmDbManagerFireDAC &>(form);
            TZBXListBox &list = *console.lbAlias;
            const int index = list.Items().IndexOf(QStringLiteral("Demo"));
            EXPECT_GE(index, 0);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.ItemRect(index).center());
            summaryDriver = console.sgSummary->Cells(1, 1);
            Driver.Expect(QStringLiteral("TfmLoginDB"),
                          [](TCustomForm &login) { dynamic_cast<TfmLoginDB &>(login).btOK->Click(); });
            ClickToolButton(form, QStringLiteral("toFileacConnect"));
            if (!console.SQLMetadata->Connected()) {
                ADD_FAILURE() << "the console did not connect";
                form.close();
                return;
            }
            ClickTab(form, QStringLiteral("tsSQL"));
            console.QueryEditor->SetText(QStringLiteral("select count(*) as N from CUSTOMER"));
            ClickToolButton(form, QStringLiteral("toQueryactnExecuteQuery"));
            if (console.tbQuery->Active())
                counted = console.tbQuery->Fields()[0]->AsString();
            form.close();
        });
        ClickMenuItem(QStringLiteral("mnOperazioni"), QStringLiteral("miacDbManager"));
        CloseThroughEsci();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(summaryDriver, QStringLiteral("FB")) << "the Summary page shows the chosen connection";
    EXPECT_EQ(counted, QStringLiteral("2"));
    EXPECT_FALSE(QFileInfo::exists(Folder.Path() + QStringLiteral("/Demo..")));
}

// A dictionary on a read-only share or a checkout opens, in a language other than the one
// its captions were written in, and stays as it was.
TEST_F(MadeDemoCase, AReadOnlyCopyOfTheDemoOpens)
{
    const TFolderSnapshot before = SnapshotOf(Demo);
    std::vector<std::unique_ptr<TReadOnlyFolder>> readOnly;
    QStringList folders{Demo};
    for (QDirIterator it(Demo, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
        folders << it.next();
    for (const QString &folder : folders) {
        readOnly.push_back(std::make_unique<TReadOnlyFolder>(folder));
        if (!readOnly.back()->Effective())
            GTEST_SKIP() << "writes cannot be stopped in " << folder.toStdString();
    }
    bool opened = false;
    const int result = RunProgram(Demo, [&] {
        TfmParvixEnt &window = OpenedMainWindow();
        opened = window.Caption().contains(Demo);
        CloseThroughEsci();
    });
    readOnly.clear();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(SnapshotOf(Demo) == before) << "opening wrote into the dictionary";
}

// A field added and saved through the window writes its class's file alone, and there only
// adds: every line the file had stays, but for the class's time of change.
TEST_F(MadeDemoCase, OneFieldAddedChangesOnlyThatFieldsLines)
{
    const TFolderSnapshot before = SnapshotOf(Demo);
    const int result = RunProgram(Demo, [&] {
        TfmParvixEnt &window = OpenedMainWindow();
        AddPriceNote(window);
        CloseThroughEsci();
    });
    EXPECT_EQ(result, 0);
    const TFolderSnapshot after = SnapshotOf(Demo);
    // The snapshot names each file by its path inside the dictionary.
    const QString product = QStringLiteral("XMLClasses/TDictTable.TProduct.1.xml");
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()).Bytes != it.value().Bytes)
            changed << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed << it.key();
    EXPECT_EQ(changed, QStringList{product});
    QStringList removed = QString::fromUtf8(before.value(product).Bytes).split(QLatin1Char('\n'));
    const QStringList added = QString::fromUtf8(after.value(product).Bytes).split(QLatin1Char('\n'));
    for (const QString &line : added)
        removed.removeOne(line);
    // What a store derives anew: the class's time of change, each field's class name and the
    // descriptions of its type and kind in the interface language.
    removed.removeIf([](const QString &line) {
        return line.contains(QLatin1String("UpdateTimeStamp")) || line.contains(QLatin1String("<FldLgTab>"))
               || line.contains(QLatin1String("<DesType>")) || line.contains(QLatin1String("<DesKind>"));
    });
    EXPECT_EQ(removed, QStringList());
    EXPECT_TRUE(added.join(QLatin1Char('\n')).contains(QStringLiteral("<FldPhName>PRICE_NOTE</FldPhName>")));
}

// The user's first create/upgrade over the database the demo tool made, then a
// verification: neither finds anything to refuse or to tell apart.
TEST_F(MadeDemoCase, TheFirstUpgradeOfTheDemoLogsNoError)
{
    TSeenLog createLog;
    TSeenLog verifyLog;
    const int result = RunProgram(Demo, [&] {
        OpenedMainWindow();
        InStructureManager([&](TCustomForm &form) {
            ConnectTo(form, QStringLiteral("Demo"));
            WholeDatabase(form);
            if (::testing::Test::HasFailure())
                return;
            Driver.ExpectBox(mbYes);
            Driver.ExpectLogViewer(&createLog, true);
            ClickToolButton(form, QStringLiteral("tbCreateDB"));
            Driver.DropUnshown();
            Driver.ExpectBox(mbYes);
            Driver.ExpectLogViewer(&verifyLog, true);
            ClickToolButton(form, QStringLiteral("tbVerifyDB"));
            Driver.DropUnshown();
        });
        CloseThroughEsci();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ErrorLines(createLog), QStringList()) << createLog.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ErrorLines(verifyLog), QStringList()) << verifyLog.Lines.join(QLatin1Char('\n')).toStdString();
}
