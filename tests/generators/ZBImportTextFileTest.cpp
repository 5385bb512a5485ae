/*
 * Checks how text import turns definitions of the form "NAME;type(size,precision);format" into
 * typed fields and how lines of text then become dataset records. The line tests build the
 * dataset's fields from the same definitions that the parser gets, call CreateDataSet, and then
 * parse, so both sides agree on order and type. The file tests go through the loaders instead,
 * which add header and encoding handling. Error texts are compared literally, so rewording a
 * message in the parser means changing the expectations here.
 */
#include "ExchangeTestSupport.h"

#include "DateUtils.h"
#include "Variants.h"
#include "ZBImportTextFile.h"

TEST(ZBImportTextFile, FieldDefinitions)
{
    // The two numbers in parentheses land in Size and Precision, and the third part is kept as
    // written, since it is interpreted when a value is read.
    const TImportFieldDef price = ParseFieldDefinition(QStringLiteral("PRICE;currency(12,2);9.999"));
    EXPECT_EQ(price.FieldName, QStringLiteral("PRICE"));
    EXPECT_EQ(price.DataType, ftCurrency);
    EXPECT_EQ(price.Size, 12);
    EXPECT_EQ(price.Precision, 2);
    EXPECT_EQ(price.Format, QStringLiteral("9.999"));
    const TImportFieldDef name = ParseFieldDefinition(QStringLiteral("NAME;string(30)"));
    EXPECT_EQ(name.DataType, ftString);
    EXPECT_TRUE(name.Format.isEmpty());
    // An unknown type name is not an error at this level: the definition parses and carries
    // ftUnknown.
    EXPECT_EQ(ParseFieldDefinition(QStringLiteral("X;money(4)")).DataType, ftUnknown);
    // Type names match in any case.
    EXPECT_EQ(ParseFieldDefinition(QStringLiteral("W;DateTime(17)")).DataType, ftDateTime);
    // Each string breaks another part: a zero size, a missing type, swapped parentheses, a size
    // that is no number and a negative size. The message quotes the whole definition, so the user
    // can find the line.
    for (const char *wrong : {"NAME;string(0)", "NAME", "NAME;string)30(", "NAME;string(x)", "NAME;string(-3)"})
        EXPECT_EQ(ErrorMessageOf([&] { ParseFieldDefinition(QString::fromUtf8(wrong)); }),
                  QStringLiteral("Field definition \"%1\" is wrong").arg(QString::fromUtf8(wrong)));
}

TEST(ZBImportTextFile, DefinitionsBeyondTheirBoundsAreRefusedNamingTheLine)
{
    struct TCase
    {
        QStringList Lines;
        const char *Expected;
    };
    // 2147483647 is the largest 32-bit signed integer, so adding the next field's width of 1 to it
    // would overflow; the limit on a single field has to strike first. The date patterns fail on a
    // run of one letter longer than four: ten y in the first, five s in the second.
    const TCase cases[] = {
        {{"BIG;integer(2147483647)", "X;string(1)"},
         "Field definition \"BIG;integer(2147483647)\": a field is at most 1048576 characters wide"},
        {{"D;date(10);yyyyyyyyyy"}, "Field definition \"D;date(10);yyyyyyyyyy\": a date pattern has at most 4 digits per part"},
        {{"D;datetime(12);ddmmyyhhnnsssss"},
         "Field definition \"D;datetime(12);ddmmyyhhnnsssss\": a date pattern has at most 4 digits per part"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ErrorMessageOf([&] { ParseFieldDefinitions(c.Lines); }), QString::fromUtf8(c.Expected));
    // 1024 fields of 1048576 characters make exactly 1073741824, which is still allowed. F0 to
    // F1023 fill that limit, so F1024 is the first field over it and the one the message names.
    QStringList wide;
    for (int i = 0; i < 1100; ++i)
        wide << QStringLiteral("F%1;string(1048576)").arg(i);
    EXPECT_EQ(ErrorMessageOf([&] { ParseFieldDefinitions(wide); }),
              QStringLiteral("Field definition \"F1024;string(1048576)\": the fields are wider than 1073741824 "
                             "characters together"));
    // A pattern of four digits per part still reads.
    EXPECT_EQ(ParseFieldDefinition(QStringLiteral("D;date(8);yyyymmdd")).Format, QStringLiteral("yyyymmdd"));
}

class ZBImportLineTest : public ExchangeTest
{
protected:
    // Parses one fixed-width line into a dataset built from the definitions.
    std::unique_ptr<TClientDataSet> Fixed(const QStringList &definitions, const QString &line)
    {
        auto data = std::make_unique<TClientDataSet>();
        BuildClientFieldDefs(definitions, *data);
        data->CreateDataSet();
        // The 3 is the row number, which matters for error messages and not for the values.
        ParseFixedLine(line, 3, ParseFieldDefinitions(definitions), *data);
        return data;
    }
};

TEST_F(ZBImportLineTest, FixedWidthValues)
{
    struct Case { const char *definition; const char *text; QVariant expected; };
    // With two decimals and the 9.999 format, digits without a separator are scaled: 000000000005
    // is 5 / 100 = 0.05. A minus may trail the number, and a comma works as decimal separator.
    // Float values are expected at four decimals, so 1,234567 gives 1.2346 and 0.0000000015 gives
    // 0, while 1E20 must come through rounding unharmed although 1E20 * 10000 does not fit a
    // 64-bit integer.
    const Case cases[] = {
        {"PRICE;currency(12,2);9.999", "000000000005", 0.05},
        {"QTY;integer(4)", "123-", -123},
        {"QTY;integer(4)", "  42", 42},
        {"QTY;integer(4)", "42  ", 42},
        {"RATE;float(8)", "1,234567", 1.2346},
        {"RATE;float(15)", "1.0000000000E20", 1e20},
        {"RATE;float(15)", "0.0000000015000", 0.0},
        {"OK;boolean(1)", "S", true},
        {"OK;boolean(1)", "Y", true},
        {"OK;boolean(1)", "1", true},
        {"OK;boolean(2)", "no", false},
        {"OK;boolean(2)", "  ", false},
    };
    for (const Case &c : cases) {
        auto data = Fixed({QString::fromUtf8(c.definition)}, QString::fromUtf8(c.text));
        TField *field = data->Fields()[0];
        // The type of the expected value picks the accessor. Integers are compared as doubles too,
        // and exactly, without a tolerance.
        if (c.expected.typeId() == QMetaType::Bool)
            EXPECT_EQ(field->AsBoolean(), c.expected.toBool()) << c.definition << " " << c.text;
        else
            EXPECT_EQ(field->AsFloat(), c.expected.toDouble()) << c.definition << " " << c.text;
    }
}

TEST_F(ZBImportLineTest, FixedWidthDates)
{
    // Without a pattern the 17 characters are read as yyyymmdd-hh:nn:ss.
    auto moment = Fixed({QStringLiteral("AT;datetime(17)")}, QStringLiteral("20240305-14:07:09"));
    EXPECT_EQ(moment->Fields()[0]->AsDateTime().Value, EncodeDateTime(2024, 3, 5, 14, 7, 9, 0).Value);
    // The pattern puts the day first, so 05/03 is 5 March and not 3 May.
    auto day = Fixed({QStringLiteral("DAY;date(10);dd/mm/yyyy")}, QStringLiteral("05/03/2024"));
    EXPECT_EQ(day->Fields()[0]->AsDateTime().Value, EncodeDate(2024, 3, 5).Value);
    // Before day 0 the time counts away from it, as everywhere in the run-time layer.
    for (const auto &[text, expected] : {std::pair{"18991229-18:00:00", EncodeDateTime(1899, 12, 29, 18, 0, 0, 0)},
                                         std::pair{"18500615-10:30:00", EncodeDateTime(1850, 6, 15, 10, 30, 0, 0)}}) {
        // Day 0 is 30 December 1899, so 18:00 on the day before is stored as -1.75 and not as
        // -0.25.
        auto old = Fixed({QStringLiteral("AT;datetime(17)")}, QString::fromLatin1(text));
        EXPECT_EQ(old->Fields()[0]->AsDateTime().Value, expected.Value) << text;
    }
    // A blank date becomes null, unlike a blank boolean, which reads as false.
    auto blank = Fixed({QStringLiteral("DAY;date(8)")}, QStringLiteral("        "));
    EXPECT_TRUE(blank->Fields()[0]->IsNull());
}

TEST_F(ZBImportLineTest, BadNumberNamesRowPositionAndLength)
{
    // CODE covers characters 1 to 11, so QTY starts at position 12, counted from one, and its two
    // characters are "4x".
    const QStringList definitions = {QStringLiteral("CODE;string(11)"), QStringLiteral("QTY;integer(2)")};
    auto data = std::make_unique<TClientDataSet>();
    BuildClientFieldDefs(definitions, *data);
    data->CreateDataSet();
    const QString message = ErrorMessageOf(
        [&] { ParseFixedLine(QStringLiteral("ABCDEFGHIJK4x"), 3, ParseFieldDefinitions(definitions), *data); });
    // Just the start is compared, because the rest is the text of the conversion error.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error reading Field \"QTY\" value: \"4x\" from row 3, position 12 "
                                                  "and length 2:\r\nError Message: \"")))
        << message.toStdString();
    // CODE was readable, yet the failed row must not leave a half-filled record behind.
    EXPECT_EQ(data->RecordCount(), 0);
}

TEST_F(ZBImportLineTest, DelimitedValues)
{
    const QStringList definitions = {QStringLiteral("A;string(10)"), QStringLiteral("B;string(10)"),
                                     QStringLiteral("C;string(10)")};
    auto data = std::make_unique<TClientDataSet>();
    BuildClientFieldDefs(definitions, *data);
    data->CreateDataSet();
    const TImportFieldDefs parsed = ParseFieldDefinitions(definitions);
    ParseDelimitedLine(QStringLiteral("a;b;c"), 1, parsed, QStringLiteral(";"), *data);
    EXPECT_EQ(data->FieldValues(QStringLiteral("A;B;C")), VarArrayOf({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Inside quotes the delimiter is plain text and a doubled quote stands for one. The fields are
    // read without moving the cursor, so the parsed row has to be the current one.
    ParseDelimitedLine(QStringLiteral("\"a;b\";\"say \"\"hi\"\"\";c"), 2, parsed, QStringLiteral(";"), *data,
                       QLatin1Char('"'));
    EXPECT_EQ(data->FieldByName(QStringLiteral("A"))->AsString(), QStringLiteral("a;b"));
    EXPECT_EQ(data->FieldByName(QStringLiteral("B"))->AsString(), QStringLiteral("say \"hi\""));
    EXPECT_EQ(data->FieldByName(QStringLiteral("C"))->AsString(), QStringLiteral("c"));
    // Without a quote character every delimiter splits and quotes stay.
    ParseDelimitedLine(QStringLiteral("\"a;b\";c"), 3, parsed, QStringLiteral(";"), *data);
    EXPECT_EQ(data->FieldByName(QStringLiteral("A"))->AsString(), QStringLiteral("\"a"));
    EXPECT_EQ(data->FieldByName(QStringLiteral("B"))->AsString(), QStringLiteral("b\""));
}

TEST_F(ZBImportLineTest, FilesSkipTheHeaderAndReadWindows1252)
{
    // The byte E9 is é in Windows-1252. The hex escape ends at the semicolon, which is no hex
    // digit. One row ends in a bare line feed and the others in CR LF, and both must split.
    const QString file = m_folder.Write(QStringLiteral("d.csv"), "NAME;QTY\r\nperch\xE9;3\nb;4\r\n");
    TClientDataSet data;
    const QStringList definitions = {QStringLiteral("NAME;string(10)"), QStringLiteral("QTY;integer(3)")};
    BuildClientFieldDefs(definitions, data);
    // Three lines give two records, because the header is skipped by default.
    LoadDelimitedTextFile(definitions, file, data, QStringLiteral(";"));
    ASSERT_EQ(data.RecordCount(), 2);
    data.First();
    EXPECT_EQ(data.FieldByName(QStringLiteral("NAME"))->AsString(), QString::fromUtf8("perché"));
    const QString fixed = m_folder.Write(QStringLiteral("f.txt"), "ab 12\r\ncd  7\r\n");
    TClientDataSet rows;
    const QStringList widths = {QStringLiteral("NAME;string(2)"), QStringLiteral("QTY;integer(3)")};
    BuildClientFieldDefs(widths, rows);
    // This file has no header and both lines count, so the fixed-width loader must not drop the
    // first one. The second row's "  7" also shows that padding is ignored.
    LoadFixedTextFile(widths, fixed, rows);
    ASSERT_EQ(rows.RecordCount(), 2);
    rows.Last();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("QTY"))->AsInteger(), 7);
}
