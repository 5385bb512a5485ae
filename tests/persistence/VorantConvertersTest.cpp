/*
 * Checks the binary and the XML form of persistent objects against each other and against the
 * values read back. The helpers write an object in either form or convert one form to the other,
 * so many tests can compare whole byte arrays: binary to XML and back must give identical bytes.
 * Other tests cover input that has to be refused, numbers under several locales, the limits of
 * dates and floats, and how often attribute lookups are asked. The converter registered for TFoo
 * is shared state; the one test that replaces it does so through an object whose destructor puts
 * the original back.
 */
#include "StreamFixtures.h"
#include "VorantConverters.h"

#include "FormatSettings.h"
#include "TestSupport.h"
#include "TextFiles.h"
#include "VorantUtils.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Written straight from the object, so it is an independent measure for bytes that have been
// through XML.
QByteArray Binary(TPersistent *object)
{
    TMemoryStream stream;
    VorantWriteObject(&stream, sfBinary, object);
    return stream.Bytes();
}

QByteArray Xml(TPersistent *object)
{
    TMemoryStream stream;
    VorantWriteObject(&stream, sfXML, object);
    return stream.Bytes();
}

QByteArray BinaryToXml(const QByteArray &binary)
{
    TMemoryStream input(binary);
    TMemoryStream output;
    VorantObjectBinaryToText(input, output);
    // The conversion has to consume its whole input. This is checked on each call, so a test that
    // uses the helper covers it as well.
    EXPECT_EQ(input.Position(), input.Size());
    return output.Bytes();
}

QByteArray XmlToBinary(const QByteArray &xml)
{
    // The text goes in as a UTF-16 string stream here, whereas ReadXml passes the raw UTF-8 bytes,
    // so both encodings of the input are exercised.
    TStringStream input(QString::fromUtf8(xml), TStreamEncoding::UTF16);
    TMemoryStream output;
    VorantObjectTextToBinary(input, output);
    return output.Bytes();
}

// The class comes from the root element. The result is null if that is not a T.
template <typename T>
std::unique_ptr<T> ReadXml(const QByteArray &xml)
{
    TMemoryStream stream(xml);
    std::unique_ptr<TPersistent> read(VorantReadObject(&stream, sfXML));
    return std::unique_ptr<T>(qobject_cast<T *>(read.release()));
}

} // namespace

TEST(VorantConverters, PersistentObjectIsAnElementWithIdAndAttributeElements)
{
    TFoo foo;
    foo.Id = QStringLiteral("X1");
    foo.Name = QStringLiteral("abc");
    EXPECT_EQ(Xml(&foo), QByteArray("<TFoo>\r\n  <Id>X1</Id>\r\n  <Name>abc</Name>\r\n</TFoo>\r\n"));
    TFoo empty;
    // Attributes without a value are left out, but the element itself is still written.
    EXPECT_EQ(Xml(&empty), QByteArray("<TFoo>\r\n</TFoo>\r\n"));
    // One length byte, four letters and three zero bytes make 8. The first zero is the length of
    // the missing Id. The size is passed explicitly because the literal contains zeros.
    EXPECT_EQ(XmlToBinary("<TFoo>\r\n</TFoo>\r\n"), QByteArray("\x04TFoo\0\0\0", 8));

    const std::unique_ptr<TFoo> back = ReadXml<TFoo>(Xml(&foo));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Id, QStringLiteral("X1"));
    EXPECT_EQ(back->Name, QStringLiteral("abc"));
}

TEST(VorantConverters, EscapedCharactersAndBlankTextsRoundTrip)
{
    // Texts a careless reader would damage: markup characters, blanks alone, line breaks at both
    // ends, and text that already looks like an entity and must not be decoded twice.
    for (const QString &name : {QStringLiteral("a & b < c > d \" e ' f"), QStringLiteral("  "), QStringLiteral("\r\nx\r\n"),
                                QStringLiteral("&amp; &#65;")}) {
        TFoo foo;
        foo.Id = QStringLiteral(" <id> ");
        foo.Name = name;
        const QByteArray xml = Xml(&foo);
        // Comparing with the directly written binary finds a loss in the text form even if reading
        // and writing made the same mistake.
        EXPECT_EQ(XmlToBinary(xml), Binary(&foo)) << name.toStdString();
        const std::unique_ptr<TFoo> back = ReadXml<TFoo>(xml);
        EXPECT_EQ(back->Name, name);
        EXPECT_EQ(back->Id, foo.Id);
    }
    TFoo foo;
    foo.Name = QStringLiteral("\"&'<>");
    EXPECT_TRUE(Xml(&foo).contains("<Name>&quot;&amp;&apos;&lt;&gt;</Name>"));
}

TEST(VorantConverters, EveryAttributeKindGoesBinaryToXmlToBinaryUnchanged)
{
    const std::unique_ptr<TFoo> foo = MakeFullFoo();
    const QByteArray binary = Binary(foo.get());
    const QByteArray xml = BinaryToXml(binary);
    // A round trip alone would also pass with a wrong but consistent text, so the spelling is
    // checked too: booleans in capitals, bytes as pairs of hex digits, and 2024-03-05 10:30:15.123
    // as seventeen digits without separators.
    for (const char *line : {"  <Count>-70000</Count>\r\n", "  <Amount>1.5</Amount>\r\n", "  <Price>1.2345</Price>\r\n",
                             "  <Active>TRUE</Active>\r\n", "  <Born>20240305103015123</Born>\r\n",
                             "  <Data>007FFF</Data>\r\n", "  <Child>\r\n    <TFoo>\r\n      <Id>C1</Id>\r\n",
                             "      <Active>FALSE</Active>\r\n    </TFoo>\r\n  </Child>\r\n",
                             "  <Children>\r\n    <TFoo>\r\n      <Id>K1</Id>\r\n    </TFoo>\r\n"})
        EXPECT_TRUE(xml.contains(line)) << line << "\n" << xml.toStdString();
    EXPECT_EQ(XmlToBinary(xml), binary);
}

TEST(VorantConverters, UnknownElementsAndElementsOfUnknownKindAreSkipped)
{
    // Gone contains another Gone, so skipping has to follow the nesting; stopping at the first end
    // tag of that name would leave Deep to be read as part of TFoo.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TFoo>\r\n  <Id>X1</Id>\r\n"
                           "  <Gone><Gone>1</Gone><Deep>x</Deep></Gone>\r\n  <Ghost>2</Ghost>\r\n"
                           "  <Name>abc</Name>\r\n</TFoo>\r\n";
    // Only Id and Name remain: 5 bytes for the class, 3 for X1, 5 for the attribute name, 1 for
    // the value type, 4 for abc and 2 closing zeros make 20. The literal is split after \x03
    // because a, b and c are hex digits and would be read as part of the escape.
    EXPECT_EQ(XmlToBinary(xml), QByteArray("\x04TFoo\x02X1\x04Name\x06\x03" "abc\0\0", 20));
}

TEST(VorantConverters, NamedCollectionGoesBinaryToXmlToBinaryUnchangedUnderEveryLocale)
{
    for (const char *localeName : {"C", "en_US", "it_IT"}) {
        // it_IT writes decimals with a comma, yet the text below must contain 1.5 in each round,
        // or a file could not be moved between machines.
        TFormatSettingsScope scope{QLocale(QString::fromLatin1(localeName))};
        TVorantCollection items(&TFooItem::staticMetaObject);
        FillItems(items);
        const QByteArray binary = Binary(&items);
        const QByteArray xml = BinaryToXml(binary);
        EXPECT_TRUE(xml.contains("    <Ratio>1.5</Ratio>\r\n")) << localeName;
        EXPECT_TRUE(xml.contains("    <Price>1.5</Price>\r\n")) << localeName;
        EXPECT_TRUE(xml.contains("    <Options>opBold, opUnderline</Options>\r\n")) << localeName;
        EXPECT_TRUE(xml.contains("    <Born>20240305103015123</Born>\r\n")) << localeName;
        EXPECT_TRUE(xml.contains("    <Caption>h\xC3\xA9llo &amp; &lt;you&gt;</Caption>\r\n")) << localeName;
        EXPECT_FALSE(xml.contains("<Color>clRed</Color>")) << localeName;
        EXPECT_TRUE(xml.startsWith("<TVorantCollection>\r\n  <TFooItem>\r\n    <Name>First</Name>\r\n")) << localeName;
        EXPECT_EQ(XmlToBinary(xml), binary) << localeName;
    }
}

TEST(VorantConverters, LocaleDecimalSeparatorIsReadToo)
{
    TFormatSettingsScope scope{QLocale(QStringLiteral("it_IT"))};
    const QByteArray xml = "<TVorantCollection><TFooItem><Ratio>1,5</Ratio><Price>2,25</Price></TFooItem>"
                           "</TVorantCollection>";
    TVorantCollection items(&TFooItem::staticMetaObject);
    TMemoryStream stream(xml);
    // Reads into a collection that already exists; its item class was given to the constructor.
    VorantReadObject(&stream, sfXML, &items);
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items.ItemsAs<TFooItem>(0)->Ratio, 1.5);
    // A Currency counts ten-thousandths, so 2.25 is 22500.
    EXPECT_EQ(items.ItemsAs<TFooItem>(0)->Price, Currency::FromRaw(22500));
}

TEST(VorantConverters, DatePropertyReadsFromItsSeventeenDigitText)
{
    TVorantCollection items(&TFooItem::staticMetaObject);
    TMemoryStream stream(QByteArray("<TVorantCollection><TFooItem><Born>20240305103015123</Born></TFooItem>"
                                    "</TVorantCollection>"));
    VorantReadObject(&stream, sfXML, &items);
    // The digits divide into 2024 03 05 10 30 15 123, from the year down to the milliseconds.
    EXPECT_EQ(items.ItemsAs<TFooItem>(0)->Born.Value, EncodeDateTime(2024, 3, 5, 10, 30, 15, 123).Value);
}

TEST(VorantConverters, ValuesTheFormsCannotCarryRaiseStreamErrors)
{
    struct Case { const char *what; std::function<void()> action; QString message; };
    // The binary rows are put together by hand, byte by byte, to place a value type where the text
    // form has no way to write it.
    const Case cases[] = {
        {"odd hex", [] { XmlToBinary("<TFoo><Data>ABC</Data></TFoo>"); }, QStringLiteral("Dati esadecimali non validi: 'ABC'")},
        {"non-hex", [] { XmlToBinary("<TFoo><Data>ZZ</Data></TFoo>"); }, QStringLiteral("Dati esadecimali non validi: 'ZZ'")},
        {"set as attribute", [] { BinaryToXml(QByteArray("\x04TFoo\0\x04Name\x0B\0\0\0", 12)); },
         QStringLiteral("Tipo di valore non valido: 'vaSet'")},
        {"list as property", [] { BinaryToXml(QByteArray("\x08TFooItem\x05" "Count\x01\0\0\0", 18)); },
         QStringLiteral("Tipo di valore non valido: 'vaList'")},
        {"class-typed property", [] { XmlToBinary("<TFooItem><Link>x</Link></TFooItem>"); },
         QStringLiteral("Tipo di valore non valido: 'tkClass'")},
        {"wrong end tag", [] { XmlToBinary("<TFoo><Name>x</Other></TFoo>"); },
         QStringLiteral("Tag '</Other>' inatteso. Previsto '</Name>'")},
        {"unknown class", [] { XmlToBinary("<TNope></TNope>"); }, QStringLiteral("Class TNope not found")},
        {"not serializable", [] { XmlToBinary("<TPlain></TPlain>"); },
         QStringLiteral("La classe TPlain non \u00E8 serializzabile: ")},
        {"data for an object", [] { XmlToBinary("text"); }, QStringLiteral("Token non valido 'xtData'")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorMessageOf(c.action), c.message) << c.what;
    // Text that is no number fails in the conversion itself and raises a different type from the
    // rows above.
    EXPECT_THROW(XmlToBinary("<TFoo><Count>abc</Count></TFoo>"), EConvertError);
}

TEST(VorantConverters, NestingBeyondTheLimitIsRefused)
{
    QByteArray xml;
    // The loop includes MaxNesting, so one level more than allowed is opened. No end tags follow,
    // as the reader is to give up on the way down.
    for (int i = 0; i <= TVorantConverter::MaxNesting; ++i)
        xml += "<TFoo><Child>";
    EXPECT_THROW(XmlToBinary(xml), EVorantStreamError);
}

TEST(VorantConverters, HeldObjectPropertiesGoBinaryToXmlToBinaryUnchanged)
{
    TVorantCollection items(&TFooHolderItem::staticMetaObject);
    auto *item = qobject_cast<TFooHolderItem *>(items.Add());
    item->SetName(QStringLiteral("Holder"));
    item->Level = 2;
    item->Inner()->Count = 7;
    item->Inner()->Caption = QStringLiteral("a & b");
    const QByteArray binary = Binary(&items);
    // The held object has no element of its own. Its properties are written under a dotted path,
    // and 0x0B is the length of "Inner.Count", eleven characters.
    EXPECT_TRUE(binary.contains("\x0BInner.Count"));
    const QByteArray xml = BinaryToXml(binary);
    EXPECT_TRUE(xml.contains("    <Inner.Count>7</Inner.Count>\r\n    <Inner.Caption>a &amp; b</Inner.Caption>\r\n"))
        << xml.toStdString();
    EXPECT_EQ(XmlToBinary(xml), binary);

    QByteArray otherCase = xml;
    // The searched text ends in ">", so it matches the start and the end tag alike and the two
    // stay a pair.
    otherCase.replace("Inner.Count>", "inner.COUNT>");
    EXPECT_EQ(XmlToBinary(otherCase), binary) << "the binary form names the properties as declared";

    TVorantCollection back(&TFooHolderItem::staticMetaObject);
    TMemoryStream stream(xml);
    VorantReadObject(&stream, sfXML, &back);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.ItemsAs<TFooHolderItem>(0)->Inner()->Count, 7);
    EXPECT_EQ(back.ItemsAs<TFooHolderItem>(0)->Inner()->Caption, QStringLiteral("a & b"));

    // Paths that lead nowhere are skipped like any unknown element.
    const QByteArray skipped = "<TVorantCollection><TFooHolderItem><Inner.Nope>1</Inner.Nope><Level.Count>1</Level.Count>"
                               "<Nope.Count>1</Nope.Count><Level>3</Level></TFooHolderItem></TVorantCollection>";
    // Only Level survives: 18 bytes for the collection's name, 15 for the item's, 6 for the
    // property name, 2 for type and value, and 4 closing zeros make 45. Level.Count leads nowhere
    // because Level is a number and holds no properties.
    EXPECT_EQ(XmlToBinary(skipped), QByteArray("\x11TVorantCollection\x0ETFooHolderItem\x05Level\x02\x03\0\0\0\0", 45));
}

namespace {

// Saves the object's XML text form as a repository store does: whole, or not at all.
void SaveXmlFile(TPersistent *object, const QString &fileName)
{
    // The whole text is built in memory first. If writing the object raises, the file has not been
    // opened yet and keeps its old content.
    TMemoryStream stream;
    VorantWriteObject(&stream, sfXML, object);
    WriteFileBytes(fileName, stream.Bytes());
}

} // namespace

TEST(VorantConverters, DatesWithoutASeventeenDigitTextAreRefusedOnWrite)
{
    struct Case { double value; const char *text; };
    // Day 2958465 is 9999-12-31. With 0.999999995 added the time is 0.432 ms before midnight,
    // nearer to the year 10000 than to 23:59:59.999, so it has no text of its own either. At the
    // other end, -693594 is the day before 0001-01-01.
    const Case cases[] = {
        {EncodeDate(9999, 12, 31).Value + 1, "2958466"},
        {EncodeDate(9999, 12, 31).Value + 0.999999995, "2958465.999999995"},
        {EncodeDate(1, 1, 1).Value - 1, "-693594"},
        {-1e20, "-1E20"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    TTestFolder folder;
    const QString path = folder.Write(QStringLiteral("Items.xml"), "old file");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TVorantCollection items(&TFooItem::staticMetaObject);
        qobject_cast<TFooItem *>(items.Add())->Born = c.value;
        TFoo foo;
        foo.Born = c.value;
        // The same date goes through both ways of writing, as a property of a collection item and
        // as an attribute of a persistent object. The casts give the list a single element type.
        for (TPersistent *object : {static_cast<TPersistent *>(&items), static_cast<TPersistent *>(&foo)}) {
            EXPECT_THROW(SaveXmlFile(object, path), EVorantStreamError);
            // Saves a second time, since EXPECT_THROW checks only the type and the message must
            // name the property and the value.
            EXPECT_EQ(ErrorMessageOf([&] { SaveXmlFile(object, path); }),
                      QStringLiteral("La data della propriet\u00E0 Born non \u00E8 scrivibile: %1").arg(c.text));
            EXPECT_EQ(folder.Read(path), QByteArray("old file"));
        }
    }
    // Called directly, the conversion raises its own type; a stream error appears when an object
    // is being written.
    EXPECT_THROW(VorantDateTimeToStr(std::numeric_limits<double>::quiet_NaN()), EVorantConversionError);
}

TEST(VorantConverters, TheFirstAndLastDatesAndExtremeFloatsReadBack)
{
    const double dates[] = {EncodeDate(1, 1, 1).Value, EncodeDateTime(9999, 12, 31, 23, 59, 59, 999).Value};
    for (const double date : dates) {
        TFoo foo;
        foo.Born = date;
        // Compared for equality: these dates have whole milliseconds, so their seventeen digits
        // lose nothing.
        EXPECT_EQ(ReadXml<TFoo>(Xml(&foo))->Born->Value, date);
    }
    // The two ends of the range, the smallest value above zero, and 0.1, which has no exact binary
    // form.
    const double floats[] = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(), 0.1};
    for (const double value : floats) {
        SCOPED_TRACE(value);
        TFoo foo;
        foo.Amount = value;
        const QByteArray xml = Xml(&foo);
        // Amount is an optional attribute and Ratio, further down, a property. Each has its own
        // path through the converters, so both are checked.
        EXPECT_EQ(*ReadXml<TFoo>(xml)->Amount, value) << xml.toStdString();
        TVorantCollection items(&TFooItem::staticMetaObject);
        qobject_cast<TFooItem *>(items.Add())->Ratio = value;
        TVorantCollection back(&TFooItem::staticMetaObject);
        TMemoryStream stream(Xml(&items));
        VorantReadObject(&stream, sfXML, &back);
        EXPECT_EQ(back.ItemsAs<TFooItem>(0)->Ratio, value);
    }
    TFoo largest;
    largest.Amount = std::numeric_limits<double>::max();
    // The maximum is about 1.7976931348623157E308, so the rounded text is slightly larger than any
    // double. The loop above expects such a text to read back as the maximum and not as infinity.
    EXPECT_TRUE(Xml(&largest).contains("<Amount>1.79769313486232E308</Amount>")) << "fifteen digits, rounded up";
}

namespace {

// TFoo's records read through a lookup given a key: the key of each record is picked by
// its order in the text, and the kinds answered depend on the key.
class TKeyedFooLookup
{
public:
    // keyCount keys, taken in turn; a record read under an odd key has no Name attribute.
    explicit TKeyedFooLookup(int keyCount)
    {
        // Each key is a shared pointer to its own number, which the lookup later uses to decide
        // what it answers.
        for (int i = 0; i < keyCount; ++i)
            m_keys.push_back(std::make_shared<int>(i));
        // Has to be fetched before the Override below, which would otherwise be what Find returns.
        m_original = *VorantConvertToBinary().Find(&TFoo::staticMetaObject);
        // The function keeps a pointer to this object, so the object must not be copied and must
        // outlive any reading done through it.
        VorantConvertToBinary().Override(&TFoo::staticMetaObject, [this](TClass, TVorantTextToBinaryConverter &converter) {
            // Records take the keys in turn in the order they appear in the text. With two keys,
            // the parent gets 0, the first child 1, the second child 0 again.
            const std::shared_ptr<int> key = m_keys[std::size_t(m_records++) % m_keys.size()];
            converter.ConvertObjectContent(
                [this, key](const QString &name) {
                    // Counts only questions that get through to the lookup; one answered from what
                    // the converter has kept does not arrive here.
                    ++m_lookups;
                    // An odd key hides Name, so an answer kept under one key and wrongly used for
                    // the other would show in the values read.
                    const bool named = *key % 2 == 0 || name != QLatin1String("Name");
                    return TVorantTextToBinaryConverter::TAttributeElement{named ? TFoo::KindOf(name) : atUnknown,
                                                                           nullptr};
                },
                key);
        });
    }
    // Runs before the members are destroyed, so the registered function never refers to keys that
    // are gone.
    ~TKeyedFooLookup() { VorantConvertToBinary().Override(&TFoo::staticMetaObject, m_original); }
    TKeyedFooLookup(const TKeyedFooLookup &) = delete;
    TKeyedFooLookup &operator=(const TKeyedFooLookup &) = delete;

    int Lookups() const { return m_lookups; }

private:
    std::vector<std::shared_ptr<int>> m_keys;
    int m_records = 0;
    int m_lookups = 0;
    TVorantConvertToBinaryMethod::Function m_original;
};

// A TFoo holding count children, each named after its place, with extraTags elements of
// no attribute (all different) in each record.
QByteArray FooWithChildrenXml(int count, int extraTags)
{
    QByteArray xml = "<TFoo><Id>P</Id><Name>parent</Name><Children>";
    // Runs on over the children and does not start again in each, so no extra tag occurs twice.
    int extra = 0;
    for (int i = 0; i < count; ++i) {
        xml += "<TFoo><Id>C" + QByteArray::number(i) + "</Id>";
        for (int j = 0; j < extraTags; ++j, ++extra)
            xml += "<X" + QByteArray::number(extra) + ">x</X" + QByteArray::number(extra) + ">";
        xml += "<Name>child" + QByteArray::number(i) + "</Name><Count>" + QByteArray::number(i) + "</Count></TFoo>";
    }
    return xml + "</Children></TFoo>";
}

} // namespace

TEST(VorantConverters, KeyedLookupsAreAskedOncePerTagAndKeyWithTheSameAnswers)
{
    struct TCase
    {
        const char *Name;
        int Keys;
        int Children;
        int ExtraTags;
        // -1: not counted, as the answers kept are given up on the way.
        int Lookups;
    };
    // Two keys answer differently for the same tag; hundreds of different tags outgrow
    // the answers kept, which then start anew.
    const TCase cases[] = {
        // Name, Children and Count under the first key; Name and Count under the second.
        {"one key", 1, 40, 0, 3},
        {"two keys", 2, 40, 0, 5},
        {"more tags than kept", 2, 40, 12, -1},
    };
    for (const TCase &testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        // Registers its function on construction and has to stay alive until ReadXml has finished.
        const TKeyedFooLookup lookup(testCase.Keys);
        const std::unique_ptr<TFoo> read = ReadXml<TFoo>(FooWithChildrenXml(testCase.Children, testCase.ExtraTags));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Name, QStringLiteral("parent"));
        ASSERT_EQ(read->Children.size(), std::size_t(testCase.Children));
        for (int i = 0; i < testCase.Children; ++i) {
            const TFoo &child = *read->Children[std::size_t(i)];
            EXPECT_EQ(child.Id, QStringLiteral("C%1").arg(i));
            // The parent is the first record: the children's keys begin with the second.
            const bool named = (i + 1) % testCase.Keys % 2 == 0;
            EXPECT_EQ(child.Name, named ? QStringLiteral("child%1").arg(i) : QString());
            EXPECT_EQ(child.Count, std::optional<qint64>(i));
        }
        // The object is still in scope here, so its count covers exactly the one text read above.
        if (testCase.Lookups >= 0)
            EXPECT_EQ(lookup.Lookups(), testCase.Lookups);
    }
}

// A file travels between machines: whichever locale wrote it, and whichever reads it, a
// float or amount reads as the same number; the text written always has ".".
TEST(VorantConverters, DecimalCommaPointAndDigitGroupsReadUnderEveryLocale)
{
    struct Case
    {
        const char *Text;
        double Ratio;
        // The price in ten-thousandths, compared exactly as an integer.
        qint64 PriceRaw;
    };
    // Where two different separators occur, the last one is the decimal sign: 1.234,5 is 1234.5.
    // One that repeats between groups of three only groups: 1.234.567 is a whole number. Blanks
    // and apostrophes can group too, and the zero before the decimal sign may be missing.
    const Case cases[] = {
        {"9999999,99", 9999999.99, 99999999900},
        {"9999999.99", 9999999.99, 99999999900},
        {"9.999.999,99", 9999999.99, 99999999900},
        {"9,999,999.99", 9999999.99, 99999999900},
        {"9 999 999,99", 9999999.99, 99999999900},
        {"9'999'999.99", 9999999.99, 99999999900},
        {"1.234.567", 1234567, 12345670000},
        {"-1.234,5", -1234.5, -12345000},
        {",5", 0.5, 5000},
        {" 2,25 ", 2.25, 22500},
        {"1,5E3", 1500, 15000000},
    };
    for (const char *localeName : {"C", "it_IT"}) {
        TFormatSettingsScope scope{QLocale(QString::fromLatin1(localeName))};
        for (const Case &c : cases) {
            // The text with an exponent is given to Ratio only. Price is left out of that row, and
            // the check below skips it under the same condition.
            const QByteArray xml = QByteArray("<TVorantCollection><TFooItem><Ratio>") + c.Text + "</Ratio>" +
                                   (QByteArray(c.Text).contains('E') ? QByteArray() : "<Price>" + QByteArray(c.Text) + "</Price>") +
                                   "</TFooItem></TVorantCollection>";
            TVorantCollection items(&TFooItem::staticMetaObject);
            TMemoryStream stream(xml);
            VorantReadObject(&stream, sfXML, &items);
            ASSERT_EQ(items.Count(), 1) << localeName << " " << c.Text;
            EXPECT_EQ(items.ItemsAs<TFooItem>(0)->Ratio, c.Ratio) << localeName << " " << c.Text;
            if (!QByteArray(c.Text).contains('E'))
                EXPECT_EQ(items.ItemsAs<TFooItem>(0)->Price, Currency::FromRaw(c.PriceRaw)) << localeName << " " << c.Text;
            const QByteArray written = BinaryToXml(Binary(&items));
            // None of the element names has a comma, so one found here could only come from a
            // number written in the style of the locale.
            EXPECT_FALSE(written.contains(',')) << localeName << " " << c.Text << "\n" << written.toStdString();
        }
    }
}

TEST(VorantConverters, SeparatorsThatGroupNoDigitsAreRefusedUnderEveryLocale)
{
    for (const char *localeName : {"C", "it_IT"}) {
        TFormatSettingsScope scope{QLocale(QString::fromLatin1(localeName))};
        // A group needs three digits, which rules out 1.2.3 and 12,34,5. In 1.234,5.6 a point
        // follows the decimal comma, and in 1,5, a separator ends the text. Guessing a number in
        // such cases would change data silently.
        for (const char *text : {"1.2.3", "12,34,5", "1,2.3,4", "1.234,5.6", "1..5", "abc", "1,5,"}) {
            const QByteArray xml =
                QByteArray("<TVorantCollection><TFooItem><Ratio>") + text + "</Ratio></TFooItem></TVorantCollection>";
            TVorantCollection items(&TFooItem::staticMetaObject);
            TMemoryStream stream(xml);
            // Only the refusal matters, so the base type is enough.
            EXPECT_THROW(VorantReadObject(&stream, sfXML, &items), Exception) << localeName << " " << text;
        }
    }
}
