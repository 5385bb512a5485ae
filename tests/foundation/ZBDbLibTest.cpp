/*
 * Checks the database helpers: column types and limits per SQL kind, comparison of field and index
 * definitions between a dictionary and a database, building of insert and update statements,
 * splitting of scripts, silent field access and the registered messages. The comparison functions
 * either return false or raise with the collected differences, depending on their last argument,
 * and the tests exercise both ways. The expected texts are complete, including line ends and
 * missing separators. They depend on the current language, which the fixture sets to English
 * before a test and some tests then change.
 */
#include "MultiLanguageFixture.h"

#include "ZBDbLib.h"

#include "CDSTranslator.h"
#include "ClientDataSet.h"
#include "FieldDefs.h"
#include "Fields.h"
#include "IndexDefs.h"
#include "StringList.h"

#include <memory>

namespace {

class DbLibTest : public TMultiLanguageTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the language can be chosen only once the
        // multi-language support is running.
        TMultiLanguageTest::SetUp();
        SetCurrentLanguage(mlEnglish);
    }

    // A dataset whose fields are the given names, all strings.
    std::unique_ptr<TClientDataSet> DataSetOf(const QStringList &names)
    {
        // The dataset is created and open but has no records. That is enough for the statement
        // builders, which need the field names.
        auto dataSet = std::make_unique<TClientDataSet>();
        for (const QString &name : names)
            dataSet->FieldDefs().Add(name, ftString, 10);
        dataSet->CreateDataSet();
        return dataSet;
    }

    // Runs the splitter on a list that already holds an entry. A result without "stale" shows that
    // the splitter clears the list before filling it.
    static QStringList Split(const QString &script, const QString &terminator)
    {
        TStringList list;
        list.Add(QStringLiteral("stale"));
        SplitSQLScript(script, terminator, list);
        return list.ToStringList();
    }
};

// The two sides of a field comparison, as the functions take them: the expected definitions first,
// the actual ones second. Neither list belongs to a dataset.
struct TFieldDefPair
{
    TFieldDefs Dictionary{nullptr};
    TFieldDefs Database{nullptr};
};

} // namespace

// The arguments are type, SQL kind, size and precision. An empty text means that the kind has no
// column type for the field type, as for a Guid on Firebird or a dataset field on MS SQL. A size
// counts where the type has a length and is passed as 0 elsewhere.
TEST_F(DbLibTest, ColumnTypesPerKind)
{
    EXPECT_EQ(SQLFieldTypeName(ftString, TSQLFirebird, 30, 0), QStringLiteral("VARCHAR(30)"));
    EXPECT_EQ(SQLFieldTypeName(ftString, TSQLOracle, 30, 0), QStringLiteral("VARCHAR2(30 CHAR)"));
    EXPECT_EQ(SQLFieldTypeName(ftWideString, TSQLMsSQL, 80, 0), QStringLiteral("VARCHAR(80)"));
    EXPECT_EQ(SQLFieldTypeName(ftFixedChar, TSQLDb2, 2, 0), QStringLiteral("CHAR(2)"));
    EXPECT_EQ(SQLFieldTypeName(ftFloat, TSQLOracle, 0, 0), QStringLiteral("NUMBER(28,15)"));
    EXPECT_EQ(SQLFieldTypeName(ftFloat, TSQLFirebird, 0, 0), QStringLiteral("DOUBLE PRECISION"));
    EXPECT_EQ(SQLFieldTypeName(ftGuid, TSQLFirebird, 38, 0), QString());
    EXPECT_EQ(SQLFieldTypeName(ftBytes, TSQLDb2, 16, 0), QStringLiteral("CHARACTER (16) FOR BIT DATA"));
    EXPECT_EQ(SQLFieldTypeName(ftBlob, TSQLDb2, 0, 0), QStringLiteral("BLOB( 1000K )"));
    EXPECT_EQ(SQLFieldTypeName(ftAutoInc, TSQLMsSQL, 0, 0), QStringLiteral("INTEGER IDENTITY"));
    EXPECT_EQ(SQLFieldTypeName(ftLargeint, TSQLOracle, 0, 0), QStringLiteral("NUMBER(10)"));
    EXPECT_EQ(SQLFieldTypeName(ftOraInterval, TSQLFirebird, 0, 0), QString());
    // The same field type can have a column in one kind and none in another: Firebird gives an
    // empty text for it, DB2 a TIMESTAMP.
    EXPECT_EQ(SQLFieldTypeName(ftOraInterval, TSQLDb2, 0, 0), QStringLiteral("TIMESTAMP"));
    EXPECT_EQ(SQLFieldTypeName(ftDataSet, TSQLMsSQL, 0, 0), QString());
}

// For decimals the size argument serves as the scale: precision 15 and size 2 give "(15,2)". A
// name that already carries its own numbers, such as NUMERIC(18,4), stays as it is, and so do
// MONEY, BCD and REAL. With precision 0 the bare DECIMAL remains.
TEST_F(DbLibTest, DecimalTypesTakePrecisionAndScaleOnlyWhenBare)
{
    const struct
    {
        TFieldType Type;
        TSQLType Kind;
        int Precision;
        const char *Name;
    } cases[] = {
        {ftBCD, TSQLMsSQL, 15, "DECIMAL(15,2)"},   {ftBCD, TSQLFirebird, 15, "NUMERIC(18,4)"},
        {ftBCD, TSQLNexusDB, 15, "MONEY"},         {ftBCD, TSQLMsSQL, 0, "DECIMAL"},
        {ftFMTBcd, TSQLFirebird, 15, "NUMERIC(15,2)"}, {ftFMTBcd, TSQLOracle, 15, "NUMBER(15,2)"},
        {ftFMTBcd, TSQLDb2, 15, "DECIMAL(15,2)"},  {ftFMTBcd, TSQLMsSQL, 15, "BCD"},
        {ftFMTBcd, TSQLNexusDB, 15, "REAL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SQLFieldTypeName(c.Type, c.Kind, 2, c.Precision), QLatin1String(c.Name)) << c.Name;
}

// Covers what varies by SQL kind: identifier length, the prefixes of system objects, case
// sensitivity, and the names of the kind and its driver.
TEST_F(DbLibTest, PerKindLimitsPrefixesAndNames)
{
    const QString name(40, QLatin1Char('N'));
    EXPECT_EQ(TruncateDbIdentifier(name, TSQLFirebird, 3).size(), 28);
    EXPECT_EQ(TruncateDbIdentifier(name, TSQLOracle, 3).size(), 29);
    EXPECT_EQ(TruncateDbIdentifier(name, TSQLDb2, 3).size(), 15);
    // These two kinds leave the 40 characters whole, while the three above cut them.
    EXPECT_EQ(TruncateDbIdentifier(name, TSQLMsSQL, 3).size(), 40);
    EXPECT_EQ(TruncateDbIdentifier(name, TSQLNexusDB, 3).size(), 40);

    // The prefix is compared without regard to case and must stand at the start: "rdb$x" counts,
    // "xRDB$" does not.
    EXPECT_TRUE(IsSystemObjectName(TSQLFirebird, QStringLiteral("rdb$x")));
    EXPECT_FALSE(IsSystemObjectName(TSQLFirebird, QStringLiteral("xRDB$")));
    EXPECT_TRUE(IsSystemObjectName(TSQLMsSQL, QStringLiteral("_WA_Sys_1")));
    EXPECT_TRUE(IsSystemObjectName(TSQLOracle, QStringLiteral("bin$abc")));
    EXPECT_TRUE(IsSystemObjectName(TSQLDb2, QStringLiteral("IBMX")));

    EXPECT_TRUE(IsCaseSensitiveSQLType(TSQLNexusDB));
    EXPECT_TRUE(IsCaseSensitiveSQLType(TSQLFirebird));
    EXPECT_FALSE(IsCaseSensitiveSQLType(TSQLMsSQL));
    EXPECT_FALSE(IsCaseSensitiveSQLType(TSQLOracle));
    EXPECT_FALSE(IsCaseSensitiveSQLType(TSQLDb2));

    const char *enumNames[] = {"TSQLNexusDB", "TSQLFirebird", "TSQLMsSQL", "TSQLOracle", "TSQLDb2"};
    const char *drivers[] = {"NexusDB1", "FB", "MSSQL", "Ora", "DB2"};
    // The loop counter indexes both arrays and is cast to the enum, so the arrays must follow the
    // enum's numeric order. A new kind needs an entry in each of them; otherwise the loop up to
    // SQLTypeCount would read past their end.
    for (int kind = 0; kind < SQLTypeCount; ++kind) {
        EXPECT_EQ(SQLTypeEnumName(TSQLType(kind)), QLatin1String(enumNames[kind]));
        EXPECT_EQ(SQLDriverId(TSQLType(kind)), QLatin1String(drivers[kind]));
    }
    EXPECT_EQ(PrimaryKeyName(QStringLiteral("ORDERS")), QStringLiteral("PK_ORDERS"));
}

// Type names are fixed words, while descriptions and read-only states follow the current language.
// Types can share a name: ftOraInterval is reported as "String".
TEST_F(DbLibTest, FieldTypeNamesDescriptionsAndKinds)
{
    EXPECT_EQ(ZBDbLib::FieldTypeName(ftSmallint), QStringLiteral("SmallInt"));
    EXPECT_EQ(ZBDbLib::FieldTypeName(ftFMTBcd), QStringLiteral("FMTBcdField"));
    EXPECT_EQ(ZBDbLib::FieldTypeName(ftOraInterval), QStringLiteral("String"));
    EXPECT_EQ(ZBDbLib::FieldTypeName(ftOraTimeStamp), QStringLiteral("SQLTimeStamp"));
    EXPECT_EQ(ZBDbLib::FieldTypeName(ftSingle), QStringLiteral("Single"));

    EXPECT_EQ(ZBDbLib::FieldTypeDescription(ftVarBytes), QStringLiteral("Character (Multi Values)"));
    EXPECT_EQ(ZBDbLib::FieldTypeDescription(ftLargeint), QStringLiteral("Color"));
    // A type without a description of its own falls back to the name of its enum value.
    EXPECT_EQ(ZBDbLib::FieldTypeDescription(ftWord), QStringLiteral("ftWord"));
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(ZBDbLib::FieldTypeDescription(ftGraphic), QStringLiteral("Immagine (link)"));
    EXPECT_EQ(ReadOnlyStateText(0), QStringLiteral("Campo read/write"));
    EXPECT_EQ(ReadOnlyStateText(1), QStringLiteral("Campo readonly"));
    // A number other than the known states gives the text for "not used" rather than an error.
    EXPECT_EQ(ReadOnlyStateText(7), QStringLiteral("Non utilizzato"));

    // Kind names and index options stay in English although the language is Italian by now.
    EXPECT_EQ(ZBDbLib::FieldKindName(fkData), QStringLiteral("Data"));
    EXPECT_EQ(ZBDbLib::FieldKindName(fkAggregate), QStringLiteral("Aggregate"));
    EXPECT_EQ(IndexOptionsText(ixPrimary | ixDescending | ixNonMaintained),
              QStringLiteral("Primary; Descending; NonMaintained"));
    EXPECT_EQ(IndexOptionsText(TIndexOptions()), QString());
}

// A positive width is kept, so ftDateTime with 7 stays 7. Zero or a negative width is replaced by
// the default of the type, 19 for ftDateTime and 32 for ftGuid. Types without a default hand the
// argument back unchanged, which is why ftMemo with -3 gives -3.
TEST_F(DbLibTest, DefaultWidthsAndAlignments)
{
    EXPECT_EQ(DefaultDisplayWidth(ftString, 0), 0);
    EXPECT_EQ(DefaultDisplayWidth(ftDateTime, 0), 19);
    EXPECT_EQ(DefaultDisplayWidth(ftDateTime, 7), 7);
    EXPECT_EQ(DefaultDisplayWidth(ftString, 7), 7);
    EXPECT_EQ(DefaultDisplayWidth(ftGuid, -1), 32);
    EXPECT_EQ(DefaultDisplayWidth(ftParadoxOle, 0), 20);
    EXPECT_EQ(DefaultDisplayWidth(ftSingle, 0), 0);
    EXPECT_EQ(DefaultDisplayWidth(ftMemo, -3), -3);
    EXPECT_EQ(DefaultFieldAlignment(ftFMTBcd), taRightJustify);
    EXPECT_EQ(DefaultFieldAlignment(ftTimeStamp), taCenter);
    // Large integers are aligned to the left, unlike the decimal type above.
    EXPECT_EQ(DefaultFieldAlignment(ftLargeint), taLeftJustify);
}

// The definitions also differ in type, size, required flag and default value, but a different name
// ends the comparison at once. The old content of the result is replaced, and the position passed
// in appears as "n.0".
TEST_F(DbLibTest, FieldDefinitionThatDiffersInNameReportsOnlyTheName)
{
    TFieldDefPair defs;
    defs.Dictionary.Add(QStringLiteral("A"), ftString, 10);
    defs.Database.Add(QStringLiteral("B"), ftInteger, 20, true);
    QString result = QStringLiteral("stale");
    CompareFieldDef(*defs.Dictionary[0], *defs.Database[0], 0, false, false, QStringLiteral("x"), QStringLiteral("y"),
                    result);
    EXPECT_EQ(result, QStringLiteral("Field name n.0 differs: dictionary:A; Database:B"));
}

// "A" and "a" count as the same name, so the comparison goes on. Size is reported before type, and
// the two sentences follow each other without a separator.
TEST_F(DbLibTest, FieldDefinitionDifferencesRunTogether)
{
    TFieldDefPair defs;
    defs.Dictionary.Add(QStringLiteral("A"), ftString, 10);
    defs.Database.Add(QStringLiteral("a"), ftInteger, 20);
    QString result;
    CompareFieldDef(*defs.Dictionary[0], *defs.Database[0], 0, false, false, QString(), QString(), result);
    EXPECT_EQ(result, QStringLiteral("Size of field A differs: dictionary:10; Database:20"
                                     "Type of field A differs: dictionary:String; Database:Integer"));
}

// Either skip flag alone suppresses both the required flag and the default value, while the
// precision is still compared. This allows sources that cannot report these two properties.
TEST_F(DbLibTest, RequiredFlagAndDefaultsAreComparedOnlyWithoutSkipFlags)
{
    TFieldDefPair defs;
    defs.Dictionary.Add(QStringLiteral("A"), ftString, 10, true);
    defs.Database.Add(QStringLiteral("A"), ftString, 10, false);
    defs.Dictionary[0]->SetPrecision(2);
    // Each call starts with its own empty result, so the expectations below do not build on one
    // another.
    const auto compare = [&](bool skip1, bool skip2, const char *dictionaryDefault, const char *databaseDefault) {
        QString result;
        CompareFieldDef(*defs.Dictionary[0], *defs.Database[0], 0, skip1, skip2, QString::fromLatin1(dictionaryDefault),
                        QString::fromLatin1(databaseDefault), result);
        return result;
    };
    const QString precision = QStringLiteral("Precision of field A differs: dictionary:2; Database:0");
    const QString required = QStringLiteral("Requirement of field A differs: dictionary:Yes; Database:No");
    // Defaults are compared without regard to case: "Abc" equals "aBC", and just the precision and
    // the required flag are reported.
    EXPECT_EQ(compare(false, false, "Abc", "aBC"), precision + required);
    EXPECT_EQ(compare(true, false, "x", "y"), precision);
    EXPECT_EQ(compare(false, true, "x", "y"), precision);
    // Blanks do count: "0" and "0 " differ, and the quotes in the message make the trailing blank
    // visible.
    EXPECT_EQ(compare(false, false, "0", "0 "),
              precision + required + QStringLiteral("Default value for field A differs: dictionary:'0'; Database:'0 '"));
}

// Fields are matched by name without regard to case, so a different order is no difference.
TEST_F(DbLibTest, FieldListsCompareByName)
{
    TFieldDefPair defs;
    defs.Dictionary.Add(QStringLiteral("ID"), ftInteger);
    defs.Dictionary.Add(QStringLiteral("X"), ftString, 5);
    defs.Database.Add(QStringLiteral("x"), ftString, 5);
    defs.Database.Add(QStringLiteral("id"), ftInteger);
    // Each list of defaults runs parallel to its own field list. Here "a" belongs to X and stands
    // second, while in the database list "A" belongs to x and stands first; the comparison has to
    // pair them through the fields.
    TStringList dictionaryDefaults(QStringList{"0", "a"});
    TStringList databaseDefaults(QStringList{"A", "0"});
    EXPECT_TRUE(CompareFieldDefs(defs.Dictionary, defs.Database, false, false, &dictionaryDefaults, &databaseDefaults,
                                 true));
    // Position 0 is the database field x, so X now has "a" on one side and "b" on the other.
    databaseDefaults.Put(0, QStringLiteral("b"));
    EXPECT_FALSE(CompareFieldDefs(defs.Dictionary, defs.Database, false, false, &dictionaryDefaults, &databaseDefaults,
                                  false));
    EXPECT_EQ(ErrorMessageOf([&] {
                  CompareFieldDefs(defs.Dictionary, defs.Database, false, false, &dictionaryDefaults, &databaseDefaults, true);
              }),
              QStringLiteral("Fields structure differs:\r\nDefault value for field X differs: dictionary:'a'; Database:'b'\r\n"));
    // With the defaults skipped the two lists may be null.
    EXPECT_TRUE(CompareFieldDefs(defs.Dictionary, defs.Database, true, false, nullptr, nullptr, true));
}

// A field missing from the database is reported by its dictionary name. A different number of
// fields is reported as well, and then it is the whole message.
TEST_F(DbLibTest, FieldListsWithAMissingFieldOrAnotherCount)
{
    TFieldDefPair defs;
    defs.Dictionary.Add(QStringLiteral("X"), ftString, 5);
    defs.Database.Add(QStringLiteral("Y"), ftString, 5);
    EXPECT_FALSE(CompareFieldDefs(defs.Dictionary, defs.Database, false, false, nullptr, nullptr, false));
    QString message;
    try {
        CompareFieldDefs(defs.Dictionary, defs.Database, false, false, nullptr, nullptr, true);
    } catch (const EDatabaseError &error) {
        message = error.Message();
    }
    EXPECT_EQ(message, QStringLiteral("Fields structure differs:\r\nField X not found in the table into database\r\n"));

    // X now exists on both sides, but the lists have one and two fields. Unlike with indexes,
    // extra fields in the database are not accepted.
    defs.Database.Add(QStringLiteral("X"), ftString, 5);
    EXPECT_FALSE(CompareFieldDefs(defs.Dictionary, defs.Database, false, false, nullptr, nullptr, false));
    EXPECT_EQ(ErrorMessageOf([&] { CompareFieldDefs(defs.Dictionary, defs.Database, false, false, nullptr, nullptr, true); }),
              QStringLiteral("Number of fields differs: dictionary:1; Database:2\r\n"));
}

// Walks one pair of index lists through the outcomes: equal, different options, too few indexes,
// and an index that is not there. The database list starts in another order and with other letter
// case, which must not matter.
TEST_F(DbLibTest, IndexDefinitionsCompareByFieldList)
{
    TIndexDefs dictionary;
    TIndexDefs database;
    dictionary.Add(QStringLiteral("PK_T"), QStringLiteral("ID"), ixPrimary | ixUnique);
    dictionary.Add(QStringLiteral("IX_NAME"), QStringLiteral("NAME;CODE"), TIndexOptions());
    database.Add(QStringLiteral("RDB$1"), QStringLiteral("OTHER"), TIndexOptions());
    database.Add(QStringLiteral("ix_name"), QStringLiteral("name;code"), TIndexOptions());
    database.Add(QStringLiteral("pk_t"), QStringLiteral("ID"), ixPrimary | ixUnique);
    // More indexes in the database are accepted.
    EXPECT_TRUE(CompareIndexDefs(dictionary, database, false, false, true));
    EXPECT_EQ(FindIndexDefByName(database, QStringLiteral("PK_T")), database[2]);
    EXPECT_EQ(FindIndexDefByFields(database, QStringLiteral("NAME;CODE")), database[1]);
    // The field list must match as a whole; "NAME" does not find the index on "NAME;CODE".
    EXPECT_EQ(FindIndexDefByFields(database, QStringLiteral("NAME")), nullptr);

    // Takes the primary option away from pk_t, so the options of PK_T differ while its name and
    // fields still match.
    database[2]->SetOptions(ixUnique);
    EXPECT_FALSE(CompareIndexDefs(dictionary, database, false, false, false));
    EXPECT_EQ(ErrorMessageOf([&] { CompareIndexDefs(dictionary, database, false, false, true); }),
              QStringLiteral("Indexes structure differs:\r\nOptions of index PK_T are different: dictionary:Primary; "
                             "Unique; Database:Unique"));
    // The fourth argument leaves the options out of the comparison, so the same lists pass again.
    EXPECT_TRUE(CompareIndexDefs(dictionary, database, false, true, true));

    // Deleting from the higher position down keeps the second position valid. What is left is
    // pk_t, now at position 0, which gets its options back below.
    database.Delete(1);
    database.Delete(0);
    database[0]->SetOptions(ixPrimary | ixUnique);
    EXPECT_EQ(ErrorMessageOf([&] { CompareIndexDefs(dictionary, database, false, false, true); }),
              QStringLiteral("Numer of indexes differs: dictionary:2; Database:1\r\n"));
    // The count is equal again, two on each side, so the comparison gets as far as looking for
    // IX_NAME. Neither its name nor its fields "NAME;CODE" exist in the database.
    database.Add(QStringLiteral("IX_OTHER"), QStringLiteral("CODE"), TIndexOptions());
    EXPECT_EQ(ErrorMessageOf([&] { CompareIndexDefs(dictionary, database, false, false, true); }),
              QStringLiteral("Index IX_NAME not found into database\r\n"));
}

// Two indexes on the same columns, and one on a foreign key's columns beside the key's own
// index, each meet the database index of their name; a renamed index is still found by its
// fields when no dictionary index bears the database's name.
TEST_F(DbLibTest, IndexDefinitionsMeetTheirNamesakeFirst)
{
    TIndexDefs dictionary;
    TIndexDefs database;
    dictionary.Add(QStringLiteral("IX_A"), QStringLiteral("NAME"), TIndexOptions());
    dictionary.Add(QStringLiteral("IX_B"), QStringLiteral("NAME"), TIndexOptions());
    dictionary.Add(QStringLiteral("IX_REF"), QStringLiteral("REFCLASS;REFID"), TIndexOptions());
    // This index comes first and has the same fields as IX_REF. Matching by fields before names
    // would pair the two and report a wrong name.
    database.Add(QStringLiteral("FK_T_REF"), QStringLiteral("REFCLASS;REFID"), TIndexOptions());
    database.Add(QStringLiteral("IX_A"), QStringLiteral("NAME"), TIndexOptions());
    database.Add(QStringLiteral("IX_B"), QStringLiteral("NAME"), TIndexOptions());
    database.Add(QStringLiteral("IX_REF"), QStringLiteral("REFCLASS;REFID"), TIndexOptions());
    EXPECT_TRUE(CompareIndexDefs(dictionary, database, false, false, true));

    // The rename goes before the deletion, because deleting position 0 shifts the others down.
    // With the foreign key index gone, IX_OLD is the one index left on REFCLASS;REFID, so IX_REF
    // is matched by fields and just the name is reported.
    database[3]->SetName(QStringLiteral("IX_OLD"));
    database.Delete(0);
    EXPECT_EQ(ErrorMessageOf([&] { CompareIndexDefs(dictionary, database, false, false, true); }),
              QStringLiteral("Indexes structure differs:\r\nIndex name differs: dictionary:IX_REF; Database:IX_OLD"));
}

// Compares single pairs directly, without the matching that the list comparison does first. A pair
// with different names reports the name and nothing more.
TEST_F(DbLibTest, IndexDefinitionDifferences)
{
    TIndexDefs dictionary;
    TIndexDefs database;
    dictionary.Add(QStringLiteral("A"), QStringLiteral("X"), TIndexOptions());
    dictionary.Add(QStringLiteral("B"), QStringLiteral("X;Y"), ixUnique);
    database.Add(QStringLiteral("C"), QStringLiteral("X"), TIndexOptions());
    database.Add(QStringLiteral("b"), QStringLiteral("Y;X"), TIndexOptions());
    QString result;
    CompareIndexDef(*dictionary[0], *database[0], result);
    EXPECT_EQ(result, QStringLiteral("Index name differs: dictionary:A; Database:C"));
    // "B" and "b" are the same name, so fields and options are compared. The order of the columns
    // counts: "X;Y" is not "Y;X". The result of the previous call is replaced, and an index
    // without options leaves the text after "Database:" empty.
    CompareIndexDef(*dictionary[1], *database[1], result);
    EXPECT_EQ(result, QStringLiteral("Fields of index n.1 are different: dictionary:X;Y; Database:Y;X"
                                     "Options of index B are different: dictionary:Unique; Database:"));
    // Searching an empty collection gives null, not an error.
    EXPECT_EQ(FindCollectionItemByName(TFieldDefs(nullptr), QStringLiteral("X")), nullptr);
}

// Parameters bear the names of their fields. Statements use CRLF, and key fields go into the WHERE
// part and are left out of the SET part.
TEST_F(DbLibTest, InsertAndUpdateStatements)
{
    auto dataSet = DataSetOf({"ID", "CODE", "ENG_NAME"});
    EXPECT_EQ(BuildInsertSQL(dataSet->Fields(), QStringLiteral("ARTICLES")),
              QStringLiteral("INSERT INTO ARTICLES\r\n(\r\nID,\r\nCODE,\r\nENG_NAME\r\n)\r\nVALUES\r\n(\r\n"
                             ":ID,\r\n:CODE,\r\n:ENG_NAME\r\n)"));
    // The key "id" matches the field ID without regard to case, so ID is not assigned; the WHERE
    // part keeps the spelling of the caller.
    EXPECT_EQ(BuildUpdateSQL(dataSet->Fields(), QStringLiteral("APP.ARTICLES"), {"id"}, amReplace),
              QStringLiteral("UPDATE APP.ARTICLES SET CODE = :CODE,\r\nENG_NAME = :ENG_NAME\r\n\r\n WHERE (id = :id)"));
    EXPECT_EQ(BuildUpdateSQL(dataSet->Fields(), QStringLiteral("ARTICLES"), {"ID", "CODE"}, amMerge),
              QStringLiteral("UPDATE ARTICLES SET ENG_NAME = :ENG_NAME\r\n\r\n WHERE (ID = :ID) and (CODE = :CODE)"));
}

// In translation mode a field is assigned when its name starts with a listed language code and an
// underscore. With "ENG" that is ENG_X; ENGX lacks the underscore, ITA_X belongs to another
// language, and EN is too short. COALESCE keeps a text that is already in the database and fills
// in a null.
TEST_F(DbLibTest, TranslationUpdatesSetOnlyLanguageFieldsThatAreStillEmpty)
{
    auto dataSet = DataSetOf({"ID", "ENG_X", "ENGX", "ITA_X", "EN"});
    SetLanguageList(QStringLiteral("ENG"));
    EXPECT_EQ(BuildUpdateSQL(dataSet->Fields(), QStringLiteral("T"), {"ID"}, amTranslations),
              QStringLiteral("UPDATE T SET ENG_X = COALESCE(ENG_X,:ENG_X)\r\n\r\n WHERE (ID = :ID)"));
    // No field left to assign: no statement.
    SetLanguageList(QStringLiteral("DEU"));
    EXPECT_EQ(BuildUpdateSQL(dataSet->Fields(), QStringLiteral("T"), {"ID"}, amTranslations), QString());
    // ID is the key and the sole field, so nothing remains for SET and the statement is empty, as
    // with a language that has no fields.
    EXPECT_EQ(BuildUpdateSQL(DataSetOf({"ID"})->Fields(), QStringLiteral("T"), {"ID"}, amReplace), QString());
}

// Names are placed in the statement as text, not as parameters, so they must be plain identifiers.
// Field, table and key names are checked alike. The temporary dataset in the first calls lives
// until the end of the full expression, so its fields are valid during the call.
TEST_F(DbLibTest, StatementsRefuseNamesThatAreNotIdentifiers)
{
    EXPECT_EQ(ErrorMessageOf([&] { BuildUpdateSQL(DataSetOf({"ID"})->Fields(), QStringLiteral("T"), {}, amReplace); }),
              QStringLiteral("Primary key fields not specified"));
    // A missing key is a mistake of the caller and raises another class of error than a bad name
    // does.
    EXPECT_THROW(BuildUpdateSQL(DataSetOf({"ID"})->Fields(), QStringLiteral("T"), {}, amReplace), EAssertionFailed);

    auto dataSet = DataSetOf({"ID", "A) VALUES (1); --"});
    EXPECT_THROW(BuildInsertSQL(dataSet->Fields(), QStringLiteral("T")), EDatabaseError);
    EXPECT_THROW(BuildUpdateSQL(dataSet->Fields(), QStringLiteral("T"), {"ID"}, amReplace), EDatabaseError);
    EXPECT_TRUE(ErrorMessageOf([&] { BuildInsertSQL(dataSet->Fields(), QStringLiteral("T")); })
                    .contains(QStringLiteral("A) VALUES (1); --")));

    // A dollar sign and a leading underscore are allowed in names, so the errors in the loop come
    // from the table names alone.
    auto plain = DataSetOf({"ID", "PRICE$", "_X1"});
    // Covers a blank, a semicolon, a leading digit, empty parts around a dot, an empty name and a
    // letter outside ASCII. A single dot between two valid parts is accepted, as the last line of
    // the test shows.
    for (const char *table : {"T; DROP TABLE X", "1T", "A..B", "A.", "", "T X", "\u00C8T"})
        EXPECT_THROW(BuildInsertSQL(plain->Fields(), QString::fromUtf8(table)), EDatabaseError) << table;
    EXPECT_THROW(BuildUpdateSQL(plain->Fields(), QStringLiteral("T"), {"ID = 1 OR 1"}, amReplace), EDatabaseError);
    EXPECT_NO_THROW(BuildInsertSQL(plain->Fields(), QStringLiteral("SCHEMA.T_1")));
}

// The script is cut at the terminator outside quotes and comments. Statements come back trimmed
// and without it, their lines joined by CRLF, whatever line ends the script had. Empty statements
// are dropped, so "a;;b" gives two, and a last statement needs no terminator.
TEST_F(DbLibTest, ScriptsSplitIntoStatements)
{
    const struct
    {
        const char *Script;
        // "GO" is special: it separates when it stands alone on a line, with any letter case and
        // blanks around it. The terminator "go" in lower case does not separate at all. An empty
        // terminator keeps the script as one statement, though comment lines are still removed.
        const char *Terminator;
        QStringList Statements;
    } cases[] = {
        {"select 1; select 2;", ";", {"select 1", "select 2"}},
        {"insert into t values ('a;b');", ";", {"insert into t values ('a;b')"}},
        {"insert into t values ('it''s; ok', \"x;y\");", ";", {"insert into t values ('it''s; ok', \"x;y\")"}},
        {"select '/* no comment */' from t;", ";", {"select '/* no comment */' from t"}},
        {"select 1 -- one; two\nfrom t;", ";", {"select 1 -- one; two\r\nfrom t"}},
        {"insert into t values ('line 1;\n\n-- line 3;');\nselect 2;", ";",
         {"insert into t values ('line 1;\r\n\r\n-- line 3;')", "select 2"}},
        {"select *\r\nfrom t\r\nwhere a = 1;", ";", {"select *\r\nfrom t\r\nwhere a = 1"}},
        {"/* header\n; still comment */ select 1; /* a */ select /* b; */ 2;", ";", {"select 1", "select  2"}},
        {"-- only a comment\n/* and\nanother */\n\n", ";", {}},
        {"create table t (a int)\ngo\n  GO  \nselect 1\nGO", "GO", {"create table t (a int)", "select 1"}},
        {"select 1\ngo\nselect 2", "go", {"select 1\r\ngo\r\nselect 2"}},
        {"select 1;\n-- x\nselect 2;", "", {"select 1;\r\nselect 2;"}},
        {"select 1", ";", {"select 1"}},
        {"a;;b", ";", {"a", "b"}},
    };
    for (const auto &c : cases) {
        // Names the script in the failure output, since the cases share one expectation.
        SCOPED_TRACE(c.Script);
        EXPECT_EQ(Split(QString::fromUtf8(c.Script), QString::fromLatin1(c.Terminator)), c.Statements);
    }
}

// The helpers go round the field's handlers and read-only flag and must put them back afterwards.
// The field is set up with everything that could interfere: a change counter, a validation that
// refuses, a text handler and the read-only flag.
TEST_F(DbLibTest, FieldValuesAndTextsWithHandlersSuspended)
{
    auto dataSet = DataSetOf({"NAME"});
    TField *field = dataSet->FieldByName(QStringLiteral("NAME"));
    int changes = 0;
    field->OnChange = [&](TField *) { ++changes; };
    field->OnValidate = [&](TField *) { throw EDatabaseError(QStringLiteral("refused")); };
    field->OnGetText = [](TField *, QString &text, bool displayText) { text = displayText ? "shown" : "edited"; };
    field->SetReadOnly(true);
    dataSet->Append();
    // An ordinary assignment would be stopped by the read-only flag or the validation. The value
    // arrives all the same, and the counter stays at 0 because the change handler is suspended
    // too.
    SetFieldValueSilently(field, QStringLiteral("abc"));
    EXPECT_EQ(field->AsString(), QStringLiteral("abc"));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(field->ReadOnly());
    EXPECT_TRUE(bool(field->OnValidate));
    EXPECT_EQ(field->DisplayText(), QStringLiteral("shown"));
    // The raw readers return the stored value, while DisplayText before them and Text after them
    // still get the handler's words.
    EXPECT_EQ(GetFieldDisplayTextRaw(field), QStringLiteral("abc"));
    EXPECT_EQ(GetFieldTextRaw(field), QStringLiteral("abc"));
    EXPECT_EQ(field->Text(), QStringLiteral("edited"));

    // An error on the way restores the handlers too.
    dataSet->Cancel();
    // After Cancel no record is being edited, so the assignment itself fails. The checks below
    // show that the flag and the handler are restored on this path as well.
    EXPECT_THROW(SetFieldValueSilently(field, QStringLiteral("x")), EDatabaseError);
    EXPECT_TRUE(field->ReadOnly());
    EXPECT_TRUE(bool(field->OnChange));
}

// The position of a message in the table is fixed: the 24 field type names come first, at 0 to 23.
// Inserting a message shifts those behind it, and the positions and the count here must then
// follow.
TEST_F(DbLibTest, MessagesAreRegisteredInTheirOrder)
{
    const auto messages = ZBDbLib::Messages();
    // Stops the test when the count is wrong, so the fixed positions below are not read outside
    // the table.
    ASSERT_EQ(messages.size(), 53u);
    EXPECT_STREQ(messages[0].Key, "FLDTYPE_Unknown");
    EXPECT_STREQ(messages[4].Key, "FLDTYPE_LargeInt");
    EXPECT_STREQ(messages[23].Key, "FLDTYPE_MultiRef");
    EXPECT_STREQ(messages[24].Key, "STR_DATAFIELD");
    EXPECT_STREQ(messages[34].Key, "ERR_FIELD_NOT_FOUND");
    EXPECT_STREQ(messages[36].Key, "ERR_NOME_CAMPO_DIVERSO");
    EXPECT_STREQ(messages[51].Key, "ERR_TABELLA_NON_TROVATA");
    EXPECT_STREQ(messages[52].Key, "STR_RECORD_AGGIORNATI");
    EXPECT_EQ(ZBDbLib::STR_RECORD_AGGIORNATI(), QStringLiteral("Updated %d records of table \"%s\""));
    SetCurrentLanguage(mlItalian);
    // The accessor looks the text up at each call, so a change of language takes effect without
    // registering again.
    EXPECT_EQ(ZBDbLib::ERR_OBBL_CAMPO_DIVERSO(),
              QStringLiteral("Obbligatoriet\u00E0 del campo %s diverso: dizionario:%s; Database:%s"));
}

// Messages are registered at each start, and this must not overwrite a translation that somebody
// has edited in the unit file. The test registers, edits one text in the file, simulates a restart
// and registers twice more.
TEST_F(DbLibTest, StartUpRegistrationsKeepTheUnitFileAndItsTranslations)
{
    SetupMultiLanguage(Repository(), mlEnglish, true);
    RegisterDbLibMessages();
    const QString fileName = Repository() + QStringLiteral("ENG/Units/ZBDbLib.xml");
    {
        std::unique_ptr<TCDSTranslator> translator(TCDSTranslator::CreateCDSTranslator(nullptr, fileName, mlEnglish));
        translator->OpenCDS();
        EXPECT_EQ(translator->RecordCount(), 53);
        QString translation;
        // Also moves the translator to the record found. The assertion is needed because Edit
        // below works on the current record and would otherwise change another message.
        ASSERT_TRUE(translator->FindTranslation(QStringLiteral("Message"), QStringLiteral("STR_NOTUSED"), translation));
        translator->Edit();
        translator->TrxField()->SetAsString(QStringLiteral("Unused"));
        translator->Post();
        // Brings the edit into the file, where the second run has to find it.
        translator->SaveReformatXMLUTF8(true);
    }
    // A new run: both start-up rounds leave the person's translation in place.
    FinalizeMultiLanguage();
    // Starting again after the finalization means the texts come from the file and not from what
    // the first run held in memory.
    InitializeMultiLanguage();
    SetupMultiLanguage(Repository(), mlEnglish, true);
    RegisterDbLibMessages();
    ZBDbLib::RegisterMessages();
    EXPECT_EQ(ZBDbLib::STR_NOTUSED(), QStringLiteral("Unused"));
    std::unique_ptr<TCDSTranslator> translator(TCDSTranslator::CreateCDSTranslator(nullptr, fileName, mlEnglish));
    translator->OpenCDS();
    // Still 53 records: registering again adds no duplicates.
    EXPECT_EQ(translator->RecordCount(), 53);
}
