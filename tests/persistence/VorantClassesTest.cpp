/*
 * Checks the streaming classes: errors with an inner cause, class checks, named collections, and
 * the reading and writing of objects in binary and XML form. Most stream tests write an object to
 * a memory stream, move the position back and read it again, either into a given object or into
 * one the reader creates from the class named in the data. The stored forms are also pinned to
 * fixture files, which are then cut short at every length to see that the reader either succeeds
 * or raises.
 */
#include "StreamFixtures.h"
#include "VorantClasses.h"

#include "StringList.h"
#include "TestSupport.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TVorantCollectionItem *AddNamed(TVorantCollection &collection, const QString &name)
{
    // The collection owns the new item, so the returned pointer is valid only as long as the item
    // stays in it. The item class has to derive from TVorantCollectionItem, or the cast gives
    // null.
    auto *item = qobject_cast<TVorantCollectionItem *>(collection.Add());
    item->SetName(name);
    return item;
}

std::unique_ptr<TFoo> ReadXmlBytes(const QByteArray &bytes)
{
    TMemoryStream stream(bytes);
    // No target is passed, so the reader creates the object itself and the caller has to own the
    // result.
    std::unique_ptr<TPersistent> read(VorantReadObject(&stream, sfXML));
    return std::unique_ptr<TFoo>(qobject_cast<TFoo *>(read.release()));
}

QByteArray Fixture(const char *name)
{
    // The directory is joined to the path as adjacent string literals, so HV_TEST_FIXTURES has to
    // be defined as a quoted literal.
    return ReadFileBytes(QStringLiteral(HV_TEST_FIXTURES "/persistence/") + QString::fromLatin1(name));
}

QByteArray Written(TVorantStreamFormat format, TPersistent *object)
{
    TMemoryStream stream;
    VorantWriteObject(&stream, format, object);
    return stream.Bytes();
}

} // namespace

TEST(VorantClasses, ErrorKeepsTheErrorItReplaces)
{
    const EConvertError cause(QStringLiteral("cause"));
    const EVorantStreamError error(QStringLiteral("outer"), &cause);
    ASSERT_NE(error.InnerException(), nullptr);
    EXPECT_EQ(error.InnerException()->Message(), QStringLiteral("cause"));
    EXPECT_EQ(error.ClassName(), QStringLiteral("EVorantStreamError"));
    EXPECT_EQ(EVorantError(QStringLiteral("plain")).InnerException(), nullptr);
}

TEST(VorantClasses, CheckClassNamesBothClasses)
{
    EXPECT_NO_THROW(VorantCheckClass(&TFoo::staticMetaObject, &TVorantStreamable::staticMetaObject));
    // A null class passes the check; only a class that is present and does not derive from the
    // expected one raises.
    EXPECT_NO_THROW(VorantCheckClass(nullptr, &TFoo::staticMetaObject));
    try {
        VorantCheckClass(&TBar::staticMetaObject, &TFoo::staticMetaObject);
        FAIL() << "no error";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Classe TBar non valida. Attesa TFoo"));
    }
}

TEST(VorantClasses, NamedCollectionFindsItemsIgnoringAsciiCase)
{
    TVorantCollection collection;
    EXPECT_EQ(collection.ItemClass(), &TVorantCollectionItem::staticMetaObject);
    AddNamed(collection, QStringLiteral("Alpha"));
    TVorantCollectionItem *beta = AddNamed(collection, QStringLiteral("Beta"));
    // An item may go without a name; it counts as an item but is left out of the list of names
    // below.
    AddNamed(collection, QString());
    EXPECT_EQ(collection.Find(QStringLiteral("BETA")), beta);
    EXPECT_EQ(collection.Find(QStringLiteral("Gamma")), nullptr);
    EXPECT_EQ(collection.IndexOf(QStringLiteral("alpha")), 0);
    EXPECT_EQ(collection.IndexOf(beta), 1);
    EXPECT_EQ(beta->DisplayName(), QStringLiteral("Beta"));
    // The display name of a named item is its name, so setting one changes the other.
    beta->SetDisplayName(QStringLiteral("Delta"));
    EXPECT_EQ(beta->Name(), QStringLiteral("Delta"));

    TStringList names;
    names.Add(QStringLiteral("old"));
    // The list is replaced and not extended: "old" disappears, and of the three items only the two
    // with names are listed.
    collection.GetItemNames(names);
    EXPECT_EQ(names.ToStringList(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Delta")}));

    TVorantCollection other;
    TVorantCollectionItem *stranger = AddNamed(other, QStringLiteral("Stranger"));
    // An item of another collection gives -1 both here and in Remove, which leaves it where it is.
    EXPECT_EQ(collection.IndexOf(stranger), -1);
    EXPECT_EQ(collection.Remove(stranger), -1);
    // Remove answers with the index the item had, and the count goes from 3 to 2.
    EXPECT_EQ(collection.Remove(beta), 1);
    EXPECT_EQ(collection.Count(), 2);
}

TEST(VorantClasses, AssignmentsCopyNamesItemsAndOwners)
{
    TFoo owner;
    TVorantOwnedCollection source(&owner);
    AddNamed(source, QStringLiteral("One"));
    TVorantOwnedCollection target;
    // Copies the items and also takes over the owner, although the target was created without one.
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.Find(QStringLiteral("One"))->Name(), QStringLiteral("One"));
    EXPECT_EQ(target.Owner(), &owner);

    TFoo streamable;
    TBar otherStreamable;
    // Assigning between two different streamable classes is accepted, while a source that is not
    // streamable raises a conversion error.
    EXPECT_NO_THROW(streamable.Assign(&otherStreamable));
    TPlain plain;
    EXPECT_THROW(streamable.Assign(&plain), EConvertError);
    EXPECT_THROW(source.Items(0)->Assign(&plain), EConvertError);
}

TEST(VorantClasses, XmlFormatReadsTheRestOfTheStreamWithoutByteOrderMark)
{
    TFoo foo;
    foo.Id = QStringLiteral("X1");
    foo.Name = QStringLiteral("caf\u00E9");
    TMemoryStream stream;
    // Six bytes stand before the object, so both writing and reading have to work from the current
    // position and not from the start of the stream.
    stream.WriteBytes("prefix");
    VorantWriteObject(&stream, sfXML, &foo);
    EXPECT_EQ(stream.Bytes().mid(6), QByteArray("<TFoo>\r\n  <Id>X1</Id>\r\n  <Name>caf\xC3\xA9</Name>\r\n</TFoo>\r\n"));
    stream.SetPosition(6);
    TFoo back;
    EXPECT_EQ(VorantReadObject(&stream, sfXML, &back), &back);
    EXPECT_EQ(back.Name, QStringLiteral("caf\u00E9"));

    // A byte order mark and an XML declaration are not written by this library but have to be
    // accepted when reading.
    const QByteArray declared = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TFoo><Name>caf\xC3\xA9</Name></TFoo>";
    EXPECT_EQ(ReadXmlBytes(declared)->Name, QStringLiteral("caf\u00E9"));
    // E9h followed by a space is not valid UTF-8, so the text is read as Windows-1252, where E9h
    // is é and 80h the euro sign.
    const QByteArray windows1252 = "<TFoo><Name>caf\xE9 \x80</Name></TFoo>";
    EXPECT_EQ(ReadXmlBytes(windows1252)->Name, QStringLiteral("caf\u00E9 \u20AC"));
}

TEST(VorantClasses, EntryPointsAnswerNilWithoutStreamOrForAnUnknownFormat)
{
    TFoo foo;
    EXPECT_EQ(VorantReadObject(nullptr, sfBinary, &foo), nullptr);
    TMemoryStream stream(QByteArray("\x04TFoo\0\0\0", 7));
    // The value 7 matches neither format. The answer is null and the position stays at 0, so the
    // format is checked before any byte is consumed.
    EXPECT_EQ(VorantReadObject(&stream, TVorantStreamFormat(7), &foo), nullptr);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_NO_THROW(VorantWriteObject(nullptr, sfXML, &foo));
    EXPECT_NO_THROW(foo.SaveToStream(nullptr));
    EXPECT_NO_THROW(foo.LoadFromStream(nullptr));
}

TEST(VorantClasses, StreamableSavesAndLoadsItself)
{
    TFoo foo;
    foo.Id = QStringLiteral("S");
    TMemoryStream stream;
    int processed = 0;
    // The callback runs once for the object saved and once for the object loaded, which makes 2 in
    // the end.
    foo.SaveToStream(&stream, [&](TVorantStream *, TPersistent *) { ++processed; });
    stream.SetPosition(0);
    TFoo back;
    back.LoadFromStream(&stream, [&](TVorantStream *, TPersistent *object) {
        EXPECT_EQ(object, &back);
        ++processed;
    });
    EXPECT_EQ(back.Id, QStringLiteral("S"));
    EXPECT_EQ(processed, 2);
}

TEST(VorantClasses, RecordOfANamedCollectionMakesANewCollection)
{
    TVorantCollection items(&TFooItem::staticMetaObject);
    FillItems(items);
    TMemoryStream stream;
    VorantWriteObject(&stream, sfBinary, &items);
    stream.SetPosition(0);
    // The record alone has to be enough to rebuild the collection with its item class, as the cast
    // to TFooItem below needs items of that class.
    std::unique_ptr<TPersistent> read(VorantReadObject(&stream, sfBinary));
    auto *collection = qobject_cast<TVorantCollection *>(read.get());
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->Count(), 2);
    EXPECT_EQ(collection->ItemsAs<TFooItem>(1)->Name(), QStringLiteral("Second"));
}

TEST(VorantClasses, ItemsOfAnotherClassAreRefusedByACollection)
{
    TMemoryStream stream;
    TVorantCollection foreign;
    AddNamed(foreign, QStringLiteral("x"));
    VorantWriteObject(&stream, sfBinary, &foreign);
    stream.SetPosition(0);
    // The stream holds an item of the base class while this collection takes only TFooItem, so the
    // read has to raise and add nothing.
    TVorantCollection items(&TFooItem::staticMetaObject);
    try {
        VorantReadObject(&stream, sfBinary, &items);
        FAIL() << "no error";
    } catch (const EVorantStreamError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Classe TVorantCollectionItem inattesa. Prevista classe TFooItem"));
    }
    EXPECT_EQ(items.Count(), 0);
}

TEST(VorantClasses, WritesTheFixtureFilesByteForByte)
{
    const std::unique_ptr<TFoo> foo = MakeFullFoo();
    TVorantCollection items(&TFooItem::staticMetaObject);
    FillItems(items);
    // The comparison is exact, so any change in property order, line ends or encoding shows up
    // here, even if reading back would still work.
    EXPECT_EQ(Written(sfBinary, foo.get()), Fixture("Foo.bin"));
    EXPECT_EQ(Written(sfXML, foo.get()), Fixture("Foo.xml"));
    EXPECT_EQ(Written(sfBinary, &items), Fixture("Items.bin"));
    EXPECT_EQ(Written(sfXML, &items), Fixture("Items.xml"));
}

TEST(VorantClasses, FixtureFilesCutAtEveryLengthEitherReadOrRaise)
{
    struct Case { const char *file; TVorantStreamFormat format; };
    for (const Case &c : {Case{"Foo.bin", sfBinary}, Case{"Items.bin", sfBinary}, Case{"Foo.xml", sfXML},
                          Case{"Items.xml", sfXML}}) {
        const QByteArray bytes = Fixture(c.file);
        ASSERT_FALSE(bytes.isEmpty()) << c.file;
        // Runs from the empty stream up to and including the whole file, so both ends are covered:
        // nothing at all must raise, and the full length must read.
        for (int length = 0; length <= bytes.size(); ++length) {
            TMemoryStream stream(bytes.left(length));
            // A binary file reads only when complete. An XML file ends in CR LF, so one of 100
            // bytes may also read at 98 or 99, but an error at 100 fails the test.
            try {
                std::unique_ptr<TPersistent> read(VorantReadObject(&stream, c.format));
                ASSERT_NE(read, nullptr);
                // The XML form may lose its last line end and still be whole.
                EXPECT_GE(length, c.format == sfXML ? bytes.size() - 2 : bytes.size()) << c.file;
            } catch (const Exception &) {
                EXPECT_LT(length, bytes.size()) << c.file;
            }
            // Holds after success and failure alike: a length found in cut data must not carry the
            // position past the end.
            EXPECT_LE(stream.Position(), stream.Size()) << c.file;
        }
    }
}
