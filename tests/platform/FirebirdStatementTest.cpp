/*
 * Runs prepared statements against a Firebird test database that each test creates for itself. A
 * statement belongs to a transaction and takes its values and their field types as two parallel
 * arrays. Answers of a RETURNING clause are read straight after Execute, while selects and blocks
 * with outputs are stepped through with Fetch. The storage tests write in one transaction and
 * check through the database object afterwards, so they see what was committed or undone; the
 * others stay in a single transaction that sees its own rows. The last test only binds values and
 * compares digests, without executing the insert.
 */
#include "Currency.h"
#include "DateUtils.h"
#include "FDConnection.h"
#include "FirebirdStatement.h"
#include "FirebirdTestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs one parameter of one statement in a transaction of its own, committed.
void RunOne(TFDConnection &Connection, const QString &Text, const QVariant &Value, TFieldType Type)
{
    TFirebirdTransaction transaction(Connection, false);
    {
        // The inner block ends the statement before the commit, so it does not outlive the work of
        // its transaction.
        TFirebirdStatement statement(transaction, Text);
        // Execute gets bare pointers with no count. A second parameter would make it read past the
        // single value and type passed here, so the count is checked first.
        ASSERT_EQ(statement.ParamCount(), 1);
        statement.Execute(&Value, &Type);
        // An update that finds no row is no error to the engine; the count catches a wrong ID.
        EXPECT_EQ(statement.RowsAffected(), 1);
    }
    transaction.Commit();
}

} // namespace

// Each value reaches its column as the column's own type, exact numbers without passing
// through a float, and the column holds what was given.
TEST(FirebirdStatement, EachValueIsStoredAsItsColumnsType)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER, V_SMALL NUMERIC(4,2), V_INT INTEGER, V_BIG BIGINT, "
                                 "V_NUM NUMERIC(18,4), V_FLOAT FLOAT, V_DOUBLE DOUBLE PRECISION, V_TEXT VARCHAR(10), "
                                 "V_FIXED CHAR(4), V_BOOL BOOLEAN, V_DATE DATE, V_TIME TIME, V_STAMP TIMESTAMP, "
                                 "V_NOTE BLOB SUB_TYPE TEXT, V_DATA BLOB SUB_TYPE BINARY)"));
    TFDConnection &connection = database.Connection();
    ASSERT_TRUE(TFirebirdTransaction::Available(connection));
    // Runs through all 256 byte values, zeros included, so text handling or a stop at a zero byte
    // would show. At 70000 bytes it is also longer than the 65535 a 16-bit length can express.
    const QByteArray everyByte = [] {
        QByteArray bytes;
        for (int i = 0; i < 70000; ++i)
            bytes.append(char(i % 256));
        return bytes;
    }();
    // One moment feeds the date, time and timestamp columns, each of which must keep just its own
    // part. Being a leap day close to midnight with 999 milliseconds, it shows rounding or a slip
    // into the next day.
    const TDateTime moment = EncodeDateTime(2024, 2, 29, 23, 59, 58, 999);
    // Rounding goes half away from zero: 12.345 becomes 12.35 and -12.345 becomes -12.35. A raw
    // currency of -123456789012345 carries four decimals, hence -12345678901.2345. The 18 digits
    // of 99999999999999.9999 are more than a double can hold. An empty text stays apart from a
    // null, whereas a zero TDateTime bound as a date is stored as null. The 1858 timestamp lies
    // one day before Firebird's day zero, so its day number is negative while its time still
    // counts forward from midnight.
    const struct
    {
        const char *Column;
        QVariant Value;
        // The type the value is bound as, which need not be the column's: a text goes into V_INT,
        // for instance.
        TFieldType Type;
        // What the column holds, read back as text.
        const char *Stored;
    } cases[] = {
        {"V_SMALL", QStringLiteral("12.345"), ftFMTBcd, "12.35"},
        {"V_SMALL", -12.345, ftFloat, "-12.35"},
        {"V_INT", 2147483647, ftInteger, "2147483647"},
        {"V_INT", QStringLiteral("-17"), ftString, "-17"},
        {"V_BIG", QStringLiteral("-9223372036854775808"), ftFMTBcd, "-9223372036854775808"},
        {"V_NUM", QVariant::fromValue(Currency::FromRaw(-123456789012345)), ftBCD, "-12345678901.2345"},
        {"V_NUM", QStringLiteral("99999999999999.9999"), ftFMTBcd, "99999999999999.9999"},
        {"V_FLOAT", 0.5, ftFloat, "0.5"},
        {"V_DOUBLE", 0.1, ftFloat, "0.1"},
        {"V_TEXT", QStringLiteral("perch\u00e8 \u00e8 "), ftString, "perch\u00e8 \u00e8 "},
        {"V_TEXT", QString(), ftString, ""},
        {"V_TEXT", QVariant(), ftString, nullptr},
        {"V_FIXED", QStringLiteral("ab"), ftFixedChar, "ab  |"},
        {"V_BOOL", true, ftBoolean, "true"},
        {"V_DATE", QVariant::fromValue(moment), ftDate, "2024-02-29"},
        {"V_DATE", QVariant::fromValue(TDateTime(0)), ftDate, nullptr},
        {"V_TIME", QVariant::fromValue(moment), ftTime, "23:59:58.999"},
        {"V_STAMP", QVariant::fromValue(moment), ftDateTime, "2024-02-29T23:59:58.999"},
        {"V_STAMP", QDateTime(QDate(1858, 11, 16), QTime(0, 0, 1)), ftDateTime, "1858-11-16T00:00:01.000"},
        {"V_NOTE", QStringLiteral("first\r\nsecond \u00e8"), ftMemo, "first\r\nsecond \u00e8"},
    };
    int id = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(test.Column), test.Value.toString()).toStdString());
        // Each case has a row of its own, so a value left by an earlier case cannot pass for this
        // one's.
        ++id;
        database.Exec(QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(id));
        RunOne(connection, QStringLiteral("UPDATE T SET %1 = ? WHERE ID = %2").arg(QLatin1String(test.Column)).arg(id),
               test.Value, test.Type);
        // Exact numbers and fixed texts read back as the database writes them.
        const QString column = QLatin1String(test.Column);
        // Letting the engine write the number as text keeps the reading side from blurring digits
        // through a float. The bar added to the fixed text makes its padding visible: 'ab' in a
        // CHAR(4) reads back as 'ab  |'.
        QString read = column;
        if (QStringList{"V_SMALL", "V_INT", "V_BIG", "V_NUM"}.contains(column))
            read = QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(column);
        else if (column == QLatin1String("V_FIXED"))
            read = QStringLiteral("CAST(%1 AS VARCHAR(10)) || '|'").arg(column);
        const QVariant stored = database.Scalar(QStringLiteral("SELECT %1 FROM T WHERE ID = %2").arg(read).arg(id));
        // Nulls are settled here because a null and an empty text both turn into an equal empty
        // QString further down, which would hide the difference between the two V_TEXT cases.
        if (!test.Stored) {
            EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
            continue;
        }
        QString text = stored.toString();
        // Milliseconds are spelled out so that a lost .999 fails. The branch follows the type that
        // came back, so a date column answering with a timestamp would show a time part and fail
        // too.
        if (stored.typeId() == QMetaType::QDateTime)
            text = stored.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        else if (stored.typeId() == QMetaType::QTime)
            text = stored.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        else if (stored.typeId() == QMetaType::QDate)
            text = stored.toDate().toString(Qt::ISODate);
        EXPECT_EQ(text, QString::fromUtf8(test.Stored));
    }
    database.Exec(QStringLiteral("INSERT INTO T (ID) VALUES (0)"));
    RunOne(connection, QStringLiteral("UPDATE T SET V_DATA = ? WHERE ID = 0"), everyByte, ftBlob);
    // Compared as bytes: the content holds zeros and is not valid UTF-8, so a detour through text
    // would change it.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT V_DATA FROM T WHERE ID = 0")).toByteArray(), everyByte);
}

// A value the column cannot hold is refused with the engine's words, and the statement
// changes nothing; a rolled-back transaction leaves nothing of itself.
TEST(FirebirdStatement, AValueTheColumnCannotHoldIsRefusedAndARollbackKeepsNothing)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER, V_SMALL NUMERIC(4,2), V_INT INTEGER, V_TEXT VARCHAR(3))"));
    database.Exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    TFDConnection &connection = database.Connection();
    // The values sit just past a limit where there is one. NUMERIC(4,2) is kept as a 16-bit
    // integer scaled by 100, so 327.68 becomes 32768, one above the largest. 2147483648 is
    // likewise one above the largest INTEGER, and 'abcd' is one character too long for VARCHAR(3).
    const struct
    {
        const char *Column;
        QVariant Value;
        const char *Message;
    } cases[] = {
        {"V_SMALL", 327.68, "numeric"},
        {"V_INT", QStringLiteral("2147483648"), "numeric"},
        {"V_INT", QStringLiteral("twelve"), "conversion error"},
        {"V_TEXT", QStringLiteral("abcdefghijklmnop"), "string right truncation"},
        {"V_TEXT", QStringLiteral("abcd"), "string right truncation"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Column);
        // Every case gets a new transaction that is left without a commit, so no case depends on
        // the one before.
        TFirebirdTransaction transaction(connection, false);
        TFirebirdStatement statement(
            transaction, QStringLiteral("UPDATE T SET %1 = ? WHERE ID = 1").arg(QLatin1String(test.Column)));
        // All values are bound as text, the double 327.68 included, which leaves the refusal to
        // the conversion into the column's type.
        const TFieldType type = ftString;
        const QString message = ErrorMessageOf([&] { statement.Execute(&test.Value, &type); });
        EXPECT_TRUE(message.contains(QLatin1String(test.Message))) << message.toStdString();
    }
    {
        // This block ends without Commit, and leaving it rolls back both the insert through the
        // statement and the delete through the transaction.
        TFirebirdTransaction transaction(connection, false);
        TFirebirdStatement statement(transaction, QStringLiteral("INSERT INTO T (ID) VALUES (?)"));
        const QVariant value = 2;
        const TFieldType type = ftInteger;
        statement.Execute(&value, &type);
        transaction.ExecSQL(QStringLiteral("DELETE FROM T WHERE ID = 1"));
    }
    // The list reveals both failures at once: a surviving insert would add 2, a surviving delete
    // would lose 1.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT LIST(ID) FROM T")).toString(), QStringLiteral("1"));
    // A null here shows that the refused texts were not stored cut to three characters.
    EXPECT_TRUE(database.Scalar(QStringLiteral("SELECT V_TEXT FROM T")).isNull());
}

// What a statement answers is read as the engine gives it: the row of a RETURNING clause
// (none when it touched no row), a block's outputs, and a select's rows one after another,
// the select run again from its first row.
TEST(FirebirdStatement, AStatementGivesBackWhatTheEngineAnswers)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER, NAME VARCHAR(10))"));
    TFirebirdTransaction transaction(database.Connection(), false);
    // RDB$DB_KEY is Firebird's own row identifier, 8 raw bytes here. The keys collected from the
    // inserts are the reference for the update and the select below.
    TFirebirdStatement insert(transaction, QStringLiteral("INSERT INTO T VALUES (?, 'n' || ?) RETURNING NAME, RDB$DB_KEY"));
    ASSERT_EQ(insert.ColumnCount(), 2);
    // Statements with a single parameter reuse this array and read just its first entry.
    const TFieldType types[] = {ftInteger, ftInteger};
    QList<QByteArray> keys;
    for (int id = 1; id <= 3; ++id) {
        const QVariant values[] = {id, id};
        // The statement is prepared once and executed three times; each run must replace the
        // answer of the one before. The columns are readable at once, with no Fetch.
        insert.Execute(values, types);
        EXPECT_EQ(insert.ColumnBytes(0), QByteArray("n") + QByteArray::number(id));
        keys << insert.ColumnBytes(1);
        EXPECT_EQ(keys.last().size(), 8);
    }
    EXPECT_FALSE(insert.Selects());
    EXPECT_FALSE(insert.Fetch()) << "an insert opens no cursor";

    TFirebirdStatement update(transaction, QStringLiteral("UPDATE T SET NAME = 'x' WHERE ID = ? RETURNING RDB$DB_KEY"));
    const QVariant missing = 9;
    // No row has ID 9, so the returned column must be null. The next run of the same statement
    // does find a row, and must give the key the second insert reported, as an update leaves a
    // row's key alone.
    update.Execute(&missing, types);
    EXPECT_TRUE(update.ColumnBytes(0).isNull());
    const QVariant second = 2;
    update.Execute(&second, types);
    EXPECT_EQ(update.ColumnBytes(0), keys[1]);

    TFirebirdStatement block(transaction, QStringLiteral("EXECUTE BLOCK (A INTEGER = ?) RETURNS (N BIGINT, F CHAR(3)) "
                                                         "AS BEGIN SELECT COUNT(*) FROM T WHERE ID >= :A INTO :N; "
                                                         "F = 'ab'; SUSPEND; END"));
    const QVariant from = 2;
    // Unlike the RETURNING statements, a block that suspends acts as a select: its outputs are
    // there only after Fetch. IDs 2 and 3 satisfy ID >= 2, so N is 2.
    block.Execute(&from, types);
    ASSERT_TRUE(block.Selects());
    ASSERT_TRUE(block.Fetch());
    EXPECT_EQ(block.ColumnInteger(0), 2);
    EXPECT_TRUE(block.ColumnBytes(1).startsWith("ab ")) << "a CHAR keeps its padding";

    TFirebirdStatement select(transaction, QStringLiteral("SELECT ID, NAME, RDB$DB_KEY FROM T ORDER BY ID"));
    // The first run reads to the end. The second Execute must start again at the first row, and
    // that run stops after two rows to leave the cursor open with one row unread.
    for (int run = 0; run < 2; ++run) {
        select.Execute(nullptr, nullptr);
        QStringList rows;
        while (select.Fetch()) {
            rows << QStringLiteral("%1 %2").arg(select.ColumnInteger(0)).arg(QString::fromUtf8(select.ColumnBytes(1)));
            // The row was appended just above, so its index is the size less one.
            EXPECT_EQ(select.ColumnBytes(2), keys[rows.size() - 1]);
            if (run == 1 && rows.size() == 2)
                break;
        }
        EXPECT_EQ(rows, QStringList({"1 n1", "2 x", "3 n3"}).mid(0, run == 0 ? 3 : 2));
    }
    // One row is left, so the first Fetch succeeds and the second ends the chain with false. A
    // cursor that started over would deliver three rows and fail.
    EXPECT_FALSE(select.Fetch() && select.Fetch() && select.Fetch()) << "the cursor ends";
}

// A value bound to a parameter and the same value read from a column of its type give the
// same digest, as they reach the table as the same bytes: a fixed-length text whatever its
// padding, an exact number whatever its writing. Any other byte gives another: a varying
// text's trailing blank, a null, a zero's sign. A blob, or a column of another type, has no
// digest to compare.
TEST(FirebirdStatement, AParameterAndAColumnDigestAlikeWhereTheyHoldTheSameBytes)
{
    TFirebirdTestDatabase database;
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER, V_NUM NUMERIC(18,4), V_DOUBLE DOUBLE PRECISION, "
                                 "V_TEXT VARCHAR(10), V_FIXED CHAR(4), V_OCTETS CHAR(4) CHARACTER SET OCTETS, "
                                 "V_STAMP TIMESTAMP, V_BOOL BOOLEAN, V_NOTE BLOB SUB_TYPE TEXT)"));
    database.Exec(QStringLiteral("INSERT INTO T VALUES (1, 12.5, 0, 'ab', 'ab', x'6162', TIMESTAMP '2026-02-28 "
                                 "08:30:00.123', TRUE, 'note')"));
    const QString columns = QStringLiteral("ID, V_NUM, V_DOUBLE, V_TEXT, V_FIXED, V_OCTETS, V_STAMP, V_BOOL");
    TFirebirdTransaction transaction(database.Connection(), false);
    // The key takes column 0, so the columns that pair with the binder's parameters start at 1.
    // That is the offset given to ParametersMatchColumns and ColumnDigest.
    TFirebirdStatement scan(transaction, QStringLiteral("SELECT RDB$DB_KEY, %1 FROM T").arg(columns));
    TFirebirdStatement binder(transaction, QStringLiteral("INSERT INTO T (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(columns));
    // Digests can be compared only where parameter and column types agree, so the test stops here
    // if they do not.
    ASSERT_TRUE(binder.ParametersMatchColumns(scan, 1));
    scan.Execute(nullptr, nullptr);
    ASSERT_TRUE(scan.Fetch());
    TValueDigester digester;
    // Taken once from the fetched row, this digest is what every case below is held against.
    const TValueDigest stored = scan.ColumnDigest(1, digester);

    const TFieldType types[] = {ftInteger, ftFMTBcd, ftFloat, ftString, ftFixedChar, ftBytes, ftDateTime, ftBoolean};
    const QDateTime moment(QDate(2026, 2, 28), QTime(8, 30, 0, 123));
    // The values of the stored row as a caller would supply them: the number as text, the fixed
    // text and the octets without padding.
    const QVariant same[] = {1, QStringLiteral("12.5"), 0.0, QStringLiteral("ab"), QStringLiteral("ab"),
                             QByteArray("ab"), moment, true};
    // 12.5 and 12.5000 both become 125000 at four decimals, so they digest alike. Octets are
    // padded with zero bytes where text is padded with blanks. A negative zero compares equal to
    // zero as a number, but its sign bit differs.
    const struct
    {
        const char *Title;
        int Column;
        QVariant Value;
        bool Equal;
    } cases[] = {
        {"the values stored", 0, same[0], true},
        {"the fixed text padded", 4, QStringLiteral("ab  "), true},
        {"the octets padded", 5, QByteArray("ab\0\0", 4), true},
        {"the number written otherwise", 1, QStringLiteral("12.5000"), true},
        {"a varying text with a trailing blank", 3, QStringLiteral("ab "), false},
        {"a null text", 3, QVariant(), false},
        {"a negative zero", 2, -0.0, false},
        {"another moment", 6, QDateTime(QDate(2026, 2, 28), QTime(8, 30, 0, 124)), false},
        {"another flag", 7, false, false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.Title);
        QVariant values[std::size(same)];
        // Starting from the stored values and changing one column means a differing digest can
        // come from that column alone.
        std::copy(std::begin(same), std::end(same), values);
        values[test.Column] = test.Value;
        // Bind fills the parameters without running the insert, so the table keeps its single row.
        binder.Bind(values, types);
        EXPECT_EQ(binder.ParameterDigest(digester) == stored, test.Equal);
    }

    TFirebirdStatement blob(transaction, QStringLiteral("INSERT INTO T (ID, V_NOTE) VALUES (?, ?)"));
    TFirebirdStatement blobScan(transaction, QStringLiteral("SELECT RDB$DB_KEY, ID, V_NOTE FROM T"));
    EXPECT_FALSE(blob.ParametersMatchColumns(blobScan, 1));
    // The cast ID holds the same number in 8 bytes instead of 4, so the bytes could not agree even
    // for equal values.
    TFirebirdStatement wider(transaction, QStringLiteral("SELECT RDB$DB_KEY, CAST(ID AS BIGINT), V_NUM, V_DOUBLE, "
                                                         "V_TEXT, V_FIXED, V_OCTETS, V_STAMP, V_BOOL FROM T"));
    EXPECT_FALSE(binder.ParametersMatchColumns(wider, 1));
    // Starting at 2 pairs the ID parameter with V_NUM and leaves seven columns for eight
    // parameters.
    EXPECT_FALSE(binder.ParametersMatchColumns(scan, 2));
}
