// The data pump on embedded Firebird databases made in a temporary folder: table rows out
// to client-dataset XML files and back in, in each import mode.

#include "DHVDbManagerFireDAC.h"

#include "DHVDbManagerFixture.h"
#include "DHVDbManagerTestModule.h"
#include "Exceptions.h"
#include "FDConnection.h"
#include "FirebirdDatabase.h"
#include "ReadOnlyFolder.h"
#include "StringList.h"
#include "ZBDBClient.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>

namespace {

// Runs the data pump's exports and imports against a real Firebird file in a temporary folder and
// judges them by the rows, log lines and error counts they leave. SetUp lays out the folders and
// an empty database; OpenOn must follow before a test uses a helper that queries, because those
// helpers go through the manager's connection. A typical test fills a table, exports it, alters
// the table or the file, clears the log, imports in one mode and compares the rows with a text
// snapshot taken earlier. The derived fixtures add their own tables and import helpers on top of
// this sequence.
class DHVDbManagerDataPumpTest : public DHVDbManagerTest
{
protected:
    // The base set-up comes first, then the folders, then the database, whose file can be created
    // only once "db" exists. No connection is opened here: each test chooses its tables first and
    // hands them to OpenOn.
    void SetUp() override
    {
        DHVDbManagerTest::SetUp();
        QDir root(FRoot.path());
        root.mkpath(QStringLiteral("dict"));
        root.mkpath(QStringLiteral("db"));
        root.mkpath(QStringLiteral("pump"));
        FDictionary = FRoot.filePath(QStringLiteral("dict"));
        // The trailing slash is part of the value: the tests append a bare file name to it, and
        // hand it as it is to the folder import and export.
        FPump = FRoot.filePath(QStringLiteral("pump")) + QLatin1Char('/');
        FDatabaseFile = FRoot.filePath(QStringLiteral("db/x.fdb"));
        CreateFirebirdDatabase(FDatabaseFile);
    }

    // Makes the tables with their rows on a connection of its own and opens the manager.
    void OpenOn(std::initializer_list<const char *> statements)
    {
        // The tables are made before OpenDB below connects, so the manager meets a database that
        // already holds them.
        RunOnDatabase(FDatabaseFile, statements);
        // The path goes from the dictionary folder one step up and into "db", so it reaches the
        // same x.fdb that FDatabaseFile names and RunOnDatabase has just filled.
        WriteDefinitions(FDictionary, QStringLiteral("FDconnections.ini"),
                         QStringLiteral("[Main]\nDriverID=FB\nDatabase={DictionaryPath}..\\db\\x.fdb\nUser_Name=SYSDBA\n"));
        FManager.SetDictionaryParams(FDictionary, QStringLiteral("FDconnections.ini"), nullptr);
        // OpenDB needs variables for these three parameters; nothing here reads them after the
        // call.
        bool blobXML = false;
        bool alterTable = false;
        QString company;
        FManager.OpenDB(QStringLiteral("Main"), blobXML, alterTable, company);
    }

    void Exec(const QString &statement) { FManager.SQLMetaData->ExecSQL(statement); }

    // The table (class, id, name) filled with 200 rows anew and exported to its file, with
    // Row written once more right after the row holding After; the file's name.
    QString ExportWithRowAfter(const QString &Table, const char *After, const char *Row)
    {
        // Emptying first lets one test call this several times for the same table without a clash
        // on its key, as the replace of a key held twice does.
        Exec(QStringLiteral("DELETE FROM ") + Table);
        // One block inserts the 200 rows on the server in a single statement. Row 71 becomes ('C',
        // 71, 'first 71'), a value the merge test later expects unchanged.
        Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 200) DO BEGIN "
                            "INSERT INTO %1 VALUES ('C', :I, 'first ' || :I); I = I + 1; END END")
                 .arg(Table));
        const QString file = FPump + Table + QStringLiteral(".xml");
        FManager.ExportToClientDataSet(Table, file);
        QByteArray bytes = ReadFile(file);
        // A row is one self-closing element, so the first "/>" behind After ends its row and
        // adding 2 steps past it. After should include the closing quote of the value: ID="1" does
        // not match ID="100", while ID="1 would. An empty Row leaves the file as exported.
        bytes.insert(bytes.indexOf("/>", bytes.indexOf(After)) + 2, Row);
        WriteFile(file, bytes);
        return file;
    }
    // Reads on the manager's own connection, so rows of a transaction open there are counted too.
    // The test with a caller's transaction relies on this: it sees 3 rows before its rollback and
    // 0 after.
    QVariant Scalar(const QString &query) { return FManager.SQLMetaData->ExecSQLScalar(query); }
    // The argument is pasted behind FROM, so a caller may add a condition to the table name, as in
    // "T WHERE ID = 1".
    int Rows(const QString &table) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    QString Text(const QString &query) { return Scalar(query).toString(); }
    // Every row of the query, its values joined by "|", a null written "<null>".
    QStringList QueryRows(const QString &text)
    {
        TZBFDQuery query;
        query.SetConnection(FManager.SQLMetaData);
        query.SQL().SetText(text);
        query.Open();
        QStringList rows;
        for (; !query.Eof(); query.Next()) {
            QStringList values;
            // A null has to be written differently from an empty text, otherwise two snapshots
            // would compare equal although one column had lost its null.
            for (const TField *field : query.Fields())
                values << (field->IsNull() ? QStringLiteral("<null>") : field->AsString());
            rows << values.join(QLatin1Char('|'));
        }
        query.Close();
        return rows;
    }
    // The log's text ends its lines with CR LF. Skipping empty parts makes an empty log an empty
    // list instead of a list with one empty line, which the tests check with isEmpty().
    QStringList Log() const { return FManager.LogResult().Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
    // The rows the engine has read through an index on the manager's connection so far.
    qint64 IndexReads()
    {
        // The counter grows for as long as the connection lives, so a caller takes the difference
        // of two readings. Firebird freezes its monitoring tables for the length of a transaction:
        // the two readings must fall in different transactions, or they would be equal.
        return Scalar(QStringLiteral("SELECT S.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS A JOIN MON$RECORD_STATS S ON "
                                     "S.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
            .toLongLong();
    }

    // WriteOnly truncates a file that is already there, so the bytes given become its whole
    // content. ASSERT_TRUE needs a void function and returns from this helper alone; the calling
    // test goes on, marked as failed.
    static void WriteFile(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that is missing or cannot be opened reads as an empty array, so two missing files
    // would compare equal. A caller for which that matters checks for emptiness first.
    static QByteArray ReadFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order: being declared before FManager, the folder is
    // deleted only after the manager is gone, not under a manager that may still have the database
    // open.
    QTemporaryDir FRoot;
    QString FDictionary;
    QString FPump;
    QString FDatabaseFile;
    TTestDBManager FManager;
};

// A table T of two rows and a file T.xml of three rows, the row C/3 in both; the
// translations of T's C/3 and of the file's C/1 are null.
class DHVDbManagerDataPumpModesTest : public DHVDbManagerDataPumpTest
{
protected:
    // The rows meant for the file pass through T itself: they are inserted, exported to T.xml and
    // then replaced by the rows the tests start from. Exporting after ResetT would give file and
    // table the same rows.
    void SetUp() override
    {
        DHVDbManagerDataPumpTest::SetUp();
        OpenOn({"CREATE TABLE T (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), "
                "ITA_DX VARCHAR(40), PRIMARY KEY (CLASS, ID))",
                "CREATE TABLE U (ID INTEGER)"});
        // The ending "-f" marks the values that come from the file, so a test can tell from
        // 'three-f' or 'three' which side won for the shared row.
        Exec(QStringLiteral("INSERT INTO T VALUES ('C', 1, 'one-f', NULL)"));
        Exec(QStringLiteral("INSERT INTO T VALUES ('C', 3, 'three-f', 'tre-f')"));
        Exec(QStringLiteral("INSERT INTO T VALUES ('C', 4, 'four-f', 'quattro-f')"));
        FFile = FPump + QStringLiteral("T.xml");
        FManager.ExportToClientDataSet(QStringLiteral("T"), FFile);
        ResetT();
    }

    // Leaves row 2, which the file lacks, and row 3, which it shares, against the file's 1, 3 and
    // 4. The results are cleared as well, so that Errors() and the log hold nothing but what the
    // next import reports.
    void ResetT()
    {
        Exec(QStringLiteral("DELETE FROM T"));
        Exec(QStringLiteral("INSERT INTO T VALUES ('C', 2, 'two', 'due')"));
        Exec(QStringLiteral("INSERT INTO T VALUES ('C', 3, 'three', NULL)"));
        FManager.ClearResults();
    }

    bool Import(TZBAppendMode mode) { return ImportFile(FFile, mode); }
    // The last argument false makes a failed table show in the log and the error count instead of
    // an exception, so success is read from Errors(). ClearResults must have run since an earlier
    // failure, or that failure would count here too.
    bool ImportFile(const QString &file, TZBAppendMode mode)
    {
        FManager.ImportFromClientDataSet(file, mode, nullptr, false);
        return FManager.Errors() == 0;
    }
    // A missing row and a null name both come back as an empty string, so a test that must tell
    // them apart counts the rows as well.
    QString Name(int id) { return Text(QStringLiteral("SELECT NAME FROM T WHERE CLASS = 'C' AND ID = %1").arg(id)); }
    // Returns the variant rather than its text, so a null translation stays distinguishable from
    // an empty one.
    QVariant Translation(int id)
    {
        return Scalar(QStringLiteral("SELECT ITA_DX FROM T WHERE CLASS = 'C' AND ID = %1").arg(id));
    }

    QString FFile;
};

} // namespace

TEST_F(DHVDbManagerDataPumpModesTest, AppendIfEmptyImportsOnlyIntoAnEmptyTable)
{
    // A table with rows: nothing is imported, and the log and the answer say so.
    EXPECT_FALSE(FManager.ImportFromClientDataSet(FFile, amAppendIfEmpty, nullptr, true));
    // A refused table is no error: the call answers false but counts nothing, and even with its
    // last argument true it raises nothing.
    EXPECT_EQ(FManager.Errors(), 0);
    EXPECT_EQ(Rows(QStringLiteral("T")), 2);
    EXPECT_EQ(Log(), QStringList{QStringLiteral("Table \"T\" is not empty: nothing was imported")});
    // The same file and mode succeed once the table is empty, which shows that the rows in the
    // table were the one reason for the refusal.
    Exec(QStringLiteral("DELETE FROM T"));
    FManager.ClearResults();
    EXPECT_TRUE(FManager.ImportFromClientDataSet(FFile, amAppendIfEmpty, nullptr, true));
    EXPECT_EQ(Rows(QStringLiteral("T")), 3);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(DHVDbManagerDataPumpModesTest, AFailingAppendLeavesTheTableAsItWasAndLogsThreeLines)
{
    // The file brings rows 1, 3 and 4. Row 1 is new, but row 3 clashes with the primary key
    // (CLASS, ID) that T already holds.
    EXPECT_FALSE(Import(amAppend));
    EXPECT_EQ(Rows(QStringLiteral("T")), 2);
    EXPECT_EQ(Rows(QStringLiteral("T WHERE ID = 1")), 0) << "the row before the failing one is rolled back";
    const TStringList &log = FManager.LogResult();
    // A failed row leaves three lines in a fixed order: the heading with the table, the engine's
    // message and the statement. The statement shows parameter names such as :CLASS, not the row's
    // values.
    ASSERT_EQ(log.Count(), 3) << log.Text().toStdString();
    EXPECT_EQ(log[0], QStringLiteral("ERROR: Import XML into table \"T\" failed"));
    EXPECT_FALSE(log[1].isEmpty());
    // The failing statement is logged as the insert of a single row, which the tests on larger
    // files also require when rows are sent in groups.
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("INSERT INTO T"))) << log[2].toStdString();
    EXPECT_TRUE(log[2].contains(QStringLiteral(":CLASS")));
}

TEST_F(DHVDbManagerDataPumpModesTest, AFailedTableRaisesTheWholeLogWhenAsked)
{
    try {
        // With the last argument true the failure arrives as an EDatabaseError whose text begins
        // with the log's first line. The rollback is the same as without the exception, as the row
        // count after it checks.
        FManager.ImportFromClientDataSet(FFile, amAppend, nullptr, true);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("ERROR: Import XML into table \"T\" failed")));
    }
    EXPECT_EQ(Rows(QStringLiteral("T")), 2);
}

TEST_F(DHVDbManagerDataPumpModesTest, ReplaceSwapsTheRowsOrKeepsTheOldOnesWhenARowFails)
{
    // Row 2 is not in the file and goes, 1 and 4 come in and 3 takes the file's name, which leaves
    // 3 rows.
    EXPECT_TRUE(Import(amReplace));
    EXPECT_EQ(Rows(QStringLiteral("T")), 3);
    EXPECT_EQ(Name(3), QStringLiteral("three-f"));

    ResetT();
    // The check accepts the table's rows 2 and 3 but refuses the file's row 4. The replace
    // therefore fails after rows it could have written, and the old rows have to be back.
    Exec(QStringLiteral("ALTER TABLE T ADD CONSTRAINT T_SMALL CHECK (ID < 4)"));
    EXPECT_FALSE(Import(amReplace));
    EXPECT_EQ(Rows(QStringLiteral("T")), 2);
    EXPECT_EQ(Name(2), QStringLiteral("two"));
    EXPECT_EQ(Name(3), QStringLiteral("three"));
}

TEST_F(DHVDbManagerDataPumpModesTest, MergeUpdatesTheSharedRowAndInsertsTheOthers)
{
    // The union of 2, 3 and 1, 3, 4 has four keys. Row 2 is untouched because a merge does not
    // delete rows that the file lacks.
    EXPECT_TRUE(Import(amMerge));
    EXPECT_EQ(Rows(QStringLiteral("T")), 4);
    EXPECT_EQ(Name(3), QStringLiteral("three-f"));
    EXPECT_EQ(Name(1), QStringLiteral("one-f"));
    EXPECT_EQ(Name(2), QStringLiteral("two"));
}

TEST_F(DHVDbManagerDataPumpModesTest, TranslationsFillOnlyMissingTranslationsAndNeverInsert)
{
    // Gives T a second row shared with the file, this one already translated. Row 3 has a null
    // translation and is filled with 'tre-f', row 4 keeps 'QUATTRO', and the file's row 1 is not
    // inserted, so the count stays 3.
    Exec(QStringLiteral("INSERT INTO T VALUES ('C', 4, 'four', 'QUATTRO')"));
    // ITA_DX counts as a translation only while ITA is among the languages. The list outlives the
    // call, so it is saved here and put back straight after the import, before an expectation can
    // fail, to keep later tests unaffected.
    const QString languages = LanguageList();
    SetLanguageList(QStringLiteral("ITA;ENG"));
    const bool imported = Import(amTranslations);
    SetLanguageList(languages);
    EXPECT_TRUE(imported) << FManager.LogResult().Text().toStdString();
    EXPECT_EQ(Rows(QStringLiteral("T")), 3);
    EXPECT_EQ(Translation(3).toString(), QStringLiteral("tre-f"));
    EXPECT_EQ(Translation(4).toString(), QStringLiteral("QUATTRO"));
    EXPECT_EQ(Name(3), QStringLiteral("three")) << "only translations change";
}

TEST_F(DHVDbManagerDataPumpModesTest, ATranslationFileWithoutLanguageColumnsRunsNothing)
{
    const QString file = FPump + QStringLiteral("T.xml");
    // Overwrites the exported file, since Import reads the same path through FFile. The new packet
    // has CLASS, ID and NAME but no translation column, so this mode has nothing to set: NAME="x"
    // must not reach row 3, and the import still counts as a success.
    WriteFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<DATAPACKET Version=\"2.0\">"
                    "<METADATA><FIELDS><FIELD attrname=\"CLASS\" fieldtype=\"string\" WIDTH=\"20\"/>"
                    "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"NAME\" fieldtype=\"string\" WIDTH=\"40\"/>"
                    "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW CLASS=\"C\" ID=\"3\" NAME=\"x\"/></ROWDATA></DATAPACKET>");
    EXPECT_TRUE(Import(amTranslations));
    EXPECT_EQ(Name(3), QStringLiteral("three"));
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(DHVDbManagerDataPumpModesTest, AnImportInsideACallersTransactionLeavesCommitToTheCaller)
{
    // Emptied before the transaction starts, so the deletion is not part of what Rollback undoes
    // and the final count is 0 rather than 2.
    Exec(QStringLiteral("DELETE FROM T"));
    TFDConnection &connection = *FManager.SQLMetaData;
    connection.StartTransaction();
    FManager.ImportFromClientDataSet(FFile, amAppend, nullptr, false);
    // An import that started its own transaction would have to end it; here it must find the
    // caller's open and leave it open. The 3 rows are visible inside it and vanish with the
    // caller's rollback.
    EXPECT_TRUE(connection.InTransaction());
    EXPECT_EQ(Rows(QStringLiteral("T")), 3);
    connection.Rollback();
    EXPECT_EQ(Rows(QStringLiteral("T")), 0);
}

TEST_F(DHVDbManagerDataPumpModesTest, NamesThatAreNotPlainIdentifiersAreRefusedBeforeAnyStatement)
{
    // The table's name is taken from the file's base name, so this name would put a second
    // statement into the SQL if it were pasted in unchecked.
    const QString evil = FPump + QStringLiteral("T; DROP TABLE U.xml");
    ASSERT_TRUE(QFile::copy(FFile, evil));
    // Leaves the refused file and W.xml as the packets in the folder, so T must keep its two rows.
    QFile::remove(FFile);
    // "W.xml" follows the refused file and is imported.
    Exec(QStringLiteral("CREATE TABLE W (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), "
                        "ITA_DX VARCHAR(40))"));
    ASSERT_TRUE(QFile::copy(evil, FPump + QStringLiteral("W.xml")));
    // The answer is true although one table failed: a file that fails is logged and the run goes
    // on to the next one. False stands for a run stopped by the progress callback, as the test of
    // the folder's order shows.
    EXPECT_TRUE(FManager.ImportXMLTablesIntoDB(false, false, false, FPump, amReplace, true, FManager.Progress()));
    // U has no rows from the start, so the number itself is no news; counting a dropped table
    // would raise an error instead of giving 0.
    EXPECT_EQ(Rows(QStringLiteral("U")), 0) << "U is still there";
    EXPECT_EQ(Rows(QStringLiteral("T")), 2);
    EXPECT_EQ(Rows(QStringLiteral("W")), 3);
    const QString log = FManager.LogResult().Text();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Import XML into table \"T; DROP TABLE U\" failed")));
    EXPECT_TRUE(log.contains(QStringLiteral("T; DROP TABLE U"))) << log.toStdString();

    FManager.ClearResults();
    // This time the table's name is plain and a column's name is not. Column names come from the
    // packet's FIELD elements and go into the statements as well, so they are checked too.
    WriteFile(FFile, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<DATAPACKET Version=\"2.0\">"
                     "<METADATA><FIELDS><FIELD attrname=\"CLASS\" fieldtype=\"string\" WIDTH=\"20\"/>"
                     "<FIELD attrname=\"A) VALUES (1); --\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>"
                     "<ROWDATA><ROW CLASS=\"C\"/></ROWDATA></DATAPACKET>");
    // Replace is the mode that may delete rows before inserting, so the two rows left in T show
    // that the names were checked ahead of the first statement.
    EXPECT_FALSE(Import(amReplace));
    EXPECT_EQ(Rows(QStringLiteral("T")), 2) << "no DELETE ran";
    EXPECT_TRUE(FManager.LogResult().Text().contains(QStringLiteral("A) VALUES (1); --")));
}

TEST_F(DHVDbManagerDataPumpModesTest, TheFolderIsImportedInNameOrderWithRelationsAroundIt)
{
    // A and B have no primary key, so appending to them cannot clash. The file b.xml still reaches
    // table B, because Firebird folds unquoted names to upper case.
    Exec(QStringLiteral("CREATE TABLE A (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), "
                        "ITA_DX VARCHAR(40))"));
    Exec(QStringLiteral("CREATE TABLE B (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), "
                        "ITA_DX VARCHAR(40))"));
    // Renaming instead of copying takes T.xml out of the folder. The two names differ in the case
    // of letters and extension, and both must be picked up, A before b.
    ASSERT_TRUE(QFile::rename(FFile, FPump + QStringLiteral("b.xml")));
    ASSERT_TRUE(QFile::copy(FPump + QStringLiteral("b.xml"), FPump + QStringLiteral("A.XML")));
    // Content that no packet reader would accept: had the import opened this file, the run would
    // have logged an error or raised one.
    WriteFile(FPump + QStringLiteral("notes.txt"), "not a packet");
    EXPECT_TRUE(FManager.ImportXMLTablesIntoDB(false, true, true, FPump, amAppend, true, FManager.Progress()));
    // Relations and triggers are dropped before the first file and created after the last one.
    // With the relations in force, the order of the file names would decide which rows may be
    // inserted.
    EXPECT_EQ(FManager.Calls,
              QStringList({QStringLiteral("ComputeRelations drop"), QStringLiteral("ComputeTriggers drop"),
                           QStringLiteral("progress \"") + FPump + QStringLiteral("A.XML\" File Importation 1"),
                           QStringLiteral("progress \"") + FPump + QStringLiteral("b.xml\" File Importation 1"),
                           QStringLiteral("ComputeRelations create"), QStringLiteral("ComputeTriggers create")}));
    EXPECT_EQ(Rows(QStringLiteral("A")), 3);
    EXPECT_EQ(Rows(QStringLiteral("B")), 3);

    Exec(QStringLiteral("DELETE FROM A"));
    Exec(QStringLiteral("DELETE FROM B"));
    FManager.Calls.clear();
    // The number given to Progress is how many files it lets through: with 1, A is imported and
    // the run stops before B. Rows already imported stay, and the answer false tells of the stop.
    EXPECT_FALSE(FManager.ImportXMLTablesIntoDB(false, false, false, FPump, amAppend, true, FManager.Progress(1)));
    EXPECT_EQ(Rows(QStringLiteral("A")), 3);
    EXPECT_EQ(Rows(QStringLiteral("B")), 0);
    // The manager's scrolling state must be switched off on the early way out as well as at the
    // normal end.
    EXPECT_FALSE(FManager.Scrolling());
}

TEST_F(DHVDbManagerDataPumpModesTest, AnEmptyFolderStillDropsAndCreatesRelations)
{
    QDir(FRoot.path()).mkpath(QStringLiteral("empty"));
    // Without a packet there is no progress call, yet the relations are dropped and created again,
    // so the two steps stay paired. The trigger flag is false, and accordingly no ComputeTriggers
    // call appears.
    EXPECT_TRUE(FManager.ImportXMLTablesIntoDB(false, true, false, FRoot.filePath(QStringLiteral("empty")) + QLatin1Char('/'),
                                               amAppend, true, FManager.Progress()));
    EXPECT_EQ(FManager.Calls,
              QStringList({QStringLiteral("ComputeRelations drop"), QStringLiteral("ComputeRelations create")}));
}

TEST_F(DHVDbManagerDataPumpModesTest, ABinaryOrUnreadableFileLogsTheFailureAndRaises)
{
    const QString file = FPump + QStringLiteral("T.cds");
    // The length is given because the bytes contain zeros; without it the array would end at the
    // first one.
    WriteFile(file, QByteArray("\x96\x19\xe0\xbd\x01\x00\x00\x00", 8));
    // An exception comes out even though the last argument asks for none: that argument covers
    // failures logged for a table, while this file cannot be opened as a packet at all. The
    // truncated XML of the large fixture, by contrast, is only logged.
    EXPECT_THROW(FManager.ImportFromClientDataSet(file, amAppend, nullptr, false), Exception);
    EXPECT_EQ(Log(), QStringList({QStringLiteral("Impossibile aggiornare la tabella T. Riprova!")}));
    // A failed load must not leave the shared dataset open, since the next import uses the same
    // one.
    EXPECT_FALSE(FManager.cdsImportExport->Active());
}

TEST_F(DHVDbManagerDataPumpModesTest, CustomersXmlRunsItsStatementsOnCustomers)
{
    Exec(QStringLiteral("CREATE TABLE CUSTOMERS (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), "
                        "ITA_DX VARCHAR(40))"));
    // The file's name is in mixed case and the table's in capitals; the unquoted name in the
    // statements makes them meet.
    ASSERT_TRUE(QFile::copy(FFile, FPump + QStringLiteral("Customers.xml")));
    EXPECT_TRUE(ImportFile(FPump + QStringLiteral("Customers.xml"), amAppend));
    EXPECT_EQ(Rows(QStringLiteral("CUSTOMERS")), 3);
}

TEST_F(DHVDbManagerDataPumpTest, ARoundTripKeepsEveryValue)
{
    // One column for each kind of value that could lose something on its way through text: exact
    // decimals, binary fractions, dates, milliseconds, line breaks and raw bytes.
    OpenOn({"CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(40), AMOUNT NUMERIC(15,4), "
            "RATE DOUBLE PRECISION, DDAY DATE, MOMENT TIMESTAMP, NOTE BLOB SUB_TYPE TEXT, DATA BLOB SUB_TYPE BINARY)"});
    // Holds the values 0 to 255 once each, so a byte that the file's encoding cannot carry would
    // show in the blob's comparison.
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(char(i));
    {
        // The inner block ends the life of this query before the export reads the same table.
        TZBFDQuery insert;
        insert.SetConnection(FManager.SQLMetaData);
        insert.SQL().SetText(QStringLiteral("INSERT INTO R VALUES (:ID, :TXT, :AMOUNT, :RATE, :DDAY, :MOMENT, :NOTE, :DATA)"));
        insert.ParamByName(QStringLiteral("ID"))->SetAsInteger(1);
        insert.ParamByName(QStringLiteral("TXT"))->SetAsString(QStringLiteral("perché è così"));
        // Passed as text so that the 15 digits reach NUMERIC(15,4) without a detour through a
        // double.
        insert.ParamByName(QStringLiteral("AMOUNT"))->SetValue(QStringLiteral("12345678901.2345"));
        // 0.1 has no exact binary form, so the file must carry enough digits to read back the same
        // double.
        insert.ParamByName(QStringLiteral("RATE"))->SetAsFloat(0.1);
        insert.ParamByName(QStringLiteral("DDAY"))->SetValue(QDate(2024, 2, 29));
        insert.ParamByName(QStringLiteral("MOMENT"))->SetValue(QDateTime(QDate(2024, 12, 31), QTime(13, 45, 30, 250)));
        insert.ParamByName(QStringLiteral("NOTE"))->SetAsMemo(QStringLiteral("first\r\nsecond"));
        insert.ParamByName(QStringLiteral("DATA"))->SetAsBlob(everyByte);
        insert.ExecSQL();
    }
    // Rows 2 and 3 form the pair that matters for text: row 2 has an empty string and row 3 a
    // null, and the file must keep them apart.
    Exec(QStringLiteral("INSERT INTO R (ID, TXT) VALUES (2, '')"));
    Exec(QStringLiteral("INSERT INTO R (ID) VALUES (3)"));
    const QString file = FPump + QStringLiteral("R.xml");
    // Walks the columns outside and the ids inside, so the first three entries are TXT of rows 1,
    // 2 and 3. Hence before[1] is the empty text and before[2] the null.
    const auto snapshot = [&] {
        QStringList values;
        for (const char *column : {"TXT", "AMOUNT", "RATE", "DDAY", "MOMENT", "NOTE", "DATA"}) {
            for (int id = 1; id <= 3; ++id) {
                const QVariant value =
                    Scalar(QStringLiteral("SELECT %1 FROM R WHERE ID = %2").arg(QLatin1String(column)).arg(id));
                // Binary values are written as hex, because turning them into text directly could
                // make different bytes look alike.
                values << (value.isNull() ? QStringLiteral("<null>")
                                          : value.metaType().id() == QMetaType::QByteArray
                                              ? QString::fromLatin1(value.toByteArray().toHex())
                                              : value.toString());
            }
        }
        return values;
    };
    const QStringList before = snapshot();
    FManager.ExportToClientDataSet(QStringLiteral("R"), file);
    const QByteArray bytes = ReadFile(file);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""));
    EXPECT_GT(bytes.count("\r\n"), 8) << "one element per line";
    Exec(QStringLiteral("DELETE FROM R"));
    // The table has just been emptied, so whatever the second snapshot holds must have come from
    // the file. The last argument true turns a failed import into an exception instead of a
    // puzzling difference.
    FManager.ImportFromClientDataSet(file, amReplace, nullptr, true);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(before[1], QStringLiteral("")) << "empty text beside null";
    EXPECT_EQ(before[2], QStringLiteral("<null>"));
}

TEST_F(DHVDbManagerDataPumpTest, TheFolderExportWritesEachProcessedTableAndStopsWhenAsked)
{
    OpenOn({"CREATE TABLE A (ID INTEGER)", "CREATE TABLE B (ID INTEGER)", "CREATE TABLE C (ID INTEGER)",
            "CREATE VIEW V AS SELECT ID FROM A"});
    // Limits the export to these two tables: C exists in the database but gets no file.
    FManager.ProcessedTables = {QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_TRUE(FManager.ExportXMLTablesFromDB(FPump, false, FManager.Progress()));
    EXPECT_TRUE(QFile::exists(FPump + QStringLiteral("A.xml")));
    EXPECT_TRUE(QFile::exists(FPump + QStringLiteral("B.xml")));
    EXPECT_FALSE(QFile::exists(FPump + QStringLiteral("C.xml")));
    EXPECT_FALSE(FManager.Scrolling());

    // The files of the first run are removed, otherwise their presence would say nothing about the
    // second.
    QFile::remove(FPump + QStringLiteral("A.xml"));
    QFile::remove(FPump + QStringLiteral("B.xml"));
    // Progress(0) stops the run before the first table, so not even A.xml is written and the
    // answer is false.
    EXPECT_FALSE(FManager.ExportXMLTablesFromDB(FPump, false, FManager.Progress(0)));
    EXPECT_FALSE(QFile::exists(FPump + QStringLiteral("A.xml")));

    try {
        // A view has no rows of its own to import back, so asking for its export by name raises an
        // error.
        FManager.ExportToClientDataSet(QStringLiteral("V"), FPump + QStringLiteral("V.xml"));
        FAIL() << "a view was exported";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error: Operation not permitted on the logic view \"V\""));
    }
}

// A table of every column kind, with texts that hold markup, line breaks and accents.
class DHVDbManagerDataPumpStreamTest : public DHVDbManagerDataPumpTest
{
protected:
    void SetUp() override
    {
        DHVDbManagerDataPumpTest::SetUp();
        OpenOn({"CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, SMALL SMALLINT, BIG BIGINT, FLAG BOOLEAN, "
                "CODE CHAR(5), TXT VARCHAR(40) NOT NULL, AMOUNT NUMERIC(15,4), SHORTDEC DECIMAL(4,1), RATE DOUBLE PRECISION, "
                "RATIO FLOAT, DDAY DATE, HOUR_OF TIME, MOMENT TIMESTAMP, NOTE BLOB SUB_TYPE TEXT, "
                "DATA BLOB SUB_TYPE BINARY)",
                "CREATE TABLE EMPTY_ONE (ID INTEGER NOT NULL, NAME VARCHAR(10))"});
        // Row 1 takes the ends of the integer ranges and a text with sequences that close a
        // comment, a CDATA section or an element in XML. A writer that missed an escape would
        // break the file or change the value.
        Exec(QStringLiteral("INSERT INTO K VALUES (1, -32768, 9223372036854775807, TRUE, 'ab', "
                            "'perch\u00e8 <a href=\"x\">&amp;</a> --> ]]> />', 12345678901.2345, -123.4, 0.1, 2.5, "
                            "DATE '2024-02-29', TIME '13:45:30.2500', TIMESTAMP '2024-12-31 13:45:30.250', "
                            "'first' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'second <!-- x -->', x'00FF10')"));
        // Leaves the columns other than ID and TXT null, so a row with most of its attributes
        // absent is compared too.
        Exec(QStringLiteral("INSERT INTO K (ID, TXT) VALUES (2, '')"));
        Exec(QStringLiteral("INSERT INTO K (ID, TXT, RATE) VALUES (3, 'tab\tand\u20ac', -1.5e300)"));
    }

    // The file as the rows loaded into the client dataset and saved from it make it.
    QByteArray LoadedAndSaved(const QString &table, TDataPacketFormat format)
    {
        TZBClientDataSet dataSet;
        // This way holds the whole table in memory before writing and serves as the reference;
        // Streamed must produce the same bytes without loading the rows.
        FManager.LoadTableIntoDataSet(&dataSet, table);
        const QString file = FPump + QStringLiteral("loaded.xml");
        dataSet.SetFileName(file);
        dataSet.SaveToFileAndReformat(format);
        dataSet.Close();
        dataSet.SetFileName(QString());
        const QByteArray bytes = ReadFile(file);
        // Deleted once read, so that the folder listing at the end of the test contains nothing
        // but the export's own file.
        QFile::remove(file);
        return bytes;
    }

    // The file as the rows read forward and written as they come make it.
    QByteArray Streamed(const QString &table, TDataPacketFormat format)
    {
        bool isView = false;
        bool isProcedure = false;
        TStringList defaults;
        // The table's name is given nowhere but here, so this call has to come before
        // SaveFDTableToFile reads from FManager.ZBSQLTable. The two flags and the defaults are not
        // used afterwards.
        FManager.GetSQLTableDef(table, isView, isProcedure, defaults);
        TZBClientDataSet dataSet;
        const QString file = FPump + QStringLiteral("streamed.xml");
        dataSet.SetFileName(file);
        dataSet.SaveFDTableToFile(FManager.ZBSQLTable, format);
        // Streaming must neither open the client dataset nor leave the manager's table open once
        // the file is written.
        EXPECT_FALSE(dataSet.Active());
        EXPECT_FALSE(FManager.ZBSQLTable->Active());
        dataSet.SetFileName(QString());
        const QByteArray bytes = ReadFile(file);
        QFile::remove(file);
        return bytes;
    }
};

TEST_F(DHVDbManagerDataPumpStreamTest, TheExportWritesTheBytesOfTheRowsLoadedAndSaved)
{
    // Both formats are compared on a table with values of many kinds and on one without rows,
    // where the packet consists of little more than its column descriptions.
    for (TDataPacketFormat format : {dfXMLUTF8, dfXML}) {
        for (const QString table : {QStringLiteral("K"), QStringLiteral("EMPTY_ONE")}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(table).arg(int(format)).toStdString());
            const QByteArray loaded = LoadedAndSaved(table, format);
            // ReadFile gives an empty array for a missing file, so without this check two failed
            // writes would pass as equal.
            ASSERT_FALSE(loaded.isEmpty());
            EXPECT_EQ(Streamed(table, format), loaded);
        }
    }
    const QByteArray loaded = LoadedAndSaved(QStringLiteral("K"), dfXMLUTF8);
    // An XML reader turns a raw line break inside an attribute into a blank. Written as the
    // references &#13; and &#10; the break survives the way back, and the comment marks inside the
    // text must be escaped too.
    EXPECT_TRUE(loaded.contains("first&#13;&#10;second &lt;!-- x --&gt;")) << loaded.constData();
    // The public export must agree byte for byte with the reference, here in the UTF-8 format that
    // DataPumpPacketFormat gives for Firebird.
    FManager.ExportToClientDataSet(QStringLiteral("K"), FPump + QStringLiteral("K.xml"));
    EXPECT_EQ(ReadFile(FPump + QStringLiteral("K.xml")), loaded);
    // Also shows that the export leaves no working file beside its result.
    EXPECT_EQ(QDir(FPump).entryList(QDir::Files), QStringList({QStringLiteral("K.xml")}));
}

TEST_F(DHVDbManagerDataPumpStreamTest, AFailedExportLeavesTheOldFileWhole)
{
    const QString file = FPump + QStringLiteral("K.xml");
    // The old content is not even a packet: it serves as a mark that any write to the file would
    // destroy.
    WriteFile(file, "old packet");
    // A column name that no packet can hold fails the export once the file is being written.
    Exec(QStringLiteral("CREATE TABLE Q (\"A B\" INTEGER)"));
    Exec(QStringLiteral("INSERT INTO Q VALUES (1)"));
    EXPECT_THROW(FManager.ExportToClientDataSet(QStringLiteral("Q"), file), EDatabaseError);
    // The failure comes after writing has begun, so the old bytes can survive only if the new file
    // is not written straight over them. The listing after it shows that the unfinished one is
    // gone too.
    EXPECT_EQ(ReadFile(file), QByteArray("old packet"));
    EXPECT_EQ(QDir(FPump).entryList(QDir::Files), QStringList({QStringLiteral("K.xml")}));
    EXPECT_FALSE(FManager.ZBSQLTable->Active());

    // A second kind of failure: the folder refuses new files from the start. As a local object
    // this one is destroyed before FRoot deletes the folder.
    TReadOnlyFolder readOnly(FPump);
    // Some accounts and file systems ignore a folder's write protection; the export would then
    // succeed and the expectations below would fail for no fault of its own.
    if (!readOnly.Effective())
        GTEST_SKIP() << "this file system lets every write through";
    EXPECT_THROW(FManager.ExportToClientDataSet(QStringLiteral("K"), file), Exception);
    EXPECT_EQ(ReadFile(file), QByteArray("old packet"));
    EXPECT_EQ(QDir(FPump).entryList(QDir::Files), QStringList({QStringLiteral("K.xml")}));
}

// A table of many more rows than the import holds at once, and its exported file.
class DHVDbManagerDataPumpLargeTest : public DHVDbManagerDataPumpTest
{
protected:
    static constexpr int RowCount = 3000;

    void SetUp() override
    {
        DHVDbManagerDataPumpTest::SetUp();
        OpenOn({"CREATE TABLE L (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(200), "
                "ITA_DX VARCHAR(40), AMOUNT DOUBLE PRECISION, MOMENT TIMESTAMP, PRIMARY KEY (CLASS, ID))"});
        Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                            "INSERT INTO L VALUES ('C', :I, LPAD('', 150, 'x') || ' perch\u00e8 <&> ' || :I, "
                            "IIF(MOD(:I, 3) = 0, NULL, 'riga ' || :I), :I * 0.25 - 100, "
                            "DATEADD(:I SECOND TO TIMESTAMP '2024-03-31 01:30:00')); I = I + 1; END END")
                 .arg(RowCount));
        FFile = FPump + QStringLiteral("L.xml");
        FManager.ExportToClientDataSet(QStringLiteral("L"), FFile);
        FBefore = Snapshot();
        // A fatal failure in SetUp keeps the test body from running, so the tests can index
        // FBefore without checking its size.
        ASSERT_EQ(FBefore.size(), RowCount);
    }

    // Every row ordered by key, every column.
    QStringList Snapshot()
    {
        // The fixed order makes entry N the row with ID N + 1 as long as no row is missing, which
        // the tests use when they index the list.
        return QueryRows(QStringLiteral("SELECT * FROM L ORDER BY CLASS, ID"));
    }

    // With ITA a data language, so that ITA_DX is a translation.
    bool Import(const QString &file, TZBAppendMode mode)
    {
        // Put back before returning, because the language list outlives the test. The results are
        // cleared in between, so the answer concerns this import alone.
        const QString languages = LanguageList();
        SetLanguageList(QStringLiteral("ITA;ENG"));
        FManager.ClearResults();
        FManager.ImportFromClientDataSet(file, mode, nullptr, false);
        SetLanguageList(languages);
        return FManager.Errors() == 0;
    }

    // A copy of the file in a folder of its own, changed by the edit.
    QString BrokenCopy(const QString &folder, const std::function<void(QByteArray &)> &edit)
    {
        // The copy gets a folder of its own because the table's name comes from the file's: it
        // must still be called L.xml and may not replace the sound export.
        QDir(FPump).mkpath(folder);
        const QString file = FPump + folder + QStringLiteral("/L.xml");
        QByteArray bytes = ReadFile(FFile);
        edit(bytes);
        WriteFile(file, bytes);
        return file;
    }

    QString FFile;
    QStringList FBefore;
};

TEST_F(DHVDbManagerDataPumpLargeTest, EveryModeThatKeepsTheRowsGivesThemBack)
{
    // Before damages the table in a way its mode can repair from the file, so the one expected
    // result is FBefore. A merge, for instance, restores both changed and deleted rows, while
    // translations can restore nothing but ITA_DX.
    const struct
    {
        TZBAppendMode Mode;
        const char *Before;
    } cases[] = {
        {amReplace, "UPDATE L SET NAME = 'changed', AMOUNT = NULL WHERE MOD(ID, 2) = 0"},
        {amAppend, "DELETE FROM L"},
        {amAppendIfEmpty, "DELETE FROM L"},
        {amMerge, "UPDATE L SET NAME = 'changed', ITA_DX = NULL, MOMENT = NULL WHERE ID <= 1000"},
        {amMerge, "DELETE FROM L WHERE ID > 2000"},
        // Only empty translations are filled.
        {amTranslations, "UPDATE L SET ITA_DX = NULL"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Before);
        Exec(QString::fromLatin1(test.Before));
        EXPECT_TRUE(Import(FFile, test.Mode)) << FManager.LogResult().Text().toStdString();
        EXPECT_EQ(Snapshot(), FBefore);
    }
    // Translations look their rows up and insert none.
    Exec(QStringLiteral("DELETE FROM L WHERE ID > 2900"));
    // Row 1 gets a translation that must be kept and row 2 a null that must be filled; the file
    // holds 'riga 2' for the latter.
    Exec(QStringLiteral("UPDATE L SET ITA_DX = 'kept' WHERE ID = 1"));
    Exec(QStringLiteral("UPDATE L SET ITA_DX = NULL WHERE ID = 2"));
    EXPECT_TRUE(Import(FFile, amTranslations));
    const QStringList after = Snapshot();
    ASSERT_EQ(after.size(), 2900);
    EXPECT_TRUE(after[0].contains(QStringLiteral("|kept|")));
    // Rows 2 to 2900, 2899 in number, equal the original ones, row 2 included. The 100 rows
    // deleted at the end have not come back.
    EXPECT_EQ(after.mid(1), FBefore.mid(1, 2899));
}

// The appending modes insert many rows per statement: a row that clashes in the middle of
// such a group, or among the last rows after the groups, is still the one named, by the
// one-row statement, and nothing of the file stays.
TEST_F(DHVDbManagerDataPumpLargeTest, AClashingRowIsNamedWithTheRowStatementAndNothingStays)
{
    for (int clashing : {100, 2990}) {
        SCOPED_TRACE(clashing);
        // Keeps the clashing row alone in the table, so the rows before it in the file would go in
        // and must be taken back.
        Exec(QStringLiteral("DELETE FROM L WHERE ID <> %1").arg(clashing));
        const QStringList unchanged = Snapshot();
        EXPECT_FALSE(Import(FFile, amAppend));
        EXPECT_EQ(Snapshot(), unchanged);
        const TStringList &log = FManager.LogResult();
        ASSERT_EQ(log.Count(), 3) << log.Text().toStdString();
        EXPECT_EQ(log[0], QStringLiteral("ERROR: Import XML into table \"L\" failed"));
        // The engine's message ends its description of the key with the ID, so "= 100)" shows that
        // the very row was found and not just the group it was in.
        EXPECT_TRUE(log[1].contains(QStringLiteral("= %1)").arg(clashing))) << log[1].toStdString();
        EXPECT_TRUE(log[2].startsWith(QStringLiteral("INSERT INTO L"))) << log[2].toStdString();
        EXPECT_TRUE(log[2].contains(QStringLiteral(":CLASS")));
        // The table emptied, every row goes in.
        Exec(QStringLiteral("DELETE FROM L"));
        // The same import succeeds on an empty table, so the failed one has left neither rows nor
        // a state that hinders the next.
        EXPECT_TRUE(Import(FFile, amAppend)) << FManager.LogResult().Text().toStdString();
        EXPECT_EQ(Snapshot(), FBefore);
    }
}

// Every mode runs many rows per statement: a row the database refuses in the middle of
// such a group leaves the table as it was, and the log names the one-row statement that
// failed (the merge's UPDATE when the row is there, its INSERT when it is not).
TEST_F(DHVDbManagerDataPumpLargeTest, ARefusedRowInTheMiddleLeavesTheTableAsItWasInEveryMode)
{
    // In the file just one name ends in "> 1500", that of row 1500. Firebird does not test rows
    // already in the table when a check is added, so the constraint can be made although that row
    // is there.
    Exec(QStringLiteral("ALTER TABLE L ADD CONSTRAINT L_NOT_1500 CHECK (NAME IS NULL OR NAME NOT LIKE '%> 1500')"));
    // Row 1500 must differ from the file, since a merge may leave an equal row unwritten and the
    // check would not fire. Row 7 comes earlier in the file: its 'changed' would be lost if part
    // of a failed import stayed.
    Exec(QStringLiteral("UPDATE L SET NAME = 'changed' WHERE ID IN (7, 1500)"));
    const struct
    {
        TZBAppendMode Mode;
        const char *Before;
        const char *Statement;
    } cases[] = {
        {amReplace, nullptr, "INSERT INTO L"},
        {amMerge, nullptr, "UPDATE L"},
        {amMerge, "DELETE FROM L WHERE ID BETWEEN 1000 AND 2000", "INSERT INTO L"},
        // The rows left clash with the file only after the refused row.
        {amAppend, "DELETE FROM L WHERE ID < 2990", "INSERT INTO L"},
        {amAppendIfEmpty, "DELETE FROM L", "INSERT INTO L"},
    };
    // The cases build on one another: a failed import changes nothing, so the table loses rows
    // solely through the Before statements. After the third case rows 1000 to 2000 are gone, after
    // the fourth those below 2990, after the last all of them.
    for (const auto &test : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(test.Mode)).arg(QLatin1String(test.Before)).toStdString());
        if (test.Before)
            Exec(QString::fromLatin1(test.Before));
        const QStringList unchanged = Snapshot();
        EXPECT_FALSE(Import(FFile, test.Mode));
        EXPECT_EQ(Snapshot(), unchanged);
        const TStringList &log = FManager.LogResult();
        ASSERT_EQ(log.Count(), 3) << log.Text().toStdString();
        EXPECT_EQ(log[0], QStringLiteral("ERROR: Import XML into table \"L\" failed"));
        // The constraint's name proves that row 1500 was refused by the check and that the import
        // did not fail earlier for another reason.
        EXPECT_TRUE(log[1].contains(QStringLiteral("L_NOT_1500"))) << log[1].toStdString();
        EXPECT_TRUE(log[2].startsWith(QLatin1String(test.Statement))) << log[2].toStdString();
        EXPECT_TRUE(log[2].contains(QStringLiteral(":CLASS"))) << "the row's statement, not the block's";
    }
}

// The merge looks each row up as the rows before it left the table: a key the file holds
// twice is inserted by its first row and updated by its second, in a group or apart.
TEST_F(DHVDbManagerDataPumpLargeTest, AMergeOfAKeyTwiceInTheFileKeepsItsLastRow)
{
    const QString twice = BrokenCopy(QStringLiteral("twice"), [](QByteArray &bytes) {
        for (const char *id : {"ID=\"1200\"", "ID=\"2999\""}) {
            // Searches backwards from the ID to the start of its element, since CLASS is written
            // before it. Both positions are looked up anew for the second key, because the first
            // insertion has moved the bytes.
            const qsizetype start = bytes.lastIndexOf("<ROW ", bytes.indexOf(id));
            const qsizetype end = bytes.indexOf("/>", start) + 2;
            QByteArray row = bytes.mid(start, end - start);
            // Adding 6 skips NAME=" and lands on the first character of the value; the replacement
            // runs up to the closing quote, and a quote inside the value would have been escaped.
            const qsizetype name = row.indexOf("NAME=\"") + 6;
            row.replace(name, row.indexOf('"', name) - name, "second");
            // The second row of the key comes a few rows later, the last one at the end.
            const qsizetype after = bytes.indexOf("/>", bytes.indexOf("<ROW ", end + 1) + 1) + 2;
            // With a line break between rows, the copy of 1200 goes behind row 1201 and that of
            // 2999 behind row 3000. The minimum keeps the position from passing the end of the
            // last row element, so the copy stays inside the row data.
            bytes.insert(std::min(after, bytes.lastIndexOf("/>") + 2), row);
        }
    });
    // In the empty table and in the gap from 1100 to 1300, key 1200 is inserted first and then
    // updated; in the full table both of its rows are updates.
    for (const char *before : {"DELETE FROM L", "DELETE FROM L WHERE ID BETWEEN 1100 AND 1300",
                               "UPDATE L SET NAME = 'changed'"}) {
        SCOPED_TRACE(before);
        Exec(QString::fromLatin1(before));
        EXPECT_TRUE(Import(twice, amMerge)) << FManager.LogResult().Text().toStdString();
        // The file has 3002 rows but 3000 keys, so a lookup that missed a row inserted shortly
        // before would fail on the primary key or give a higher count.
        EXPECT_EQ(Rows(QStringLiteral("L")), RowCount);
        EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM L WHERE ID = 1200")), QStringLiteral("second"));
        EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM L WHERE ID = 2999")), QStringLiteral("second"));
        // The row written between the two of key 1200 keeps its own name. Entry 1200 is ID 1201,
        // and section 2 is NAME, after CLASS and ID.
        EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM L WHERE ID = 1201")), FBefore[1200].section(QLatin1Char('|'), 2, 2));
    }
}

TEST_F(DHVDbManagerDataPumpLargeTest, AFaultPartWayLeavesTheTableAsItWasAndNamesFileRowAndField)
{
    const QString badValue = BrokenCopy(QStringLiteral("value"), [](QByteArray &bytes) {
        const qsizetype row = bytes.indexOf("ID=\"2500\"");
        // Adding 8 skips AMOUNT=" so that the value alone is replaced. The rows were exported in
        // key order, which makes ID 2500 the packet's row 2500 named in the message.
        const qsizetype amount = bytes.indexOf("AMOUNT=\"", row) + 8;
        bytes.replace(amount, bytes.indexOf('"', amount) - amount, "x1");
    });
    const QString truncated = BrokenCopy(QStringLiteral("cut"), [](QByteArray &bytes) {
        // Cuts the file inside a row's element, so the XML itself is broken at a point where many
        // rows have already been read.
        bytes.truncate(bytes.indexOf("ID=\"2500\""));
    });
    // A row ahead of the fault that differs from the file: if the rows read before the fault
    // stayed, it would be overwritten.
    Exec(QStringLiteral("UPDATE L SET NAME = 'changed' WHERE ID = 7"));
    for (TZBAppendMode mode : {amReplace, amAppend, amMerge}) {
        SCOPED_TRACE(int(mode));
        // The rows left clash with the file only after the faulty row.
        if (mode == amAppend)
            Exec(QStringLiteral("DELETE FROM L WHERE ID < 2990"));
        const QStringList unchanged = Snapshot();
        EXPECT_FALSE(Import(badValue, mode));
        EXPECT_EQ(Snapshot(), unchanged);
        // Two lines instead of three: the fault lies in the file, so there is no failed statement
        // to log, and the message names the file, the field and the row.
        EXPECT_EQ(Log(), QStringList({QStringLiteral("ERROR: Import XML into table \"L\" failed"),
                                      QStringLiteral("Invalid data packet '%1': Invalid value 'x1' of field 'AMOUNT' in "
                                                     "row 2500 of the data packet")
                                          .arg(badValue)}));
        EXPECT_FALSE(Import(truncated, mode));
        EXPECT_EQ(Snapshot(), unchanged);
        ASSERT_EQ(Log().size(), 2);
        // For broken XML the message gives a line of the file rather than a row of the packet; the
        // test does not fix the number itself.
        EXPECT_TRUE(Log()[1].startsWith(QStringLiteral("Invalid data packet '%1': line ").arg(truncated)))
            << Log()[1].toStdString();
        EXPECT_FALSE(FManager.cdsImportExport->Active());
    }
    try {
        FManager.ImportFromClientDataSet(badValue, amReplace, nullptr, true);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("of field 'AMOUNT' in row 2500"))) << error.Message().toStdString();
    }
}

TEST_F(DHVDbManagerDataPumpLargeTest, AFileWithPendingChangesIsImportedAsItsCurrentRows)
{
    QDir(FPump).mkpath(QStringLiteral("changes"));
    const QString file = FPump + QStringLiteral("changes/L.xml");
    {
        TZBClientDataSet dataSet;
        dataSet.LoadFromFile(FFile);
        // Deleting the first record, ID 1, makes ID 2 the current one, and that is the row edited
        // next.
        dataSet.First();
        dataSet.Delete();
        dataSet.Edit();
        dataSet.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("edited"));
        dataSet.Post();
        // Makes the file keep the change log along with the data, so the deleted row and the old
        // name are still in it. The import must apply the log instead of taking each stored row as
        // valid.
        dataSet.SetSaveChangeLog(true);
        dataSet.SaveToFile(file, dfXMLUTF8);
        dataSet.Close();
    }
    ASSERT_TRUE(ReadFile(file).contains("CHANGE_LOG"));
    EXPECT_TRUE(Import(file, amReplace)) << FManager.LogResult().Text().toStdString();
    const QStringList after = Snapshot();
    ASSERT_EQ(after.size(), RowCount - 1);
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("C|2|edited|")));
    // One row fewer than before: entry 0 is the edited ID 2, and from ID 3 on the rows are the
    // original ones.
    EXPECT_EQ(after.mid(1), FBefore.mid(2));
}

// A merge leaves a row whose every column equals the file's as it is, and writes the rest:
// each row that differs in any byte (a trailing blank, a zero's sign, a null) is written,
// a missing row inserted, a row the file does not hold kept.
TEST_F(DHVDbManagerDataPumpTest, AMergeWritesEveryRowThatDiffersInAnyByte)
{
    OpenOn({"CREATE TABLE M (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), "
            "AMOUNT DOUBLE PRECISION, CODE CHAR(6), DDAY DATE, PRIMARY KEY (CLASS, ID))"});
    // A fifth of the amounts are 0 and another fifth are negative zero, for example rows 5 and 6.
    // SQL compares the two as equal, so they test whether an import trusts equality alone.
    Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN "
                        "INSERT INTO M VALUES ('C', :I, 'nome ' || :I, DECODE(MOD(:I, 5), 0, 0, 1, -CAST(0 AS DOUBLE "
                        "PRECISION), :I * 0.5), 'K' || MOD(:I, 10), DATEADD(:I DAY TO DATE '2024-01-01')); I = I + 1; "
                        "END END"));
    const QString file = FPump + QStringLiteral("M.xml");
    FManager.ExportToClientDataSet(QStringLiteral("M"), file);
    // Added after the export, so the file does not know it. It belongs to the expected 301 rows
    // because a merge keeps such a row.
    Exec(QStringLiteral("INSERT INTO M VALUES ('D', 1, 'not in the file', 1.5, 'X', NULL)"));
    // ATAN2 with -1 gives about 3.14 for a zero and -3.14 for a negative zero, and OCTET_LENGTH
    // shows a trailing blank, two differences that the plain values would hide.
    const auto snapshot = [&] {
        return QueryRows(QStringLiteral("SELECT CLASS, ID, NAME, OCTET_LENGTH(NAME), ATAN2(AMOUNT, -1), CODE, DDAY "
                                        "FROM M ORDER BY CLASS, ID"));
    };
    const QStringList expected = snapshot();
    ASSERT_EQ(expected.size(), 301);
    ASSERT_TRUE(expected[0].contains(QStringLiteral("|-3.14"))) << expected[0].toStdString() << ": a negative zero";
    // Each statement makes a difference of another kind: signs, zeros' included, above 200,
    // trailing blanks, a null in a text and in a date, a shorter fixed-length code and 31 missing
    // rows.
    for (const char *change : {"UPDATE M SET AMOUNT = -AMOUNT WHERE ID > 200", "UPDATE M SET NAME = NAME || ' ' WHERE MOD(ID, 3) = 0",
                               "UPDATE M SET NAME = NULL WHERE ID = 7", "UPDATE M SET DDAY = NULL WHERE ID = 8",
                               "UPDATE M SET CODE = 'K' WHERE ID = 9", "DELETE FROM M WHERE ID BETWEEN 100 AND 130"})
        Exec(QString::fromLatin1(change));
    // Had the changes not shown in the snapshot, the comparison after the merge would prove
    // nothing.
    ASSERT_NE(snapshot(), expected);
    FManager.ClearResults();
    FManager.ImportFromClientDataSet(file, amMerge, nullptr, false);
    EXPECT_EQ(FManager.Errors(), 0) << FManager.LogResult().Text().toStdString();
    EXPECT_EQ(snapshot(), expected);
}

// Where leaving an equal row as it is could be seen, a merge writes every row of the file:
// a table with a trigger (it runs for each row), a text compared in a case-blind order, a
// blob, a column of a checked domain.
TEST_F(DHVDbManagerDataPumpTest, AMergeWritesEveryRowWhereSkippingOneWouldShow)
{
    // WRITES shows what happened in MT: the trigger sets it to the old value plus one, so after
    // one merge a row that was written has 1 and a skipped one would have 0.
    OpenOn({"CREATE TABLE MT (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), WRITES INTEGER, "
            "PRIMARY KEY (CLASS, ID))",
            "CREATE TRIGGER MT_WRITES FOR MT BEFORE UPDATE AS BEGIN NEW.WRITES = OLD.WRITES + 1; END",
            "CREATE TABLE MC (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40) COLLATE UNICODE_CI, "
            "WRITES INTEGER, PRIMARY KEY (CLASS, ID))",
            "CREATE TABLE MB (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME BLOB SUB_TYPE TEXT, "
            "WRITES INTEGER, PRIMARY KEY (CLASS, ID))",
            "CREATE DOMAIN SHORT_NAME AS VARCHAR(40) CHECK (CHAR_LENGTH(VALUE) < 8)",
            "CREATE TABLE MD (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), WRITES INTEGER, "
            "PRIMARY KEY (CLASS, ID))"});
    // Check counts the rows that are as they should be after the merge and must give 150 in each
    // case. For MC it compares under COLLATE UTF8, since the column's own order would accept 'NOME
    // 5' for 'nome 5'. In MD 'nome 99' has 7 characters and passes the domain's check, 'nome 100'
    // has 8 and is refused.
    const struct
    {
        const char *Table;
        const char *Change;
        const char *Check;
        bool Refused;
    } cases[] = {
        {"MT", nullptr, "SELECT COUNT(*) FROM MT WHERE WRITES = 1", false},
        {"MC", "UPDATE MC SET NAME = UPPER(NAME)", "SELECT COUNT(*) FROM MC WHERE NAME COLLATE UTF8 = 'nome ' || ID",
         false},
        {"MB", "UPDATE MB SET NAME = 'changed'", "SELECT COUNT(*) FROM MB WHERE NAME = 'nome ' || ID", false},
        // A domain's check is kept by every row the file writes, the equal ones too: the
        // long names written before the check came are refused.
        {"MD", "ALTER TABLE MD ALTER NAME TYPE SHORT_NAME", "SELECT COUNT(*) FROM MD WHERE WRITES = 0", true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Table);
        const QString table = QString::fromLatin1(test.Table);
        Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 150) DO BEGIN "
                            "INSERT INTO %1 VALUES ('C', :I, 'nome ' || :I, 0); I = I + 1; END END")
                 .arg(table));
        const QString file = FPump + table + QStringLiteral(".xml");
        FManager.ExportToClientDataSet(table, file);
        // MT needs no change: its rows equal the file's, which is the very case in which skipping
        // them would show.
        if (test.Change)
            Exec(QString::fromLatin1(test.Change));
        FManager.ClearResults();
        FManager.ImportFromClientDataSet(file, amMerge, nullptr, false);
        // The refused case expects an error but still 150 rows, because the merge is undone as a
        // whole.
        EXPECT_EQ(FManager.Errors() > 0, test.Refused) << FManager.LogResult().Text().toStdString();
        EXPECT_EQ(Scalar(QString::fromLatin1(test.Check)).toInt(), 150);
    }
}

// A merge into an empty table finds the rows it inserted before: a key the file holds twice
// is one row, the later one's, whatever unique key the table has, and without one.
TEST_F(DHVDbManagerDataPumpTest, AMergeIntoAnEmptyTableKeepsOneRowForAKeyTheFileHoldsTwice)
{
    // K2 is unique on ID alone. K3 takes NAME into its key, so the engine itself would accept a
    // second row with the same CLASS and ID, and in K0 nothing would refuse one: there the merge's
    // own lookup must find the first.
    OpenOn({"CREATE TABLE K0 (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40))",
            "CREATE TABLE K1 (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), PRIMARY KEY (CLASS, ID))",
            "CREATE TABLE K2 (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), UNIQUE (ID))",
            "CREATE TABLE K3 (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), UNIQUE (CLASS, ID, NAME))"});
    for (const char *table : {"K0", "K1", "K2", "K3"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        // The file holds ID 70 twice, the second time after ID 100, among many rows.
        const QString file =
            ExportWithRowAfter(name, "ID=\"100\"", "<ROW CLASS=\"C\" ID=\"70\" NAME=\"second\"/>");
        // The helper filled the table to make the file; emptied, it turns each row's first
        // appearance into an insert.
        Exec(QStringLiteral("DELETE FROM ") + name);
        FManager.ClearResults();
        FManager.ImportFromClientDataSet(file, amMerge, nullptr, false);
        EXPECT_EQ(FManager.Errors(), 0) << FManager.LogResult().Text().toStdString();
        EXPECT_EQ(Rows(name), 200);
        // LIST joins the names found under the key, so two rows would give both names while a
        // single one gives just "second".
        EXPECT_EQ(Text(QStringLiteral("SELECT LIST(NAME) FROM %1 WHERE ID = 70").arg(name)), QStringLiteral("second"));
        EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM %1 WHERE ID = 71").arg(name)), QStringLiteral("first 71"));
    }
}

// A text longer than its column is refused, never cut, and the table stays as it was,
// whether its bytes would fit the column's (the engine counts the characters) or not; a
// text of as many characters as the column holds goes in whatever its bytes.
TEST_F(DHVDbManagerDataPumpTest, ATextLongerThanItsColumnIsRefusedAndNeverCut)
{
    OpenOn({"CREATE TABLE W (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(10), PRIMARY KEY (CLASS, ID))",
            "CREATE TABLE WIDE (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(60), PRIMARY KEY (CLASS, ID))"});
    // Ten characters that take 20 bytes in UTF-8: they fill VARCHAR(10) exactly, so a limit
    // counted in bytes would refuse them without reason.
    const QString accents = QStringLiteral("\u00e8\u00e8\u00e8\u00e8\u00e8\u00e8\u00e8\u00e8\u00e8\u00e8");
    Exec(QStringLiteral("INSERT INTO WIDE VALUES ('C', 1, '%1')").arg(accents));
    for (const char *folder : {"fits", "chars", "bytes"})
        QDir(FPump).mkpath(QLatin1String(folder));
    // Exported while WIDE still has its one fitting row. The files are named W.xml in separate
    // folders, so that rows from the wider table are imported into the narrow one.
    FManager.ExportToClientDataSet(QStringLiteral("WIDE"), FPump + QStringLiteral("fits/W.xml"));
    for (int id = 2; id <= 150; ++id)
        Exec(QStringLiteral("INSERT INTO WIDE VALUES ('C', %1, 'row %1')").arg(id));
    // 12 characters are too many for the column, but their 12 bytes are within the 40 that ten
    // UTF-8 characters may need, so a limit in bytes alone would let them through.
    Exec(QStringLiteral("UPDATE WIDE SET NAME = 'twelve chars' WHERE ID = 90"));
    FManager.ExportToClientDataSet(QStringLiteral("WIDE"), FPump + QStringLiteral("chars/W.xml"));
    // 45 bytes exceed even those 40, which may be noticed at another point than the case before;
    // the result must be the same.
    Exec(QStringLiteral("UPDATE WIDE SET NAME = '%1' WHERE ID = 90").arg(QString(45, QLatin1Char('x'))));
    FManager.ExportToClientDataSet(QStringLiteral("WIDE"), FPump + QStringLiteral("bytes/W.xml"));
    FManager.ClearResults();
    FManager.ImportFromClientDataSet(FPump + QStringLiteral("fits/W.xml"), amAppend, nullptr, false);
    EXPECT_EQ(FManager.Errors(), 0) << FManager.LogResult().Text().toStdString();
    EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM W WHERE ID = 1")), accents);
    for (const char *folder : {"chars", "bytes"}) {
        for (TZBAppendMode mode : {amReplace, amMerge}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(folder)).arg(int(mode)).toStdString());
            FManager.ClearResults();
            FManager.ImportFromClientDataSet(FPump + QLatin1String(folder) + QStringLiteral("/W.xml"), mode, nullptr,
                                             false);
            EXPECT_GT(FManager.Errors(), 0);
            EXPECT_TRUE(FManager.LogResult().Text().contains(QStringLiteral("string right truncation")))
                << FManager.LogResult().Text().toStdString();
            // W still has the single row from the import that fitted, so neither the rows ahead of
            // the long text nor a shortened form of it have stayed.
            EXPECT_EQ(Rows(QStringLiteral("W")), 1);
            EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM W WHERE ID = 1")), accents);
        }
    }
}

// A replace leaves the table holding the file's rows, byte for byte: rows that differ are
// written (a key that finds its row with a trailing blank too), missing ones inserted, and
// rows the file does not hold deleted, while a row equal
// to the file's in every column is left as it is (it keeps the version that wrote it).
TEST_F(DHVDbManagerDataPumpTest, AReplaceGivesTheTableTheFilesRowsAndLeavesEqualOnesAsTheyAre)
{
    OpenOn({"CREATE TABLE R (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), "
            "AMOUNT DOUBLE PRECISION, CODE CHAR(6), PRIMARY KEY (CLASS, ID))"});
    Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN "
                        "INSERT INTO R VALUES ('C', :I, 'nome ' || :I, DECODE(MOD(:I, 5), 0, 0, 1, -CAST(0 AS DOUBLE "
                        "PRECISION), :I * 0.5), 'K' || MOD(:I, 10)); I = I + 1; END END"));
    const QString file = FPump + QStringLiteral("R.xml");
    FManager.ExportToClientDataSet(QStringLiteral("R"), file);
    const auto snapshot = [&] {
        // The length of CLASS is listed beside its value because 'C' and 'C ' are equal to the
        // engine and a difference between them is easy to miss.
        return QueryRows(QStringLiteral("SELECT CLASS, OCTET_LENGTH(CLASS) AS CLASS_BYTES, ID, NAME, OCTET_LENGTH(NAME), "
                                        "ATAN2(AMOUNT, -1), CODE FROM R ORDER BY ID"));
    };
    const QStringList expected = snapshot();
    ASSERT_EQ(expected.size(), 300);
    // Row 8 leaves the file's keys under class D, so it must be deleted and C/8 inserted. IDs 1000
    // and -5 lie beyond both ends of the file's range, so rows it lacks are found on either side.
    for (const char *change : {"UPDATE R SET AMOUNT = -AMOUNT WHERE ID > 200", "UPDATE R SET NAME = NAME || ' ' WHERE ID = 3",
                               "UPDATE R SET NAME = NULL WHERE ID = 7", "UPDATE R SET CLASS = 'D' WHERE ID = 8",
                               "UPDATE R SET CLASS = 'C ' WHERE ID IN (9, 290)",
                               "DELETE FROM R WHERE ID BETWEEN 100 AND 130",
                               "INSERT INTO R VALUES ('C', 1000, 'not in the file', 1, 'X')",
                               "INSERT INTO R VALUES ('C', -5, 'nor this one', 2, 'Y')"})
        Exec(QString::fromLatin1(change));
    // Rows with a zero are written whatever it is (equality does not tell its sign).
    const QString unchangedVersion = QStringLiteral("SELECT LIST(DISTINCT RDB$RECORD_VERSION) FROM R WHERE ID BETWEEN 10 "
                                                    "AND 90 AND MOD(ID, 5) > 1");
    // RDB$RECORD_VERSION changes whenever a row is written, even with equal values. None of the
    // changes above touches IDs 10 to 90, so an unchanged list after the replace shows that those
    // rows were not written again.
    const QString before = Text(unchangedVersion);
    ASSERT_NE(snapshot(), expected);
    FManager.ClearResults();
    EXPECT_TRUE(FManager.ImportFromClientDataSet(file, amReplace, nullptr, false));
    EXPECT_EQ(FManager.Errors(), 0) << FManager.LogResult().Text().toStdString();
    EXPECT_EQ(snapshot(), expected);
    EXPECT_EQ(Text(unchangedVersion), before);

    // Every row of the table not in the file, down to an empty file's.
    Exec(QStringLiteral("DELETE FROM R WHERE ID > 1"));
    FManager.ExportToClientDataSet(QStringLiteral("R"), file);
    // Now the file holds ID 1 and the table ID 2: one row to insert and one to delete, with none
    // in common.
    Exec(QStringLiteral("UPDATE R SET ID = 2"));
    EXPECT_TRUE(FManager.ImportFromClientDataSet(file, amReplace, nullptr, false));
    EXPECT_EQ(FManager.Errors(), 0) << FManager.LogResult().Text().toStdString();
    EXPECT_EQ(snapshot(), expected.mid(0, 1));
    Exec(QStringLiteral("DELETE FROM R"));
    // A packet with columns but no rows. Replacing with it must empty the table instead of being
    // taken as nothing to do.
    FManager.ExportToClientDataSet(QStringLiteral("R"), file);
    Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 200) DO BEGIN "
                        "INSERT INTO R (CLASS, ID) VALUES ('C', :I); I = I + 1; END END"));
    EXPECT_TRUE(FManager.ImportFromClientDataSet(file, amReplace, nullptr, false));
    EXPECT_EQ(FManager.Errors(), 0) << FManager.LogResult().Text().toStdString();
    EXPECT_EQ(Rows(QStringLiteral("R")), 0);
}

// A replace of a file that holds a key twice is refused in the engine's words, the file's
// insert logged, and the table stays as it was: the second row in the same block as the
// first or far after it, the key in the table before or new.
TEST_F(DHVDbManagerDataPumpTest, AReplaceOfAKeyTheFileHoldsTwiceIsRefused)
{
    // R3 differs from R2 in a trigger that assigns NAME to itself. It alters no value, but the
    // refusal must be the same for a table that has one.
    OpenOn({"CREATE TABLE R2 (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), PRIMARY KEY (CLASS, ID))",
            "CREATE TABLE R3 (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), PRIMARY KEY (CLASS, ID))",
            "CREATE TRIGGER R3_NAME FOR R3 BEFORE INSERT AS BEGIN NEW.NAME = NEW.NAME; END"});
    const struct
    {
        const char *Table;
        // The row the file holds again, right after the row it follows.
        const char *After;
        const char *Again;
    } cases[] = {
        {"R2", "ID=\"71\"", "<ROW CLASS=\"C\" ID=\"70\" NAME=\"second\"/>"},
        {"R2", "ID=\"190\"", "<ROW CLASS=\"C\" ID=\"5\" NAME=\"second\"/>"},
        {"R2", "ID=\"190\"", "<ROW CLASS=\"N\" ID=\"1\" NAME=\"new\"/><ROW CLASS=\"N\" ID=\"1\" NAME=\"new\"/>"},
        // The same row twice, equal to the table's: neither needs a statement.
        {"R2", "ID=\"5\"", "<ROW CLASS=\"C\" ID=\"5\" NAME=\"first 5\"/>"},
        {"R2", "ID=\"190\"", "<ROW CLASS=\"C\" ID=\"7\" NAME=\"first 7\"/>"},
        {"R3", "ID=\"190\"", "<ROW CLASS=\"C\" ID=\"5\" NAME=\"second\"/>"},
    };
    for (const auto &test : cases) {
        const QString table = QString::fromLatin1(test.Table);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(table, QLatin1String(test.Again)).toStdString());
        const QString file = ExportWithRowAfter(table, test.After, test.Again);
        // A difference that a replace would write: if part of the failed import stayed, row 150
        // would read 'first 150' again.
        Exec(QStringLiteral("UPDATE %1 SET NAME = 'changed' WHERE ID = 150").arg(table));
        const QStringList unchanged = QueryRows(QStringLiteral("SELECT * FROM %1 ORDER BY CLASS, ID").arg(table));
        FManager.ClearResults();
        FManager.ImportFromClientDataSet(file, amReplace, nullptr, false);
        EXPECT_GT(FManager.Errors(), 0);
        EXPECT_EQ(QueryRows(QStringLiteral("SELECT * FROM %1 ORDER BY CLASS, ID").arg(table)), unchanged);
        const TStringList &log = FManager.LogResult();
        ASSERT_EQ(log.Count(), 3) << log.Text().toStdString();
        // The message must be the engine's own for a broken key, even when the repeated row equals
        // the table's and would need no insert by itself.
        EXPECT_TRUE(log[1].contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"))) << log[1].toStdString();
        EXPECT_TRUE(log[2].startsWith(QStringLiteral("INSERT INTO ") + table)) << log[2].toStdString();
        EXPECT_TRUE(log[2].contains(QStringLiteral(":CLASS")));
    }
}

// A replace reads the table once and finds there the rows the file holds unchanged, with no
// lookup of each by its key, whatever their order in the file (a fixed-length text as the
// table pads it, nulls, exact numbers and dates among them); rows that differ are still
// looked up and written.
TEST_F(DHVDbManagerDataPumpTest, AReplaceFindsTheRowsTheFileHoldsUnchangedWithoutLookingEachUp)
{
    constexpr int RowCount = 2000;
    OpenOn({"CREATE TABLE R4 (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), CODE CHAR(6), "
            "AMOUNT NUMERIC(12, 2), DUE DATE, PRIMARY KEY (CLASS, ID))"});
    // The loop ends on inequality so that it can run both ways: 1, 2001, 1 counts up from 1 to
    // 2000, and 2000, 0, -1 counts down from 2000 to 1. The end must be hit exactly, or the loop
    // would not stop.
    const QString fill = QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <> %2) DO BEGIN INSERT INTO R4 VALUES ('C', :I, "
        "IIF(MOD(:I, 7) = 0, NULL, 'nome ' || :I), IIF(MOD(:I, 11) = 0, NULL, 'K' || MOD(:I, 10)), :I * 1.25, "
        "DATEADD(:I DAY TO DATE '2026-01-01')); I = I + %3; END END");
    Exec(fill.arg(1).arg(RowCount + 1).arg(1));
    const QString file = FPump + QStringLiteral("R4.xml");
    FManager.ExportToClientDataSet(QStringLiteral("R4"), file);
    const QString select = QStringLiteral("SELECT CLASS, ID, NAME, CODE, OCTET_LENGTH(CODE), AMOUNT, DUE FROM R4 ORDER BY ID");
    const QStringList expected = QueryRows(select);
    ASSERT_EQ(expected.size(), RowCount);
    const struct
    {
        const char *Title;
        // What makes the table differ from the file before the replace, if anything.
        QString Change;
        // Whether the rows are looked up one by one.
        bool LookedUp;
    } cases[] = {
        {"the file's rows in the table's order", QString(), false},
        {"the table's rows in the opposite order",
         QStringLiteral("DELETE FROM R4;\n") + fill.arg(RowCount).arg(0).arg(-1), false},
        {"every row changed", QStringLiteral("UPDATE R4 SET AMOUNT = AMOUNT + 1"), true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Title);
        // The separator includes the line break, so the semicolons inside the block do not split
        // it. Skipping empty parts makes an empty Change run no statement.
        for (const QString &statement : test.Change.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            Exec(statement);
        // Taken after the change, so the reads it needed do not count towards the replace.
        const qint64 before = IndexReads();
        FManager.ClearResults();
        EXPECT_TRUE(FManager.ImportFromClientDataSet(file, amReplace, nullptr, false));
        EXPECT_EQ(FManager.Errors(), 0) << FManager.LogResult().Text().toStdString();
        const qint64 reads = IndexReads() - before;
        // Opening the file and reading the catalogue take some hundreds of reads, looking each
        // row up at least one a row.
        if (test.LookedUp)
            EXPECT_GE(reads, RowCount);
        else
            EXPECT_LT(reads, RowCount / 2);
        // The rows are compared in each case, because a low number of reads would also result from
        // an import that did nothing.
        EXPECT_EQ(QueryRows(select), expected);
    }
}

// A row found equal and left as it is may be deleted by another connection before the
// replace ends: the replace is refused, saying so, rather than leave the table without a
// row of the file.
TEST_F(DHVDbManagerDataPumpTest, AReplaceIsRefusedWhenAnotherConnectionDeletesARowItLeftAsItWas)
{
    OpenOn({"CREATE TABLE R5 (CLASS VARCHAR(20) NOT NULL, ID INTEGER NOT NULL, NAME VARCHAR(40), PRIMARY KEY (CLASS, ID))"});
    // The empty last argument inserts nothing, so the helper serves here to fill and export the
    // table.
    const QString file = ExportWithRowAfter(QStringLiteral("R5"), "ID=\"1\"", "");
    // Gives the replace 50 rows that it must write and that have to be 'changed' again after the
    // refusal.
    Exec(QStringLiteral("UPDATE R5 SET NAME = 'changed' WHERE ID > 150"));
    TZBClientDataSet dataSet;
    dataSet.LoadFromFile(file);
    dataSet.First();
    int scrolled = 0;
    // Set after First(), so the count covers the import's own steps through the rows. At the
    // 100th, row 3 has long been passed as equal, and the other connection can delete it.
    dataSet.AfterScroll = [&](TDataSet *) {
        if (++scrolled == 100)
            RunOnDatabase(FDatabaseFile, {"DELETE FROM R5 WHERE ID = 3"});
    };
    FManager.ClearResults();
    // Calls the import on a dataset directly instead of naming a file, which lets the test hook
    // into the walk through the rows.
    EXPECT_FALSE(FManager.ImportDataSetRows(QStringLiteral("R5"), &dataSet, nullptr, amReplace));
    // 199 rows, since the deletion by the other connection is that connection's own and stays. The
    // import's work is undone: the 50 rows still read 'changed'.
    EXPECT_EQ(Rows(QStringLiteral("R5")), 199);
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM R5 WHERE NAME = 'changed'")), QStringLiteral("50"));
    EXPECT_TRUE(FManager.LogResult().Text().contains(
        QStringLiteral("Rows of table \"R5\" were deleted by another connection during the import: nothing "
                       "of the file was imported")))
        << FManager.LogResult().Text().toStdString();
}

// Where keeping equal rows could be seen, a replace deletes every row and inserts the
// file's: a column the file lacks takes its default, two rows may swap the values of a
// unique key, the rows of a table that refers to the replaced one go with its rows, or
// hold them and the replace is refused.
TEST_F(DHVDbManagerDataPumpTest, AReplaceDeletesEveryRowWhereKeepingEqualOnesWouldShow)
{
    // The two pairs differ in their foreign key: RC's rows go with the parent row, while RM's hold
    // it, so the same deletion succeeds for RP and fails for RN.
    OpenOn({"CREATE TABLE RD (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))",
            "CREATE TABLE RU (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10) NOT NULL UNIQUE)",
            "CREATE TABLE RP (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))",
            "CREATE TABLE RC (ID INTEGER NOT NULL PRIMARY KEY, PARENT INTEGER REFERENCES RP ON DELETE CASCADE)",
            "CREATE TABLE RN (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))",
            "CREATE TABLE RM (ID INTEGER NOT NULL PRIMARY KEY, PARENT INTEGER REFERENCES RN)"});
    // In RU the changes pass through 'c0' because CODE is unique, and end with row 1 holding c2
    // and row 2 holding c1. The file wants them the other way round, and updating row 1 to c1
    // alone would clash with row 2.
    const struct
    {
        const char *Table;
        const char *Fill;
        // Run after the export, " ; " between statements: what a replace must undo.
        const char *Change;
        const char *Check;
        const char *Expected;
    } cases[] = {
        {"RD", "INSERT INTO RD VALUES (:I, 'n' || :I)", "ALTER TABLE RD ADD EXTRA VARCHAR(10) DEFAULT 'new' ; UPDATE RD SET EXTRA = 'old'",
         "SELECT COUNT(*) FROM RD WHERE EXTRA = 'new'", "150"},
        {"RU", "INSERT INTO RU VALUES (:I, 'c' || :I)",
         "UPDATE RU SET CODE = 'c0' WHERE ID = 1 ; UPDATE RU SET CODE = 'c1' WHERE ID = 2 ; "
         "UPDATE RU SET CODE = 'c2' WHERE ID = 1",
         "SELECT CODE FROM RU WHERE ID = 1", "c1"},
        {"RP", "INSERT INTO RP VALUES (:I, 'n' || :I)", "INSERT INTO RC VALUES (1, 3)",
         "SELECT COUNT(*) FROM RC", "0"},
    };
    for (const auto &test : cases) {
        const QString table = QString::fromLatin1(test.Table);
        SCOPED_TRACE(test.Table);
        Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 150) DO BEGIN %1; I = I + 1; "
                            "END END")
                 .arg(QLatin1String(test.Fill)));
        const QString file = FPump + table + QStringLiteral(".xml");
        FManager.ExportToClientDataSet(table, file);
        // The statements are split at a semicolon with a blank on both sides, so a Change must
        // keep this form between its parts.
        for (const QString &change : QString::fromLatin1(test.Change).split(QStringLiteral(" ; ")))
            Exec(change);
        FManager.ClearResults();
        EXPECT_TRUE(FManager.ImportFromClientDataSet(file, amReplace, nullptr, false));
        EXPECT_EQ(FManager.Errors(), 0) << FManager.LogResult().Text().toStdString();
        // For RD 150 rows with 'new' mean that they were inserted afresh: rows kept from before
        // would still have 'old', as the file has no EXTRA to set. For RP the cascade has removed
        // the one row of RC.
        EXPECT_EQ(Text(QString::fromLatin1(test.Check)), QString::fromLatin1(test.Expected));
        EXPECT_EQ(Rows(table), 150);
    }
    // A row another table refers to cannot be deleted: the replace is refused.
    Exec(QStringLiteral("INSERT INTO RN VALUES (1, 'one')"));
    FManager.ExportToClientDataSet(QStringLiteral("RN"), FPump + QStringLiteral("RN.xml"));
    // Inserted after the export, so the file equals RN and keeping its row would have gone
    // unnoticed; the refusal shows that the deletion was really tried.
    Exec(QStringLiteral("INSERT INTO RM VALUES (1, 1)"));
    FManager.ClearResults();
    FManager.ImportFromClientDataSet(FPump + QStringLiteral("RN.xml"), amReplace, nullptr, false);
    EXPECT_GT(FManager.Errors(), 0);
    EXPECT_TRUE(FManager.LogResult().Text().contains(QStringLiteral("FOREIGN KEY")))
        << FManager.LogResult().Text().toStdString();
    EXPECT_EQ(Rows(QStringLiteral("RM")), 1);
}

TEST(DHVDbManagerDataPumpFormat, NexusDBGetsPlainXMLAndTheOthersUTF8)
{
    // The format depends on the kind of database alone, so this test needs neither the fixture nor
    // an open connection.
    EXPECT_EQ(DataPumpPacketFormat(TSQLNexusDB), dfXML);
    for (TSQLType kind : {TSQLFirebird, TSQLMsSQL, TSQLOracle, TSQLDb2})
        EXPECT_EQ(DataPumpPacketFormat(kind), dfXMLUTF8);
}
