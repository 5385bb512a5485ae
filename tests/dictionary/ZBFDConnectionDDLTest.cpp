/*
 * Checks the SQL that TZBFDConnection words for five kinds of database, and what happens when
 * Firebird runs it. The generators hand their text back through the last parameter, and the flag
 * just before it decides whether the statement is also executed. The first group of tests passes
 * false on connections that are never opened and compares whole texts, kind by kind. The later
 * group inherits the same helpers, connects to a Firebird test database, passes true and then asks
 * the system tables or the data for the effect. Expected texts are compared exactly, so doubled
 * blanks and closing line breaks in them matter.
 */
#include "ZBFireDAC.h"

#include "FieldDefs.h"
#include "FirebirdTestDatabase.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "TestSupport.h"
#include "ZBMultiLanguage.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Indexed by TSQLType, so the order is fixed: NexusDB 0, Firebird 1, SQL Server 2, Oracle 3, DB2
// 4. The lists of expected texts given to ExpectTexts follow the same order, and a new kind needs
// an entry in each of them.
constexpr std::array<const char *, SQLTypeCount> Drivers = {"NexusDB1", "FB", "MSSQL", "Ora", "DB2"};

class DDLTest : public ::testing::Test
{
protected:
    // The tests compare error messages word for word, so the language is fixed to English here,
    // after the language support has been set up. TearDown undoes the setup after each test.
    void SetUp() override
    {
        InitializeMultiLanguage();
        SetCurrentLanguage(mlEnglish);
    }
    void TearDown() override { FinalizeMultiLanguage(); }

    // A connection of each kind, never opened.
    static std::unique_ptr<TZBFDConnection> Connection(TSQLType kind)
    {
        auto connection = std::make_unique<TZBFDConnection>();
        // The kind is derived from the driver name, so setting the name is enough for a generator
        // to choose its wording; no server is needed.
        connection->SetDriverName(QString::fromLatin1(Drivers[std::size_t(kind)]));
        return connection;
    }

    // Runs a generator on a connection of each kind and compares its text.
    template <class TGenerator>
    static void ExpectTexts(const std::array<QString, SQLTypeCount> &expected, TGenerator generator)
    {
        for (int kind = 0; kind < SQLTypeCount; ++kind) {
            auto connection = Connection(TSQLType(kind));
            // The generator must replace this text. One that appends to it, or returns without
            // touching it, fails the comparison.
            QString sql = QStringLiteral("stale");
            generator(*connection, sql);
            EXPECT_EQ(sql, expected[std::size_t(kind)]) << Drivers[std::size_t(kind)];
        }
    }

    // Types without a length are given size 0. For ftFMTBcd the size is the number of decimals and
    // the precision the total digits: size 4 and precision 15 become NUMERIC(15,4).
    static void AddField(TFieldDefs &defs, const QString &name, TFieldType type, int size, bool required,
                         int precision = 0)
    {
        TFieldDef *def = defs.AddFieldDef();
        def->SetName(name);
        def->SetDataType(type);
        def->SetSize(size);
        def->SetPrecision(precision);
        def->SetRequired(required);
    }
};

// Joins with CR LF and adds none at the end. An empty last entry therefore yields a closing line
// break, and an empty first entry a leading one: {"A", ""} gives A followed by CR LF. The expected
// texts below use both to glue parts together.
QString Lines(std::initializer_list<const char *> lines)
{
    QStringList texts;
    for (const char *line : lines)
        texts << QString::fromUtf8(line);
    return texts.join(QStringLiteral("\r\n"));
}

} // namespace

TEST_F(DDLTest, DatabaseKindsAndIsolationNames)
{
    const struct
    {
        // Driver names match regardless of case, and NexusDB is known with and without the
        // trailing 1.
        const char *Driver;
        int Kind;
    } kinds[] = {{"FB", 1}, {"MSSQL", 2}, {"Ora", 3}, {"DB2", 4}, {"NexusDB", 0}, {"NexusDB1", 0}, {"fb", 1}};
    for (const auto &test : kinds) {
        TZBFDConnection connection;
        connection.SetDriverName(QString::fromLatin1(test.Driver));
        EXPECT_EQ(int(GetDatabaseKind(&connection)), test.Kind) << test.Driver;
    }
    for (const char *driver : {"IB", ""}) {
        TZBFDConnection connection;
        connection.SetDriverName(QString::fromLatin1(driver));
        // An unknown driver raises instead of falling back to one of the kinds, so a wrong name
        // cannot silently produce SQL for another database.
        EXPECT_EQ(ErrorMessageOf([&] { GetDatabaseKind(&connection); }),
                  QStringLiteral("Driver \"%1\" not supported").arg(QString::fromLatin1(driver)));
    }
    const struct
    {
        // The text may be just the start of a name, in either case and with or without the xi
        // prefix: serializ and xiSerializable both give xiSerializible. Unknown text falls back to
        // xiReadCommitted and raises nothing.
        const char *Text;
        TFDTxIsolation Isolation;
    } isolations[] = {{"", xiReadCommitted},       {"dirty", xiDirtyRead},          {"serializ", xiSerializible},
                      {"Serializable", xiSerializible}, {"xiSerializable", xiSerializible}, {"snapshot", xiSnapshot},
                      {"unknown", xiReadCommitted}, {"REPEATABLE", xiRepeatableRead}};
    for (const auto &test : isolations)
        EXPECT_EQ(IsolationFromText(QString::fromLatin1(test.Text)), test.Isolation) << test.Text;
}

TEST_F(DDLTest, CreateTableWordsColumnsPerKind)
{
    TFieldDefs defs(nullptr);
    AddField(defs, QStringLiteral("N"), ftInteger, 0, true);
    AddField(defs, QStringLiteral("V"), ftString, 30, false);
    AddField(defs, QStringLiteral("D"), ftDateTime, 0, false);
    AddField(defs, QStringLiteral("A"), ftAutoInc, 0, false);
    TStringList defaults;
    // Defaults belong to the columns by position: N gets 0, V none, D the entry =Now and A none.
    // The =Now entry shows up in none of the expected texts, so D is created without a default on
    // each kind.
    defaults.Assign(QStringList{QStringLiteral("0"), QString(), QStringLiteral("=Now"), QString()});
    // Firebird and Oracle put the default before NOT NULL, DB2 puts WITH DEFAULT after it, and
    // NexusDB and SQL Server leave it out. SQL Server alone spells out NULL for optional columns
    // and makes the ftAutoInc column an identity. The table space TS reaches only Oracle and DB2,
    // each with its own clause.
    ExpectTexts({Lines({"CREATE TABLE", "T(", "N INTEGER NOT NULL ,", "V VARCHAR(30),", "D DATETIME,", "A INTEGER", ")"}),
                 Lines({"CREATE TABLE", "T(", "N INTEGER DEFAULT 0  NOT NULL ,", "V VARCHAR(30),", "D TIMESTAMP,",
                        "A INTEGER", ")"}),
                 Lines({"CREATE TABLE", "T(", "N INTEGER NOT NULL ,", "V VARCHAR(30) NULL ,", "D DATETIME NULL ,",
                        "A INTEGER IDENTITY NOT NULL ", ")"}),
                 Lines({"CREATE TABLE", "T(", "N NUMBER(10) DEFAULT 0  NOT NULL ,", "V VARCHAR2(30 CHAR),", "D DATE,",
                        "A NUMBER(10)", ") TABLESPACE TS"}),
                 Lines({"CREATE TABLE", "T(", "N INTEGER NOT NULL  WITH DEFAULT 0 ,", "V VARCHAR(30),", "D TIMESTAMP,",
                        "A INTEGER", ") IN  TS"})},
                [&](TZBFDConnection &connection, QString &sql) {
                    connection.CreateSQLTable(QStringLiteral("T"), QStringLiteral("TS"), defs, false, &defaults, false, sql);
                });
    // Without constraints: no NOT NULL and no default, but SQL Server's identity stays NOT NULL.
    ExpectTexts({Lines({"CREATE TABLE", "T(", "N INTEGER,", "V VARCHAR(30),", "D DATETIME,", "A INTEGER", ")"}),
                 Lines({"CREATE TABLE", "T(", "N INTEGER,", "V VARCHAR(30),", "D TIMESTAMP,", "A INTEGER", ")"}),
                 Lines({"CREATE TABLE", "T(", "N INTEGER NULL ,", "V VARCHAR(30) NULL ,", "D DATETIME NULL ,",
                        "A INTEGER IDENTITY NOT NULL ", ")"}),
                 Lines({"CREATE TABLE", "T(", "N NUMBER(10),", "V VARCHAR2(30 CHAR),", "D DATE,", "A NUMBER(10)", ")"}),
                 Lines({"CREATE TABLE", "T(", "N INTEGER,", "V VARCHAR(30),", "D TIMESTAMP,", "A INTEGER", ")"})},
                [&](TZBFDConnection &connection, QString &sql) {
                    // The true after defs drops the constraints. The defaults are still passed but
                    // must not appear, and the empty table space removes the closing clause of
                    // Oracle and DB2.
                    connection.CreateSQLTable(QStringLiteral("T"), QString(), defs, true, &defaults, false, sql);
                });
}

TEST_F(DDLTest, CopyCastsNarrowedTextsAndFillsMissingColumns)
{
    // V is narrowed from 50 to 30 characters and so needs a cast, while N has the same type on
    // both sides and is copied by name. Z, M and K exist only in the target, so the SELECT has to
    // supply a value for each.
    TFieldDefs source(nullptr);
    AddField(source, QStringLiteral("N"), ftInteger, 0, false);
    AddField(source, QStringLiteral("V"), ftString, 50, false);
    TFieldDefs target(nullptr);
    AddField(target, QStringLiteral("N"), ftInteger, 0, false);
    AddField(target, QStringLiteral("V"), ftString, 30, false);
    AddField(target, QStringLiteral("Z"), ftInteger, 0, false);
    AddField(target, QStringLiteral("M"), ftMemo, 0, false);
    AddField(target, QStringLiteral("K"), ftInteger, 0, false);
    TStringList defaults;
    // The entry =0 belongs to Z and is written to the SELECT as 0, without the equals sign. M and
    // K have no default and get NULL: bare for the memo, cast to the column type for the integer.
    defaults.Assign(QStringList{QString(), QString(), QStringLiteral("=0"), QString(), QString()});
    // This part is the same for the five kinds and ends without a line break, which is why the
    // pieces added below start with an empty line. They differ only in the cast type of K,
    // NUMBER(10) on Oracle and INTEGER elsewhere.
    const QString body = Lines({"INSERT INTO T2", "(N,", "V,", "Z,", "M,", "K)", " SELECT ", "N,", "CAST(V AS VARCHAR(30)),",
                                "0,", "NULL,"});
    ExpectTexts({body + Lines({"", "CAST (NULL AS INTEGER)", " FROM T1"}), body + Lines({"", "CAST (NULL AS INTEGER)", " FROM T1"}),
                 body + Lines({"", "CAST (NULL AS INTEGER)", " FROM T1"}), body + Lines({"", "CAST (NULL AS NUMBER(10))", " FROM T1"}),
                 body + Lines({"", "CAST (NULL AS INTEGER)", " FROM T1"})},
                [&](TZBFDConnection &connection, QString &sql) {
                    connection.CopySQLTableData(QStringLiteral("T1"), QStringLiteral("T2"), source, target, &defaults, false, sql);
                });
    // The identity switch of SQL Server is run, never returned.
    TFieldDefs identity(nullptr);
    // An ftAutoInc column on both sides is the case in which SQL Server needs the identity switch.
    // The returned text must still be the plain INSERT, so the switch is asked for separately
    // below.
    AddField(identity, QStringLiteral("A"), ftAutoInc, 0, true);
    auto connection = Connection(TSQLMsSQL);
    QString sql;
    connection->CopySQLTableData(QStringLiteral("T1"), QStringLiteral("T2"), identity, identity, nullptr, false, sql);
    EXPECT_EQ(sql, Lines({"INSERT INTO T2", "(A)", " SELECT ", "A", " FROM T1"}));
    // The state is passed with its own blanks around it, and they stay in the text: the expected
    // statement ends with a blank.
    connection->SetSQLIdentityInsert(QStringLiteral(" ON "), QStringLiteral("T2"), false, sql);
    EXPECT_EQ(sql, QStringLiteral("SET IDENTITY_INSERT T2 ON "));
}

TEST_F(DDLTest, IndexesPerKind)
{
    // Index fields are separated by semicolons in the definition and by commas in the SQL, so A;B
    // becomes (A,B). A primary key is added as a table constraint, other indexes through CREATE
    // INDEX.
    const TIndexDef primary(QStringLiteral("PK_T"), QStringLiteral("A;B"), TIndexOptions(ixPrimary));
    const TIndexDef unique(QStringLiteral("IX"), QStringLiteral("N"), TIndexOptions(ixUnique | ixDescending));
    const QString createPrimary = QStringLiteral("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (A,B)");
    ExpectTexts({createPrimary, createPrimary, createPrimary, createPrimary, createPrimary},
                [&](TZBFDConnection &connection, QString &sql) { connection.CreateSQLIndex(QStringLiteral("T"), primary, false, sql); });
    const QString createUnique = QStringLiteral("CREATE UNIQUE DESC INDEX IX ON T(N)");
    ExpectTexts({createUnique, createUnique, createUnique, createUnique, createUnique},
                [&](TZBFDConnection &connection, QString &sql) { connection.CreateSQLIndex(QStringLiteral("T"), unique, false, sql); });
    // SQL Server wants the index qualified by its table, T.IX; the other kinds drop it by its name
    // alone.
    const QString dropIndex = QStringLiteral("DROP INDEX IX");
    ExpectTexts({dropIndex, dropIndex, QStringLiteral("DROP INDEX T.IX"), dropIndex, dropIndex},
                [&](TZBFDConnection &connection, QString &sql) { connection.DropSQLIndex(QStringLiteral("T"), unique, false, sql); });
    // A primary key was created as a constraint, so it has to be dropped as one, here with the
    // same text for each kind.
    const QString dropPrimary = QStringLiteral("ALTER TABLE T DROP CONSTRAINT PK_T");
    ExpectTexts({dropPrimary, dropPrimary, dropPrimary, dropPrimary, dropPrimary},
                [&](TZBFDConnection &connection, QString &sql) { connection.DropSQLIndex(QStringLiteral("T"), primary, false, sql); });
}

TEST_F(DDLTest, ForeignKeysPerKind)
{
    // The empty last entry ends the head with a line break, so the action clauses can be appended
    // directly. The lists ID;ID2 and MID;MID2 pair up by position.
    const QString head = Lines({"ALTER TABLE T", "ADD CONSTRAINT FK_T_M", "FOREIGN KEY (MID,MID2)", "REFERENCES M (ID,ID2)", ""});
    // Returns a generator for ExpectTexts, so that one relation can be worded with and without the
    // check. The inner lambda copies withCheck because it outlives the call that receives it. The
    // two letters are the update rule and the delete rule, in that order: C cascades, B blocks.
    const auto relation = [](bool withCheck) {
        return [withCheck](TZBFDConnection &connection, QString &sql) {
            connection.CreateSQLRelation(QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("ID;ID2"),
                                         QStringLiteral("MID;MID2"), QStringLiteral("FK_T_M"), QStringLiteral("C"),
                                         QStringLiteral("B"), withCheck, false, sql);
        };
    };
    // Works on a copy, since replace changes the string it is called on. Only SQL Server has a
    // clause for adding the key without checking the existing rows.
    const QString noCheckHead = QString(head).replace(QLatin1String("ALTER TABLE T\r\n"), QLatin1String("ALTER TABLE T WITH NOCHECK\r\n"));
    // A blocked delete is RESTRICT on NexusDB and NO ACTION on Firebird, SQL Server and DB2. DB2
    // also turns the cascading update into NO ACTION, and Oracle gets the head alone.
    ExpectTexts({head + Lines({"ON UPDATE CASCADE", "ON DELETE RESTRICT", ""}),
                 head + Lines({"ON UPDATE CASCADE", "ON DELETE NO ACTION", ""}),
                 noCheckHead + Lines({"ON UPDATE CASCADE", "ON DELETE NO ACTION", ""}), head,
                 head + Lines({"ON UPDATE NO ACTION", "ON DELETE NO ACTION", ""})},
                relation(false));
    // With the check on, the SQL Server text loses its NOCHECK clause; the other four are the same
    // as before.
    ExpectTexts({head + Lines({"ON UPDATE CASCADE", "ON DELETE RESTRICT", ""}),
                 head + Lines({"ON UPDATE CASCADE", "ON DELETE NO ACTION", ""}),
                 head + Lines({"ON UPDATE CASCADE", "ON DELETE NO ACTION", ""}), head,
                 head + Lines({"ON UPDATE NO ACTION", "ON DELETE NO ACTION", ""})},
                relation(true));
    // Deletes cascade on every kind but Oracle, which gets no action clauses.
    auto db2 = Connection(TSQLDb2);
    QString sql;
    db2->CreateSQLRelation(QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("ID"), QStringLiteral("MID"),
                           QStringLiteral("FK"), QStringLiteral("C"), QStringLiteral("C"), true, false, sql);
    EXPECT_TRUE(sql.endsWith(Lines({"ON UPDATE NO ACTION", "ON DELETE CASCADE", ""})));

    // The name has 3 + 37 = 40 characters. Firebird cuts it to 31, Oracle to 32 and DB2 to 18,
    // while NexusDB and SQL Server keep it whole.
    const QString longName = QStringLiteral("FK_") + QString(37, QLatin1Char('X'));
    ExpectTexts({Lines({"ALTER TABLE T", "DROP CONSTRAINT "}) + longName,
                 Lines({"ALTER TABLE T", "DROP CONSTRAINT "}) + longName.left(31),
                 Lines({"ALTER TABLE T", "DROP CONSTRAINT "}) + longName,
                 Lines({"ALTER TABLE T", "DROP CONSTRAINT "}) + longName.left(32),
                 Lines({"ALTER TABLE T", "DROP CONSTRAINT "}) + longName.left(18)},
                [&](TZBFDConnection &connection, QString &sql) {
                    connection.DropSQLRelation(QStringLiteral("T"), longName, false, sql);
                });
    auto firebird = Connection(TSQLFirebird);
    firebird->CreateSQLRelation(QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("ID"), QStringLiteral("MID"),
                                longName, QStringLiteral("C"), QStringLiteral("C"), true, false, sql);
    // Creating has to cut the name just as dropping does, or the constraint could not be found
    // again under its long name. The line break after the name proves that it ends at 31
    // characters and was not merely matched as a prefix.
    EXPECT_TRUE(sql.contains(QStringLiteral("ADD CONSTRAINT ") + longName.left(31) + QStringLiteral("\r\n")));
}

TEST_F(DDLTest, TriggersProceduresViewsAndDrops)
{
    const QString body = QStringLiteral("AS BEGIN END");
    // The clause for the table is FOR T, or ON T for SQL Server. Oracle gets none, so there the
    // body has to name the table itself. The body is appended as it was passed.
    ExpectTexts({Lines({"CREATE OR ALTER TRIGGER TR", "FOR T", "AS BEGIN END"}),
                 Lines({"CREATE OR ALTER TRIGGER TR", "FOR T", "AS BEGIN END"}),
                 Lines({"CREATE OR ALTER TRIGGER TR", "ON T", "AS BEGIN END"}),
                 Lines({"CREATE OR REPLACE TRIGGER TR", "AS BEGIN END"}),
                 Lines({"CREATE OR ALTER TRIGGER TR", "FOR T", "AS BEGIN END"})},
                [&](TZBFDConnection &connection, QString &sql) {
                    connection.CreateSQLTrigger(QStringLiteral("TR"), QStringLiteral("T"), body, false, sql);
                });
    // Statements worded alike for the five kinds, each paired with its expected text. The view
    // generator takes the complete CREATE VIEW statement rather than a name and a body, and a
    // script statement keeps its closing semicolon.
    const struct
    {
        std::function<void(TZBFDConnection &, QString &)> Generator;
        QString Expected;
    } sameForAll[] = {
        {[&](TZBFDConnection &c, QString &sql) { c.DropSQLTrigger(QStringLiteral("TR"), false, sql); }, QStringLiteral("DROP TRIGGER TR")},
        {[&](TZBFDConnection &c, QString &sql) { c.CreateSQLStoredProc(QStringLiteral("P"), body, false, sql); },
         Lines({"CREATE PROCEDURE P", "AS BEGIN END"})},
        {[&](TZBFDConnection &c, QString &sql) { c.DropSQLStoredProc(QStringLiteral("P"), false, sql); }, QStringLiteral("DROP PROCEDURE P")},
        {[&](TZBFDConnection &c, QString &sql) { c.CreateSQLView(QStringLiteral("CREATE VIEW V AS SELECT 1 FROM T"), false, sql); },
         QStringLiteral("CREATE VIEW V AS SELECT 1 FROM T")},
        {[&](TZBFDConnection &c, QString &sql) { c.DropSQLView(QStringLiteral("V"), false, sql); }, QStringLiteral("DROP VIEW V")},
        {[&](TZBFDConnection &c, QString &sql) { c.DropSQLTable(QStringLiteral("T"), false, sql); }, QStringLiteral("DROP TABLE T")},
        {[&](TZBFDConnection &c, QString &sql) { c.DeleteSQLTableRows(QStringLiteral("T"), false, sql); }, QStringLiteral("DELETE FROM T")},
        {[&](TZBFDConnection &c, QString &sql) { c.ExecSQLScriptStatement(QStringLiteral("UPDATE T SET N = 1;"), false, sql); },
         QStringLiteral("UPDATE T SET N = 1;")},
    };
    for (const auto &test : sameForAll)
        ExpectTexts({test.Expected, test.Expected, test.Expected, test.Expected, test.Expected}, test.Generator);
}

TEST_F(DDLTest, ColumnDefaultsPerKind)
{
    // Setting a default ends with a line break, dropping one below does not; the comparison is
    // exact, so the two must not be evened out.
    const QString alter = Lines({"ALTER TABLE T", "ALTER COLUMN C", "SET DEFAULT 0", ""});
    // On SQL Server a default is a constraint. It gets a name made from table and column, DF_T_C,
    // so that the drop below can find it again without asking the database.
    ExpectTexts({alter, alter, Lines({"ALTER TABLE T", "ADD CONSTRAINT DF_T_C", "DEFAULT 0 FOR C", ""}),
                 Lines({"ALTER TABLE T", "MODIFY C", "DEFAULT 0", ""}), alter},
                [](TZBFDConnection &connection, QString &sql) {
                    connection.SetSQLDefaultValue(QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("0"), ftInteger,
                                                  QString(), false, sql);
                });
    // Oracle has no separate drop in this wording: the default is set to NULL instead.
    const QString drop = Lines({"ALTER TABLE T", "ALTER COLUMN C", "DROP DEFAULT"});
    ExpectTexts({drop, drop, Lines({"ALTER TABLE T", "DROP CONSTRAINT DF_T_C"}), Lines({"ALTER TABLE T", "MODIFY C", "DEFAULT NULL"}), drop},
                [](TZBFDConnection &connection, QString &sql) {
                    connection.DropSQLDefaultValue(QStringLiteral("C"), QStringLiteral("T"), QString(), false, sql);
                });
    // Without a default value there is nothing to set. The text comes back empty, and although the
    // execute flag is true nothing is run: these connections were never opened, and an error would
    // end the test.
    ExpectTexts({QString(), QString(), QString(), QString(), QString()}, [](TZBFDConnection &connection, QString &sql) {
        connection.SetSQLDefaultValue(QStringLiteral("C"), QStringLiteral("T"), QString(), ftInteger, QString(), true, sql);
    });
    EXPECT_EQ(DefaultConstraintName(QStringLiteral("T"), QStringLiteral("C")), QStringLiteral("DF_T_C"));
}

TEST_F(DDLTest, NamesThatAreNoPlainIdentifiersAreRefused)
{
    // A valid column, used where another argument carries the bad name, so that the refusal can
    // have no other cause.
    TFieldDefs good(nullptr);
    AddField(good, QStringLiteral("N"), ftInteger, 0, false);
    // A semicolon with a second statement, a blank, and a comment sign: each would change the
    // meaning of a statement if it were pasted in as a name.
    for (const char *badName : {"T; DROP TABLE X", "A B", "X--"}) {
        const QString bad = QString::fromUtf8(badName);
        TFieldDefs badColumn(nullptr);
        AddField(badColumn, bad, ftInteger, 0, false);
        const TIndexDef badIndexField(QStringLiteral("IX"), QStringLiteral("N;") + bad, TIndexOptions());
        // Each generator puts the bad name in a different role: table, column, table space, index
        // field, constraint, dropped table, trigger, view and column of a default. An argument
        // newly added to a generator needs its own entry here.
        const std::function<void(TZBFDConnection &, QString &)> generators[] = {
            [&](TZBFDConnection &c, QString &sql) { c.CreateSQLTable(bad, QString(), good, false, nullptr, true, sql); },
            [&](TZBFDConnection &c, QString &sql) { c.CreateSQLTable(QStringLiteral("T"), QString(), badColumn, false, nullptr, true, sql); },
            [&](TZBFDConnection &c, QString &sql) { c.CreateSQLTable(QStringLiteral("T"), bad, good, false, nullptr, true, sql); },
            [&](TZBFDConnection &c, QString &sql) { c.CreateSQLIndex(QStringLiteral("T"), badIndexField, true, sql); },
            [&](TZBFDConnection &c, QString &sql) {
                c.CreateSQLRelation(QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("ID"), QStringLiteral("MID"), bad,
                                    QStringLiteral("C"), QStringLiteral("C"), false, true, sql);
            },
            [&](TZBFDConnection &c, QString &sql) { c.DropSQLTable(bad, true, sql); },
            [&](TZBFDConnection &c, QString &sql) { c.CreateSQLTrigger(bad, QStringLiteral("T"), QStringLiteral("AS BEGIN END"), true, sql); },
            [&](TZBFDConnection &c, QString &sql) { c.DropSQLView(bad, true, sql); },
            [&](TZBFDConnection &c, QString &sql) {
                c.SetSQLDefaultValue(bad, QStringLiteral("T"), QStringLiteral("0"), ftInteger, QString(), true, sql);
            },
        };
        // A real database with the execute flag set, so that a name slipping through would reach
        // the server. Each bad name gets a new database, and the count of tables at the end starts
        // from zero.
        TFirebirdTestDatabase database;
        TZBFDConnection connection;
        database.Connect(connection);
        for (const auto &generator : generators) {
            QString sql = QStringLiteral("stale");
            // For "T; DROP TABLE X" the part looked for is "DROP TABLE X", because the index
            // fields are split at the semicolon before they are checked. The other two names
            // contain no semicolon and are looked for whole.
            const QString message = ErrorMessageOf([&] { generator(connection, sql); });
            // A ";" list names its faulty part, without the blanks around it.
            EXPECT_TRUE(message.contains(bad.split(QLatin1Char(';')).last().trimmed())) << badName << ": "
                                                                                     << message.toStdString();
            // A refused call must clear the text as well; otherwise a caller could go on to use a
            // statement left over from earlier.
            EXPECT_TRUE(sql.isEmpty()) << badName;
        }
        // Tables and views made by users carry the system flag 0, so zero rows means that none of
        // the calls created anything.
        EXPECT_EQ(connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")).toInt(), 0);
    }
}

namespace {

// A Firebird database reached through a DDL connection that runs every statement.
class FirebirdDDLTest : public DDLTest
{
protected:
    // The base class sets the language first, so errors raised while connecting are already worded
    // in English.
    void SetUp() override
    {
        DDLTest::SetUp();
        m_database.Connect(m_connection);
    }

    // RDB$RELATIONS lists views as well as tables, so this also counts a view. Firebird stores
    // unquoted names in upper case, and the name has to be passed that way.
    int TableCount(const QString &name)
    {
        return m_connection
            .ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(name))
            .toInt();
    }
    // Catalogue and column are identifiers, which a statement cannot take as parameters, so they
    // are pasted into the text. Stored names may be padded with blanks; the SQL comparison ignores
    // blanks at the end.
    int CountOf(const char *catalogue, const char *column, const QString &name)
    {
        return m_connection
            .ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'")
                               .arg(QLatin1String(catalogue), QLatin1String(column), name))
            .toInt();
    }
    // ID is required because a primary key is later placed on it. The table is committed at once,
    // unless the test has opened a transaction itself.
    void CreateSimpleTable(const QString &name)
    {
        TFieldDefs defs(nullptr);
        AddField(defs, QStringLiteral("ID"), ftInteger, 0, true);
        AddField(defs, QStringLiteral("V"), ftString, 30, false);
        QString sql;
        m_connection.CreateSQLTable(name, QString(), defs, false, nullptr, true, sql);
    }

    // Declared before the connection, so that the connection is destroyed first and the database
    // it uses is still there.
    TFirebirdTestDatabase m_database;
    TZBFDConnection m_connection;
};

} // namespace

TEST_F(FirebirdDDLTest, CreatesATableWithEveryColumnType)
{
    TFieldDefs defs(nullptr);
    AddField(defs, QStringLiteral("S"), ftString, 30, false);
    AddField(defs, QStringLiteral("FC"), ftFixedChar, 3, false);
    AddField(defs, QStringLiteral("SI"), ftSmallint, 0, false);
    AddField(defs, QStringLiteral("I"), ftInteger, 0, true);
    AddField(defs, QStringLiteral("LI"), ftLargeint, 0, false);
    AddField(defs, QStringLiteral("F"), ftFloat, 0, false);
    AddField(defs, QStringLiteral("C"), ftCurrency, 0, false);
    AddField(defs, QStringLiteral("B"), ftFMTBcd, 4, false, 15);
    AddField(defs, QStringLiteral("D"), ftDate, 0, false);
    AddField(defs, QStringLiteral("T"), ftTime, 0, false);
    AddField(defs, QStringLiteral("TS"), ftTimeStamp, 0, false);
    AddField(defs, QStringLiteral("BL"), ftBlob, 0, false);
    AddField(defs, QStringLiteral("M"), ftMemo, 0, false);
    AddField(defs, QStringLiteral("WM"), ftWideMemo, 0, false);
    TStringList defaults;
    defaults.Assign(QStringList{QStringLiteral("'A'"), QString(), QString(), QStringLiteral("0"), QString(), QString(),
                                QString(), QString(), QString(), QString(), QStringLiteral("CURRENT_TIMESTAMP")});
    QString sql;
    m_connection.CreateSQLTable(QStringLiteral("ALLTYPES"), QString(), defs, false, &defaults, true, sql);
    EXPECT_TRUE(sql.contains(QLatin1String("B NUMERIC(15,4)"))) << sql.toStdString();
    EXPECT_EQ(TableCount(QStringLiteral("ALLTYPES")), 1);
    // The creation has to close the transaction it ran in, so none may be left open on the
    // connection. The qualified name asks the base class directly.
    EXPECT_FALSE(m_connection.TFDConnection::InTransaction());
    m_connection.ExecSQL(QStringLiteral("INSERT INTO ALLTYPES (FC) VALUES ('x')"));
    EXPECT_EQ(m_connection.ExecSQLScalar(QStringLiteral("SELECT S FROM ALLTYPES")).toString(), QStringLiteral("A"));
    EXPECT_EQ(m_connection.ExecSQLScalar(QStringLiteral("SELECT I FROM ALLTYPES")).toInt(), 0);
    EXPECT_FALSE(m_connection.ExecSQLScalar(QStringLiteral("SELECT TS FROM ALLTYPES")).isNull());
}

TEST_F(FirebirdDDLTest, CreatesAndDropsKeysRelationsTriggersProceduresViewsAndDefaults)
{
    CreateSimpleTable(QStringLiteral("M"));
    CreateSimpleTable(QStringLiteral("T"));
    QString sql;
    const TIndexDef masterKey(QStringLiteral("PK_M"), QStringLiteral("ID"), TIndexOptions(ixPrimary));
    const TIndexDef unique(QStringLiteral("IX_T"), QStringLiteral("V;ID"), TIndexOptions(ixUnique | ixDescending));
    // The primary key on M has to exist before the relation below, because a foreign key can only
    // refer to a unique key.
    m_connection.CreateSQLIndex(QStringLiteral("M"), masterKey, true, sql);
    m_connection.CreateSQLIndex(QStringLiteral("T"), unique, true, sql);
    EXPECT_EQ(CountOf("RDB$INDICES", "RDB$INDEX_NAME", QStringLiteral("IX_T")), 1);
    // Without the check: the clause only SQL Server knows is left out here.
    m_connection.CreateSQLRelation(QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("ID"), QStringLiteral("ID"),
                                   QStringLiteral("FK_T_M"), QStringLiteral("C"), QStringLiteral("B"), false, true, sql);
    EXPECT_EQ(CountOf("RDB$RELATION_CONSTRAINTS", "RDB$CONSTRAINT_NAME", QStringLiteral("FK_T_M")), 1);
    // The generator writes FOR T itself, so the body starts with the activity and the position.
    // The trigger overwrites V on each insert, which makes its effect visible in the row.
    m_connection.CreateSQLTrigger(QStringLiteral("TR_T"), QStringLiteral("T"),
                                  Lines({"ACTIVE BEFORE INSERT POSITION 0", "AS", "BEGIN", "  NEW.V = 'trg';", "END"}), true, sql);
    // SUSPEND hands out a row, which is what allows the procedure to be read with SELECT further
    // down.
    m_connection.CreateSQLStoredProc(QStringLiteral("P_ONE"), Lines({"RETURNS (R INTEGER)", "AS", "BEGIN", "  R = 1;", "  SUSPEND;", "END"}),
                                     true, sql);
    m_connection.CreateSQLView(QStringLiteral("CREATE VIEW V_T AS SELECT ID FROM T"), true, sql);
    m_connection.SetSQLDefaultValue(QStringLiteral("V"), QStringLiteral("M"), QStringLiteral("'d'"), ftString, QString(), true, sql);
    // M comes first: T.ID refers to M.ID, so row 1 of T needs row 1 of M. V is left out of both
    // inserts, and the default fills it in M, the trigger in T.
    m_connection.ExecSQL(QStringLiteral("INSERT INTO M (ID) VALUES (1)"));
    m_connection.ExecSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    EXPECT_EQ(m_connection.ExecSQLScalar(QStringLiteral("SELECT V FROM M")).toString(), QStringLiteral("d"));
    EXPECT_EQ(m_connection.ExecSQLScalar(QStringLiteral("SELECT V FROM T")).toString(), QStringLiteral("trg"));
    EXPECT_EQ(m_connection.ExecSQLScalar(QStringLiteral("SELECT R FROM P_ONE")).toInt(), 1);
    EXPECT_EQ(m_connection.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM V_T")).toInt(), 1);

    // Dependent objects go first: the relation is dropped before the primary key of M that it
    // refers to, and the view over T before the changes to T.
    m_connection.DropSQLDefaultValue(QStringLiteral("V"), QStringLiteral("M"), QString(), true, sql);
    m_connection.DropSQLView(QStringLiteral("V_T"), true, sql);
    m_connection.DropSQLStoredProc(QStringLiteral("P_ONE"), true, sql);
    m_connection.DropSQLTrigger(QStringLiteral("TR_T"), true, sql);
    m_connection.DropSQLRelation(QStringLiteral("T"), QStringLiteral("FK_T_M"), true, sql);
    m_connection.DropSQLIndex(QStringLiteral("T"), unique, true, sql);
    m_connection.DropSQLIndex(QStringLiteral("M"), masterKey, true, sql);
    EXPECT_EQ(CountOf("RDB$RELATION_CONSTRAINTS", "RDB$CONSTRAINT_NAME", QStringLiteral("FK_T_M")), 0);
    EXPECT_EQ(CountOf("RDB$INDICES", "RDB$INDEX_NAME", QStringLiteral("IX_T")), 0);
    EXPECT_EQ(CountOf("RDB$TRIGGERS", "RDB$TRIGGER_NAME", QStringLiteral("TR_T")), 0);
    EXPECT_EQ(CountOf("RDB$PROCEDURES", "RDB$PROCEDURE_NAME", QStringLiteral("P_ONE")), 0);
    EXPECT_EQ(TableCount(QStringLiteral("V_T")), 0);
    // A new row is needed, because row 1 keeps the 'd' it got while the default was in force.
    m_connection.ExecSQL(QStringLiteral("INSERT INTO M (ID) VALUES (2)"));
    EXPECT_TRUE(m_connection.ExecSQLScalar(QStringLiteral("SELECT V FROM M WHERE ID = 2")).isNull());
}

TEST_F(FirebirdDDLTest, CopiesCountsAndEmptiesRows)
{
    CreateSimpleTable(QStringLiteral("T1"));
    // This text has 21 characters: it fits the 30 of the source column, but not the 6 of the
    // target created below.
    m_connection.ExecSQL(QStringLiteral("INSERT INTO T1 VALUES (1, 'a long text of twenty')"));
    m_connection.ExecSQL(QStringLiteral("INSERT INTO T1 VALUES (2, 'short')"));
    TFieldDefs source(nullptr);
    AddField(source, QStringLiteral("ID"), ftInteger, 0, true);
    AddField(source, QStringLiteral("V"), ftString, 30, false);
    TFieldDefs target(nullptr);
    AddField(target, QStringLiteral("ID"), ftInteger, 0, true);
    AddField(target, QStringLiteral("V"), ftString, 6, false);
    // Missing in the source, so the copy fills it with NULL; the column must therefore not be
    // required.
    AddField(target, QStringLiteral("K"), ftInteger, 0, false);
    QString sql;
    m_connection.CreateSQLTable(QStringLiteral("T2"), QString(), target, false, nullptr, true, sql);
    EXPECT_TRUE(m_connection.IsSQLTableEmpty(QStringLiteral("T2")));
    // A text longer than the target column fails the copy: nothing is copied.
    EXPECT_TRUE(ErrorMessageOf([&] {
                    m_connection.CopySQLTableData(QStringLiteral("T1"), QStringLiteral("T2"), source, target, nullptr, true, sql);
                }).startsWith(QLatin1String("Error copying data from T1 to T2: ")));
    // The text is also returned when execution fails, so the caller can show what was tried.
    EXPECT_TRUE(sql.contains(QLatin1String("CAST(V AS VARCHAR(6))")));
    // The row 'short' would have fitted, but the copy is one statement, and a single failing row
    // undoes it all.
    EXPECT_EQ(m_connection.GetSQLRecordCount(QStringLiteral("T2")), 0);
    // Exactly 6 characters, the longest text the target takes, so the same copy now succeeds with
    // both rows.
    m_connection.ExecSQL(QStringLiteral("UPDATE T1 SET V = 'sixsix' WHERE ID = 1"));
    m_connection.CopySQLTableData(QStringLiteral("T1"), QStringLiteral("T2"), source, target, nullptr, true, sql);
    EXPECT_EQ(m_connection.GetSQLRecordCount(QStringLiteral("T2")), 2);
    EXPECT_FALSE(m_connection.IsSQLTableEmpty(QStringLiteral("T2")));
    m_connection.DeleteSQLTableRows(QStringLiteral("T2"), true, sql);
    EXPECT_TRUE(m_connection.IsSQLTableEmpty(QStringLiteral("T2")));
    // A missing table has to raise; a count of zero would look like an empty one.
    EXPECT_FALSE(ErrorMessageOf([&] { m_connection.GetSQLRecordCount(QStringLiteral("MISSING")); }).isEmpty());
}

TEST_F(FirebirdDDLTest, StatementsCommitUnlessATransactionIsOpen)
{
    CreateSimpleTable(QStringLiteral("T1"));
    {
        // Another connection sees the table: the statement was committed.
        TFDConnection other;
        // A second connection has its own transaction and sees only committed work. The inner
        // block closes it before the test opens a transaction on the main connection.
        m_database.Connect(other);
        EXPECT_EQ(other.ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T1'")).toInt(), 1);
    }
    m_connection.StartTransaction();
    // Inside a transaction opened by the caller, the statement must join it and not commit.
    // Firebird rolls back table creation too, so after Rollback T2 is gone, which an early commit
    // would have prevented.
    CreateSimpleTable(QStringLiteral("T2"));
    EXPECT_TRUE(m_connection.TFDConnection::InTransaction());
    m_connection.Rollback();
    EXPECT_EQ(TableCount(QStringLiteral("T2")), 0);
}

TEST_F(FirebirdDDLTest, FailuresNameTheStatement)
{
    CreateSimpleTable(QStringLiteral("T"));
    TFieldDefs defs(nullptr);
    AddField(defs, QStringLiteral("ID"), ftInteger, 0, true);
    QString sql;
    const QString message = ErrorMessageOf([&] {
        // T already exists, so the server itself rejects this statement, not the check of names.
        m_connection.CreateSQLTable(QStringLiteral("T"), QString(), defs, false, nullptr, true, sql);
    });
    EXPECT_TRUE(message.startsWith(QLatin1String("Error in table \"T\" creation: "))) << message.toStdString();
    // The message consists of a heading, the server's own error and the statement. Comparing the
    // length with heading and statement alone proves that the error in the middle is not empty.
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\nSQL statement:\r\n") + sql)) << message.toStdString();
    EXPECT_GT(message.size(), (QStringLiteral("Error in table \"T\" creation: \r\nSQL statement:\r\n") + sql).size());
    // After a failure the transaction begun for the statement must be closed too, or later
    // statements would run inside it and stay uncommitted.
    EXPECT_FALSE(m_connection.TFDConnection::InTransaction());

    // Script statements have a message of their own, with the error first and the script text
    // quoted after it. As above, the text is handed back despite the failure.
    const QString script = ErrorMessageOf([&] { m_connection.ExecSQLScriptStatement(QStringLiteral("NOT SQL AT ALL"), true, sql); });
    EXPECT_TRUE(script.startsWith(QLatin1String("Error \""))) << script.toStdString();
    EXPECT_TRUE(script.endsWith(QLatin1String("\" during execution of script \"NOT SQL AT ALL\""))) << script.toStdString();
    EXPECT_EQ(sql, QStringLiteral("NOT SQL AT ALL"));
}
