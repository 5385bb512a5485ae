// The demo's database tool: the shipped demo dictionary gives a database without a single
// refused statement, and a statement the database refuses makes the tool fail and say why.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A relation named like the primary key the framework gives CUSTOMER, on a column the
// ORDERS table does not have: the database refuses its foreign key.
const QByteArray RefusedRelation = "  <DictRelations>\n"
                                   "    <TDictRelation>\n"
                                   "      <Id>72EFBC5251405D8D8B7CAE3B7B418239</Id>\n"
                                   "      <RelName>CUSTOMER_ID</RelName>\n"
                                   "      <RelLookTab>CUSTOMER</RelLookTab>\n"
                                   "      <RelLgTFlds>CUSTOMER</RelLgTFlds>\n"
                                   "      <RelLkTFlds>ID</RelLkTFlds>\n"
                                   "      <RelUpdMode>B</RelUpdMode>\n"
                                   "      <RelDelMode>C</RelDelMode>\n"
                                   "      <RelActive>TRUE</RelActive>\n"
                                   "    </TDictRelation>\n"
                                   "  </DictRelations>\n";

struct TToolRun
{
    int ExitCode = -1;
    QString Out;
    QString Err;
};

class MakeDemoDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const TToolRun written = Run({Demo()});
        ASSERT_EQ(written.ExitCode, 0) << written.Err.toStdString();
        // The connection names the database "..\DemoData\DEMO.FDB" beside the dictionary.
        ASSERT_TRUE(QDir().mkpath(Folder.File(QStringLiteral("DemoData"))));
    }

    QString Demo() const { return Folder.File(QStringLiteral("Demo")); }
    QString Database() const { return Folder.File(QStringLiteral("DemoData/DEMO.FDB")); }

    static TToolRun Run(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral(HV_MAKE_DEMO), arguments);
        TToolRun run;
        if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit)
            return run;
        run.ExitCode = tool.exitCode();
        run.Out = QString::fromUtf8(tool.readAllStandardOutput());
        run.Err = QString::fromUtf8(tool.readAllStandardError());
        return run;
    }

    void AddRefusedRelationToOrder() const
    {
        QFile file(Demo() + QStringLiteral("/Sales/XMLClasses/TDictTable.TOrder.1.xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        file.close();
        ASSERT_TRUE(xml.contains("  <DictTriggers>"));
        xml.replace("  <DictTriggers>", RefusedRelation + "  <DictTriggers>");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(xml), xml.size());
    }

    TTestFolder Folder;
};

} // namespace

TEST_F(MakeDemoDatabaseTest, TheDemoDatabaseIsCreatedWithoutAnError)
{
    const TToolRun run = Run({QStringLiteral("--database"), Demo()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_FALSE(run.Out.contains(QStringLiteral("ERROR"))) << run.Out.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    EXPECT_TRUE(QFileInfo(Database()).isFile());
}

// The user's first create/upgrade runs over the database the tool made: every script of the
// demo finds its own work done and nothing is refused.
TEST_F(MakeDemoDatabaseTest, TheDemoDatabaseUpgradesAgainWithoutAnError)
{
    const TToolRun created = Run({QStringLiteral("--database"), Demo()});
    ASSERT_EQ(created.ExitCode, 0) << created.Err.toStdString();
    const TToolRun upgraded = Run({QStringLiteral("--database"), Demo()});
    EXPECT_EQ(upgraded.ExitCode, 0) << upgraded.Err.toStdString();
    EXPECT_FALSE(upgraded.Out.contains(QStringLiteral("ERROR"))) << upgraded.Out.toStdString();
    EXPECT_TRUE(upgraded.Err.isEmpty()) << upgraded.Err.toStdString();
}

TEST_F(MakeDemoDatabaseTest, AStatementTheDatabaseRefusesFailsTheToolWithItsLog)
{
    AddRefusedRelationToOrder();
    const TToolRun run = Run({QStringLiteral("--database"), Demo()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("ERROR: Creation of the relation \"CUSTOMER_ID\" failed\n")))
        << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("ALTER TABLE ORDERS\r\nADD CONSTRAINT CUSTOMER_ID\r\n")))
        << run.Err.toStdString();
    EXPECT_TRUE(run.Err.endsWith(QStringLiteral("hv_make_demo: the demo database was created with 1 error(s)\n")))
        << run.Err.toStdString();
}
