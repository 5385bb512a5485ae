/*
 * Exercises the binary stream layer by writing fixture objects into memory, a resource entry or a
 * file and reading them back. Two helpers carry much of the work: one turns an object into its
 * record bytes, the other rebuilds an object from such bytes and insists that nothing is left
 * over. Several tests compare against literal bytes, so a change of the stored format shows up
 * even when reading and writing still agree with one another. A stream has a single position
 * shared by writing and reading, which is why the tests rewind before they read back what they
 * wrote.
 */
#include "StreamFixtures.h"
#include "VorantStreams.h"

#include "ResourceStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Blanks are removed first, so callers can group the digits by field: "02 5831" becomes the three
// bytes 02, 58 and 31.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The wrapper is a temporary that ends with its own statement, while the memory stream lives on,
// so the bytes are taken after the wrapper is gone. Errors raised while writing pass through to
// the caller, which the tests for unstreamable classes depend on.
QByteArray Binary(TPersistent *object)
{
    TMemoryStream stream;
    TVorantStream(&stream).WriteObject(object);
    return stream.Bytes();
}

// Passing nullptr lets the reader create the object from the class name in the record, and the
// caller then owns it. A record of a class other than T gives a null result, so check the pointer
// before using it. The position check catches a reader that stops early or runs past the record.
template <typename T>
std::unique_ptr<T> ReadAs(const QByteArray &bytes)
{
    TMemoryStream stream(bytes);
    TVorantStream vorantStream(&stream);
    std::unique_ptr<TPersistent> read(vorantStream.ReadObject(nullptr));
    EXPECT_EQ(stream.Position(), stream.Size());
    return std::unique_ptr<T>(qobject_cast<T *>(read.release()));
}

// Walks both trees in step and calls itself for the single child and for the list. A failed ASSERT
// leaves just the current call, so the levels above go on comparing their remaining fields.
void ExpectSameFoo(const TFoo &actual, const TFoo &expected)
{
    EXPECT_EQ(actual.Id, expected.Id);
    EXPECT_EQ(actual.Name, expected.Name);
    EXPECT_EQ(actual.Count, expected.Count);
    EXPECT_EQ(actual.Amount, expected.Amount);
    EXPECT_EQ(actual.Price, expected.Price);
    EXPECT_EQ(actual.Active, expected.Active);
    EXPECT_EQ(actual.Born.has_value(), expected.Born.has_value());
    // A difference in presence has already been reported above; the values may be read only when
    // both sides have one.
    if (actual.Born && expected.Born) {
        EXPECT_EQ(actual.Born->Value, expected.Born->Value);
    }
    EXPECT_EQ(actual.Data, expected.Data);
    // Has to stop this call on a mismatch, because the lines below dereference both children once
    // the actual one exists.
    ASSERT_EQ(bool(actual.Child), bool(expected.Child));
    if (actual.Child)
        ExpectSameFoo(*actual.Child, *expected.Child);
    // Equal sizes are a precondition of the loop, which uses one index for both lists.
    ASSERT_EQ(actual.Children.size(), expected.Children.size());
    for (size_t i = 0; i < actual.Children.size(); ++i)
        ExpectSameFoo(*actual.Children[i], *expected.Children[i]);
}

} // namespace

// Names and texts carry their length in front: 04 precedes the four letters of TFoo, 02 precedes
// X1, and the property Name is followed by 06, 03 and the three letters of abc. Two zero bytes
// close the record.
TEST(VorantStreams, ObjectRecordIsClassNameContentAndEndMarker)
{
    TFoo foo;
    foo.Id = QStringLiteral("X1");
    foo.Name = QStringLiteral("abc");
    EXPECT_EQ(Binary(&foo).toHex(' '), Hex("04 54466F6F 02 5831 04 4E616D65 06 03 616263 00 00").toHex(' '));
    // An object with nothing set still writes its class name and a zero length for the empty Id.
    // Properties left at their initial values do not appear, so three zero bytes follow the name.
    TFoo empty;
    EXPECT_EQ(Binary(&empty), Hex("04 54466F6F 00 00 00"));
}

TEST(VorantStreams, PersistentContentOfEveryKindReadsBackEqual)
{
    const std::unique_ptr<TFoo> foo = MakeFullFoo();
    const std::unique_ptr<TFoo> back = ReadAs<TFoo>(Binary(foo.get()));
    ASSERT_TRUE(back);
    ExpectSameFoo(*back, *foo);
}

// Reading into an existing collection has to replace its items. The target starts with three and
// must end with the two that were written, not with five.
TEST(VorantStreams, NamedCollectionReadsItsItemsIntoItselfAfterEmptyingIt)
{
    TVorantCollection items(&TFooItem::staticMetaObject);
    FillItems(items);
    const QByteArray bytes = Binary(&items);
    // The length bytes match the names behind them: 0x11 is 17 for TVorantCollection and 0x08 is 8
    // for TFooItem. The item class is therefore stored ahead of the items.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x11TVorantCollection\x08TFooItem\x04Name")));
    // The explicit size of 4 is needed, because without it the literal would end at its first zero
    // byte and the check would compare with an empty array.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\0\0\0\0", 4)));

    TVorantCollection target(&TFooItem::staticMetaObject);
    target.Add();
    target.Add();
    target.Add();
    TMemoryStream stream(bytes);
    // Getting the same pointer back shows that no second object was made, so there is nothing here
    // for the caller to delete.
    EXPECT_EQ(VorantReadObjectFromStream(&stream, &target), &target);
    ASSERT_EQ(target.Count(), 2);
    const auto *first = target.ItemsAs<TFooItem>(0);
    EXPECT_EQ(first->Name(), QStringLiteral("First"));
    EXPECT_EQ(first->Count, 300);
    EXPECT_EQ(first->Color, TFooItem::clBlue);
    EXPECT_TRUE(first->Active);
    EXPECT_EQ(first->Caption, QStringLiteral("h\u00E9llo & <you>"));
    EXPECT_EQ(first->Ratio, 1.5);
    EXPECT_EQ(first->Price, Currency::FromRaw(15000));
    EXPECT_EQ(first->Options, TFooItem::opBold | TFooItem::opUnderline);
    EXPECT_EQ(first->Born.Value, items.ItemsAs<TFooItem>(0)->Born.Value);
    EXPECT_EQ(target.ItemsAs<TFooItem>(1)->Ratio, -0.25);
    EXPECT_EQ(stream.Position(), stream.Size());
}

// Covers three refusals: a name that is not registered, a record whose class differs from the
// object to fill, and a registered class that cannot be streamed. The message text is compared in
// full, so rewording an error means changing this table too.
TEST(VorantStreams, ClassesMustBeRegisteredExpectedAndStreamable)
{
    TFoo foo;
    TBar bar;
    TPlain plain;
    struct Case { QByteArray bytes; TPersistent *into; QString message; };
    const Case cases[] = {
        {Hex("05 544E6F7065 00 00 00"), nullptr, QStringLiteral("Class TNope not found")},
        {Binary(&bar), &foo, QStringLiteral("Classe TBar inattesa. Prevista classe TFoo")},
        {Hex("06 54506C61696E 00"), nullptr, QStringLiteral("La classe TPlain non \u00E8 serializzabile: ")},
    };
    for (const Case &c : cases) {
        TMemoryStream stream(c.bytes);
        try {
            VorantReadObjectFromStream(&stream, c.into);
            // Records the failure without returning, so the remaining cases still run.
            ADD_FAILURE() << c.message.toStdString();
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
    // Lookup by name ignores letter case.
    EXPECT_EQ(FindClass(QStringLiteral("tfoo")), &TFoo::staticMetaObject);
    // The refusal also holds when writing, before there is any record to read.
    EXPECT_THROW(Binary(&plain), EVorantStreamError);
    // The loop above catches the base Exception class; this checks that a class mismatch raises
    // the more specific type.
    EXPECT_THROW(
        { TMemoryStream stream(Binary(&bar)); VorantReadObjectFromStream(&stream, &foo); }, EVorantStreamError);
}

TEST(VorantStreams, ClassNamesOfOneReadAnswerAsGetClassAgainAndAgain)
{
    // More names than the read keeps, in turn and in other letter cases, the same string
    // and equal copies of it: each answers the class GetClass finds, an unknown name its
    // error every time.
    TVorantClassNames names;
    const QString foo = QStringLiteral("TFoo");
    // Ten spellings of five classes, ordered so that the same class returns in another letter case
    // after different ones have been asked for.
    const QStringList asked = {foo, QStringLiteral("tfoo"), QStringLiteral("TBar"), QStringLiteral("TPLAIN"),
                               QStringLiteral("TFooItem"), QStringLiteral("tbar"), QStringLiteral("TFooHolderItem"),
                               QStringLiteral("Tfoo"), QStringLiteral("TPlain"), QStringLiteral("TBAR")};
    for (int round = 0; round < 3; ++round) {
        for (const QString &name : asked)
            EXPECT_EQ(names.ClassNamed(name), GetClass(name)) << name.toStdString();
        // Builds an equal string in a buffer of its own, so an answer that depended on the address
        // of the text would fail here.
        EXPECT_EQ(names.ClassNamed(QString(foo.constData(), foo.size())), &TFoo::staticMetaObject);
        // Repeated in each round, since a failed lookup must raise again and not leave behind
        // something that a later call takes for a class.
        EXPECT_EQ(ErrorMessageOf([&] { names.ClassNamed(QStringLiteral("TNope")); }),
                  QStringLiteral("Class TNope not found"));
        for (const QString &name : asked)
            EXPECT_EQ(names.NameOf(GetClass(name)), ClassName(GetClass(name))) << name.toStdString();
    }
    EXPECT_EQ(names.NameOf(nullptr), QString());
}

TEST(VorantStreams, EveryRecordReadOrWrittenIsProcessedNestedOnesFirst)
{
    const std::unique_ptr<TFoo> foo = MakeFullFoo();
    QStringList written;
    TMemoryStream memory;
    TVorantStream stream(&memory);
    // The handler must be set before WriteObject, which calls it during the write. The cast is
    // used unchecked because the objects in this tree are TFoo instances.
    stream.OnProcessObject = [&](TVorantStream *sender, TPersistent *object) {
        EXPECT_EQ(sender, &stream);
        written.append(qobject_cast<TFoo *>(object)->Id);
    };
    stream.WriteObject(foo.get());
    // The nested objects C1, K1 and K2 come before their owner F1, so a handler may count on the
    // inner objects having been processed already.
    EXPECT_EQ(written, (QStringList{QStringLiteral("C1"), QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("F1")}));

    QStringList read;
    // Writing left the position at the end; without the rewind there would be no record to read.
    memory.SetPosition(0);
    std::unique_ptr<TPersistent> back(VorantReadObjectFromStream(
        &memory, nullptr, {}, [&](TVorantStream *, TPersistent *object) { read.append(qobject_cast<TFoo *>(object)->Id); }));
    EXPECT_EQ(read, written);
}

// Reading must not take bytes beyond its own record. A reader that buffered ahead would leave the
// position past the noted boundary, and the second object would be read from the wrong place.
TEST(VorantStreams, RecordsFollowEachOtherWithThePositionExactlyBehindEach)
{
    TFoo first;
    first.Id = QStringLiteral("A");
    TFoo second;
    second.Id = QStringLiteral("B");
    TMemoryStream memory;
    TVorantStream stream(&memory);
    stream.WriteObject(&first);
    const qint64 between = memory.Position();
    stream.WriteObject(&second);
    memory.SetPosition(0);
    std::unique_ptr<TPersistent> a(stream.ReadObject(nullptr));
    EXPECT_EQ(memory.Position(), between);
    std::unique_ptr<TPersistent> b(stream.ReadObject(nullptr));
    EXPECT_EQ(qobject_cast<TFoo *>(b.get())->Id, QStringLiteral("B"));
    EXPECT_EQ(memory.Position(), memory.Size());
}

// The record of this object takes 9 bytes: five for the class name with its length, two for the Id
// and two closing zeros. That is no multiple of four, so the boundary does not come from the data
// by itself.
TEST(VorantStreams, ResourceEntryReadsBackAndEndsOnAFourByteBoundary)
{
    TFoo foo;
    foo.Id = QStringLiteral("R");
    TVorantStream stream;
    stream.WriteResourceFileHeader();
    stream.WriteObjectRes(QStringLiteral("VorantObjects.Model"), &foo);
    EXPECT_EQ(stream.Size() % 4, 0);

    // The four bytes at offset 32 must give the plain size of the object's record, here 9, without
    // any fill bytes.
    stream.SetPosition(32);
    quint32 dataSize = 0;
    stream.ReadBuffer(&dataSize, 4);
    EXPECT_EQ(dataSize, quint32(Binary(&foo).size()));

    stream.SetPosition(0);
    // The file header was written first and has to be consumed first, so that the entry is read
    // from its own start.
    stream.ReadResourceFileHeader();
    TFoo back;
    stream.ReadObjectRes(&back);
    EXPECT_EQ(back.Id, QStringLiteral("R"));
    // Reading an entry also has to pass whatever fills it up to the boundary, otherwise a
    // following entry would start at the wrong offset.
    EXPECT_EQ(stream.Position(), stream.Size());
}

// The size stands in front of the data although it is known only after the callback has run. Two
// bytes written give 0A, then the size 2 in four bytes with the lowest first, then CA FE.
TEST(VorantStreams, WriteBinaryTakesTheBytesACallbackWrites)
{
    TMemoryStream memory;
    TVorantWriter writer(memory);
    writer.WriteBinary([](TStream &data) { data.WriteBytes(Hex("CAFE")); });
    EXPECT_EQ(memory.Bytes(), Hex("0A 02000000 CAFE"));
}

// The input holds a two-letter text, four bytes in all, followed by a binary value. Asking for
// binary data must fail on the text without calling the callback.
TEST(VorantStreams, ReadBinaryRefusesOtherValuesAfterSkippingThem)
{
    TMemoryStream memory(Hex("06 02 6162 0A 02000000 CAFE"));
    TVorantReader reader(memory);
    try {
        reader.ReadBinary([](TStream &) { ADD_FAILURE() << "no data expected"; });
        FAIL() << "no error";
    } catch (const EReadError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Valore della propriet\u00E0 non valido"));
    }
    // The refused value has been consumed, 06 02 and two letters, so the reader stands at the 0A
    // and the next ReadBinary succeeds.
    EXPECT_EQ(memory.Position(), 4);
    QByteArray data;
    reader.ReadBinary([&](TStream &stream) { data = stream.ReadAll(); });
    EXPECT_EQ(data, Hex("CAFE"));
}

// The embedded object carries the same Id and Name as the one in the first test. A name that does
// not exist raises from the constructor, so no half-open stream can be used.
TEST(VorantStreams, EmbeddedResourceIsFoundIgnoringCase)
{
    TVorantResourceStream stream(QStringLiteral("sample.BIN"));
    TFoo foo;
    VorantReadObject(&stream, sfBinary, &foo);
    EXPECT_EQ(foo.Id, QStringLiteral("X1"));
    EXPECT_EQ(foo.Name, QStringLiteral("abc"));
    EXPECT_THROW(TVorantResourceStream(QStringLiteral("missing.bin")), EResNotFound);
}

// A stream made without a source creates a memory stream and owns it. One handed over through
// SetSource stays with the caller, which matters here because it lives on the stack and must not
// be deleted.
TEST(VorantStreams, WrapperOwnsOnlyWhatItIsGiven)
{
    TVorantStream stream;
    TStream *made = stream.Source();
    EXPECT_NE(dynamic_cast<TMemoryStream *>(made), nullptr);
    EXPECT_TRUE(stream.FreeSource());
    TMemoryStream outside(QByteArray("abc"));
    stream.SetSource(&outside);
    EXPECT_FALSE(stream.FreeSource());
    EXPECT_EQ(stream.Size(), 3);
    EXPECT_EQ(stream.ReadAll(), QByteArray("abc"));
}

TEST(VorantStreams, FileStreamWritesAndReadsAFile)
{
    // Declared before the streams, so it is destroyed after them and the file is closed by then.
    TTestFolder folder;
    const QString fileName = folder.File(QStringLiteral("foo.bin"));
    const std::unique_ptr<TFoo> foo = MakeFullFoo();
    {
        // The inner scope ends the writing stream before the same file is opened for reading.
        TVorantFileStream stream(fileName, fmCreate);
        stream.WriteObject(foo.get());
    }
    TVorantFileStream stream(fileName, fmOpenRead);
    TFoo back;
    stream.ReadObject(&back);
    ExpectSameFoo(back, *foo);
    EXPECT_THROW(TVorantFileStream(folder.File(QStringLiteral("none.bin")), fmOpenRead), EFOpenError);
}
