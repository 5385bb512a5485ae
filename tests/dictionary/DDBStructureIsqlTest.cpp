// What the structure module writes, judged by Firebird's own isql: the script of a dry-run
// creation and of an upgrade run there without an error, build what the live run builds,
// and leave nothing for the verification to report. The repository holds a field of every
// dictionary type, stored and embedded references, localized fields in two languages,
// framework columns with their defaults, a quoted default, unique and descending indexes,
// triggers from the template files and of the dictionary, two views, two procedures and a
// script.

#include "DDBStructureFixture.h"

#include "IsqlRun.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The dictionary's field types, each with the length it takes (0: none).
const struct
{
    const char *Name;
    // The number is the key of the field type, passed on to Type. Rows with 28 or 29 also need a
    // class to refer to, which BuildEveryTypeRepository sets; a new row of these types must be
    // covered there.
    int Type;
    int Length;
} EveryType[] = {
    {"Text", 1, 30},     {"Small", 2, 0},      {"Whole", 3, 0},     {"Flag", 5, 0},       {"Rate", 6, 0},
    {"Price", 7, 0},     {"DueDay", 9, 0},        {"AtHour", 10, 0},     {"Moment", 11, 0},    {"Tags", 13, 50},
    {"Payload", 15, 0},     {"Notes", 16, 0},     {"Picture", 17, 100}, {"Rich", 18, 0},     {"Big", 25, 0},
    {"Choice", 27, 20},  {"Customer", 28, 0},  {"Part", 28, 0},     {"Lines", 29, 0},     {"FileName", 30, 100},
    {"Folder", 31, 100}, {"Html", 39, 0},
};

// END follows the body placeholder directly, because the item text below ends with its own line
// break.
const QString AutoClassOuter = QStringLiteral("ACTIVE BEFORE INSERT OR UPDATE <POSITION>\r\nAS\r\nBEGIN\r\n<BODY>END");
// Keeps the two columns of a reference in step: an ID without a class receives the default class,
// and a missing ID clears the class whatever it was.
const QString AutoClassItem = QStringLiteral("  IF ((NEW.<FIELD_ID> IS NOT NULL) AND (NEW.<FIELD_CLASS> IS NULL)) THEN\r\n"
                                             "    NEW.<FIELD_CLASS> = <FIELD_CLASS_DEFAULTVALUE>;\r\n"
                                             "  IF (NEW.<FIELD_ID> IS NULL) THEN\r\n    NEW.<FIELD_CLASS> = NULL;\r\n");

} // namespace

class DDBStructureIsqlTest : public DDBStructureTest
{
protected:
    void SetUp() override
    {
        // The base class initializes the globals, so the settings below must come after it or they
        // would be lost.
        DDBStructureTest::SetUp();
        // Each localized field becomes one column per language, so Text gives ITA_TEXT and
        // ENG_TEXT.
        PvxGlobals().LANGUAGES = QStringLiteral("ITA;ENG");
        PvxGlobals().AutoClassFields = true;
        // The two places take the table and the reference, as in FK_EVERYTYPE_CUSTOMER, the name
        // the catalogue check looks for.
        PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("FK_%s_%s");
        PvxGlobals().DictionaryFolder = Dictionary.Root();
        WriteTemplate(QStringLiteral("TSQLFirebird_AutoClassFields_Template.txt"), AutoClassOuter);
        WriteTemplate(QStringLiteral("TSQLFirebird_AutoClassField.txt"), AutoClassItem);
    }

    // The file is opened without text mode, so the CR LF pairs are written unchanged. A failed
    // ASSERT leaves just this helper; the calling SetUp goes on with the failure recorded.
    void WriteTemplate(const QString &fileName, const QString &text)
    {
        const QString folder = Dictionary.Root() + QStringLiteral("Templates/");
        QDir().mkpath(folder);
        QFile file(folder + fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    void BuildEveryTypeRepository()
    {
        Module(QStringLiteral("MMAIN"), QString());
        {
            TVorantRef<TDictTable> customer = FrameworkTable(QStringLiteral("TCustomer"), QStringLiteral("CUSTOMER"),
                                                             QStringLiteral("MMAIN"));
            Field(customer.Get(), QStringLiteral("Code"), ftString, 10)->SetFldRqd(true);
            // The apostrophe must be doubled in the generated SQL: O'Neil has to arrive as DEFAULT
            // 'O''Neil'.
            Field(customer.Get(), QStringLiteral("Name"), ftString, 40)->SetFldDflVal(QStringLiteral("O'Neil"));
            TDictIndex *code = Dictionary.AddIndex(customer.Get(), QStringLiteral("UX_CUSTOMER_CODE"), QStringLiteral("CODE"));
            code->SetKeyUnique(true);
            code->SetKeyCaseSen(true);
            customer->Store();
        }
        {
            TVorantRef<TDictTable> part = FrameworkTable(QStringLiteral("TPart"), QStringLiteral("PART"), QStringLiteral("MMAIN"));
            Field(part.Get(), QStringLiteral("Name"), ftString, 40);
            // PART is embedded, so a reference to it is held in the single column EVERYTYPE.PART.
            // CUSTOMER is a stored table, and a reference to it becomes CUSTOMERID and
            // CUSTOMERCLASS with a foreign key.
            part->SetTabCache(true);
            part->Store();
        }
        TVorantRef<TDictTable> every = FrameworkTable(QStringLiteral("TEveryType"), QStringLiteral("EVERYTYPE"),
                                                      QStringLiteral("MMAIN"));
        for (const auto &spec : EveryType) {
            TDictField *field = Field(every.Get(), QLatin1String(spec.Name), spec.Type, spec.Length);
            // Customer and Part share type 28, so nothing but the class they name tells a stored
            // reference from an embedded one.
            if (spec.Type == 28)
                field->SetFldLkClass(QLatin1String(spec.Name) == QLatin1String("Customer") ? QStringLiteral("TCustomer")
                                                                                            : QStringLiteral("TPart"));
            if (spec.Type == 29)
                field->SetFldLkClass(QStringLiteral("TPart"));
            const QLatin1String name(spec.Name);
            field->SetFldLocalized(name == QLatin1String("Text") || name == QLatin1String("Notes"));
            // Defaults are given as dictionary text whatever the field's type: "True" for the
            // flag, "7" for the whole number.
            if (name == QLatin1String("Flag"))
                field->SetFldDflVal(QStringLiteral("True"));
            if (name == QLatin1String("Whole"))
                field->SetFldDflVal(QStringLiteral("7"));
        }
        TDictIndex *day = Dictionary.AddIndex(every.Get(), QStringLiteral("IX_EVERYTYPE_DUEDAY"), QStringLiteral("DUEDAY"));
        day->SetKeyDscndg(true);
        day->SetKeyCaseSen(true);
        // Beside the trigger the templates give the optional reference, one of the dictionary.
        Dictionary.AddTrigger(every.Get(), QStringLiteral("TR_EVERY_COUNT"),
                              QStringLiteral("ACTIVE BEFORE UPDATE POSITION 2\r\nAS\r\nBEGIN\r\n"
                                             "  NEW.UPDATECOUNT = COALESCE(OLD.UPDATECOUNT, 0) + 1;\r\nEND"));
        every->Store();
        View(QStringLiteral("VCUSTOMERS"), QStringLiteral("MMAIN"),
             QStringLiteral("CREATE VIEW VCUSTOMERS (ID, NAME) AS\r\nSELECT ID, NAME FROM CUSTOMER"));
        // The view selects CUSTOMERID, the column the reference Customer turns into, and so
        // depends on that naming as well as on the table being created first.
        View(QStringLiteral("VEVERY"), QStringLiteral("MMAIN"),
             QStringLiteral("CREATE VIEW VEVERY (ID, CUSTOMERID, DUEDAY) AS\r\nSELECT ID, CUSTOMERID, DUEDAY FROM EVERYTYPE"));
        // The body has semicolons of its own, which isql would take for the end of the statement
        // unless the script changes the terminator.
        Procedure(QStringLiteral("CUSTOMERCOUNT"), QStringLiteral("MMAIN"),
                  QStringLiteral("RETURNS (N INTEGER)\r\nAS\r\nBEGIN\r\n  SELECT COUNT(*) FROM CUSTOMER INTO :N;\r\n"
                                 "  SUSPEND;\r\nEND"));
        Procedure(QStringLiteral("HVF$TOUCH"), QStringLiteral("MMAIN"),
                  QStringLiteral("(AID VARCHAR(32))\r\nAS\r\nBEGIN\r\n  UPDATE CUSTOMER SET UPDATECOUNT = UPDATECOUNT + 1 "
                                 "WHERE ID = :AID;\r\nEND"));
        Script(QStringLiteral("SACD"), QStringLiteral("ACD"), QString(),
               QStringLiteral("COMMENT ON TABLE CUSTOMER IS 'The customers of O''Neil'"), QStringLiteral("MMAIN"));
    }

    // Every phase and object, the data imports off.
    bool CreateAll(bool ExecuteImmediate)
    {
        // With ExecuteImmediate false the statements are only collected as a script; with true
        // they are sent as well. Both runs fill SQLScript, which lets a test compare them.
        return Manager->CreateDB(umAlterTable, true, true, false, true, true, true, true, true, false, false, false,
                                 ExecuteImmediate, QString(), QString(), QString(), {});
    }

    QStringList VerifyLog()
    {
        // Clearing drops the log and script of earlier runs, so a test must copy what it still
        // needs before calling this. The check is an EXPECT because an ASSERT cannot be used in a
        // function that returns a value.
        Manager->ClearResults();
        EXPECT_TRUE(Manager->VerifyDB(true, true, false, QString(), QString(), QString(), {}));
        return Manager->LogResult().ToStringList();
    }

    QString Log() const { return Manager->LogResult().Text(); }
};

// Runs one repository through three routes: a dry run, a live run and isql fed with the dry run's
// script. The dry run must leave the database untouched, or the live run after it would not
// produce the same statements.
TEST_F(DDBStructureIsqlTest, TheDryRunScriptRunsInIsqlAndBuildsWhatTheLiveRunBuilds)
{
    BuildEveryTypeRepository();
    OpenManager();
    ASSERT_TRUE(CreateAll(false));
    // Taken as a copy, since ClearResults below empties the manager's own script before the live
    // run.
    const QStringList script = ScriptStatements();
    ASSERT_EQ(Manager->Errors(), 0) << Log().toStdString();
    EXPECT_EQ(Manager->Warnings(), 0) << Log().toStdString();
    // A fresh database holds nothing the drop phase could name.
    EXPECT_EQ(script.filter(QStringLiteral("DROP ")), QStringList()) << script.join(u'\n').toStdString();
    // The embedded reference lives in its own column: no foreign key can point anywhere.
    EXPECT_EQ(Position(script, QStringLiteral("FK_EVERYTYPE_PART")), -1);
    Manager->ClearResults();
    // Trace must start empty to hold the live run alone; it is then compared with the script
    // statement by statement, order included.
    Trace.clear();
    ASSERT_TRUE(CreateAll(true));
    EXPECT_EQ(Manager->Errors(), 0) << Log().toStdString();
    EXPECT_EQ(Manager->Warnings(), 0) << Log().toStdString();
    // What the dry run wrote is what the live run sent, on the same fresh database.
    EXPECT_EQ(ScriptStatements(), script);
    EXPECT_EQ(Trace, script);
    EXPECT_EQ(VerifyLog(), CleanVerifyLog());
    // Closes the manager's connection before isql reads this database and before the file is
    // replaced further down.
    Manager.reset();

    // The whole script, on another fresh database, without one error.
    const QString fresh = DatabaseFolder() + QStringLiteral("/isql.fdb");
    CreateFirebirdDatabase(fresh);
    const TIsqlRun creation = RunIsql(fresh, IsqlScript(script));
    ASSERT_TRUE(creation.Clean()) << creation.Report() << "\n" << script.join(u'\n').toStdString();
    EXPECT_EQ(FailedStatements(creation), 0) << creation.Report();

    const TIsqlRun live = IsqlCatalogue(DatabaseFile());
    const TIsqlRun scripted = IsqlCatalogue(fresh);
    // Both runs must be clean before their outputs are compared, since two runs failing in the
    // same way would also give equal text.
    ASSERT_TRUE(live.Clean()) << live.Report();
    ASSERT_TRUE(scripted.Clean()) << scripted.Report();
    EXPECT_EQ(scripted.Output, live.Output);
    // The catalogue shows what the script was meant to build.
    for (const char *line : {"CUSTOMER.NAME type 37/0 len 40 prec 0 scale 0 notnull 0 default DEFAULT 'O''Neil'",
                             "CUSTOMER.CLASS type 37/0 len 32 prec 0 scale 0 notnull 1 default DEFAULT 'TCustomer'",
                             "CUSTOMER.UPDTIMESTAMP type 35/0 len 8 prec 0 scale 0 notnull 0 default DEFAULT CURRENT_TIMESTAMP",
                             "EVERYTYPE.ENG_TEXT", "EVERYTYPE.ITA_NOTES", "EVERYTYPE.CUSTOMERCLASS", "EVERYTYPE.PART ",
                             "EVERYTYPE IX_EVERYTYPE_DUEDAY unique 0 desc 1 on DUEDAY", "CUSTOMER UX_CUSTOMER_CODE unique 1",
                             "FK_EVERYTYPE_CUSTOMER FOREIGN KEY", "EVERYTYPE_ACF on EVERYTYPE", "TR_EVERY_COUNT on EVERYTYPE",
                             "CUSTOMERCOUNT", "HVF$TOUCH", "VCUSTOMERS", "VEVERY"})
        EXPECT_TRUE(live.Output.contains(QLatin1String(line))) << line << "\n" << live.Output.toStdString();

    // The database isql built is the one the dictionary describes.
    QFile::remove(DatabaseFile());
    // QFile::rename does not overwrite an existing file, so the live database is removed first.
    // OpenManager then finds the isql-built file under the configured name and creates no new one.
    ASSERT_TRUE(QFile::rename(fresh, DatabaseFile()));
    OpenManager();
    EXPECT_EQ(VerifyLog(), CleanVerifyLog());
}

TEST_F(DDBStructureIsqlTest, AnUpgradeScriptRunsInIsqlAndLeavesNothingToReport)
{
    BuildEveryTypeRepository();
    OpenManager();
    ASSERT_TRUE(CreateAll(true));
    ASSERT_EQ(Manager->Errors(), 0) << Log().toStdString();
    // The row goes in before the upgrade, so the required column is added to a table that already
    // has data. It leaves NAME and the new REGION out, and CODE is given because it is required.
    Manager->SQLMetaData->ExecSQL(QStringLiteral("INSERT INTO CUSTOMER (CLASS, ID, CODE) VALUES ('TCustomer', '1', 'C1')"));

    // One table gains a required column with a default, another's text grows.
    {
        const auto customer = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, Connector());
        // The field is added to the table as retrieved from the repository, and Store writes it
        // back, so the next CreateAll compares the changed dictionary with the old database.
        TDictField *region = Field(customer.Get(), QStringLiteral("Region"), ftString, 10);
        region->SetFldRqd(true);
        region->SetFldDflVal(QStringLiteral("North"));
        customer->Store();
        const auto every = VorantRetrieve<TDictTable>(QStringLiteral("TEveryType"), false, false, Connector());
        // The field is found by its logical name, so the test does not depend on its place in the
        // table.
        for (int i = 0; i < every->DictFieldCount(); ++i)
            if (every->GetDictFields(i)->FldLgName() == QLatin1String("Text"))
                every->GetDictFields(i)->SetFldLen(60);
        every->Store();
    }
    // Without this the script of the creation would still precede the upgrade statements and be
    // run a second time by isql.
    Manager->ClearResults();
    ASSERT_TRUE(CreateAll(false));
    ASSERT_EQ(Manager->Errors(), 0) << Log().toStdString();
    const QStringList script = ScriptStatements();
    EXPECT_GE(Position(script, QStringLiteral("ADD REGION VARCHAR(10) default 'North'")), 0)
        << script.join(u'\n').toStdString();
    // The dictionary changed one field, Text, from 30 to 60, but the change has to reach its
    // language columns; the Italian one is checked here.
    EXPECT_GE(Position(script, QStringLiteral("ALTER COLUMN ITA_TEXT TYPE VARCHAR(60)")), 0);
    Manager.reset();

    const TIsqlRun upgrade = RunIsql(DatabaseFile(), IsqlScript(script));
    ASSERT_TRUE(upgrade.Clean()) << upgrade.Report() << "\n" << script.join(u'\n').toStdString();
    // Reads back the row inserted before the upgrade, which had no region: finding North proves
    // that the default also reached existing data.
    const TIsqlRun row = RunIsql(DatabaseFile(), QStringLiteral("SET LIST ON;\nSELECT REGION, NAME FROM CUSTOMER;\n"));
    EXPECT_TRUE(row.Output.contains(QStringLiteral("North"))) << row.Report();

    OpenManager();
    EXPECT_EQ(VerifyLog(), CleanVerifyLog());
}

// EVERYTYPE_ACF is the name the templates give the automatic trigger of this table, so the
// dictionary and the templates both claim it. The script may hold it once only.
TEST_F(DDBStructureIsqlTest, ADictionaryTriggerUnderAnAutomaticNameIsSentOnce)
{
    BuildEveryTypeRepository();
    {
        const auto every = VorantRetrieve<TDictTable>(QStringLiteral("TEveryType"), false, false, Connector());
        Dictionary.AddTrigger(every.Get(), QStringLiteral("EVERYTYPE_ACF"),
                              QStringLiteral("ACTIVE BEFORE INSERT OR UPDATE POSITION 0\r\nAS\r\nBEGIN\r\n"
                                             "  NEW.CUSTOMERCLASS = 'TCustomer';\r\nEND"));
        every->Store();
    }
    OpenManager();
    // The live creation puts the trigger into the database, so the dry run that follows is an
    // upgrade, which has to drop the trigger and write it again.
    ASSERT_TRUE(CreateAll(true));
    ASSERT_EQ(Manager->Errors(), 0) << Log().toStdString();
    Manager->ClearResults();
    ASSERT_TRUE(CreateAll(false));
    ASSERT_EQ(Manager->Errors(), 0) << Log().toStdString();
    const QStringList script = ScriptStatements();
    EXPECT_EQ(script.filter(QStringLiteral("DROP TRIGGER EVERYTYPE_ACF")).size(), 1) << script.join(u'\n').toStdString();
    // Requiring FOR after the name matches the statement that defines the trigger and passes over
    // the DROP counted above.
    EXPECT_EQ(script.filter(QRegularExpression(QStringLiteral("TRIGGER EVERYTYPE_ACF\\s+FOR "))).size(), 1) << script.join(u'\n').toStdString();
    Manager.reset();

    // The whole upgrade script runs on the database it was written for.
    const TIsqlRun upgrade = RunIsql(DatabaseFile(), IsqlScript(script));
    ASSERT_TRUE(upgrade.Clean()) << upgrade.Report() << "\n" << script.join(u'\n').toStdString();
    // Asks the database itself for the stored source, so the check covers what isql really left
    // there after the drop and the new definition.
    const TIsqlRun source = RunIsql(DatabaseFile(), QStringLiteral("SET LIST ON;\nSELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
                                                                   "WHERE RDB$TRIGGER_NAME = 'EVERYTYPE_ACF';\n"));
    EXPECT_TRUE(source.Output.contains(QStringLiteral("NEW.CUSTOMERCLASS = 'TCustomer'"))) << source.Report();
}
