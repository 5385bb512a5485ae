/*
 * Compares reading and writing through an in-memory list of values with the same work done through
 * the binary form's bytes, which serve as the reference. Sample XML texts are read both ways into
 * fresh objects, and the results are compared as written bytes or as error text. Further tests
 * drive the two writers and readers call by call, without XML. The last ones look at the
 * characters behind the stored strings, by address, to see which texts share them within one
 * writer, across writers and past a table's limit.
 */
#include "PartFixtures.h"
#include "StreamFixtures.h"
#include "VorantValueList.h"

#include "FormatSettings.h"
#include "TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// What a read gave: the object as the binary form writes it, or the error.
struct TReadOutcome
{
    QByteArray Written;
    QString Error;

    // Compares both members, so a read that fails differs from one that succeeds, and two failures
    // are equal only with the same error text.
    bool operator==(const TReadOutcome &other) const = default;
};

// Lets the test library print an outcome when a comparison fails: the error if there is one,
// otherwise the bytes in hexadecimal.
std::ostream &operator<<(std::ostream &out, const TReadOutcome &outcome)
{
    return out << (outcome.Error.isEmpty() ? outcome.Written.toHex(' ').toStdString() : outcome.Error.toStdString());
}

// The error's class, message and inner errors, so that any difference shows.
QString ErrorText(const Exception &error)
{
    // Calls itself for the inner error, so a chain comes out as "Outer: message / Inner: message"
    // down to the innermost one.
    QString text = error.ClassName() + QStringLiteral(": ") + error.Message();
    if (const Exception *inner = error.InnerException())
        text += QStringLiteral(" / ") + ErrorText(*inner);
    return text;
}

// made gives the object to read into (nullptr: the record's class makes one) and keeps it.
TReadOutcome Outcome(const std::function<TPersistent *(TPersistent *)> &read,
                     const std::function<TPersistent *()> &made)
{
    TReadOutcome outcome;
    try {
        TPersistent *object = made();
        TPersistent *result = read(object);
        // Takes ownership only when the reader made the object itself. An object from made() is
        // held by the fixture, and deleting it here as well would free it twice.
        std::unique_ptr<TPersistent> created(object ? nullptr : result);
        TMemoryStream written;
        // Writing stands inside the try as well, so an object that reads but cannot be written
        // ends as an error and not as a broken test.
        VorantWriteObject(&written, sfBinary, result);
        outcome.Written = written.Bytes();
    } catch (const Exception &error) {
        outcome.Error = ErrorText(error);
    }
    return outcome;
}

// The text form read as it was before the value list: converted to the binary form's
// bytes, which the binary reader then reads.
TPersistent *ReadThroughBytes(const QByteArray &xml, TPersistent *object)
{
    const QString decoded = VorantDecodeXMLText(xml);
    TVorantStringStream text(decoded);
    TMemoryStream binary;
    VorantObjectTextToBinary(text, binary);
    // The conversion leaves the stream positioned after what it wrote, so the reader needs it back
    // at the start.
    binary.SetPosition(0);
    TVorantReader reader(binary);
    return reader.ReadObject(object);
}

TPersistent *ReadThroughValues(const QByteArray &xml, TPersistent *object)
{
    TMemoryStream stream(xml);
    return VorantReadObject(&stream, sfXML, object);
}

// Says which object a sample is read into. None passes a null pointer, and the class named by the
// root element is then created by the reader.
enum class TTarget { Owner, Item, None };

struct TSample
{
    const char *What;
    TTarget Target;
    QByteArray Xml;
};

// Puts the content after an Id of X1 in an item record with an XML declaration. OwnerXml does the
// same for an owner with the Id O1 but without the declaration, so both openings get read.
QByteArray ItemXml(const QByteArray &content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TTestItem>\r\n  <Id>X1</Id>\r\n" + content + "</TTestItem>\r\n";
}

QByteArray OwnerXml(const QByteArray &content)
{
    return "<TTestOwner>\r\n  <Id>O1</Id>\r\n" + content + "</TTestOwner>\r\n";
}

// Mixes characters of one, two and three UTF-8 bytes, so that byte counts and character counts
// differ.
const QByteArray Accented = QStringLiteral("Citt\u00E0 perch\u00E9 \u20AC").toUtf8();

// The table covers plain values, malformed ones, cut files, nested parts and named collections.
// What names the sample in failure messages. A sample states no expected result, since the binary
// path supplies it; a new one therefore needs only its target and its text.
std::vector<TSample> Samples()
{
    return {
        {"every simple kind", TTarget::Item,
         ItemXml("  <Code></Code>\r\n  <Name>" + Accented + "</Name>\r\n  <Count>-70000</Count>\r\n"
                 "  <Ratio>1234.5678</Ratio>\r\n  <Price>12.5</Price>\r\n  <Flag>TRUE</Flag>\r\n"
                 "  <Born>20240305103000000</Born>\r\n  <Day>20240305000000000</Day>\r\n"
                 "  <Hour>18991230103000000</Hour>\r\n  <Kind>128</Kind>\r\n")},
        {"numbers with a comma", TTarget::Item, ItemXml("<Ratio>1,5</Ratio><Price>2,25</Price>")},
        {"large and small integers", TTarget::Item, ItemXml("<Count>2147483647</Count><Kind>-129</Kind>")},
        {"integer beyond 32 bits", TTarget::Item, ItemXml("<Count>99999999999</Count>")},
        {"empty integer", TTarget::Item, ItemXml("<Count></Count>")},
        {"integer that is no number", TTarget::Item, ItemXml("<Count>abc</Count>")},
        {"float that is no number", TTarget::Item, ItemXml("<Ratio>1.2.3</Ratio>")},
        {"date that is no date", TTarget::Item, ItemXml("<Born>2024</Born>")},
        {"boolean in other cases", TTarget::Item, ItemXml("<Flag>true</Flag>")},
        {"boolean that is no boolean", TTarget::Item, ItemXml("<Flag>yes</Flag>")},
        {"empty and self-closing texts", TTarget::Item, ItemXml("<Name></Name><Code/>")},
        {"entities and references", TTarget::Item, ItemXml("<Name>&lt;a&gt; &amp; &quot;b&quot; &#233;&#x20AC; &bogus;</Name>")},
        {"unknown elements skipped", TTarget::Item, ItemXml("<Nope><Deep>1</Deep></Nope><Name>n</Name>")},
        // Found by the name ignoring its letter case, not through the entry the value carries.
        {"attribute names in other letter cases", TTarget::Item,
         ItemXml("<name>n</name><COUNT>5</COUNT><Flag>TRUE</Flag><fLAG>FALSE</fLAG>")},
        {"no id", TTarget::Item, "<TTestItem><Name>n</Name></TTestItem>"},
        {"id of 300 characters", TTarget::Item, "<TTestItem><Id>" + QByteArray(300, 'x') + "</Id></TTestItem>"},
        {"windows-1252 bytes", TTarget::Item, ItemXml("<Name>caf\xE9</Name>")},
        {"wrong end tag", TTarget::Item, ItemXml("<Name>x</Nome>")},
        {"end tag of another element", TTarget::Item, "<TTestItem><Id>X1</Id></Other>"},
        {"truncated file", TTarget::Item, "<TTestItem><Id>X1</Id><Name>ab"},
        {"truncated after a value", TTarget::Item, "<TTestItem><Id>X1</Id><Name>ab</Name>"},
        {"empty file", TTarget::Item, ""},
        {"data where the record starts", TTarget::Item, "hello"},
        {"unknown class", TTarget::Item, "<TNoSuchClass><Id>X1</Id></TNoSuchClass>"},
        {"another class than the object's", TTarget::Item, OwnerXml("")},
        {"class that does not stream", TTarget::Item, "<TPlain></TPlain>"},
        {"parts, references, memo, blobs", TTarget::Owner,
         OwnerXml("  <Name>o</Name>\r\n  <Detail>\r\n    <TTestItem>\r\n      <Id>D</Id>\r\n      <Name>d</Name>\r\n"
                  "    </TTestItem>\r\n  </Detail>\r\n  <Link>\r\n    <TTestItem>\r\n      <Id>X1</Id>\r\n"
                  "    </TTestItem>\r\n  </Link>\r\n  <Items>\r\n    <TTestItem>\r\n      <Id>I1</Id>\r\n"
                  "    </TTestItem>\r\n    <TTestItem>\r\n      <Id>I2</Id>\r\n      <Count>2</Count>\r\n"
                  "    </TTestItem>\r\n  </Items>\r\n  <Refs>\r\n    <TTestItem>\r\n      <Id>R1</Id>\r\n"
                  "    </TTestItem>\r\n  </Refs>\r\n  <Notes>riga " + Accented + "\r\nseconda &amp; fine</Notes>\r\n"
                  "  <Data>00FF10</Data>\r\n  <Picture></Picture>\r\n")},
        {"empty part, reference and containers", TTarget::Owner,
         OwnerXml("<Detail></Detail><Link/><Items></Items><Refs></Refs>")},
        {"reference holding more than an id", TTarget::Owner,
         OwnerXml("<Link><TTestItem><Id>X1</Id><Name>n</Name></TTestItem></Link>")},
        {"part of an unknown class", TTarget::Owner, OwnerXml("<Detail><TNoSuchClass></TNoSuchClass></Detail>")},
        {"part of another class than modelled", TTarget::Owner,
         OwnerXml("<Detail><TOther><Id>T</Id></TOther></Detail>")},
        {"odd hexadecimal blob", TTarget::Owner, OwnerXml("<Data>ABC</Data>")},
        {"container not closed", TTarget::Owner, OwnerXml("<Items><TTestItem><Id>I1</Id></TTestItem>")},
        {"streamable with its own reading", TTarget::None,
         "<TFoo><Id>F</Id><Name>n</Name><Count>5000000000</Count><Amount>1.25</Amount><Price>3.5</Price>"
         "<Active>FALSE</Active><Born>20240305103015123</Born><Data>0A0B</Data><Ghost>g</Ghost>"
         "<Child><TFoo><Id>C</Id></TFoo></Child><Children><TFoo><Id>K1</Id></TFoo><TBar></TBar></Children></TFoo>"},
        {"streamable part of a class that is not its", TTarget::None,
         "<TFoo><Id>F</Id><Child><TBar></TBar></Child></TFoo>"},
        {"named collection", TTarget::None,
         "<TVorantCollection><TFooItem><Name>First</Name><Count>3</Count><Color>clBlue</Color><Active>TRUE</Active>"
         "<Caption>h\xC3\xA9llo</Caption><Ratio>1.5</Ratio><Price>1.5</Price><Options>opBold, opUnderline</Options>"
         "<Born>20240305103015123</Born><Unknown>u</Unknown></TFooItem><TFooItem/></TVorantCollection>"},
        {"named item's numbers with a comma", TTarget::None,
         "<TVorantCollection><TFooItem><Ratio>1,5</Ratio><Price>2,25</Price></TFooItem></TVorantCollection>"},
        {"named item with an unknown enumeration value", TTarget::None,
         "<TVorantCollection><TFooItem><Color>clPink</Color></TFooItem></TVorantCollection>"},
        {"named item with an unknown set member", TTarget::None,
         "<TVorantCollection><TFooItem><Options>opBold, opStrange</Options></TFooItem></TVorantCollection>"},
        {"held object's properties", TTarget::None,
         "<TVorantCollection><TFooHolderItem><Level>2</Level><Inner.Count>4</Inner.Count>"
         "<Inner.Caption>c</Inner.Caption></TFooHolderItem></TVorantCollection>"},
    };
}

class VorantValueList : public VorantPartsFixture
{
protected:
    // Returns a maker and not an object, because a sample is read more than once: each call puts a
    // new object in the member, so nothing set by one read can show up in the next. The member
    // also holds the object after the maker returns, which keeps the plain pointer good while it
    // is read and written.
    std::function<TPersistent *()> Target(TTarget target)
    {
        return [this, target]() -> TPersistent * {
            switch (target) {
            case TTarget::Owner:
                m_owner = VorantCreate<TTestOwner>(&Connector);
                return m_owner.Get();
            case TTarget::Item:
                m_item = NewItem();
                return m_item.Get();
            case TTarget::None:
                return nullptr;
            }
            // Reached only by a value outside the enumeration, as the cases above all return.
            return nullptr;
        };
    }

    TVorantRef<TTestOwner> m_owner;
    TVorantRef<TTestItem> m_item;
};

} // namespace

TEST_F(VorantValueList, EverySampleReadsToTheSameObjectOrErrorAsThroughTheBinaryBytes)
{
    // The two locales differ in their decimal separator, a point for C and a comma for it_IT.
    // Samples such as "1,5" and "12.5" are thus read under both settings, and the two paths must
    // agree under each.
    for (const char *localeName : {"C", "it_IT"}) {
        // Lives for one round of the outer loop, so the samples of a round share one locale.
        TFormatSettingsScope scope{QLocale(QString::fromLatin1(localeName))};
        for (const TSample &sample : Samples()) {
            // The path through the bytes gives the reference. Both paths get the same XML and
            // their own new object from the same target.
            const TReadOutcome bytes =
                Outcome([&](TPersistent *object) { return ReadThroughBytes(sample.Xml, object); }, Target(sample.Target));
            const TReadOutcome values =
                Outcome([&](TPersistent *object) { return ReadThroughValues(sample.Xml, object); }, Target(sample.Target));
            // A cut or empty file: the file reader says which, where the bytes only ran out.
            if (bytes.Error == QStringLiteral("EReadError: Stream read error"))
                EXPECT_TRUE(values.Error == QStringLiteral("EVorantStreamError: Il documento \u00E8 vuoto")
                            || values.Error
                                   == QStringLiteral(
                                       "EVorantStreamError: Il documento finisce prima che il suo elemento radice si chiuda"))
                    << sample.What << " (" << localeName << "): " << values.Error.toStdString();
            else
                EXPECT_EQ(values, bytes) << sample.What << " (" << localeName << ")";
            // Two outcomes with neither bytes nor error would compare as equal and prove nothing,
            // so such a result is ruled out.
            EXPECT_FALSE(bytes.Written.isEmpty() && bytes.Error.isEmpty()) << sample.What;
        }
    }
}

TEST_F(VorantValueList, SamplesThatMustFailDoFailAndTheOthersRead)
{
    // The comparison above holds only if the table reaches both answers.
    int failed = 0;
    // The conditional below picks the counter to increase, so a sample adds to exactly one of the
    // two.
    int read = 0;
    for (const TSample &sample : Samples()) {
        const TReadOutcome values =
            Outcome([&](TPersistent *object) { return ReadThroughValues(sample.Xml, object); }, Target(sample.Target));
        (values.Error.isEmpty() ? read : failed)++;
    }
    // These are lower bounds and not exact counts, so samples can be added without touching them,
    // while a change that made nearly everything fail or nearly everything read would show.
    EXPECT_GE(failed, 15);
    EXPECT_GE(read, 12);
    // The text ends inside the Name value, with the root element still open. The exact message is
    // checked here, where the comparison above accepts either of two.
    const TReadOutcome truncated = Outcome(
        [](TPersistent *object) { return ReadThroughValues("<TTestItem><Id>X1</Id><Name>ab", object); }, Target(TTarget::Item));
    EXPECT_EQ(truncated.Error,
              QStringLiteral("EVorantStreamError: Il documento finisce prima che il suo elemento radice si chiuda"));
}

TEST(VorantValueListReader, AnswersEachValueCallAsTheBinaryReaderOnTheSameValues)
{
    // Written once as bytes and once as a list, then read back by both readers call by call.
    const auto writeAll = [](TVorantWriter &writer) {
        // The lambda takes the base writer, so both writers get the same calls. The order is a
        // script that readAll below follows: a value added, moved or removed here shifts what the
        // later reads meet.
        writer.WriteStr(QStringLiteral("Name"));
        writer.WriteInteger(-5);
        writer.WriteInteger(40000);
        writer.WriteInteger(5000000000LL);
        writer.WriteFloat(0.1);
        writer.WriteCurrency(Currency::FromRaw(12345));
        writer.WriteDate(TDateTime(45000.5));
        writer.WriteString(QStringLiteral("ascii"));
        writer.WriteString(QStringLiteral("citt\u00E0"));
        writer.WriteString(QStringLiteral("\u20AC\u20AC"));
        writer.WriteString(QString());
        writer.WriteIdent(QStringLiteral("true"));
        writer.WriteIdent(QStringLiteral("clBlue"));
        // The empty member in the middle shows whether both readers treat it alike, since an empty
        // string is easily taken for the end of a set.
        writer.WriteSet({QStringLiteral("a"), QString(), QStringLiteral("b")});
        writer.WriteBinary(QByteArray("\x00\x01", 2));
        writer.WriteListBegin();
        writer.WriteInteger(1);
        writer.WriteListEnd();
        writer.WriteStr(QString());
    };
    TMemoryStream bytes;
    TVorantWriter byteWriter(bytes);
    writeAll(byteWriter);
    TVorantStreamValues values;
    TVorantValueListWriter valueWriter(values);
    writeAll(valueWriter);

    // The byte reader starts from the stream's position, which writing has left at the end. The
    // value list has no position to reset.
    bytes.SetPosition(0);
    TVorantReader byteReader(bytes);
    TVorantValueListReader valueReader(values);
    const auto readAll = [](TVorantReader &reader) {
        QStringList answers;
        // Turns an error into an answer of its own and goes on. Refusals are compared as text this
        // way, and the calls after one show whether both readers were left at the same place.
        const auto answer = [&](const std::function<QString()> &call) {
            try {
                answers.append(call());
            } catch (const Exception &error) {
                answers.append(ErrorText(error));
            }
        };
        answer([&] { return reader.ReadString(); }); // a name where a value stands
        answer([&] { return reader.ReadStr(); });
        answer([&] { return QString::number(reader.ReadBoolean()); }); // refused, not consumed
        // Looks at the kind of the value that the refused boolean read left standing. The integer
        // read after it then takes the -5.
        answer([&] { return QString::number(int(reader.NextValue())); });
        answer([&] { return QString::number(reader.ReadInteger()); });
        // Reads the 40000 that was written as an integer, so the conversion from integer to float
        // is compared too.
        answer([&] { return QString::number(reader.ReadFloat()); });
        answer([&] { return QString::number(reader.ReadInteger()); }); // beyond 32 bits
        // Asks for 5000000000 again in 64 bits, after the 32-bit read of the same value.
        answer([&] { return QString::number(reader.ReadInt64()); });
        answer([&] { return QString::number(reader.ReadCurrency().Raw()); }); // from the float
        answer([&] { return QString::number(reader.ReadFloat()); }); // from the currency
        answer([&] { return QString::number(reader.ReadDate().Value); });
        answer([&] { return reader.ReadString(); });
        answer([&] { return reader.ReadString(); });
        answer([&] { return reader.ReadString(); });
        answer([&] { return reader.ReadIdent(); }); // an empty string is no identifier
        answer([&] { return reader.ReadString(); });
        answer([&] { return reader.ReadIdent(); });
        answer([&] { return reader.ReadIdent(); });
        answer([&] { return reader.ReadSet().join(QLatin1Char('|')); });
        answer([&] { return QString::fromLatin1(reader.ReadBinary().toHex()); });
        // Stands before the list that holds the 1. The skip that follows has to pass the whole
        // list, its end included, for the later answers to match.
        answer([&] { return QString::number(reader.EndOfList()); });
        answer([&] {
            reader.SkipValue();
            return QStringLiteral("skipped");
        });
        answer([&] { return QString::number(reader.EndOfList()); }); // the empty name
        answer([&] { return reader.ReadIdent(); });
        answer([&] { return QString::number(reader.EndOfList()); }); // past the end
        return answers;
    };
    // Only the agreement of the two readers is asserted. The answers themselves are not spelled
    // out, so the byte reader is the measure.
    EXPECT_EQ(readAll(valueReader), readAll(byteReader));
}

TEST(VorantValueListWriter, ANameOverTwoHundredFiftyFiveBytesIsRefusedAsByTheBinaryWriter)
{
    // The limit counts UTF-8 bytes, not characters. This letter takes two, so 128 of them make 256
    // bytes and are refused, while the 127 below make 254 and pass.
    const QString name = QString(128, QChar(0x00E0));
    TMemoryStream bytes;
    TVorantWriter byteWriter(bytes);
    TVorantStreamValues values;
    TVorantValueListWriter valueWriter(values);
    EXPECT_EQ(ErrorMessageOf([&] { valueWriter.WriteStr(name); }), ErrorMessageOf([&] { byteWriter.WriteStr(name); }));
    // Equal messages would also result if neither writer refused, so the message must not be
    // empty.
    EXPECT_FALSE(ErrorMessageOf([&] { byteWriter.WriteStr(name); }).isEmpty());
    EXPECT_TRUE(ErrorMessageOf([&] { valueWriter.WriteStr(QString(127, QChar(0x00E0))); }).isEmpty());
}

TEST(VorantValueListWriter, TheSameNameStringGivenAgainIsWrittenAndCheckedAsTheFirstTime)
{
    // The writer remembers the strings it took as they are: one it refused or changed
    // must be refused or changed again.
    const QString tooLong = QString(128, QChar(0x00E0));
    // A surrogate without its partner has no valid UTF-8 form, so the name cannot come through the
    // conversion unchanged. It stands for the changed names, as tooLong does for the refused ones.
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800);
    const QString plain = QStringLiteral("Name");
    TMemoryStream bytes;
    TVorantWriter byteWriter(bytes);
    TVorantStreamValues values;
    TVorantValueListWriter writer(values);
    // The same string objects go in three times, so from the second round on the writer meets
    // strings it has already taken or refused.
    for (int round = 0; round < 3; ++round) {
        EXPECT_THROW(writer.WriteStr(tooLong), EWriteError) << round;
        writer.WriteStr(loneSurrogate);
        // A name without a hint must equal one written by WriteStr, which is what the byte writer
        // uses for it.
        writer.WriteName(plain, nullptr);
        byteWriter.WriteStr(loneSurrogate);
        byteWriter.WriteStr(plain);
    }
    bytes.SetPosition(0);
    TVorantReader byteReader(bytes);
    TVorantValueListReader reader(values);
    // Three rounds of two accepted names give six. The refused name must have left nothing in the
    // list, or the names would no longer line up with those from the bytes.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(reader.ReadStr(), byteReader.ReadStr()) << i;
}

TEST(VorantValueListWriter, ANameWithAHintReadsAsAPlainNameAndGivesItsHintBack)
{
    // Only the addresses of these entries matter, as hints to be handed back; their contents are
    // not looked at.
    const int entries[2] = {};
    TVorantStreamValues plain;
    TVorantStreamValues hinted;
    {
        TVorantValueListWriter writer(plain);
        writer.WriteStr(QStringLiteral("Name"));
        writer.WriteStr(QStringLiteral("Count"));
    }
    {
        TVorantValueListWriter writer(hinted);
        writer.WriteName(QStringLiteral("Name"), &entries[1]);
        writer.WriteName(QStringLiteral("Count"), nullptr);
        // A hint does not exempt a name from the length limit: 256 one-byte letters are refused.
        // The size check below also shows that nothing was added for it.
        EXPECT_THROW(writer.WriteName(QString(256, QLatin1Char('n')), &entries[0]), EWriteError);
    }
    ASSERT_EQ(hinted.size(), plain.size());
    TVorantValueListReader asPlain(hinted);
    EXPECT_EQ(asPlain.ReadStr(), QStringLiteral("Name"));
    EXPECT_EQ(asPlain.ReadStr(), QStringLiteral("Count"));
    TVorantValueListReader reader(hinted);
    const void *hint = nullptr;
    EXPECT_EQ(reader.ReadName(hint), QStringLiteral("Name"));
    // The variable now holds an address, so the next read has to set it back to null for the name
    // written without a hint, and not just leave it.
    EXPECT_EQ(hint, &entries[1]);
    EXPECT_EQ(reader.ReadName(hint), QStringLiteral("Count"));
    EXPECT_EQ(hint, nullptr);
    // Where no name stands, the read fails as ReadStr's does.
    TVorantStreamValues number;
    // The temporary writer is gone after this statement, while the value it wrote stays in the
    // list.
    TVorantValueListWriter(number).WriteInteger(7);
    TVorantValueListReader onNumber(number);
    EXPECT_THROW(onNumber.ReadName(hint), EReadError);
}

TEST(VorantValueListWriter, EqualTextsShareTheFirstOnesCharactersAndKeepTheirCodes)
{
    TVorantStreamValues values;
    TVorantValueListWriter writer(values);
    const QString ascii = QStringLiteral("TTable0001");
    const QString accented = QStringLiteral("Perch\u00E9");
    const QString wide = QStringLiteral("\u4E2D\u6587");
    // Each text goes in twice, and each time as a new string built from the characters. Equal
    // addresses in the list can then only come from the writer and not from Qt's own sharing
    // between copies of a string.
    for (const QString &text : {ascii, accented, wide, QString(), QString(300, QLatin1Char('x'))})
        for (int copy = 0; copy < 2; ++copy)
            writer.WriteString(QString(text.constData(), text.size()));
    ASSERT_EQ(values.size(), 10u);
    // One code per pair of values, found by i / 2. "Perché" takes 7 bytes in UTF-8 against 12 in
    // UTF-16, and the two ideographs take 6 against 4, which goes with the narrow code for the
    // first and the wide one for the second. The empty text is expected as wide, and 300
    // characters need the long form.
    const TValueType codes[] = {vaString, vaUTF8String, vaWString, vaWString, vaLString};
    for (std::size_t i = 0; i < values.size(); i += 2) {
        EXPECT_EQ(values[i].Value, codes[i / 2]) << i;
        EXPECT_EQ(values[i + 1].Value, codes[i / 2]) << i;
        EXPECT_EQ(values[i + 1].Text, values[i].Text) << i;
    }
    // Texts up to the limit share; longer ones are kept as given.
    for (std::size_t i : {0u, 2u, 4u})
        EXPECT_EQ(values[i + 1].Text.constData(), values[i].Text.constData()) << i;
    // Values 8 and 9 are the two texts of 300 characters, equal in content but with characters of
    // their own.
    EXPECT_NE(values[9].Text.constData(), values[8].Text.constData());
}

TEST(VorantValueListWriter, TextsShareAcrossTheTablesGrowthAndNotAcrossWriters)
{
    // Thousands of different texts, then each again: the second of each shares the first
    // one's characters, however far the table grew in between.
    constexpr int TextCount = 5000;
    TVorantStreamValues values;
    {
        TVorantValueListWriter writer(values);
        for (int copy = 0; copy < 2; ++copy)
            for (int i = 0; i < TextCount; ++i)
                writer.WriteString(QStringLiteral("Text %1").arg(i));
    }
    ASSERT_EQ(values.size(), std::size_t(2 * TextCount));
    // The second copy of text i stands TextCount places after the first, so value 5007 must point
    // to the characters of value 7. The assertions stop at the first mismatch and do not report
    // thousands.
    for (int i = 0; i < TextCount; ++i) {
        ASSERT_EQ(values[i].Text, QStringLiteral("Text %1").arg(i)) << i;
        ASSERT_EQ(values[TextCount + i].Text.constData(), values[i].Text.constData()) << i;
    }
    // A later writer on the thread starts empty: its texts are its own.
    TVorantStreamValues later;
    TVorantValueListWriter writer(later);
    writer.WriteString(QStringLiteral("Text 7"));
    EXPECT_EQ(later[0].Text, QStringLiteral("Text 7"));
    // The earlier list is still alive and holds its characters, so an equal address could not come
    // from memory freed and used again.
    EXPECT_NE(later[0].Text.constData(), values[7].Text.constData());
}

TEST(VorantValueListWriter, AKeptTableSharesTextsAcrossWritersAndStartsAnewPastItsLimit)
{
    // Writers through one kept table share the texts of the writers before them; past its
    // limit the table starts anew, and a text met again is shared from then on.
    constexpr std::size_t Limit = 64;
    TVorantSharedTexts texts(Limit);
    TVorantStreamValues first;
    TVorantStreamValues second;
    // Each of these writers lasts for one statement. What links them is the table handed to both,
    // so the equal addresses below must come from it.
    TVorantValueListWriter(first, &texts).WriteText(u"Carattere");
    TVorantValueListWriter(second, &texts).WriteText(u"Carattere");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Text, QStringLiteral("Carattere"));
    EXPECT_EQ(second[0].Text.constData(), first[0].Text.constData());

    TVorantStreamValues many;
    {
        TVorantValueListWriter writer(many, &texts);
        // Writes 256 different texts through a table limited to 64, enough to push out the text
        // shared before.
        for (std::size_t i = 0; i < 4 * Limit; ++i)
            writer.WriteString(QStringLiteral("Text %1").arg(i));
    }
    TVorantStreamValues after;
    {
        TVorantValueListWriter writer(after, &texts);
        writer.WriteText(u"Carattere");
        writer.WriteText(u"Carattere");
    }
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].Text, QStringLiteral("Carattere"));
    // The first list still holds the old characters, so the different address means that the table
    // had dropped the text and made it again. The second write in this list then shares the new
    // one.
    EXPECT_NE(after[0].Text.constData(), first[0].Text.constData());
    EXPECT_EQ(after[1].Text.constData(), after[0].Text.constData());
    // Values written before the table started anew must keep their texts, although the table no
    // longer holds them.
    for (std::size_t i = 0; i < many.size(); ++i)
        ASSERT_EQ(many[i].Text, QStringLiteral("Text %1").arg(i)) << i;
}

TEST(VorantValueListWriter, TextsReadInPlaceAreWrittenAsTheirStringsAre)
{
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    // Both texts hold half a surrogate pair, one among narrow characters and one after wide ones,
    // so a view and a string are compared on malformed text in either setting.
    const QString wideWithLoneSurrogate = QString(4, QChar(0x4E2D)) + QChar(0xDC00);
    const QString texts[] = {QString(),
                             QStringLiteral("TTable0001"),
                             QStringLiteral("Perch\u00E9"),
                             QStringLiteral("\u4E2D\u6587"),
                             loneSurrogate,
                             wideWithLoneSurrogate,
                             QString(256, QLatin1Char('y')),
                             QString(300, QLatin1Char('x'))};
    for (const QString &text : texts) {
        TVorantStreamValues asString;
        TVorantStreamValues inPlace;
        {
            TVorantValueListWriter writer(asString);
            writer.WriteString(text);
        }
        TVorantValueListWriter writer(inPlace);
        writer.WriteText(text);
        // An equal text met again, as a string, shares the characters the view made.
        writer.WriteString(QString(text.constData(), text.size()));
        ASSERT_EQ(inPlace.size(), 2u);
        EXPECT_EQ(inPlace[0].Value, asString[0].Value) << text.size();
        EXPECT_EQ(inPlace[0].Text, asString[0].Text) << text.size();
        // Qt counts a null string and an empty one as equal, so the comparison above would miss a
        // difference between them.
        EXPECT_EQ(inPlace[0].Text.isNull(), asString[0].Text.isNull()) << text.size();
        // Sharing is expected up to 256 characters, and the text of exactly 256 tests that edge.
        // The empty text and the one of 300 are left out.
        if (!text.isEmpty() && text.size() <= 256)
            EXPECT_EQ(inPlace[1].Text.constData(), inPlace[0].Text.constData()) << text.size();
    }
}
