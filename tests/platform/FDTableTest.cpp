/*
 * Exercises the Firebird side of the data layer: the identifier check, the creation of a database
 * and the table dataset. The tests that touch a database each build their own
 * TFirebirdTestDatabase and fill it through Exec. They read it back with Scalar or through a
 * TFDTable, which needs its connection and table name set before Open. ErrorMessageOf turns an
 * expected refusal into text, so a test can inspect the message and then ask the database whether
 * anything changed.
 */
#include "DataSet.h"
#include "DateUtils.h"
#include "FDIdentifiers.h"
#include "FDTable.h"
#include "FirebirdDatabase.h"
#include "FirebirdTestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(FDIdentifiers, AcceptsOnlyPlainNames)
{
    const struct
    {
        const char *Name;
        bool Plain;
        bool Qualified;
    } cases[] = {
        {"T", true, true},           {"_a$1", true, true},     {"SCHEMA.T", false, true},
        {"", false, false},          {"1T", false, false},     {"A B", false, false},
        {"X--", false, false},       {"T; DROP TABLE T", false, false}, {"A..B", false, false},
        {"\"T\"", false, false},
    };
    // Both calls run on each row, so a row also fixes what the second argument changes: SCHEMA.T
    // is refused without it and accepted with true, while A..B fails both ways because the part
    // between the dots is empty.
    for (const auto &test : cases) {
        const QString name = QString::fromUtf8(test.Name);
        EXPECT_EQ(IsPlainSQLIdentifier(name), test.Plain) << test.Name;
        EXPECT_EQ(IsPlainSQLIdentifier(name, true), test.Qualified) << test.Name;
    }
    EXPECT_TRUE(ErrorMessageOf([] { CheckSQLIdentifier(QStringLiteral("A B")); }).contains(QLatin1String("'A B'")));
}

TEST(FirebirdDatabase, CreatesAnEmbeddedDatabaseAndNeverReplacesOne)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (7)"));
    // System name columns are fixed width and padded with blanks, hence the trim before comparing.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")).toString().trimmed(),
              QStringLiteral("UTF8"));
    // The file already exists at this point. The count of 1 below shows that the refused call left
    // the table and its row in place.
    const QString message = ErrorMessageOf([&] { CreateFirebirdDatabase(database.FileName()); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

TEST(FDTable, ReadsTheRowsAndColumnsOfItsTable)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER, NAME VARCHAR(20), FIXED CHAR(3), SMALL SMALLINT, "
                                 "BIG BIGINT, AMOUNT DOUBLE PRECISION, DAY_ DATE, TIME_ TIME, STAMP TIMESTAMP, "
                                 "NOTES BLOB SUB_TYPE TEXT, DATA BLOB SUB_TYPE BINARY)"));
    // 9000000000 lies above the 32-bit maximum of 2147483647, so a BIG value squeezed through an
    // int would show up below.
    database.Exec(QStringLiteral("INSERT INTO T VALUES (1, 'Perché', 'ab', 2, 9000000000, 1.5, '2024-03-05', "
                                 "'13:45:30', '2024-03-05 13:45:30', 'line one', NULL)"));
    // Only ID is given, which leaves NAME null for the check on the second row.
    database.Exec(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
    TFDTable table;
    table.SetConnection(&database.Connection());
    table.SetTableName(QStringLiteral("T"));
    table.Open();
    ASSERT_EQ(table.RecordCount(), 2);
    const struct
    {
        const char *Name;
        TFieldType Type;
    } columns[] = {{"ID", ftInteger}, {"NAME", ftString}, {"FIXED", ftFixedChar}, {"SMALL", ftSmallint},
                   {"BIG", ftLargeint}, {"AMOUNT", ftFloat}, {"DAY_", ftDate}, {"TIME_", ftTime},
                   {"STAMP", ftDateTime}, {"NOTES", ftMemo}, {"DATA", ftBlob}};
    // Comparing the count with the array makes a column added to T fail here until its expected
    // type is listed too.
    ASSERT_EQ(table.FieldCount(), int(std::size(columns)));
    for (const auto &column : columns)
        EXPECT_EQ(table.FieldByName(QString::fromUtf8(column.Name))->DataType(), column.Type) << column.Name;
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Perché"));
    // CHAR(3) pads the stored 'ab' to three characters, and the field keeps that blank.
    EXPECT_EQ(table.FieldByName(QStringLiteral("FIXED"))->AsString(), QStringLiteral("ab "));
    EXPECT_EQ(table.FieldByName(QStringLiteral("BIG"))->AsLargeInt(), 9000000000LL);
    EXPECT_DOUBLE_EQ(table.FieldByName(QStringLiteral("AMOUNT"))->AsFloat(), 1.5);
    EXPECT_EQ(table.FieldByName(QStringLiteral("DAY_"))->AsDateTime(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(table.FieldByName(QStringLiteral("STAMP"))->AsDateTime(), EncodeDateTime(2024, 3, 5, 13, 45, 30, 0));
    EXPECT_EQ(table.FieldByName(QStringLiteral("NOTES"))->AsString(), QStringLiteral("line one"));
    table.Next();
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    EXPECT_TRUE(table.FieldByName(QStringLiteral("NAME"))->IsNull());
    table.Close();
    EXPECT_EQ(table.FieldCount(), 0);
}

TEST(FDTable, RefusesATableNameThatIsNoPlainIdentifierBeforeAnyStatement)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    TFDTable table;
    table.SetConnection(&database.Connection());
    // The name is refused on assignment, so TableName stays empty and the later Open fails for
    // want of a name.
    const QString message = ErrorMessageOf([&] { table.SetTableName(QStringLiteral("T; DROP TABLE T")); });
    EXPECT_TRUE(message.contains(QLatin1String("T; DROP TABLE T"))) << message.toStdString();
    EXPECT_TRUE(table.TableName().isEmpty());
    EXPECT_FALSE(ErrorMessageOf([&] { table.Open(); }).isEmpty());
    // This count doubles as proof that T still exists: had the DROP run, the query itself would
    // fail instead of returning 0.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}
