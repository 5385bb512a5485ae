/*
 * Exercises the database layer, largely against Firebird test databases: connection definitions,
 * logging in, transactions, parameter binding, cached updates and the catalogue of tables, columns
 * and indexes. Definitions live in one manager shared by the process, so the tests that load them
 * close it when done. A dataset is given its connection, then its SQL, table or object name, and
 * is then opened or executed. Written data is mostly read back through the fixture's Scalar call,
 * not through the object under test. A few tests need no database and compare strings or type
 * mappings.
 */
#include "DataSet.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FDCatalogue.h"
#include "FDConnection.h"
#include "FDConnectionDefs.h"
#include "FDDataSet.h"
#include "FDMetaInfoQuery.h"
#include "Fields.h"
#include "FirebirdTestDatabase.h"
#include "StringList.h"
#include "TestSupport.h"
#include "Variants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

namespace {

void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Loads the definition file into the process-wide manager the way the data modules do.
void LoadDefinitions(const QString &fileName)
{
    // Closing first drops the definitions an earlier test may have left in the shared manager. The
    // file name has to be in place before the load that reads it, and automatic loading is off so
    // that the explicit call does the reading.
    FDManager().Close();
    FDManager().SetConnectionDefFileAutoLoad(false);
    FDManager().SetConnectionDefFileName(fileName);
    FDManager().LoadConnectionDefFile();
    FDManager().Open();
}

// Points the ODBC configuration at an empty folder for the test's lifetime.
class TNoODBCDrivers
{
public:
    // The old value is saved before it is overwritten. qgetenv gives an empty array for an unset
    // variable, and the destructor takes an empty value as the sign to unset it again.
    TNoODBCDrivers() : m_previous(qgetenv("ODBCSYSINI")) { qputenv("ODBCSYSINI", m_folder.path().toUtf8()); }
    ~TNoODBCDrivers()
    {
        if (m_previous.isEmpty())
            qunsetenv("ODBCSYSINI");
        else
            qputenv("ODBCSYSINI", m_previous);
    }

private:
    // The folder is deleted when this member is destroyed, which comes after the destructor's body
    // has put the variable back, so the variable does not outlive the folder it names.
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

} // namespace

// Covers a file with CRLF line ends, a comment line, a blank line and two sections. Section names
// come back in file order and with their own spelling, but are found in a different case too: Demo
// answers to DEMO and demo.
TEST(FDManager, ReadsTheSectionsOfAWindowsDefinitionFile)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("FDconnections.ini"));
    WriteBytes(fileName, "; connections of the demo\r\n[Demo]\r\nDriverID=FB\r\ndatabase={DictionaryPath}..\\Data\\DEMO.FDB\r\n"
                         "USER_NAME=SYSDBA\r\nIsolation=Snapshot\r\nMyOwnKey=kept\r\n\r\n[Other]\r\nDriverID=MSSQL\r\n");
    LoadDefinitions(fileName);
    TStringList names;
    FDManager().GetConnectionNames(names);
    EXPECT_EQ(names.ToStringList(), QStringList({QStringLiteral("Demo"), QStringLiteral("Other")}));
    EXPECT_TRUE(FDManager().IsConnectionDef(QStringLiteral("DEMO")));
    TStringList params;
    FDManager().GetConnectionDefParams(QStringLiteral("demo"), params);
    // The placeholder and the backslashes come back as written, so reading a definition expands
    // nothing. The key is found as Database although the file spells it in lower case.
    EXPECT_EQ(params.Values(QStringLiteral("Database")), QStringLiteral("{DictionaryPath}..\\Data\\DEMO.FDB"));
    EXPECT_EQ(params.Values(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
    EXPECT_EQ(params.Values(QStringLiteral("MyOwnKey")), QStringLiteral("kept"));
    // The list still holds the lines of Demo here. Asking for a name without a definition has to
    // empty it, or a caller would go on with the previous connection's settings.
    FDManager().GetConnectionDefParams(QStringLiteral("Missing"), params);
    EXPECT_EQ(params.Count(), 0);
    FDManager().Close();
    EXPECT_FALSE(FDManager().IsConnectionDef(QStringLiteral("Demo")));
}

// Two ways of hiding a password: by its key in a list of parameters, and by its value inside free
// text such as an error message. The sample holds a semicolon and a closing brace, which have a
// meaning in connection strings, so a mask that stopped at either would leave the rest of the
// password readable.
TEST(FDManager, MasksPasswordsForDisplay)
{
    TStringList params;
    params.Add(QStringLiteral("User_Name=SYSDBA"));
    params.Add(QStringLiteral("PASSWORD=s3;cr}t"));
    TStringList masked;
    MaskPasswordLines(params, masked);
    EXPECT_EQ(masked.ToStringList(), QStringList({QStringLiteral("User_Name=SYSDBA"), QStringLiteral("PASSWORD=***")}));
    EXPECT_EQ(MaskSecret(QStringLiteral("login s3;cr}t refused"), QStringLiteral("s3;cr}t")), QStringLiteral("login *** refused"));
}

// Opens a connection known by a definition name alone: the driver, the file and the wish to create
// it come from the definition. The query on RDB$DATABASE, a system table with one row, shows that
// the new file is a working database and not just a file on disk.
TEST(FDConnection, CreatesAndOpensAnEmbeddedDatabaseNamedByItsDefinition)
{
    QTemporaryDir folder;
    // The folder the definition names is made too, as a fresh copy of a dictionary has none.
    const QString database = folder.filePath(QStringLiteral("Data/new.fdb"));
    const QString fileName = folder.filePath(QStringLiteral("FDconnections.ini"));
    WriteBytes(fileName, QStringLiteral("[Local]\r\nDriverID=FB\r\nDatabase=%1\r\nCreateDatabase=Yes\r\n").arg(database).toUtf8());
    LoadDefinitions(fileName);
    TFDConnection connection;
    connection.SetConnectionDefName(QStringLiteral("Local"));
    EXPECT_EQ(connection.DriverName(), QStringLiteral("FB"));
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_TRUE(QFileInfo::exists(database));
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
    connection.Close();
    // Without the flag a missing file is an error, not a new database.
    TFDConnection other;
    other.SetDriverName(QStringLiteral("FB"));
    // Here the parameters are given directly, without a definition and without CreateDatabase.
    // Both checks are needed: Open has to fail, and it must not leave an empty file behind.
    other.Params().Add(QStringLiteral("Database=") + folder.filePath(QStringLiteral("missing.fdb")));
    EXPECT_FALSE(ErrorMessageOf([&] { other.Open(); }).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing.fdb"))));
    FDManager().Close();
}

// Opens connections for drivers that cannot be reached and checks that the error names the driver
// as it was given and does not contain the password. An empty ODBC configuration folder makes the
// MSSQL case fail the same way on a machine where an ODBC driver is installed.
TEST(FDConnection, RefusesDriversNotAvailableHereAndNeverShowsThePassword)
{
    TNoODBCDrivers noDrivers;
    for (const char *driver : {"Ora", "DB2", "NexusDB1", "MSSQL", ""}) {
        TFDConnection connection;
        connection.SetDriverName(QLatin1String(driver));
        connection.Params().Add(QStringLiteral("Server=db.example"));
        connection.Params().Add(QStringLiteral("Password=s3;cr}t"));
        const QString message = ErrorMessageOf([&] { connection.Open(); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Driver \"%1\" not available on this system: ").arg(QLatin1String(driver))))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("s3;cr}t"))) << message.toStdString();
        EXPECT_FALSE(connection.Connected());
    }
}

// Values are wrapped in braces so that a semicolon inside them does not end the entry: host\SQL;1
// becomes {host\SQL;1}. A closing brace inside a value is doubled, so the password s3;cr}t becomes
// {s3;cr}}t}.
TEST(FDConnection, BuildsTheODBCConnectionStringWithEveryValueBraced)
{
    TStringList params;
    params.Add(QStringLiteral("Server=host\\SQL;1"));
    params.Add(QStringLiteral("Database=Demo"));
    params.Add(QStringLiteral("User_Name=sa"));
    params.Add(QStringLiteral("Password=s3;cr}t"));
    EXPECT_EQ(BuildODBCConnectionString(params),
              QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER={host\\SQL;1};DATABASE={Demo};UID={sa};PWD={s3;cr}}t};"));
    // ODBCDriver replaces the default driver name, while ODBCAdvanced is appended as it stands,
    // without braces, because it holds a complete key=value entry.
    params.Add(QStringLiteral("ODBCDriver=FreeTDS"));
    params.Add(QStringLiteral("ODBCAdvanced=TrustServerCertificate=yes"));
    EXPECT_EQ(BuildODBCConnectionString(params),
              QStringLiteral("DRIVER={FreeTDS};SERVER={host\\SQL;1};DATABASE={Demo};UID={sa};PWD={s3;cr}}t};"
                             "TrustServerCertificate=yes"));
    // Nothing trusts a certificate unless the definition says so.
    params.Delete(params.IndexOfName(QStringLiteral("ODBCAdvanced")));
    EXPECT_FALSE(BuildODBCConnectionString(params).contains(QLatin1String("TrustServerCertificate")));
}

// The login handler gets the parameters before the connection is made, so what it writes there is
// used for that attempt. The user name is already present for it to show.
TEST(FDConnection, LoginHandlerFillsThePasswordOrCancels)
{
    TFirebirdTestDatabase database;
    TFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + database.FileName());
    connection.Params().Add(QStringLiteral("User_Name=SYSDBA"));
    connection.SetLoginPrompt(true);
    QString seenUser;
    connection.OnLogin = [&](TFDConnection *, TStrings &params) {
        seenUser = params.Values(QStringLiteral("User_Name"));
        params.SetValue(QStringLiteral("Password"), QStringLiteral("masterkey"));
    };
    connection.Open();
    EXPECT_EQ(seenUser, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(connection.Connected());
    connection.Close();
    // Throwing EAbort is how a handler cancels. The exception has to reach the caller of Open
    // unchanged, with the connection still closed.
    connection.OnLogin = [](TFDConnection *, TStrings &) { throw EAbort(QStringLiteral("cancelled")); };
    EXPECT_THROW(connection.Open(), EAbort);
    EXPECT_FALSE(connection.Connected());
}

// Records the events in one list, so that both their number and their order are checked. The first
// half runs without a login prompt, the second half with it, first with the default handler alone
// and then with the connection's own.
TEST(FDConnection, EventsFollowConnectingAndTheDefaultLoginStandsInForAMissingHandler)
{
    TFirebirdTestDatabase database;
    TFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + database.FileName());
    QStringList events;
    // The flag is printed as a number, so the expected "after connect 1" says that Connected is
    // already true inside this event. In the same way "before disconnect 1" says that the
    // connection is still open when that event fires.
    connection.AfterConnect = [&](TFDConnection *sender) { events << QStringLiteral("after connect %1").arg(sender->Connected()); };
    connection.BeforeDisconnect = [&](TFDConnection *sender) {
        events << QStringLiteral("before disconnect %1").arg(sender->Connected());
    };
    SetFDDefaultLoginEvent([&](TFDConnection *, TStrings &) { events << QStringLiteral("default login"); });
    connection.Open();
    // Opening an open connection, or closing a closed one, changes nothing and must raise no
    // second event.
    connection.Open();
    connection.Close();
    connection.Close();
    EXPECT_EQ(events, QStringList({QStringLiteral("after connect 1"), QStringLiteral("before disconnect 1")}))
        << "no login asked, each event once per change";

    events.clear();
    connection.SetLoginPrompt(true);
    connection.Open();
    connection.Close();
    // From here the connection has a handler of its own, which takes the place of the default: the
    // last Open logs "own login" and no second "default login".
    connection.OnLogin = [&](TFDConnection *, TStrings &) { events << QStringLiteral("own login"); };
    connection.Open();
    // The default handler belongs to no single connection and holds a reference to this test's
    // list, so it is removed before the list goes away.
    SetFDDefaultLoginEvent({});
    EXPECT_EQ(events, QStringList({QStringLiteral("default login"), QStringLiteral("after connect 1"),
                                   QStringLiteral("before disconnect 1"), QStringLiteral("own login"),
                                   QStringLiteral("after connect 1")}));
}

// Follows InTransaction through both ways of ending a transaction and counts the rows after each:
// 0 after the rollback of row 1, then 1 after the commit of row 2. On a closed connection
// StartTransaction has to raise its error and not open the connection by itself.
TEST(FDConnection, TransactionsCommitAndRollBack)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    TFDConnection connection;
    database.Connect(connection);
    EXPECT_FALSE(connection.InTransaction());
    connection.StartTransaction();
    EXPECT_TRUE(connection.InTransaction());
    EXPECT_EQ(connection.ExecSQL(QStringLiteral("INSERT INTO T VALUES (1)")), 1);
    connection.Rollback();
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    connection.StartTransaction();
    connection.ExecSQL(QStringLiteral("INSERT INTO T VALUES (2)"));
    connection.Commit();
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    connection.Close();
    EXPECT_EQ(ErrorMessageOf([&] { connection.StartTransaction(); }),
              QStringLiteral("Cannot perform this operation on a closed connection"));
}

// The handler asks the database whether T exists at the moment it is called and appends the answer
// to the statement. It can query the same connection from inside the event because ExecSQLScalar
// is not traced, so the handler does not call itself.
TEST(FDConnection, TellsTheTraceEachStatementBeforeRunningIt)
{
    TFirebirdTestDatabase database;
    TFDConnection connection;
    database.Connect(connection);
    QStringList trace;
    connection.OnTraceStatement = [&](const QString &statement) {
        // Told before the statement runs: the table is not there yet.
        trace << statement + QStringLiteral(" / ")
                     + connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                                               "RDB$RELATION_NAME = 'T'"))
                           .toString();
    };
    connection.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    // The second CREATE TABLE fails, yet it must appear in the trace, with 1 because T exists by
    // then. A statement is reported when it is about to run, whether or not it succeeds.
    EXPECT_EQ(ErrorMessageOf([&] { connection.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER)")); }).isEmpty(),
              false);
    // Queries that only read are not statements of the trace.
    connection.ExecSQLScalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_EQ(trace, (QStringList{QStringLiteral("CREATE TABLE T (ID INTEGER) / 0"),
                                  QStringLiteral("CREATE TABLE T (ID INTEGER) / 1")}));
}

// Sends text with an apostrophe, accented letters and a euro sign, exact decimals and nulls
// through named parameters, and reads them back. The amounts are given as text and compared as
// text, so a detour through a rounded number that changed a digit would show.
TEST(FDQuery, BindsParametersAndReadsValuesExactly)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), NOTES BLOB SUB_TYPE TEXT, "
                                 "AMOUNT NUMERIC(15,4))"));
    TFDQuery insert;
    insert.SetConnection(&database.Connection());
    insert.SQL().SetText(QStringLiteral("INSERT INTO T (ID, NAME, NOTES, AMOUNT) VALUES (:ID, :NAME, :NOTES, :AMOUNT)"));
    const struct
    {
        int Id;
        QVariant Name;
        QVariant Notes;
        QVariant Amount;
    } rows[] = {{1, QStringLiteral("O'Brien"), QStringLiteral("Très long texte — €"), QStringLiteral("1234567890.1234")},
                {2, QVariant::fromValue(nullptr), QVariant::fromValue(nullptr), QVariant::fromValue(nullptr)},
                {3, QStringLiteral("Perché àèìòù"), QStringLiteral("x"), QStringLiteral("-0.0001")}};
    for (const auto &row : rows) {
        insert.ParamByName(QStringLiteral("ID"))->SetAsInteger(row.Id);
        insert.ParamByName(QStringLiteral("NAME"))->SetValue(row.Name);
        insert.ParamByName(QStringLiteral("NOTES"))->SetValue(row.Notes);
        insert.ParamByName(QStringLiteral("AMOUNT"))->SetValue(row.Amount);
        insert.ExecSQL();
        EXPECT_EQ(insert.RowsAffected(), 1);
    }
    TFDQuery query;
    query.SetConnection(&database.Connection());
    query.SQL().SetText(QStringLiteral("SELECT * FROM T WHERE NAME = :NAME OR ID = :ID ORDER BY ID"));
    query.ParamByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("O'Brien"));
    query.ParamByName(QStringLiteral("ID"))->SetAsInteger(3);
    // The name matches row 1 and the number matches row 3, which gives the two records. Both
    // parameters take part, as either one alone would find a single row.
    query.Open();
    ASSERT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.FieldByName(QStringLiteral("AMOUNT"))->DataType(), ftFMTBcd);
    EXPECT_EQ(query.FieldByName(QStringLiteral("NOTES"))->DataType(), ftMemo);
    EXPECT_EQ(query.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("NOTES"))->AsString(), QStringLiteral("Très long texte — €"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("AMOUNT"))->AsVariant().toString(), QStringLiteral("1234567890.1234"));
    query.Next();
    EXPECT_EQ(query.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Perché àèìòù"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("AMOUNT"))->AsVariant().toString(), QStringLiteral("-0.0001"));
    query.Close();
    // Finds row 2 by IS NULL, which proves that its three values were stored as real nulls: an
    // empty string or a zero would not match.
    query.SQL().SetText(QStringLiteral("SELECT ID FROM T WHERE NAME IS NULL AND NOTES IS NULL AND AMOUNT IS NULL"));
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
}

namespace {

// The database's own number of the statement this connection keeps for the text; 0 when
// it keeps none.
qint64 StatementIdOf(TFDConnection &connection, const QString &text)
{
    // The monitoring table keeps the text as the engine received it, so callers pass the form with
    // question marks and not the one with named parameters. MAX over no rows is null, which
    // converts to 0. The text is placed between quotes as it is, so it must contain no apostrophe.
    return connection
        .ExecSQLScalar(QStringLiteral("SELECT MAX(MON$STATEMENT_ID) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = "
                                      "CURRENT_CONNECTION AND MON$SQL_TEXT STARTING WITH '%1'")
                           .arg(text))
        .toLongLong();
}

} // namespace

// Takes one INSERT through the events that end a prepared statement's life: a commit, a rollback,
// and closing and reopening the connection. The caller keeps using the same query object
// throughout and calls Prepare just once; the later runs have to prepare again by themselves.
TEST(FDQuery, APreparedStatementRunsEveryRowAndIsPreparedAgainOnlyWhenItMust)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30))"));
    TFDConnection &connection = database.Connection();
    const QString text = QStringLiteral("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)");
    const QString prepared = QStringLiteral("INSERT INTO T (ID, NAME) VALUES (?, ?)");
    TFDQuery insert;
    insert.SetConnection(&connection);
    insert.SQL().SetText(text);
    // Sets both parameters before each run, so no value is carried over from the row before, and
    // expects exactly one inserted row.
    const auto run = [&](int id, const QVariant &name) {
        insert.ParamByName(QStringLiteral("ID"))->SetAsInteger(id);
        insert.ParamByName(QStringLiteral("NAME"))->SetValue(name);
        insert.ExecSQL();
        EXPECT_EQ(insert.RowsAffected(), 1);
    };
    EXPECT_FALSE(insert.Prepared());
    connection.StartTransaction();
    insert.Prepare();
    EXPECT_TRUE(insert.Prepared());
    const qint64 statement = StatementIdOf(connection, prepared);
    EXPECT_NE(statement, 0);
    run(1, QStringLiteral("uno"));
    run(2, QVariant::fromValue(nullptr));
    run(3, QStringLiteral("tré"));
    EXPECT_EQ(StatementIdOf(connection, prepared), statement) << "one statement for every row";
    connection.Commit();
    // The transaction the statement was prepared in is gone: the next run prepares it again.
    run(4, QStringLiteral("quattro"));
    connection.StartTransaction();
    // This row is inserted and then rolled back, so 5 is missing from the expected list while 4
    // and 6 are there.
    run(5, QStringLiteral("cinque"));
    connection.Rollback();
    connection.Close();
    connection.Open();
    run(6, QStringLiteral("sei"));
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT LIST(ID || '=' || COALESCE(NAME, '<null>'), ',') FROM "
                                             "(SELECT ID, NAME FROM T ORDER BY ID)"))
                  .toString(),
              QStringLiteral("1=uno,2=<null>,3=tré,4=quattro,6=sei"));
    // A new text replaces the prepared INSERT: the parameter is now looked up in the DELETE, which
    // runs without an explicit Prepare. It removes row 6 from the five stored rows, which leaves
    // the 4 counted at the end.
    insert.SQL().SetText(QStringLiteral("DELETE FROM T WHERE ID = :ID"));
    insert.ParamByName(QStringLiteral("ID"))->SetAsInteger(6);
    insert.ExecSQL();
    EXPECT_EQ(insert.RowsAffected(), 1);
    insert.Unprepare();
    EXPECT_FALSE(insert.Prepared());
    // Looks for the text of the DELETE, the last statement run: after Unprepare the engine must
    // hold no statement for it on this connection.
    EXPECT_EQ(StatementIdOf(connection, QStringLiteral("DELETE FROM T WHERE ID = ?")), 0) << "nothing kept";
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 4);
}

// Edits, deletes and inserts rows in memory, then sends them together with ApplyUpdates. Starting
// from rows 1 to 4, row 1 becomes 10, row 2 is renamed, row 3 is deleted and row 5 is added, which
// leaves 2, 4, 5 and 10. The table to update and its key are not given by the test: they are found
// from the SELECT and the catalogue.
TEST(FDQuery, CachedUpdatesApplyEditsInsertsAndDeletesByPrimaryKey)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(20), CONSTRAINT PK_T PRIMARY KEY (ID))"));
    for (int id = 1; id <= 4; ++id)
        database.Exec(QStringLiteral("INSERT INTO T VALUES (%1, 'n%1')").arg(id));
    TFDQuery query;
    query.SetConnection(&database.Connection());
    query.SetCachedUpdates(true);
    query.SQL().SetText(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    EXPECT_EQ(query.UpdateTableName(), QStringLiteral("T"));
    query.Open();
    query.Edit();
    query.FieldByName(QStringLiteral("ID"))->SetAsInteger(10); // a changed key finds the row by its old value
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("ten"));
    query.Post();
    query.Next();
    query.Edit();
    // The apostrophe has to arrive as data; a value pasted unescaped into the UPDATE would break
    // the statement.
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("O'two"));
    query.Post();
    query.Next();
    query.Delete();
    query.Append();
    query.FieldByName(QStringLiteral("ID"))->SetAsInteger(5);
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("five"));
    query.Post();
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 4); // nothing sent yet
    // Returns the number of rows that failed. With none failed, the pending changes are cleared,
    // so ChangeCount falls to 0 as well.
    EXPECT_EQ(query.ApplyUpdates(0), 0);
    EXPECT_EQ(query.ChangeCount(), 0);
    QStringList rows;
    TFDQuery check;
    check.SetConnection(&database.Connection());
    check.SQL().SetText(QStringLiteral("SELECT ID, NAME FROM T ORDER BY ID"));
    check.Open();
    for (; !check.Eof(); check.Next())
        rows << check.Fields()[0]->AsString() + QLatin1Char('=') + check.Fields()[1]->AsString();
    EXPECT_EQ(rows, QStringList({QStringLiteral("2=O'two"), QStringLiteral("4=n4"), QStringLiteral("5=five"),
                                 QStringLiteral("10=ten")}));
}

// An edit or a delete of a row another session removed, or whose key it changed, touches
// no row: that is an error for the row, which stays pending, never a silent success.
TEST(FDQuery, AChangeTouchingNoRowFailsAndStaysPending)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(20), CONSTRAINT PK_T PRIMARY KEY (ID))"));
    for (int id = 1; id <= 3; ++id)
        database.Exec(QStringLiteral("INSERT INTO T VALUES (%1, 'n%1')").arg(id));
    TFDQuery query;
    query.SetConnection(&database.Connection());
    query.SetCachedUpdates(true);
    query.SQL().SetText(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    query.Open();
    query.Edit();
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("one"));
    query.Post();
    query.Next();
    // After the delete the cursor stands on the following row, so the next Edit works on ID 3
    // without a call to Next.
    query.Delete();
    query.Edit(); // now on ID 3
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("three"));
    query.Post();
    // Removes the edited row 1 and the deleted row 2 behind the query's back, and leaves row 3,
    // whose change can still be applied.
    database.Exec(QStringLiteral("DELETE FROM T WHERE ID IN (1, 2)"));
    QStringList failures;
    // The handler records the message and leaves the action as it was passed in, so the failed
    // rows still count as failures.
    query.OnUpdateError = [&](TDataSet *, const EDatabaseError &error, TUpdateStatus, TFDErrorAction &) {
        failures << error.Message();
    };
    // With -1 the run goes on after a failure: rows 1 and 2 fail, and row 3, which comes after
    // them, is still written. The return value and ChangeCount agree on the two changes that
    // remain.
    EXPECT_EQ(query.ApplyUpdates(-1), 2);
    EXPECT_EQ(failures, QStringList(2, QStringLiteral(": the row to update was not found in table T")));
    EXPECT_EQ(query.ChangeCount(), 2);
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 3")).toString(), QStringLiteral("three"));
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

// Uses a table component without cached updates, so Post and Delete reach the database with no
// ApplyUpdates call. Both are checked from outside right after they happen: the name turns from a
// to b, then the row count falls to 0.
TEST(FDQuery, WithoutCachedUpdatesAPostIsAppliedAtOnce)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    TFDTable table;
    table.SetConnection(&database.Connection());
    table.SetTableName(QStringLiteral("T"));
    table.Open();
    table.Edit();
    table.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("b"));
    table.Post();
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT NAME FROM T")).toString(), QStringLiteral("b"));
    table.Delete();
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}

// Opens four lists of different kinds on one connection and compares them with a structure built
// for the purpose: two tables, a view, a primary key, a unique index, a descending index and a
// foreign key. The count of catalogue statements at the end shows that the lists share what has
// been read and do not query the engine one by one.
TEST(FDMetaInfoQuery, ListsTablesViewsColumnsAndIndexesFromOneReadOfTheCatalogue)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE B (ID INTEGER NOT NULL, CONSTRAINT PK_B PRIMARY KEY (ID))"));
    database.Exec(QStringLiteral("CREATE TABLE A (ID INTEGER NOT NULL, CODE CHAR(5), NAME VARCHAR(40) NOT NULL, "
                                 "B_ID INTEGER, AMOUNT NUMERIC(15,4), CONSTRAINT PK_A PRIMARY KEY (ID))"));
    database.Exec(QStringLiteral("CREATE UNIQUE INDEX UX_A ON A (CODE, NAME)"));
    database.Exec(QStringLiteral("CREATE DESCENDING INDEX DX_A ON A (NAME)"));
    database.Exec(QStringLiteral("ALTER TABLE A ADD FOREIGN KEY (B_ID) REFERENCES B (ID)"));
    database.Exec(QStringLiteral("CREATE VIEW V AS SELECT ID, NAME FROM A"));
    TFDConnection connection;
    database.Connect(connection);
    TFDMetaInfoQuery tables;
    tables.SetConnection(&connection);
    tables.SetMetaInfoKind(mkTables);
    tables.Open();
    QStringList names;
    for (; !tables.Eof(); tables.Next())
        names << tables.FieldByName(QStringLiteral("TABLE_NAME"))->AsString() + QLatin1Char('/')
                     + tables.FieldByName(QStringLiteral("TABLE_TYPE"))->AsString();
    // B was created before A, yet A comes first: the list is in name order, not in order of
    // creation. The number after the slash tells a table, 1, from a view, 2.
    EXPECT_EQ(names, QStringList({QStringLiteral("A/1"), QStringLiteral("B/1"), QStringLiteral("V/2")}));

    TFDMetaInfoQuery fields;
    fields.SetConnection(&connection);
    fields.SetMetaInfoKind(mkTableFields);
    // The lower-case name must find table A, whose unquoted name Firebird stores in upper case.
    fields.SetObjectName(QStringLiteral("a"));
    fields.Open();
    ASSERT_EQ(fields.RecordCount(), 5);
    fields.Locate(QStringLiteral("COLUMN_NAME"), QStringLiteral("AMOUNT"), TLocateOptions());
    // AMOUNT is the fifth column declared, so positions count from 1. NUMERIC(15,4) splits into
    // precision 15 and scale 4, with the scale given as a positive number.
    EXPECT_EQ(fields.FieldByName(QStringLiteral("COLUMN_POSITION"))->AsInteger(), 5);
    EXPECT_EQ(fields.FieldByName(QStringLiteral("COLUMN_DATATYPE"))->AsInteger(), int(ftFMTBcd));
    EXPECT_EQ(fields.FieldByName(QStringLiteral("COLUMN_PRECISION"))->AsInteger(), 15);
    EXPECT_EQ(fields.FieldByName(QStringLiteral("COLUMN_SCALE"))->AsInteger(), 4);
    fields.Locate(QStringLiteral("COLUMN_NAME"), QStringLiteral("CODE"), TLocateOptions());
    EXPECT_EQ(fields.FieldByName(QStringLiteral("COLUMN_TYPENAME"))->AsString(), QStringLiteral("CHAR"));
    EXPECT_EQ(fields.FieldByName(QStringLiteral("COLUMN_LENGTH"))->AsInteger(), 5);

    TFDMetaInfoQuery indexes;
    indexes.SetConnection(&connection);
    indexes.SetMetaInfoKind(mkIndexes);
    indexes.SetObjectName(QStringLiteral("A"));
    indexes.Open();
    QStringList indexNames;
    for (; !indexes.Eof(); indexes.Next())
        indexNames << indexes.FieldByName(QStringLiteral("INDEX_NAME"))->AsString() + QLatin1Char('/')
                          + indexes.FieldByName(QStringLiteral("INDEX_TYPE"))->AsString();
    // The fourth index is the one Firebird creates for the foreign key. The constraint has no name
    // in the script, so the engine picks the index name and the test checks just the count. The
    // types seen below are 2 for the primary key, 1 for a unique index and 0 for a plain one.
    ASSERT_EQ(indexNames.size(), 4) << indexNames.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(indexNames.contains(QStringLiteral("PK_A/2")));
    EXPECT_TRUE(indexNames.contains(QStringLiteral("UX_A/1")));
    EXPECT_TRUE(indexNames.contains(QStringLiteral("DX_A/0")));

    TFDMetaInfoQuery indexFields;
    indexFields.SetConnection(&connection);
    indexFields.SetMetaInfoKind(mkIndexFields);
    // The fields of an index need two names: the table as base object and the index as object.
    indexFields.SetBaseObjectName(QStringLiteral("A"));
    indexFields.SetObjectName(QStringLiteral("DX_A"));
    indexFields.Open();
    ASSERT_EQ(indexFields.RecordCount(), 1);
    EXPECT_EQ(indexFields.FieldByName(QStringLiteral("SORT_ORDER"))->AsString(), QStringLiteral("D"));
    EXPECT_EQ(indexFields.FieldByName(QStringLiteral("COLUMN_POSITION"))->AsInteger(), 1);
    // Tables, columns and indexes: one statement each, whatever was asked.
    EXPECT_EQ(connection.CatalogueStatementCount(), 3);
    // Asking for the primary key runs no further statement, as the count below is still 3: it is
    // answered from what has already been read.
    EXPECT_EQ(connection.Catalogue().PrimaryKeyFields(QStringLiteral("A")), QStringList({QStringLiteral("ID")}));
    EXPECT_EQ(connection.CatalogueStatementCount(), 3);
    // A statement may change the structure: the catalogue is read again.
    connection.ExecSQL(QStringLiteral("CREATE TABLE C (ID INTEGER)"));
    // FindTable needs the tables alone, so a single statement is added and the count goes from 3
    // to 4. The columns and indexes are not read again until something asks for them.
    EXPECT_NE(connection.Catalogue().FindTable(QStringLiteral("C")), nullptr);
    EXPECT_EQ(connection.CatalogueStatementCount(), 4);
}

// Follows the flag that tells whether an open list still matches the catalogue. It is false before
// the first Open, true after it, and false again after a statement run with ExecSQL, after an
// explicit CatalogueChanged and after the connection closes.
TEST(FDMetaInfoQuery, ShowsTheCurrentCatalogueUntilTheConnectionRunsAStatementOrTheListCloses)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE A (ID INTEGER NOT NULL)"));
    TFDConnection connection;
    database.Connect(connection);
    TFDMetaInfoQuery fields;
    fields.SetConnection(&connection);
    fields.SetMetaInfoKind(mkTableFields);
    fields.SetObjectName(QStringLiteral("A"));
    EXPECT_FALSE(fields.ShowsCurrentCatalogue());
    fields.Open();
    EXPECT_TRUE(fields.ShowsCurrentCatalogue());
    // Queries leave the catalogue as it is.
    connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM A"));
    EXPECT_TRUE(fields.ShowsCurrentCatalogue());
    connection.ExecSQL(QStringLiteral("ALTER TABLE A ADD NAME VARCHAR(10)"));
    EXPECT_FALSE(fields.ShowsCurrentCatalogue());
    // An outdated list keeps its old content: it still shows one column although the table has
    // two. It takes a Close and an Open to fetch the second one.
    EXPECT_EQ(fields.RecordCount(), 1);
    fields.Close();
    fields.Open();
    EXPECT_TRUE(fields.ShowsCurrentCatalogue());
    EXPECT_EQ(fields.RecordCount(), 2);
    connection.CatalogueChanged();
    EXPECT_FALSE(fields.ShowsCurrentCatalogue());
    fields.Close();
    fields.Open();
    connection.Close();
    EXPECT_FALSE(fields.ShowsCurrentCatalogue());
}

// Feeds native type descriptions straight into the two mapping functions, without a database. A
// row gives the engine's values first and the expected field type and size after them.
TEST(FDCatalogue, MapsNativeTypes)
{
    const struct
    {
        int Code, SubType, Length, Precision, Scale;
        TFieldType Type;
        int Size, ExpectedPrecision;
    } firebird[] = {
        {7, 0, 0, 0, 0, ftSmallint, 0, 0},     {8, 0, 0, 0, 0, ftInteger, 0, 0},     {16, 0, 0, 0, 0, ftLargeint, 0, 0},
        {16, 1, 0, 18, -4, ftFMTBcd, 4, 18},   {8, 2, 0, 9, -2, ftFMTBcd, 2, 9},     {27, 0, 0, 0, 0, ftFloat, 0, 0},
        {12, 0, 0, 0, 0, ftDate, 0, 0},        {13, 0, 0, 0, 0, ftTime, 0, 0},       {35, 0, 0, 0, 0, ftTimeStamp, 0, 0},
        {14, 0, 3, 0, 0, ftFixedChar, 3, 0},   {37, 0, 30, 0, 0, ftString, 30, 0},  {261, 1, 0, 0, 0, ftMemo, 0, 0},
        {261, 0, 0, 0, 0, ftBlob, 0, 0},       {23, 0, 0, 0, 0, ftBoolean, 0, 0},
    };
    for (const auto &test : firebird) {
        // A fresh column for each case, so that a field the function leaves alone cannot keep a
        // value from the case before.
        TFDCatalogueColumn column;
        FirebirdColumnType(test.Code, test.SubType, test.Length, test.Precision, test.Scale, column);
        EXPECT_EQ(column.DataType, test.Type) << test.Code;
        EXPECT_EQ(column.Size, test.Size) << test.Code;
        EXPECT_EQ(column.Precision, test.ExpectedPrecision) << test.Code;
    }
    const struct
    {
        const char *Name;
        int MaxLength, Precision, Scale;
        TFieldType Type;
        // SQL Server gives the length of nvarchar in bytes, two for each character, so 60 becomes
        // a size of 30. A length of -1 marks varchar(max), which is mapped to a memo without a
        // size. For decimal the size is the scale, here 4, while money becomes a currency field
        // with size 0.
        int Size;
    } sqlServer[] = {{"nvarchar", 60, 0, 0, ftString, 30}, {"varchar", -1, 0, 0, ftMemo, 0}, {"decimal", 9, 15, 4, ftFMTBcd, 4},
                     {"datetime", 8, 0, 0, ftTimeStamp, 0}, {"bit", 1, 0, 0, ftBoolean, 0}, {"money", 8, 19, 4, ftCurrency, 0}};
    for (const auto &test : sqlServer) {
        TFDCatalogueColumn column;
        SqlServerColumnType(QLatin1String(test.Name), test.MaxLength, test.Precision, test.Scale, column);
        EXPECT_EQ(column.DataType, test.Type) << test.Name;
        EXPECT_EQ(column.Size, test.Size) << test.Name;
    }
}

// The alias "A B" gives the result a column whose name holds a space. Such a name would have to be
// written into the UPDATE, so ApplyUpdates raises an error that quotes it; the stored value stays
// a, and the edit stays pending with a change count of 1.
TEST(FDQuery, AppliesNoChangeWhoseColumnNameIsNoPlainIdentifier)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    TFDQuery query;
    query.SetConnection(&database.Connection());
    query.SetCachedUpdates(true);
    query.SQL().SetText(QStringLiteral("SELECT ID, NAME AS \"A B\" FROM T"));
    query.Open();
    query.Edit();
    // Reached by position, the second column of the result.
    query.Fields()[1]->SetAsString(QStringLiteral("b"));
    query.Post();
    const QString message = ErrorMessageOf([&] { query.ApplyUpdates(); });
    EXPECT_TRUE(message.contains(QLatin1String("'A B'"))) << message.toStdString();
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT NAME FROM T")).toString(), QStringLiteral("a"));
    EXPECT_EQ(query.ChangeCount(), 1);
}

// Changes the SQL of a prepared query in two ways, by replacing a line and by rebuilding the list,
// and runs it after each. The prefix in the stored name tells which text really ran, so a query
// that went on with its old statement would store a plain n for rows 2 and 3.
TEST(FDQuery, APreparedStatementFollowsEveryEditOfItsLines)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30))"));
    TFDQuery insert;
    insert.SetConnection(&database.Connection());
    insert.SQL().SetText(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)"));
    insert.Prepare();
    const auto run = [&](int id) {
        insert.ParamByName(QStringLiteral("ID"))->SetAsInteger(id);
        insert.ParamByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("n"));
        insert.ExecSQL();
    };
    run(1);
    insert.SQL().Put(0, QStringLiteral("INSERT INTO T (ID, NAME) VALUES (:ID, 'put ' || :NAME)"));
    run(2);
    // Between Clear and the last Add the text is empty or half a statement. The update block
    // groups these edits, so that the query can take up the finished text as a whole.
    insert.SQL().BeginUpdate();
    insert.SQL().Clear();
    insert.SQL().Add(QStringLiteral("INSERT INTO T (ID, NAME)"));
    insert.SQL().Add(QStringLiteral("VALUES (:ID, 'added ' || :NAME)"));
    insert.SQL().EndUpdate();
    run(3);
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT LIST(ID || '=' || NAME, ',') FROM (SELECT ID, NAME FROM T ORDER BY ID)"))
                  .toString(),
              QStringLiteral("1=n,2=put n,3=added n"));
}

// Values given by position reach the statement as its parameters would bring them: a null,
// a date-time, an exact decimal; rewritten in place on each run, they follow a run through
// the parameters and lead the next, and a statement prepared again starts its values anew.
TEST(FDQuery, ValuesByPositionRunThePreparedStatementRowAfterRow)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), M TIMESTAMP, "
                                 "A DECIMAL(18,4))"));
    TFDQuery insert;
    insert.SetConnection(&database.Connection());
    insert.SQL().SetText(QStringLiteral("INSERT INTO T (ID, NAME, M, A) VALUES (:ID, :NAME, :M, :A)"));
    insert.Prepare();
    // Runs parallel to the values: the type at a position describes the value and the parameter at
    // the same position, in the order :ID, :NAME, :M, :A.
    const std::vector<TFieldType> types{ftInteger, ftString, ftTimeStamp, ftFMTBcd};
    const auto run = [&](int id, const QVariant &name, const QVariant &moment, const QVariant &amount) {
        insert.ExecSQLValues({id, name, moment, amount}, types);
        EXPECT_EQ(insert.RowsAffected(), 1);
    };
    run(1, QStringLiteral("uno"), VarFromDateTime(EncodeDateTime(2024, 3, 31, 2, 30, 15, 250)),
        QStringLiteral("1234.5678"));
    // Null() and an empty QVariant are two ways to say no value; both have to arrive as a database
    // null, for the date-time and the decimal as well.
    run(2, Null(), QVariant(), Null());
    // This run goes through the named parameters, and M and A are not set. The expected row 3 has
    // nulls there, so nothing of the date and amount given by position for row 1 comes through.
    insert.ParamByName(QStringLiteral("ID"))->SetAsInteger(3);
    insert.ParamByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("tre"));
    insert.ExecSQL();
    run(4, QStringLiteral("quattro"), VarFromDateTime(EncodeDateTime(2026, 1, 1, 8, 0, 0, 0)), QStringLiteral("-0.5"));
    // The new text has two parameters where the old one had four, so the next call passes two
    // values and two types. Row 5 is expected with nulls in M and A, the columns that the
    // statement no longer names.
    insert.SQL().SetText(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (:ID, 'again ' || :NAME)"));
    insert.ExecSQLValues({5, QStringLiteral("cinque")}, {ftInteger, ftString});
    // One value for two parameters must raise an error, and no row 6 appears in the result below.
    EXPECT_THROW(insert.ExecSQLValues({6}, {ftInteger}), Exception);
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT LIST(ID || '=' || COALESCE(NAME, '<null>') || '/' || "
                                             "COALESCE(CAST(M AS VARCHAR(30)), '<null>') || '/' || "
                                             "COALESCE(A, '<null>'), ',') FROM (SELECT * FROM T ORDER BY ID)"))
                  .toString(),
              QStringLiteral("1=uno/2024-03-31 02:30:15.2500/1234.5678,2=<null>/<null>/<null>,"
                             "3=tre/<null>/<null>,4=quattro/2026-01-01 08:00:00.0000/-0.5000,5=again cinque/<null>/<null>"));
}

// A date-time is stored as its own date and time whatever the local clock's rules: 02:30 of
// the night the clocks of Rome skip an hour stays 02:30.
TEST(FDQuery, DateTimesAreBoundWithoutTheLocalTimeZone)
{
    const QByteArray oldZone = qgetenv("TZ");
    // Remembered apart from the value, because qgetenv returns the same empty array for an unset
    // variable and for an empty one.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Rome");
    // The C library keeps its own copy of the zone rules, so a changed TZ has to be announced by
    // tzset, here and again when the old value returns.
    tzset();
    struct TZoneBack
    {
        QByteArray Zone;
        bool Had;
        ~TZoneBack()
        {
            if (Had)
                qputenv("TZ", Zone);
            else
                qunsetenv("TZ");
            tzset();
        }
    } zoneBack{oldZone, hadZone};
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER, M TIMESTAMP, D DATE, H TIME)"));
    TFDQuery insert;
    insert.SetConnection(&database.Connection());
    insert.SQL().SetText(QStringLiteral("INSERT INTO T VALUES (1, :M, :D, :H)"));
    // On this night the clocks in Rome go from 02:00 straight to 03:00, so 02:30 does not exist as
    // local time. A conversion through local time would move it, for example to 03:30, and the
    // comparison would fail.
    insert.ParamByName(QStringLiteral("M"))->SetAsDateTime(EncodeDateTime(2024, 3, 31, 2, 30, 15, 250));
    insert.ParamByName(QStringLiteral("D"))->SetAsDate(EncodeDate(2024, 3, 31));
    insert.ParamByName(QStringLiteral("H"))->SetAsTime(EncodeTime(2, 30, 0, 0));
    insert.ExecSQL();
    // The three columns are cast to text by the database itself, so the check does not pass
    // through the reading side, where an opposite shift could hide an error in the binding.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT CAST(M AS VARCHAR(30)) || ' ' || CAST(D AS VARCHAR(12)) || ' ' || "
                                             "CAST(H AS VARCHAR(14)) FROM T"))
                  .toString(),
              QStringLiteral("2024-03-31 02:30:15.2500 2024-03-31 02:30:00.0000"));
}
