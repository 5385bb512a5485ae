/*
 * Tests a database manager through its message catalogue, its reading of connection definitions,
 * its log and script, its creation by registered class, and the result of an upgrade. Parsing
 * rules are checked with tables of cases built by ParamsOf. The file-based tests write a
 * definitions file into a temporary folder with WriteDefinitions, and SetDictionaryParams must
 * load it before OpenDB can look up an alias. The OpenDB calls made here are expected to fail, so
 * no database server is needed. Language, connection manager and registered class are shared by
 * the whole process, so what a test changes there has to be put back.
 */
#include "DHVDbManagerFireDAC.h"

#include "DHVDbManagerFixture.h"
#include "DHVDbManagerTestModule.h"
#include "FDConnection.h"
#include "FDConnectionDefs.h"
#include "IniFiles.h"
#include "ReadOnlyFolder.h"
#include "StringList.h"
#include "TestSupport.h"
#include "ZBFDMetadata.h"
#include "ZBFireDAC.h"
#include "ZBMultiLanguage.h"
#include "ZBWin32.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

void DHVDbManagerTest::SetUp()
{
    // The language support has to be up before a language can be chosen. English is set again for
    // each test because some tests switch to Italian and leave it so.
    InitializeMultiLanguage();
    SetCurrentLanguage(mlEnglish);
    InitializeZBWin32();
}

void DHVDbManagerTest::TearDown()
{
    // The connection manager outlives a test, so it is closed before its file name is cleared;
    // otherwise definitions loaded by one test would still answer in the next. The locals of the
    // test body are already destroyed here.
    FDManager().Close();
    FDManager().SetConnectionDefFileName(QString());
    SetFDDefaultLoginEvent({});
    // Shut down in the opposite order of SetUp: what was initialized last goes first.
    FinalizeZBWin32();
    FinalizeMultiLanguage();
}

// Works over a connection of its own, apart from any manager under test. Driver and Database are
// set before Open, the statements run in the order given, and an exception from one of them skips
// the rest.
void DHVDbManagerTest::RunOnDatabase(const QString &databaseFile, std::initializer_list<const char *> statements)
{
    TFDConnection connection;
    connection.SetDriverName(QStringLiteral("FB"));
    connection.Params().Add(QStringLiteral("Database=") + databaseFile);
    connection.Open();
    for (const char *statement : statements)
        connection.ExecSQL(QString::fromUtf8(statement));
    connection.Close();
}

// Writes the text as UTF-8 and returns the full path. Callers pass plain \n line ends, which
// become \r\n; text that already held \r\n would end up with \r\r\n. An existing file of that name
// is overwritten.
QString DHVDbManagerTest::WriteDefinitions(const QString &folder, const QString &fileName, const QString &text)
{
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // QString cannot do.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // replace() changes the string in place, so it works on a copy of the const argument. The file
    // is closed when it goes out of scope, so the content is on disk before the caller loads it.
    QString windowsText = text;
    file.write(windowsText.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8());
    return path;
}

namespace {

// Turns "Key=Value" lines separated by \n into the list the definition functions take. An empty
// text stands for a definition that sets no key, so it shows the defaults.
TStringList ParamsOf(const char *text)
{
    TStringList params;
    params.SetText(QString::fromUtf8(text));
    return params;
}

// Finds a catalogue entry by its exact key, upper and lower case and blanks included, and returns
// nullptr when there is none. strcmp is needed because comparing two const char pointers would
// compare addresses.
const TMessageText *FindMessage(const char *key)
{
    for (const TMessageText &message : DHVDbManagerFireDAC::Messages())
        if (std::strcmp(message.Key, key) == 0)
            return &message;
    return nullptr;
}

} // namespace

TEST_F(DHVDbManagerTest, TheCatalogueHoldsItsMessagesExactly)
{
    // Adding or removing a message means changing this number too.
    EXPECT_EQ(DHVDbManagerFireDAC::Messages().size(), 50u);
    EXPECT_EQ(DHVDbManagerFireDAC::VISTA_SENZA_TESTO(),
              QStringLiteral("The view \"%s\" has no text for this database: it is not created"));
    EXPECT_EQ(DHVDbManagerFireDAC::SP_SENZA_TESTO(),
              QStringLiteral("The stored procedure \"%s\" has no text for this database: it is not created"));
    EXPECT_EQ(DHVDbManagerFireDAC::ERR_RIPRISTINO_TABELLA_FALLITO(),
              QStringLiteral("Restore of table \"%s\" failed: its rows are in table \"%s\""));
    // The key of this entry begins with a blank while its accessor has none. The lookup fixes that
    // spelling, so trimming the key in the catalogue breaks the test.
    const TMessageText *blank = FindMessage(" OPERAZIONE_VISTA_NON_CONSENTITA");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(DHVDbManagerFireDAC::OPERAZIONE_VISTA_NON_CONSENTITA(),
              QStringLiteral("Error: Operation not permitted on the logic view \"%s\""));
    // English typos and trailing blanks are the catalogue's own.
    EXPECT_EQ(DHVDbManagerFireDAC::CREA_AGGIORNA_TABELLA_FALLITA(), QStringLiteral("Creation / update of table \"%s\" failed "));
    // "relazione" is a relation between tables, never a report.
    EXPECT_EQ(DHVDbManagerFireDAC::CREA_RELAZIONE(), QStringLiteral("Creation of the relation \"%s\" in progress..."));
    EXPECT_EQ(DHVDbManagerFireDAC::CREAZIONE_RELAZIONE_FALLITA(), QStringLiteral("Creation of the relation \"%s\" failed"));
    EXPECT_EQ(DHVDbManagerFireDAC::IMPORTAZIONE_CDS(), QStringLiteral("\"%s\" File Importation"));
    EXPECT_EQ(DHVDbManagerFireDAC::ERROR_INI_PARAMS(), QStringLiteral("Alias %s not found in the configuration file %s"));
    // Three messages have no English text and answer the Italian one.
    EXPECT_EQ(DHVDbManagerFireDAC::EXEC_SCRIPT(), QStringLiteral("Esecuzione dello script %s..."));
    EXPECT_EQ(DHVDbManagerFireDAC::EXEC_SCRIPT_FALLITA_CON_MOTIVO(),
              QStringLiteral("fallita l'esecuzione dello script %s per il seguente motivo:\r\n%s"));
    EXPECT_EQ(DHVDbManagerFireDAC::COPIA_TABELLA_FALLITA(), QStringLiteral("Impossibile aggiornare la tabella %s. Riprova!"));
    // The accessors pick the language at each call, so the same ERROR_INI_PARAMS that answered in
    // English above now answers in Italian without anything being reloaded.
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(DHVDbManagerFireDAC::ERROR_INI_PARAMS(), QStringLiteral("Alias %s non trovato nel file di Configuratione %s"));
    EXPECT_EQ(DHVDbManagerFireDAC::AGGIORNA_DATI_SE_READONLY(),
              QStringLiteral("Aggiorna dati della classe \"%s\" se è \"ReadOnly\""));
}

// Each row gives the keys of a definition and the values read from it. Only "no", in any case,
// switches UseAlterTable off: "false" leaves it on. Isolation accepts both "serializ" and
// "Serializable", and an unknown word such as "nonsense" falls back to xiReadCommitted, the level
// used when the key is absent.
TEST_F(DHVDbManagerTest, DefinitionKeysAsTable)
{
    const struct
    {
        const char *Params;
        bool BlobStreamingXML;
        bool UseAlterTable;
        TFDTxIsolation Isolation;
    } cases[] = {
        {"", true, true, xiReadCommitted},
        {"UseAlterTable=no", true, false, xiReadCommitted},
        {"UseAlterTable=NO", true, false, xiReadCommitted},
        {"UseAlterTable=false", true, true, xiReadCommitted},
        {"UseAlterTable=Yes", true, true, xiReadCommitted},
        {"BlobStreamFormat=sfxml", true, true, xiReadCommitted},
        {"BlobStreamFormat=sfBinary", false, true, xiReadCommitted},
        {"Isolation=serializ", true, true, xiSerializible},
        // The standard spelling names the same level (the connection layer reads it so).
        {"Isolation=Serializable", true, true, xiSerializible},
        {"Isolation=RepeatableRead", true, true, xiRepeatableRead},
        {"Isolation=nonsense", true, true, xiReadCommitted},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed Params names the row
    // that failed.
    for (const auto &c : cases) {
        const TDBManagerDefinition definition = DBManagerDefinition(ParamsOf(c.Params));
        EXPECT_EQ(definition.BlobStreamingXML, c.BlobStreamingXML) << c.Params;
        EXPECT_EQ(definition.UseAlterTable, c.UseAlterTable) << c.Params;
        EXPECT_EQ(definition.Isolation, c.Isolation) << c.Params;
    }
    EXPECT_EQ(DBManagerDefinition(ParamsOf("ActiveCompany=ACME")).ActiveCompany, QStringLiteral("ACME"));
}

// Macro and backslashes are resolved only for a local file. With dictionary folder root/dict,
// "{DictionaryPath}..\db\x.fdb" becomes root/dict/../db/x.fdb and is cleaned to root/db/x.fdb. A
// host, given as a prefix or in Server, makes the path belong to another machine, so it stays
// untouched and LocalFile is false.
TEST_F(DHVDbManagerTest, DatabasePathsAsTable)
{
    QTemporaryDir root;
    const QString dictionary = root.filePath(QStringLiteral("dict"));
    // The macro is expanded from this process-wide path, so it must be set before the definitions
    // are read. The folder itself is not created: the expansion works on text.
    SetDictionaryPath(dictionary);
    // The expected paths are built on the cleaned form because the resolved path has its ".." and
    // "." parts removed.
    const QString parent = QDir::cleanPath(root.path());
    const struct
    {
        const char *Params;
        QString Database;
        bool LocalFile = true;
    } cases[] = {
        {"DriverID=FB\nDatabase={DictionaryPath}..\\db\\x.fdb", parent + QStringLiteral("/db/x.fdb")},
        {"DriverID=FB\nDatabase={dictionarypath}..\\db\\x.fdb", parent + QStringLiteral("/db/x.fdb")},
        {"DriverID=FB\nDatabase={DictionaryPath}\\data\\x.fdb", dictionary + QStringLiteral("/data/x.fdb")},
        {"DriverID=FB\nDatabase=/srv/db/./x.fdb", QStringLiteral("/srv/db/x.fdb")},
        // A server's path goes as written.
        {"DriverID=FB\nDatabase=dbhost:C:\\db\\x.fdb", QStringLiteral("dbhost:C:\\db\\x.fdb"), false},
        {"DriverID=FB\nServer=dbhost\nDatabase=C:\\db\\x.fdb", QStringLiteral("C:\\db\\x.fdb"), false},
        {"DriverID=MSSQL\nServer=dbhost\nDatabase=Sales", QStringLiteral("Sales"), false},
        // An Oracle database is a service name: never expanded.
        {"DriverID=Ora\nDatabase={DictionaryPath}..\\x", QStringLiteral("{DictionaryPath}..\\x"), false},
    };
    for (const auto &c : cases) {
        const TDBManagerDefinition definition = DBManagerDefinition(ParamsOf(c.Params));
        EXPECT_EQ(definition.Database, c.Database) << c.Params;
        EXPECT_EQ(definition.LocalFile, c.LocalFile) << c.Params;
    }
}

// The separator defaults to GO for TSQLMsSQL and to a semicolon for the other kinds, and
// SQLScriptSeparator overrides either. The schema is fixed to dbo for TSQLMsSQL, is the database
// name for TSQLNexusDB and otherwise the user name. Oracle puts it in upper case and prefers
// MetaDefSchema: "hr" with user "scott" gives HR, not SCOTT. Without a source key the schema is
// empty.
TEST_F(DHVDbManagerTest, SeparatorAndSchemaPerKindAsTable)
{
    const struct
    {
        TSQLType Kind;
        const char *Params;
        const char *Separator;
        const char *Schema;
    } cases[] = {
        {TSQLMsSQL, "User_Name=sa", "GO", "dbo"},
        {TSQLFirebird, "User_Name=sysdba", ";", "sysdba"},
        {TSQLDb2, "User_Name=db2admin", ";", "db2admin"},
        {TSQLOracle, "User_Name=scott\nMetaDefSchema=hr", ";", "HR"},
        {TSQLOracle, "User_Name=scott", ";", "SCOTT"},
        {TSQLNexusDB, "Database=Sales\nUser_Name=x", ";", "Sales"},
        {TSQLMsSQL, "SQLScriptSeparator=^", "^", "dbo"},
        {TSQLFirebird, "SQLScriptSeparator=^", "^", ""},
        {TSQLOracle, "SQLScriptSeparator=^", "^", ""},
        {TSQLDb2, "SQLScriptSeparator=^", "^", ""},
        {TSQLNexusDB, "SQLScriptSeparator=^", "^", ""},
    };
    for (const auto &c : cases) {
        const TDBManagerKindSettings settings = DBManagerKindSettings(c.Kind, ParamsOf(c.Params));
        EXPECT_EQ(settings.SQLScriptSeparator, QLatin1String(c.Separator)) << c.Params;
        EXPECT_EQ(settings.MetadataSchema, QLatin1String(c.Schema)) << c.Params;
    }
}

TEST_F(DHVDbManagerTest, LogAndScriptCountWhatTheyHold)
{
    TTestDBManager manager;
    manager.AddScript(QStringLiteral("DROP TABLE T"));
    // One script adds three lines: the statement and two that are empty here. The separator
    // depends on the kind of database, which is known only after connecting.
    EXPECT_EQ(manager.SQLScript().ToStringList(), QStringList({QStringLiteral("DROP TABLE T"), QString(), QString()}))
        << "no connection yet: no separator chosen";
    manager.ClearSQLScript();
    EXPECT_EQ(manager.SQLScript().Count(), 0);

    manager.AppendMsg(QStringLiteral("plain"));
    manager.AppendError(QStringLiteral("x"));
    manager.AppendWarning(QStringLiteral("x"));
    manager.AppendErrorFmt(QStringLiteral("table %s"), {QStringLiteral("T")});
    manager.AppendWarningFmt(QStringLiteral("%d rows"), {3});
    manager.AppendMsgFmt(QStringLiteral("done %s"), {QStringLiteral("T")});
    // The prefix is chosen when a line is appended. Lines already in the log keep ERROR and
    // ATTENTION, and only the two added from here on get the Italian words.
    SetCurrentLanguage(mlItalian);
    manager.AppendError(QStringLiteral("x"));
    manager.AppendWarning(QStringLiteral("x"));
    EXPECT_EQ(manager.LogResult().ToStringList(),
              QStringList({QStringLiteral("plain"), QStringLiteral("ERROR: x"), QStringLiteral("ATTENTION: x"),
                           QStringLiteral("ERROR: table T"), QStringLiteral("ATTENTION: 3 rows"), QStringLiteral("done T"),
                           QStringLiteral("ERRORE: x"), QStringLiteral("ATTENZIONE: x")}));
    // Three of each: one plain and one formatted call in English, then one in Italian. Plain
    // messages count as neither.
    EXPECT_EQ(manager.Errors(), 3);
    EXPECT_EQ(manager.Warnings(), 3);

    manager.AddScript(QStringLiteral("DELETE FROM T"));
    // Empties log and script and sets both counters to zero, where ClearSQLScript above is only
    // checked on the script.
    manager.ClearResults();
    EXPECT_EQ(manager.LogResult().Count(), 0);
    EXPECT_EQ(manager.SQLScript().Count(), 0);
    EXPECT_EQ(manager.Errors(), 0);
    EXPECT_EQ(manager.Warnings(), 0);
}

TEST_F(DHVDbManagerTest, TheRegisteredClassIsCreatedWithItsComponentsAndOwner)
{
    // Relies on no class being set by an earlier test, which is why the end of this test resets
    // it.
    EXPECT_EQ(GetDBManagerClass(), nullptr);
    RegisterClass<TTestDBManager>();
    SetDBManagerClass(&TTestDBManager::staticMetaObject);
    TComponent window;
    QObject *made = ConstructClass(GetDBManagerClass(), TInstanceArg(&window));
    // qobject_cast gives nullptr for an object of another class, and the ASSERT stops the test
    // before the pointer is used. The manager is made with window as its owner, so the test does
    // not delete it.
    auto *manager = qobject_cast<TdmHVDBManagerFireDAC *>(made);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Owner(), &window);
    EXPECT_EQ(manager->Name(), QStringLiteral("dmHVDBManagerFireDAC"));
    // The components are looked up by name, so renaming one in the module breaks this loop even
    // when the member keeps its name.
    for (const char *name : {"SQLMetaData", "ZBSQLTable", "tbTabelle", "tbCampiTabella", "tbIndiciTabella",
                             "tbIndiciTabellaCampi", "cdsDictDefinition", "cdsImportExport", "tbDati"})
        EXPECT_NE(manager->FindComponent(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(manager->tbCampiTabella->MetaInfoKind(), mkTableFields);
    EXPECT_EQ(manager->tbIndiciTabellaCampi->MetaInfoKind(), mkIndexFields);
    EXPECT_TRUE(manager->tbTabelle->Filtered());
    EXPECT_EQ(manager->tbDati->Connection(), manager->SQLMetaData);
    EXPECT_TRUE(manager->SQLMetaData->ResourceOptions().DirectExecute);
    EXPECT_FALSE(manager->SQLMetaData->ResourceOptions().MacroExpand);
    // Set when the module was created.
    EXPECT_TRUE(manager->SQLMetaData->ResourceOptions().Persistent);
    EXPECT_FALSE(manager->SQLMetaData->ResourceOptions().AutoConnect);
    EXPECT_EQ(manager->LogResult().Count(), 0);
    EXPECT_TRUE(manager->isModuleActive(QStringLiteral("M"), QStringLiteral("C")));
    // Undone in reverse order: the global reference to the class goes first, then its
    // registration, so that it never names an unregistered class.
    SetDBManagerClass(nullptr);
    UnRegisterClass(&TTestDBManager::staticMetaObject);
}

TEST_F(DHVDbManagerTest, DefinitionsComeFromTheFolderOrTheFullPathGiven)
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/");
    // Written in lower case but asked for below as "FDconnections.ini". The manager has to find it
    // regardless of case and report the name as it is on disk, which matters on file systems that
    // tell the two apart.
    WriteDefinitions(root.path(), QStringLiteral("fdconnections.ini"),
                     QStringLiteral("; connections\n[Main]\nDriverID=FB\nDatabase=x.fdb\n"));
    TTestDBManager manager;
    // The folder is passed without a closing slash, yet DictionaryDir answers with one. The call
    // also loads the definitions, activates the connection manager and sets the path behind
    // {DictionaryPath}, as the checks below show.
    manager.SetDictionaryParams(root.path(), QStringLiteral("FDconnections.ini"), nullptr);
    EXPECT_EQ(manager.DictionaryDir(), folder);
    EXPECT_EQ(manager.ConnectionIniFileName(), folder + QStringLiteral("fdconnections.ini"));
    EXPECT_TRUE(FDManager().IsConnectionDef(QStringLiteral("main")));
    EXPECT_TRUE(FDManager().Active());
    EXPECT_EQ(ExpandPathMacros(0, QStringLiteral("{DictionaryPath}\\a")), folder + QStringLiteral("a"));
    EXPECT_EQ(manager.GetTablesToCopyPathDelim(), folder + QStringLiteral("TablesToCopy/"));
    EXPECT_EQ(manager.GetTablesToReplacePathDelim(), folder + QStringLiteral("TablesToReplace/"));
    EXPECT_EQ(manager.GetTablesTranslatedPathDelim(), folder + QStringLiteral("TablesTranslated/"));

    QTemporaryDir other;
    const QString fullPath = WriteDefinitions(other.path(), QStringLiteral("Other.ini"), QStringLiteral("[Second]\nDriverID=FB\n"));
    // A full path wins over the folder given beside it. Loading replaces the earlier definitions
    // instead of adding to them, so Main is gone afterwards.
    manager.SetDictionaryParams(root.path(), fullPath, nullptr);
    EXPECT_EQ(manager.ConnectionIniFileName(), fullPath);
    EXPECT_TRUE(FDManager().IsConnectionDef(QStringLiteral("Second")));
    EXPECT_FALSE(FDManager().IsConnectionDef(QStringLiteral("Main"))) << "the file loaded last serves alone";
}

TEST_F(DHVDbManagerTest, AnUnknownAliasIsRefusedBeforeAnyConnectionAttempt)
{
    QTemporaryDir root;
    WriteDefinitions(root.path(), QStringLiteral("FDconnections.ini"), QStringLiteral("[Main]\nDriverID=FB\n"));
    TTestDBManager manager;
    manager.SetDictionaryParams(root.path(), QStringLiteral("FDconnections.ini"), nullptr);
    bool asked = false;
    bool blobs = false;
    bool alter = false;
    // Starts with a value so that the check at the end can tell a cleared company from one never
    // touched: OpenDB empties it even when it fails.
    QString company = QStringLiteral("old");
    try {
        // The callback only notes that it was called. The alias must be refused before it runs, so
        // that nobody is asked for a login to a connection that does not exist.
        manager.OpenDB(QStringLiteral("X"), blobs, alter, company, [&](TFDConnection *, TStrings &) { asked = true; });
        FAIL() << "no error";
    } catch (const EIniFileException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Alias X not found in the configuration file %1/FDconnections.ini")
                                       .arg(root.path()));
    }
    EXPECT_FALSE(asked);
    EXPECT_FALSE(manager.SQLMetaData->Connected());
    EXPECT_TRUE(company.isEmpty());
}

TEST_F(DHVDbManagerTest, UpdatedParametersKeepTheRestOfTheFile)
{
    QTemporaryDir root;
    const QString path = WriteDefinitions(root.path(), QStringLiteral("FDconnections.ini"),
                                          QStringLiteral("; kept\n[Main]\nDriverID=FB\nDatabase=a.fdb\n[Other]\nDriverID=MSSQL\n"));
    TTestDBManager manager;
    // The new parameters are merged into the section. Database is replaced where it stands,
    // UseAlterTable is new and goes to the end of [Main], and DriverID stays although it is not
    // passed.
    manager.UpdateDictionaryParams(QStringLiteral("Main"), root.path(), QStringLiteral("FDconnections.ini"),
                                   ParamsOf("Database=b.fdb\nUseAlterTable=No"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is compared, so the comment line, the order of sections and keys, and the
    // \r\n line ends have to survive the update.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("; kept\r\n[Main]\r\nDriverID=FB\r\nDatabase=b.fdb\r\nUseAlterTable=No\r\n[Other]\r\nDriverID=MSSQL\r\n"));
}

TEST_F(DHVDbManagerTest, AFailedParameterUpdateLeavesTheOldFile)
{
    QTemporaryDir root;
    const QString path = WriteDefinitions(root.path(), QStringLiteral("FDconnections.ini"), QStringLiteral("[Main]\nDriverID=FB\n"));
    // Declared after root and therefore destroyed before it, so this object is finished with the
    // folder by the time the temporary directory is removed.
    TReadOnlyFolder readOnly(root.path());
    if (!readOnly.Effective())
        GTEST_SKIP() << "no way to make the folder read-only here";
    TTestDBManager manager;
    EXPECT_THROW(manager.UpdateDictionaryParams(QStringLiteral("Main"), root.path(), QStringLiteral("FDconnections.ini"),
                                                ParamsOf("Database=b.fdb")),
                 EIniFileException);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: an update that fails midway must not leave a shortened or
    // half-written file. The \r\n comes from WriteDefinitions.
    EXPECT_EQ(file.readAll(), QByteArray("[Main]\r\nDriverID=FB\r\n"));
}

TEST_F(DHVDbManagerTest, AnUpgradeRunsEveryStepAndSucceedsOnlyWhenFinishedWithoutAnError)
{
    TTestDBManager manager;
    // An error left from before would make the upgrade fail if the results were not cleared at its
    // start.
    manager.AppendError(QStringLiteral("earlier"));
    EXPECT_TRUE(manager.UpgradeDatabaseStructure(umAlterTable, true, false, true, true, QString(), QString(), QString(), {}));
    // A single CreateDB call is recorded and its eight digits are all 1, although one of the flags
    // passed in is false.
    EXPECT_EQ(manager.Calls, QStringList({QStringLiteral("CreateDB 11111111")}));
    EXPECT_EQ(manager.Errors(), 0) << "the results were cleared first";

    // Lines and warnings (a drop the database refused) leave the upgrade successful.
    manager.CreateDBLogLine = QStringLiteral("Table T created");
    manager.CreateDBWarning = QStringLiteral("Deletion of view \"V\" failed");
    EXPECT_TRUE(manager.UpgradeDatabaseStructure(umAlterTable, true, false, true, true, QString(), QString(), QString(), {}));
    // One and not more, since each run clears the results of the run before.
    EXPECT_EQ(manager.Warnings(), 1);
    // The warning is still set and CreateDB still answers true, so the error alone turns the
    // result to false.
    manager.CreateDBError = QStringLiteral("Creation / update of table \"T\" failed");
    EXPECT_FALSE(manager.UpgradeDatabaseStructure(umAlterTable, true, false, true, true, QString(), QString(), QString(), {}));

    // Interrupted without an error is no success.
    manager.CreateDBLogLine.clear();
    manager.CreateDBWarning.clear();
    manager.CreateDBError.clear();
    // Now there is no error and only the answer of CreateDB is false. Success needs both: a true
    // answer and an error count of zero.
    manager.CreateDBAnswer = false;
    EXPECT_FALSE(manager.UpgradeDatabaseStructure(umAlterTable, true, false, true, true, QString(), QString(), QString(), {}));
}

TEST_F(DHVDbManagerTest, KindsWithoutADriverHereAnswerNotAvailableWhenOpened)
{
    QTemporaryDir root;
    WriteDefinitions(root.path(), QStringLiteral("FDconnections.ini"),
                     QStringLiteral("[Ora]\nDriverID=Ora\nDatabase={DictionaryPath}..\\orcl\nUser_Name=scott\nPassword=s3cret\n"
                                    "[DB2]\nDriverID=DB2\nDatabase=SAMPLE\nPassword=s3cret\n"
                                    "[Nexus]\nDriverID=NexusDB1\nDatabase=Sales\nPassword=s3cret\n"));
    TTestDBManager manager;
    manager.SetDictionaryParams(root.path(), QStringLiteral("FDconnections.ini"), nullptr);
    // The order of the rows matters: Ora comes last because the check after the loop reads the
    // parameters left by the last attempt.
    const struct
    {
        const char *Name;
        const char *Driver;
    } cases[] = {{"DB2", "DB2"}, {"Nexus", "NexusDB1"}, {"Ora", "Ora"}};
    for (const auto &c : cases) {
        bool blobs = false;
        bool alter = false;
        QString company;
        const QString message = ErrorMessageOf([&] { manager.OpenDB(QLatin1String(c.Name), blobs, alter, company); });
        // Only the start is compared, since more text may follow the driver name. The name shown
        // is the DriverID as written, so NexusDB1 and not the alias Nexus.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Database connection error.\r\nPlease check correct database, username "
                                                      "and password used\r\nError type: Driver \"%1\" not available on this system")
                                           .arg(QLatin1String(c.Driver))))
            << message.toStdString();
        // The message can end up in logs or on screen, so the password of the definition must not
        // appear in it.
        EXPECT_FALSE(message.contains(QStringLiteral("s3cret")));
        EXPECT_FALSE(manager.SQLMetaData->LoginPrompt());
        EXPECT_FALSE(manager.SQLMetaData->ResourceOptions().AutoReconnect);
    }
    // An Oracle database is a service name the connection takes from its definition as it stands.
    EXPECT_TRUE(manager.SQLMetaData->Params().Values(QStringLiteral("Database")).isEmpty());
}
