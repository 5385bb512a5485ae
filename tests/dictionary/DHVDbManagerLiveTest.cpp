// The database manager on embedded Firebird databases made in a temporary folder: a
// dictionary folder "dict" whose connection file names "{DictionaryPath}..\db\x.fdb".

#include "DHVDbManagerFireDAC.h"

#include "DHVDbManagerFixture.h"
#include "DHVDbManagerTestModule.h"
#include "Exceptions.h"
#include "FDConnection.h"
#include "FieldDefs.h"
#include "FirebirdDatabase.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "TestSupport.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"

#include <QDir>
#include <QTemporaryDir>

#include <initializer_list>

namespace {

// Runs the database manager against a real embedded Firebird file, so that dropped tables, emptied
// rows and login results are read back from the database itself. A test first makes its tables
// over a separate connection, then writes the connection definition, then opens a manager on it;
// the definition must exist before the opening that reads it. Afterwards the checks compare three
// things: the database, the manager's script, and the steps recorded in its Calls list. The
// helpers query through the manager's own connection, and the settings handed to the opening stay
// in the fixture for the test to read.
class DHVDbManagerLiveTest : public DHVDbManagerTest
{
protected:
    void SetUp() override
    {
        // The shared start comes first because later checks compare English message texts and the
        // connection file relies on the dictionary path macro.
        DHVDbManagerTest::SetUp();
        // Both folders must exist before anything is written into them. They are siblings, because
        // the connection file reaches the database by going up from "dict" and down into "db".
        QDir(FRoot.path()).mkpath(QStringLiteral("dict"));
        QDir(FRoot.path()).mkpath(QStringLiteral("db"));
        FDictionary = FRoot.filePath(QStringLiteral("dict"));
        FDatabaseFile = FRoot.filePath(QStringLiteral("db/x.fdb"));
        CreateFirebirdDatabase(FDatabaseFile);
    }

    // Meant to run before Open: the statements use a connection of their own, which is closed
    // again before the manager takes the file.
    void Prepare(std::initializer_list<const char *> statements) const { RunOnDatabase(FDatabaseFile, statements); }

    // The extra text is appended behind the User_Name line and so falls into the [Main] section;
    // it must consist of whole lines, each with its line end. The basic definition has no
    // password, which the login tests rely on. Calling this again during a test changes what the
    // next Open reads.
    void Define(const QString &extra = QString()) const
    {
        // The macro is followed directly by "..", so its value has to end in a separator:
        // ROOT/dict/ gives ROOT/dict/../db/x.fdb, which cleans up to ROOT/db/x.fdb, the file made
        // in SetUp.
        WriteDefinitions(FDictionary, QStringLiteral("FDconnections.ini"),
                         QStringLiteral("[Main]\nDriverID=FB\nDatabase={DictionaryPath}..\\db\\x.fdb\nUser_Name=SYSDBA\n")
                             + extra);
    }

    // The folder and file name must be set before OpenDB can look up "Main". The default login is
    // an empty function, which means no hook. A test may call this repeatedly on one manager, also
    // when the previous opening was cancelled or is still connected.
    void Open(TTestDBManager &manager, const TFDConnectionLoginEvent &login = {})
    {
        manager.SetDictionaryParams(FDictionary, QStringLiteral("FDconnections.ini"), nullptr);
        manager.OpenDB(QStringLiteral("Main"), FBlobStreamingXML, FUseAlterTable, FActiveCompany, login);
    }

    // Opens the manager on a database made by the statements, tables A and B processed.
    void OpenProcessingAAndB(TTestDBManager &manager, std::initializer_list<const char *> statements)
    {
        // Tables first, definition second, opening last: the manager fills its table list while
        // opening, so tables made later would be missing from it. Where a test also creates C,
        // that table stays unprocessed and shows that the others are left alone.
        Prepare(statements);
        Define();
        Open(manager);
        manager.ProcessedTables = {QStringLiteral("A"), QStringLiteral("B")};
    }

    // Uses the manager's connection rather than a new one, so a check never adds a second
    // connection to the file. It therefore needs an open manager.
    static QVariant Scalar(TTestDBManager &manager, const QString &query)
    {
        return manager.SQLMetaData->ExecSQLScalar(query);
    }

    // The name must be written as Firebird stores it: upper case for unquoted names, unchanged for
    // quoted ones such as "B X". Names are unique there, so the count is 0 or 1. Views have rows
    // in RDB$RELATIONS too and would count as well.
    static bool TableExists(TTestDBManager &manager, const QString &name)
    {
        return Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(name))
                   .toInt()
               == 1;
    }

    // The name goes into the query unquoted, so this works for plain names such as A, but not for
    // one with a blank such as "B X".
    static int Rows(TTestDBManager &manager, const QString &table)
    {
        return Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Walks the manager's own list, which must be open, and leaves its cursor at the end instead
    // of restoring the position. The list is indexed by TABLE_NAME, so expected results are
    // written in alphabetical order.
    static QStringList ListedTables(TTestDBManager &manager)
    {
        QStringList names;
        for (manager.tbTabelle->First(); !manager.tbTabelle->Eof(); manager.tbTabelle->Next())
            names << manager.tbTabelle->FieldByName(QStringLiteral("TABLE_NAME"))->AsString();
        return names;
    }

    // The entry that a progress question leaves in Calls before a table is dropped. It is compared
    // as a whole string, so quotes, blanks and the closing 1 must match exactly; Deletion("A")
    // stands for: progress Deletion of the table "A" in process ... 1
    static QString Deletion(const char *table)
    {
        return QStringLiteral("progress Deletion of the table \"%1\" in process ... 1").arg(QLatin1String(table));
    }

    // The counterpart for EmptyDB, with the same layout and the same exact comparison.
    static QString Clearing(const char *table)
    {
        return QStringLiteral("progress Clearing the table \"%1\" in process ... 1").arg(QLatin1String(table));
    }

    // The folder is deleted with the fixture. Managers are locals of the test bodies and are
    // destroyed earlier, so their connections no longer hold the database file by then.
    QTemporaryDir FRoot;
    QString FDictionary;
    QString FDatabaseFile;
    // This and the next two are handed to OpenDB and read by the tests afterwards. They keep their
    // values from one opening to the next within a test.
    bool FBlobStreamingXML = false;
    bool FUseAlterTable = false;
    QString FActiveCompany;
};

const QStringList ThreeTables = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

} // namespace

TEST_F(DHVDbManagerLiveTest, OpensTheDatabaseBesideTheDictionaryFolder)
{
    Prepare({"CREATE TABLE T (ID INTEGER)"});
    Define(QStringLiteral("UseAlterTable=No\nBlobStreamFormat=sfBinary\nActiveCompany=ACME\nPassword=masterkey\n"));
    TTestDBManager manager;
    Open(manager);
    EXPECT_TRUE(manager.SQLMetaData->Connected());
    // The parameter holds the expanded path, with the macro and the ".." already resolved.
    EXPECT_EQ(manager.SQLMetaData->Params().Values(QStringLiteral("Database")), QDir::cleanPath(FDatabaseFile));
    EXPECT_EQ(manager.DbConnectionName(), QStringLiteral("Main"));
    EXPECT_FALSE(FBlobStreamingXML);
    EXPECT_FALSE(FUseAlterTable);
    EXPECT_EQ(FActiveCompany, QStringLiteral("ACME"));
    EXPECT_TRUE(manager.tbTabelle->Active());
    EXPECT_EQ(ListedTables(manager), QStringList({QStringLiteral("T")}));
    EXPECT_EQ(manager.tbTabelle->SchemaName(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(manager.tbTabelle->IndexFieldNames(), QStringLiteral("TABLE_NAME"));
    EXPECT_EQ(manager.tbCampiTabella->IndexFieldNames(), QStringLiteral("COLUMN_POSITION"));
    // Both flags are set only while opening.
    EXPECT_FALSE(manager.SQLMetaData->LoginPrompt());
    EXPECT_FALSE(manager.SQLMetaData->ResourceOptions().AutoReconnect);

    EXPECT_EQ(manager.SQLScriptSeparator(), QStringLiteral(";"));
    manager.AddScript(QStringLiteral("DROP TABLE T"));
    // One script entry takes three lines: the statement, the separator and an empty line. Other
    // tests count on this, so 3 lines mean one statement and 6 mean two.
    EXPECT_EQ(manager.SQLScript().ToStringList(), QStringList({QStringLiteral("DROP TABLE T"), QStringLiteral(";"), QString()}));
}

TEST_F(DHVDbManagerLiveTest, TheCallbackFollowsTheListsAsTheyOpen)
{
    Prepare({"CREATE TABLE A (ID INTEGER NOT NULL, NAME VARCHAR(20), CONSTRAINT PK_A PRIMARY KEY (ID))"});
    Define();
    TTestDBManager manager;
    QList<int> values;
    manager.OnCallBackEvent = [&](int value) { values << value; };
    Open(manager);
    // A single table with two columns and a primary key is enough for all lists to have a current
    // row, so each step of the opening reports once, from 0 to 3.
    EXPECT_EQ(values, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(manager.tbCampiTabella->RecordCount(), 2);
    EXPECT_EQ(manager.tbIndiciTabellaCampi->FieldByName(QStringLiteral("COLUMN_NAME"))->AsString(), QStringLiteral("ID"));
    EXPECT_EQ(manager.tbDati->TableName(), QStringLiteral("A"));
    EXPECT_FALSE(manager.tbDati->Active()) << "the rows open only when the window asks";

    // Emptied so that the next comparison sees only what ReopenMetadata reports. With scrolling
    // suspended, the steps 1 to 3 that follow a change of table stay away.
    values.clear();
    manager.SetTablesScrolling(true);
    manager.ReopenMetadata();
    EXPECT_EQ(values, QList<int>({0})) << "no table-scroll reaction while suspended";
    manager.SetTablesScrolling(false);
}

TEST_F(DHVDbManagerLiveTest, ALoginHookGetsTheUserAndMayCancel)
{
    Prepare({"CREATE TABLE T (ID INTEGER)"});
    Define();
    TTestDBManager manager;
    QString user;
    try {
        Open(manager, [&](TFDConnection *, TStrings &params) {
            user = params.Values(QStringLiteral("User_Name"));
            // The abort must come out of Open as EAbort itself; wrapped in another error type it
            // would miss the handler below and fail the test.
            throw EAbort(QStringLiteral("cancelled"));
        });
        FAIL() << "no error";
    } catch (const EAbort &) {
    }
    // The hook receives the parameters already filled from the definition, here its User_Name.
    EXPECT_EQ(user, QStringLiteral("SYSDBA"));
    // A cancelled login leaves the manager disconnected, with both opening flags taken back, so
    // the same manager can be opened again below.
    EXPECT_FALSE(manager.SQLMetaData->Connected());
    EXPECT_FALSE(manager.SQLMetaData->LoginPrompt());
    EXPECT_FALSE(manager.SQLMetaData->ResourceOptions().AutoReconnect);

    // The reconnection that follows the opening logs in as the hook said.
    Open(manager, [](TFDConnection *, TStrings &params) { params.SetValue(QStringLiteral("User_Name"), QStringLiteral("CLERK")); });
    // Asks the server who is logged in, instead of trusting the parameters. RDB$DATABASE has
    // exactly one row, which makes it fit for a scalar query; trimming drops any padding.
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString().trimmed(), QStringLiteral("CLERK"));

    // Without a hook a definition without password asks the shell's default login.
    int defaultLogins = 0;
    SetFDDefaultLoginEvent([&](TFDConnection *, TStrings &params) {
        ++defaultLogins;
        params.SetValue(QStringLiteral("Password"), QStringLiteral("given"));
    });
    Open(manager);
    EXPECT_EQ(defaultLogins, 1);
    EXPECT_TRUE(manager.SQLMetaData->Connected());
    Define(QStringLiteral("Password=masterkey\n"));
    Open(manager);
    EXPECT_EQ(defaultLogins, 1) << "a definition with its password asks nobody";
}

TEST_F(DHVDbManagerLiveTest, APasswordReachesNeitherTheErrorNorTheLog)
{
    Define();
    // The secret word is also a folder name in the path, so an error that quotes the path would
    // show it even if the password parameter were left out. The folder does not exist, which makes
    // the opening fail.
    WriteDefinitions(FDictionary, QStringLiteral("FDconnections.ini"),
                     QStringLiteral("[Main]\nDriverID=FB\nDatabase={DictionaryPath}..\\s3cret\\missing.fdb\nPassword=s3cret\n"));
    TTestDBManager manager;
    const QString message = ErrorMessageOf([&] { Open(manager); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Database connection error."))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("s3cret"))) << message.toStdString();
    // The log is checked separately, since it receives the message on its own way through
    // AppendError.
    manager.AppendError(message);
    EXPECT_FALSE(manager.LogResult().Text().contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(manager.SQLMetaData->Connected());

    // A password the login hook gives is kept out as well.
    const QString hooked = ErrorMessageOf([&] {
        Open(manager, [](TFDConnection *, TStrings &params) { params.SetValue(QStringLiteral("Password"), QStringLiteral("s3cret")); });
    });
    // Needed beside the next check, because an empty message would pass that one without proving
    // that the opening failed.
    EXPECT_FALSE(hooked.isEmpty());
    EXPECT_FALSE(hooked.contains(QStringLiteral("s3cret"))) << hooked.toStdString();
}

TEST_F(DHVDbManagerLiveTest, TheLiveTableDefinitionHasFlagsDefaultsAndIndexes)
{
    Prepare({"CREATE TABLE T (CODE VARCHAR(10) DEFAULT 'A' NOT NULL, NOTE VARCHAR(20), CONSTRAINT PK_T PRIMARY KEY (CODE))",
             "CREATE UNIQUE DESCENDING INDEX IX_T_NOTE ON T (NOTE)", "CREATE VIEW V AS SELECT CODE FROM T"});
    Define();
    TTestDBManager manager;
    Open(manager);
    // Closed on purpose, to show that GetSQLTableDef opens the list when it needs it and then puts
    // it back as it was.
    manager.tbTabelle->Close();
    // Both start as true, so the false results below can only come from the call.
    bool isView = true;
    bool isProcedure = true;
    TStringList defaults;
    // The lower case name finds table T, so the lookup does not depend on case.
    manager.GetSQLTableDef(QStringLiteral("t"), isView, isProcedure, defaults);
    EXPECT_FALSE(isView);
    EXPECT_FALSE(isProcedure);
    EXPECT_FALSE(manager.tbTabelle->Active()) << "a list opened here is closed again";
    const TFieldDefs &fields = manager.ZBSQLTable->FieldDefs();
    ASSERT_EQ(fields.Count(), 2);
    EXPECT_EQ(fields[0]->Name(), QStringLiteral("CODE"));
    EXPECT_TRUE(fields[0]->Required());
    EXPECT_EQ(fields[1]->Name(), QStringLiteral("NOTE"));
    EXPECT_FALSE(fields[1]->Required());
    // There is one entry per field, in field order: 'A' with its quotes for CODE and an empty
    // string for NOTE. Leaving out the empty one would shift the later defaults to wrong fields.
    EXPECT_EQ(defaults.ToStringList(), QStringList({QStringLiteral("'A'"), QString()}));
    const TIndexDefs &indexes = manager.ZBSQLTable->IndexDefs();
    ASSERT_EQ(indexes.Count(), 2);
    // Firebird names the index behind a named primary key after the constraint, hence PK_T.
    const TIndexDef *primary = indexes.Find(QStringLiteral("PK_T"));
    const TIndexDef *descending = indexes.Find(QStringLiteral("IX_T_NOTE"));
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(descending, nullptr);
    EXPECT_EQ(primary->Fields(), QStringLiteral("CODE"));
    EXPECT_TRUE(primary->Options().testFlag(ixPrimary));
    EXPECT_TRUE(primary->Options().testFlag(ixUnique));
    EXPECT_EQ(descending->Fields(), QStringLiteral("NOTE"));
    EXPECT_TRUE(descending->Options().testFlag(ixUnique));
    EXPECT_TRUE(descending->Options().testFlag(ixDescending));
    EXPECT_FALSE(descending->Options().testFlag(ixPrimary));

    manager.GetSQLTableDef(QStringLiteral("V"), isView, isProcedure, defaults);
    EXPECT_TRUE(isView);

    // An unknown name is no error. It must clear everything the earlier calls left, including the
    // view flag that was just set.
    manager.GetSQLTableDef(QStringLiteral("MISSING"), isView, isProcedure, defaults);
    EXPECT_FALSE(isView);
    EXPECT_FALSE(isProcedure);
    EXPECT_EQ(manager.ZBSQLTable->FieldDefs().Count(), 0);
    EXPECT_EQ(manager.ZBSQLTable->IndexDefs().Count(), 0);
    EXPECT_EQ(defaults.Count(), 0);
}

TEST_F(DHVDbManagerLiveTest, OneTableIsDroppedWithItsStatementOrEmptiedWithout)
{
    Prepare({"CREATE TABLE T (ID INTEGER)", "CREATE TABLE U (ID INTEGER)", "INSERT INTO T VALUES (1)",
             "INSERT INTO U VALUES (2)"});
    Define();
    TTestDBManager manager;
    Open(manager);
    manager.EmptySQLTable(QStringLiteral("T"));
    EXPECT_EQ(Rows(manager, QStringLiteral("T")), 0);
    // Emptying a single table adds nothing to the script, unlike EmptyDB, which records its DELETE
    // statements.
    EXPECT_EQ(manager.SQLScript().Count(), 0);
    EXPECT_FALSE(manager.Scrolling());

    // The name would end up inside a statement, so one that carries a second statement is refused,
    // and the error quotes it in full.
    const QString refused = ErrorMessageOf([&] { manager.EmptySQLTable(QStringLiteral("T; DROP TABLE U")); });
    EXPECT_TRUE(refused.contains(QStringLiteral("T; DROP TABLE U"))) << refused.toStdString();
    EXPECT_THROW(manager.DeleteSQLTable(QStringLiteral("U; DROP TABLE T"), true), EDatabaseError);
    EXPECT_TRUE(TableExists(manager, QStringLiteral("U")));
    EXPECT_EQ(Rows(manager, QStringLiteral("U")), 1);
    EXPECT_TRUE(manager.tbTabelle->Active()) << "the list is back after a refusal";

    // With true the statement is both run and recorded. The script below holds just these three
    // lines, so the refused names left no entry.
    manager.DeleteSQLTable(QStringLiteral("T"), true);
    EXPECT_FALSE(TableExists(manager, QStringLiteral("T")));
    EXPECT_EQ(manager.SQLScript().ToStringList(), QStringList({QStringLiteral("DROP TABLE T"), QStringLiteral(";"), QString()}));
    EXPECT_EQ(ListedTables(manager), QStringList({QStringLiteral("U")}));

    // Only scripted: the table stays.
    manager.DeleteSQLTable(QStringLiteral("U"), false);
    EXPECT_TRUE(TableExists(manager, QStringLiteral("U")));
    // Three lines from dropping T and three from U, whose statement was recorded but not run.
    EXPECT_EQ(manager.SQLScript().Count(), 6);
}

TEST_F(DHVDbManagerLiveTest, DeleteDBDropsTheProcessedTablesAskingOnceEach)
{
    TTestDBManager manager;
    OpenProcessingAAndB(manager, {"CREATE TABLE A (ID INTEGER)", "CREATE TABLE B (ID INTEGER)", "CREATE TABLE C (ID INTEGER)"});
    EXPECT_TRUE(manager.DeleteDB(false, false, false, true, manager.Progress()));
    // The first four steps run although the three leading flags are false. After them comes one
    // progress question for each processed table; C is not asked about.
    EXPECT_EQ(manager.Calls, QStringList({QStringLiteral("ComputeStoredProc drop"), QStringLiteral("ComputeViews drop"),
                                          QStringLiteral("ComputeStoredProc drop system"),
                                          QStringLiteral("ComputeRelations drop"), Deletion("A"), Deletion("B")}));
    EXPECT_FALSE(TableExists(manager, QStringLiteral("A")));
    EXPECT_FALSE(TableExists(manager, QStringLiteral("B")));
    EXPECT_TRUE(TableExists(manager, QStringLiteral("C")));
    EXPECT_EQ(manager.SQLScript().ToStringList(), QStringList({QStringLiteral("DROP TABLE A"), QStringLiteral(";"), QString(),
                                                               QStringLiteral("DROP TABLE B"), QStringLiteral(";"), QString()}));
    EXPECT_FALSE(manager.Scrolling());
    EXPECT_EQ(ListedTables(manager), QStringList({QStringLiteral("C")})) << "the list shows the structure as it is now";
}

TEST_F(DHVDbManagerLiveTest, DeleteDBStopsWhenTold)
{
    TTestDBManager manager;
    OpenProcessingAAndB(manager, {"CREATE TABLE A (ID INTEGER)", "CREATE TABLE B (ID INTEGER)", "CREATE TABLE C (ID INTEGER)"});
    // Progress(1) agrees once and refuses the second question. The question comes before the drop,
    // so A is gone, while B stays and has no script entry.
    EXPECT_FALSE(manager.DeleteDB(false, false, false, true, manager.Progress(1)));
    EXPECT_FALSE(TableExists(manager, QStringLiteral("A")));
    EXPECT_TRUE(TableExists(manager, QStringLiteral("B")));
    EXPECT_EQ(manager.SQLScript().Count(), 3);
    EXPECT_FALSE(manager.Scrolling());

    // Relations and triggers first when asked; a refusal there drops nothing.
    manager.Calls.clear();
    // The definition of done here is the fifth call: the first four are the fixed steps, skipped
    // by mid(4), and the extra relations call is the one the second flag asks for. Its false
    // answer ends the run before triggers and tables.
    manager.RelationsAnswer = false;
    EXPECT_FALSE(manager.DeleteDB(false, true, true, true, manager.Progress()));
    EXPECT_EQ(manager.Calls.mid(4), QStringList({QStringLiteral("ComputeRelations drop")}));
    EXPECT_TRUE(TableExists(manager, QStringLiteral("B")));
    EXPECT_FALSE(manager.Scrolling());

    manager.Calls.clear();
    manager.RelationsAnswer = true;
    EXPECT_TRUE(manager.DeleteDB(false, true, true, true, manager.Progress()));
    // A is still among the processed tables but was dropped in the first run. It is no longer
    // listed, so it is passed over without a question or an error.
    EXPECT_EQ(manager.Calls.mid(4), QStringList({QStringLiteral("ComputeRelations drop"), QStringLiteral("ComputeTriggers drop"),
                                                 Deletion("B")}));
}

TEST_F(DHVDbManagerLiveTest, AFailingOrRefusedDropRaisesOutOfTheLoop)
{
    Prepare({"CREATE TABLE A (ID INTEGER NOT NULL, CONSTRAINT PK_A PRIMARY KEY (ID))",
             "CREATE TABLE Z (ID INTEGER, CONSTRAINT FK_Z_A FOREIGN KEY (ID) REFERENCES A (ID))",
             "CREATE TABLE \"B X\" (ID INTEGER)"});
    Define();
    TTestDBManager manager;
    Open(manager);
    // A is still referenced by Z.
    manager.ProcessedTables = {QStringLiteral("A")};
    // Firebird refuses to drop a table that a foreign key refers to. The error must reach the
    // caller, and scrolling must be released on that way out too.
    EXPECT_THROW(manager.DeleteDB(false, false, false, true, manager.Progress()), EDatabaseError);
    EXPECT_TRUE(TableExists(manager, QStringLiteral("A")));
    EXPECT_FALSE(manager.Scrolling());

    // "B X" comes before Z, and nothing refers to Z, so Z could be dropped by itself. That it
    // survives shows that the loop ended at the first name.
    manager.ProcessedTables = {QStringLiteral("B X"), QStringLiteral("Z")};
    const QString message = ErrorMessageOf([&] { manager.DeleteDB(false, false, false, true, manager.Progress()); });
    EXPECT_TRUE(message.contains(QStringLiteral("B X"))) << message.toStdString();
    EXPECT_TRUE(TableExists(manager, QStringLiteral("B X")));
    EXPECT_TRUE(TableExists(manager, QStringLiteral("Z"))) << "the loop ended at the refused name";
    EXPECT_FALSE(manager.Scrolling());
}

TEST_F(DHVDbManagerLiveTest, EmptyDBEmptiesTheProcessedTablesBetweenDroppingAndCreatingRelations)
{
    TTestDBManager manager;
    OpenProcessingAAndB(manager, {"CREATE TABLE A (ID INTEGER)", "CREATE TABLE B (ID INTEGER)", "CREATE TABLE C (ID INTEGER)",
                                  "INSERT INTO A VALUES (1)", "INSERT INTO B VALUES (2)", "INSERT INTO C VALUES (3)"});
    EXPECT_TRUE(manager.EmptyDB(false, true, false, true, manager.Progress()));
    // Relations are taken away before the first table is cleared, so that the order of the tables
    // does not matter to foreign keys, and are created again only after the last one.
    EXPECT_EQ(manager.Calls, QStringList({QStringLiteral("ComputeRelations drop"), Clearing("A"), Clearing("B"),
                                          QStringLiteral("ComputeRelations create")}));
    EXPECT_EQ(Rows(manager, QStringLiteral("A")), 0);
    EXPECT_EQ(Rows(manager, QStringLiteral("B")), 0);
    EXPECT_EQ(Rows(manager, QStringLiteral("C")), 1);
    EXPECT_EQ(manager.SQLScript().ToStringList(), QStringList({QStringLiteral("DELETE FROM A"), QStringLiteral(";"), QString(),
                                                               QStringLiteral("DELETE FROM B"), QStringLiteral(";"), QString()}));
    EXPECT_FALSE(manager.Scrolling());
    EXPECT_EQ(ListedTables(manager), ThreeTables);
}

TEST_F(DHVDbManagerLiveTest, EmptyDBStopsWhenToldAndTreatsTriggersLikeRelations)
{
    TTestDBManager manager;
    OpenProcessingAAndB(manager, {"CREATE TABLE A (ID INTEGER)", "CREATE TABLE B (ID INTEGER)", "INSERT INTO A VALUES (1)",
                                  "INSERT INTO B VALUES (2)"});
    EXPECT_FALSE(manager.EmptyDB(false, true, true, true, manager.Progress(1)));
    // The second question is recorded but refused, so B keeps its row. The list has no create
    // step: a stopped run returns without bringing relations and triggers back.
    EXPECT_EQ(manager.Calls, QStringList({QStringLiteral("ComputeRelations drop"), QStringLiteral("ComputeTriggers drop"),
                                          Clearing("A"), Clearing("B")}));
    EXPECT_EQ(Rows(manager, QStringLiteral("A")), 0);
    EXPECT_EQ(Rows(manager, QStringLiteral("B")), 1);
    EXPECT_FALSE(manager.Scrolling());

    manager.Calls.clear();
    manager.TriggersAnswer = false;
    EXPECT_FALSE(manager.EmptyDB(false, false, true, true, manager.Progress()));
    // The relations flag is off, so triggers are the first step. Their refusal ends the run before
    // any progress question, and B still has its row.
    EXPECT_EQ(manager.Calls, QStringList({QStringLiteral("ComputeTriggers drop")}));
    EXPECT_EQ(Rows(manager, QStringLiteral("B")), 1);
}

TEST_F(DHVDbManagerLiveTest, TheDatabaseVersionIsReadOrMissing)
{
    Prepare({"CREATE TABLE CONFIG (DBVERSION VARCHAR(20))", "INSERT INTO CONFIG VALUES ('7.5.1')",
             "CREATE TABLE EMPTYCONFIG (DBVERSION VARCHAR(20))"});
    Define();
    TTestDBManager manager;
    Open(manager);
    EXPECT_EQ(manager.GetDbVersion(QStringLiteral("CONFIG"), QStringLiteral("DBVERSION")), QStringLiteral("7.5.1"));
    const QString notFound = QStringLiteral("Database version not found!");
    // A table without rows and, in the next check, a column that does not exist give the same
    // message, so a caller sees one error for both.
    EXPECT_EQ(ErrorMessageOf([&] { manager.GetDbVersion(QStringLiteral("EMPTYCONFIG"), QStringLiteral("DBVERSION")); }), notFound);
    EXPECT_EQ(ErrorMessageOf([&] { manager.GetDbVersion(QStringLiteral("CONFIG"), QStringLiteral("VERSION")); }), notFound);
    // A refused name is told apart from a missing version: the message quotes the name, and the
    // table is still there afterwards.
    const QString refused = ErrorMessageOf([&] { manager.GetDbVersion(QStringLiteral("CONFIG; DROP TABLE CONFIG"), QStringLiteral("DBVERSION")); });
    EXPECT_TRUE(refused.contains(QStringLiteral("CONFIG; DROP TABLE CONFIG"))) << refused.toStdString();
    EXPECT_TRUE(TableExists(manager, QStringLiteral("CONFIG")));
}
