// The column statements per database kind and the ALTER TABLE evolution worded without a
// connection: a manager whose connection only names its driver, nothing run.

#include "DHVDbManagerColumnSQL.h"

#include "DHVDbManagerFireDAC.h"
#include "DHVDbManagerFixture.h"
#include "DHVDbManagerTestModule.h"
#include "FieldDefs.h"
#include "StringList.h"
#include "TestSupport.h"
#include "ZBFireDAC.h"

#include <array>

namespace {

// The position in this array is the numeric value of TSQLType, because Altered casts its kind
// straight to an index, and the TKindTexts lists below follow the same order. A kind added to the
// enum needs an entry here and in each expected list, since std::array fills missing trailing
// entries with null pointers without a compile error.
constexpr std::array<const char *, SQLTypeCount> Drivers = {"NexusDB1", "FB", "MSSQL", "Ora", "DB2"};

using TKindTexts = std::array<const char *, SQLTypeCount>;

// The list creates the definition and callers never delete the returned pointer; they only hand it
// to a builder while the list is still in scope. Integer fields are added with size 0.
TFieldDef *AddField(TFieldDefs &defs, const QString &name, TFieldType type, int size, bool required)
{
    TFieldDef *def = defs.AddFieldDef();
    def->SetName(name);
    def->SetDataType(type);
    def->SetSize(size);
    def->SetRequired(required);
    return def;
}

// The statements of the script, without their separators and empty lines.
QStringList Statements(const TStringList &script)
{
    // An empty statement still takes its place in the script, so it shows up here as an empty
    // string instead of vanishing. The DB2 rename and the NexusDB change below rely on that.
    QStringList statements;
    // Each statement occupies three entries, so a script of three statements is read at indexes 0,
    // 3 and 6. Line breaks inside a statement do not split it: its text is one entry.
    for (int i = 0; i < script.Count(); i += 3)
        statements << script.Get(i);
    return statements;
}

// AlterSQLTable takes its defaults as TStringList, while the tests write them as braced
// QStringList values, one entry per field in field order.
TStringList List(const QStringList &items)
{
    TStringList list;
    list.Assign(items);
    return list;
}

// Setting the driver name is enough to choose the statement dialect, so both helpers work by
// naming a driver from Drivers and then calling the manager. ExpectTexts checks one builder across
// the kinds, Altered checks the whole script for one kind.
class ColumnSQLTest : public DHVDbManagerTest
{
protected:
    // Runs the builder on a manager of each kind and compares its text.
    template <class TBuilder>
    void ExpectTexts(const char *builder, const TKindTexts &expected, TBuilder build)
    {
        for (int kind = 0; kind < SQLTypeCount; ++kind) {
            // A new manager for each kind keeps state from one dialect out of the next.
            TTestDBManager manager;
            manager.SQLMetaData->SetDriverName(QString::fromLatin1(Drivers[std::size_t(kind)]));
            // EXPECT instead of ASSERT lets the loop go on, so one run reports each kind that
            // differs. Qt treats a null and an empty QString as equal, so an expected "" accepts
            // either.
            EXPECT_EQ(build(manager), QString::fromUtf8(expected[std::size_t(kind)]))
                << builder << " on " << Drivers[std::size_t(kind)];
        }
    }

    // AlterSQLTable on a manager of the kind, nothing run: the statements it scripted.
    static QStringList Altered(TSQLType kind, const TFieldDefs &live, const TFieldDefs &dictionary,
                               const QStringList &dictDefaults, const QStringList &liveDefaults)
    {
        TTestDBManager manager;
        manager.SQLMetaData->SetDriverName(QString::fromLatin1(Drivers[std::size_t(kind)]));
        // Mind the argument order: the field lists go live first, then dictionary, but the default
        // lists go dictionary first, then live. Swapping the two default lists would still
        // compile.
        manager.AlterSQLTable(QStringLiteral("T"), &live, &dictionary, List(dictDefaults), List(liveDefaults), false);
        // The qualified name calls the base class version directly, past any override in a derived
        // class.
        EXPECT_FALSE(manager.SQLMetaData->TFDConnection::InTransaction());
        return Statements(manager.SQLScript());
    }
};

} // namespace

TEST_F(ColumnSQLTest, EveryBuilderPerKindForAnOptionalTextColumn)
{
    TFieldDefs defs(nullptr);
    const TFieldDef *optional = AddField(defs, QStringLiteral("N"), ftString, 30, false);
    // The second list holds the same column N, differing only in being required, so any difference
    // between the paired expectations comes from that flag or from the default passed.
    TFieldDefs requiredDefs(nullptr);
    const TFieldDef *required = AddField(requiredDefs, QStringLiteral("N"), ftString, 30, true);
    const QString T = QStringLiteral("T");
    const QString N = QStringLiteral("N");

    // The trailing and doubled blanks are part of the contract: they remain where the default or
    // the nullability is empty. Firebird writes no word for an optional column, Oracle and DB2
    // write null.
    ExpectTexts("AddColumnSQL",
                {"", "ALTER TABLE T\r\n  ADD N VARCHAR(30)  ", "ALTER TABLE T\r\n  ADD N VARCHAR(30) ",
                 "ALTER TABLE T\r\n  ADD N VARCHAR2(30 CHAR)   null", "ALTER TABLE T\r\n  ADD COLUMN N VARCHAR(30)   null"},
                [&](TTestDBManager &m) { return m.AddColumnSQL(T, optional, QString(), true); });
    // SQL Server's text is the same as for the optional column without a default: its ADD carries
    // neither the default nor the nullability.
    ExpectTexts("AddColumnSQL required with a default",
                {"", "ALTER TABLE T\r\n  ADD N VARCHAR(30) default 'x'  not null",
                 "ALTER TABLE T\r\n  ADD N VARCHAR(30) ",
                 "ALTER TABLE T\r\n  ADD N VARCHAR2(30 CHAR) default 'x'  not null",
                 "ALTER TABLE T\r\n  ADD COLUMN N VARCHAR(30) default 'x'  not null"},
                [&](TTestDBManager &m) { return m.AddColumnSQL(T, required, QStringLiteral("'x'"), true); });
    ExpectTexts("RenameColumnSQL",
                {"", "ALTER TABLE T\r\n  ALTER COLUMN N TO M", "", "ALTER TABLE T\r\n  RENAME COLUMN N to M", ""},
                [&](TTestDBManager &m) { return m.RenameColumnSQL(T, N, QStringLiteral("M")); });
    ExpectTexts("DropColumnSQL",
                {"ALTER TABLE T\r\n  DROP COLUMN N", "ALTER TABLE T\r\n  DROP N", "ALTER TABLE T\r\n  DROP COLUMN N",
                 "ALTER TABLE T\r\n  DROP COLUMN N", "ALTER TABLE T\r\n  DROP COLUMN N"},
                [&](TTestDBManager &m) { return m.DropColumnSQL(T, N); });
    // The definition alone is not empty for NexusDB, although AddColumnSQL is. SQL Server also
    // spells out null here, which its ADD leaves off.
    ExpectTexts("ColumnDefinitionSQL",
                {"N VARCHAR(30)   null", "N VARCHAR(30)  ", "N VARCHAR(30)   null", "N VARCHAR2(30 CHAR)   null",
                 "N VARCHAR(30)   null"},
                [&](TTestDBManager &m) { return m.ColumnDefinitionSQL(optional, QString(), true); });
    // The field is required, yet no "not null" appears: the false argument drops the nullability
    // and leaves only the blank after the default.
    ExpectTexts("ColumnDefinitionSQL without nullability",
                {"N VARCHAR(30) default 0 ", "N VARCHAR(30) default 0 ", "N VARCHAR(30) default 0 ",
                 "N VARCHAR2(30 CHAR) default 0 ", "N VARCHAR(30) default 0 "},
                [&](TTestDBManager &m) { return m.ColumnDefinitionSQL(required, QStringLiteral("0"), false); });
    ExpectTexts("CopyColumnSQL",
                {"UPDATE T\r\n  SET N = F", "UPDATE T\r\n  SET N = F", "UPDATE T\r\n  SET N = F", "UPDATE T\r\n  SET N = F",
                 "UPDATE T\r\n  SET N = F"},
                [&](TTestDBManager &m) { return m.CopyColumnSQL(T, N, QStringLiteral("F")); });
    // N is optional in defs, and the statement still says NOT NULL. The list serves only to find
    // the type, which SQL Server has to restate in ALTER COLUMN.
    ExpectTexts("NotNullColumnSQL",
                {"", "ALTER TABLE T ALTER N SET NOT NULL", "ALTER TABLE T ALTER COLUMN N VARCHAR(30) NOT NULL",
                 "ALTER TABLE T MODIFY N not null", "ALTER TABLE T ALTER COLUMN N NOT NULL"},
                [&](TTestDBManager &m) { return m.NotNullColumnSQL(T, N, &defs); });
    // Unlike NotNullColumnSQL, this one takes the nullability from the field itself, and DB2
    // restates the type as well.
    ExpectTexts("NullabilityColumnSQL required",
                {"", "ALTER TABLE T ALTER N SET NOT NULL", "ALTER TABLE T ALTER COLUMN N VARCHAR(30)  not null",
                 "ALTER TABLE T MODIFY N  not null", "ALTER TABLE T ALTER COLUMN N VARCHAR(30)  not null"},
                [&](TTestDBManager &m) { return m.NullabilityColumnSQL(T, N, *required); });
    ExpectTexts("NullabilityColumnSQL optional",
                {"", "ALTER TABLE T ALTER N DROP NOT NULL", "ALTER TABLE T ALTER COLUMN N VARCHAR(30)  null",
                 "ALTER TABLE T MODIFY N  null", "ALTER TABLE T ALTER COLUMN N VARCHAR(30)  null"},
                [&](TTestDBManager &m) { return m.NullabilityColumnSQL(T, N, *optional); });
    // SQL Server and DB2 append the nullability to the new type, while Firebird and Oracle change
    // the type alone.
    ExpectTexts("AlterColumnTypeSQL",
                {"", "ALTER TABLE T ALTER COLUMN N TYPE VARCHAR(30)", "ALTER TABLE T ALTER COLUMN N VARCHAR(30)  null",
                 "ALTER TABLE T MODIFY N VARCHAR2(30 CHAR)", "ALTER TABLE T ALTER COLUMN N VARCHAR(30)  null"},
                [&](TTestDBManager &m) { return m.AlterColumnTypeSQL(T, N, *optional); });
}

TEST_F(ColumnSQLTest, BuildersRefuseAMissingFieldOrAnUnknownSQLServerColumn)
{
    TTestDBManager manager;
    manager.SQLMetaData->SetDriverName(QStringLiteral("FB"));
    EXPECT_EQ(ErrorMessageOf([&] { manager.ColumnDefinitionSQL(nullptr, QString(), true); }),
              QStringLiteral("Error building field definition string: FieldDef is not assigned"));
    EXPECT_EQ(ErrorMessageOf([&] { manager.AddColumnSQL(QStringLiteral("T"), nullptr, QString(), true); }),
              QStringLiteral("Error building field definition string: FieldDef is not assigned"));

    // Renaming the driver on the same manager switches the dialect for the calls that follow.
    manager.SQLMetaData->SetDriverName(QStringLiteral("MSSQL"));
    TFieldDefs defs(nullptr);
    AddField(defs, QStringLiteral("N"), ftString, 30, true);
    // Only N is in the list, so the lookup of X fails. SQL Server needs it because its statement
    // contains the column's type.
    EXPECT_EQ(ErrorMessageOf([&] { manager.NotNullColumnSQL(QStringLiteral("T"), QStringLiteral("X"), &defs); }),
              QStringLiteral("Cannot retrieve definition informations for field T.X"));
    // Without a list the module's own dictionary definitions are searched.
    EXPECT_EQ(ErrorMessageOf([&] { manager.NotNullColumnSQL(QStringLiteral("T"), QStringLiteral("N")); }),
              QStringLiteral("Cannot retrieve definition informations for field T.X").replace(QLatin1Char('X'), QLatin1Char('N')));
}

TEST_F(ColumnSQLTest, ARenameAtEqualCountIsOnlyARenameWhereRenamesAreKnown)
{
    TFieldDefs live(nullptr);
    AddField(live, QStringLiteral("ID"), ftInteger, 0, true);
    AddField(live, QStringLiteral("A"), ftString, 30, false);
    TFieldDefs dictionary(nullptr);
    AddField(dictionary, QStringLiteral("ID"), ftInteger, 0, true);
    AddField(dictionary, QStringLiteral("B"), ftString, 30, false);
    const QStringList noDefaults = {QString(), QString()};

    // ID matches by name on both sides. That leaves A and B, equal in type, size and required
    // flag, so the pair becomes a single rename that keeps the data.
    EXPECT_EQ(Altered(TSQLFirebird, live, dictionary, noDefaults, noDefaults),
              QStringList({QStringLiteral("ALTER TABLE T\r\n  ALTER COLUMN A TO B")}));
    EXPECT_EQ(Altered(TSQLOracle, live, dictionary, noDefaults, noDefaults),
              QStringList({QStringLiteral("ALTER TABLE T\r\n  RENAME COLUMN A to B")}));
    // DB2 counts the rename but has no statement for it: an empty one is scripted.
    EXPECT_EQ(Altered(TSQLDb2, live, dictionary, noDefaults, noDefaults), QStringList({QString()}));

    // SQL Server adds the new name and drops the old one, its default first.
    EXPECT_EQ(Altered(TSQLMsSQL, live, dictionary, noDefaults, {QString(), QStringLiteral("'x'")}),
              QStringList({QStringLiteral("ALTER TABLE T\r\n  ADD B VARCHAR(30) "),
                           QStringLiteral("ALTER TABLE T\r\nDROP CONSTRAINT DF_T_A"),
                           QStringLiteral("ALTER TABLE T\r\n  DROP COLUMN A")}));

    // A different column under the new name is no rename.
    dictionary[1]->SetSize(40);
    // B now has size 40 against 30 for A, so even Firebird, which can rename, adds one column and
    // drops the other.
    EXPECT_EQ(Altered(TSQLFirebird, live, dictionary, noDefaults, noDefaults),
              QStringList({QStringLiteral("ALTER TABLE T\r\n  ADD B VARCHAR(40)  "), QStringLiteral("ALTER TABLE T\r\n  DROP A")}));
}

TEST_F(ColumnSQLTest, ChangedColumnsPerKind)
{
    TFieldDefs live(nullptr);
    AddField(live, QStringLiteral("N"), ftString, 30, false);
    TFieldDefs dictionary(nullptr);
    AddField(dictionary, QStringLiteral("N"), ftString, 60, false);
    const QStringList noDefault = {QString()};
    // Only the size differs, 30 against 60, so a single type change is scripted.
    EXPECT_EQ(Altered(TSQLOracle, live, dictionary, noDefault, noDefault),
              QStringList({QStringLiteral("ALTER TABLE T MODIFY N VARCHAR2(60 CHAR)")}));

    // Made required with a new default: one statement for the nullability, then the default.
    dictionary[0]->SetSize(30);
    // With the size back at 30 the type matches the live column again, leaving the required flag
    // and the defaults as the only differences.
    dictionary[0]->SetRequired(true);
    EXPECT_EQ(Altered(TSQLFirebird, live, dictionary, {QStringLiteral("'a'")}, noDefault),
              QStringList({QStringLiteral("ALTER TABLE T ALTER N SET NOT NULL"),
                           QStringLiteral("ALTER TABLE T\r\nALTER COLUMN N\r\nSET DEFAULT 'a'\r\n")}));
    // SQL Server sets its default once more after the nullability, and repeats NOT NULL.
    EXPECT_EQ(Altered(TSQLMsSQL, live, dictionary, {QStringLiteral("'a'")}, {QStringLiteral("'b'")}),
              QStringList({QStringLiteral("ALTER TABLE T ALTER COLUMN N VARCHAR(30)  not null"),
                           QStringLiteral("ALTER TABLE T\r\nDROP CONSTRAINT DF_T_N"),
                           QStringLiteral("ALTER TABLE T\r\nADD CONSTRAINT DF_T_N\r\nDEFAULT 'a' FOR N\r\n"),
                           QStringLiteral("ALTER TABLE T\r\nDROP CONSTRAINT DF_T_N"),
                           QStringLiteral("ALTER TABLE T\r\nADD CONSTRAINT DF_T_N\r\nDEFAULT 'a' FOR N\r\n"),
                           QStringLiteral("ALTER TABLE T ALTER COLUMN N VARCHAR(30) NOT NULL")}));
    // NexusDB has no column templates: the statement is scripted empty.
    EXPECT_EQ(Altered(TSQLNexusDB, live, dictionary, noDefault, noDefault), QStringList({QString()}));
}

TEST_F(ColumnSQLTest, MissingListsOrNamesThatAreNoPlainIdentifiersAreRefusedBeforeAnyStatement)
{
    TTestDBManager manager;
    manager.SQLMetaData->SetDriverName(QStringLiteral("FB"));
    TFieldDefs live(nullptr);
    AddField(live, QStringLiteral("A"), ftString, 30, false);
    const TStringList none;
    // Either side may be the missing one; this call and the next leave out one each and expect the
    // same message.
    EXPECT_EQ(ErrorMessageOf([&] { manager.AlterSQLTable(QStringLiteral("T"), &live, nullptr, none, none, false); }),
              QStringLiteral("Unable to evolve field definition: source or destination definitions are missing"));
    EXPECT_EQ(ErrorMessageOf([&] { manager.AlterSQLTable(QStringLiteral("T"), nullptr, &live, none, none, false); }),
              QStringLiteral("Unable to evolve field definition: source or destination definitions are missing"));

    // The bad name is on the live side, where it would otherwise end up inside a DROP or rename
    // statement.
    TFieldDefs hostile(nullptr);
    AddField(hostile, QStringLiteral("A; DROP TABLE U"), ftString, 30, false);
    TFieldDefs dictionary(nullptr);
    AddField(dictionary, QStringLiteral("B"), ftString, 30, false);
    const QString refused = ErrorMessageOf([&] {
        manager.AlterSQLTable(QStringLiteral("T"), &hostile, &dictionary, none, none, false);
    });
    // Only the offending name is looked for, so the rest of the message can be reworded without
    // breaking the test.
    EXPECT_TRUE(refused.contains(QStringLiteral("A; DROP TABLE U"))) << refused.toStdString();
    // The name has to be checked before the first statement is scripted; otherwise an ADD for B
    // could already be in the script when the call fails.
    EXPECT_EQ(manager.SQLScript().Count(), 0);
}
