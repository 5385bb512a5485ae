/*
 * Checks the CSV, fixed-width text and XML exporters and the rules files that store their
 * settings. Small in-memory data sets are exported into a test folder, and the output is mostly
 * compared as raw bytes, so that line ends, padding and encoding count as much as the values. The
 * rules tests save one exporter's settings to an ini file and load them into a fresh exporter,
 * whose data set and source id have to be set before loading. Exports that must fail are compared
 * by their message.
 */
#include "ExchangeTestSupport.h"

#include "DateUtils.h"
#include "FieldsNumeric.h"
#include "FormatSettings.h"
#include "IniFiles.h"
#include "TextFiles.h"
#include "Variants.h"
#include "ZBExport.h"

#include <QFile>

namespace {

// Returns raw bytes, not decoded text, so that a byte-order mark or a changed line end makes the
// comparison fail.
QByteArray ExportCsv(TZBDatasetToCSV &exporter, const QString &fileName)
{
    exporter.ExportFile(fileName);
    return ReadFileBytes(fileName);
}

} // namespace

class ZBExportCsvTest : public ExchangeTest
{
protected:
    std::unique_ptr<TClientDataSet> m_data = NewDataSet({{"NAME", ftString, 20}});

    void SetUp() override
    {
        ExchangeTest::SetUp();
        // The value holds both the delimiter and the quote character, the two that CSV has to
        // treat specially.
        m_data->AppendRecord({QStringLiteral("a;\"b")});
    }
};

TEST_F(ZBExportCsvTest, QuotedValuesKeepDelimiterAndQuote)
{
    TZBDatasetToCSV exporter;
    exporter.SetDataSet(m_data.get());
    // Inside quotes the delimiter stays as it is and the quote is doubled: a;"b becomes "a;""b".
    // The heading is quoted in the same way.
    EXPECT_EQ(ExportCsv(exporter, m_folder.File(QStringLiteral("q.csv"))), QByteArray("\"NAME\"\r\n\"a;\"\"b\"\r\n"));
    EXPECT_EQ(exporter.DefaultExt(), QStringLiteral("*.txt"));
}

TEST_F(ZBExportCsvTest, UnquotedDropsDelimiterAndQuote)
{
    TZBDatasetToCSV exporter;
    exporter.SetDataSet(m_data.get());
    exporter.SetQuoted(false);
    // With no quotes around it, a value could not carry these characters without being split, so
    // they are removed: a;"b becomes ab.
    EXPECT_EQ(ExportCsv(exporter, m_folder.File(QStringLiteral("u.csv"))), QByteArray("NAME\r\nab\r\n"));
}

TEST_F(ZBExportCsvTest, OnlyAcceptedWithEmptyListGivesEmptyLines)
{
    m_data->AppendRecord({QStringLiteral("x")});
    TZBDatasetToCSV exporter;
    exporter.SetDataSet(m_data.get());
    exporter.SetAcceptFieldType(afOnlyAccepted);
    // No field is accepted, yet lines are still written: one for the heading and one for each of
    // the two records.
    EXPECT_EQ(ExportCsv(exporter, m_folder.File(QStringLiteral("e.csv"))), QByteArray("\r\n\r\n\r\n"));
}

TEST_F(ZBExportCsvTest, LineBreaksAndTextOutsideTheCodePage)
{
    m_data->Edit();
    // The CR LF pair becomes one space, since a line break would split the record over two lines.
    // The last character is E6 97 A5 in UTF-8.
    m_data->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("r1\r\nr2 \u65E5"));
    m_data->Post();
    TZBDatasetToCSV exporter;
    exporter.SetDataSet(m_data.get());
    // A character outside Windows-1252 makes the whole file UTF-8 with a byte-order mark.
    EXPECT_EQ(ExportCsv(exporter, m_folder.File(QStringLiteral("b.csv"))),
              QByteArray("\xEF\xBB\xBF\"NAME\"\r\n\"r1 r2 \xE6\x97\xA5\"\r\n"));
}

TEST_F(ExchangeTest, CsvHiddenFieldsAndMemos)
{
    // Both SECRET and NOTES get hidden, but only the memo can be brought back by a setting.
    auto data = NewDataSet({{"CODE", ftString, 5}, {"SECRET", ftString, 5}, {"NOTES", ftMemo}});
    data->FieldByName(QStringLiteral("SECRET"))->SetVisible(false);
    data->FieldByName(QStringLiteral("NOTES"))->SetVisible(false);
    data->AppendRecord({QStringLiteral("c1"), QStringLiteral("s1"), QStringLiteral("long note")});
    TZBDatasetToCSV exporter;
    exporter.SetDataSet(data.get());
    exporter.SetQuoted(false);
    const QString file = m_folder.File(QStringLiteral("m.csv"));
    // Visibility alone decides here: only CODE is left.
    EXPECT_EQ(ExportCsv(exporter, file), QByteArray("CODE\r\nc1\r\n"));
    // Exporting memos overrides the hidden state of NOTES, while SECRET stays out. The second
    // export goes to the same file and replaces it, as the expected bytes hold nothing from the
    // first.
    exporter.SetExportMemoFields(true);
    // The memo's own text, not its class word.
    EXPECT_EQ(ExportCsv(exporter, file), QByteArray("CODE;NOTES\r\nc1;long note\r\n"));
}

TEST_F(ZBExportCsvTest, NameAndValueEventsApply)
{
    TZBDatasetToCSV exporter;
    exporter.SetDataSet(m_data.get());
    exporter.OnGetFieldName = [](TField *, QString &name) { name = QStringLiteral("Nome"); };
    // The value is changed before it is quoted: the handler sees a;"b without added quotes, and
    // the quote in its result is doubled afterwards.
    exporter.OnGetFieldValue = [](TField *, QVariant &value) { value = value.toString().toUpper(); };
    EXPECT_EQ(ExportCsv(exporter, m_folder.File(QStringLiteral("ev.csv"))), QByteArray("\"Nome\"\r\n\"A;\"\"B\"\r\n"));
}

TEST_F(ZBExportCsvTest, AcceptRecordEventAndNoDataSet)
{
    m_data->AppendRecord({QStringLiteral("keep")});
    TZBDatasetToCSV exporter;
    exporter.SetDataSet(m_data.get());
    // With the heading line off, the single line left must be the accepted record, and the refused
    // one leaves no empty line.
    exporter.SetAddFieldNames(false);
    exporter.OnAcceptRecord = [](TDataSet *dataSet, bool &accept) {
        accept = dataSet->FieldByName(QStringLiteral("NAME"))->AsString() == QStringLiteral("keep");
    };
    EXPECT_EQ(ExportCsv(exporter, m_folder.File(QStringLiteral("r.csv"))), QByteArray("\"keep\"\r\n"));
    // An exporter without a data set fails when the export starts, with a message of its own.
    TZBDatasetToCSV none;
    EXPECT_EQ(ErrorMessageOf([&] { none.ExportFile(m_folder.File(QStringLiteral("n.csv"))); }),
              QStringLiteral("Dataset not specified"));
}

// ---------------------------------------------------------------------------------------
// Fixed width

struct TFixedCase
{
    const char *Name;
    TFieldType Type;
    // 0 for types that have no size of their own.
    int Size;
    // Called between Append and Post, while the record can be edited. It gets the plain TField, so
    // a case that needs more has to cast.
    std::function<void(TField *)> Set;
    // The record without its line end; the test adds the CR LF.
    const char *Expected;
};

TEST_F(ExchangeTest, FixedWidthValuesByType)
{
    // Numbers are filled with zeros on the left and a minus sign takes one place of the width: 42
    // gives 00000000042 and -42 gives -0000000042, both 11 characters. A null is blank over the
    // same width, so it differs from zero. In strings CR and LF become one space each, which keeps
    // the length: Rossi, two spaces and Mario fill the 12 places.
    const TFixedCase cases[] = {
        {"integer", ftInteger, 0, [](TField *f) { f->SetAsInteger(42); }, "00000000042"},
        {"smallint", ftSmallint, 0, [](TField *f) { f->SetAsInteger(7); }, "00007"},
        {"negative integer", ftInteger, 0, [](TField *f) { f->SetAsInteger(-42); }, "-0000000042"},
        {"negative smallint", ftSmallint, 0, [](TField *f) { f->SetAsInteger(-7); }, "-0007"},
        {"boolean", ftBoolean, 0, [](TField *f) { f->SetAsBoolean(true); }, "1"},
        // A date-time column has its width whatever the value: the columns after it stay put.
        {"midnight", ftDateTime, 0, [](TField *f) { f->SetAsDateTime(EncodeDate(2024, 3, 5)); }, "20240305-00:00:00"},
        {"date", ftDate, 0, [](TField *f) { f->SetAsDateTime(EncodeDate(2024, 3, 5)); }, "20240305"},
        {"null integer", ftInteger, 0, [](TField *f) { f->Clear(); }, "           "},
        {"null date", ftDate, 0, [](TField *f) { f->Clear(); }, "        "},
        {"null boolean", ftBoolean, 0, [](TField *f) { f->Clear(); }, " "},
        {"time", ftTime, 0, [](TField *f) { f->SetAsDateTime(EncodeTime(14, 7, 9, 0)); }, "14:07:09"},
        {"datetime", ftDateTime, 0,
         [](TField *f) { f->SetAsDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)); }, "20240305-14:07:09"},
        {"float", ftFloat, 0,
         [](TField *f) {
             // The column is as wide as the precision, the decimal point included: 15 at precision
             // 6 gives 15.000, six characters. Precision belongs to the float field class, hence
             // the cast.
             qobject_cast<TFloatField *>(f)->SetPrecision(6);
             f->SetAsFloat(15);
         },
         "15.000"},
        {"memo text", ftString, 12, [](TField *f) { f->SetAsString(QStringLiteral("Rossi\r\nMario")); }, "Rossi  Mario"},
        {"guid", ftGuid, 38,
         [](TField *f) { f->SetAsString(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")); },
         "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"},
    };
    for (const TFixedCase &c : cases) {
        // A new data set for each case, because the column's type and size are fixed when it is
        // made.
        auto data = NewDataSet({{"V", c.Type, c.Size}});
        data->Append();
        c.Set(data->FieldByName(QStringLiteral("V")));
        data->Post();
        TZBDatasetToText exporter;
        exporter.SetDataSet(data.get());
        const QString file = m_folder.File(QStringLiteral("fixed.txt"));
        exporter.ExportFile(file);
        // The file holds the record and nothing before it: the text exporter writes no heading
        // line.
        EXPECT_EQ(ReadFileBytes(file), QByteArray(c.Expected) + "\r\n") << c.Name;
    }
}

// A float fills the width of its precision; an exponent stays at the end of the column.
TEST_F(ExchangeTest, FixedWidthFloatsKeepTheirExponentWhole)
{
    struct Case { double Value; const char *Expected; };
    // Each result has 15 characters. 1.25e14 has exactly 15 digits and is written in full; 1.25e15
    // needs 16 and changes to an exponent. The filling zeros go before the E, as zeros after E20
    // would change the value, and a minus sign costs one zero.
    const Case cases[] = {
        {1e20, "1.0000000000E20"},
        {-1e20, "-1.000000000E20"},
        {1.5e-9, "0.0000000015000"},
        {-2.5e-7, "-0.000000250000"},
        {1.25e15, "1.2500000000E15"},
        {1.25e14, "125000000000000"},
        {0.5, "0.5000000000000"},
    };
    for (const Case &c : cases) {
        auto data = NewDataSet({{"V", ftFloat}});
        data->AppendRecord({c.Value});
        TZBDatasetToText exporter;
        exporter.SetDataSet(data.get());
        const QString file = m_folder.File(QStringLiteral("float.txt"));
        exporter.ExportFile(file);
        EXPECT_EQ(ReadFileBytes(file), QByteArray(c.Expected) + "\r\n") << c.Value;
    }
    // Fifteen significant digits and a three-digit exponent cannot fit fifteen characters.
    auto data = NewDataSet({{"V", ftFloat}});
    // In full this takes 22 characters: the sign, 15 digits, the point and E-100. The exporter
    // refuses it and does not drop digits to make it fit.
    data->AppendRecord({-1.23456789012345e-100});
    TZBDatasetToText exporter;
    exporter.SetDataSet(data.get());
    EXPECT_EQ(ErrorMessageOf([&] { exporter.ExportFile(m_folder.File(QStringLiteral("wide.txt"))); }),
              QStringLiteral("The value of field \"V\" at record 1 exceeds the column width 15"));
}

TEST_F(ExchangeTest, FixedWidthDateTimesBeforeDayZeroKeepTheirDate)
{
    auto data = NewDataSet({{"AT", ftDateTime}});
    // Day 0 of a TDateTime is 30 December 1899, and before it the fraction still counts forward
    // from midnight: this value is -1.75, meaning day -1 at 18:00. Plain rounding down would give
    // day -2 and the wrong date.
    data->AppendRecord({VarFromDateTime(EncodeDateTime(1899, 12, 29, 18, 0, 0, 0))});
    // The day part is 0 here and the value just 0.25. It must still print its date and not pass
    // for a time alone.
    data->AppendRecord({VarFromDateTime(EncodeDateTime(1899, 12, 30, 6, 0, 0, 0))});
    data->AppendRecord({VarFromDateTime(EncodeDateTime(1850, 6, 15, 10, 30, 0, 0))});
    TZBDatasetToText exporter;
    exporter.SetDataSet(data.get());
    const QString file = m_folder.File(QStringLiteral("old.txt"));
    exporter.ExportFile(file);
    EXPECT_EQ(ReadFileBytes(file), QByteArray("18991229-18:00:00\r\n18991230-06:00:00\r\n18500615-10:30:00\r\n"));
}

TEST_F(ExchangeTest, FixedWidthCurrencyFollowsTheLocale)
{
    // The format settings have to be in place before the export, which takes its decimal separator
    // from them.
    TFormatSettingsScope italian(QLocale(QStringLiteral("it_IT")));
    auto data = NewDataSet({{"PRICE", ftCurrency}});
    data->Append();
    data->FieldByName(QStringLiteral("PRICE"))->SetAsFloat(1234.5);
    data->Post();
    TZBDatasetToText exporter;
    exporter.SetDataSet(data.get());
    const QString file = m_folder.File(QStringLiteral("cur.txt"));
    exporter.ExportFile(file);
    // A comma and no thousands separator: 1234,5 is six characters, and five zeros bring it to the
    // width of 11.
    EXPECT_EQ(ReadFileBytes(file), QByteArray("000001234,5\r\n"));
}

TEST_F(ExchangeTest, FixedWidthValueTooWideIsRefused)
{
    auto data = NewDataSet({{"CODE", ftString, 12}, {"QTY", ftLargeint}});
    data->AppendRecord({QStringLiteral("ok"), 1});
    // Twelve digits for a column of 11. Cutting the number would give another valid number, so the
    // export stops. The first record fits, which shows that the message counts records from 1.
    data->AppendRecord({QStringLiteral("x"), qint64(123456789012LL)});
    TZBDatasetToText exporter;
    exporter.SetDataSet(data.get());
    const QString file = m_folder.File(QStringLiteral("wide.txt"));
    EXPECT_EQ(ErrorMessageOf([&] { exporter.ExportFile(file); }),
              QStringLiteral("The value of field \"QTY\" at record 2 exceeds the column width 11"));
    // The string column is as wide as its display width: 13 characters do not fit in 12.
    auto names = NewDataSet({{"NAME", ftString, 13}});
    // The display width, not the declared size of 13, sets the column's width.
    names->FieldByName(QStringLiteral("NAME"))->SetDisplayWidth(12);
    names->AppendRecord({QStringLiteral("1234567890123")});
    // The same exporter is used again after its failure, now with another data set.
    exporter.SetDataSet(names.get());
    EXPECT_EQ(ErrorMessageOf([&] { exporter.ExportFile(file); }),
              QStringLiteral("The value of field \"NAME\" at record 1 exceeds the column width 12"));
    // Even the export whose first record was good leaves no file.
    EXPECT_FALSE(QFile::exists(file));
}

// ---------------------------------------------------------------------------------------
// XML

class ZBExportXmlTest : public ExchangeTest
{
protected:
    std::unique_ptr<TClientDataSet> m_data = NewDataSet({{"CODE", ftString, 10}, {"QTY", ftInteger}});

    void SetUp() override
    {
        ExchangeTest::SetUp();
        // The accented letter takes two bytes in UTF-8, C3 A9, so the tests can tell UTF-8 from a
        // one-byte encoding.
        m_data->AppendRecord({QString::fromUtf8("perché"), 3});
        m_data->AppendRecord({QStringLiteral("b"), 4});
    }
};

TEST_F(ZBExportXmlTest, DeclarationAndRecords)
{
    TZBDatasetToXML exporter;
    exporter.SetDataSet(m_data.get());
    const QString file = m_folder.File(QStringLiteral("out.xml"));
    exporter.ExportFile(file);
    const QByteArray bytes = ReadFileBytes(file);
    // Only the declaration is followed by a line end. The records start straight after the root
    // element, with no header, since that is off by default.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DataSet><Record>")) << bytes.constData();
    EXPECT_TRUE(bytes.endsWith("</Record></DataSet>"));
    EXPECT_TRUE(bytes.contains("perch\xC3\xA9"));
}

// Texts a parser would read otherwise: a typed "&amp;", CR; a private-use character is a
// character like any other (control characters are refused: ExchangeRoundTripTest).
TEST_F(ZBExportXmlTest, ElementsAreWellFormedAndReadBackAsTyped)
{
    auto data = NewDataSet({{"NOTE", ftString, 40}});
    // The text already holds "&amp;" as typed characters. The ampersand has to be escaped again,
    // or reading back would turn the five characters into one.
    const QString typed = QStringLiteral("a\uF701b &amp; <c> \"d\"\r\ne \uF701");
    data->AppendRecord({typed});
    TZBDatasetToXML exporter;
    exporter.SetDataSet(data.get());
    exporter.SetIncludeHeader(true);
    const QString file = m_folder.File(QStringLiteral("controls.xml"));
    exporter.ExportFile(file);
    const QString errors = XmllintErrors(file);
    // The helper reports a missing tool through this text, which must not be taken for a parsing
    // error.
    if (errors == QStringLiteral("no xmllint"))
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(errors, QString());
    const QString text = QString::fromUtf8(ReadFileBytes(file));
    // A parser turns a raw CR LF into a single LF, so the CR is written as &#13; to survive; the
    // LF can stay as it is.
    EXPECT_TRUE(text.contains(QStringLiteral("<NOTE>a\uF701b &amp;amp; &lt;c&gt; &quot;d&quot;&#13;\ne \uF701</NOTE>")))
        << text.toStdString();
}

TEST_F(ZBExportXmlTest, WithoutUtfEncodingNoDeclarationStillUtf8)
{
    TZBDatasetToXML exporter;
    exporter.SetDataSet(m_data.get());
    // This setting removes the declaration and does not change the encoding. XML without a
    // declaration is read as UTF-8, so the accented letter still has to be written in that form.
    exporter.SetUTFEncoding(false);
    exporter.SetIncludeHeader(true);
    const QString file = m_folder.File(QStringLiteral("sub/out.xml"));
    exporter.ExportFile(file);
    const QByteArray bytes = ReadFileBytes(file);
    EXPECT_TRUE(bytes.startsWith("<DataSet><Header>")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("perch\xC3\xA9"));
    EXPECT_TRUE(IsValidUtf8(bytes));
}

TEST_F(ZBExportXmlTest, ClientDataSetPacketLoadsEqualRows)
{
    TZBDatasetToXML exporter;
    exporter.SetDataSet(m_data.get());
    exporter.SetAsClientDataSet(true);
    const QString file = m_folder.File(QStringLiteral("packet.xml"));
    exporter.ExportFile(file);
    // No fields are defined before loading: the packet has to bring its own field definitions
    // along with the rows.
    TClientDataSet loaded;
    loaded.LoadFromFile(file);
    ASSERT_EQ(loaded.RecordCount(), 2);
    loaded.First();
    EXPECT_EQ(loaded.FieldByName(QStringLiteral("CODE"))->AsString(), QString::fromUtf8("perché"));
    EXPECT_EQ(loaded.FieldByName(QStringLiteral("QTY"))->AsInteger(), 3);
    loaded.Next();
    EXPECT_EQ(loaded.FieldByName(QStringLiteral("CODE"))->AsString(), QStringLiteral("b"));
}

TEST_F(ExchangeTest, XmlNodeNamesAreRequiredAndMadeValid)
{
    TZBDatasetToXML exporter;
    // An empty name is refused by the setter itself, so the mistake appears where it is made and
    // not later during an export.
    EXPECT_EQ(ErrorMessageOf([&] { exporter.SetRootNodeName(QString()); }),
              QStringLiteral("Property \"RootNodeName\" required"));
    EXPECT_EQ(ErrorMessageOf([&] { exporter.SetHeaderFieldNodeName(QString()); }),
              QStringLiteral("Property \"HeaderFieldNodeName\" required"));
    // A space and a slash cannot stand in an element name; each becomes an underscore and the
    // digit is kept.
    exporter.SetRootNodeName(QStringLiteral("My Root/1"));
    EXPECT_EQ(exporter.RootNodeName(), QStringLiteral("My_Root_1"));
}

// ---------------------------------------------------------------------------------------
// Rules files

class ZBExportRulesTest : public ExchangeTest
{
protected:
    // Has fields but no records: rules refer only to field names.
    std::unique_ptr<TClientDataSet> m_data = NewDataSet({{"CODE", ftString, 10}, {"DESCR", ftString, 10}});
};

TEST_F(ZBExportRulesTest, EachExporterReadsBackItsRules)
{
    // Three exporters save into this one file in turn. Each save has to leave its own class name
    // there, because loading refuses rules that belong to another class.
    const QString ini = m_folder.File(QStringLiteral("rules.ini"));
    TZBDatasetToCSV csv;
    csv.SetDataSet(m_data.get());
    // This and the settings after it differ from the defaults, a semicolon, a double quote and
    // quoting on, so a value that was not read would be noticed.
    csv.SetDelimiter(QLatin1Char(','));
    csv.SetQuoted(false);
    csv.SetQuotechar(QLatin1Char('\''));
    csv.SetUserName(QStringLiteral("anna"));
    csv.SetSourceDataId(QStringLiteral("Clients"));
    csv.SetAcceptFieldType(afOnlyAccepted);
    csv.AddAcceptedField(m_data->FieldByName(QStringLiteral("DESCR")));
    csv.SaveIniRules(ini);
    TZBDatasetToCSV csvBack;
    // The data set has to be set before loading, since the accepted names in the file are looked
    // up among its fields.
    csvBack.SetDataSet(m_data.get());
    // Differs from the saved Clients in case only, and the rules are still taken as belonging to
    // this source.
    csvBack.SetSourceDataId(QStringLiteral("clients"));
    csvBack.LoadIniRules(ini);
    EXPECT_EQ(csvBack.Delimiter(), QLatin1Char(','));
    EXPECT_FALSE(csvBack.Quoted());
    EXPECT_EQ(csvBack.Quotechar(), QLatin1Char('\''));
    EXPECT_EQ(csvBack.UserName(), QStringLiteral("anna"));
    EXPECT_EQ(csvBack.AcceptFieldType(), afOnlyAccepted);
    ASSERT_EQ(csvBack.AcceptedFields().Count(), 1);
    // The entry's text is longer than the bare field name, so code that needs the field should use
    // the object stored with the entry.
    EXPECT_EQ(csvBack.AcceptedFields().Strings(0), QStringLiteral("DESCR - DESCR"));

    TZBDatasetToXML xml;
    xml.SetRootNodeName(QStringLiteral("Root"));
    xml.SetUTFEncoding(false);
    xml.SetIncludeHeader(true);
    xml.SaveIniRules(ini);
    TZBDatasetToXML xmlBack;
    xmlBack.LoadIniRules(ini);
    EXPECT_EQ(xmlBack.RootNodeName(), QStringLiteral("Root"));
    EXPECT_FALSE(xmlBack.UTFEncoding());
    EXPECT_TRUE(xmlBack.IncludeHeader());

    TZBDatasetToText text;
    // Replacing is on by default, so reading False shows that it came from the file.
    text.SetReplaceOutputfile(false);
    text.SaveIniRules(ini);
    TZBDatasetToText textBack;
    textBack.LoadIniRules(ini);
    EXPECT_FALSE(textBack.ReplaceOutputfile());
    EXPECT_FALSE(textBack.AddFieldNames());
    // A rules file without the unused flag reads True, where the constructor leaves False.
    const QString bare = m_folder.Write(QStringLiteral("bare.ini"), "[Component]\r\nClassName=TZBDatasetToText\r\n");
    TZBDatasetToText textBare;
    // Checked before and after loading, so the change can only come from reading the file.
    EXPECT_FALSE(textBare.AddFieldNames());
    textBare.LoadIniRules(bare);
    EXPECT_TRUE(textBare.AddFieldNames());
}

TEST_F(ZBExportRulesTest, RulesOfAnotherClassOrSourceAreRefused)
{
    const QString ini = m_folder.File(QStringLiteral("csv.ini"));
    TZBDatasetToCSV csv;
    // The source id is saved with the rules and gives a second ground for refusal besides the
    // class.
    csv.SetSourceDataId(QStringLiteral("Clients"));
    csv.SaveIniRules(ini);
    const QString expected = QStringLiteral("\"%1\" file is not compatible with the requested operation").arg(ini);
    TZBDatasetToXML xml;
    // A wrong class and a wrong source give the same message, so a caller cannot tell them apart
    // by it.
    EXPECT_EQ(ErrorMessageOf([&] { xml.LoadIniRules(ini); }), expected);
    TZBDatasetToCSV other;
    other.SetSourceDataId(QStringLiteral("Suppliers"));
    EXPECT_EQ(ErrorMessageOf([&] { other.LoadIniRules(ini); }), expected);
    // The class is found from the file alone, without an exporter object, so a caller can learn
    // which exporter to create.
    EXPECT_EQ(TZBDataSetToCustomExport::GetIniRulesClass(ini), &TZBDatasetToCSV::staticMetaObject);
    // The named class exists but is not an exporter, and that has to be refused as well.
    const QString foreign = m_folder.Write(QStringLiteral("foreign.ini"), "[Component]\r\nClassName=TClientDataSet\r\n");
    EXPECT_EQ(ErrorMessageOf([&] { TZBDataSetToCustomExport::GetIniRulesClass(foreign); }),
              QStringLiteral("\"%1\" file is not compatible with the requested operation").arg(foreign));
}

TEST_F(ZBExportRulesTest, AcceptedFieldsAndEmptyCharactersOnReading)
{
    const QString ini = m_folder.Write(QStringLiteral("hand.ini"),
                                       "[Component]\r\nClassName=TZBDatasetToCSV\r\n"
                                       "[ExportRules]\r\nAcceptFieldType=afSomething\r\nAcceptedFields=CODE;NOPE;\r\n"
                                       "[CSV]\r\nDelimiter=\r\nQuotechar=\r\n");
    TZBDatasetToCSV csv;
    csv.SetDataSet(m_data.get());
    csv.LoadIniRules(ini);
    // An unknown word is read as afOnlyAccepted, the narrower choice, and not as afAll.
    EXPECT_EQ(csv.AcceptFieldType(), afOnlyAccepted);
    // NOPE is not a field of the data set and is dropped without an error; the semicolon at the
    // end adds no empty entry.
    ASSERT_EQ(csv.AcceptedFields().Count(), 1);
    // The entry's object is the data set's own field, not a copy, so the list must not be used
    // once that data set is gone.
    EXPECT_EQ(static_cast<TField *>(csv.AcceptedFields().Objects(0)), m_data->FieldByName(QStringLiteral("CODE")));
    // An empty entry in the file falls back to the default character, because CSV cannot be
    // written without one.
    EXPECT_EQ(csv.Delimiter(), QLatin1Char(';'));
    EXPECT_EQ(csv.Quotechar(), QLatin1Char('"'));
}

TEST_F(ZBExportRulesTest, AcceptedFieldListOperations)
{
    TZBDatasetToCSV csv;
    csv.SetDataSet(m_data.get());
    csv.AcceptAllFields();
    EXPECT_EQ(csv.AcceptedFields().Count(), 2);
    // The lower-case name still finds the field CODE, which is already in the list, so adding it
    // again changes nothing.
    csv.AddAcceptedField(m_data->FieldByName(QStringLiteral("code")));
    EXPECT_EQ(csv.AcceptedFields().Count(), 2);
    csv.RemoveAcceptedField(m_data->FieldByName(QStringLiteral("CODE")));
    EXPECT_EQ(csv.AcceptedFields().Count(), 1);
    csv.SetAcceptFieldType(afOnlyAccepted);
    // Under afOnlyAccepted the list decides: CODE was just removed and DESCR is still there.
    EXPECT_FALSE(csv.AcceptedField(m_data->FieldByName(QStringLiteral("CODE"))));
    EXPECT_TRUE(csv.AcceptedField(m_data->FieldByName(QStringLiteral("DESCR"))));
    // The handler receives the list's verdict in include and has the last word: false for CODE
    // turns into true.
    csv.OnAcceptField = [](QObject *, const QString &, TField *, bool &include) { include = !include; };
    EXPECT_TRUE(csv.AcceptedField(m_data->FieldByName(QStringLiteral("CODE"))));
    // Going back to afAll empties the list, so a selection has to be built again after returning
    // to afOnlyAccepted.
    csv.SetAcceptFieldType(afAll);
    EXPECT_EQ(csv.AcceptedFields().Count(), 0);
}
