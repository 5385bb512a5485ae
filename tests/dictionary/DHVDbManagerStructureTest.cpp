// One dictionary table against its live table on an embedded Firebird database: creation,
// rebuilding through the copy, ALTER TABLE, their failures (the table and its rows as they
// were), the verification report and the zero dates. The dictionary side comes from a small
// repository: class "TT" for table T.

#include "DHVDbManagerFireDAC.h"

#include "DHVDbManagerTestModule.h"
#include "DictModelFixture.h"
#include "DictTableDefinitions.h"

#include "FDConnection.h"
#include "FieldDefs.h"
#include "FirebirdTestDatabase.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "ZBFireDAC.h"

#include <QDate>

#include <initializer_list>
#include <memory>

namespace {

// The test manager whose dictionary side is built from the repository.
class TStructureManager : public TTestDBManager
{
public:
    // Not owned: Start points it at the fixture's repository. FillDictDefinition passes it on
    // unchecked, so it has to be set before the manager is asked to update or verify a table.
    TVorantConnector *Connector = nullptr;

    // The unnamed second parameter is ignored: the definition is looked up by class name alone, so
    // these tests work with "TT" on the dictionary side and "T" on the database side.
    void FillDictDefinition(const QString &ClassName, const QString &, TFieldDefs &FieldDefs, TIndexDefs &IndexDefs,
                            TStrings *DictDefaults, bool ForVorantObjects, bool Multilanguage,
                            bool BlobStreamingXML) override
    {
        // DictDefaults arrives as a pointer and is dereferenced here, so a caller has to supply a
        // list; a null one is not handled.
        BuildTableDefinition(Connector, ClassName, FieldDefs, IndexDefs, *DictDefaults, ForVorantObjects,
                             Multilanguage, BlobStreamingXML);
    }
};

// One dictionary field in a form that a test can write as a braced row. The order of the members
// is the order of the values in those rows, so a member inserted in the middle would shift the
// meaning of the rows below.
struct TFieldSpec
{
    const char *Name;
    TFieldType Type;
    // Zero means that no length is stored in the dictionary, as the rows for integers and dates
    // do; DefineTable sets a length above zero only.
    int Length;
    bool Required;
    // Handed to the dictionary as written, without SQL quoting. The tests use four kinds: "" for
    // none, a text such as O'Neil, "=7" for a value the application computes, and x on an integer
    // field to provoke a syntax error.
    const char *Default;
};

// The columns of T as the database holds them: "NAME TYPE [NOT NULL]" per column.
const char *const ColumnsQuery =
    "SELECT LIST(TRIM(RF.RDB$FIELD_NAME) || ' ' || F.RDB$FIELD_TYPE || IIF(RF.RDB$NULL_FLAG = 1, ' NOT NULL', ''), ',') "
    "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "WHERE RF.RDB$RELATION_NAME = '%1'";

// A test calls Start with the dictionary fields, the index texts and the SQL for the live side,
// then Update or a verification on the returned manager. It judges the result twice: by querying
// the system tables and rows through the manager's own connection, and by reading the script, the
// log and the error count the manager collected.
class DHVDbManagerStructureTest : public DictModelTest
{
protected:
    // The field types have to be stored before DefineTable looks them up. Types.value gives an
    // empty reference for a type missing from this list, so a test with a further field type needs
    // that type added here first.
    void SetUp() override
    {
        // The tests compare log and progress messages with their English wording, so the language
        // is fixed before any message is made.
        SetCurrentLanguage(mlEnglish);
        for (TFieldType type : {ftString, ftInteger, ftDate, ftDateTime})
            Types[type] = Dictionary.StoredLookup<TDictFieldType>(QString::number(type), QStringLiteral("Type"));
        Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("0"), QStringLiteral("Read/write"));
    }

    // Class "TT" (table T): the fields and indexes ("NAME=FIELDS", a leading "*" for the
    // primary key), stored.
    void DefineTable(std::initializer_list<TFieldSpec> fields, std::initializer_list<const char *> indexes)
    {
        // The table is stored once, at the end, after its fields and indexes have been attached to
        // it.
        auto table = Dictionary.NewTable(QStringLiteral("TT"), QStringLiteral("T"));
        for (const TFieldSpec &spec : fields) {
            TDictField *field = Dictionary.AddField(table.Get(), QLatin1String(spec.Name), QLatin1String(spec.Name));
            field->SetFldType(Types.value(spec.Type).Get());
            if (spec.Length > 0)
                field->SetFldLen(spec.Length);
            field->SetFldRqd(spec.Required);
            field->SetFldDflVal(QLatin1String(spec.Default));
        }
        for (const char *index : indexes) {
            // "*PK_T=ID" drops its star and splits into PK_T and ID, marked primary;
            // "IX_T_3=ID;NAME" splits into IX_T_3 and the field list ID;NAME, which is passed on
            // whole. A text without "=" would leave no parts[1] to read.
            QString text = QLatin1String(index);
            const bool primary = text.startsWith(QLatin1Char('*'));
            const QStringList parts = text.mid(primary ? 1 : 0).split(QLatin1Char('='));
            Dictionary.AddIndex(table.Get(), parts[0], parts[1])->SetKeyPrimary(primary);
        }
        table->Store();
    }

    // Class "TT" as given, the live side made by the statements (run on a connection of
    // their own, closed first), and a manager on both.
    TStructureManager &Start(std::initializer_list<TFieldSpec> fields, std::initializer_list<const char *> indexes,
                             const QStringList &statements = {})
    {
        // The dictionary and the live table are set up independently, and the differences between
        // the two arguments are what the manager has to find. With no statements the database is
        // left without a table T, which is the starting point of the creation tests.
        DefineTable(fields, indexes);
        if (!statements.isEmpty()) {
            TFDConnection connection;
            Database.Connect(connection);
            for (const QString &statement : statements)
                connection.ExecSQL(statement);
            connection.Close();
        }
        // The returned reference points into this member, so it is valid until the fixture is torn
        // down or Start is called again, which would replace the manager.
        Manager = std::make_unique<TStructureManager>();
        Manager->Connector = Dictionary.Connector();
        Database.Connect(*Manager->SQLMetaData);
        return *Manager;
    }

    // Runs on the manager's connection rather than a second one, so a check sees the database as
    // the manager's own session sees it after the update.
    static QVariant Scalar(TStructureManager &manager, const QString &query)
    {
        return manager.SQLMetaData->ExecSQLScalar(query);
    }
    static int Rows(TStructureManager &manager, const QString &table)
    {
        return Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // The name is compared as text with the system table, where Firebird keeps unquoted
    // identifiers in upper case; callers therefore pass "T" or "APP_T" in capitals.
    static bool TableExists(TStructureManager &manager, const QString &table)
    {
        return Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(table))
                   .toInt()
               == 1;
    }
    // The result names each column, its numeric type code and NOT NULL, but neither length nor
    // default. Equal texts before and after a run thus prove the columns and their nullability; a
    // default has to be checked by an insert. A missing table gives an empty text, since LIST over
    // no rows is NULL.
    static QString Columns(TStructureManager &manager, const QString &table)
    {
        return Scalar(manager, QString::fromLatin1(ColumnsQuery).arg(table)).toString();
    }
    // Reads the name of the index behind the constraint, which Firebird names after a named
    // constraint, so PK_T stands for both. TRIM is needed because system names may come back
    // padded with blanks. Without a primary key the result is empty.
    static QString PrimaryKeyOf(TStructureManager &manager, const QString &table)
    {
        return Scalar(manager, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE "
                                              "RDB$RELATION_NAME = '%1' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")
                                   .arg(table))
            .toString();
    }
    // The statements of the script, without their separators and empty lines.
    static QStringList Statements(TStructureManager &manager)
    {
        // The script holds three entries per statement: the statement, its separator, and a last
        // one that is empty or carries a mark. Statement n is therefore entry 3n; a statement with
        // line breaks inside is still one entry.
        QStringList statements;
        const TStringList &script = manager.SQLScript();
        for (int i = 0; i < script.Count(); i += 3)
            statements << script.Get(i);
        return statements;
    }
    // The positions of the statements marked as failed.
    static QList<int> Marks(TStructureManager &manager)
    {
        // Starts at 2, the last entry of the first group. A mark at entry 14 gives 14 / 3 = 4, the
        // position the same statement has in the result of Statements, so the two lists can be
        // compared by index.
        QList<int> marks;
        const TStringList &script = manager.SQLScript();
        for (int i = 2; i < script.Count(); i += 3)
            if (script.Get(i).startsWith(QStringLiteral("-- statement failed: ")))
                marks << i / 3;
        return marks;
    }
    // Cuts each statement at its first carriage return and then at its first bracket. "CREATE
    // INDEX IX_T_NAME ON T(NAME)" becomes "CREATE INDEX IX_T_NAME ON T", but "CREATE
    // TABLE\r\nAPP_T(..." becomes plain "CREATE TABLE": which table is created has to be checked
    // on the full statement.
    static QStringList Heads(const QStringList &statements)
    {
        QStringList heads;
        for (const QString &statement : statements)
            heads << statement.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('('), 0, 0).trimmed();
        return heads;
    }
    // With executeImmediate false the manager writes the script and leaves the database alone;
    // with true it also runs the statements. The mode decides between the rebuild through APP_T
    // and ALTER TABLE where the columns differ.
    static void Update(TStructureManager &manager, TUpgradeMode mode, bool executeImmediate = true)
    {
        manager.UpdateTableStructure(mode, QStringLiteral("TT"), QStringLiteral("T"), QString(), false, false, false,
                                     executeImmediate, manager.Progress());
    }

    // Filled by SetUp and keyed by the TFieldType value; the references are shared by the fields
    // that DefineTable creates.
    QMap<int, TVorantRef<TDictFieldType>> Types;
    // Filled by the trace callback of the index key test. As it is declared before Manager, it is
    // destroyed after it, so a statement traced while the manager closes would still find the
    // list.
    QStringList Traced;
    TFirebirdTestDatabase Database;
    // Closed before the database goes.
    std::unique_ptr<TStructureManager> Manager;
};

// The live table that most tests start from: NAME is 30 long, may be null and has no default, and
// there is neither NOTE nor CODE. A dictionary that asks for any of these is what triggers an
// upgrade.
const QString CreateT = QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(30), CONSTRAINT PK_T PRIMARY KEY (ID))");

// The NULL in the third row is deliberate: it is what stops NAME from being made NOT NULL in the
// ALTER TABLE test.
const QStringList ThreeRows = {QStringLiteral("INSERT INTO T (ID, NAME) VALUES (1, 'one')"),
                               QStringLiteral("INSERT INTO T (ID, NAME) VALUES (2, 'two')"),
                               QStringLiteral("INSERT INTO T (ID, NAME) VALUES (3, NULL)")};

// Another table holds an index named IX_T_2: T's index of that name is refused.
const QStringList IndexNameTaken = {QStringLiteral("CREATE TABLE U (X INTEGER)"),
                                    QStringLiteral("CREATE INDEX IX_T_2 ON U(X)")};

// T with its key and three rows, one without a name.
const QStringList TWithThreeRows = QStringList{CreateT} + ThreeRows;

} // namespace

// Runs three times on one manager: with no table at all, with one index dropped, and with
// everything in place. Each run should produce just what is still missing, down to an empty
// script.
TEST_F(DHVDbManagerStructureTest, AMissingTableIsCreatedWithItsIndexesAndAMissingIndexAlone)
{
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, false, ""}},
        {"*PK_T=ID", "IX_T_NAME=NAME"});
    Update(manager, umTempTables);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    EXPECT_EQ(Heads(Statements(manager)), QStringList({QStringLiteral("CREATE TABLE"), QStringLiteral("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY"),
                                                       QStringLiteral("CREATE INDEX IX_T_NAME ON T")}));
    EXPECT_EQ(manager.Calls, QStringList({QStringLiteral("progress Creating the structure of the table \"T\" 0")}));
    EXPECT_EQ(PrimaryKeyOf(manager, QStringLiteral("T")), QStringLiteral("PK_T"));
    // A table that did not exist has no rows to save, so even in the rebuilding mode no copy is
    // made.
    EXPECT_FALSE(TableExists(manager, QStringLiteral("APP_T")));

    // Equal columns, one index gone: only its CREATE INDEX.
    manager.SQLMetaData->ExecSQL(QStringLiteral("DROP INDEX IX_T_NAME"));
    // Empties the script and the log, so that the next assertions see the second run's statements
    // and not the first three again.
    manager.ClearResults();
    Update(manager, umTempTables);
    // Compared in full rather than through Heads, which would cut off the indexed field.
    EXPECT_EQ(Statements(manager), QStringList({QStringLiteral("CREATE INDEX IX_T_NAME ON T(NAME)")}));
    // Nothing left to do.
    manager.ClearResults();
    Update(manager, umAlterTable);
    EXPECT_EQ(manager.SQLScript().Count(), 0);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
}

// NOTE is in the dictionary but not in the live table. The rows go to APP_T, T is dropped and
// created anew, the rows come back, the copy is dropped, and the key is added last.
TEST_F(DHVDbManagerStructureTest, ARebuildThroughTheCopyKeepsTheRowsAndAddsTheNewColumn)
{
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, false, ""}, {"NOTE", ftString, 20, false, ""}},
        {"*PK_T=ID"},
        TWithThreeRows);
    Update(manager, umTempTables);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    EXPECT_EQ(Rows(manager, QStringLiteral("T")), 3);
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT NAME FROM T WHERE ID = 2")).toString(), QStringLiteral("two"));
    // NOTE has no default in the dictionary, so the copy back has nothing to put into it for the
    // three existing rows.
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM T WHERE NOTE IS NULL")).toInt(), 3);
    EXPECT_FALSE(TableExists(manager, QStringLiteral("APP_T")));
    EXPECT_EQ(PrimaryKeyOf(manager, QStringLiteral("T")), QStringLiteral("PK_T"));
    EXPECT_EQ(Heads(Statements(manager)),
              QStringList({QStringLiteral("CREATE TABLE"), QStringLiteral("INSERT INTO APP_T"), QStringLiteral("DROP TABLE T"),
                           QStringLiteral("CREATE TABLE"), QStringLiteral("INSERT INTO T"), QStringLiteral("DROP TABLE APP_T"),
                           QStringLiteral("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY")}));
    // Both CREATE statements look alike in the list of heads, so their text is checked here: the
    // first makes the copy, the one at position 3 makes the new T, and that one has the added
    // column.
    EXPECT_TRUE(Statements(manager)[0].startsWith(QStringLiteral("CREATE TABLE\r\nAPP_T(")));
    EXPECT_TRUE(Statements(manager)[3].contains(QStringLiteral("NOTE VARCHAR(20)")));
}

// CODE is required but has neither a default nor a source column, so the three saved rows cannot
// be copied into the new T. By then the old T is gone, and the manager has to rebuild it from the
// live definition and refill it from APP_T.
TEST_F(DHVDbManagerStructureTest, AFailedRebuildRestoresTheTableWithItsRowsAndKey)
{
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, false, ""}, {"CODE", ftInteger, 0, true, ""}},
        {"*PK_T=ID"},
        {CreateT, "ALTER TABLE T ALTER NAME SET DEFAULT 'n'", ThreeRows[0], ThreeRows[1], ThreeRows[2]});
    const QString before = Columns(manager, QStringLiteral("T"));
    Update(manager, umTempTables);
    EXPECT_EQ(Columns(manager, QStringLiteral("T")), before);
    EXPECT_EQ(Rows(manager, QStringLiteral("T")), 3);
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT NAME FROM T WHERE ID = 2")).toString(), QStringLiteral("two"));
    EXPECT_EQ(PrimaryKeyOf(manager, QStringLiteral("T")), QStringLiteral("PK_T"));
    EXPECT_FALSE(TableExists(manager, QStringLiteral("APP_T")));
    // Columns does not show defaults, so the live one is proved by leaving NAME out of an insert.
    // The dictionary has no default for NAME: 'n' can come only from the definition the table had
    // before the run.
    manager.SQLMetaData->ExecSQL(QStringLiteral("INSERT INTO T (ID) VALUES (4)"));
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT NAME FROM T WHERE ID = 4")).toString(), QStringLiteral("n"))
        << "the live default is back";
    // One failure counts as one error although it fills two log entries, a heading and the
    // database's message.
    EXPECT_EQ(manager.Errors(), 1);
    ASSERT_EQ(manager.LogResult().Count(), 2);
    EXPECT_EQ(manager.LogResult().Get(0), QStringLiteral("ERROR: Creation / update of table \"T\" failed "));
    EXPECT_TRUE(manager.LogResult().Get(1).contains(QStringLiteral("CODE"))) << manager.LogResult().Get(1).toStdString();
    // The rebuild up to the refused copy back, marked as failed, then the restore.
    EXPECT_EQ(Heads(Statements(manager)),
              QStringList({QStringLiteral("CREATE TABLE"), QStringLiteral("INSERT INTO APP_T"), QStringLiteral("DROP TABLE T"),
                           QStringLiteral("CREATE TABLE"), QStringLiteral("INSERT INTO T"), QStringLiteral("DROP TABLE T"),
                           QStringLiteral("CREATE TABLE"), QStringLiteral("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY"),
                           QStringLiteral("INSERT INTO T"), QStringLiteral("DROP TABLE APP_T")}));
    // Position 4 is the copy back, the fifth statement. The restoring statements at 5 to 9 succeed
    // and carry no mark.
    EXPECT_EQ(Marks(manager), (QList<int>{4}));
    // The restoring CREATE must bring back NOT NULL on ID, because Firebird accepts a primary key
    // on NOT NULL columns only and the key is added by the next statement.
    EXPECT_TRUE(Statements(manager)[6].contains(QStringLiteral("ID INTEGER NOT NULL"))) << Statements(manager)[6].toStdString();
}

// APP_T may hold the last copy of somebody's rows. The run has to stop at its own CREATE TABLE
// APP_T, before T is dropped and before anything is inserted into the existing copy.
TEST_F(DHVDbManagerStructureTest, ACopyLeftByAnEarlierRunIsNeitherDroppedNorWritten)
{
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, false, ""}, {"NOTE", ftString, 20, false, ""}},
        {"*PK_T=ID"},
        TWithThreeRows + QStringList{"CREATE TABLE APP_T (ID INTEGER, NAME VARCHAR(30))",
                                     "INSERT INTO APP_T VALUES (7, 'old')", "INSERT INTO APP_T VALUES (8, 'older')"});
    const QString before = Columns(manager, QStringLiteral("T"));
    Update(manager, umTempTables);
    EXPECT_EQ(Columns(manager, QStringLiteral("T")), before);
    EXPECT_EQ(Rows(manager, QStringLiteral("T")), 3);
    EXPECT_EQ(Rows(manager, QStringLiteral("APP_T")), 2);
    // The left copy holds the IDs 7 and 8, while T holds 1 to 3. Had T's rows been written into it
    // the smallest ID would be 1, so count and minimum together show that its rows were left
    // alone.
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT MIN(ID) FROM APP_T")).toInt(), 7);
    EXPECT_EQ(manager.Errors(), 1);
    // Only its refused CREATE, marked.
    EXPECT_EQ(Heads(Statements(manager)), QStringList{QStringLiteral("CREATE TABLE")});
    EXPECT_EQ(Marks(manager), (QList<int>{0}));
}

// The dictionary wants two changes: a new NOTE and NOT NULL on NAME. The first run meets the row
// without a name and must undo or skip both; after that row is filled, the same call carries both
// out.
TEST_F(DHVDbManagerStructureTest, AlteringMakesAFilledColumnRequiredOrLeavesTheTableAsItWas)
{
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, true, ""}, {"NOTE", ftString, 20, false, ""}},
        {"*PK_T=ID"},
        TWithThreeRows);
    const QString before = Columns(manager, QStringLiteral("T"));
    // A row without a value: nothing changes, the column added in the same call included.
    Update(manager, umAlterTable);
    EXPECT_EQ(Columns(manager, QStringLiteral("T")), before);
    EXPECT_EQ(Rows(manager, QStringLiteral("T")), 3);
    EXPECT_EQ(manager.Errors(), 1);
    ASSERT_EQ(manager.LogResult().Count(), 2);
    EXPECT_EQ(manager.LogResult().Get(1), QStringLiteral("Field \"T.NAME\" required!"));
    // The failed run must not leave a transaction open, or later statements on this connection
    // would join it. The qualified call asks the base class's own version, whatever the
    // connection's class declares under that name.
    EXPECT_FALSE(manager.SQLMetaData->TFDConnection::InTransaction());

    manager.SQLMetaData->ExecSQL(QStringLiteral("UPDATE T SET NAME = 'three' WHERE ID = 3"));
    manager.ClearResults();
    Update(manager, umAlterTable);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    // The order matters to the comparison: columns are added first, then existing ones are
    // altered. Two blanks end the first statement because NOTE has no default to stand between
    // them.
    EXPECT_EQ(Statements(manager), QStringList({QStringLiteral("ALTER TABLE T\r\n  ADD NOTE VARCHAR(20)  "),
                                                QStringLiteral("ALTER TABLE T ALTER NAME SET NOT NULL")}));
    // 37 is the code Firebird keeps for VARCHAR in RDB$FIELD_TYPE; ColumnsQuery prints that code
    // in place of a type name.
    EXPECT_TRUE(Columns(manager, QStringLiteral("T")).contains(QStringLiteral("NAME 37 NOT NULL")))
        << Columns(manager, QStringLiteral("T")).toStdString();
    EXPECT_EQ(Rows(manager, QStringLiteral("T")), 3);
}

// The script-only run has to come first: after the live run the table matches the dictionary and
// there would be nothing left to write. The whole scripts are compared, separators and closing
// entries included, so a mark in the live run would show as a difference too.
TEST_F(DHVDbManagerStructureTest, AScriptOnlyRunWritesWhatTheLiveRunRuns)
{
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 40, false, "x"}, {"NOTE", ftString, 20, false, ""}},
        {"*PK_T=ID"},
        TWithThreeRows);
    Update(manager, umTempTables, false);
    EXPECT_FALSE(TableExists(manager, QStringLiteral("APP_T")));
    EXPECT_FALSE(Columns(manager, QStringLiteral("T")).contains(QStringLiteral("NOTE")));
    const QStringList scripted = manager.SQLScript().ToStringList();
    manager.ClearResults();
    Update(manager, umTempTables, true);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    EXPECT_EQ(manager.SQLScript().ToStringList(), scripted);
    EXPECT_TRUE(Columns(manager, QStringLiteral("T")).contains(QStringLiteral("NOTE")));
}

// Verifies twice against the same dictionary: first with no table, then with one whose NAME is 30
// long instead of 40. Both times the log gets a heading and one entry with the findings.
TEST_F(DHVDbManagerStructureTest, VerifyingReportsAMissingTableAndASizeDifference)
{
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 40, false, ""}},
        {"*PK_T=ID"});
    manager.VerifyTable(QStringLiteral("TT"), QStringLiteral("T"), false, false, false);
    EXPECT_EQ(manager.LogResult().ToStringList(), QStringList({QStringLiteral("ERROR: Check table \"T\" failed"),
                                                               QStringLiteral("Table T not found into database.\r\n")}));
    EXPECT_EQ(manager.Errors(), 1);

    manager.SQLMetaData->ExecSQL(CreateT);
    manager.ClearResults();
    manager.VerifyTable(QStringLiteral("TT"), QStringLiteral("T"), false, false, false);
    ASSERT_EQ(manager.LogResult().Count(), 2);
    EXPECT_EQ(manager.LogResult().Get(0), QStringLiteral("ERROR: Check table \"T\" failed"));
    EXPECT_TRUE(manager.LogResult().Get(1).contains(QStringLiteral("Size of field NAME differs: dictionary:40; Database:30")))
        << manager.LogResult().Get(1).toStdString();
    // Verifying reports differences without writing statements to repair them.
    EXPECT_EQ(manager.SQLScript().Count(), 0);
}

// 1899-12-30 is day zero of Delphi's TDateTime, so a stored zero appears as that date. DT has it
// in row 1 and BIRTH in row 2; UPDTIMESTAMP has it in both rows and must keep it.
TEST_F(DHVDbManagerStructureTest, ZeroDatesBecomeNullExceptTheFrameworksTimeStamp)
{
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"DT", ftDate, 0, false, ""}, {"BIRTH", ftDate, 0, false, ""},
         {"UPDTIMESTAMP", ftDate, 0, false, ""}},
        {"*PK_T=ID"},
        {"CREATE TABLE T (ID INTEGER NOT NULL, DT DATE, BIRTH DATE, UPDTIMESTAMP DATE, CONSTRAINT PK_T PRIMARY KEY (ID))",
         "INSERT INTO T VALUES (1, '1899-12-30', '2001-02-03', '1899-12-30')",
         "INSERT INTO T VALUES (2, '2020-01-01', '1899-12-30', '1899-12-30')"});
    manager.UpdateZeroDatesOfTable(QStringLiteral("TT"), QStringLiteral("T"), false, false, false);
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM T WHERE DT IS NULL")).toInt(), 1);
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM T WHERE BIRTH IS NULL")).toInt(), 1);
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM T WHERE UPDTIMESTAMP IS NULL")).toInt(), 0);
    // DT and BIRTH are reported separately, each with the one row that changed, which is why the
    // same line appears twice. Nothing is reported for UPDTIMESTAMP.
    EXPECT_EQ(manager.LogResult().ToStringList(),
              QStringList({QStringLiteral("Update the fields on the class \"T\" that are at zero with NULL"),
                           QStringLiteral("Updated 1 records of table \"T\"\r\nUpdated 1 records of table \"T\"")}));
    EXPECT_EQ(manager.Errors(), 0);
    EXPECT_EQ(manager.SQLScript().Count(), 0);

    // An extra live column makes the structures differ, 4 fields against 5. The difference is then
    // reported in place of the update counts.
    manager.SQLMetaData->ExecSQL(QStringLiteral("ALTER TABLE T ADD EXTRA INTEGER"));
    manager.ClearResults();
    manager.UpdateZeroDatesOfTable(QStringLiteral("TT"), QStringLiteral("T"), false, false, false);
    EXPECT_EQ(manager.LogResult().ToStringList(),
              QStringList({QStringLiteral("Update the fields on the class \"T\" that are at zero with NULL"),
                           QStringLiteral("Number of fields differs: dictionary:4; Database:5\r\n")}));
}

// Unlike a refused copy back, this failure comes while the DROP of T is still uncommitted. The old
// table is kept by the rollback, so the script has no restoring CREATE or INSERT, just the removal
// of the copy.
TEST_F(DHVDbManagerStructureTest, ARefusedCreateLeavesTheTableWithItsRows)
{
    // A default that is no literal makes the CREATE a syntax error, after the DROP in the
    // same transaction.
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 40, false, ""}, {"CODE", ftInteger, 0, false, "x"}},
        {"*PK_T=ID"}, TWithThreeRows);
    const QString before = Columns(manager, QStringLiteral("T"));
    Update(manager, umTempTables);
    EXPECT_EQ(Columns(manager, QStringLiteral("T")), before);
    EXPECT_EQ(Rows(manager, QStringLiteral("T")), 3);
    EXPECT_EQ(PrimaryKeyOf(manager, QStringLiteral("T")), QStringLiteral("PK_T"));
    EXPECT_FALSE(TableExists(manager, QStringLiteral("APP_T")));
    EXPECT_EQ(manager.Errors(), 1);
    // The DROP and the refused CREATE failed together, and both are marked.
    EXPECT_EQ(Heads(Statements(manager)), QStringList({QStringLiteral("CREATE TABLE"), QStringLiteral("INSERT INTO APP_T"),
                                                       QStringLiteral("DROP TABLE T"), QStringLiteral("CREATE TABLE"),
                                                       QStringLiteral("DROP TABLE APP_T")}));
    // Position 2 is the DROP of T and 3 the refused CREATE. The two statements before them, which
    // made and filled APP_T, succeeded and stay unmarked.
    EXPECT_EQ(Marks(manager), (QList<int>{2, 3}));
}

// NAME grows from 30 to 40 in a table without rows. As there is nothing to save, T is dropped and
// created directly and APP_T does not appear in the script.
TEST_F(DHVDbManagerStructureTest, AnEmptyTableIsRebuiltWithoutACopy)
{
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 40, false, ""}},
        {"*PK_T=ID"},
        {CreateT});
    Update(manager, umTempTables);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    EXPECT_EQ(Heads(Statements(manager)), QStringList({QStringLiteral("DROP TABLE T"), QStringLiteral("CREATE TABLE"),
                                                       QStringLiteral("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY")}));
    EXPECT_TRUE(manager.Calls.isEmpty()) << "no progress report without rows to copy";
    EXPECT_TRUE(Columns(manager, QStringLiteral("T")).contains(QStringLiteral("NAME 37")));
}

// A quote inside a text default is doubled wherever the default is written, so that the
// database keeps the text and reads it back as the dictionary aligns it.
TEST_F(DHVDbManagerStructureTest, AQuotedDefaultIsCreatedAndVerifiedAsTheDictionaryHoldsIt)
{
    TStructureManager &manager = Start({{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, false, "O'Neil"}}, {"*PK_T=ID"});
    Update(manager, umTempTables);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    ASSERT_FALSE(Statements(manager).isEmpty());
    // Two quotes inside an SQL literal stand for one, so the statement says 'O''Neil' while the
    // stored default is O'Neil.
    EXPECT_TRUE(Statements(manager)[0].contains(QStringLiteral("NAME VARCHAR(30) DEFAULT 'O''Neil' ")))
        << Statements(manager)[0].toStdString();
    // NAME is left out on purpose: the database fills in its default, and reading the row shows
    // the text it really keeps.
    manager.SQLMetaData->ExecSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT NAME FROM T WHERE ID = 1")).toString(), QStringLiteral("O'Neil"));
    manager.ClearResults();
    // Closes the circle: the default read back from the database has to match the dictionary's
    // unquoted text, or the verification would report a difference.
    manager.VerifyTable(QStringLiteral("TT"), QStringLiteral("T"), false, false, false);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
}

namespace {

// T with three rows and no defaults; the dictionary gives NAME a quoted default and adds
// NOTE with one. After the update both read back as the dictionary holds them.
void CheckQuotedDefaultsAfterUpdate(TStructureManager &manager, TUpgradeMode mode)
{
    // Calls the manager directly because the fixture's Update is protected and out of reach of a
    // free function. The arguments are the same, with immediate execution on.
    manager.UpdateTableStructure(mode, QStringLiteral("TT"), QStringLiteral("T"), QString(), false, false, false, true,
                                 manager.Progress());
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    // ID 4 is free after the three rows of TWithThreeRows. NAME and NOTE are omitted so that both
    // defaults apply.
    manager.SQLMetaData->ExecSQL(QStringLiteral("INSERT INTO T (ID) VALUES (4)"));
    // Joining the two values checks both at once: in SQL a NULL on either side of || makes the
    // whole result NULL, so one lost default would already fail the comparison.
    EXPECT_EQ(manager.SQLMetaData->ExecSQLScalar(QStringLiteral("SELECT NAME || '/' || NOTE FROM T WHERE ID = 4")).toString(),
              QStringLiteral("O'Neil/D'Arcy"));
    manager.ClearResults();
    manager.VerifyTable(QStringLiteral("TT"), QStringLiteral("T"), false, false, false);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
}

// The array behind a list declared at namespace scope lives as long as the list itself, so the
// copies passed to Start by value still point at valid rows.
const std::initializer_list<TFieldSpec> QuotedDefaults = {
    {"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, false, "O'Neil"}, {"NOTE", ftString, 20, false, "D'Arcy"}};

} // namespace

// The dry run first pins the exact statements without touching the table: NOTE is added with its
// default, then NAME gets one. The same changes are then run live and checked by insert and
// verification.
TEST_F(DHVDbManagerStructureTest, AQuotedDefaultIsSetAndAddedByAltering)
{
    TStructureManager &manager = Start(QuotedDefaults, {"*PK_T=ID"}, TWithThreeRows);
    Update(manager, umAlterTable, false);
    EXPECT_EQ(Statements(manager),
              QStringList({QStringLiteral("ALTER TABLE T\r\n  ADD NOTE VARCHAR(20) default 'D''Arcy' "),
                           QStringLiteral("ALTER TABLE T\r\nALTER COLUMN NAME\r\nSET DEFAULT 'O''Neil'\r\n")}));
    manager.ClearResults();
    CheckQuotedDefaultsAfterUpdate(manager, umAlterTable);
}

TEST_F(DHVDbManagerStructureTest, AQuotedDefaultFillsTheNewColumnOfARebuild)
{
    TStructureManager &manager = Start(QuotedDefaults, {"*PK_T=ID"}, TWithThreeRows);
    CheckQuotedDefaultsAfterUpdate(manager, umTempTables);
    // Four rows: the three that were copied back, whose new column took the default, and the row
    // with ID 4 that the check above inserted.
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM T WHERE NOTE = 'D''Arcy'")).toInt(), 4);
}

// A default written "=expression" is computed by the application: the database never holds
// it, so no statement writes it and verifying finds nothing missing; only a rebuild's copy
// fills a new column with the expression.
namespace {

// NAME exists in the live table and CODE does not, so the two rows cover an expression on an
// existing column and one on a column still to be made.
const std::initializer_list<TFieldSpec> ApplicationDefaults = {
    {"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, false, "=Name"}, {"CODE", ftInteger, 0, false, "=7"}};

} // namespace

// Follows one rebuild with a verification and an ALTER TABLE run. If the expression were taken for
// a missing database default, the verification would report it and the last run would write a
// statement for it.
TEST_F(DHVDbManagerStructureTest, AnApplicationDefaultIsNoDatabaseDefaultAndFillsARebuiltColumn)
{
    TStructureManager &manager = Start(ApplicationDefaults, {"*PK_T=ID"}, TWithThreeRows);
    Update(manager, umTempTables);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    const QString script = Statements(manager).join(u'\n');
    // The search is case-sensitive; CREATE TABLE writes the keyword in capitals, as the quoted
    // default test shows.
    EXPECT_FALSE(script.contains(QStringLiteral("DEFAULT"))) << script.toStdString();
    // The three rows existed before CODE did, so their 7 comes from the copy back, which evaluates
    // the part after "=".
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM T WHERE CODE = 7")).toInt(), 3);
    manager.ClearResults();
    manager.VerifyTable(QStringLiteral("TT"), QStringLiteral("T"), false, false, false);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    manager.ClearResults();
    Update(manager, umAlterTable);
    EXPECT_EQ(manager.SQLScript().Count(), 0) << manager.SQLScript().Text().toStdString();
}

// The counterpart by ALTER TABLE: CODE is added without a default, and NAME, whose only difference
// is an expression, needs no statement at all.
TEST_F(DHVDbManagerStructureTest, AnApplicationDefaultIsLeftOutWhenAltering)
{
    TStructureManager &manager = Start(ApplicationDefaults, {"*PK_T=ID"}, TWithThreeRows);
    Update(manager, umAlterTable);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
    EXPECT_EQ(Statements(manager), QStringList{QStringLiteral("ALTER TABLE T\r\n  ADD CODE INTEGER  ")});
    manager.ClearResults();
    manager.VerifyTable(QStringLiteral("TT"), QStringLiteral("T"), false, false, false);
    EXPECT_EQ(manager.LogResult().Count(), 0) << manager.LogResult().Text().toStdString();
}

// Index names are unique across a Firebird database, so IX_T_2 on table U blocks T's index of that
// name. IX_T_3 comes after it in the dictionary and must still be made.
TEST_F(DHVDbManagerStructureTest, AFailingIndexIsLoggedAndTheTablesLaterIndexesAreStillMade)
{
    // Another table holds an index of the second one's name.
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, false, ""}, {"CODE", ftInteger, 0, false, ""}},
        {"*PK_T=ID", "IX_T_1=NAME", "IX_T_2=CODE", "IX_T_3=ID;NAME"}, IndexNameTaken);
    Update(manager, umTempTables);
    for (const char *index : {"PK_T", "IX_T_1", "IX_T_3"})
        EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'")
                                      .arg(QLatin1String(index)))
                      .toInt(),
                  1)
            << index;
    EXPECT_EQ(manager.Errors(), 1);
    ASSERT_EQ(manager.LogResult().Count(), 2) << manager.LogResult().Text().toStdString();
    EXPECT_EQ(manager.LogResult().Get(0), QStringLiteral("ERROR: Creation of index \"IX_T_2\" of table \"T\" failed"));
    EXPECT_TRUE(manager.LogResult().Get(1).contains(QStringLiteral("IX_T_2"))) << manager.LogResult().Get(1).toStdString();
    EXPECT_EQ(Heads(Statements(manager)),
              QStringList({QStringLiteral("CREATE TABLE"), QStringLiteral("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY"),
                           QStringLiteral("CREATE INDEX IX_T_1 ON T"), QStringLiteral("CREATE INDEX IX_T_2 ON T"),
                           QStringLiteral("CREATE INDEX IX_T_3 ON T")}));
    // Counted from zero: the table, its key, IX_T_1, and then the refused IX_T_2 at 3.
    EXPECT_EQ(Marks(manager), (QList<int>{3}));

    // An upgrade tries the failed index alone again, and logs it again.
    manager.ClearResults();
    // The table, its key and the other two indexes now exist, so the failed index is all that is
    // left. The cause has not gone away, and it fails once more.
    Update(manager, umAlterTable);
    EXPECT_EQ(Statements(manager), QStringList{QStringLiteral("CREATE INDEX IX_T_2 ON T(CODE)")});
    EXPECT_EQ(manager.Errors(), 1);
}

// What a dry run writes, a live run writes too, each refused statement marked: a failing
// index among others, and a table the database refuses with the indexes it would have got.
class DHVDbManagerScriptTest : public DHVDbManagerStructureTest
{
protected:
    // The first run only writes, so the second starts from the same database, which holds U but no
    // T. The live script must list the same statements even where one was refused or not reached;
    // failed and notRun name those positions, counted from zero and in ascending order.
    void ExpectTheDryRunsStatements(std::initializer_list<TFieldSpec> fields, const QList<int> &failed,
                                    const QList<int> &notRun)
    {
        TStructureManager &manager =
            Start(fields, {"*PK_T=ID", "IX_T_1=NAME", "IX_T_2=CODE", "IX_T_3=ID;NAME"}, IndexNameTaken);
        Update(manager, umTempTables, false);
        const QStringList dryRun = Statements(manager);
        // The table, its key and the three indexes.
        EXPECT_EQ(dryRun.size(), 5);
        manager.ClearResults();
        Update(manager, umTempTables, true);
        EXPECT_EQ(Statements(manager), dryRun);
        EXPECT_EQ(Marks(manager), failed);
        QList<int> unrun;
        // Reads the same closing entry of each group that Marks reads, with another prefix: a
        // statement is either marked as failed, marked as not run, or left without a mark.
        for (int i = 2; i < manager.SQLScript().Count(); i += 3)
            if (manager.SQLScript().Get(i).startsWith(QStringLiteral("-- statement not run: ")))
                unrun << i / 3;
        EXPECT_EQ(unrun, notRun);
        // Statements that were not run are no errors of their own: a refused table counts once,
        // not once more for each of its indexes.
        EXPECT_EQ(manager.Errors(), 1) << manager.LogResult().Text().toStdString();
    }
};

TEST_F(DHVDbManagerScriptTest, AFailingIndexIsMarkedAmongTheOthers)
{
    // The refusal of IX_T_2 at position 3 does not keep the later IX_T_3 from running, so the
    // second list is empty.
    ExpectTheDryRunsStatements(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 30, false, ""}, {"CODE", ftInteger, 0, false, ""}}, {3}, {});
}

TEST_F(DHVDbManagerScriptTest, ARefusedTableIsMarkedWithTheIndexesItWouldHaveGot)
{
    // A default that is no literal: the CREATE TABLE is a syntax error.
    ExpectTheDryRunsStatements(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftInteger, 0, false, "x"}, {"CODE", ftInteger, 0, false, ""}}, {0},
        {1, 2, 3, 4});
}

// The database is made with the largest page: a key of an integer and 500 UTF8 characters
// fits. A key past the page's limit is refused before its statement, naming index and limit.
TEST_F(DHVDbManagerStructureTest, AnIndexKeyPastThePageIsRefusedBeforeItsStatement)
{
    // A lone text field takes 4 bytes for each UTF8 character and 2 more: NOTE gives 1022 * 4 + 2
    // = 4090, just over the limit of 4088, and NAME alone gives 2002. IX_T_2 stands between the
    // two that fit, so the test also shows that the later index is still made.
    TStructureManager &manager = Start(
        {{"ID", ftInteger, 0, true, ""}, {"NAME", ftString, 500, false, ""}, {"NOTE", ftString, 1022, false, ""}},
        {"*PK_T=ID", "IX_T_1=ID;NAME", "IX_T_2=NOTE", "IX_T_3=NAME"});
    EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(), 16384);
    EXPECT_EQ(manager.SQLMetaData->IndexKeyLimit(), 4088);
    // Set after Start, so it records what the update sends and none of the statements that
    // prepared the database.
    manager.SQLMetaData->OnTraceStatement = [&](const QString &statement) { Traced << statement; };
    Update(manager, umTempTables);
    EXPECT_EQ(manager.Errors(), 1);
    ASSERT_EQ(manager.LogResult().Count(), 2) << manager.LogResult().Text().toStdString();
    EXPECT_EQ(manager.LogResult().Get(0), QStringLiteral("ERROR: Creation of index \"IX_T_2\" of table \"T\" failed"));
    EXPECT_EQ(manager.LogResult().Get(1),
              QStringLiteral("The key of index \"IX_T_2\" of table \"T\" takes 4090 bytes: the database takes at most 4088"));
    // Nothing naming the index reached the connection, although the script lists its statement and
    // marks it as failed at position 3.
    EXPECT_EQ(Traced.filter(QStringLiteral("IX_T_2")), QStringList());
    for (const char *index : {"IX_T_1", "IX_T_3"})
        EXPECT_EQ(Scalar(manager, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'")
                                      .arg(QLatin1String(index)))
                      .toInt(),
                  1)
            << index;
    // As in the other index tests the table, the key and IX_T_1 come first, so the refused index
    // is at position 3.
    EXPECT_EQ(Marks(manager), (QList<int>{3}));
}

// The sizes a Firebird key takes, as the engine counted them for these indexes.
TEST(FirebirdIndexKeySize, CountsAsTheEngineDoes)
{
    // The size is worked out from field definitions alone, so this test needs neither a database
    // nor the dictionary fixture.
    TFieldDefs fields(nullptr);
    fields.Add(QStringLiteral("S"), ftSmallint, 0, false);
    fields.Add(QStringLiteral("D"), ftDate, 0, false);
    fields.Add(QStringLiteral("V"), ftString, 1021, false);
    fields.Add(QStringLiteral("W"), ftString, 406, false);
    fields.Add(QStringLiteral("X"), ftString, 407, false);
    // A lone text field counts 4 bytes a character plus 2: 1021 * 4 + 2 = 4086. In a key of
    // several fields the expected sizes come to 5 bytes a character, 10 for the number and 5 for
    // the date: S;W is 10 + 406 * 5 = 2040, S;X is 10 + 407 * 5 = 2045, and D;X is 5 + 2035 =
    // 2040. A name missing from the field list adds nothing, which leaves the 10 of S.
    const struct
    {
        const char *Fields;
        int Size;
    } cases[] = {
        {"V", 4086},   // the longest text key of a 16384 page
        {"S;W", 2040}, // fits a 8192 page
        {"S;X", 2045}, // does not
        {"D;X", 2040}, // a date takes half a number
        {"S;NOPE", 10},
    };
    for (const auto &testCase : cases) {
        // Name and options are the same in each case, so the differences in size come from the
        // fields alone.
        const TIndexDef index(QStringLiteral("IX"), QLatin1String(testCase.Fields), TIndexOptions());
        EXPECT_EQ(FirebirdIndexKeySize(index, fields), testCase.Size) << testCase.Fields;
    }
}
