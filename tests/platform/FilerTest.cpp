/*
 * Fixes the binary layout that TWriter produces and TReader takes back, down to single bytes.
 * Values begin with a code byte; a property is a short string with its name followed by a value,
 * and a zero byte ends the list. Tests write through a callback into a memory stream, then give
 * the bytes, or handmade ones, to a new reader. Comparing the stream's position with its size
 * shows whether a read stopped exactly at the end. The later tests feed cut, malformed and too
 * deeply nested input.
 */
#include "Filer.h"
#include "PropertyFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Blanks only group the bytes for the eye: "02 7F" gives the two bytes 02 and 7F.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The bytes are taken while the writer still exists, so whatever the callback writes must have
// reached the stream by the time it returns.
QByteArray Written(const std::function<void(TWriter &)> &write)
{
    TMemoryStream stream;
    TWriter writer(stream);
    write(writer);
    return stream.Bytes();
}

// Walks a property list without knowing the types: it reads a name, skips the value and goes on to
// the ending zero. The bytes must hold that zero, so callers write a list end after the
// properties. EndOfList only looks at the byte and leaves it in place.
QStringList PropertyNames(const QByteArray &bytes)
{
    TMemoryStream stream(bytes);
    TReader reader(stream);
    QStringList names;
    while (!reader.EndOfList()) {
        names.append(reader.ReadStr());
        reader.SkipValue();
    }
    return names;
}

// Gives the fields values that differ from those of a new sample, so a property lost on the way
// shows up. The returned pointer is the argument itself; the caller keeps the object.
TSample *FilledSample(TSample &sample)
{
    sample.Count = 7;
    // Needs more than 32 bits, so the value takes the eight-byte integer layout.
    sample.Big = 5000000000LL;
    sample.Active = true;
    sample.Color = TSample::clBlue;
    sample.Options = TSample::opBold | TSample::opUnderline;
    sample.Ratio = 1.5;
    sample.Price = Currency::FromRaw(12345);
    sample.Born = EncodeDateTime(2024, 3, 5, 10, 30, 15, 123);
    sample.Text = QStringLiteral("h\u00E9llo");
    sample.Shade = TestKinds::shDark;
    sample.Data = QByteArray("\x01\x02", 2);
    sample.Initial = QChar(0x00C9);
    // Set so that a test can show this field does not travel: it must be missing from the names
    // and empty after reading.
    sample.Hidden = QStringLiteral("not stored");
    return &sample;
}

} // namespace

TEST(Filer, ValuesHaveTheirCodesAndSmallestLayoutAndReadBackEqual)
{
    using Write = std::function<void(TWriter &)>;
    using Check = std::function<void(TReader &)>;
    // The bytes are compared first and then read back by check, which must consume all of them.
    struct Case { const char *what; Write write; QByteArray bytes; Check check; };
    const QString cjk = QStringLiteral("\u4E2D\u6587");
    // Too long for the one-byte length of code 06, so it gets code 0C with a four-byte length: 300
    // is 0x012C, stored low byte first as 2C 01 00 00.
    const QString ascii300(300, QLatin1Char('a'));
    // Integers take the smallest size that holds them, low byte first: 127 fits one byte, 128
    // needs two (80 00), and 70000 is 0x11170, so four (70 11 01 00). The float has ten bytes: for
    // 1.0 the mantissa's top bit is the 80 and the exponent is 3FFF. The identifier "TRUE" is
    // written as the code for true and therefore reads back as "True". A set is a row of short
    // strings closed by an empty one.
    const Case cases[] = {
        {"127", [](TWriter &w) { w.WriteInteger(127); }, Hex("02 7F"), [](TReader &r) { EXPECT_EQ(r.ReadInteger(), 127); }},
        {"128", [](TWriter &w) { w.WriteInteger(128); }, Hex("03 80 00"), [](TReader &r) { EXPECT_EQ(r.ReadInteger(), 128); }},
        {"-129", [](TWriter &w) { w.WriteInteger(-129); }, Hex("03 7F FF"), [](TReader &r) { EXPECT_EQ(r.ReadInteger(), -129); }},
        {"70000", [](TWriter &w) { w.WriteInteger(70000); }, Hex("04 70 11 01 00"), [](TReader &r) { EXPECT_EQ(r.ReadInteger(), 70000); }},
        {"5e9", [](TWriter &w) { w.WriteInteger(5000000000LL); }, Hex("13 00 F2 05 2A 01 00 00 00"),
         [](TReader &r) { EXPECT_EQ(r.ReadInt64(), 5000000000LL); }},
        {"abc", [](TWriter &w) { w.WriteString(QStringLiteral("abc")); }, Hex("06 03 61 62 63"),
         [](TReader &r) { EXPECT_EQ(r.ReadString(), QStringLiteral("abc")); }},
        {"h\u00E9llo", [](TWriter &w) { w.WriteString(QStringLiteral("h\u00E9llo")); }, Hex("14 06 00 00 00 68 C3 A9 6C 6C 6F"),
         [](TReader &r) { EXPECT_EQ(r.ReadString(), QStringLiteral("h\u00E9llo")); }},
        {"cjk", [cjk](TWriter &w) { w.WriteString(cjk); }, Hex("12 02 00 00 00 2D 4E 87 65"),
         [cjk](TReader &r) { EXPECT_EQ(r.ReadString(), cjk); }},
        {"empty", [](TWriter &w) { w.WriteString(QString()); }, Hex("12 00 00 00 00"),
         [](TReader &r) { EXPECT_EQ(r.ReadString(), QString()); }},
        {"300 ascii", [ascii300](TWriter &w) { w.WriteString(ascii300); }, Hex("0C 2C 01 00 00") + QByteArray(300, 'a'),
         [ascii300](TReader &r) { EXPECT_EQ(r.ReadString(), ascii300); }},
        {"1.0", [](TWriter &w) { w.WriteFloat(1.0); }, Hex("05 00 00 00 00 00 00 00 80 FF 3F"),
         [](TReader &r) { EXPECT_EQ(r.ReadFloat(), 1.0); }},
        {"currency", [](TWriter &w) { w.WriteCurrency(Currency::FromRaw(15000)); }, Hex("10 98 3A 00 00 00 00 00 00"),
         [](TReader &r) { EXPECT_EQ(r.ReadCurrency(), Currency::FromRaw(15000)); }},
        {"date", [](TWriter &w) { w.WriteDate(TDateTime(2.5)); }, Hex("11 00 00 00 00 00 00 04 40"),
         [](TReader &r) { EXPECT_EQ(r.ReadDate().Value, 2.5); }},
        {"booleans", [](TWriter &w) { w.WriteBoolean(false); w.WriteBoolean(true); }, Hex("08 09"),
         [](TReader &r) { EXPECT_FALSE(r.ReadBoolean()); EXPECT_TRUE(r.ReadBoolean()); }},
        {"ident", [](TWriter &w) { w.WriteIdent(QStringLiteral("clRed")); w.WriteIdent(QStringLiteral("TRUE")); },
         Hex("07 05 63 6C 52 65 64 09"),
         [](TReader &r) { EXPECT_EQ(r.ReadIdent(), QStringLiteral("clRed")); EXPECT_EQ(r.ReadIdent(), QStringLiteral("True")); }},
        {"set", [](TWriter &w) { w.WriteSet({QStringLiteral("a"), QStringLiteral("bc")}); }, Hex("0B 01 61 02 62 63 00"),
         [](TReader &r) { EXPECT_EQ(r.ReadSet(), (QStringList{QStringLiteral("a"), QStringLiteral("bc")})); }},
        {"binary", [](TWriter &w) { w.WriteBinary(QByteArray("\xFF\x00", 2)); }, Hex("0A 02 00 00 00 FF 00"),
         [](TReader &r) { EXPECT_EQ(r.ReadBinary(), QByteArray("\xFF\x00", 2)); }},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = Written(c.write);
        // Comparing hex text makes a failure show the differing bytes.
        EXPECT_EQ(bytes.toHex(' '), c.bytes.toHex(' ')) << c.what;
        TMemoryStream stream(bytes);
        TReader reader(stream);
        c.check(reader);
        // A value that leaves bytes behind would put the reader out of step with whatever follows.
        EXPECT_EQ(stream.Position(), stream.Size()) << c.what;
    }
}

TEST(Filer, ShortStringOverTwoHundredFiftyFiveBytesRaisesNamingIt)
{
    const QString fits(255, QLatin1Char('x'));
    // One length byte plus 255 characters makes 256.
    EXPECT_EQ(Written([&](TWriter &w) { w.WriteStr(fits); }).size(), 256);
    // The limit counts encoded bytes, not characters: 128 times a two-byte character is 256, one
    // over.
    const QString tooLong = QString(128, QChar(0x00E9));
    try {
        Written([&](TWriter &w) { w.WriteStr(tooLong); });
        FAIL() << "no error";
    } catch (const EWriteError &error) {
        EXPECT_TRUE(error.Message().contains(tooLong));
    }
}

TEST(Filer, SingleByteStringsThatAreNoUtf8ReadAsWindows1252)
{
    // E9 80 is no complete UTF-8 sequence, so both bytes are read as Windows-1252, and so is the
    // lone E8 after code 0C. The next 01 E8 is a bare short string without a value code, which is
    // why ReadStr reads it. Code 14 holds real UTF-8: C3 A9 is one character.
    TMemoryStream stream(Hex("06 02 E9 80 0C 01000000 E8 01 E8 14 02000000 C3A9"));
    TReader reader(stream);
    EXPECT_EQ(reader.ReadString(), QStringLiteral("\u00E9\u20AC"));
    EXPECT_EQ(reader.ReadString(), QStringLiteral("\u00E8"));
    EXPECT_EQ(reader.ReadStr(), QStringLiteral("\u00E8"));
    EXPECT_EQ(reader.ReadString(), QStringLiteral("\u00E9"));
}

TEST(Filer, WritesTextsWhenNotEmptyDefaultsWhenTheyDifferAndTheRestAlways)
{
    TSample sample;
    const auto propertiesOf = [](const TSample &s) {
        // The list end is added for PropertyNames, which reads until it finds one.
        return PropertyNames(Written([&](TWriter &w) { w.WriteProperties(&s); w.WriteListEnd(); }));
    };
    // A new sample still writes the properties that have no default to compare with, even when
    // they were not touched. Count, Color, Options and Shade are left out, and so are the empty
    // Text and Data.
    EXPECT_EQ(propertiesOf(sample),
              (QStringList{QStringLiteral("Big"), QStringLiteral("Active"), QStringLiteral("Ratio"),
                           QStringLiteral("Price"), QStringLiteral("Born"), QStringLiteral("Initial")}));
    FilledSample(sample);
    EXPECT_EQ(propertiesOf(sample),
              (QStringList{QStringLiteral("Count"), QStringLiteral("Big"), QStringLiteral("Active"),
                           QStringLiteral("Color"), QStringLiteral("Options"), QStringLiteral("Ratio"),
                           QStringLiteral("Price"), QStringLiteral("Born"), QStringLiteral("Text"),
                           QStringLiteral("Shade"), QStringLiteral("Data"), QStringLiteral("Initial")}));
}

TEST(Filer, PropertiesReadBackEqual)
{
    TSample source;
    FilledSample(source);
    TMemoryStream stream(Written([&](TWriter &w) { w.WriteProperties(&source); w.WriteListEnd(); }));
    TSample target;
    TReader reader(stream);
    reader.ReadProperties(&target);
    // ReadProperties stops in front of the ending zero, so the caller has to take it before the
    // position can match the size.
    reader.ReadListEnd();
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(target.Count, source.Count);
    EXPECT_EQ(target.Big, source.Big);
    EXPECT_EQ(target.Active, source.Active);
    EXPECT_EQ(target.Color, source.Color);
    EXPECT_EQ(target.Options, source.Options);
    EXPECT_EQ(target.Ratio, source.Ratio);
    EXPECT_EQ(target.Price, source.Price);
    EXPECT_EQ(target.Born.Value, source.Born.Value);
    EXPECT_EQ(target.Text, source.Text);
    EXPECT_EQ(target.Shade, source.Shade);
    EXPECT_EQ(target.Data, source.Data);
    EXPECT_EQ(target.Initial, source.Initial);
    EXPECT_EQ(target.Hidden, QString());
}

TEST(Filer, CollectionsAndHeldObjectsTravelWithTheirHolder)
{
    RegisterClass<TSampleItem>();
    TSampleHolder source;
    source.Title = QStringLiteral("holder");
    // The items are filled differently, one with a caption and one with a value, so a swapped
    // order is noticed.
    qobject_cast<TSampleItem *>(source.Items()->Add())->Caption = QStringLiteral("one");
    qobject_cast<TSampleItem *>(source.Items()->Add())->Value = 2;
    source.Inner()->Count = 3;
    const QByteArray bytes = Written([&](TWriter &w) { w.WriteProperties(&source); w.WriteListEnd(); });
    // A held object has no block of its own: its properties are written in the holder's list under
    // a dotted name.
    EXPECT_TRUE(PropertyNames(bytes).contains(QStringLiteral("Inner.Count")));

    TSampleHolder target;
    // Three items stand in the target and two are stored. The count of 2 below proves that reading
    // replaces the items; appending would give 5 and overwriting in place 3.
    target.Items()->Add();
    target.Items()->Add();
    target.Items()->Add();
    TMemoryStream stream(bytes);
    TReader reader(stream);
    reader.ReadProperties(&target);
    EXPECT_EQ(target.Title, QStringLiteral("holder"));
    ASSERT_EQ(target.Items()->Count(), 2);
    EXPECT_EQ(target.Items()->ItemsAs<TSampleItem>(0)->Caption, QStringLiteral("one"));
    EXPECT_EQ(target.Items()->ItemsAs<TSampleItem>(1)->Value, 2);
    EXPECT_EQ(target.Inner()->Count, 3);
}

TEST(Filer, UnknownPropertyRaisesUnlessTheErrorHandlerSkipsIt)
{
    // Two properties in a row: "Nope" with the string "x", then "Count" with the integer 5. There
    // is no list end, as ReadProperty takes one property per call.
    const QByteArray bytes = Hex("04 4E 6F 70 65 06 01 78 05 43 6F 75 6E 74 02 05");
    TSample sample;
    {
        TMemoryStream stream(bytes);
        TReader reader(stream);
        try {
            reader.ReadProperty(&sample);
            FAIL() << "no error";
        } catch (const EReadError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Property Nope does not exist"));
        }
    }
    // The failed attempt left its stream part of the way through, so the second one starts on a
    // new stream.
    TMemoryStream stream(bytes);
    TReader reader(stream);
    // Marking the error as handled makes the reader skip the value as well. Otherwise the next
    // call would take the string's code 06 for the length of a name and never reach Count.
    reader.OnError = [](TReader &, const QString &, bool &handled) { handled = true; };
    reader.ReadProperty(&sample);
    reader.ReadProperty(&sample);
    EXPECT_EQ(sample.Count, 5);
}

TEST(Filer, EndOfListAcceptsNamesWhoseLengthIsNoValueCode)
{
    // The length byte of this name is 0F, which is no value code. EndOfList must therefore look
    // just for zero and not judge the byte as a value, or a valid list would fail here.
    const QByteArray name(15, 'N');
    TMemoryStream stream(QByteArray(1, char(name.size())) + name + Hex("02 05 00"));
    TReader reader(stream);
    // The name belongs to no property of the sample; the handler lets the reader pass over its
    // value.
    reader.OnError = [](TReader &, const QString &, bool &handled) { handled = true; };
    TSample sample;
    reader.ReadProperties(&sample);
    reader.ReadListEnd();
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(Filer, SkipValueStopsExactlyBehindEveryKindOfValue)
{
    RegisterClass<TSampleItem>();
    TSampleHolder holder;
    holder.Items()->Add();
    // The inner sample brings most kinds of value into the stream, and the added item makes the
    // collection non-empty.
    FilledSample(*holder.Inner());
    TMemoryStream stream(Written([&](TWriter &w) {
        w.WriteProperties(&holder);
        w.WriteListEnd();
        // A list with an identifier and an empty set follows the properties. The single SkipValue
        // at the end must pass over the whole of it, including its end mark.
        w.WriteListBegin();
        w.WriteIdent(QStringLiteral("x"));
        w.WriteSet({});
        w.WriteListEnd();
    }));
    TReader reader(stream);
    while (!reader.EndOfList()) {
        reader.ReadStr();
        reader.SkipValue();
    }
    reader.ReadListEnd();
    reader.SkipValue();
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(Filer, MalformedInputRaisesReadErrorWithoutReadingPastTheEnd)
{
    struct Case { const char *what; QByteArray bytes; };
    // Lengths are checked against what is left: FF FF FF 7F claims 2147483647 bytes where two
    // follow, FF FF FF FF reads as -1, and 10 00 00 00 claims 16 characters, so 32 bytes, where
    // there are two.
    const Case cases[] = {
        {"unknown code", Hex("0F 00")},
        {"length beyond the end", Hex("0C FF FF FF 7F 41 42")},
        {"negative length", Hex("0A FF FF FF FF")},
        {"character count beyond the end", Hex("12 10 00 00 00 41 00")},
        {"short string cut", Hex("06 05 41")},
        {"integer cut", Hex("04 01 02")},
        {"set without end", Hex("0B 01 61")},
    };
    for (const Case &c : cases) {
        TMemoryStream stream(c.bytes);
        TReader reader(stream);
        EXPECT_THROW(reader.SkipValue(), EReadError) << c.what;
        // Also after the error the position must not lie behind the end.
        EXPECT_LE(stream.Position(), stream.Size()) << c.what;
    }
}

TEST(Filer, PropertiesCutAtEveryLengthEitherReadOrRaise)
{
    RegisterClass<TSampleItem>();
    TSampleHolder holder;
    holder.Items()->Add();
    FilledSample(*holder.Inner());
    const QByteArray bytes = Written([&](TWriter &w) { w.WriteProperties(&holder); w.WriteListEnd(); });
    // The range includes the full size, so the complete bytes are tried too. That is the one
    // length that may succeed: any shorter one lacks at least the ending zero.
    for (int length = 0; length <= bytes.size(); ++length) {
        TMemoryStream stream(bytes.left(length));
        TReader reader(stream);
        // A new target for each length keeps half-read content from one round out of the next.
        TSampleHolder target;
        try {
            reader.ReadProperties(&target);
            reader.ReadListEnd();
            EXPECT_EQ(length, bytes.size());
        } catch (const Exception &) {
            EXPECT_LT(length, bytes.size());
        }
        EXPECT_LE(stream.Position(), stream.Size());
    }
}

TEST(Filer, NestingBeyondTheLimitIsRefused)
{
    // The beginnings and the ends balance, so the input is well formed and its depth is the one
    // reason left to refuse it.
    TMemoryStream stream(QByteArray(TReader::MaxNesting + 10, char(vaList)) + QByteArray(TReader::MaxNesting + 10, '\0'));
    TReader reader(stream);
    EXPECT_THROW(reader.SkipValue(), EReadError);
}

namespace {

// Every step of reading the bytes as values: its answer or its error, and the position
// after it; a step that fails goes on with the next, as a caller catching errors would.
QStringList ReadingLog(TStream &stream)
{
    TReader reader(stream);
    QStringList log;
    const auto step = [&](const char *what, const std::function<QString()> &read) {
        try {
            // The arg call with several arguments replaces the places in one pass, so a "%1"
            // inside the text that was read stays as it is.
            log << QStringLiteral("%1 %2").arg(QLatin1String(what), read());
        } catch (const Exception &error) {
            log << QStringLiteral("%1 ! %2: %3").arg(QLatin1String(what), error.ClassName(), error.Message());
        }
        log << QString::number(stream.Position());
    };
    // A step can fail without moving on, so the position alone might never reach the end; the six
    // rounds bound the loop.
    for (int round = 0; round < 6 && stream.Position() < stream.Size(); ++round) {
        step("end", [&] { return QString::number(reader.EndOfList()); });
        step("next", [&] { return ValueTypeName(reader.NextValue()); });
        step("string", [&] { return reader.ReadString(); });
        step("integer", [&] { return QString::number(reader.ReadInt64()); });
        step("name", [&] { return reader.ReadStr(); });
        step("binary", [&] { return QString::fromLatin1(reader.ReadBinary().toHex()); });
        step("skip", [&] { reader.SkipValue(); return QString(); });
    }
    return log;
}

} // namespace

TEST(Filer, APlainMemoryStreamReadsAndWritesAsAnyOtherStream)
{
    // Values, cut values, unknown codes and lengths beyond the end.
    const QByteArray cases[] = {
        Hex("06 03 41 42 43 02 05 00"),
        Hex("0C 02 00 00 00 C3 A9 13 01 00 00 00 00 00 00 00"),
        Hex("12 02 00 00 00 41 00 42 00 0A 02 00 00 00 01 02"),
        Hex("0F 00 06 01"),
        Hex("0C FF FF FF 7F 41 42"),
        Hex("0A FF FF FF FF"),
        Hex("04 01 02"),
        Hex("05 41"),
        Hex("01 02 07 00 00"),
        Hex("00"),
        QByteArray(),
    };
    for (const QByteArray &bytes : cases) {
        TMemoryStream memory(bytes);
        // A descendant of the memory stream takes the general way through the stream.
        TStringStream other;
        // Writing leaves the position behind the bytes, so it goes back to the start before
        // reading.
        other.WriteBytes(bytes);
        other.SetPosition(0);
        // Equal logs mean the same values, the same error classes and messages, and the same
        // position after each step.
        EXPECT_EQ(ReadingLog(memory), ReadingLog(other)) << bytes.toHex().constData();
    }
    const auto write = [](TStream &stream) {
        // Writing starts inside existing content: 300 takes the three bytes at positions 2 to 4,
        // and the string then overwrites the last "x" and grows the stream. Both the overwriting
        // and the growing are compared this way.
        stream.WriteBytes(QByteArray("xxxxxx"));
        stream.SetPosition(2);
        TWriter writer(stream);
        writer.WriteInteger(300);
        writer.WriteString(QStringLiteral("h\u00E9llo"));
        writer.WriteStr(QStringLiteral("Name"));
    };
    TMemoryStream memory;
    TStringStream other;
    write(memory);
    write(other);
    EXPECT_EQ(memory.Bytes(), other.Bytes());
    EXPECT_EQ(memory.Position(), other.Position());
}
