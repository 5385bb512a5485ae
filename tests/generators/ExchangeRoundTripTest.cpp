// Values other programs and the importers misread: nulls, control characters, the ends of
// the currency range, a negative zero, the largest floats and a date-time at midnight,
// exported in each format and read back by the program's own importer (and by xmllint).

#include "ExchangeTestSupport.h"

#include "DateUtils.h"
#include "FieldsNumeric.h"
#include "TextFiles.h"
#include "Variants.h"
#include "ZBExport.h"
#include "ZBExportExcel.h"
#include "ZBImport.h"
#include "ZBImportExcel.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const Currency LargestAmount = Currency::FromRaw(std::numeric_limits<qint64>::max());
const Currency SmallestAmount = Currency::FromRaw(-std::numeric_limits<qint64>::max());
const Currency WholeAmount = Currency::FromRaw(qint64(922337203685477) * Currency::Scale);

std::unique_ptr<TClientDataSet> Values()
{
    return NewDataSet({{"NOTE", ftString, 20}, {"QTY", ftInteger}, {"RATE", ftFloat}, {"PRICE", ftBCD, 4},
                       {"AT", ftDateTime}, {"DAY", ftDate}, {"DONE", ftBoolean}});
}

// What a field holds, told apart from an empty text and with a zero's sign.
QString Seen(TField *field)
{
    if (field->IsNull())
        return QStringLiteral("(null)");
    if (field->DataType() == ftFloat && field->AsFloat() == 0 && std::signbit(field->AsFloat()))
        return QStringLiteral("-0");
    if (field->DataType() == ftBCD)
        return QString::number(field->AsCurrency().Raw());
    return field->AsString();
}

QStringList Rows(TDataSet &data)
{
    QStringList rows;
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList values;
        for (TField *field : data.Fields())
            values << field->FieldName() + QLatin1Char('=') + Seen(field);
        rows << values.join(QLatin1Char(' '));
    }
    return rows;
}

} // namespace

class ExchangeRoundTripTest : public ExchangeTest
{
protected:
    std::unique_ptr<TClientDataSet> m_data = Values();
    std::unique_ptr<TClientDataSet> m_back = Values();

    void SetUp() override
    {
        ExchangeTest::SetUp();
        m_data->AppendRecord({Null(), Null(), Null(), Null(), Null(), Null(), Null()});
        m_data->AppendRecord({QStringLiteral("x"), -7, 1e308, VarFromCurrency(Currency::FromRaw(-123456)),
                              VarFromDateTime(EncodeDate(2024, 3, 5)), VarFromDateTime(EncodeDate(1999, 12, 31)), true});
    }

    // The rows read back, with the texts a format cannot tell from a null as empty texts.
    QStringList ExpectedRows(bool textNullKept) const
    {
        QStringList rows = Rows(*m_data);
        if (!textNullKept)
            rows.first().replace(QStringLiteral("NOTE=(null)"), QStringLiteral("NOTE="));
        return rows;
    }
};

TEST_F(ExchangeRoundTripTest, FixedWidthKeepsNullsAndTheColumnsOfAMidnight)
{
    TZBDatasetToText exporter;
    exporter.SetDataSet(m_data.get());
    const QString file = m_folder.File(QStringLiteral("fixed.txt"));
    exporter.ExportFile(file);
    const QStringList lines = QString::fromUtf8(ReadFileBytes(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Text 20, integer 11, float 15, amount 11, date-time 17 (midnight too), date 8, flag 1.
    EXPECT_EQ(lines.at(0), QStringLiteral(" ").repeated(83));
    EXPECT_EQ(lines.at(1).mid(57, 17), QStringLiteral("20240305-00:00:00"));
    m_folder.Write(QStringLiteral("fixed.fielddefs.txt"),
                   "NOTE;string(20)\r\nQTY;integer(11)\r\nRATE;float(15)\r\nPRICE;currency(11)\r\n"
                   "AT;datetime(17)\r\nDAY;date(8)\r\nDONE;boolean(1)\r\n");
    TZBDatasetFromText import;
    import.SetDataset(m_back.get());
    import.ImportFile(file);
    // A text keeps the blanks of its column.
    QStringList back = Rows(*m_back);
    back.replaceInStrings(QRegularExpression(QStringLiteral("^NOTE=(\\S*) +QTY")), QStringLiteral("NOTE=\\1 QTY"));
    EXPECT_EQ(back, ExpectedRows(false));
}

TEST_F(ExchangeRoundTripTest, DelimitedTextKeepsNullNumbersAndTheLargestFloat)
{
    TZBDatasetToCSV exporter;
    exporter.SetDataSet(m_data.get());
    const QString file = m_folder.File(QStringLiteral("values.csv"));
    exporter.ExportFile(file);
    m_folder.Write(QStringLiteral("values.fielddefs.csv"),
                   "NOTE;string(20)\r\nQTY;integer(11)\r\nRATE;float(30)\r\nPRICE;currency(30)\r\n"
                   "AT;datetime(30)\r\nDAY;date(30)\r\nDONE;boolean(5)\r\n");
    TZBDatasetFromCSV import;
    import.SetDataset(m_back.get());
    import.ImportFile(file);
    EXPECT_EQ(Rows(*m_back), ExpectedRows(false));
}

TEST_F(ExchangeRoundTripTest, PacketKeepsNullTextsNegativeZeroAndControlCharacters)
{
    m_data->Append();
    m_data->FieldByName(QStringLiteral("NOTE"))->SetAsString(QString::fromLatin1("a\0b\x01", 4));
    m_data->FieldByName(QStringLiteral("RATE"))->SetAsFloat(-0.0);
    m_data->Post();
    TZBDatasetToXML exporter;
    exporter.SetDataSet(m_data.get());
    exporter.SetAsClientDataSet(true);
    const QString file = m_folder.File(QStringLiteral("packet.xml"));
    exporter.ExportFile(file);
    const QString errors = XmllintErrors(file);
    EXPECT_TRUE(errors.isEmpty() || errors == QStringLiteral("no xmllint")) << errors.toStdString();
    TZBDatasetFromXML import;
    import.SetDataset(m_back.get());
    import.ImportFile(file);
    EXPECT_EQ(Rows(*m_back), ExpectedRows(true));
}

// Exact amounts at both ends of the range, through every format that can hold them; the
// fixed-width column of 11 characters refuses them by field and record.
TEST_F(ExchangeRoundTripTest, AmountsAtTheEndsOfTheRangeStayExact)
{
    auto amounts = NewDataSet({{"PRICE", ftBCD, 4}});
    for (const Currency amount : {LargestAmount, SmallestAmount, WholeAmount})
        amounts->AppendRecord({VarFromCurrency(amount)});
    const QStringList expected = Rows(*amounts);
    const auto readBack = [&](TZBDataSetFromCustomImport &import, const QString &file) {
        auto back = NewDataSet({{"PRICE", ftBCD, 4}});
        import.SetDataset(back.get());
        import.ImportFile(file);
        return Rows(*back);
    };

    TZBDatasetToCSV csv;
    csv.SetDataSet(amounts.get());
    const QString csvFile = m_folder.File(QStringLiteral("amounts.csv"));
    csv.ExportFile(csvFile);
    m_folder.Write(QStringLiteral("amounts.fielddefs.csv"), "PRICE;currency(30)\r\n");
    TZBDatasetFromCSV csvImport;
    EXPECT_EQ(readBack(csvImport, csvFile), expected);

    TZBDatasetToXML packet;
    packet.SetDataSet(amounts.get());
    packet.SetAsClientDataSet(true);
    const QString packetFile = m_folder.File(QStringLiteral("amounts.xml"));
    packet.ExportFile(packetFile);
    TZBDatasetFromXML packetImport;
    EXPECT_EQ(readBack(packetImport, packetFile), expected);

    TZBDatasetToExcel sheet;
    sheet.SetDataSet(amounts.get());
    const QString sheetFile = m_folder.File(QStringLiteral("amounts.xlsx"));
    sheet.ExportFile(sheetFile);
    TZBDataSetFromExcel sheetImport;
    EXPECT_EQ(readBack(sheetImport, sheetFile), expected);

    TZBDatasetToXML elements;
    elements.SetDataSet(amounts.get());
    const QString elementsFile = m_folder.File(QStringLiteral("elements.xml"));
    elements.ExportFile(elementsFile);
    EXPECT_TRUE(ReadFileBytes(elementsFile).contains("<PRICE>922337203685477.5807</PRICE><"));
    EXPECT_TRUE(ReadFileBytes(elementsFile).contains("<PRICE>-922337203685477.5807</PRICE><"));
    EXPECT_TRUE(ReadFileBytes(elementsFile).contains("<PRICE>922337203685477.0000</PRICE><"));

    TZBDatasetToText fixed;
    fixed.SetDataSet(amounts.get());
    EXPECT_EQ(ErrorMessageOf([&] { fixed.ExportFile(m_folder.File(QStringLiteral("amounts.txt"))); }),
              QStringLiteral("The value of field \"PRICE\" at record 1 exceeds the column width 11"));

    // A currency field keeps its double: the whole amount at the top comes back whole.
    auto money = NewDataSet({{"PRICE", ftCurrency}});
    money->AppendRecord({922337203685477.0});
    EXPECT_EQ(money->Fields()[0]->AsCurrency(), WholeAmount);
}

// The element export is read by other programs: a value no XML reader could get back is
// refused by field and record; everything else, private-use characters and a typed
// "&amp;" included, is written as it is and passes xmllint. A null leaves its element out.
TEST_F(ExchangeRoundTripTest, ElementsRefuseWhatXmlCannotCarryAndLeaveNullsOut)
{
    auto notes = NewDataSet({{"NOTE", ftString, 40}, {"RATE", ftFloat}});
    const QString typed = QStringLiteral("a &amp; <b> \"c\"\r\n\uF701\uF720");
    notes->AppendRecord({typed, -0.0});
    notes->AppendRecord({Null(), Null()});
    TZBDatasetToXML exporter;
    exporter.SetDataSet(notes.get());
    const QString file = m_folder.File(QStringLiteral("notes.xml"));
    exporter.ExportFile(file);
    const QString text = QString::fromUtf8(ReadFileBytes(file));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<Record><NOTE>a &amp;amp; &lt;b&gt; &quot;c&quot;&#13;\n\uF701\uF720</NOTE><RATE>-0.00000000</RATE></Record>"
        "<Record></Record>")))
        << text.toStdString();
    const QString errors = XmllintErrors(file);
    EXPECT_TRUE(errors.isEmpty() || errors == QStringLiteral("no xmllint")) << errors.toStdString();
    if (errors.isEmpty()) {
        // Another reader gets back what was typed, and nothing for the nulls.
        EXPECT_EQ(XmllintValue(file, QStringLiteral("string(/*/Record[1]/NOTE)")), typed);
        EXPECT_EQ(XmllintValue(file, QStringLiteral("number(/*/Record[1]/RATE)")), QStringLiteral("-0"));
        EXPECT_EQ(XmllintValue(file, QStringLiteral("count(/*/Record[2]/*)")), QStringLiteral("0"));
    }

    const QByteArray before = ReadFileBytes(file);
    for (const QString &bad : {QString::fromLatin1("a\0b", 3), QStringLiteral("a\u0001"), QString(QChar(0xD800)),
                               QStringLiteral("\uFFFF")}) {
        notes->Append();
        notes->FieldByName(QStringLiteral("NOTE"))->SetAsString(bad);
        notes->Post();
        const QString message = ErrorMessageOf([&] { exporter.ExportFile(file); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("The value of field \"NOTE\" at record 3 holds the character U+")))
            << message.toStdString();
        EXPECT_EQ(ReadFileBytes(file), before);
        notes->Delete();
    }
}
