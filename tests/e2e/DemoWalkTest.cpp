// The whole program on a copy of the demo, as a new user walks it: the database created and
// verified through the structure manager, the units and the models generated, and the
// program closed.

#include "E2EProgram.h"

#include "FDBStructureEnt.h"
#include "FParvixEnt.h"

#include "FDConnection.h"
#include "Forms.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

#include <QFile>

namespace {

const QString CommittedDemo = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Demo/");
const QString CommittedConfig = QStringLiteral(HV_TEST_FIXTURES "/../../examples/Config/");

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

    QString Demo;
};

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

} // namespace

TEST_F(DemoCase, DemoWalk)
{
    TSeenLog createLog;
    TSeenLog verifyLog;
    const int result = RunProgram(Demo, [&] {
        TfmParvixEnt &window = OpenedMainWindow();
        EXPECT_EQ(window.Caption(),
                  QStringLiteral("[Demo] HVWorkbench 7.5 for Halverin Multilanguage 7.5.0 - ") + Demo);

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

    // Each module's unit in its source folder, "..\\src\\" beside the copy.
    for (const char *unit : {"MFramework", "MSales", "MStock"})
        EXPECT_TRUE(QFile::exists(Folder.Path() + QStringLiteral("/src/%1.pas").arg(QLatin1String(unit)))) << unit;
    // TProduct's unit class and model, with the demo's fields.
    EXPECT_TRUE(FileText(Folder.Path() + QStringLiteral("/src/MStock.pas")).contains(QStringLiteral("UnitPrice")));
    const QString productModel = FileText(Demo + QStringLiteral("Models/Metadata/Models/Product.yaml"));
    EXPECT_TRUE(productModel.contains(QStringLiteral("UnitPrice"), Qt::CaseInsensitive)) << productModel.toStdString();
}
