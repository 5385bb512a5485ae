/*
 * Checks how an object with parts is written, read back, walked and disposed of. The helpers spell
 * out the expected binary and XML piece by piece, so the stream test compares the writer with
 * hand-built bytes and then feeds those same bytes to the reader. The path and walk tests look up
 * attributes by dotted name and record the visiting order through contained objects, including a
 * cycle. The dispose tests watch the broker's call counters to tell a stored owner from one that
 * was never stored.
 */
#include "PartFixtures.h"

#include "Streams.h"
#include "TestSupport.h"

namespace {

using VorantObjectContent = VorantPartsFixture;

// A short string: its length byte and its UTF-8 bytes.
QByteArray Str(const char *text)
{
    // The length has to fit in the single leading byte, so this suits short literals. "Code"
    // becomes 04 followed by its four letters.
    return char(qstrlen(text)) + QByteArray(text);
}

// A TTestItem with the id and an ASCII name, as an object record.
QByteArray ItemRecord(const char *id, const char *name)
{
    // The explicit size 5 keeps the zero bytes, because a QByteArray built from a bare literal
    // would stop at the first one. Code carries no text here, matching the empty Code element in
    // ItemText, and the two closing zero bytes end the record.
    return Str("TTestItem") + Str(id) + Str("Code") + QByteArray("\x12\x00\x00\x00\x00", 5) + Str("Name")
        + QByteArray(1, char(0x06)) + Str(name) + QByteArray(2, '\0');
}

QByteArray ReferenceRecord(const char *id)
{
    // A reference has the same start and end as an item record but no attributes between them, so
    // class name and id are all that is stored.
    return Str("TTestItem") + Str(id) + QByteArray(2, '\0');
}

QByteArray ItemText(const char *id, const char *name)
{
    // The indentation is fixed at four and six spaces, so this text fits only an item sitting
    // directly inside an attribute of the root object.
    return QByteArray("    <TTestItem>\r\n      <Id>") + id + "</Id>\r\n      <Code></Code>\r\n      <Name>" + name
        + "</Name>\r\n    </TTestItem>\r\n";
}

QByteArray ReferenceText(const char *id)
{
    return QByteArray("    <TTestItem>\r\n      <Id>") + id + "</Id>\r\n    </TTestItem>\r\n";
}

} // namespace

// ---------------------------------------------------------------------------------------
// Streams

TEST_F(VorantObjectContent, OwnerWritesItsPartsAndReferencesInsideItsOwnRecord)
{
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    auto *detail = static_cast<TTestItem *>(owner->_Detail->Value());
    detail->SetId(QStringLiteral("D"));
    detail->_Name->SetValue(QStringLiteral("d"));
    // Link and Refs get a class name and an id but no object, while Detail and Items hold real
    // parts. That difference decides which of the two record forms each attribute is written in.
    owner->_Link->ReferenceObject(QStringLiteral("TTestItem"), QStringLiteral("X1"));
    owner->_Items->Add(HandOver(Item(QStringLiteral("I1"), QStringLiteral("one"))));
    owner->_Items->Add(HandOver(Item(QStringLiteral("I2"), QStringLiteral("two"))));
    owner->_Refs->AddReference(QStringLiteral("TTestItem"), QStringLiteral("R1"));
    owner->_Refs->AddReference(QStringLiteral("TTestItem"), QStringLiteral("R2"));

    // Single-object attributes put 07 00 before their one record. Containers put 0E before the
    // first record and a single zero byte after the last, so no item count is written. The final
    // two zero bytes close the owner itself.
    const QByteArray record = Str("TTestOwner") + Str("O1")
        + Str("Detail") + QByteArray("\x07\x00", 2) + ItemRecord("D", "d")
        + Str("Link") + QByteArray("\x07\x00", 2) + ReferenceRecord("X1")
        + Str("Items") + QByteArray(1, char(0x0E)) + ItemRecord("I1", "one") + ItemRecord("I2", "two")
        + QByteArray(1, '\0')
        + Str("Refs") + QByteArray(1, char(0x0E)) + ReferenceRecord("R1") + ReferenceRecord("R2")
        + QByteArray(1, '\0')
        + QByteArray(2, '\0');
    const QByteArray text = QByteArray("<TTestOwner>\r\n  <Id>O1</Id>\r\n  <Detail>\r\n") + ItemText("D", "d")
        + "  </Detail>\r\n  <Link>\r\n" + ReferenceText("X1") + "  </Link>\r\n  <Items>\r\n"
        + ItemText("I1", "one") + ItemText("I2", "two") + "  </Items>\r\n  <Refs>\r\n" + ReferenceText("R1")
        + ReferenceText("R2") + "  </Refs>\r\n</TTestOwner>\r\n";
    EXPECT_EQ(Written(sfBinary, owner.Get()), record);
    EXPECT_EQ(Written(sfXML, owner.Get()), text);

    for (const TVorantStreamFormat format : {sfBinary, sfXML}) {
        // The reader gets the hand-built bytes, not the writer's output, so an error shared by
        // writer and reader can't hide.
        TMemoryStream stream(format == sfBinary ? record : text);
        TVorantRef<TTestOwner> read = VorantCreate<TTestOwner>(&Connector);
        VorantReadObject(&stream, format, read.Get());
        // Even what was read from XML is compared in binary form, so both formats must restore the
        // same content. The format number in the message tells which pass failed.
        EXPECT_EQ(Written(sfBinary, read.Get()), record) << int(format);
        EXPECT_FALSE(read->IsChanged());
        EXPECT_EQ(read->_Detail->Value()->Owner(), read.Get());
        EXPECT_EQ(read->_Items->Items(1)->Owner(), read.Get());
        // The container holds the one count on an item it has read; a higher number would mean
        // that reading left a reference behind.
        EXPECT_EQ(read->_Items->Items(1)->RefCount(), 1);
        // These checks come after the object was written again, so they show that neither reading
        // nor writing turns a bare reference into a loaded object.
        EXPECT_FALSE(read->_Link->HasValue());
        EXPECT_FALSE(read->_Refs->HasItem(0));
    }
}

// ---------------------------------------------------------------------------------------
// Paths and walks

TEST_F(VorantObjectContent, AttributePathWalksThroughSingleObjectAttributes)
{
    // Detail is never filled in here, yet the walk enters it and finds the Name of the part, not
    // the Name that the owner has itself.
    TVorantRef<TTestOwner> owner = NewOwner();
    TVorantAttribute *name = VorantFindAttributePath(QStringLiteral("Detail.Name"), owner.Get());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Owner(), owner->_Detail->Value());
    EXPECT_EQ(name->Name(), QStringLiteral("Name"));
    // After any other attribute the next name is looked up on the same object.
    EXPECT_EQ(VorantFindAttributePath(QStringLiteral("Name.Items"), owner.Get()), owner->_Items);
    // A reference holding nothing ends the walk with it.
    EXPECT_EQ(VorantFindAttributePath(QStringLiteral("Link.Name"), owner.Get()), owner->_Link);
    EXPECT_EQ(VorantFindAttributePath(QStringLiteral("Detail.Nope"), owner.Get()), nullptr);
    EXPECT_EQ(VorantFindAttributePath(QString(), owner.Get()), nullptr);
    EXPECT_EQ(VorantFindAttributePath(QStringLiteral("Name"), nullptr), nullptr);
    // With the third argument true a missing name raises an error instead of returning null. The
    // message names TTestItem, the class where the lookup stopped, and not the class where the
    // path began.
    EXPECT_EQ(ErrorMessageOf([&] { VorantFindAttributePath(QStringLiteral("Detail.Nope"), owner.Get(), true); }),
              QStringLiteral("Attributo 'Nope' non trovato per la classe TTestItem "));
}

TEST_F(VorantObjectContent, ForEachAttributeVisitsContainerItemsWithTheirPosition)
{
    TVorantRef<TTestOwner> owner = NewOwner();
    owner->_Items->Add(HandOver(Item(QStringLiteral("I1"))));
    owner->_Items->Add(HandOver(Item(QStringLiteral("I2"))));
    // The result is dropped on purpose: asking for the value makes sure the part is there for the
    // walk to enter.
    owner->_Detail->Value();
    QStringList visited;
    owner->ForEachAttribute([&visited](TVorantAttribute *attribute, TVorantContainer *container, int index) {
        const QString in = container ? container->Name() : QStringLiteral("-");
        visited.append(attribute->Owner()->Id() + QLatin1Char('.') + attribute->Name() + QLatin1Char(':') + in
                       + QLatin1Char(':') + QString::number(index));
    });
    // These are the attributes of a TTestItem in visiting order. They appear three times in the
    // expected list: once for Detail and once for each of the two items.
    const QStringList declared{"Code", "Name", "Count", "Ratio", "Price", "Flag", "Born", "Day", "Hour", "Kind"};
    QStringList expected{".Name:-:0", ".Detail:-:0"};
    // Owner and Detail both have an empty id, so their entries start with a bare dot. The part's
    // attributes follow directly after the Detail attribute, with no container and index 0.
    for (const QString &name : declared)
        expected.append(QStringLiteral(".%1:-:0").arg(name));
    expected.append({".Link:-:0", ".Items:Items:0"});
    for (const char *id : {"I1", "I2"}) {
        // A container reports itself with index 0 and its items count from 1, so the digit in the
        // id doubles as the expected position: I2 gives "I2.Code:Items:2".
        for (const QString &name : declared)
            expected.append(QStringLiteral("%1.%2:Items:%3").arg(QLatin1String(id), name).arg(id[1] - '0'));
    }
    expected.append({".Refs:Refs:0", ".External:External:0", ".Virtual:Virtual:0", ".VirtualRefs:VirtualRefs:0",
                     ".Whole:-:0", ".Anything:Anything:0", ".Fallback:-:0", ".Notes:-:0", ".Data:-:0",
                     ".Picture:-:0", ".Letters:-:0"});
    EXPECT_EQ(visited, expected);
}

TEST_F(VorantObjectContent, ForEachAttributeWalksAnObjectOfACycleOnce)
{
    // Clearing the class name lets Link take another TTestOwner. The last line of the test puts
    // the name back into the model.
    OwnerModel->Attribute("Link")->SetObjectClassName(QString());
    TVorantRef<TTestOwner> first = NewOwner(QStringLiteral("A"));
    TVorantRef<TTestOwner> second = NewOwner(QStringLiteral("B"));
    first->_Link->SetValue(second.Get());
    second->_Link->SetValue(first.Get());
    int links = 0;
    first->ForEachAttribute([&links](TVorantAttribute *attribute, TVorantContainer *, int) {
        links += attribute->Name() == QLatin1String("Link") ? 1 : 0;
    });
    // One Link belongs to A and one to B. Coming back to A through B's Link adds nothing,
    // otherwise the walk would not end.
    EXPECT_EQ(links, 2);
    // Opens the cycle, so B no longer points at A when the local references go.
    second->_Link->SetValue(nullptr);
    OwnerModel->Attribute("Link")->SetObjectClassName(QStringLiteral("TTestItem"));
}

// ---------------------------------------------------------------------------------------
// Disposing a part

TEST_F(VorantObjectContent, DisposingAPersistentPartDetachesItAndStoresTheOwner)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    StoredItem(QStringLiteral("X2"));
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    owner->Store();
    owner->_External->Add(HandOver(item));
    owner->_External->AddReference(QStringLiteral("TTestItem"), QStringLiteral("X2"));
    // Storing the items and the owner has already raised the counter, so later checks are relative
    // to this value.
    const int stores = Broker().StoreCalls;

    item->Dispose();
    EXPECT_EQ(owner->_External->Count(), 1);
    EXPECT_EQ(item->Owner(), nullptr);
    // The container has let go and the local reference is the one left, which is why the item can
    // still be examined after its dispose.
    EXPECT_EQ(item->RefCount(), 1);
    EXPECT_EQ(Broker().StoreCalls, stores + 1);
    EXPECT_FALSE(owner->IsChanged());
    // Disposing a part takes it out of its owner and stores the owner; the broker is not asked to
    // dispose of the part's own record.
    EXPECT_EQ(Broker().DisposeCalls, 0);

    // A part that only its owner held goes when the dispose ends.
    TVorantObject *last = owner->_External->Items(0);
    EXPECT_EQ(last->RefCount(), 1);
    // No local reference protects this object, so the pointer must not be used after this call.
    last->Dispose();
    EXPECT_EQ(owner->_External->Count(), 0);
    EXPECT_EQ(Broker().StoreCalls, stores + 2);
}

TEST_F(VorantObjectContent, DisposingAPartOfAnUnstoredOwnerOnlyDetachesIt)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("X1"));
    TVorantRef<TTestOwner> owner = NewOwner(QStringLiteral("O1"));
    owner->_External->Add(HandOver(item));
    item->Dispose();
    EXPECT_EQ(owner->_External->Count(), 0);
    // The one store is that of X1 itself. The owner was never stored, so detaching the part does
    // not write it.
    EXPECT_EQ(Broker().StoreCalls, 1);
}
