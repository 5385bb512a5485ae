/*
 * Pins the exact binary and XML forms in which an object is streamed, then checks that both read
 * back to the same values. Fill gives one item fixed values, and ExpectedRecord and ExpectedText
 * spell out the result, so a change of order, value type or line ending shows up as a byte
 * difference. ExpectReadBack covers the reading side. The tests go from writing to the round trip,
 * then to unknown names and to an object still at its defaults.
 */
#include "ObjectFixtures.h"

#include "VorantStreams.h"

#include "DateUtils.h"
#include "FormatSettings.h"
#include "Streams.h"
#include "TestSupport.h"

#include <QtEndian>

#include <cstring>

namespace {

using VorantObjectStream = VorantObjectFixture;

// A short string: its length byte and its UTF-8 bytes.
QByteArray Str(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The length byte counts UTF-8 bytes, not characters, and can express at most 255 of them.
    return char(bytes.size()) + bytes;
}

QByteArray Date(double value)
{
    QByteArray bytes(1, char(0x11));
    // The double is copied as it lies in memory, so these bytes have the byte order of the machine
    // running the test.
    bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    return bytes;
}

QByteArray Float(double value)
{
    // The writer itself makes the expected bytes, so the Ratio comparison shows that the attribute
    // is written as WriteFloat does it, not what that form looks like.
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteFloat(value);
    return stream.Bytes();
}

const TDateTime Born = EncodeDateTime(2024, 3, 5, 10, 30, 0, 0);
// A time alone is a fraction of day zero, 10:30 being 0.4375, which is why the XML text shows it
// with the date 1899-12-30.
const TDateTime Hour = EncodeTime(10, 30, 0, 0);
const QString Accented = QStringLiteral("Citt\u00E0");

// X1 with one attribute of each simple kind: Code is mandatory and empty, Count and Day
// stay at their defaults.
void Fill(TTestItem &item)
{
    item.SetId(QStringLiteral("X1"));
    item._Name->SetValue(Accented);
    item._Ratio->SetValue(1234.5678);
    // Raw units are ten-thousandths, so 125000 appears as 12.5 in the XML text.
    item._Price->SetValue(Currency::FromRaw(125000));
    item._Flag->SetValue(true);
    item._Born->SetValue(Born);
    item._Hour->SetValue(Hour);
    // 128 is one more than a signed byte holds, so the record carries it in two bytes.
    item._Kind->SetValue(128);
}

QByteArray ExpectedRecord()
{
    // Class name and id come first, then a name and a value for each attribute, then two zero
    // bytes. QByteArray is given explicit lengths because the literals contain zeros, at which a
    // plain C string would end. The length of Name is 6 for 5 characters, since the accented
    // letter takes two bytes in UTF-8.
    return Str(QStringLiteral("TTestItem")) + Str(QStringLiteral("X1"))
        + Str(QStringLiteral("Code")) + QByteArray("\x12\x00\x00\x00\x00", 5)
        + Str(QStringLiteral("Name")) + QByteArray("\x14\x06\x00\x00\x00", 5) + Accented.toUtf8()
        + Str(QStringLiteral("Ratio")) + Float(1234.5678)
        + Str(QStringLiteral("Price")) + QByteArray("\x10\x48\xE8\x01\x00\x00\x00\x00\x00", 9)
        + Str(QStringLiteral("Flag")) + QByteArray("\x09", 1)
        + Str(QStringLiteral("Born")) + Date(Born)
        + Str(QStringLiteral("Hour")) + Date(Hour)
        + Str(QStringLiteral("Kind")) + QByteArray("\x03\x80\x00", 3)
        + QByteArray(2, '\0');
}

QByteArray ExpectedText()
{
    return QStringLiteral("<TTestItem>\r\n"
                          "  <Id>X1</Id>\r\n"
                          "  <Code></Code>\r\n"
                          "  <Name>Citt\u00E0</Name>\r\n"
                          "  <Ratio>1234.5678</Ratio>\r\n"
                          "  <Price>12.5</Price>\r\n"
                          "  <Flag>TRUE</Flag>\r\n"
                          "  <Born>20240305103000000</Born>\r\n"
                          "  <Hour>18991230103000000</Hour>\r\n"
                          "  <Kind>128</Kind>\r\n"
                          "</TTestItem>\r\n")
        .toUtf8();
}

void ExpectReadBack(const TTestItem &read)
{
    EXPECT_EQ(read.Id(), QStringLiteral("X1"));
    EXPECT_EQ(read._Code->Value(), QString());
    EXPECT_EQ(read._Name->Value(), Accented);
    // Count was left out of the stream for being at its default, so the 7 comes from the creation
    // of the object that is read.
    EXPECT_EQ(read._Count->Value(), 7);
    EXPECT_EQ(read._Ratio->Value(), 1234.5678);
    EXPECT_EQ(read._Price->Value(), Currency::FromRaw(125000));
    EXPECT_TRUE(read._Flag->Value());
    EXPECT_EQ(read._Born->Value().Value, Born.Value);
    EXPECT_EQ(read._Day->Value().Value, 0);
    EXPECT_EQ(read._Hour->Value().Value, Hour.Value);
    EXPECT_EQ(read._Kind->Value(), 128);
    EXPECT_FALSE(read.IsChanged());
    EXPECT_FALSE(read.IsPersistent());
}

} // namespace

TEST_F(VorantObjectStream, WritesTheMandatoryAndNonDefaultAttributesInMemberMapOrder)
{
    TVorantRef<TTestItem> item = NewItem();
    Fill(*item);
    EXPECT_EQ(Written(sfBinary, item.Get()), ExpectedRecord());
    EXPECT_EQ(Written(sfXML, item.Get()), ExpectedText());
}

TEST_F(VorantObjectStream, BothFormsReadBackEqualAndUnchangedUnderEitherSeparator)
{
    // The reads below name no connector, so the objects they make can only get theirs from the
    // default.
    Connector.SetIsDefault(true);
    for (const char *locale : {"C", "it_IT"}) {
        SCOPED_TRACE(locale);
        // Italian settings use a comma as decimal separator; the text must keep its point on
        // writing and be understood on reading all the same.
        const TFormatSettingsScope scope(QLocale(QString::fromLatin1(locale)));
        TVorantRef<TTestItem> item = NewItem();
        Fill(*item);
        EXPECT_EQ(Written(sfXML, item.Get()), ExpectedText());
        for (const TVorantStreamFormat format : {sfBinary, sfXML}) {
            TMemoryStream stream(Written(format, item.Get()));
            TVorantRef<TTestItem> read =
                TVorantRef<TTestItem>::Adopt(qobject_cast<TTestItem *>(VorantReadObject(&stream, format)));
            ASSERT_TRUE(read);
            EXPECT_EQ(read->Connector(), &Connector);
            ExpectReadBack(*read);
        }
    }
    Connector.SetIsDefault(false);
}

TEST_F(VorantObjectStream, ReadingIntoAnObjectSkipsNamesItDoesNotHave)
{
    const QByteArray text = QStringLiteral("<TTestItem>\r\n"
                                           "  <Id>X1</Id>\r\n"
                                           "  <Gone>lost</Gone>\r\n"
                                           "  <Unmodelled>lost too</Unmodelled>\r\n"
                                           "  <Name>kept</Name>\r\n"
                                           "</TTestItem>\r\n")
                                .toUtf8();
    TVorantRef<TTestItem> item = NewItem();
    TMemoryStream stream(text);
    // Given a target, the reader fills that object. Gone is unknown altogether, while Unmodelled
    // is a field of the class that the model does not name; both are passed over and Name after
    // them still arrives.
    VorantReadObject(&stream, sfXML, item.Get());
    EXPECT_EQ(item->Id(), QStringLiteral("X1"));
    EXPECT_EQ(item->_Name->Value(), QStringLiteral("kept"));
    EXPECT_FALSE(item->IsChanged());

    // In binary, an unknown attribute record is skipped the same way.
    const QByteArray record = Str(QStringLiteral("TTestItem")) + Str(QStringLiteral("X2"))
        + Str(QStringLiteral("Gone")) + QByteArray("\x02\x05", 2) + Str(QStringLiteral("Kind"))
        + QByteArray("\x02\x03", 2) + QByteArray(2, '\0');
    TMemoryStream binary(record);
    // The value of Gone has to be consumed along with its name, or Kind would be read from the
    // wrong position. The same item is reused, so its id goes from X1 to X2.
    VorantReadObject(&binary, sfBinary, item.Get());
    EXPECT_EQ(item->Id(), QStringLiteral("X2"));
    EXPECT_EQ(item->_Kind->Value(), 3);
}

TEST_F(VorantObjectStream, DefaultObjectWritesItsIdAndTheMandatoryAttributeOnly)
{
    TVorantRef<TTestItem> item = NewItem();
    // An empty id still takes its zero length byte in binary, while the XML form leaves the Id
    // line out. The last 7 bytes are the 5 of the empty Code and the 2 that close the record.
    EXPECT_EQ(Written(sfBinary, item.Get()), Str(QStringLiteral("TTestItem")) + Str(QString())
                                                 + Str(QStringLiteral("Code"))
                                                 + QByteArray("\x12\x00\x00\x00\x00\x00\x00", 7));
    EXPECT_EQ(Written(sfXML, item.Get()),
              QByteArray("<TTestItem>\r\n  <Code></Code>\r\n</TTestItem>\r\n"));
}
