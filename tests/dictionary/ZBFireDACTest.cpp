/*
 * Exercises the FireDAC-based connection, query, table and metadata classes, partly against a
 * temporary Firebird database and partly on definitions held in memory. The database tests create
 * tables through the test database, open a connection on it and check what the classes read or
 * write. The in-memory ones set just a driver name, since that is what selects the SQL dialect.
 * Field, index and default definitions are the common thread: they are read from the catalogue,
 * aligned between dictionary and live table, written as DDL and compared. The last test joins
 * these steps into one round trip.
 */
#include "ZBFireDAC.h"

#include "ClientDataSet.h"
#include "FDConnectionDefs.h"
#include "FieldDefs.h"
#include "Fields.h"
#include "FirebirdTestDatabase.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "TestSupport.h"
#include "ZBFDMetadata.h"
#include "ZBMultiLanguage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// googletest builds a new fixture for each test, so the language set here does not carry over from
// one test to the next. The two static helpers build field definitions and turn them into text
// that can be compared.
class ZBFireDACTest : public ::testing::Test
{
protected:
    // The language tables must exist before a language is chosen. English is fixed because many
    // tests compare whole message texts, which would differ under another language.
    void SetUp() override
    {
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
    }
    void TearDown() override { FinalizeMultiLanguage(); }

    // Appends one definition to defs. Precision comes last, after required, so a caller that needs
    // a precision must also pass the required flag, as the alignment test does with false.
    static void AddField(TFieldDefs &defs, const char *name, TFieldType type, int size = 0, bool required = false,
                         int precision = 0)
    {
        TFieldDef *def = defs.AddFieldDef();
        def->SetName(QLatin1String(name));
        def->SetDataType(type);
        def->SetSize(size);
        def->SetPrecision(precision);
        def->SetRequired(required);
    }

    // Writes the definitions as name:type:size:precision, separated by blanks, with the type as
    // its enum number. One string comparison then covers the order and these four properties; the
    // required flag is not part of it.
    static QString FieldsText(const TFieldDefs &defs)
    {
        QStringList parts;
        for (int i = 0; i < defs.Count(); ++i)
            parts << QStringLiteral("%1:%2:%3:%4")
                         .arg(defs[i]->Name())
                         .arg(int(defs[i]->DataType()))
                         .arg(defs[i]->Size())
                         .arg(defs[i]->Precision());
        return parts.join(QLatin1Char(' '));
    }
};

// The caller owns the connection. The tests declare the database before it, so on leaving the
// scope the connection is destroyed first and the database after it.
std::unique_ptr<TZBFDConnection> OpenConnection(TFirebirdTestDatabase &database)
{
    auto connection = std::make_unique<TZBFDConnection>();
    database.Connect(*connection);
    return connection;
}

} // namespace

// Two kinds of failure are told apart here: a driver error is wrapped in the general connection
// message, while an abort from the login handler must reach the caller as it was thrown.
TEST_F(ZBFireDACTest, ConnectionErrorsComeAsTheConnectionMessageWithTheCause)
{
    for (const char *driver : {"Ora", "DB2", "NexusDB1"}) {
        TZBFDConnection connection;
        connection.SetDriverName(QLatin1String(driver));
        // The password contains a semicolon and a closing brace, characters that have a meaning in
        // connection strings. If it were cut or quoted wrongly, part of the string could end up in
        // the error text.
        connection.Params().Add(QStringLiteral("Password=s3;cr}t"));
        const QString message = ErrorMessageOf([&] { connection.Open(); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Database connection error.\r\nPlease check correct database, username and "
                                                      "password used\r\nError type: Driver \"%1\" not available on this system")
                                           .arg(QLatin1String(driver))))
            << message.toStdString();
        // The message is shown to users and may be logged, so it must not carry the password.
        EXPECT_FALSE(message.contains(QLatin1String("s3;cr}t")));
    }
    TZBFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.SetLoginPrompt(true);
    // The handler stands for a user who cancels the login dialog. It throws before any connection
    // is made, so no database is needed for this part.
    connection.OnLogin = [](TFDConnection *, TStrings &) { throw EAbort(QStringLiteral("cancelled")); };
    try {
        connection.Open();
        // Reached only if Open returns normally. Without this line, a swallowed abort would let
        // the test pass.
        ADD_FAILURE() << "no abort";
    } catch (const EAbort &abort) {
        EXPECT_EQ(abort.Message(), QStringLiteral("cancelled")); // passes unchanged
    }
    EXPECT_FALSE(connection.Connected());
}

// Covers the closed connection first, then a rollback through the connection, and finally a
// separate transaction object on the same connection.
TEST_F(ZBFireDACTest, TransactionsNeedAnOpenConnectionAndTheOwnStateStaysFalse)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    TZBFDConnection closed;
    closed.SetDriverName(QStringLiteral("FB"));
    // Each lambda has its own type, so they are wrapped in std::function to fit into one list that
    // the loop can walk.
    for (const auto &action : {std::function<void()>([&] { closed.StartTransaction(); }),
                               std::function<void()>([&] { closed.Commit(); }), std::function<void()>([&] { closed.Rollback(); })})
        EXPECT_EQ(ErrorMessageOf(action), QStringLiteral("Cannot perform this operation on a closed connection"));
    auto connection = OpenConnection(database);
    connection->StartTransaction();
    // The class's own InTransaction stays false even while a transaction runs. The qualified call
    // in the next check goes to the base class, which does know the state, so code that needs the
    // real answer has to ask there.
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_TRUE(connection->TFDConnection::InTransaction());
    connection->ExecSQL(QStringLiteral("INSERT INTO T VALUES (1)"));
    connection->Rollback();
    EXPECT_FALSE(connection->TFDConnection::InTransaction());
    // The count proves that the rollback reached the database: the row inserted above would give 1
    // if only the flag had changed.
    EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    TZBFDTransaction transaction(connection.get());
    transaction.Start();
    EXPECT_TRUE(transaction.IsActive());
    transaction.Commit();
    EXPECT_FALSE(transaction.IsActive());
}

// A known definition name gives its parameters, and an unknown one gives an empty list rather than
// an error.
TEST_F(ZBFireDACTest, ConnectionParamsAreTheDefinitionsOrEmpty)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("FDconnections.ini"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Demo]\r\nDriverID=FB\r\nSQLScriptSeparator=^\r\n");
    // Closing flushes the text to disk. The manager reads the file by name below and could
    // otherwise find it empty.
    file.close();
    // The manager is shared by the whole process, so it is closed first to drop definitions left
    // by earlier use. Automatic loading is switched off and the file name set before the explicit
    // load, so that the definitions come from this file.
    FDManager().Close();
    FDManager().SetConnectionDefFileAutoLoad(false);
    FDManager().SetConnectionDefFileName(fileName);
    FDManager().LoadConnectionDefFile();
    FDManager().Open();
    TZBFDConnection connection;
    connection.SetConnectionDefName(QStringLiteral("Demo"));
    EXPECT_EQ(connection.ConnectionParams().Values(QStringLiteral("SQLScriptSeparator")), QStringLiteral("^"));
    // The kind is found without opening the connection: the definition's DriverID=FB is enough.
    EXPECT_EQ(GetDatabaseKind(&connection), TSQLFirebird);
    connection.SetConnectionDefName(QStringLiteral("Missing"));
    EXPECT_EQ(connection.ConnectionParams().Count(), 0);
    // Leaves the shared manager closed before the temporary folder, and the file in it, is removed
    // at the end of the scope.
    FDManager().Close();
}

// Sends four pending changes of which two must fail: 1 becomes 'uno' (good), 2 becomes 'bad'
// (breaks the CHECK), a second row 1 (duplicate key) and a new row 3 (good). A failing row must
// not stop or undo the others.
TEST_F(ZBFireDACTest, SimpleDataSetAppliesTheGoodRowsAndReportsTheFailingOnes)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20) CHECK (NAME <> 'bad'))"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (1, 'one')"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (2, 'two')"));
    auto connection = OpenConnection(database);
    TZBFDSimpleDataSet dataSet;
    dataSet.SetConnection(connection.get());
    // With cached updates Post keeps the change in memory, so the CHECK and the primary key are
    // not tested by the database until ApplyUpdates. Without this line the second Post would
    // already fail.
    dataSet.SetCachedUpdates(true);
    dataSet.SQL().SetText(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    dataSet.Open();
    dataSet.Edit();
    dataSet.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("uno"));
    dataSet.Post();
    dataSet.Next();
    dataSet.Edit();
    dataSet.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("bad"));
    dataSet.Post();
    for (const int id : {1, 3}) { // 1 exists already
        dataSet.Append();
        dataSet.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        dataSet.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("new"));
        dataSet.Post();
    }
    const QString message = ErrorMessageOf([&] { dataSet.ApplyUpdates(); });
    const QStringList lines = message.split(QStringLiteral("\r\n"));
    // One heading plus one line for each of the two failing rows. This is an ASSERT because the
    // checks below index into the list.
    ASSERT_EQ(lines.size(), 3) << message.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Error updating database SQL structure:"));
    // The error list holds the same lines as the message without its heading, so a caller can show
    // either.
    EXPECT_EQ(dataSet.ErrorList().ToStringList(), lines.mid(1));
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 1")).toString(), QStringLiteral("uno"));
    // The rejected edit leaves the stored value as it was.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 2")).toString(), QStringLiteral("two"));
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT NAME FROM T WHERE ID = 3")).toString(), QStringLiteral("new"));
    // The failing rows stay pending; the applied ones are not sent twice.
    EXPECT_EQ(dataSet.ChangeCount(), 2);
    // Nothing was corrected, so the same two rows fail again. The list then counts 2 and not 4,
    // which shows that it is started afresh on each call instead of growing.
    EXPECT_FALSE(ErrorMessageOf([&] { dataSet.ApplyUpdates(); }).isEmpty());
    EXPECT_EQ(dataSet.ErrorList().Count(), 2);
}

// Works on the statement text alone, without a connection. The texts end in a line break because
// the statement is kept as a list of lines.
TEST_F(ZBFireDACTest, OrderByClauseIsReadAndReplaced)
{
    TZBFDQuery query;
    query.SetSQLStatement(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    EXPECT_EQ(query.OrderByClause(), QStringLiteral("ID\r\n"));
    query.SetOrderByClause(QStringLiteral("NAME"));
    EXPECT_EQ(query.SQLStatement(), QStringLiteral("SELECT * FROM T ORDER BY NAME\r\n"));
    // An empty clause removes the ORDER BY words as well. The blank that stood before them stays,
    // hence the space ahead of the line break in the expected text.
    query.SetOrderByClause(QString());
    EXPECT_EQ(query.SQLStatement(), QStringLiteral("SELECT * FROM T \r\n"));
    query.SetSQLStatement(QStringLiteral("SELECT * FROM T"));
    query.SetOrderByClause(QStringLiteral("CODE"));
    // The clause follows the text's last line break.
    EXPECT_EQ(query.SQLStatement(), QStringLiteral("SELECT * FROM T\r\n ORDER BY CODE\r\n"));
    // A query with no statement gives an empty clause, not an error.
    EXPECT_TRUE(TZBFDQuery().OrderByClause().isEmpty());
}

// The statement has a parameter that nobody has set when Open is called. The event is the place
// where its value is supplied, and it has to run before the statement is sent.
TEST_F(ZBFireDACTest, QueryAsksForParameterValuesBeforeOpening)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (7)"));
    auto connection = OpenConnection(database);
    TZBFDQuery query;
    query.SetConnection(connection.get());
    query.SetSQLStatement(QStringLiteral("SELECT * FROM T WHERE ID = :ID"));
    int calls = 0;
    // The handler captures the counter and the query by reference; both are locals that live until
    // the end of the test.
    query.OnGetParamValues = [&](TDataSet *) {
        ++calls;
        query.ParamByName(QStringLiteral("ID"))->SetAsInteger(7);
    };
    query.Open();
    // Exactly one call: asking twice would repeat whatever the handler does, such as prompting a
    // user.
    EXPECT_EQ(calls, 1);
    // The table's one row has the ID 7, so finding it shows that the value set in the handler was
    // used.
    EXPECT_EQ(query.RecordCount(), 1);
}

// The tables are built so that one catalogue read meets a primary key, a unique index over two
// columns, a descending index, an unnamed foreign key, columns with and without defaults, and a
// view.
TEST_F(ZBFireDACTest, ReadsIndexesRequiredFlagsAndDefaultsFromTheCatalogue)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE B (ID INTEGER NOT NULL, CONSTRAINT PK_B PRIMARY KEY (ID))"));
    database.Exec(QStringLiteral("CREATE TABLE A (ID INTEGER NOT NULL, CODE VARCHAR(5) DEFAULT 'A' NOT NULL, "
                                 "NAME VARCHAR(40), B_ID INTEGER DEFAULT 0, CONSTRAINT PK_A PRIMARY KEY (ID))"));
    database.Exec(QStringLiteral("CREATE UNIQUE INDEX UX_A ON A (CODE, NAME)"));
    database.Exec(QStringLiteral("CREATE DESCENDING INDEX DX_A ON A (NAME)"));
    // The constraint has no name, so Firebird names its index itself, starting with RDB$FOREIGN.
    // That index must not show up in the definitions read below.
    database.Exec(QStringLiteral("ALTER TABLE A ADD FOREIGN KEY (B_ID) REFERENCES B (ID)"));
    database.Exec(QStringLiteral("CREATE VIEW V AS SELECT ID, NAME FROM A"));
    auto connection = OpenConnection(database);

    TIndexDefs indexes;
    // With the last argument true, the three indexes PK_A, UX_A and DX_A are expected; with false,
    // as further down, only the primary key.
    ReadSQLIndexDefs(connection.get(), QString(), QStringLiteral("A"), indexes, true);
    ASSERT_EQ(indexes.Count(), 3) << indexes.Names().join(QLatin1Char(',')).toStdString(); // no "RDB$FOREIGN…"
    const TIndexDef *primary = FindIndexDefByName(indexes, QStringLiteral("PK_A"));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->Options(), TIndexOptions(ixPrimary | ixUnique));
    const TIndexDef *unique = FindIndexDefByName(indexes, QStringLiteral("UX_A"));
    ASSERT_NE(unique, nullptr);
    EXPECT_EQ(unique->Fields(), QStringLiteral("CODE;NAME"));
    EXPECT_EQ(unique->Options(), TIndexOptions(ixUnique));
    const TIndexDef *descending = FindIndexDefByName(indexes, QStringLiteral("DX_A"));
    ASSERT_NE(descending, nullptr);
    EXPECT_EQ(descending->Options(), TIndexOptions(ixDescending));
    // The same collection is passed again while it still holds three entries. Getting just PK_A
    // back shows that the read replaces the content instead of adding to it.
    ReadSQLIndexDefs(connection.get(), QString(), QStringLiteral("A"), indexes, false);
    EXPECT_EQ(indexes.Names(), QStringList({QStringLiteral("PK_A")}));

    TZBFDTable table;
    table.SetConnection(connection.get());
    table.SetTableName(QStringLiteral("A"));
    // Gives the names and types of the columns. The required flags are filled in by the separate
    // catalogue step below.
    table.FieldDefs().Update();
    ASSERT_EQ(table.FieldDefs().Count(), 4);
    const auto fields = OpenMetadataQuery(connection.get(), mkTableFields, QStringLiteral("A"), QString(), QString());
    fields->UpdateFieldDefsRequired(TSQLFirebird, table.FieldDefs());
    EXPECT_TRUE(table.FieldDefs().Find(QStringLiteral("ID"))->Required());
    EXPECT_TRUE(table.FieldDefs().Find(QStringLiteral("CODE"))->Required());
    EXPECT_FALSE(table.FieldDefs().Find(QStringLiteral("NAME"))->Required());
    TStringList defaults;
    fields->UpdateDefaultValues(TSQLFirebird, defaults);
    // The list has one entry per column in table order (ID, CODE, NAME, B_ID), empty where there
    // is no default, so that an index into it matches the field definitions. Quotes around a text
    // default are kept.
    EXPECT_EQ(defaults.ToStringList(), QStringList({QString(), QStringLiteral("'A'"), QString(), QStringLiteral("0")}));

    const auto tables = OpenMetadataQuery(connection.get(), mkTables, QString(), QString(), QString());
    ASSERT_TRUE(tables->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("V"), TLocateOptions()));
    // The view is listed along with the tables and told apart by its type, which is 2.
    EXPECT_EQ(tables->FieldByName(QStringLiteral("TABLE_TYPE"))->AsInteger(), 2);
    // Tables A and B plus the view V; the system tables of the database are left out.
    EXPECT_EQ(tables->RecordCount(), 3);
}

// Short defaults are read as characters, long ones as text: both come back whole, accents
// kept; index columns keep their own order, not the table's.
TEST_F(ZBFireDACTest, ReadsAccentedAndLongDefaultsWholeAndIndexColumnsInTheirOrder)
{
    TFirebirdTestDatabase database;
    // 2500 accented characters fit the VARCHAR(3000) column but are long enough to take the path
    // for long defaults. In UTF-8 each of them needs two bytes, so a cut counted in bytes would
    // also show.
    const QString longText = QString(2500, QChar(0xE8));
    database.Exec(QStringLiteral("CREATE TABLE A (ID INTEGER NOT NULL, CITY VARCHAR(20) DEFAULT 'citt\u00E0', "
                                 "NOTE VARCHAR(3000) DEFAULT '%1', CONSTRAINT PK_A PRIMARY KEY (ID))").arg(longText));
    // The columns are named in the reverse of their table order, where ID comes before CITY, so
    // sorting by table position would give ID;CITY and fail the last check.
    database.Exec(QStringLiteral("CREATE INDEX IX_A ON A (CITY, ID)"));
    auto connection = OpenConnection(database);
    const auto fields = OpenMetadataQuery(connection.get(), mkTableFields, QStringLiteral("A"), QString(), QString());
    TStringList defaults;
    fields->UpdateDefaultValues(TSQLFirebird, defaults);
    EXPECT_EQ(defaults.ToStringList(), QStringList({QString(), QStringLiteral("'citt\u00E0'"),
                                                    QLatin1Char('\'') + longText + QLatin1Char('\'')}));
    TIndexDefs indexes;
    ReadSQLIndexDefs(connection.get(), QString(), QStringLiteral("A"), indexes, true);
    const TIndexDef *index = FindIndexDefByName(indexes, QStringLiteral("IX_A"));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Fields(), QStringLiteral("CITY;ID"));
}

// Guards against one round trip per table when a whole database is compared. Reading 50 tables has
// to cost as many catalogue statements as reading one, which is possible only if a statement's
// result is reused for later tables.
TEST_F(ZBFireDACTest, ReadingManyTablesSendsAsManyCatalogueStatementsAsReadingOne)
{
    TFirebirdTestDatabase database;
    for (int i = 1; i <= 50; ++i)
        database.Exec(QStringLiteral("CREATE TABLE T%1 (ID INTEGER NOT NULL, NAME VARCHAR(10) DEFAULT 'x', "
                                     "CONSTRAINT PK_T%1 PRIMARY KEY (ID))").arg(i));
    // Reads the first count tables the way a comparison does and returns the number of statements
    // used. The connection is opened inside, so each call starts with a new counter and without
    // results kept from the previous call.
    auto readTables = [&](int count) {
        auto connection = OpenConnection(database);
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("T%1").arg(i);
            TZBFDTable table;
            table.SetConnection(connection.get());
            table.SetTableName(name);
            table.FieldDefs().Update();
            const auto fields = OpenMetadataQuery(connection.get(), mkTableFields, name, QString(), QString());
            fields->UpdateFieldDefsRequired(TSQLFirebird, table.FieldDefs());
            TStringList defaults;
            fields->UpdateDefaultValues(TSQLFirebird, defaults);
            // Entry 0 belongs to ID and entry 1 to NAME. Checking the values inside the loop makes
            // sure that the saving does not come from handing out another table's data or none.
            EXPECT_EQ(defaults.Get(1), QStringLiteral("'x'"));
            ReadSQLIndexDefs(connection.get(), QString(), name, table.IndexDefs(), true);
            EXPECT_EQ(table.IndexDefs().Count(), 1);
        }
        return connection->CatalogueStatementCount();
    };
    const int one = readTables(1);
    EXPECT_EQ(readTables(50), one);
    EXPECT_LE(one, 3); // columns, indexes and the required flags with defaults
}

// An error while reading metadata must reach the caller; otherwise missing flags or defaults would
// look like real differences between dictionary and database.
TEST_F(ZBFireDACTest, FailingMetadataReadsRaiseTheirCause)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE A (ID INTEGER NOT NULL)"));
    auto connection = OpenConnection(database);
    TZBFDTable table;
    table.SetConnection(connection.get());
    table.SetTableName(QStringLiteral("A"));
    table.FieldDefs().Update();
    const auto fields = OpenMetadataQuery(connection.get(), mkTableFields, QStringLiteral("A"), QString(), QString());
    // The SQL Server statement cannot run on Firebird: the error is raised, not swallowed.
    const QString message = ErrorMessageOf([&] { fields->UpdateFieldDefsRequired(TSQLMsSQL, table.FieldDefs()); });
    EXPECT_TRUE(message.contains(QLatin1String("sys.tables"), Qt::CaseInsensitive))
        << message.toStdString();
    // ID is NOT NULL in the database, but the read failed, so its flag keeps the value it had
    // before the call.
    EXPECT_FALSE(table.FieldDefs().Find(QStringLiteral("ID"))->Required());
    TStringList defaults;
    EXPECT_FALSE(ErrorMessageOf([&] { fields->UpdateDefaultValues(TSQLOracle, defaults); }).isEmpty());
    // No auxiliary statement for DB2: the flags stay as they are.
    fields->UpdateFieldDefsRequired(TSQLDb2, table.FieldDefs());
    EXPECT_FALSE(table.FieldDefs().Find(QStringLiteral("ID"))->Required());

    // This connection cannot be opened, which tests the other source of failure: the message names
    // the metadata step first and then carries the connection error with its cause.
    TZBFDConnection broken;
    broken.SetDriverName(QStringLiteral("Ora"));
    const QString metaMessage =
        ErrorMessageOf([&] { OpenMetadataQuery(&broken, mkTables, QString(), QString(), QString()); });
    EXPECT_TRUE(metaMessage.startsWith(QStringLiteral("Meta DataSet not assigned: Database connection error.")))
        << metaMessage.toStdString();
}

// Servers return a default in the form in which they store it. Cleaning brings it to the bare
// expression, so that it can be compared with the dictionary's.
TEST_F(ZBFireDACTest, CleansDefaultsPerKind)
{
    const struct
    {
        TSQLType Kind;
        const char *Value;
        const char *Expected;
    } cases[] = {
        {TSQLMsSQL, "((0))", "0"},
        {TSQLMsSQL, "('N')", "'N'"},
        {TSQLMsSQL, "(CONVERT([timestamp],getdate(),(0)))", "CAST(CURRENT_TIMESTAMP AS TIMESTAMP)"},
        {TSQLMsSQL, "(getdate())", "(getdate())"},
        {TSQLFirebird, "DEFAULT 'A'", "'A'"},
        {TSQLFirebird, "  DEFAULT 0 ", "0"},
        {TSQLOracle, " 'X' ", "'X'"},
        {TSQLDb2, "", ""},
    };
    for (const auto &test : cases)
        EXPECT_EQ(CleanDefaultValue(test.Kind, QLatin1String(test.Value)), QLatin1String(test.Expected)) << test.Value;
}

// Alignment changes both sides in place, so that types a database cannot tell apart do not count
// as differences. Each row gives one dictionary field, one live field and what both must look like
// afterwards.
TEST_F(ZBFireDACTest, AlignsDefinitionsPerKind)
{
    // Each group of three reads type, size, precision: dictionary before, live before, dictionary
    // after, live after. In the first row Oracle reports an integer as ftFMTBcd with precision 10;
    // the live type becomes ftInteger while its precision stays 10. The two results need not be
    // identical, as the Oracle ftFloat row shows.
    const struct
    {
        const char *Driver;
        TFieldType DictType;
        int DictSize, DictPrecision;
        TFieldType LiveType;
        int LiveSize, LivePrecision;
        TFieldType AlignedDict;
        int AlignedDictSize, AlignedDictPrecision;
        TFieldType AlignedLive;
        int AlignedLiveSize, AlignedLivePrecision;
    } cases[] = {
        {"Ora", ftInteger, 0, 0, ftFMTBcd, 0, 10, ftInteger, 0, 0, ftInteger, 0, 10},
        {"Ora", ftCurrency, 0, 0, ftFMTBcd, 4, 18, ftCurrency, 0, 0, ftCurrency, 4, 18},
        {"Ora", ftFloat, 0, 0, ftFMTBcd, 8, 32, ftFMTBcd, 15, 28, ftFloat, 8, 32},
        {"Ora", ftDate, 0, 0, ftDateTime, 0, 0, ftDateTime, 0, 0, ftDateTime, 0, 0},
        {"FB", ftCurrency, 0, 0, ftFMTBcd, 4, 18, ftFMTBcd, 4, 15, ftFMTBcd, 4, 15},
        {"FB", ftBoolean, 0, 0, ftSmallint, 0, 0, ftSmallint, 0, 0, ftSmallint, 0, 0},
        {"FB", ftDateTime, 0, 0, ftTimeStamp, 0, 0, ftTimeStamp, 0, 0, ftTimeStamp, 0, 0},
        {"FB", ftGraphic, 0, 0, ftGraphic, 0, 0, ftString, 100, 0, ftBlob, 0, 0},
        {"FB", ftLargeint, 0, 0, ftInteger, 0, 0, ftInteger, 0, 0, ftInteger, 0, 0},
        {"FB", ftWideMemo, 0, 0, ftWideMemo, 80, 0, ftMemo, 0, 0, ftMemo, 0, 0},
        {"MSSQL", ftCurrency, 0, 0, ftFMTBcd, 4, 19, ftCurrency, 0, 0, ftCurrency, 4, 19},
        {"MSSQL", ftFloat, 0, 0, ftFloat, 0, 16, ftFloat, 0, 16, ftFloat, 0, 16},
        {"MSSQL", ftDate, 0, 0, ftTimeStamp, 0, 0, ftTimeStamp, 0, 0, ftTimeStamp, 0, 0},
        {"DB2", ftCurrency, 0, 0, ftFMTBcd, 4, 18, ftFMTBcd, 4, 15, ftFMTBcd, 4, 15},
        {"NexusDB1", ftSmallint, 0, 0, ftWideString, 10, 0, ftInteger, 0, 0, ftString, 10, 0},
    };
    for (const auto &test : cases) {
        // Only the driver name is set, and neither the connection nor the table is opened:
        // alignment works on the definitions and the kind of database.
        TZBFDConnection connection;
        connection.SetDriverName(QLatin1String(test.Driver));
        TClientDataSet dictionary;
        // Both fields are called F, so that the alignment can pair them.
        AddField(dictionary.FieldDefs(), "F", test.DictType, test.DictSize, false, test.DictPrecision);
        TZBFDTable live;
        AddField(live.FieldDefs(), "F", test.LiveType, test.LiveSize, false, test.LivePrecision);
        // The null pointer means that there are no default values to align; the tests that do have
        // them pass a list.
        AlignFieldDefsForCompare(&connection, dictionary, live, QStringLiteral("PK"), nullptr);
        const QString context = QStringLiteral("%1 %2").arg(QLatin1String(test.Driver)).arg(int(test.DictType));
        EXPECT_EQ(FieldsText(dictionary.FieldDefs()),
                  QStringLiteral("F:%1:%2:%3").arg(int(test.AlignedDict)).arg(test.AlignedDictSize).arg(test.AlignedDictPrecision))
            << context.toStdString();
        EXPECT_EQ(FieldsText(live.FieldDefs()),
                  QStringLiteral("F:%1:%2:%3").arg(int(test.AlignedLive)).arg(test.AlignedLiveSize).arg(test.AlignedLivePrecision))
            << context.toStdString();
    }
}

// The framework's defaults and a quoted text as every kind writes them once aligned: in
// CREATE TABLE where the kind takes defaults there, and as a column default.
TEST_F(ZBFireDACTest, AlignedDefaultsAreWrittenAsEachKindReadsThem)
{
    const struct
    {
        const char *Driver;
        // Fragments that must occur somewhere in the collected SQL. They are looked for one by
        // one, so their order does not matter, but blanks and line breaks have to match exactly.
        std::vector<const char *> Pieces;
    } kinds[] = {
        {"FB",
         {"CLASS VARCHAR(32) DEFAULT 'TCustomer'  NOT NULL ,", " DEFAULT CURRENT_TIMESTAMP ,", "NAME VARCHAR(40) DEFAULT 'O''Neil' \r\n)",
          "ALTER COLUMN NAME\r\nSET DEFAULT 'O''Neil'\r\n", "ALTER COLUMN UPDTIMESTAMP\r\nSET DEFAULT CURRENT_TIMESTAMP\r\n"}},
        {"DB2",
         {"CLASS VARCHAR(32) NOT NULL  WITH DEFAULT 'TCustomer' ,", " WITH DEFAULT CURRENT TIMESTAMP ,",
          "NAME VARCHAR(40) WITH DEFAULT 'O''Neil' \r\n)", "ALTER COLUMN NAME\r\nSET DEFAULT 'O''Neil'\r\n",
          "ALTER COLUMN UPDTIMESTAMP\r\nSET DEFAULT CURRENT TIMESTAMP\r\n"}},
        {"Ora",
         {" DEFAULT 'TCustomer'  NOT NULL ,", " DEFAULT CAST(CURRENT_TIMESTAMP AS TIMESTAMP) ,", " DEFAULT 'O''Neil' \r\n)",
          "MODIFY NAME\r\nDEFAULT 'O''Neil'\r\n", "MODIFY UPDTIMESTAMP\r\nDEFAULT CAST(CURRENT_TIMESTAMP AS TIMESTAMP)\r\n"}},
        {"MSSQL",
         {"CLASS VARCHAR(32) NOT NULL ,", "DEFAULT 'TCustomer' FOR CLASS", "DEFAULT 'O''Neil' FOR NAME",
          "DEFAULT CAST(CURRENT_TIMESTAMP AS TIMESTAMP) FOR UPDTIMESTAMP"}},
    };
    for (const auto &test : kinds) {
        TZBFDConnection connection;
        connection.SetDriverName(QLatin1String(test.Driver));
        TClientDataSet dictionary;
        AddField(dictionary.FieldDefs(), "CLASS", ftString, 32, true);
        AddField(dictionary.FieldDefs(), "UPDTIMESTAMP", ftDateTime);
        AddField(dictionary.FieldDefs(), "NAME", ftString, 40);
        TStringList defaults;
        // One default per field, matched by position with the three AddField calls above. They are
        // raw texts without quotes; the alignment adds these where the field is a string.
        defaults.Assign(QStringList{QStringLiteral("TCustomer"), QStringLiteral("CAST(CURRENT_TIMESTAMP AS TIMESTAMP)"),
                                    QStringLiteral("O'Neil")});
        TZBFDTable live;
        // Rewrites the defaults in place. For Firebird, O'Neil becomes 'O''Neil' and the timestamp
        // cast becomes CURRENT_TIMESTAMP. The SQL below must be built after this, or the texts
        // would be written without quotes.
        AlignFieldDefsForCompare(&connection, dictionary, live, QStringLiteral("PK"), &defaults);
        QString sql;
        // With false before the output argument the statement is only written to sql, not run; no
        // database stands behind this connection.
        connection.CreateSQLTable(QStringLiteral("T"), QString(), dictionary.FieldDefs(), false, &defaults, false, sql);
        // sql is passed to the calls below as their output, so its content is collected in text
        // after each of them.
        QString text = sql;
        for (int i = 0; i < defaults.Count(); ++i) {
            const TFieldDef *def = dictionary.FieldDefs().Items(i);
            connection.SetSQLDefaultValue(def->Name(), QStringLiteral("T"), defaults.Get(i), def->DataType(), QString(),
                                          false, sql);
            text += QStringLiteral("\n") + sql;
        }
        for (const char *piece : test.Pieces)
            EXPECT_TRUE(text.contains(QLatin1String(piece))) << test.Driver << ": " << piece << "\n" << text.toStdString();
    }
}

// The first half aligns single default values, the second the names, number and options of
// indexes.
TEST_F(ZBFireDACTest, AlignsIndexesAndDefaults)
{
    const struct
    {
        const char *Driver;
        TFieldType Type;
        const char *Default;
        // Booleans turn into 1 or 0 whatever their case, numbers stay bare and texts are quoted.
        // For "'x'" the two inner quotes are doubled and a pair is put around them, which gives
        // "'''x'''". An empty default stays empty and does not become an empty literal.
        const char *Expected;
    } defaults[] = {
        {"FB", ftBoolean, "True", "1"},  {"FB", ftBoolean, "false", "0"}, {"FB", ftString, "ABC", "'ABC'"},
        {"FB", ftInteger, "0", "0"},     {"FB", ftTimeStamp, "CAST(CURRENT_TIMESTAMP AS TIMESTAMP)", "CURRENT_TIMESTAMP"},
        {"DB2", ftTimeStamp, "CAST(CURRENT_TIMESTAMP AS TIMESTAMP)", "CURRENT TIMESTAMP"},
        {"MSSQL", ftTimeStamp, "CAST(CURRENT_TIMESTAMP AS TIMESTAMP)", "CAST(CURRENT_TIMESTAMP AS TIMESTAMP)"},
        {"FB", ftString, "", ""},
        // A quote inside a text is doubled, so that the literal ends where the text does.
        {"FB", ftString, "O'Neil", "'O''Neil'"},         {"DB2", ftString, "O'Neil", "'O''Neil'"},
        {"MSSQL", ftString, "O'Neil", "'O''Neil'"},      {"Ora", ftString, "O'Neil", "'O''Neil'"},
        {"FB", ftString, "'x'", "'''x'''"},
        // The application's own default is no literal of the database.
        {"FB", ftString, "=Now", "=Now"},                {"DB2", ftTimeStamp, "=Now", "=Now"},
    };
    for (const auto &test : defaults) {
        TZBFDConnection connection;
        connection.SetDriverName(QLatin1String(test.Driver));
        TClientDataSet dictionary;
        AddField(dictionary.FieldDefs(), "F", test.Type, 10);
        TZBFDTable live;
        TStringList values;
        values.Add(QLatin1String(test.Default));
        AlignFieldDefsForCompare(&connection, dictionary, live, QStringLiteral("PK"), &values);
        EXPECT_EQ(values.Get(0), QLatin1String(test.Expected)) << test.Driver << " " << test.Default;
    }
    // The same definitions are aligned for two kinds, because dropping an index and keeping the
    // case option depend on the server.
    for (const char *driver : {"MSSQL", "FB"}) {
        TZBFDConnection connection;
        connection.SetDriverName(QLatin1String(driver));
        TClientDataSet dictionary;
        // The primary keys have different names on the two sides. Both are renamed to the name
        // passed to the alignment, so that a name chosen by the server does not count as a
        // difference.
        dictionary.IndexDefs().Add(QStringLiteral("PRIMARY"), QStringLiteral("ID"), ixPrimary | ixUnique);
        dictionary.IndexDefs().Add(QStringLiteral("IX_NAME"), QStringLiteral("NAME"), ixCaseInsensitive);
        TZBFDTable live;
        live.IndexDefs().Add(QStringLiteral("PK__T__123"), QStringLiteral("ID"), ixPrimary | ixUnique);
        // SQL Server gives names beginning with _WA_Sys_ to statistics it creates by itself. The
        // alignment removes the entry there, leaving 1, and keeps it for Firebird, where it is an
        // ordinary name, leaving 2.
        live.IndexDefs().Add(QStringLiteral("_WA_Sys_00000002"), QStringLiteral("NAME"), TIndexOptions());
        AlignFieldDefsForCompare(&connection, dictionary, live, QStringLiteral("PK_T"), nullptr);
        EXPECT_EQ(dictionary.IndexDefs().Items(0)->Name(), QStringLiteral("PK_T"));
        EXPECT_EQ(live.IndexDefs().Items(0)->Name(), QStringLiteral("PK_T"));
        const bool sqlServer = QLatin1String(driver) == QLatin1String("MSSQL");
        EXPECT_EQ(live.IndexDefs().Count(), sqlServer ? 1 : 2) << driver;
        // The case-insensitive option survives only for SQL Server. For Firebird it is cleared
        // from the dictionary, so that it is not reported as missing in the live index.
        EXPECT_EQ(dictionary.IndexDefs().Items(1)->Options().testFlag(ixCaseInsensitive), sqlServer) << driver;
    }
}

namespace {

// A dictionary table of every type the physical definitions use, with references (an
// integer key of another table), a container (a memo) and indexes, and its defaults as the
// dictionary writes them.
void BuildDictionaryTable(TClientDataSet &dictionary, TStringList &defaults)
{
    // The order of the columns matters: the defaults list gets its entries in the same order, and
    // the two are matched by position later.
    const struct
    {
        const char *Name;
        TFieldType Type;
        int Size;
        bool Required;
        int Precision;
        const char *Default;
    } fields[] = {
        {"ID", ftInteger, 0, true, 0, ""},          {"CODE", ftFixedChar, 3, true, 0, "A"},
        {"NAME", ftString, 30, false, 0, ""},       {"SMALL", ftSmallint, 0, false, 0, "0"},
        {"BIG", ftLargeint, 0, false, 0, ""},       {"FLAG", ftBoolean, 0, true, 0, "True"},
        {"RATE", ftFloat, 0, false, 0, ""},         {"PRICE", ftCurrency, 0, false, 0, ""},
        {"AMOUNT", ftFMTBcd, 4, false, 15, ""},     {"DAY_", ftDate, 0, false, 0, ""},
        {"TIME_", ftTime, 0, false, 0, ""},         {"CREATED", ftDateTime, 0, true, 0, "CAST(CURRENT_TIMESTAMP AS TIMESTAMP)"},
        {"STAMP", ftTimeStamp, 0, false, 0, ""},    {"DATA", ftBlob, 0, false, 0, ""},
        {"NOTES", ftMemo, 0, false, 0, ""},         {"WIDE", ftWideMemo, 0, false, 0, ""},
        {"PARENT_ID", ftInteger, 0, false, 0, ""},  {"CONTAINER", ftMemo, 0, false, 0, ""},
    };
    for (const auto &field : fields) {
        TFieldDef *def = dictionary.FieldDefs().AddFieldDef();
        def->SetName(QLatin1String(field.Name));
        def->SetDataType(field.Type);
        def->SetSize(field.Size);
        def->SetPrecision(field.Precision);
        def->SetRequired(field.Required);
        // Empty defaults are added too. Skipping them would shift the later entries, and FLAG's
        // "True" would land on another column.
        defaults.Add(QLatin1String(field.Default));
    }
    // Covers a primary key, a unique index over two columns, a descending one and a plain one. The
    // names and options must survive the round trip through the database.
    dictionary.IndexDefs().Add(QStringLiteral("PK_RT"), QStringLiteral("ID"), ixPrimary | ixUnique);
    dictionary.IndexDefs().Add(QStringLiteral("UX_RT"), QStringLiteral("CODE;NAME"), ixUnique | ixCaseInsensitive);
    dictionary.IndexDefs().Add(QStringLiteral("DX_RT"), QStringLiteral("AMOUNT"), ixDescending);
    dictionary.IndexDefs().Add(QStringLiteral("IX_RT_PARENT"), QStringLiteral("PARENT_ID;NAME"), TIndexOptions());
}

} // namespace

// The path is dictionary, alignment, DDL run on Firebird, catalogue read, comparison. A mistake in
// either the writing or the reading shows up as a difference.
TEST_F(ZBFireDACTest, DefinitionsRunAsDDLReadBackEqualOnFirebird)
{
    TFirebirdTestDatabase database;
    auto connection = OpenConnection(database);
    // The table does not exist yet, so the alignment gets an empty live side; only the database
    // kind shapes the definitions.
    TZBFDTable none;
    // The definitions as the generators get them: aligned for the kind.
    TClientDataSet created;
    TStringList createdDefaults;
    BuildDictionaryTable(created, createdDefaults);
    AlignFieldDefsForCompare(connection.get(), created, none, QStringLiteral("PK_RT"), &createdDefaults);
    QString sql;
    // Here the argument before sql is true, so the statement is run on the connection as well as
    // written. The index and relation calls below do the same.
    connection->CreateSQLTable(QStringLiteral("RT"), QString(), created.FieldDefs(), false, &createdDefaults, true, sql);
    // The primary key is the first index in the list. It has to exist before the relation is
    // created, because a foreign key can refer only to columns with a primary or unique key.
    for (int i = 0; i < created.IndexDefs().Count(); ++i)
        connection->CreateSQLIndex(QStringLiteral("RT"), *created.IndexDefs().Items(i), true, sql);
    // The table refers to itself: PARENT_ID points to ID of the same table, so no second table is
    // needed.
    connection->CreateSQLRelation(QStringLiteral("RT"), QStringLiteral("RT"), QStringLiteral("ID"), QStringLiteral("PARENT_ID"),
                                  QStringLiteral("FK_RT_PARENT"), QStringLiteral("C"), QStringLiteral("B"), false, true, sql);

    TZBFDTable live;
    live.SetConnection(connection.get());
    live.SetTableName(QStringLiteral("RT"));
    // The live side is read in steps: names and types first, then the required flags, the indexes
    // and the defaults. The flags are written into the definitions that this call creates, so it
    // has to come first.
    live.FieldDefs().Update();
    const auto fields = OpenMetadataQuery(connection.get(), mkTableFields, QStringLiteral("RT"), QString(), QString());
    fields->UpdateFieldDefsRequired(TSQLFirebird, live.FieldDefs());
    ReadSQLIndexDefs(connection.get(), QString(), QStringLiteral("RT"), live.IndexDefs(), true);
    TStringList liveDefaults;
    fields->UpdateDefaultValues(TSQLFirebird, liveDefaults);

    // Built a second time because alignment changes its input: the first copy was shaped against
    // an empty table, while this one has to be aligned together with the definitions just read.
    TClientDataSet dictionary;
    TStringList dictionaryDefaults;
    BuildDictionaryTable(dictionary, dictionaryDefaults);
    AlignFieldDefsForCompare(connection.get(), dictionary, live, QStringLiteral("PK_RT"), &dictionaryDefaults);
    // The comparison can report a difference by its result or by raising a message. The inner
    // EXPECT catches the first and ErrorMessageOf the second, whose text then says what differs.
    const QString fieldDifferences = ErrorMessageOf([&] {
        EXPECT_TRUE(CompareFieldDefs(dictionary.FieldDefs(), live.FieldDefs(), false, false, &dictionaryDefaults,
                                     &liveDefaults, true));
    });
    EXPECT_TRUE(fieldDifferences.isEmpty()) << fieldDifferences.toStdString() << "\n"
                                            << FieldsText(live.FieldDefs()).toStdString();
    const QString indexDifferences = ErrorMessageOf([&] {
        EXPECT_TRUE(CompareIndexDefs(dictionary.IndexDefs(), live.IndexDefs(), false, false, true));
    });
    EXPECT_TRUE(indexDifferences.isEmpty()) << indexDifferences.toStdString();
    // The named foreign key has an index that is read back under its own name, unlike the
    // system-named one in the catalogue test. BuildDictionaryTable adds no index of that name, so
    // the comparison above has to accept it on the live side.
    EXPECT_NE(FindIndexDefByName(live.IndexDefs(), QStringLiteral("FK_RT_PARENT")), nullptr);
}
