// The whole program on a copy of the demo, as a new user walks it: the database created and
// verified through the structure manager, the units and the models generated, and the
// program closed.

#include "E2EProgram.h"

#include "FDBStructureEnt.h"
#include "FParvixEnt.h"

#include "DHVWorkbench.h"
#include "DataSet.h"
#include "FDConnection.h"
#include "FileDialogs.h"
#include "ZBVorantPresentation.h"
#include "Forms.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXExtCtrls.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString CommittedDemo = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Demo/");
const QString CommittedConfig = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Config/");

// The log lines that report an error.
QStringList ErrorLines(const TSeenLog &log)
{
    QStringList errors;
    for (const QString &line : log.Lines)
        if (line.startsWith(QLatin1String("ERROR")))
            errors << line;
    return errors;
}

// The first column of every row of the query, on a connection of its own.
QStringList Column(const QString &databaseFile, const QString &query)
{
    TFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + databaseFile);
    connection.Open();
    return connection.ExecSQLScalar(QStringLiteral("SELECT LIST(V, ',') FROM (%1)").arg(query))
        .toString()
        .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Runs the statements through the Firebird client, on a connection of its own.
void ExecuteOn(const QString &databaseFile, const QStringList &statements)
{
    TFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + databaseFile);
    connection.Open();
    for (const QString &statement : statements)
        connection.ExecSQL(statement);
}

const QString CustomerRows = QStringLiteral("SELECT ID || ':' || DX || ':' || CODE AS V FROM CUSTOMER ORDER BY ID");

class DemoCase : public E2ETest
{
protected:
    void SetUp() override
    {
        E2ETest::SetUp();
        // As the run script leaves them: the application configuration beside the demo.
        Demo = CopyDictionary(CommittedDemo, QStringLiteral("Demo"));
        CopyDictionary(CommittedConfig, QStringLiteral("Config"));
    }

    // The database the definition "Demo" creates at the first connection.
    QString DatabaseFile() const { return Folder.Path() + QStringLiteral("/DemoData/DEMO.FDB"); }

    // Three rows written by the Firebird client go out to the table's XML file through the
    // structure manager, are deleted, and come back from the file into the emptied table.
    void MoveCustomerRowsThroughTheirFile(TCustomForm &form)
    {
        ExecuteOn(DatabaseFile(), {QStringLiteral("INSERT INTO CUSTOMER (ID, DX, CODE) VALUES ('C1', 'Alpha', 'A1')"),
                                   QStringLiteral("INSERT INTO CUSTOMER (ID, DX, CODE) VALUES ('C2', 'Beta', 'B2')"),
                                   QStringLiteral("INSERT INTO CUSTOMER (ID, DX, CODE) VALUES ('C3', 'Gamma', 'C3')")});
        const QStringList rows = Column(DatabaseFile(), CustomerRows);
        ASSERT_EQ(rows.size(), 3);
        ClickTab(form, QStringLiteral("tsStrutture"));
        ClickGridRow(form, QStringLiteral("dgTabelle"), QStringLiteral("TABLE_NAME"), QStringLiteral("CUSTOMER"));

        const QString pumpFile = Demo + QStringLiteral("DataPump/CUSTOMER.xml");
        QStringList dialogFolders;
        SetFileDialogExecutor([&dialogFolders, pumpFile](const TFileDialogRequest &request) {
            dialogFolders << request.Directory;
            return TFileDialogAnswer{true, {pumpFile}, 0};
        });
        TSeenBox exported;
        Driver.ExpectBox(mbOK, &exported);
        ClickToolButton(form, QStringLiteral("tbactnExportTable"));
        ASSERT_TRUE(Driver.WaitFor([&exported] { return !exported.Text.isEmpty(); }, QStringLiteral("the export")));
        EXPECT_EQ(exported.Text, QStringLiteral("Export File \"%1\" complete!").arg(pumpFile));
        EXPECT_TRUE(QFile::exists(pumpFile));

        ExecuteOn(DatabaseFile(), {QStringLiteral("DELETE FROM CUSTOMER")});
        ASSERT_TRUE(Column(DatabaseFile(), CustomerRows).isEmpty());
        // Mode 0: the rows go in while the table is empty.
        Driver.Expect(QStringLiteral("TfmSelectOption"), [](TCustomForm &chooser) { chooser.SetModalResult(mrOk); });
        TSeenBox imported;
        Driver.ExpectBox(mbOK, &imported);
        ClickToolButton(form, QStringLiteral("tbactnImportTable"));
        ASSERT_TRUE(Driver.WaitFor([&imported] { return !imported.Text.isEmpty(); }, QStringLiteral("the import")));
        SetFileDialogExecutor({});
        EXPECT_EQ(imported.Text, QStringLiteral("Import File \"%1\" complete!").arg(pumpFile));
        EXPECT_EQ(Column(DatabaseFile(), CustomerRows), rows);
        for (const QString &folder : dialogFolders)
            EXPECT_TRUE(QDir(folder) == QDir(Demo + QStringLiteral("DataPump"))) << folder.toStdString();
    }

    QString Demo;
};

} // namespace

TEST_F(DemoCase, DemoWalk)
{
    TSeenLog createLog;
    TSeenLog verifyLog;
    const int result = RunProgram(Demo, [&] {
        TfmParvixEnt &window = OpenedMainWindow();
        EXPECT_EQ(window.Caption(),
                  QStringLiteral("[Demo] HVWorkbench 7.5 for Halverin Multilanguage 7.5.0 - ") + Demo);

        AddPriceNote(window);
        if (::testing::Test::HasFailure())
            return;
        EXPECT_TRUE(FileText(Demo + QStringLiteral("XMLClasses/TDictTable.TProduct.1.xml"))
                        .contains(QStringLiteral("<FldPhName>PRICE_NOTE</FldPhName>")));

        InStructureManager([&](TCustomForm &form) {
            ConnectTo(form, QStringLiteral("Demo"));
            WholeDatabase(form);
            if (::testing::Test::HasFailure())
                return;
            // Run live, not written as a script.
            ASSERT_FALSE(dynamic_cast<TfmDBStructureEnt &>(form).OptionBox(QStringLiteral("cbScript"))->isChecked());
            Driver.ExpectBox(mbYes);
            Driver.ExpectLogViewer(&createLog, true);
            ClickToolButton(form, QStringLiteral("tbCreateDB"));
            Driver.DropUnshown();
            Driver.ExpectBox(mbYes);
            Driver.ExpectLogViewer(&verifyLog, true);
            ClickToolButton(form, QStringLiteral("tbVerifyDB"));
            Driver.DropUnshown();
            if (::testing::Test::HasFailure())
                return;
            MoveCustomerRowsThroughTheirFile(form);
        });

        Driver.ExpectBox(mbYes);
        Driver.ExpectLogViewer(nullptr, true);
        ClickMenuItem(QStringLiteral("mnOperazioni"), QStringLiteral("miVOGenerate"));
        Driver.DropUnshown();

        Driver.ExpectBox(mbYes);
        Driver.ExpectLogViewer(nullptr, true);
        ClickMenuItem(QStringLiteral("mnOperazioni"), QStringLiteral("miAddUpdateBrantlePrj"));
        Driver.DropUnshown();

        CloseThroughEsci();
    });
    EXPECT_EQ(result, 0);

    EXPECT_EQ(ErrorLines(createLog), QStringList()) << createLog.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ErrorLines(verifyLog), QStringList()) << verifyLog.Lines.join(QLatin1Char('\n')).toStdString();
    const QStringList tables = Column(DatabaseFile(), QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS V"
                                                                      " FROM RDB$RELATIONS"
                                                                      " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    for (const char *table : {"PRODUCT", "CUSTOMER", "ORDERS", "ORDERLINE", "V_CUSTOMER_ORDERS"})
        EXPECT_TRUE(tables.contains(QLatin1String(table))) << table << ": " << tables.join(' ').toStdString();

    const QStringList productColumns = Column(DatabaseFile(), QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS V"
                                                                              " FROM RDB$RELATION_FIELDS"
                                                                              " WHERE RDB$RELATION_NAME = 'PRODUCT'"));
    EXPECT_TRUE(productColumns.contains(QStringLiteral("PRICE_NOTE"))) << productColumns.join(' ').toStdString();

    // Each module's unit in its source folder, "..\\src\\" beside the copy.
    for (const char *unit : {"MFramework", "MSales", "MStock"})
        EXPECT_TRUE(QFile::exists(Folder.Path() + QStringLiteral("/src/%1.pas").arg(QLatin1String(unit)))) << unit;
    // TProduct's unit class and model carry the field added through the window.
    EXPECT_TRUE(FileText(Folder.Path() + QStringLiteral("/src/MStock.pas")).contains(QStringLiteral("PriceNote")));
    const QString productModel = FileText(Demo + QStringLiteral("Models/Metadata/Models/Product.yaml"));
    EXPECT_TRUE(productModel.contains(QStringLiteral("PriceNote"), Qt::CaseInsensitive)) << productModel.toStdString();
}
