// The structure window of a copy of the demo dictionary whose connection definition names
// the Firebird server that the test process runs: the database made on the server, its
// tables created, verified, upgraded and moved through the data pump as a team does it, and
// what the window says when the server refuses or goes away.

#include "FDBStructureEnt.h"

#include "DDBStructureFireDAC.h"
#include "DHVWorkbench.h"
#include "Exceptions.h"
#include "FDConnection.h"
#include "FDConnectionDefs.h"
#include "FLogResult.h"
#include "FLogin.h"
#include "FileDialogs.h"
#include "ZBDbLib.h"
#include "FProgressForm.h"
#include "FirebirdTestServer.h"
#include "FormTestSupport.h"
#include "MainWindowFixture.h"
#include "Menus.h"
#include "ToolBars.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBWin32.h"
#include "ZBXButtons.h"
#include "ZBXComCtrls.h"
#include "ZBXCtrls.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Runs the structure window against a server database, from login through creating, verifying and
// upgrading tables to exporting and importing them. The base fixture supplies the demo folder and
// Module; this one writes the definition, opens the repository and shows the window, and the
// database itself comes into being at the first connect. Modal forms are answered from a queue
// filled beforehand, and error boxes are collected as text, so helpers such as ConnectWith and
// Import can return what the user would have read. A second fixture adds created tables and a
// fixed export file, and a watcher thread stops the server in the middle of an import.
class StructureWindowOnServer : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // Stands before the base SetUp, so a skipped test has no Module, which is how TearDown
        // recognises it.
        HV_REQUIRE_FIREBIRD_SERVER();
        MainWindowTest::SetUp();
        InitializeZBWin32();
        DDBStructureFireDACInitialize();
        // These three are global pointers that the program's code uses; they are made before the
        // structure window and deleted after it.
        fmProgressForm = CreateForm<TfmProgressForm>(nullptr);
        fmLogResult = CreateForm<TfmLogResult>(nullptr);
        fmLoginDB = CreateForm<TfmLoginDB>(nullptr);
        static int serial = 0;
        // Only the path is chosen here. No file exists until CreateDatabase=Yes in the definition
        // makes it at the first connect.
        database = server().DatabasePath(QStringLiteral("demo%1.fdb").arg(++serial));
        // As a team writes it: the server and its port, the user; the password is asked.
        DefineDemo(QStringLiteral("Server=127.0.0.1/%1\r\nDatabase=%2\r\nUser_Name=SYSDBA\r\nCreateDatabase=Yes\r\n")
                       .arg(server().Port())
                       .arg(database));
        Module->SetDictionaryDir(DemoFolder());
        Module->OpenXMLRepository(DemoFolder());
        // Collects the text of error boxes instead of showing them, which would block the test. It
        // holds this fixture's address, so TearDown has to take it out again.
        Application->SetErrorBoxExecutor([this](const QString &, const QString &text) { errorBoxes << text; });
        Structure.reset(CreateForm<TfmDBStructureEnt>(nullptr));
        Structure->Show();
    }
    void TearDown() override
    {
        // A case skipped for want of the server never set the window up.
        if (!Module)
            return;
        // The window goes first, while the forms, the manager and the repository it works with
        // still exist.
        Structure.reset();
        delete fmLoginDB;
        delete fmLogResult;
        delete fmProgressForm;
        FDManager().Close();
        FDManager().SetConnectionDefFileName(QString());
        // The login event and the error box executor, like the definition file name, belong to the
        // process and would otherwise stay set for the next test.
        SetFDDefaultLoginEvent({});
        Application->SetErrorBoxExecutor({});
        DDBStructureFireDACFinalize();
        FinalizeZBWin32();
        Module->CloseXMLRepository();
        MainWindowTest::TearDown();
        // The server is shared by the tests, and one of them stops it. If that test fails before
        // its own restart, the next one still finds a running server.
        if (!server().Running())
            server().Start();
    }

    static TFirebirdTestServer &server() { return TFirebirdTestServer::Instance(); }

    void DefineDemo(const QString &lines)
    {
        // The same file is named twice, by its full path, where DemoFolder() ends in a slash, and
        // relative to Folder. It is removed first, so the definition consists of [Demo] and these
        // lines alone.
        QFile::remove(DemoFolder() + QStringLiteral("FDconnections.ini"));
        Folder.Write(QStringLiteral("Demo/FDconnections.ini"),
                     (QStringLiteral("[Demo]\r\nDriverID=FB\r\n") + lines).toUtf8());
    }
    // Connects through the login dialog, typing the password; answers the error shown.
    QString ConnectWith(const QString &password)
    {
        // Queued before the connect, which waits inside the modal login. The cast is to a
        // reference, so a form other than the login throws instead of being filled in wrongly.
        AnswerNextModalForm([password](TCustomForm &form) {
            auto &login = dynamic_cast<TfmLoginDB &>(form);
            login.edPassword->SetText(password);
            login.btOK->Click();
        });
        // Drops the errors of earlier attempts, so the text returned belongs to this one.
        errorBoxes.clear();
        try {
            Structure->OpenDBExecute(Structure.get());
        } catch (const Exception &error) {
            // The command is called directly, with no message loop around it to catch the
            // exception. Handing it to the application sends it to the executor that fills
            // errorBoxes.
            Application->HandleException(error);
        }
        return errorBoxes.join(QLatin1Char('\n'));
    }
    void Connect()
    {
        // Both are checked: no error was shown, and the window regards itself as connected.
        ASSERT_EQ(ConnectWith(server().Password()), QString());
        ASSERT_TRUE(Structure->Connected());
    }
    // The window's own connection. The reference ends with the window, so it is fetched anew at
    // each use and not kept across Structure.reset().
    TZBFDConnection &Sql() { return *Structure->dmHVDbManager->SQLMetaData; }
    int Rows(const QString &table) { return Sql().ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    void Exec(const char *statement)
    {
        try {
            Sql().ExecSQL(QLatin1String(statement));
        } catch (const Exception &error) {
            // Records the failure with its statement and lets the test go on.
            ADD_FAILURE() << statement << ": " << error.Message().toStdString();
        }
    }
    Vcl::TMenuItem *MenuItem(const QString &action) { return MenuItemOf(*Structure, action); }
    void Press(const QString &action) { PressToolButton(*Structure, action); }
    // Runs the operation on the whole database, its confirmation answered Yes; answers
    // the lines of the log it showed, if any.
    QStringList RunWhole(TDBOperation operation)
    {
        // The active page decides the scope of an operation: on this page it covers the whole
        // database, on the tables' page the selected table.
        Structure->pcDatabase->SetActivePage(Structure->tsRiepilogo);
        TSeenLog log;
        // Both answers are queued before the operation starts, since the confirmation and the log
        // are modal.
        AnswerMessageBox(mbYes);
        AnswerLogViewer(log);
        try {
            Structure->RunOperation(operation);
        } catch (const Exception &error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
        // An operation that shows no log leaves its answer in the queue, where it would be given
        // to some later form.
        DiscardModalAnswers();
        return log.Lines;
    }
    // Picks out the complaints by their wording, so an empty result means that the verify found
    // nothing to report.
    static QStringList ErrorLines(const QStringList &log)
    {
        QStringList errors;
        for (const QString &line : log)
            if (line.startsWith(QLatin1String("ERROR")) || line.contains(QLatin1String("differs"))
                || line.contains(QLatin1String("not found")))
                errors << line;
        return errors;
    }
    // The declared length of a text column.
    int Length(const char *table, const char *column)
    {
        // RDB$RELATION_FIELDS gives the column's domain and RDB$FIELDS its length.
        // RDB$CHARACTER_LENGTH counts characters; the length in bytes would be 80 for 20
        // characters in UTF8. Names must be passed in capitals, as the system tables store them.
        return Sql()
            .ExecSQLScalar(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                          "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%1' "
                                          "AND RF.RDB$FIELD_NAME = '%2'")
                               .arg(QLatin1String(table), QLatin1String(column)))
            .toInt();
    }

    QString database;
    // Filled by the executor set in SetUp, cleared by ConnectWith and Import before they act.
    QStringList errorBoxes;
    // Tests replace it to get a window that starts afresh, and then have to connect again.
    std::unique_ptr<TfmDBStructureEnt> Structure;
};

} // namespace

TEST_F(StructureWindowOnServer, MakesTheDemoDatabaseOnTheServerVerifiesItCleanAndUpgradesItKeepingEveryRow)
{
    Connect();
    EXPECT_EQ(Sql()
                  .ExecSQLScalar(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                                "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                  .toString()
                  .trimmed(),
              QStringLiteral("TCPv4"));
    // The log is used only to explain a failure; the error count is what decides.
    const QStringList created = RunWhole(TDBOperation::Create);
    EXPECT_EQ(Structure->dmHVDbManager->Errors(), 0) << created.join(QLatin1Char('\n')).toStdString();
    const QStringList verified = RunWhole(TDBOperation::Verify);
    EXPECT_EQ(ErrorLines(verified), QStringList()) << verified.join(QLatin1Char('\n')).toStdString();

    // These three rows have to survive the upgrade further down.
    Exec("INSERT INTO PRODUCT (CLASS, ID, DX, CODE, UNITPRICE) VALUES ('TProduct', 'P1', 'Bolt', 'B-1', 1.25)");
    Exec("INSERT INTO PRODUCT (CLASS, ID, DX, CODE, UNITPRICE) VALUES ('TProduct', 'P2', 'Nut', 'N-2', 0.10)");
    Exec("INSERT INTO CUSTOMER (CLASS, ID, DX, CODE) VALUES ('TCustomer', 'K1', 'Rossi', 'C1')");
    // The starting length, so that the 30 found after the upgrade is known to come from it.
    EXPECT_EQ(Length("PRODUCT", "CODE"), 20);

    // The dictionary changes: the product code grows.
    Structure.reset();
    // Closed before the class file is rewritten and opened again afterwards, so the new window
    // works from the changed dictionary.
    Module->CloseXMLRepository();
    const QString productFile = DemoFolder() + QStringLiteral("XMLClasses/TDictTable.TProduct.1.xml");
    QByteArray product = Folder.Read(QStringLiteral("Demo/XMLClasses/TDictTable.TProduct.1.xml"));
    const qsizetype code = product.indexOf("<FldPhName>CODE</FldPhName>");
    // Searches backwards from the CODE name, because a field's length stands before its name in
    // the file. This changes the length of CODE and leaves other fields of length 20 alone.
    const qsizetype length = product.lastIndexOf("<FldLen>20</FldLen>", code);
    ASSERT_GT(length, 0);
    // sizeof counts the terminating zero as well: 20 less 1 gives the 19 bytes of the tag. The new
    // tag is equally long, so the rest of the file does not move.
    product.replace(length, qsizetype(sizeof "<FldLen>20</FldLen>") - 1, "<FldLen>30</FldLen>");
    Folder.Write(QStringLiteral("Demo/XMLClasses/TDictTable.TProduct.1.xml"), product);
    ASSERT_TRUE(QFile::exists(productFile));
    Module->OpenXMLRepository(DemoFolder());
    Structure.reset(CreateForm<TfmDBStructureEnt>(nullptr));
    Structure->Show();
    Connect();

    // The dictionary now says 30 while the database still has 20, so the verify must mention CODE.
    // A silent verify here would make the clean one at the end worthless.
    const QStringList before = RunWhole(TDBOperation::Verify);
    EXPECT_TRUE(before.join(QLatin1Char('\n')).contains(QLatin1String("CODE"))) << before.join(QLatin1Char('\n')).toStdString();
    // The same operation that made the tables now meets existing ones and has to alter them
    // without losing their rows.
    const QStringList upgraded = RunWhole(TDBOperation::Create);
    EXPECT_EQ(Structure->dmHVDbManager->Errors(), 0) << upgraded.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Length("PRODUCT", "CODE"), 30);
    EXPECT_EQ(Rows(QStringLiteral("PRODUCT")), 2);
    EXPECT_EQ(Rows(QStringLiteral("CUSTOMER")), 1);
    // Checks the values, not just the number of rows. The price column keeps four decimals, so
    // 1.25 reads back as 1.2500 and 0.10 as 0.1000.
    EXPECT_EQ(Sql().ExecSQLScalar(QStringLiteral("SELECT LIST(CODE || '=' || UNITPRICE, ' ') FROM "
                                                 "(SELECT CODE, UNITPRICE FROM PRODUCT ORDER BY ID)"))
                  .toString(),
              QStringLiteral("B-1=1.2500 N-2=0.1000"));
    const QStringList after = RunWhole(TDBOperation::Verify);
    EXPECT_EQ(ErrorLines(after), QStringList()) << after.join(QLatin1Char('\n')).toStdString();

    // Another client of the server sees what the program committed.
    const TIsqlRun isql = server().Isql(database, QStringLiteral("SELECT COUNT(*) AS N FROM PRODUCT;\n"));
    ASSERT_TRUE(isql.Clean()) << isql.Report();
    EXPECT_TRUE(isql.Output.contains(QLatin1String("2"))) << isql.Report();
}

TEST_F(StructureWindowOnServer, AWrongPasswordNamesUserAndServerAndTheWindowStaysUnconnected)
{
    // Includes a semicolon, a common delimiter in connection strings.
    const QString wrong = QStringLiteral("NotThe;Password");
    const QString said = ConnectWith(wrong);
    EXPECT_FALSE(Structure->Connected());
    EXPECT_TRUE(said.contains(QLatin1String("SYSDBA"))) << said.toStdString();
    EXPECT_TRUE(said.contains(server().ServerName())) << said.toStdString();
    EXPECT_FALSE(said.contains(wrong)) << said.toStdString();
    // The operation log is a second place where the password could have been written.
    EXPECT_FALSE(Structure->dmHVDbManager->LogResult().Text().contains(wrong));
    // The user types it again, right this time.
    Connect();
}

TEST_F(StructureWindowOnServer, AServerThatIsNotRunningIsSaidWithinSecondsNamingHostAndPort)
{
    const int port = UnusedLocalPort();
    // Replaces the definition from SetUp. The window is already open but not yet connected, and
    // the message expected below carries the new port.
    DefineDemo(QStringLiteral("Server=127.0.0.1\r\nPort=%1\r\nDatabase=%2\r\nUser_Name=SYSDBA\r\nPassword=%3\r\n")
                   .arg(port)
                   .arg(database, server().Password()));
    QElapsedTimer clock;
    clock.start();
    // The window asks for the login whatever the definition holds: the user confirms it.
    const QString said = ConnectWith(server().Password());
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(Structure->Connected());
    // The definition gives host and port as separate entries; the message joins them with a slash.
    EXPECT_TRUE(said.contains(QStringLiteral("127.0.0.1/%1").arg(port))) << said.toStdString();
    // The password was both in the definition and typed into the dialog, and must not come back
    // from either.
    EXPECT_FALSE(said.contains(server().Password())) << said.toStdString();
}

namespace {

// The rows of PRODUCT, ordered, as one text.
constexpr const char ProductRows[] =
    "SELECT COALESCE(LIST(ID || ':' || DX || ':' || CODE, ' '), '') FROM (SELECT ID, DX, CODE FROM PRODUCT ORDER BY ID)";

// Starts each test connected, with the tables created and empty, and with file dialogs that answer
// with one fixed path, so that Export writes the file Import then reads.
class DataPumpOnServer : public StructureWindowOnServer
{
protected:
    void SetUp() override
    {
        StructureWindowOnServer::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        Connect();
        RunWhole(TDBOperation::Create);
        ASSERT_EQ(Structure->dmHVDbManager->Errors(), 0);
        file = DemoFolder() + QStringLiteral("DataPump/PRODUCT.xml");
        // Answers the dialogs of export and import alike, as if the user had accepted this path.
        // It refers to a member of this fixture, so TearDown removes it.
        SetFileDialogExecutor([this](const TFileDialogRequest &) { return TFileDialogAnswer{true, {file}, 0}; });
    }
    void TearDown() override
    {
        SetFileDialogExecutor({});
        StructureWindowOnServer::TearDown();
    }
    // Gives text such as P1:Bolt:B-1 P2:Nut:N-2, and an empty text for an empty table, where LIST
    // alone would give null.
    QString Products() { return Sql().ExecSQLScalar(QLatin1String(ProductRows)).toString(); }
    // The table commands act on one table on the tables' page only.
    void SelectProduct()
    {
        Structure->pcDatabase->SetActivePage(Structure->tsStrutture);
        // Moves the list's cursor to PRODUCT, the row that the table commands take as their table.
        ASSERT_TRUE(Structure->dmHVDbManager->tbTabelle->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("PRODUCT"), {}));
    }
    void Export()
    {
        SelectProduct();
        TSeenBox said;
        AnswerMessageBox(mbOK, &said);
        Structure->Action(QStringLiteral("actnExportTable"))->Execute();
        // said stays empty when no box appears, so this also fails if the export ends silently.
        EXPECT_EQ(said.Text, QStringLiteral("Export File \"%1\" complete!").arg(file));
    }
    // How an import ends: the box saying so, or an error.
    enum class TImportEnd { Complete, NothingImported, Error };
    // Imports the file in the mode through the window; answers the box or the error it showed.
    QString Import(TZBAppendMode mode, TImportEnd end = TImportEnd::Complete)
    {
        // Two of the ends show a box. For Error no answer is queued, since it would be left over
        // for a later box.
        const bool completes = end != TImportEnd::Error;
        SelectProduct();
        // Takes the place of the user's choice of mode. The mode is captured by value because the
        // window keeps the chooser after this method has returned.
        Structure->ImportModeChooser = [mode](TZBAppendMode &chosen) {
            chosen = mode;
            return true;
        };
        TSeenBox said;
        if (completes)
            AnswerMessageBox(mbOK, &said);
        errorBoxes.clear();
        try {
            Structure->Action(QStringLiteral("actnImportTable"))->Execute();
        } catch (const Exception &error) {
            // Sends the error the way the running program would, into errorBoxes, from where it is
            // returned.
            Application->HandleException(error);
        }
        if (end == TImportEnd::Complete)
            EXPECT_EQ(said.Text, QStringLiteral("Import File \"%1\" complete!").arg(file));
        if (end == TImportEnd::NothingImported)
            EXPECT_EQ(said.Text, QStringLiteral("Table \"PRODUCT\" is not empty: nothing was imported"));
        return errorBoxes.join(QLatin1Char('\n'));
    }

    QString file;
};

} // namespace

TEST_F(DataPumpOnServer, ATableGoesToItsFileAndComesBackInEveryMode)
{
    Exec("INSERT INTO PRODUCT (CLASS, ID, DX, CODE) VALUES ('TProduct', 'P1', 'Bolt', 'B-1')");
    Exec("INSERT INTO PRODUCT (CLASS, ID, DX, CODE) VALUES ('TProduct', 'P2', 'Nut', 'N-2')");
    Exec("INSERT INTO PRODUCT (CLASS, ID, DX, CODE) VALUES ('TProduct', 'P3', 'Washer', 'W-3')");
    // The state in the file, P1:Bolt:B-1 P2:Nut:N-2 P3:Washer:W-3, which most cases have to
    // restore.
    const QString exported = Products();
    Export();
    // The order matters, as each case starts from what the one before left. The third deletes P1
    // and imports nothing, so P2 and P3 remain; the fourth empties the table and gets all three
    // rows back; the last deletes P3 and ends with two.
    const struct
    {
        TZBAppendMode Mode;
        // Run before the import, to make the table differ from the file.
        const char *Before;
        // The rows expected afterwards; null stands for the exported state.
        const char *After;
        TImportEnd End = TImportEnd::Complete;
    } cases[] = {
        {amReplace, "UPDATE PRODUCT SET DX = 'changed'", nullptr},
        {amAppend, "DELETE FROM PRODUCT", nullptr},
        // Only an empty table takes the rows; one that has some is said to have taken none.
        {amAppendIfEmpty, "DELETE FROM PRODUCT WHERE ID = 'P1'", "P2:Nut:N-2 P3:Washer:W-3",
         TImportEnd::NothingImported},
        {amAppendIfEmpty, "DELETE FROM PRODUCT", nullptr},
        {amMerge, "UPDATE PRODUCT SET DX = 'changed' WHERE ID = 'P1'", nullptr},
        {amMerge, "DELETE FROM PRODUCT WHERE ID = 'P2'", nullptr},
        // Translations fill what is there and insert nothing.
        {amTranslations, "DELETE FROM PRODUCT WHERE ID = 'P3'", "P1:Bolt:B-1 P2:Nut:N-2"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Before);
        Exec(test.Before);
        EXPECT_EQ(Import(test.Mode, test.End), QString());
        EXPECT_EQ(Products(), test.After ? QLatin1String(test.After) : exported);
    }
    // Reads the state the last case left. isql prints a blob's id along with its text, so the rows
    // are searched for within the output.
    const TIsqlRun isql = server().Isql(database, QLatin1String(ProductRows) + QStringLiteral(";\n"));
    EXPECT_TRUE(isql.Output.contains(QLatin1String("P1:Bolt:B-1 P2:Nut:N-2"))) << isql.Report();
}

namespace {

// Stops the server from a thread of its own once other attachments have inserted that many
// rows more than when it started watching, on a connection of its own through the server.
class TServerStopper
{
public:
    // Returns only once the watcher has its starting count, so no row of the import can slip into
    // it. The thread is started in the body because m_thread is declared before the mutex and the
    // condition it uses, which must exist first.
    TServerStopper(const QString &database, int rows) : m_database(database), m_rows(rows)
    {
        m_thread = std::thread([this] { Watch(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested under the lock, so a notification sent before the wait began is
        // not missed, and a spurious wakeup does no harm.
        m_ready.wait(lock, [this] { return m_watching; });
    }
    // A std::thread destroyed while joinable ends the program, and an ASSERT can leave the test's
    // block before Join was called.
    ~TServerStopper() { Join(); }
    void Join()
    {
        // Makes a second call, such as the destructor's after an explicit Join, do nothing.
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Stopped() const { return m_stopped; }
    // Written before the constructor returns and not afterwards, so it can be read without the
    // lock.
    QString Problem() const { return m_problem; }

private:
    void Watch()
    {
        // Qt lets a connection be used only in the thread that created it, so it is added, used
        // and removed within this method, under a name of its own.
        const QString name = QStringLiteral("hv-server-stopper");
        {
            QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            TFirebirdTestServer &server = TFirebirdTestServer::Instance();
            connection.setDatabaseName(server.Url(m_database));
            connection.setUserName(server.UserName());
            connection.setPassword(server.Password());
            const bool opened = connection.open();
            // The counts run from the start of each attachment, so rows inserted earlier by the
            // test are already in them. Only the growth from here on matters.
            const qlonglong start = opened ? Inserts(connection) : 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Set even when the open failed, or the constructor would wait forever; the caller
                // then finds the reason in Problem().
                m_watching = true;
                if (!opened)
                    m_problem = connection.lastError().text();
            }
            m_ready.notify_all();
            QElapsedTimer clock;
            clock.start();
            // Gives up after 120000 ms, so Join returns even if the import never inserts enough
            // rows. Without a connection the loop is not entered.
            while (opened && clock.elapsed() < 120000) {
                // With m_rows at 2000 it acts at the first reading of 2001 or more new rows.
                if (Inserts(connection) - start > m_rows) {
                    server.Stop();
                    // Set after Stop has returned, so true means that the call is over.
                    m_stopped = true;
                    break;
                }
                QThread::msleep(5);
            }
            connection.close();
        }
        // Comes after the inner block, whose end destroys the last copy of the connection; Qt
        // warns when one is removed while still in use.
        QSqlDatabase::removeDatabase(name);
    }
    // The monitoring tables are read afresh in each transaction.
    static qlonglong Inserts(QSqlDatabase &connection)
    {
        connection.transaction();
        // Stays 0 if the query fails. The difference from the start is then not above the limit,
        // and the watch simply goes on.
        qlonglong rows = 0;
        {
            // The block destroys the query before the commit, so no open cursor is left on the
            // transaction.
            QSqlQuery query(connection);
            if (query.exec(QStringLiteral("SELECT COALESCE(SUM(R.MON$RECORD_INSERTS), 0) FROM MON$ATTACHMENTS A "
                                          "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                          "WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
                && query.next())
                rows = query.value(0).toLongLong();
        }
        connection.commit();
        return rows;
    }

    QString m_database;
    int m_rows;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    // Guarded by m_mutex, and the condition that the constructor waits for.
    bool m_watching = false;
    // Atomic, because the watcher writes it while the test's thread may read it.
    std::atomic<bool> m_stopped{false};
    QString m_problem;
};

} // namespace

TEST_F(DataPumpOnServer, TheServerStoppedPartWayThroughAnImportLeavesTheTableAsItWas)
{
    // Makes P00000 to P19999 in one statement on the server. LPAD keeps the ids equally long, so
    // that comparing them as text, as the delete below does, follows their numeric order.
    Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN "
         "INSERT INTO PRODUCT (CLASS, ID, DX, CODE) VALUES ('TProduct', 'P' || LPAD(:I, 5, '0'), 'Item ' || :I, "
         "'C' || :I); I = I + 1; END END");
    Export();
    // Leaves P00000 to P09999, half of what the file holds, so an import that went through would
    // show in the count.
    Exec("DELETE FROM PRODUCT WHERE ID >= 'P10000'");
    // The file has Item 7 for this row. A table with the right number of rows but replaced
    // contents would be found out by it.
    Exec("UPDATE PRODUCT SET DX = 'kept' WHERE ID = 'P00007'");
    const QString before = Products();
    ASSERT_EQ(Rows(QStringLiteral("PRODUCT")), 10000);
    // A sum of the rows' hashes, each cut short so that the sum cannot overflow.
    const QString summary =
        QStringLiteral("SELECT COUNT(*) AS N, SUM(MOD(HASH(ID || DX || CODE), 1000000007)) AS S FROM PRODUCT;\n");
    // Taken before the import as the measure for afterwards. The sum stays below 10000 times
    // 1000000007, about 10 to the 13th, well within 64 bits.
    const TIsqlRun reference = server().Isql(database, summary);
    ASSERT_TRUE(reference.Clean()) << reference.Report();
    // Each row costs the server a little work, so the import is still running when the
    // stopper acts, however fast the pump sends its rows.
    Exec("CREATE TRIGGER PRODUCT_SLOWLY FOR PRODUCT BEFORE INSERT AS DECLARE I INTEGER = 0; "
         "BEGIN WHILE (I < 20000) DO I = I + 1; END");

    QString said;
    {
        // 2000 of the file's 20000 rows: the import has clearly begun and is far from its end.
        TServerStopper stopper(database, 2000);
        ASSERT_EQ(stopper.Problem(), QString());
        // In replace mode the old rows are at stake too, not just the new ones. The expected end
        // is an error, so no box is answered.
        said = Import(amReplace, TImportEnd::Error);
        // Waits for the watcher to finish, so that Stopped() is final and the server is not
        // restarted below while still being stopped.
        stopper.Join();
        // Had the import finished first, the checks that follow would say nothing about an
        // interruption.
        ASSERT_TRUE(stopper.Stopped()) << "the import ended before the server was stopped";
    }
    // The program is still here and says what happened.
    EXPECT_TRUE(Structure->isVisible());
    EXPECT_TRUE(said.contains(QLatin1String("connection"), Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("lost"), Qt::CaseInsensitive)) << said.toStdString();

    ASSERT_TRUE(server().Start()) << server().Problem().toStdString();
    const TIsqlRun isql = server().Isql(database, summary);
    ASSERT_TRUE(isql.Clean()) << isql.Report();
    // Same count and same sum of hashes: the interrupted import's work was never committed, so the
    // restarted server shows none of it.
    EXPECT_EQ(isql.Output, reference.Output);
    // After the server is back, a new connection shows the rows as they were.
    Structure.reset(CreateForm<TfmDBStructureEnt>(nullptr));
    Structure->Show();
    Connect();
    // Compares the rows themselves through the program, where the summary compared only their
    // count and hash sum.
    EXPECT_EQ(Products(), before);
}
