// The structure module on an embedded Firebird database: creating and upgrading the
// database from the fixture repository, the order of its script, the filters, the
// per-table isolation, foreign keys, triggers, scripts, verification and the read-only data.

#include "DDBStructureFixture.h"

#include "DictTableDefinitions.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "IsqlRun.h"
#include "ZBFDMetadata.h"

#include <QLocale>
#include <QProcess>

#include <functional>

namespace {

// ReferencesBecomeForeignKeysOnClassAndId looks for this text as a complete script entry, so the
// CRLF line breaks, the final one included, the missing blanks after the commas and the mixed case
// of "Class" all count. The constraint name is what the format FK_%s_%s gives for ORDERS and
// CUSTOMER.
const QString OrdersForeignKey = QStringLiteral("ALTER TABLE ORDERS\r\nADD CONSTRAINT FK_ORDERS_CUSTOMER\r\n"
                                                "FOREIGN KEY (CUSTOMERCLASS,CUSTOMERID)\r\nREFERENCES CUSTOMER (Class,ID)\r\n"
                                                "ON UPDATE NO ACTION\r\nON DELETE NO ACTION\r\n");

// A module whose dictionary definitions fail for one class.
class TFailingDefinitionModule : public TdmDBStructureFireDAC
{
public:
    // Has to be set after OpenManager has returned the module and before the operation under test
    // runs. It is compared with the class name, case-sensitively, and not with the physical table
    // name: "TSecond" fails, "SECONDT" would not.
    QString FailingClass;
    void FillDictDefinition(const QString &ClassName, const QString &TableName, TFieldDefs &FieldDefs,
                            TIndexDefs &IndexDefs, TStrings *DictDefaults, bool ForVorantObjects, bool Multilanguage,
                            bool BlobStreamingXML) override
    {
        // Raises before the inherited method is called, so the failing class gets no field or
        // index definitions from here. The exception has to be caught per table by the calling
        // operation; the tests then expect one logged error and the remaining tables handled as
        // usual.
        if (ClassName == FailingClass)
            RaiseDictionaryError(QStringLiteral("no definition for ") + ClassName);
        TdmDBStructureFireDAC::FillDictDefinition(ClassName, TableName, FieldDefs, IndexDefs, DictDefaults,
                                                  ForVorantObjects, Multilanguage, BlobStreamingXML);
    }
};

} // namespace

// Base of the live cases. A case usually fills the dictionary with BuildRepository, opens the
// module with OpenManager, runs an operation and then compares three records of it: the script
// (ScriptStatements), the statements the connection was really sent (Trace) and the log with its
// error and warning counts. A dry run writes the script and leaves Trace empty. Results of an
// earlier operation stay until ClearResults and Trace.clear, so both are called before a second
// run is measured.
class DDBStructureLiveTest : public DDBStructureTest
{
protected:
    // Every flag as named, the three data-pump flags off.
    bool Create(bool ExecuteImmediate, bool Objects, const QString &OnlyModule = QString(),
                const QString &ActiveCompany = QString(), const TZBProgressEvent &Progress = {})
    {
        // The single Objects flag drives five parameters at once: with false the run is about
        // tables, with true the views, procedures, triggers and relations come too. A True answer
        // does not mean that nothing failed: a creation with a logged error still answers True, so
        // cases that care check Errors() as well.
        return Manager->CreateDB(umAlterTable, true, false, false, Objects, Objects, Objects, Objects, Objects, false,
                                 false, false, ExecuteImmediate, QString(), OnlyModule, ActiveCompany, Progress);
    }

    // Copies the log into a QStringList, which gives the cases filter, join and comparison, and
    // keeps a saved log intact when ClearResults empties the original.
    QStringList Log() const { return Manager->LogResult().ToStringList(); }

    // The live run of an operation whose dry run wrote the script: it sends just that, and
    // nothing fails.
    void ExpectTheLiveRunSends(const QStringList &dryRun, const std::function<bool()> &liveRun)
    {
        // Both records are emptied first, otherwise the statements of the dry run or of the set-up
        // would be counted as sent by the live run. The caller's dryRun list is a copy of its own
        // and survives this.
        Manager->ClearResults();
        Trace.clear();
        // A fatal assertion leaves this helper but not the test that called it, so statements
        // after the call in the test still run.
        ASSERT_TRUE(liveRun());
        // The two comparisons cover different things: the first what the live run wrote down, the
        // second what reached the database. Order and repetition count in both, so a statement
        // sent twice or moved fails here.
        EXPECT_EQ(ScriptStatements(), dryRun);
        EXPECT_EQ(Trace, dryRun);
        EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
        EXPECT_EQ(Manager->Warnings(), 0) << Log().join(u'\n').toStdString();
    }
};

TEST_F(DDBStructureLiveTest, OnlyTheTablesCreateTheProcessedOnesAndNoAppUserStatement)
{
    BuildRepository();
    OpenManager();
    ASSERT_TRUE(Create(true, false));
    for (const char *table : {"CUSTOMER", "AGENT", "LOWERT", "ORDERS"})
        EXPECT_TRUE(RelationExists(QLatin1String(table))) << table;
    // EMBEDDED and SYSTEMT are dictionary tables that the creation passes over, while VNONE is a
    // view and stays out because the object flags are off.
    EXPECT_FALSE(RelationExists(QStringLiteral("EMBEDDED")));
    EXPECT_FALSE(RelationExists(QStringLiteral("SYSTEMT")));
    EXPECT_FALSE(RelationExists(QStringLiteral("VNONE")));
    // Position answers -1 when no statement holds the text. With no APPUSER table in the
    // dictionary, an UPDATE on it would fail in the database, so it must not be sent at all.
    EXPECT_EQ(Position(Trace, QStringLiteral("APPUSER")), -1);
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
}

TEST_F(DDBStructureLiveTest, TheAppUserStatementRunsAndIsScriptedWhenTheDictionaryHoldsTheTable)
{
    BuildRepository();
    TVorantRef<TDictTable> users = FrameworkTable(QStringLiteral("TAppUser"), QStringLiteral("APPUSER"), QString());
    Field(users.Get(), QStringLiteral("ProfileId"), ftString, 20);
    Field(users.Get(), QStringLiteral("Is_System"), ftInteger);
    // The module reads the dictionary from the repository, so the fields added above count for the
    // creation only once they are stored.
    users->Store();
    OpenManager();
    ASSERT_TRUE(Create(true, false));
    const int traced = Position(Trace, QStringLiteral("UPDATE APPUSER SET IS_SYSTEM"));
    EXPECT_GE(traced, 0);
    // The marking of the users' rows has to be the last statement of the script. An index equal to
    // size minus one proves that it is there and that nothing follows it.
    EXPECT_EQ(Position(ScriptStatements(), QStringLiteral("UPDATE APPUSER SET IS_SYSTEM")),
              ScriptStatements().size() - 1);
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
}

TEST_F(DDBStructureLiveTest, ADryRunScriptsEveryPhaseInItsOrder)
{
    BuildRepository();
    OpenManager();
    // On a fresh database: nothing to drop, then each table with its scripts, then the objects.
    ASSERT_TRUE(Create(false, true));
    const QStringList fresh = ScriptStatements();
    // The filter is a substring search, with the trailing blank so that it means the SQL keyword.
    // It catches DROP CONSTRAINT inside an ALTER TABLE statement as well as drops that stand
    // alone.
    EXPECT_EQ(fresh.filter(QStringLiteral("DROP ")), QStringList()) << fresh.join(u'\n').toStdString();
    // One fragment per phase, in the order the script must keep. HVF$NEXT is created before the
    // view and PNONE after the constraints, so procedures fall into two groups. The constraint is
    // called ORDERS_CUSTOMER because this case sets no FOREIGNKEYFORMAT; with FK_%s_%s it would be
    // FK_ORDERS_CUSTOMER.
    const QStringList creation = {
        QStringLiteral("COMMENT ON DATABASE IS 'BCD'"),
        QStringLiteral("COMMENT ON DATABASE IS 'BCT ORDERS'"),
        QStringLiteral("CREATE TABLE\r\nORDERS("),
        QStringLiteral("COMMENT ON TABLE ORDERS IS 'ACT'"),
        QStringLiteral("CREATE PROCEDURE HVF$NEXT"),
        QStringLiteral("CREATE VIEW VNONE"),
        QStringLiteral("CREATE OR ALTER TRIGGER TR_ORDERS"),
        QStringLiteral("ADD CONSTRAINT ORDERS_CUSTOMER"),
        QStringLiteral("CREATE PROCEDURE PNONE"),
        QStringLiteral("COMMENT ON DATABASE IS 'ACD'"),
    };
    // Starting at -1 lets the first fragment sit at index 0 and also catches a missing one. If the
    // first two are found at 0 and 3, 3 > 0 passes; a fragment that is absent gives -1, which is
    // greater than no earlier position and fails.
    int previous = -1;
    for (const QString &text : creation) {
        const int position = Position(fresh, text);
        EXPECT_GT(position, previous) << text.toStdString() << "\n" << fresh.join(u'\n').toStdString();
        previous = position;
    }
    // A dry run changes nothing.
    EXPECT_FALSE(RelationExists(QStringLiteral("ORDERS")));
    EXPECT_TRUE(Trace.isEmpty()) << Trace.join(u'\n').toStdString();

    // On the database a live run made, ORDERS gaining a column: the drops come first.
    ASSERT_TRUE(Create(true, true));
    {
        // The table is changed in the repository while the module stays open. The next Create has
        // to read the dictionary again to see the new column; the block ends the life of the
        // retrieved object before that.
        const auto orders = VorantRetrieve<TDictTable>(QStringLiteral("TOrders"), false, false, Connector());
        Field(orders.Get(), QStringLiteral("Note"), ftString, 20);
        orders->Store();
    }
    // The live run above filled script, log and trace. Without the two clears its statements would
    // precede those of the dry run and upset both the order check and the empty trace expected
    // below.
    Manager->ClearResults();
    Trace.clear();
    ASSERT_TRUE(Create(false, true));
    const QStringList script = ScriptStatements();
    // The drops are not a mirror image of the creation: PNONE, the view and HVF$NEXT go first,
    // then the constraint and the trigger. ORDERS exists by now, so its table step is an added
    // column, not a CREATE TABLE, and it falls between the table's own BCT and ACT scripts.
    const QStringList order = {
        QStringLiteral("COMMENT ON DATABASE IS 'BCD'"),
        QStringLiteral("DROP PROCEDURE PNONE"),
        QStringLiteral("DROP VIEW VNONE"),
        QStringLiteral("DROP PROCEDURE HVF$NEXT"),
        QStringLiteral("DROP CONSTRAINT ORDERS_CUSTOMER"),
        QStringLiteral("DROP TRIGGER TR_ORDERS"),
        QStringLiteral("COMMENT ON DATABASE IS 'BCT ORDERS'"),
        QStringLiteral("ADD NOTE VARCHAR(20)"),
        QStringLiteral("COMMENT ON TABLE ORDERS IS 'ACT'"),
        QStringLiteral("CREATE PROCEDURE HVF$NEXT"),
        QStringLiteral("CREATE VIEW VNONE"),
        QStringLiteral("CREATE OR ALTER TRIGGER TR_ORDERS"),
        QStringLiteral("ADD CONSTRAINT ORDERS_CUSTOMER"),
        QStringLiteral("CREATE PROCEDURE PNONE"),
        QStringLiteral("COMMENT ON DATABASE IS 'ACD'"),
    };
    previous = -1;
    for (const QString &text : order) {
        const int position = Position(script, text);
        EXPECT_GT(position, previous) << text.toStdString() << "\n" << script.join(u'\n').toStdString();
        previous = position;
    }
    EXPECT_TRUE(Trace.isEmpty()) << Trace.join(u'\n').toStdString();
    // The script names a drop of VNONE and a new column NOTE, yet the view is still there and the
    // system table RDB$RELATION_FIELDS knows no such column: the second dry run left the live
    // structure as it was.
    EXPECT_TRUE(RelationExists(QStringLiteral("VNONE")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'NOTE'")).toInt(), 0);
}

TEST_F(DDBStructureLiveTest, TheActiveCompanyTakesItsModulesExactlyAndThoseWithoutOne)
{
    BuildRepository();
    OpenManager();
    // The company is the one argument that differs from the first case, whose creation makes all
    // three tables asked about below. LOWERT staying out is therefore the filter's doing.
    ASSERT_TRUE(Create(true, false, QString(), QStringLiteral("ACME")));
    EXPECT_TRUE(RelationExists(QStringLiteral("CUSTOMER")));
    EXPECT_FALSE(RelationExists(QStringLiteral("LOWERT")));
    EXPECT_TRUE(RelationExists(QStringLiteral("AGENT")));
}

TEST_F(DDBStructureLiveTest, ReferencesBecomeForeignKeysOnClassAndId)
{
    BuildRepository();
    // The placeholders take the table and the table it refers to, in that order: ORDERS and AGENT
    // give FK_ORDERS_AGENT. The format has to be in place before the relations are computed, as
    // the names are made then.
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("FK_%s_%s");
    OpenManager();
    // The first two flags ask for drops and for creation, the third for the framework's own
    // relations, made from references, and the fourth for execution. This is a dry run that
    // creates without dropping. No table has been made yet, so the statements come from the
    // dictionary alone.
    ASSERT_TRUE(Manager->ComputeRelations(false, true, true, false, QString(), QString(), QString(), {}));
    const QStringList script = ScriptStatements();
    EXPECT_TRUE(script.contains(OrdersForeignKey)) << script.join(u'\n').toStdString();
    EXPECT_GE(Position(script, QStringLiteral("ADD CONSTRAINT FK_ORDERS_AGENT\r\nFOREIGN KEY (AGENTCLASS,AGENTID)\r\n"
                                              "REFERENCES AGENT (Class,ID)\r\nON UPDATE NO ACTION\r\nON DELETE NO ACTION")),
              0);
}

TEST_F(DDBStructureLiveTest, RelationsToQueryTablesAndScriptsOfOtherTablesAreSkipped)
{
    BuildRepository();
    OpenManager();
    // The database holds a constraint under the relation's name: it is still not dropped.
    ASSERT_TRUE(Create(true, false));
    // Firebird lets a foreign key refer only to columns under a primary or unique key, hence the
    // PRIMARY KEY on this helper table.
    Manager->SQLMetaData->ExecSQL(QStringLiteral("CREATE TABLE ZBSELECT (ID VARCHAR(32) NOT NULL PRIMARY KEY)"));
    Manager->SQLMetaData->ExecSQL(
        QStringLiteral("ALTER TABLE ORDERS ADD CONSTRAINT FK_ORDERS_SELECT FOREIGN KEY (ID) REFERENCES ZBSELECT (ID)"));
    Manager->ClearResults();
    ASSERT_TRUE(Manager->ComputeRelations(true, true, true, false, QString(), QString(), QString(), {}));
    EXPECT_GE(Position(ScriptStatements(), QStringLiteral("ADD CONSTRAINT ORDERS_CUSTOMER")), 0);
    // The run asks for drops and creations alike, so the missing name shows that a relation to a
    // query table is passed over in both directions, even with a real constraint of that name in
    // the database.
    EXPECT_EQ(Position(ScriptStatements(), QStringLiteral("FK_ORDERS_SELECT")), -1);
    Manager->ClearResults();
    const auto orders = VorantRetrieve<TDictTable>(QStringLiteral("TOrders"), false, false, Connector());
    // Passing ORDERS as the owner limits the BCT scripts to that table: the repository also holds
    // one for CUSTOMER, which the exact comparison below would show. The script is written and not
    // executed.
    ASSERT_TRUE(Manager->ExecuteScripts(QStringLiteral("BCT"), QString(), {}, false, orders.Get(), QString(), QString()));
    EXPECT_EQ(ScriptStatements(), QStringList{QStringLiteral("COMMENT ON DATABASE IS 'BCT ORDERS'")});
}

TEST_F(DDBStructureLiveTest, AFilteredCreationLeavesOtherModulesViewsAndProcedures)
{
    BuildRepository();
    OpenManager();
    // An unfiltered creation first, so that the other modules' objects exist. Without the two
    // assertions after it, their survival later would prove nothing.
    ASSERT_TRUE(Create(true, true));
    ASSERT_TRUE(RelationExists(QStringLiteral("VACME")));
    ASSERT_TRUE(ProcedureExists(QStringLiteral("PACME")));
    Manager->ClearResults();
    // A drop phase that ignored the filter would remove VACME and PACME, and the filtered creation
    // would not bring them back. VNONE passes the filter, so it is dropped and made again.
    ASSERT_TRUE(Create(true, true, QStringLiteral("MNONE")));
    EXPECT_TRUE(RelationExists(QStringLiteral("VACME")));
    EXPECT_TRUE(ProcedureExists(QStringLiteral("PACME")));
    EXPECT_TRUE(RelationExists(QStringLiteral("VNONE")));
    EXPECT_EQ(Position(ScriptStatements(), QStringLiteral("VACME")), -1);
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
}

TEST_F(DDBStructureLiveTest, ACancelInARelationOrTriggerWalkEndsIt)
{
    BuildRepository();
    // A second table with a relation and a trigger after ORDERS: its questions must never come.
    TVorantRef<TDictTable> later = FrameworkTable(QStringLiteral("TLater"), QStringLiteral("LATER"), {});
    later->SetId_help(1000);
    Dictionary.AddRelation(later.Get(), QStringLiteral("FK_LATER"), QStringLiteral("ORDERS"));
    Dictionary.AddTrigger(later.Get(), QStringLiteral("TR_LATER"), QStringLiteral("ACTIVE BEFORE INSERT\r\nAS\r\nBEGIN\r\nEND"));
    later->Store();
    OpenManager();
    // Each row pairs a walk with the text at which it is cancelled. The table calls two
    // differently shaped methods through one signature, so the checks below are written once.
    // Creation of relations is asked for without the framework's, which leaves those added to the
    // dictionary by name.
    const struct
    {
        const char *Walk;
        const char *CancelAt;
        std::function<bool(const TZBProgressEvent &)> Run;
    } walks[] = {
        {"relations", "FK_ORDERS_SELECT",
         [&](const TZBProgressEvent &progress) {
             return Manager->ComputeRelations(false, true, false, false, QString(), QString(), QString(), progress);
         }},
        {"triggers", "TR_ORDERS",
         [&](const TZBProgressEvent &progress) {
             return Manager->ComputeTriggers(true, false, false, QString(), QString(), QString(), progress);
         }},
    };
    for (const auto &walk : walks) {
        SCOPED_TRACE(walk.Walk);
        QStringList questions;
        // A progress callback that answers false asks the operation to stop. This one records the
        // question before it answers, so the refused question is in the list too, as its last
        // entry if the walk really ends there.
        const auto progress = [&](const QString &text, int) {
            questions << text;
            return !text.contains(QLatin1String(walk.CancelAt));
        };
        EXPECT_FALSE(walk.Run(progress));
        // Fatal on purpose: last() must not be called on an empty list.
        ASSERT_FALSE(questions.isEmpty());
        EXPECT_TRUE(questions.last().contains(QLatin1String(walk.CancelAt))) << questions.join(u'\n').toStdString();
        // Compared without regard to case, so that it covers the class TLater, the table LATER and
        // the names FK_LATER and TR_LATER in whatever form the question shows them.
        EXPECT_EQ(questions.filter(QStringLiteral("later"), Qt::CaseInsensitive), QStringList());
        // Embedded tables are not even asked about by the trigger walk.
        if (QLatin1String(walk.Walk) == QLatin1String("triggers"))
            EXPECT_EQ(questions.filter(QStringLiteral("TEmbedded")), QStringList());
    }
}

TEST_F(DDBStructureLiveTest, OneTableThatCannotBeDefinedDoesNotStopTheOthers)
{
    StoredTable(QStringLiteral("TFirst"), QStringLiteral("FIRSTT"), QString());
    StoredTable(QStringLiteral("TSecond"), QStringLiteral("SECONDT"), QString());
    StoredTable(QStringLiteral("TThird"), QStringLiteral("THIRDT"), QString());
    // The template argument selects the module class, and the returned reference has that type,
    // which makes FailingClass reachable. Manager refers to the same module, so Create and Log
    // work on it as well.
    auto &manager = OpenManager<TFailingDefinitionModule>();
    manager.FailingClass = QStringLiteral("TSecond");
    ASSERT_TRUE(Create(true, false));
    EXPECT_TRUE(RelationExists(QStringLiteral("FIRSTT")));
    EXPECT_FALSE(RelationExists(QStringLiteral("SECONDT")));
    EXPECT_TRUE(RelationExists(QStringLiteral("THIRDT")));
    // One failure takes two log lines but counts once: a prefixed line that names the table, then
    // the cause without a prefix. That is why the filter on "ERROR: " below finds a single entry.
    EXPECT_EQ(manager.Errors(), 1);
    const QStringList log = Log();
    // The blank at the end of the message belongs to it; the comparison is exact. The message of
    // the verification further down has none.
    EXPECT_EQ(log.filter(QStringLiteral("ERROR: ")),
              QStringList{QStringLiteral("ERROR: Creation / update of table \"SECONDT\" failed ")});
    EXPECT_TRUE(log.contains(QStringLiteral("no definition for TSecond")));
    // Verifying goes on past it the same way.
    manager.ClearResults();
    // SECONDT is also absent from the database, but the log shows the failed definition and
    // nothing more about it. The answer is True despite the error, since the walk reached its end.
    EXPECT_TRUE(manager.VerifyDB(true, false, false, QString(), QString(), QString(), {}));
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("ERROR: Check table \"SECONDT\" failed"),
                                  QStringLiteral("no definition for TSecond")}));
}

TEST_F(DDBStructureLiveTest, TheScriptOfADryRunIsWhatALiveRunSends)
{
    BuildRepository();
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("FK_%s_%s");
    OpenManager();
    // This creation meets an empty database. The dry and live pair compared further down starts
    // from the full database it leaves behind, so that pair includes the drops.
    ASSERT_TRUE(Create(true, true));
    // A fresh database has nothing to drop: no drop is sent, none fails.
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
    EXPECT_EQ(Manager->Warnings(), 0) << Log().join(u'\n').toStdString();
    EXPECT_EQ(Trace.filter(QStringLiteral("DROP ")), QStringList());
    Manager->ClearResults();
    ASSERT_TRUE(Create(false, true));
    const QStringList dryRun = Manager->SQLScript().ToStringList();
    Manager->ClearResults();
    Trace.clear();
    ASSERT_TRUE(Create(true, true));
    // Here the raw script is compared, with the lines that follow each statement, where
    // ScriptStatements gives the statements alone. A failure mark in the live script would make
    // the two differ.
    EXPECT_EQ(Manager->SQLScript().ToStringList(), dryRun);
    EXPECT_EQ(ScriptStatements(), Trace);
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
    EXPECT_EQ(Manager->Warnings(), 0) << Log().join(u'\n').toStdString();
}

TEST_F(DDBStructureLiveTest, OnlyWhatTheDatabaseHoldsIsDropped)
{
    BuildRepository();
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("FK_%s_%s");
    OpenManager();
    // Tables without objects, so that the objects the drop phase finds are exactly those planted
    // below.
    ASSERT_TRUE(Create(true, false));
    // One object of each kind the drop phase names, some of them only; names in the
    // dictionary's letter case or not. The check constraint's triggers and a packaged
    // procedure are the engine's, and a trigger of another name is not the dictionary's.
    for (const char *statement :
         {"CREATE VIEW VNONE (X) AS SELECT 2 FROM RDB$DATABASE", "CREATE PROCEDURE \"HVF$NEXT\" AS BEGIN END",
          "CREATE PACKAGE PKG AS BEGIN PROCEDURE PNONE; END",
          "CREATE PACKAGE BODY PKG AS BEGIN PROCEDURE PNONE AS BEGIN END END",
          "CREATE TRIGGER tr_orders FOR ORDERS ACTIVE BEFORE INSERT AS BEGIN END",
          "CREATE TRIGGER TR_OTHER FOR CUSTOMER ACTIVE BEFORE INSERT AS BEGIN END",
          "ALTER TABLE ORDERS ADD CONSTRAINT CK_ORDERS CHECK (ID <> '')",
          "ALTER TABLE ORDERS ADD CONSTRAINT FK_ORDERS_AGENT FOREIGN KEY (AGENTCLASS, AGENTID) REFERENCES AGENT (CLASS, ID)"})
        Manager->SQLMetaData->ExecSQL(QLatin1String(statement));
    Manager->ClearResults();
    ASSERT_TRUE(Create(false, true));
    const QStringList dryRun = ScriptStatements();
    // Four drops for the four planted objects that the dictionary knows. Missing from the list,
    // because the database lacks them, are VACME, FK_ORDERS_CUSTOMER and a PNONE of its own
    // outside a package. TR_OTHER and CK_ORDERS are there but are not the dictionary's.
    EXPECT_EQ(dryRun.filter(QStringLiteral("DROP ")),
              (QStringList{QStringLiteral("DROP VIEW VNONE"), QStringLiteral("DROP PROCEDURE HVF$NEXT"),
                           QStringLiteral("ALTER TABLE ORDERS\r\nDROP CONSTRAINT FK_ORDERS_AGENT"),
                           QStringLiteral("DROP TRIGGER TR_ORDERS")}))
        << dryRun.join(u'\n').toStdString();
    ExpectTheLiveRunSends(dryRun, [&] { return Create(true, true); });
    // The packaged procedure of the same name stays beside the dictionary's.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PNONE'")).toInt(), 2);
}

TEST_F(DDBStructureLiveTest, AnObjectNamedTwiceInOnePassIsDroppedOnceAlsoInADryRun)
{
    BuildRepository();
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("FK_%s_%s");
    {
        // The dictionary's relation bears the name the reference's foreign key gets.
        const auto orders = VorantRetrieve<TDictTable>(QStringLiteral("TOrders"), false, false, Connector());
        // Two sources now lead to the same constraint: this relation by its own name, and the
        // reference to CUSTOMER through the format FK_%s_%s.
        Dictionary.AddRelation(orders.Get(), QStringLiteral("FK_ORDERS_CUSTOMER"), QStringLiteral("CUSTOMER"));
        orders->Store();
    }
    OpenManager();
    ASSERT_TRUE(Create(true, false));
    Manager->SQLMetaData->ExecSQL(QStringLiteral("ALTER TABLE ORDERS ADD CONSTRAINT FK_ORDERS_CUSTOMER "
                                                 "FOREIGN KEY (CUSTOMERCLASS, CUSTOMERID) REFERENCES CUSTOMER (CLASS, ID)"));
    Manager->ClearResults();
    // Drops only, as a dry run. The database keeps the constraint throughout, so looking there a
    // second time would find it again; the run has to remember what it has already dropped, or the
    // script would hold the statement twice.
    ASSERT_TRUE(Manager->ComputeRelations(true, false, true, false, QString(), QString(), QString(), {}));
    const QStringList dryRun = ScriptStatements();
    EXPECT_EQ(dryRun, QStringList{QStringLiteral("ALTER TABLE ORDERS\r\nDROP CONSTRAINT FK_ORDERS_CUSTOMER")});
    // In the live run a repeated drop would fail, because the first one has removed the
    // constraint, and would show up as an extra statement and in the counts that the helper
    // expects to be zero.
    ExpectTheLiveRunSends(dryRun, [&] {
        return Manager->ComputeRelations(true, false, true, true, QString(), QString(), QString(), {});
    });
}

TEST_F(DDBStructureLiveTest, ADeletionDropsEachForeignKeyOnceAndItsDryRunIsWhatItSends)
{
    BuildRepository();
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("FK_%s_%s");
    OpenManager();
    ASSERT_TRUE(Create(true, true));
    Manager->ClearResults();
    // Relations asked for are dropped by a second pass: it finds them gone.
    ASSERT_TRUE(Manager->DeleteDB(true, true, true, false, {}));
    const QStringList dryRun = ScriptStatements();
    // Dropping the tables and dropping the relations both lead to this foreign key. Exactly one
    // statement may name it, otherwise the second would fail in the live run.
    EXPECT_EQ(dryRun.filter(QStringLiteral("DROP CONSTRAINT FK_ORDERS_CUSTOMER")).size(), 1) << dryRun.join(u'\n').toStdString();
    EXPECT_GE(Position(dryRun, QStringLiteral("DROP TABLE ORDERS")), 0) << dryRun.join(u'\n').toStdString();
    EXPECT_TRUE(RelationExists(QStringLiteral("ORDERS")));
    ExpectTheLiveRunSends(dryRun, [&] { return Manager->DeleteDB(true, true, true, true, {}); });
    EXPECT_FALSE(RelationExists(QStringLiteral("ORDERS")));
}

TEST_F(DDBStructureLiveTest, ADropTheDatabaseRefusesIsAWarning)
{
    BuildRepository();
    OpenManager();
    ASSERT_TRUE(Create(true, true));
    // A view outside the dictionary depends on one of its views: that view cannot be dropped.
    Manager->SQLMetaData->ExecSQL(QStringLiteral("CREATE VIEW VOUTSIDE (X) AS SELECT X FROM VNONE"));
    Manager->ClearResults();
    Trace.clear();
    ASSERT_TRUE(Create(true, true));
    // Shows that the drop was really sent. Without this the warning could stem from a check made
    // beforehand and not from the database's refusal.
    EXPECT_GE(Position(Trace, QStringLiteral("DROP VIEW VNONE")), 0);
    EXPECT_EQ(Manager->Warnings(), 1) << Log().join(u'\n').toStdString();
    const QStringList warnings = Log().filter(DHVDbManagerFireDAC::WARNING_PREFIX() + QStringLiteral(": "));
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(warnings.size(), 1) << Log().join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("VNONE"))) << warnings[0].toStdString();
    // The database's message follows it.
    EXPECT_EQ(Log().filter(QStringLiteral("DROP VIEW VNONE")).size(), 1) << Log().join(u'\n').toStdString();
    EXPECT_TRUE(RelationExists(QStringLiteral("VOUTSIDE")));
}

TEST_F(DDBStructureLiveTest, ADryRunImportsNoPredefinedRows)
{
    BuildRepository();
    OpenManager();
    ASSERT_TRUE(Create(true, false));
    Manager->SQLMetaData->ExecSQL(QStringLiteral("INSERT INTO CUSTOMER (CLASS, ID, NAME) VALUES ('TCustomer', '1', 'Kept')"));
    // The same export goes into the three folders a creation with data reads from. It is taken
    // while CUSTOMER holds the single row 1=Kept; the UPDATE and INSERT after it make the table
    // differ from the files, so that an import becomes visible.
    for (const QString &folder : {Manager->GetTablesToCopyPathDelim(), Manager->GetTablesToReplacePathDelim(),
                                  Manager->GetTablesTranslatedPathDelim()}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        Manager->ExportToClientDataSet(QStringLiteral("CUSTOMER"), folder + QStringLiteral("CUSTOMER.xml"));
    }
    Manager->SQLMetaData->ExecSQL(QStringLiteral("UPDATE CUSTOMER SET NAME = 'Changed'"));
    Manager->SQLMetaData->ExecSQL(QStringLiteral("INSERT INTO CUSTOMER (CLASS, ID, NAME) VALUES ('TCustomer', '2', 'New')"));
    const auto rows = [&] {
        // The inner query sorts before LIST joins the rows, giving one string such as
        // "1=Changed,2=New". The lambda asks the database anew at each call.
        return Scalar(QStringLiteral("SELECT LIST(ID || '=' || NAME, ',') FROM (SELECT ID, NAME FROM CUSTOMER ORDER BY ID)"))
            .toString();
    };
    ASSERT_EQ(rows(), QStringLiteral("1=Changed,2=New"));
    const auto createWithData = [&](bool ExecuteImmediate) {
        Manager->ClearResults();
        // Called directly because the Create helper keeps the three data flags off. Here they are
        // the three true values before ExecuteImmediate, and the five object flags are off, so the
        // data step is what this case adds to the tables.
        return Manager->CreateDB(umAlterTable, true, false, false, false, false, false, false, false, true, true, true,
                                 ExecuteImmediate, QString(), QString(), QString(), {});
    };
    Trace.clear();
    ASSERT_TRUE(createWithData(false));
    EXPECT_EQ(rows(), QStringLiteral("1=Changed,2=New"));
    EXPECT_EQ(Trace, QStringList());
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
    // The same files do change the rows of a live run: the dry run left them out.
    ASSERT_TRUE(createWithData(true));
    // Row 1 has its exported name back and row 2 is gone, so the import replaced the table's
    // contents and did not merely add what was missing. It also proves that the files were
    // readable and that the dry run above had something to leave out.
    EXPECT_EQ(rows(), QStringLiteral("1=Kept"));
}

TEST_F(DDBStructureLiveTest, ReadOnlyRowsBecomeLinesOfTheDictionary)
{
    // The tables are made by hand, not by a creation, so that their rows exist before the module
    // opens and their columns can be chosen freely for the case.
    CreateFirebirdDatabase(DatabaseFile());
    RunOnDatabase(DatabaseFile(), {"CREATE TABLE CODES (CLASS VARCHAR(32), CODE VARCHAR(10), NAME VARCHAR(20), "
                                   "UPDATECOUNT INTEGER)",
                                   "CREATE TABLE PIPES (CODE VARCHAR(10), NAME VARCHAR(20))",
                                   "CREATE TABLE FILLED (CODE VARCHAR(10))",
                                   "CREATE TABLE RATES (CODE VARCHAR(10), RATE DOUBLE PRECISION)"});
    // Sent apart from the CREATE TABLE statements: in Firebird a new table can take rows only
    // after the transaction that created it has been committed.
    RunOnDatabase(DatabaseFile(), {"INSERT INTO CODES VALUES ('TCodes', 'A', 'Alpha', 1)",
                                   "INSERT INTO CODES VALUES ('TCodes', '', 'Beta', 1)",
                                   "INSERT INTO PIPES VALUES ('x|y', 'Z')", "INSERT INTO FILLED VALUES ('NEW')",
                                   "INSERT INTO RATES VALUES ('R', 1.5)"});
    // Records is the text the dictionary holds beforehand. FILLED starts with a line of its own to
    // show that existing text is kept and not overwritten by the row NEW in the database.
    const struct
    {
        const char *ClassName;
        const char *Table;
        const char *Records;
    } tables[] = {{"TCodes", "CODES", ""}, {"TPipes", "PIPES", ""}, {"TFilled", "FILLED", "OLD\r\n"},
                  {"TRates", "RATES", ""}};
    for (const auto &table : tables) {
        TVorantRef<TDictTable> stored = FrameworkTable(QLatin1String(table.ClassName), QLatin1String(table.Table), {});
        stored->SetTabReadonly(true);
        stored->SetTimRecords(QLatin1String(table.Records));
        stored->Store();
    }
    // Numbers keep "." under a locale that writes ",".
    const TFormatSettingsScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    OpenManager();
    ASSERT_TRUE(Manager->GetReadOnlyTablesData(true, false, false, {}));
    // The results are read back through a connection separate from the one the definitions were
    // stored with, so the comparison is with what was saved in the repository.
    const auto fresh = Dictionary.FreshConnection();
    const auto records = [&](const char *className) {
        return VorantRetrieve<TDictTable>(QLatin1String(className), false, false, fresh->Connector())->TimRecords();
    };
    // The row ('TCodes', 'A', 'Alpha', 1) becomes "A|Alpha": CLASS and UPDATECOUNT are left out
    // and the other columns are joined by "|". An empty first value keeps its place, so the second
    // line starts with the separator.
    EXPECT_EQ(records("TCodes"), QStringLiteral("A|Alpha\r\n|Beta\r\n"));
    // The value x|y could not be told from two fields when read back. The table therefore gets no
    // lines at all and an error naming the field, while the tables after it are still handled.
    EXPECT_EQ(records("TPipes"), QString());
    EXPECT_EQ(records("TFilled"), QStringLiteral("OLD\r\n"));
    EXPECT_EQ(records("TRates"), QStringLiteral("R|1.5\r\n"));
    EXPECT_EQ(Log(), QStringList{QStringLiteral("ERROR: Table \"PIPES\": the value of field CODE holds \"|\" or a line break")});
}

TEST_F(DDBStructureLiveTest, VerifyingLogsADifferentSizeAndStillAnswersTrue)
{
    BuildRepository();
    OpenManager();
    ASSERT_TRUE(Create(true, false));
    // Changes the column behind the dictionary's back, so that the type agrees and the length
    // alone differs.
    Manager->SQLMetaData->ExecSQL(QStringLiteral("ALTER TABLE CUSTOMER ALTER COLUMN NAME TYPE VARCHAR(60)"));
    Manager->ClearResults();
    TProgressLog progress;
    // True says that the walk was not cancelled. Whether the structure matches has to be read from
    // the log or from Errors().
    EXPECT_TRUE(Manager->VerifyDB(true, false, false, QString(), QString(), QString(), progress.Event()));
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Check table \"CUSTOMER\" failed"))) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("ERROR: ")).size(), 1) << log.join(u'\n').toStdString();
    // The line announcing that nothing was found must not stand beside an error, so its absence is
    // checked as well.
    EXPECT_FALSE(log.contains(CleanVerifyLog().constFirst())) << log.join(u'\n').toStdString();
    // Every table is asked about, processed or not.
    EXPECT_EQ(progress.Questions.size(), 6);
}

// A verify that finds nothing says so in its log, naming the connection; one the user stops
// has checked too little to say it.
TEST_F(DDBStructureLiveTest, AVerifyThatFindsNoDifferenceSaysSoInItsLog)
{
    BuildRepository();
    OpenManager();
    ASSERT_TRUE(Create(true, false));
    Manager->ClearResults();
    EXPECT_TRUE(Manager->VerifyDB(true, false, false, QString(), QString(), QString(), {}));
    EXPECT_EQ(Log(), CleanVerifyLog());

    Manager->ClearResults();
    // The callback refuses the first question. The answer is False and the log stays empty:
    // neither an error nor the line that all is well, which would be untrue after so short a
    // check.
    EXPECT_FALSE(Manager->VerifyDB(true, false, false, QString(), QString(), QString(),
                                   [](const QString &, int) { return false; }));
    EXPECT_EQ(Log(), QStringList());
}

// Between two operations only other connections can change the structure: the second
// reads the catalogue again instead of reconnecting, and sees what they did. A statement
// of its own connection makes the next operation reconnect.
TEST_F(DDBStructureLiveTest, AVerifyReadsWhatOtherConnectionsChangedAndReconnectsOnlyAfterItsOwnStatements)
{
    BuildRepository();
    OpenManager();
    ASSERT_TRUE(Create(true, false));
    Manager->ClearResults();
    ASSERT_TRUE(Manager->VerifyDB(true, false, false, QString(), QString(), QString(), {}));
    ASSERT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
    int connects = 0;
    // The module's own handler is kept and called from the replacement, so a reconnection is
    // counted and still does whatever that handler did before.
    const TFDConnectionEvent afterConnect = Manager->SQLMetaData->AfterConnect;
    Manager->SQLMetaData->AfterConnect = [&](TFDConnection *connection) {
        ++connects;
        afterConnect(connection);
    };
    {
        // A second connection to the same database file stands for another program. It is opened,
        // used and closed within the block, so its changes are finished before the next
        // verification begins.
        TZBFDConnection other;
        other.SetDriverName(QStringLiteral("FB"));
        other.Params().Add(QStringLiteral("Database=") + DatabaseFile());
        other.Open();
        other.ExecSQL(QStringLiteral("ALTER TABLE CUSTOMER ALTER COLUMN NAME TYPE VARCHAR(60)"));
        other.ExecSQL(QStringLiteral("DROP TABLE LOWERT"));
        other.Close();
    }
    Manager->ClearResults();
    EXPECT_TRUE(Manager->VerifyDB(true, false, false, QString(), QString(), QString(), {}));
    // Sorted, because the order in which tables are verified is not what this case is about.
    const auto failedTables = [this] {
        QStringList failed = Log().filter(QStringLiteral("ERROR: "));
        failed.sort();
        return failed;
    };
    EXPECT_EQ(failedTables(), QStringList({QStringLiteral("ERROR: Check table \"CUSTOMER\" failed"),
                                           QStringLiteral("ERROR: Check table \"LOWERT\" failed")}))
        << Log().join(u'\n').toStdString();
    // The module's own list of tables must have been read again as well: LOWERT was in it when the
    // first verification ran and is no longer there.
    EXPECT_FALSE(Manager->tbTabelle->Locate(QStringLiteral("TABLE_NAME"), QStringLiteral("LOWERT"), TLocateOptions()));
    EXPECT_EQ(connects, 0);

    // Possible because the creation ran without objects: no foreign key from ORDERS to AGENT
    // exists that would hold the table. Sent through the module's own connection, this is the kind
    // of statement that forces a reconnection.
    Manager->SQLMetaData->ExecSQL(QStringLiteral("DROP TABLE AGENT"));
    Manager->ClearResults();
    EXPECT_TRUE(Manager->VerifyDB(true, false, false, QString(), QString(), QString(), {}));
    // The two earlier differences are still in the database and are reported again beside the new
    // one. A single connection for the whole run is expected, not one per table.
    EXPECT_EQ(failedTables(), QStringList({QStringLiteral("ERROR: Check table \"AGENT\" failed"),
                                           QStringLiteral("ERROR: Check table \"CUSTOMER\" failed"),
                                           QStringLiteral("ERROR: Check table \"LOWERT\" failed")}))
        << Log().join(u'\n').toStdString();
    EXPECT_EQ(connects, 1);
}

TEST_F(DDBStructureLiveTest, ZeroDatesAreSetToNullInProcessedTablesOnly)
{
    TVorantRef<TDictTable> events = FrameworkTable(QStringLiteral("TEvents"), QStringLiteral("EVENTS"), {});
    Field(events.Get(), QStringLiteral("Happened"), ftDate);
    events->Store();
    TVorantRef<TDictTable> embedded = FrameworkTable(QStringLiteral("TEmbEvents"), QStringLiteral("EMBEVENTS"), {});
    Field(embedded.Get(), QStringLiteral("Happened"), ftDate);
    // This flag makes the table one that the module does not process. It has the same date field
    // as EVENTS, so the field cannot be what tells them apart.
    embedded->SetTabCache(true);
    embedded->Store();
    OpenManager();
    ASSERT_TRUE(Create(true, false));
    Manager->ClearResults();
    TProgressLog progress;
    EXPECT_TRUE(Manager->UpdateZeroDatesToNullDB(true, false, false, progress.Event()));
    // Both tables bring a question, but the log names just the processed one.
    EXPECT_EQ(progress.Questions.size(), 2);
    const QString log = Log().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("EVENTS"))) << log.toStdString();
    // EMBEVENTS contains the text EVENTS, so the check above could be met by a line about the
    // wrong table. This one rules that out.
    EXPECT_FALSE(log.contains(QStringLiteral("EMBEVENTS"))) << log.toStdString();
}

// ---------------------------------------------------------------------------------------
// The users' table, objects without text, name lists, failures of the drop phase

// The fixture repository with the users' table in a module of its own.
class DDBStructureAppUserTest : public DDBStructureLiveTest
{
protected:
    // The users' table gets a module of its own here so that a module filter can leave it out; the
    // earlier case with this table gives it none. Has to be called before OpenManager, in place of
    // BuildRepository.
    void BuildWithAppUser()
    {
        BuildRepository();
        Module(QStringLiteral("MUSERS"), QString());
        TVorantRef<TDictTable> users = FrameworkTable(QStringLiteral("TAppUser"), QStringLiteral("APPUSER"),
                                                      QStringLiteral("MUSERS"));
        Field(users.Get(), QStringLiteral("ProfileId"), ftString, 20);
        Field(users.Get(), QStringLiteral("Is_System"), ftInteger);
        users->Store();
    }
};

TEST_F(DDBStructureAppUserTest, TheUsersRowsAreMarkedOnlyInATableThisRunMadeOrTheDatabaseHolds)
{
    BuildWithAppUser();
    OpenManager();
    // A module filter leaves the users' table out of a fresh database: no statement, no error.
    ASSERT_TRUE(Create(true, false, QStringLiteral("MNONE")));
    EXPECT_FALSE(RelationExists(QStringLiteral("APPUSER")));
    EXPECT_EQ(Position(Trace, QStringLiteral("APPUSER")), -1) << Trace.join(u'\n').toStdString();
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
    // Its dry run's script does not name it either, and runs whole in isql on a fresh database.
    Manager->ClearResults();
    ASSERT_TRUE(Create(false, false, QStringLiteral("MNONE")));
    const QStringList script = ScriptStatements();
    EXPECT_EQ(Position(script, QStringLiteral("APPUSER")), -1);
    // A separate file, because the module's own database already holds the tables of the run
    // above. The script is replayed there by isql, outside the module, so it has to stand on its
    // own.
    const QString fresh = DatabaseFolder() + QStringLiteral("/isql.fdb");
    CreateFirebirdDatabase(fresh);
    const TIsqlRun run = RunIsql(fresh, IsqlScript(script));
    EXPECT_TRUE(run.Clean()) << run.Report() << "\n" << script.join(u'\n').toStdString();
    EXPECT_EQ(FailedStatements(run), 0) << run.Report();
    // Once the database holds it, a filtered run marks the rows again.
    Manager->ClearResults();
    ASSERT_TRUE(Create(true, false, QStringLiteral("MUSERS")));
    ASSERT_TRUE(RelationExists(QStringLiteral("APPUSER")));
    Manager->ClearResults();
    // The run with MUSERS has just made the table and may have marked its rows too. Clearing the
    // trace makes sure that the UPDATE found below belongs to the run filtered by MNONE.
    Trace.clear();
    ASSERT_TRUE(Create(true, false, QStringLiteral("MNONE")));
    // The filter leaves the table out of this run as it did in the first, but now the database
    // holds it, and that is enough for the rows to be marked.
    EXPECT_GE(Position(Trace, QStringLiteral("UPDATE APPUSER SET IS_SYSTEM")), 0);
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
}

TEST_F(DDBStructureAppUserTest, AUsersTableThatCouldNotBeMadeGetsNoStatement)
{
    BuildWithAppUser();
    auto &manager = OpenManager<TFailingDefinitionModule>();
    manager.FailingClass = QStringLiteral("TAppUser");
    ASSERT_TRUE(Create(true, false));
    EXPECT_FALSE(RelationExists(QStringLiteral("APPUSER")));
    EXPECT_EQ(Position(Trace, QStringLiteral("UPDATE APPUSER")), -1) << Trace.join(u'\n').toStdString();
    // The table's own failure, and nothing after it.
    EXPECT_EQ(manager.Errors(), 1) << Log().join(u'\n').toStdString();
}

TEST_F(DDBStructureLiveTest, AViewOrProcedureWithoutTextIsSkippedWithAWarningNamingIt)
{
    BuildRepository();
    // Two forms of missing text: none at all for the view, blanks and a line break for the
    // procedure. Both have to count as empty, or a blank statement would reach the database.
    View(QStringLiteral("VEMPTY"), QStringLiteral("MNONE"), QString());
    Procedure(QStringLiteral("PEMPTY"), QStringLiteral("MNONE"), QStringLiteral("  \r\n"));
    OpenManager();
    ASSERT_TRUE(Create(false, true));
    const QStringList dryRun = Manager->SQLScript().ToStringList();
    const QStringList dryLog = Log();
    Manager->ClearResults();
    Trace.clear();
    ASSERT_TRUE(Create(true, true));
    EXPECT_EQ(Manager->SQLScript().ToStringList(), dryRun);
    EXPECT_EQ(ScriptStatements(), Trace);
    // The warnings belong to the dry run too, word for word, so a reader of the script learns
    // beforehand what will be left out. They are warnings, hence no error is counted.
    EXPECT_EQ(Log(), dryLog);
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
    EXPECT_EQ(Log(), (QStringList{
                         QStringLiteral("ATTENTION: The view \"VEMPTY\" has no text for this database: it is not created"),
                         QStringLiteral("ATTENTION: The stored procedure \"PEMPTY\" has no text for this database: it is "
                                        "not created")}));
    for (const QString &statement : Trace)
        EXPECT_FALSE(statement.trimmed().isEmpty());
    EXPECT_FALSE(RelationExists(QStringLiteral("VEMPTY")));
    EXPECT_TRUE(RelationExists(QStringLiteral("VNONE")));
}

TEST_F(DDBStructureLiveTest, ARelationWhoseColumnsHoldBlanksGetsItsForeignKey)
{
    BuildRepository();
    {
        const auto orders = VorantRetrieve<TDictTable>(QStringLiteral("TOrders"), false, false, Connector());
        TDictRelation *relation = Dictionary.AddRelation(orders.Get(), QStringLiteral("FK_ORDERS_AGENTS"),
                                                         QStringLiteral("AGENT"));
        // Column lists are separated by ";", and the blanks around the names differ between the
        // two sides. Both have to come down to CLASS and ID; a name used with its blank would
        // match no column.
        relation->_RelLgTFlds->SetValue(QStringLiteral("CLASS; ID"));
        relation->_RelLkTFlds->SetValue(QStringLiteral(" CLASS ;ID"));
        orders->Store();
    }
    OpenManager();
    ASSERT_TRUE(Create(true, true));
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
    // Asked of the system tables, which shows that the constraint really exists. A missing error
    // alone would also fit a relation that was silently skipped.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = "
                                    "'FK_ORDERS_AGENTS' AND RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"))
                  .toInt(),
              1);
}

TEST_F(DDBStructureLiveTest, EveryFailureOfTheDropPhaseIsAWarningAndAnUpgradeAnswersByErrors)
{
    BuildRepository();
    // A script of the drop phase that the database refuses, as a drop of what it lacks.
    Script(QStringLiteral("SBCDBAD"), QStringLiteral("BCD"), QString(), QStringLiteral("DROP TABLE NO_SUCH_TABLE"));
    OpenManager();
    ASSERT_TRUE(Create(true, true));
    // Unlike CreateDB, the upgrade answers by its errors: True here with one warning, False in the
    // case of the failing ACD script. No ClearResults stands between the two runs, so the single
    // warning expected below also means that their failures do not add up.
    EXPECT_TRUE(Manager->UpgradeDatabaseStructure(umAlterTable, true, false, false, true, QString(), QString(),
                                                  QString(), {}));
    EXPECT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
    const QStringList warnings = Log().filter(DHVDbManagerFireDAC::WARNING_PREFIX() + QStringLiteral(": "));
    ASSERT_EQ(warnings.size(), 1) << Log().join(u'\n').toStdString();
    EXPECT_EQ(Manager->Warnings(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("SBCDBAD"))) << warnings[0].toStdString();
}

TEST_F(DDBStructureLiveTest, PredefinedDatesAreWrittenAlikeUnderEveryLocaleAndReadInBothForms)
{
    CreateFirebirdDatabase(DatabaseFile());
    RunOnDatabase(DatabaseFile(), {"CREATE TABLE DATED (CODE VARCHAR(10), DAY_ DATE, AT_ TIMESTAMP, HOUR_ TIME)"});
    RunOnDatabase(DatabaseFile(), {"INSERT INTO DATED VALUES ('D', '2024-03-05', '2024-03-05 13:45:07.250', '13:45:07')",
                                   "INSERT INTO DATED VALUES ('N', NULL, NULL, NULL)"});
    // Digits without separators, the same under both locales: 2024-03-05 gives 20240305, the
    // timestamp adds 134507250 for 13:45:07.250, and the time alone gives 134507000 with its three
    // digits of milliseconds. NULL leaves the field empty, so the second row is "N" followed by
    // three bare separators.
    const QString expected = QStringLiteral("D|20240305|20240305134507250|134507000\r\nN|||\r\n");
    {
        TVorantRef<TDictTable> stored = FrameworkTable(QStringLiteral("TDated"), QStringLiteral("DATED"), {});
        stored->SetTabReadonly(true);
        stored->Store();
    }
    for (const char *locale : {"it_IT", "en_US"}) {
        SCOPED_TRACE(locale);
        {
            const auto stored = VorantRetrieve<TDictTable>(QStringLiteral("TDated"), false, false, Connector());
            // Lines already in the dictionary are kept, so without this the second locale would
            // find the first one's text and pass without writing anything.
            stored->SetTimRecords(QString());
            stored->Store();
        }
        const TFormatSettingsScope scope{QLocale(QLatin1String(locale))};
        OpenManager();
        ASSERT_TRUE(Manager->GetReadOnlyTablesData(true, false, false, {}));
        const auto fresh = Dictionary.FreshConnection();
        EXPECT_EQ(VorantRetrieve<TDictTable>(QStringLiteral("TDated"), false, false, fresh->Connector())->TimRecords(),
                  expected);
        // Closes the module at the end of each round, so the next one opens its own under the
        // other locale.
        Manager.reset();
    }
    // Both forms read back: the repository's digits, and a date an older line held in the
    // user's own form.
    const struct
    {
        const char *Text;
        TDateTime Value;
    } reads[] = {
        {"20240305", EncodeDate(2024, 3, 5)},
        {"134507000", EncodeTime(13, 45, 7, 0)},
        {"20240305134507250", EncodeDateTime(2024, 3, 5, 13, 45, 7, 250)},
    };
    for (const auto &read : reads) {
        TDateTime value;
        ASSERT_TRUE(ReadOnlyRecordDateTime(QLatin1String(read.Text), value)) << read.Text;
        EXPECT_EQ(value.Value, read.Value.Value) << read.Text;
    }
    const TFormatSettingsScope italian(QLocale(QStringLiteral("it_IT")));
    TDateTime value;
    // Read under the Italian locale the day comes first, so the text means 5 March and not 3 May.
    ASSERT_TRUE(ReadOnlyRecordDateTime(QStringLiteral("05/03/2024"), value));
    EXPECT_EQ(value.Value, EncodeDate(2024, 3, 5).Value);
    // Eight digits, as a date has, but the month would be 13. The function must answer false and
    // not shift the date into the next year.
    EXPECT_FALSE(ReadOnlyRecordDateTime(QStringLiteral("20241305"), value));
}

// ---------------------------------------------------------------------------------------
// Filters, orders and failures the other cases pass by

TEST_F(DDBStructureLiveTest, ScriptsOfOneTableAreTheOnlyOnesATableFilterRuns)
{
    BuildRepository();
    // A BCT script that names no table. It is expected under every filter of the table below,
    // whereas the scripts of ORDERS and CUSTOMER come only with their own table or with no filter.
    Script(QStringLiteral("SBCTANY"), QStringLiteral("BCT"), QString(), QStringLiteral("COMMENT ON DATABASE IS 'BCT ANY'"));
    OpenManager();
    const struct
    {
        const char *OnlyTable;
        QStringList Expected;
    } cases[] = {
        {"", {"COMMENT ON DATABASE IS 'BCT ORDERS'", "COMMENT ON DATABASE IS 'BCT CUSTOMER'",
              "COMMENT ON DATABASE IS 'BCT ANY'"}},
        {"customer", {"COMMENT ON DATABASE IS 'BCT CUSTOMER'", "COMMENT ON DATABASE IS 'BCT ANY'"}},
        {"AGENT", {"COMMENT ON DATABASE IS 'BCT ANY'"}},
    };
    for (const auto &test : cases) {
        Manager->ClearResults();
        // No owner table is passed here, in contrast to the call with ORDERS in the case on query
        // tables: the selection is made by the table name in the last argument alone.
        ASSERT_TRUE(Manager->ExecuteScripts(QStringLiteral("BCT"), QString(), {}, false, nullptr, QString(),
                                            QLatin1String(test.OnlyTable)));
        QStringList scripted = ScriptStatements();
        QStringList expected = test.Expected;
        // Both sides are sorted because the case is about which scripts run, not about their
        // order.
        scripted.sort();
        expected.sort();
        EXPECT_EQ(scripted, expected) << test.OnlyTable;
    }
}

TEST_F(DDBStructureLiveTest, DictionaryRelationsFollowTheFiltersOnlyWithTheFrameworksRelations)
{
    BuildRepository();
    {
        const auto orders = VorantRetrieve<TDictTable>(QStringLiteral("TOrders"), false, false, Connector());
        Dictionary.AddRelation(orders.Get(), QStringLiteral("FK_ORDERS_AGENTS"), QStringLiteral("AGENT"));
        // A relation to a view gets no foreign key.
        Dictionary.AddRelation(orders.Get(), QStringLiteral("FK_ORDERS_VIEW"), QStringLiteral("VNONE"));
        orders->Store();
    }
    OpenManager();
    const struct
    {
        bool ForVorantObjects;
        const char *OnlyModule;
        bool Scripted;
    } cases[] = {{false, "MACME", true}, {false, "", true}, {true, "MACME", false}, {true, "MNONE", true}};
    for (const auto &test : cases) {
        SCOPED_TRACE(std::to_string(test.ForVorantObjects) + " " + test.OnlyModule);
        Manager->ClearResults();
        ASSERT_TRUE(Manager->ComputeRelations(false, true, test.ForVorantObjects, false, QString(),
                                              QLatin1String(test.OnlyModule), QString(), {}));
        const QStringList script = ScriptStatements();
        EXPECT_EQ(Position(script, QStringLiteral("ADD CONSTRAINT FK_ORDERS_AGENTS")) >= 0, test.Scripted)
            << script.join(u'\n').toStdString();
        EXPECT_EQ(Position(script, QStringLiteral("FK_ORDERS_VIEW")), -1) << script.join(u'\n').toStdString();
    }
}

TEST_F(DDBStructureLiveTest, ViewsAreDroppedLastToFirstAndCreatedFirstToLast)
{
    BuildRepository();
    OpenManager();
    ASSERT_TRUE(Create(true, true));
    Manager->ClearResults();
    ASSERT_TRUE(Manager->ComputeViews(true, true, false, QString(), QString(), {}));
    const QStringList script = ScriptStatements();
    // A view may select from one made before it. Creating in dictionary order and dropping in
    // reverse keeps a view's source in place for as long as the view exists.
    const QStringList order = {QStringLiteral("DROP VIEW VNONE"), QStringLiteral("DROP VIEW VACME"),
                               QStringLiteral("CREATE VIEW VACME"), QStringLiteral("CREATE VIEW VNONE")};
    int previous = -1;
    for (const QString &text : order) {
        const int position = Position(script, text);
        EXPECT_GT(position, previous) << text.toStdString() << "\n" << script.join(u'\n').toStdString();
        previous = position;
    }
}

TEST_F(DDBStructureLiveTest, AFailingScriptIsLoggedAndItsStatementIsScriptedAsTheDryRunWroteIt)
{
    BuildRepository();
    Script(QStringLiteral("SACDBAD"), QStringLiteral("ACD"), QString(), QStringLiteral("NOT A STATEMENT"));
    OpenManager();
    ASSERT_TRUE(Create(false, true));
    const QStringList dryRun = ScriptStatements();
    // The position among the statements is also the key to the raw script, which takes three lines
    // per statement; it is used below to find the line of the mark.
    const int failing = Position(dryRun, QStringLiteral("NOT A STATEMENT"));
    ASSERT_GE(failing, 0);
    Manager->ClearResults();
    Trace.clear();
    // The database's refusal is logged with the script's name; the run goes on to its end,
    // and the script marks the refused statement.
    ASSERT_TRUE(Create(true, true));
    // ScriptStatements gives statements without the marks, so the lists agree although one
    // statement failed. Both runs start from the same empty database, the first having changed
    // nothing.
    EXPECT_EQ(ScriptStatements(), dryRun);
    // Statement n has its text at index 3n and its mark, if it failed, at 3n + 2. Were the bad
    // statement number 4, its text would be at 12 and the mark at 14.
    EXPECT_TRUE(Manager->SQLScript()[3 * failing + 2].startsWith(QStringLiteral("-- statement failed: ")));
    EXPECT_EQ(ScriptStatements(), Trace);
    EXPECT_EQ(Manager->Errors(), 1) << Log().join(u'\n').toStdString();
    const QStringList errors = Log().filter(DHVDbManagerFireDAC::ERROR_PREFIX() + QStringLiteral(": "));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("SACDBAD"))) << errors[0].toStdString();
    // The same failure turns the upgrade's answer into False, whereas the creation above answered
    // True with its error merely logged.
    EXPECT_FALSE(Manager->UpgradeDatabaseStructure(umAlterTable, true, false, false, true, QString(), QString(),
                                                   QString(), {}));
}

// Two dictionary indexes on the same columns, and one on the columns of a reference, whose
// foreign key has an index of its own: each is matched by its name.
TEST_F(DDBStructureLiveTest, AFreshDatabaseWithIndexesOnSharedColumnsVerifiesClean)
{
    BuildRepository();
    {
        const auto customer = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, Connector());
        // Same column, different names. Matching indexes by their columns would take one for the
        // other or report one as superfluous.
        Dictionary.AddIndex(customer.Get(), QStringLiteral("IX_CUSTOMER_A"), QStringLiteral("Name"));
        Dictionary.AddIndex(customer.Get(), QStringLiteral("IX_CUSTOMER_B"), QStringLiteral("Name"));
        customer->Store();
        const auto orders = VorantRetrieve<TDictTable>(QStringLiteral("TOrders"), false, false, Connector());
        // These are the columns of the reference to CUSTOMER. Firebird makes an index for a
        // foreign key by itself, so the table ends up with two indexes on the same columns.
        Dictionary.AddIndex(orders.Get(), QStringLiteral("IX_ORDERS_CUSTOMER"),
                            QStringLiteral("CustomerClass;CustomerId"));
        orders->Store();
    }
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("FK_%s_%s");
    OpenManager();
    ASSERT_TRUE(Create(true, true));
    ASSERT_EQ(Manager->Errors(), 0) << Log().join(u'\n').toStdString();
    // Makes sure that the engine's index for the foreign key is really there. Without it the clean
    // verification below would not show that such an index is tolerated.
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'ORDERS' "
                                    "AND RDB$INDEX_NAME STARTING WITH 'FK_ORDERS_CUSTOMER'"))
                  .toInt(),
              1);
    Manager->ClearResults();
    EXPECT_TRUE(Manager->VerifyDB(true, false, false, QString(), QString(), QString(), {}));
    EXPECT_EQ(Log(), CleanVerifyLog());
}

// The statements of a creation whose table, index and script statement fail are the dry
// run's, the failed ones marked.
TEST_F(DDBStructureLiveTest, TheLiveScriptHoldsTheDryRunsStatementsAndMarksTheFailedOnes)
{
    BuildRepository();
    {
        const auto customer = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, Connector());
        // The broken index stands between two good ones: Missing is no column of CUSTOMER. The
        // third has to be created all the same, which the last check of the case asks the database
        // about.
        Dictionary.AddIndex(customer.Get(), QStringLiteral("IX_CUSTOMER_1"), QStringLiteral("Name"));
        Dictionary.AddIndex(customer.Get(), QStringLiteral("IX_CUSTOMER_2"), QStringLiteral("Missing"));
        Dictionary.AddIndex(customer.Get(), QStringLiteral("IX_CUSTOMER_3"), QStringLiteral("Dx"));
        customer->Store();
        TVorantRef<TDictTable> refused = StoredTable(QStringLiteral("TRefused"), QStringLiteral("REFUSED"), QString());
        // The default x does not suit an integer column, so the database refuses the whole CREATE
        // TABLE. The second Store is needed because StoredTable had already saved the table
        // without this field.
        Field(refused.Get(), QStringLiteral("Code"), ftInteger)->SetFldDflVal(QStringLiteral("x"));
        refused->Store();
        Script(QStringLiteral("SBAD"), QStringLiteral("ACD"), QString(), QStringLiteral("COMMENT ON TABLE NOPE IS 'x'"));
    }
    OpenManager();
    ASSERT_TRUE(Create(false, true));
    const QStringList dryRun = ScriptStatements();
    Manager->ClearResults();
    Create(true, true);
    EXPECT_EQ(ScriptStatements(), dryRun);
    QStringList failed;
    const TStringList &script = Manager->SQLScript();
    // Index 2 is the mark line of the first statement, and each step of 3 goes to the next one's;
    // i - 2 is then the statement itself. Cutting at the first "(" and collapsing white space
    // turns "CREATE TABLE\r\nREFUSED(..." into "CREATE TABLE REFUSED", which keeps the expected
    // list short.
    for (int i = 2; i < script.Count(); i += 3)
        if (script[i].startsWith(QStringLiteral("-- statement failed: ")))
            failed << script[i - 2].section(QLatin1Char('('), 0, 0).simplified();
    // The failures appear in script order: the index belongs to CUSTOMER and comes with it, the
    // refused table follows, and the ACD script comes at the end.
    EXPECT_EQ(failed, (QStringList{QStringLiteral("CREATE INDEX IX_CUSTOMER_2 ON CUSTOMER"),
                                   QStringLiteral("CREATE TABLE REFUSED"), QStringLiteral("COMMENT ON TABLE NOPE IS 'x'")}));
    EXPECT_EQ(Manager->Errors(), 3) << Log().join(u'\n').toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("ERROR: Creation of index \"IX_CUSTOMER_2\" of table \"CUSTOMER\" failed")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_CUSTOMER_3'")).toInt(), 1);
}

// A database that takes no statement at all fails the first one; the creation stops there,
// names the cause once and answers False, and the database can still be read.
TEST_F(DDBStructureLiveTest, AReadOnlyDatabaseStopsTheCreationAtOnceWithOneMessage)
{
    BuildRepository();
    // The database has to exist before gfix can change it, and gfix needs it for itself, so both
    // steps come before OpenManager connects.
    CreateFirebirdDatabase(DatabaseFile());
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"), QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA"), DatabaseFile()});
    ASSERT_TRUE(gfix.waitForFinished(60000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();
    OpenManager();
    EXPECT_FALSE(Create(true, true));
    // One statement sent and no more: a creation that treated this like an ordinary failure would
    // go on and send the rest, each ending in the same error.
    EXPECT_EQ(Trace.size(), 1) << Trace.join(u'\n').toStdString();
    EXPECT_EQ(Manager->Errors(), 1) << Log().join(u'\n').toStdString();
    const QStringList log = Log();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), QStringLiteral("ERROR: Operation stopped: the database takes no further statement"));
    // The count runs over the joined log, so a message repeated within one line would be noticed
    // as well.
    EXPECT_EQ(log.join(u'\n').count(QStringLiteral("read-only database")), 1) << log.join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CUSTOMER'")).toInt(), 0);
}

// A physical name of 31 bytes is stored and made; 32 and 65 bytes are refused when stored,
// naming the table and the limit of each database kind. A repository file holding a longer
// name reads back cut to the 32 characters the attribute holds: the creation refuses that
// table when it reads it, and no statement names the cut name.
TEST_F(DDBStructureLiveTest, PhysicalNamesPastTheLimitAreRefusedWhenStoredAndWhenRead)
{
    TVorantRef<TDictTable> table = FrameworkTable(QStringLiteral("TLong"), QStringLiteral("LONGT"), QString());
    for (const int length : {32, 65}) {
        QString message;
        // If the setter raises nothing, message stays empty and the startsWith check fails, so a
        // missing refusal cannot go unnoticed. For length 32 the expected text says "takes 32
        // bytes".
        try {
            table->SetTabPhName(QString(length, u'B'));
        } catch (const Exception &error) {
            message = error.Message();
        }
        EXPECT_TRUE(message.startsWith(QStringLiteral("Table TLong: the physical name \"%1\" takes %2 bytes, past the 31")
                                           .arg(QString(length, u'B'))
                                           .arg(length)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Firebird 31, SQL Server 128, Oracle 30"))) << message.toStdString();
        // The refused value has not been taken over even in part: the object keeps its former name
        // and remains usable for the next length.
        EXPECT_EQ(table->TabPhName(), QStringLiteral("LONGT"));
    }
    const QString fits(31, u'A');
    table->SetTabPhName(fits);
    table->Store();
    TVorantRef<TDictTable> cut = FrameworkTable(QStringLiteral("TCut"), QStringLiteral("CUTT"), QString());
    // Goes straight to the attribute and so round the check in SetTabPhName, as reading a file
    // would. The 65 characters are cut to 32, still one more than the 31 allowed, which is why the
    // later creation has to check again.
    cut->_TabPhName->SetValue(QString(65, u'D'));
    ASSERT_EQ(cut->TabPhName(), QString(32, u'D'));
    cut->Store();
    OpenManager();
    ASSERT_TRUE(Create(true, false));
    EXPECT_TRUE(RelationExists(fits));
    // Its key, named after it, is cut to the limit too.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = '%1' "
                                    "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")
                         .arg(fits))
                  .toInt(),
              1);
    // The statements are searched for the cut name of 32 characters. Its refusal has to come
    // before any SQL is sent, not from the database.
    EXPECT_EQ(Trace.filter(QString(32, u'D')), QStringList());
    // Just the table TCut fails; the one with the name of 31 bytes is made in the same run.
    EXPECT_EQ(Manager->Errors(), 1) << Log().join(u'\n').toStdString();
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Creation / update of table \"%1\" failed ").arg(QString(32, u'D'))))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("Table TCut: the physical name")).size(), 1) << log.join(u'\n').toStdString();
}
