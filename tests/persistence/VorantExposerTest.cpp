/*
 * Drives TVorantExposer, a dataset whose records are objects, and TVorantSelector, which fills
 * such a dataset from a command. A test chooses a mode, an object class or a container, and then
 * sets the subject, which opens the dataset; after that it scrolls, edits, posts or reverts and
 * looks at the objects, the memory broker or the XML files. Values written to a field reach the
 * object at once, so Cancel and Revert are checked for putting old values back. Details follow a
 * master through a data source, and the selector tests run mainly against XML files in a temporary
 * folder.
 */
#include "PresentationFixtures.h"
#include "VorantAccessors.h"
#include "VorantBlobStream.h"
#include "VorantEditBuffers.h"
#include "VorantExposer.h"
#include "VorantRef.h"
#include "VorantXML.h"

#include "ClientDataSet.h"
#include "DataSource.h"
#include "Variants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A plain object whose Name setter also sets Upper.
class TPresLinked : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Upper MEMBER Upper)

public:
    // Q_INVOKABLE makes the constructor reachable through the meta-object, so that code knowing
    // just the class description can create an instance.
    Q_INVOKABLE TPresLinked() = default;
    QString Name() const { return m_name; }
    void SetName(const QString &value)
    {
        m_name = value;
        // No signal announces this second change, so a dataset showing both properties can notice
        // it only by reading the object again after setting Name.
        Upper = value.toUpper();
    }
    QString Upper;

private:
    QString m_name;
};

// A persistent object that lists items it shares with others.
class TPresLinks : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantReferences *_Links MEMBER _Links)

public:
    Q_INVOKABLE explicit TPresLinks(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}
    // Not assigned in this class: the tests count on the list being there once VorantCreate has
    // returned, with the attribute Links of LinksModel describing it.
    TVorantReferences *_Links = nullptr;
};

// A plain object pointing at a holder, and a code that is no object.
class TPresOwned : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TPresHolder *Owner MEMBER Owner)
    Q_PROPERTY(int Code MEMBER Code)

public:
    Q_INVOKABLE TPresOwned() = default;
    // A plain pointer that keeps nothing alive; the tests hold the holder in a TVorantRef declared
    // before the object pointing at it.
    TPresHolder *Owner = nullptr;
    int Code = 0;
};

// Makes the buffer of remembered changes readable, so that a test can count its entries.
class TTestSelector : public TVorantSelector
{
public:
    using TVorantSelector::ContentBuffer;
};

// Walks the records that filter and order let through and leaves the dataset at Eof. A caller that
// wants to edit or read a particular record afterwards has to move there first.
QStringList NamesOf(TDataSet &dataSet)
{
    QStringList names;
    dataSet.First();
    while (!dataSet.Eof()) {
        names << dataSet.FieldByName(QStringLiteral("Name"))->AsString();
        dataSet.Next();
    }
    return names;
}

} // namespace

// Adds a second store to the presentation fixture: besides the memory broker behind Connector,
// objects made with Xml are kept as files under a temporary folder.
class VorantExposerTest : public VorantPresentationFixture
{
protected:
    VorantExposerTest()
    {
        VorantXMLInitialize();
        VorantRegisterClass<TPresLinks>();
        // The storage name becomes the folder of the item files, which FileOf relies on when it
        // builds a path.
        ItemModel->Metadata()->SetStorageName(QStringLiteral("XMLClasses"));
        Files.SetRootFolder(Temporary.path() + QStringLiteral("/root"));
        Xml.SetConnection(&Files);
    }

    // A holder whose Items are new items of those names.
    TVorantRef<TPresHolder> HolderOf(std::initializer_list<const char *> names)
    {
        TVorantRef<TPresHolder> holder = Holder();
        for (const char *name : names) {
            TVorantRef<TPresItem> item = Item(QString::fromUtf8(name));
            // Detach passes the variable's count on to the container. With Get() instead, the
            // variable would release that count at the end of the loop body.
            holder->_Items->Add(item.Detach());
        }
        return holder;
    }
    static void ShowItems(TVorantExposer &exposer, QObject *holder)
    {
        // The subject comes last, because setting it opens a closed exposer; mode and container
        // must be known by then. Options a test needs are set before this call for the same
        // reason.
        exposer.SetMode(amContent);
        exposer.SetContainerName(QStringLiteral("Items"));
        exposer.SetSubject(holder);
    }
    // The class decides which properties become fields, so it is given before the subject that
    // opens the exposer.
    static void ShowContent(TVorantExposer &exposer, TClass objectClass, QObject *subject)
    {
        exposer.SetMode(amContent);
        exposer.SetObjectClass(objectClass);
        exposer.SetSubject(subject);
    }
    // Items kept in a list (each its own object), shown in content mode.
    void ShowList(TVorantExposer &exposer, std::initializer_list<const char *> names)
    {
        for (const char *name : names) {
            TVorantRef<TPresItem> item = Item(QString::fromUtf8(name));
            item->SetId(QString::fromUtf8(name));
            // List stores bare pointers, so the counts that keep the items alive are held in
            // ListItems.
            ListItems.push_back(item);
            List.Add(item.Get());
        }
        ShowContent(exposer, &TPresItem::staticMetaObject, &ListSubject);
    }
    QString FileOf(const QString &id) const
    {
        // The id is part of the file name: the item A is expected in
        // root/XMLClasses/TPresItem.A.1.xml.
        return Temporary.path() + QStringLiteral("/root/XMLClasses/TPresItem.") + id + QStringLiteral(".1.xml");
    }
    QString FileText(const QString &id) const
    {
        QFile file(FileOf(id));
        // A file that cannot be opened reads as empty text. A check that some text is absent would
        // then pass as well, so it needs a second check for text that must be there.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void StoreXmlItem(const QString &id, const QString &name)
    {
        // Created in Xml and not in Connector, so Store writes a file. The object itself is
        // released on return, and a later query has to read the file.
        TVorantRef<TPresItem> item = VorantCreate<TPresItem>(&Xml);
        item->SetId(id);
        item->SetName(name);
        item->Store();
    }
    static void SetCommandText(TVorantSelector &selector, const QString &text)
    {
        TStringList lines;
        lines.SetText(text);
        selector.SetCommand(lines);
    }

    // Declared before List and ListSubject and so destroyed after them; the pointers in the list
    // stay valid as long as the list does.
    std::vector<TVorantRef<TPresItem>> ListItems;
    TList List;
    TVorantListSubject ListSubject{&List};
    // Describes the single attribute of TPresLinks, a list of references to TPresItem, for as long
    // as the fixture lives.
    std::unique_ptr<TModelClassScope> LinksModel = std::make_unique<TModelClassScope>(
        "TPresLinks",
        std::initializer_list<TTestAttributeSpec>{{"Links", atReferences, "", false, "", false, "TPresItem"}});
    // Declared before Files and Xml, so the folder is removed after the accessor and connector
    // using it are gone.
    QTemporaryDir Temporary;
    TXMLFilesAccessor Files;
    TVorantXMLConnector Xml;
};

// ---------------------------------------------------------------------------------------
// Navigation

TEST_F(VorantExposerTest, RecordsWalkTheContainerInOrder)
{
    TVorantRef<TPresHolder> holder = HolderOf({"A", "B", "C"});
    TVorantExposer exposer;
    ShowItems(exposer, holder.Get());
    ASSERT_TRUE(exposer.Active()) << "a subject opens a closed exposer";
    EXPECT_EQ(NamesOf(exposer), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(exposer.Eof());
    exposer.Last();
    // RecNo counts from 1, so the last of three records is 3 and the one before it is 2.
    EXPECT_EQ(exposer.RecNo(), 3);
    exposer.Prior();
    EXPECT_EQ(exposer.RecNo(), 2);
    EXPECT_EQ(qobject_cast<TPresItem *>(exposer.CurrentObject())->Name(), QStringLiteral("B"));
}

namespace {

// What a bound control hears of its dataset.
class TCountingLink : public TDataLink
{
public:
    int Activations = 0;
    int Changes = 0;

protected:
    void ActiveChanged() override { ++Activations; }
    void DataSetChanged() override { ++Changes; }
};

} // namespace

TEST_F(VorantExposerTest, ReshowMovesAnOpenExposerToAnotherSubjectInPlace)
{
    TVorantRef<TPresHolder> first = HolderOf({"A", "B"});
    TVorantRef<TPresHolder> second = HolderOf({"C"});
    TVorantExposer exposer;
    ShowItems(exposer, first.Get());
    // Leaves the first record on purpose; otherwise record 1 after the reshow would prove nothing.
    exposer.Next();
    TField *name = exposer.FieldByName(QStringLiteral("Name"));
    TDataSource source;
    source.SetDataSet(&exposer);
    TCountingLink link;
    link.SetDataSource(&source);
    // Connecting the link to an open dataset may already have called it, so counting starts after
    // the setup.
    link.Activations = link.Changes = 0;
    int closings = 0, scrolls = 0;
    exposer.BeforeClose = [&closings](TDataSet *) { ++closings; };
    exposer.AfterScroll = [&scrolls](TDataSet *) { ++scrolls; };
    ASSERT_TRUE(exposer.CanReshowInPlace(second.Get()));

    exposer.ReshowSubject(second.Get());

    EXPECT_EQ(closings, 0);
    EXPECT_EQ(link.Activations, 0);
    // A single notice covers the whole move to the new subject, and bound controls are not told of
    // steps in between.
    EXPECT_EQ(link.Changes, 1);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(exposer.Subject(), second.Get());
    // The same pointer as before the move: code that keeps a TField, as this test does with name,
    // can go on using it.
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Name")), name) << "the fields stay";
    EXPECT_EQ(exposer.RecNo(), 1);
    EXPECT_EQ(name->AsString(), QStringLiteral("C"));
    EXPECT_TRUE(exposer.Bof());
    EXPECT_EQ(NamesOf(exposer), QStringList({"C"}));
    // The same subject again is shown afresh from its first record, as a reopen shows it.
    exposer.ReshowSubject(first.Get());
    // Moves to record 2 first, so that the next call, with the subject already shown, has a
    // position to give up.
    exposer.Next();
    exposer.ReshowSubject(first.Get());
    EXPECT_EQ(exposer.RecNo(), 1);
    EXPECT_EQ(name->AsString(), QStringLiteral("A"));
    EXPECT_EQ(closings, 0);
}

TEST_F(VorantExposerTest, ReshowClosesAndOpensWhereStayingOpenWouldKeepSomething)
{
    TVorantRef<TPresHolder> first = HolderOf({"A", "B"});
    TVorantRef<TPresHolder> second = HolderOf({"C"});
    // One row for each reason to close: an edit not yet posted, a change kept for Revert, and a
    // null subject. Prepare brings a freshly opened exposer into that state.
    const struct {
        const char *Case;
        std::function<void(TVorantExposer &)> Prepare;
        QObject *Subject;
    } cases[] = {
        {"a pending edit", [](TVorantExposer &exposer) {
             exposer.Edit();
             exposer.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Changed"));
         }, second.Get()},
        {"a kept change", [this](TVorantExposer &exposer) {
             // No edit is pending here; the added object alone is the change that stands in the
             // way of staying open.
             exposer.AddObject(Item(QStringLiteral("New")).Detach());
         }, second.Get()},
        {"no subject", [](TVorantExposer &) {}, nullptr},
    };
    for (const auto &c : cases) {
        TVorantExposer exposer;
        ShowItems(exposer, first.Get());
        c.Prepare(exposer);
        // The handler is attached after Prepare, so it counts closings by ReshowSubject alone.
        int closings = 0;
        exposer.BeforeClose = [&closings](TDataSet *) { ++closings; };
        EXPECT_FALSE(exposer.CanReshowInPlace(c.Subject)) << c.Case;

        exposer.ReshowSubject(c.Subject);

        EXPECT_EQ(closings, 1) << c.Case;
        EXPECT_EQ(exposer.Subject(), c.Subject) << c.Case;
        // With a null subject the exposer closes and stays closed; with another subject it is open
        // again after the one closing.
        EXPECT_EQ(exposer.Active(), c.Subject != nullptr) << c.Case;
        // The pending edit had already written "Changed" into the object, so reading A here shows
        // that the close took it back. The later rows rely on that too, as they share first.
        EXPECT_EQ(qobject_cast<TPresItem *>(first->_Items->Items(0))->Name(), QStringLiteral("A")) << c.Case;
    }
}

TEST_F(VorantExposerTest, BookmarksFollowTheirObjectThroughListChanges)
{
    TVorantRef<TPresHolder> holder = HolderOf({"A", "B", "C"});
    TVorantExposer exposer;
    ShowItems(exposer, holder.Get());
    const TBookmark onA = exposer.Bookmark();
    exposer.Next();
    const TBookmark onB = exposer.Bookmark();
    exposer.Next();
    const TBookmark onC = exposer.Bookmark();
    EXPECT_EQ(exposer.CompareBookmarks(onA, onC), -1);
    EXPECT_EQ(exposer.CompareBookmarks(onC, onB), 1);
    // An empty bookmark has no order against another one and compares as equal, without an error.
    EXPECT_EQ(exposer.CompareBookmarks(TBookmark(), onB), 0);

    // The extra count keeps A alive after its removal, so its bookmark fails because A left the
    // list and not because A was freed.
    TVorantRef<TVorantObject> a(holder->_Items->Items(0));
    holder->_Items->Remove(a.Get());
    ASSERT_TRUE(exposer.BookmarkValid(onB));
    exposer.GotoBookmark(onB);
    // B was record 2 when the bookmark was made and is record 1 now: a bookmark follows the object
    // and not the position.
    EXPECT_EQ(exposer.RecNo(), 1);
    EXPECT_EQ(qobject_cast<TPresItem *>(exposer.CurrentObject())->Name(), QStringLiteral("B"));
    EXPECT_FALSE(exposer.BookmarkValid(onA)) << "its object left the list";
    EXPECT_FALSE(exposer.BookmarkValid(onB.left(15))) << "a bookmark of another size";
}

TEST_F(VorantExposerTest, LocateAndLookupMoveToTheObjectFound)
{
    TVorantRef<TPresHolder> holder = HolderOf({"xyz", "ABC", "q"});
    TVorantExposer exposer;
    ShowItems(exposer, holder.Get());
    // Finding ABC with "ab" takes both options, one for the case and one for the missing C. With
    // neither of them the same search fails below.
    EXPECT_TRUE(exposer.Locate(QStringLiteral("Name"), QStringLiteral("ab"),
                               TLocateOptions(loCaseInsensitive) | loPartialKey));
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("ABC"));
    EXPECT_FALSE(exposer.Locate(QStringLiteral("Name"), QStringLiteral("ab"), TLocateOptions()));
    exposer.First();
    EXPECT_EQ(exposer.Lookup(QStringLiteral("Name"), QStringLiteral("q"), QStringLiteral("Name")), QVariant("q"));
    EXPECT_EQ(exposer.RecNo(), 3) << "the cursor stays on the record found";
    // A failed lookup answers with Null, which a caller can tell from an empty text.
    EXPECT_TRUE(VarIsNull(exposer.Lookup(QStringLiteral("Name"), QStringLiteral("none"), QStringLiteral("Name"))));
}

TEST_F(VorantExposerTest, FiltersAndSortingShapeTheRecords)
{
    TVorantRef<TPresHolder> holder = HolderOf({"C", "A", "B"});
    TVorantExposer exposer;
    ShowItems(exposer, holder.Get());
    exposer.OnFilterRecord = [](TDataSet *dataSet, bool &accept) {
        accept = dataSet->FieldByName(QStringLiteral("Name"))->AsString() != QLatin1String("A");
    };
    exposer.SetFiltered(true);
    EXPECT_EQ(NamesOf(exposer), QStringList({"C", "B"}));
    exposer.OnFilterRecord = [](TDataSet *, bool &accept) { accept = false; };
    // Replacing the handler does not move the cursor; First applies the new filter, which leaves
    // no record at all.
    exposer.First();
    EXPECT_TRUE(exposer.IsEmpty());
    EXPECT_TRUE(exposer.Eof());
    exposer.SetFiltered(false);
    EXPECT_EQ(NamesOf(exposer), QStringList({"C", "A", "B"}));

    exposer.SetOnCompare([](QObject *, QObject *a, QObject *b, int &compare) {
        // Passes on the sign of the text comparison. The handler has no effect until sorting is
        // switched on below.
        compare = qobject_cast<TPresItem *>(a)->Name().compare(qobject_cast<TPresItem *>(b)->Name());
    });
    exposer.SetSorted(true);
    EXPECT_EQ(NamesOf(exposer), QStringList({"A", "B", "C"}));
}

// An object the object filter refuses is passed over without its record being read, in
// either direction; the record filter still decides for the others.
TEST_F(VorantExposerTest, RefusedObjectsArePassedOverWithoutReadingTheirRecords)
{
    // A stands at both ends and in the middle, so passing over it is tried from the start, from
    // the end and between two accepted records.
    TVorantRef<TPresHolder> holder = HolderOf({"A", "C", "A", "B", "D", "A"});
    TVorantExposer exposer;
    ShowItems(exposer, holder.Get());
    QStringList read;
    // Logs each name before deciding, so the log shows which records were read for the filter and
    // not just which were accepted.
    exposer.OnFilterRecord = [&read](TDataSet *dataSet, bool &accept) {
        const QString name = dataSet->FieldByName(QStringLiteral("Name"))->AsString();
        read << name;
        accept = name != QLatin1String("A") && name != QLatin1String("D");
    };
    exposer.OnFilterObject = [](TDataSet *, QObject *object, bool &accept) {
        accept = qobject_cast<TPresItem *>(object)->Name() != QLatin1String("A");
    };
    exposer.SetFiltered(true);
    // Switching the filter on may already read records; the log is to hold the walk below alone.
    read.clear();
    // The object filter takes out the three A, then the record filter takes out D, which leaves C
    // and B of the six.
    EXPECT_EQ(NamesOf(exposer), QStringList({"C", "B"}));
    EXPECT_FALSE(read.contains(QStringLiteral("A"))) << qPrintable(read.join(QLatin1Char(',')));
    EXPECT_TRUE(read.contains(QStringLiteral("D"))) << "the record filter still refuses it";

    read.clear();
    exposer.Last();
    // Going back from the end, A is passed over unread and D is read and refused, so B is the last
    // record.
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("B"));
    exposer.Prior();
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("C"));
    // Just A lies before C, so this step finds nothing: the exposer reports Bof and stays on C.
    exposer.Prior();
    EXPECT_TRUE(exposer.Bof());
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("C"));
    EXPECT_FALSE(read.contains(QStringLiteral("A"))) << qPrintable(read.join(QLatin1Char(',')));

    exposer.OnFilterObject = [](TDataSet *, QObject *, bool &accept) { accept = false; };
    exposer.First();
    EXPECT_TRUE(exposer.IsEmpty());
    exposer.SetFiltered(false);
    EXPECT_EQ(NamesOf(exposer), QStringList({"A", "C", "A", "B", "D", "A"})) << "unfiltered, it is not asked";
}

// ---------------------------------------------------------------------------------------
// Objects changed elsewhere

TEST_F(VorantExposerTest, ARecordFollowsItsObjectChangedElsewhere)
{
    TVorantExposer exposer;
    ShowList(exposer, {"A", "B"});
    int refreshes = 0;
    exposer.BeforeRefresh = [&refreshes](TDataSet *) { ++refreshes; };
    ListItems[0]->SetCode(7);
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Code"))->AsInteger(), 7);
    // The new value arrives without a refresh of the whole dataset, which would have raised
    // BeforeRefresh.
    EXPECT_EQ(refreshes, 0) << "only the record is read again";

    exposer.Edit();
    // The object now has 8, but the record under edit stays at 7, so typing is not overwritten
    // from outside.
    ListItems[0]->SetCode(8);
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Code"))->AsInteger(), 7) << "an edited record keeps its values";
    exposer.Cancel();

    TVorantExposer synced;
    synced.SetOptions(synced.Options() | eoSyncEdit);
    // ShowContent and not ShowList, because both items are in List already and ShowList would add
    // more.
    ShowContent(synced, &TPresItem::staticMetaObject, &ListSubject);
    synced.Edit();
    ListItems[0]->SetCode(9);
    EXPECT_EQ(synced.FieldByName(QStringLiteral("Code"))->AsInteger(), 9);
    // With eoSyncEdit the outside value enters the edited record and counts as a modification of
    // it.
    EXPECT_TRUE(synced.Modified());
    synced.Cancel();
}

// ---------------------------------------------------------------------------------------
// Editing

TEST_F(VorantExposerTest, EditsGoLiveCancelRestoresAndPostStoresOnce)
{
    TVorantExposer exposer;
    ShowList(exposer, {"A"});
    TPresItem *item = ListItems[0].Get();
    exposer.Edit();
    exposer.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Z"));
    EXPECT_EQ(item->Name(), QStringLiteral("Z")) << "the value reaches the object at once";
    EXPECT_TRUE(exposer.IsChanged());
    exposer.Cancel();
    // The object already had the new name, so Cancel has to write the old one back and cannot just
    // drop a buffer.
    EXPECT_EQ(item->Name(), QStringLiteral("A"));

    const int stores = Broker().StoreCalls;
    // 301 characters, but 603 bytes in UTF-8: 300 times 2 for the accented letter and 3 for the
    // euro sign. A length measured in the wrong unit would cut the text.
    const QString text = QString(300, QChar(u'è')) + QStringLiteral("€");
    item->SetName(text);
    exposer.Edit();
    exposer.FieldByName(QStringLiteral("Code"))->SetAsInteger(4);
    exposer.Post();
    // The post stores the object a single time, although a field had already written its value to
    // the object before.
    EXPECT_EQ(Broker().StoreCalls, stores + 1);
    EXPECT_EQ(item->Code(), 4);
    EXPECT_EQ(item->Name(), text) << "a post keeps a long accented text whole";
}

TEST_F(VorantExposerTest, ASetterThatChangesAnotherPropertyShowsItAtOnce)
{
    // The objects stand on the stack in the order of their use, so the exposer goes first and the
    // object it shows last.
    TPresLinked linked;
    linked.SetName(QStringLiteral("a"));
    TList list;
    list.Add(&linked);
    TVorantListSubject subject(&list);
    TVorantExposer exposer;
    ShowContent(exposer, &TPresLinked::staticMetaObject, &subject);
    exposer.Edit();
    exposer.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("abc"));
    // Nothing has been posted yet: setting Name alone brings the other field up to date.
    EXPECT_EQ(exposer.FieldByName(QStringLiteral("Upper"))->AsString(), QStringLiteral("ABC"));
    exposer.Cancel();
    EXPECT_EQ(linked.Name(), QStringLiteral("a"));
}

TEST_F(VorantExposerTest, InsertAddsToTheContainerAtOnceOrOnPost)
{
    TVorantRef<TPresHolder> holder = HolderOf({"A"});
    TVorantExposer exposer;
    ShowItems(exposer, holder.Get());
    // Without eoDeferInsert the new object is in the container during the edit, so Cancel has to
    // take it out again.
    exposer.Insert();
    EXPECT_EQ(holder->_Items->Count(), 2);
    exposer.Cancel();
    EXPECT_EQ(holder->_Items->Count(), 1);

    TVorantExposer deferred;
    deferred.SetOptions(deferred.Options() | eoDeferInsert);
    ShowItems(deferred, holder.Get());
    // With eoDeferInsert the object waits outside: the count stays at 1 until Post, and a
    // cancelled insert would never have touched the container.
    deferred.Append();
    deferred.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("N"));
    EXPECT_EQ(holder->_Items->Count(), 1);
    deferred.Post();
    ASSERT_EQ(holder->_Items->Count(), 2);
    EXPECT_EQ(qobject_cast<TPresItem *>(holder->_Items->Items(1))->Name(), QStringLiteral("N"));
}

TEST_F(VorantExposerTest, AppendRecordPutsItsValuesIntoTheNewObject)
{
    TVorantRef<TPresHolder> holder = HolderOf({"A"});
    TVorantExposer exposer;
    ShowItems(exposer, holder.Get());
    QVariantList values;
    // AppendRecord matches values to fields by position, so the list is built in field order, with
    // an empty variant for the fields that are not of interest.
    for (TField *field : exposer.Fields()) {
        const QString name = field->FieldName();
        values << (name == QLatin1String("Name") ? QVariant(QStringLiteral("N"))
                   : name == QLatin1String("Code") ? QVariant(5)
                                                   : QVariant());
    }
    exposer.AppendRecord(values);
    ASSERT_EQ(holder->_Items->Count(), 2);
    auto *added = qobject_cast<TPresItem *>(holder->_Items->Items(1));
    EXPECT_EQ(added->Name(), QStringLiteral("N"));
    EXPECT_EQ(added->Code(), 5);
}

TEST_F(VorantExposerTest, InsertInObjectModeEndsSilentlyBeforeItsEvent)
{
    TVorantRef<TPresItem> item = Item(QStringLiteral("x"));
    TVorantExposer exposer;
    // No mode is set here: by default the exposer shows the subject itself as its record, and
    // there is no container that could take a new object.
    exposer.SetSubject(item.Get());
    int before = 0;
    exposer.BeforeInsert = [&before](TDataSet *) { ++before; };
    // EAbort is the exception that ends an action without a message. It comes before BeforeInsert
    // runs, so the handler hears nothing and the state stays dsBrowse.
    EXPECT_THROW(exposer.Insert(), EAbort);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(exposer.State(), dsBrowse);
}

TEST_F(VorantExposerTest, OptionsCannotChangeOverPendingChanges)
{
    TVorantRef<TPresHolder> holder = HolderOf({"A"});
    TVorantExposer exposer;
    ShowItems(exposer, holder.Get());
    exposer.Append();
    // Posting ends the edit, yet the insertion is still kept as a change that Revert could undo.
    // Changing the options now could alter how it is handled, so the exposer refuses.
    exposer.Post();
    try {
        exposer.SetOptions(TVorantExposerOptions(eoAutoApply));
        ADD_FAILURE() << "no error";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Non è possibile effettuare questa operazione su un Exposer cambiato"));
    }
}

TEST_F(VorantExposerTest, OnlyEmptyDatesFailTheRequiredCheck)
{
    TVorantRef<TPresRecordItem> record = VorantCreate<TPresRecordItem>(&Connector);
    TList list;
    list.Add(record.Get());
    TVorantListSubject subject(&list);
    TVorantExposer exposer;
    ShowContent(exposer, &TPresRecordItem::staticMetaObject, &subject);
    // Both fields are empty and required, but the text is let through and the check names just the
    // date.
    exposer.FieldByName(QStringLiteral("Text"))->SetRequired(true);
    exposer.FieldByName(QStringLiteral("Born"))->SetRequired(true);
    exposer.Edit();
    // Gives the record a modification, so that Post has something to write and reaches the
    // required check.
    exposer.FieldByName(QStringLiteral("Flag"))->SetAsBoolean(true);
    try {
        exposer.Post();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Field 'Born' must have a value"));
    }
    // The failed post leaves the record in edit state, so the date can be filled in and posted
    // without a new Edit.
    exposer.FieldByName(QStringLiteral("Born"))->SetAsDateTime(EncodeDate(2024, 5, 1));
    EXPECT_NO_THROW(exposer.Post()) << "an empty required text posts";

    // A required time at midnight has a value.
    RecordModel->Attribute("Born")->SetEditMask(QStringLiteral("!99:99;1; "));
    // With the mask now on the attribute, the default TDateTime counts as midnight and no longer
    // as a missing date, so the post below passes.
    record->SetBorn(TDateTime());
    // Reads the record again with the new mask and value before it is edited.
    exposer.Refresh();
    exposer.Edit();
    exposer.FieldByName(QStringLiteral("Flag"))->SetAsBoolean(false);
    EXPECT_NO_THROW(exposer.Post());
}

TEST_F(VorantExposerTest, ABlobWrittenWhileEditingIsUndoneByCancel)
{
    TVorantExposer exposer;
    ShowList(exposer, {"A"});
    ListItems[0]->SetNotes(QStringLiteral("old"));
    exposer.Edit();
    // The write goes to the object while the edit is open, like a plain field value, so Cancel has
    // to restore the old text here as well. The 3 is the number of bytes in "new".
    exposer.CreateBlobStream(exposer.FieldByName(QStringLiteral("Notes")), bmWrite)->Write("new", 3);
    EXPECT_EQ(ListItems[0]->Notes(), QStringLiteral("new"));
    exposer.Cancel();
    EXPECT_EQ(ListItems[0]->Notes(), QStringLiteral("old"));
}

TEST_F(VorantExposerTest, AMasterWithAnUnpostedDetailEditIsChanged)
{
    TVorantRef<TPresHolder> holder = HolderOf({"A", "B"});
    TList holders;
    holders.Add(holder.Get());
    TVorantListSubject subject(&holders);
    TVorantExposer master;
    ShowContent(master, &TPresHolder::staticMetaObject, &subject);
    TDataSource source;
    source.SetDataSet(&master);
    TVorantExposer detail;
    detail.SetMode(amContent);
    detail.SetContainerName(QStringLiteral("Items"));
    // Connected last, because this call gives the detail its subject and opens it; mode and
    // container must be set by then.
    detail.SetMasterSource(&source);
    ASSERT_TRUE(detail.Active());
    EXPECT_EQ(NamesOf(detail), QStringList({"A", "B"}));
    EXPECT_FALSE(master.IsChanged());
    // NamesOf left the detail at Eof, so the cursor goes back to a record before editing.
    detail.First();
    detail.Edit();
    detail.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Z"));
    // The master itself has no edit open. Its answer takes in the details, so a pending change
    // below it is not overlooked.
    EXPECT_TRUE(master.IsChanged());
    detail.Cancel();
    master.Close();
    EXPECT_FALSE(detail.Active()) << "the detail closes with its master";
}

// ---------------------------------------------------------------------------------------
// Revert over the XML store

TEST_F(VorantExposerTest, RevertUndoesInsertsEditsAndDeletesInTheStore)
{
    StoreXmlItem(QStringLiteral("B"), QStringLiteral("bee"));
    StoreXmlItem(QStringLiteral("C"), QStringLiteral("sea"));
    StoreXmlItem(QStringLiteral("D"), QStringLiteral("dee"));
    TTestSelector selector;
    selector.SetConnector(&Xml);
    SetCommandText(selector, QStringLiteral("SELECT * FROM TPresItem"));
    selector.Open();
    ASSERT_EQ(selector.RecordCount(), 3);

    // The selector keeps its default options, under which a post or a delete reaches the files at
    // once, as the checks between the steps show.
    selector.Append();
    // The id must be set before the post, because it names the file that is written.
    selector.FieldByName(QStringLiteral("Id"))->SetAsString(QStringLiteral("A"));
    selector.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("ay"));
    selector.Post();
    ASSERT_TRUE(QFile::exists(FileOf(QStringLiteral("A"))));

    ASSERT_TRUE(selector.Locate(QStringLiteral("Id"), QStringLiteral("B"), TLocateOptions()));
    selector.Edit();
    selector.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("bee two"));
    selector.Post();
    ASSERT_TRUE(FileText(QStringLiteral("B")).contains(QStringLiteral("bee two")));

    ASSERT_TRUE(selector.Locate(QStringLiteral("Id"), QStringLiteral("C"), TLocateOptions()));
    // Taken while A is still in the list. A was appended behind the others, so its removal by
    // Revert does not shift C.
    const int oldPosition = selector.RecNo();
    selector.Delete();
    ASSERT_FALSE(QFile::exists(FileOf(QStringLiteral("C"))));

    // One call has to undo three kinds of change: delete the file of A, write the old name of B
    // and bring back the file of C.
    selector.Revert();
    EXPECT_FALSE(QFile::exists(FileOf(QStringLiteral("A"))));
    EXPECT_FALSE(FileText(QStringLiteral("B")).contains(QStringLiteral("bee two")));
    // The check above would also pass for a missing file; this one shows that the file of B is
    // there with its old name.
    EXPECT_TRUE(FileText(QStringLiteral("B")).contains(QStringLiteral("bee")));
    EXPECT_TRUE(QFile::exists(FileOf(QStringLiteral("C"))));
    ASSERT_TRUE(selector.Locate(QStringLiteral("Id"), QStringLiteral("C"), TLocateOptions()));
    EXPECT_EQ(selector.RecNo(), oldPosition);
    EXPECT_EQ(selector.RecordCount(), 3);
    EXPECT_FALSE(selector.IsChanged());
}

TEST_F(VorantExposerTest, RevertPutsObjectsEditedThenDeletedBackInTheirOrder)
{
    TVorantRef<TPresHolder> holder = HolderOf({"A", "B", "C"});
    TVorantExposer exposer;
    // Without eoAutoApply the changes are just remembered, so this Revert works on the container
    // and its objects alone.
    exposer.SetOptions(TVorantExposerOptions(eoAutoRemember | eoNotDisposeReferences));
    ShowItems(exposer, holder.Get());
    exposer.Next();
    exposer.Edit();
    exposer.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("B2"));
    exposer.Post();
    exposer.First();
    // Deleting A leaves the cursor on the next record, so the second Delete takes B2, which was
    // edited before.
    exposer.Delete();
    exposer.Delete();
    ASSERT_EQ(NamesOf(exposer), QStringList({"C"}));
    exposer.Revert();
    // B comes back under its first name and between A and C, so Revert has to undo both the edit
    // and the deletion and put the objects back at their places.
    EXPECT_EQ(NamesOf(exposer), QStringList({"A", "B", "C"}));
}

TEST_F(VorantExposerTest, AnObjectInsertedAndDeletedLeavesNothingToRevert)
{
    StoreXmlItem(QStringLiteral("B"), QStringLiteral("bee"));
    TTestSelector selector;
    selector.SetConnector(&Xml);
    SetCommandText(selector, QStringLiteral("SELECT * FROM TPresItem"));
    selector.Open();
    selector.Append();
    selector.FieldByName(QStringLiteral("Id"))->SetAsString(QStringLiteral("A"));
    selector.Post();
    // The new object alone is remembered; B was loaded by the query and is no change.
    ASSERT_EQ(selector.ContentBuffer()->Count(), 1);
    selector.Delete();
    // Deleting an object that was inserted in the same session cancels the insertion, so no entry
    // for it is left, neither as inserted nor as deleted.
    EXPECT_EQ(selector.ContentBuffer()->Count(), 0);
}

TEST_F(VorantExposerTest, WithoutAutoApplyApplyChangesDisposesTheDeleted)
{
    StoreXmlItem(QStringLiteral("B"), QStringLiteral("bee"));
    TTestSelector selector;
    selector.SetOptions(TVorantExposerOptions(eoAutoRemember));
    selector.SetConnector(&Xml);
    SetCommandText(selector, QStringLiteral("SELECT * FROM TPresItem"));
    selector.Open();
    // The record leaves the dataset, but without eoAutoApply its file stays until ApplyChanges is
    // called.
    selector.Delete();
    EXPECT_TRUE(QFile::exists(FileOf(QStringLiteral("B"))));
    selector.ApplyChanges();
    EXPECT_FALSE(QFile::exists(FileOf(QStringLiteral("B"))));
}

// ---------------------------------------------------------------------------------------
// References

TEST_F(VorantExposerTest, DeletingAReferenceLeavesItsTargetUnlessAsked)
{
    TVorantRef<TPresItem> target = Item(QStringLiteral("shared"));
    target->SetId(QStringLiteral("T1"));
    target->Store();
    TVorantRef<TPresLinks> links = VorantCreate<TPresLinks>(&Connector);
    links->_Links->Add(target.Get());
    // Sets the subject last, so an exposer that needs other options must receive them before it is
    // passed in.
    const auto show = [&links](TVorantExposer &exposer) {
        exposer.SetMode(amContent);
        exposer.SetContainerName(QStringLiteral("Links"));
        exposer.SetSubject(links.Get());
    };
    {
        // Each attempt has an exposer in a scope of its own, so no remembered change or option
        // carries over to the next.
        TVorantExposer exposer;
        show(exposer);
        exposer.Delete();
        EXPECT_EQ(links->_Links->Count(), 0);
        EXPECT_TRUE(Broker().Holds(QStringLiteral("TPresItem"), QStringLiteral("T1")));
    }
    // The attempt before has emptied the list, so the target is linked again.
    links->_Links->Add(target.Get());
    {
        TVorantExposer exposer;
        show(exposer);
        exposer.Remove();
        EXPECT_EQ(links->_Links->Count(), 0);
        EXPECT_TRUE(Broker().Holds(QStringLiteral("TPresItem"), QStringLiteral("T1"))) << "Remove never disposes";
    }
    links->_Links->Add(target.Get());
    {
        TVorantExposer exposer;
        // These options leave out eoNotDisposeReferences, and Delete then disposes the target
        // itself and not just the link to it.
        exposer.SetOptions(TVorantExposerOptions(eoAutoApply | eoAutoRemember));
        show(exposer);
        exposer.Delete();
        EXPECT_FALSE(Broker().Holds(QStringLiteral("TPresItem"), QStringLiteral("T1")));
    }
}

// ---------------------------------------------------------------------------------------
// Master link and nested fields

TEST_F(VorantExposerTest, AMasterPropertyGivesTheObjectItHolds)
{
    TVorantRef<TPresHolder> holder = HolderOf({"A"});
    TPresOwned owned;
    TPresOwned empty;
    TList list;
    list.Add(&owned);
    list.Add(&empty);
    // The first record points at a holder and the second at nothing, so one step of the master
    // covers both cases.
    owned.Owner = holder.Get();
    TVorantListSubject subject(&list);
    TVorantExposer master;
    ShowContent(master, &TPresOwned::staticMetaObject, &subject);
    TDataSource source;
    source.SetDataSet(&master);
    TVorantExposer detail;
    detail.SetObjectClass(&TPresHolder::staticMetaObject);
    detail.SetMasterProperty(QStringLiteral("Owner"));
    // The class and the master property are set before the source, which reads the property at
    // once. A property that cannot give an object therefore fails in this call, as shown below.
    detail.SetMasterSource(&source);
    EXPECT_EQ(detail.Subject(), holder.Get());
    master.Next();
    // A null property leaves the detail without a subject. Count and current object then answer
    // with 0 and null instead of raising an error.
    EXPECT_EQ(detail.Subject(), nullptr);
    EXPECT_EQ(detail.ObjectCount(), 0);
    EXPECT_EQ(detail.CurrentObject(), nullptr);

    TVorantExposer wrong;
    // Naming a property is accepted here without a check, since there is no master yet. Code holds
    // a number, so the error comes when the source is connected.
    wrong.SetMasterProperty(QStringLiteral("Code"));
    try {
        wrong.SetMasterSource(&source);
        ADD_FAILURE() << "no error";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Code non è una proprietà pubblicata dell'oggetto"));
    }
}

TEST_F(VorantExposerTest, OnlyAnExposerCanBeTheMaster)
{
    TClientDataSet client;
    // A client dataset with one field is enough to be a working dataset; it is refused for its
    // class and not for being closed.
    client.FieldDefs().Add(QStringLiteral("A"), ftInteger);
    client.CreateDataSet();
    TDataSource source;
    source.SetDataSet(&client);
    TVorantExposer detail;
    try {
        detail.SetMasterSource(&source);
        ADD_FAILURE() << "no error";
    } catch (const EVorantError &error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Master dataset non valido, classe TClientDataSet. Classe TVorantCustomExposer richiesta."));
    }
}

TEST_F(VorantExposerTest, ANestedFieldBindsToTheContainerAlongItsPath)
{
    TVorantRef<TPresHolder> holder = HolderOf({"A", "B"});
    TPresOwned owned;
    owned.Owner = holder.Get();
    TVorantExposer master;
    master.SetSubject(&owned);
    // The field name is a path: Owner leads from the record to the holder and Items names a
    // container there. The nested exposer therefore gets the holder as subject and Items as
    // container name.
    auto *field = qobject_cast<TDataSetField *>(master.FindField(QStringLiteral("Owner.Items")));
    ASSERT_TRUE(field);
    auto *nested = qobject_cast<TVorantExposer *>(field->NestedDataSet());
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->Subject(), holder.Get());
    EXPECT_EQ(nested->ContainerName(), QStringLiteral("Items"));
    EXPECT_EQ(NamesOf(*nested), QStringList({"A", "B"}));
}

// ---------------------------------------------------------------------------------------
// The selector

TEST_F(VorantExposerTest, ASelectorOpensWhenLoadedOnlyWithAConnector)
{
    StoreXmlItem(QStringLiteral("B"), QStringLiteral("bee"));
    {
        TVorantSelector selector;
        // Between BeginLoading and Loaded the properties are just taken in, so AutoOpen may be set
        // before the command. The opening is decided in Loaded.
        selector.BeginLoading();
        selector.SetAutoOpen(true);
        SetCommandText(selector, QStringLiteral("SELECT * FROM TPresItem"));
        // Without a connector the automatic opening is skipped silently, while the explicit Open
        // below raises an error.
        selector.Loaded();
        EXPECT_FALSE(selector.Active());
        try {
            selector.Open();
            ADD_FAILURE() << "no error";
        } catch (const EVorantError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Connettore non assegnato"));
        }
    }
    // A selector with no connector assigned falls back on the default one, which is why this
    // second selector opens.
    Xml.SetIsDefault(true);
    TVorantSelector selector;
    selector.BeginLoading();
    selector.SetAutoOpen(true);
    SetCommandText(selector, QStringLiteral("SELECT * FROM TPresItem"));
    selector.Loaded();
    // The default is needed during the opening alone; once it is withdrawn the selector still
    // stays active and keeps its record.
    Xml.SetIsDefault(false);
    EXPECT_TRUE(selector.Active());
    EXPECT_EQ(selector.RecordCount(), 1);
}

TEST_F(VorantExposerTest, ParametersAreBoundAndSurviveANewCommand)
{
    StoreXmlItem(QStringLiteral("B"), QStringLiteral("bee"));
    StoreXmlItem(QStringLiteral("C"), QStringLiteral("sea"));
    TVorantSelector selector;
    selector.SetConnector(&Xml);
    // Setting the command creates one parameter for each name after a colon, here Name and Code,
    // so values can be given before opening.
    SetCommandText(selector, QStringLiteral("SELECT * FROM TPresItem WHERE Name = :Name OR Code = :Code"));
    ASSERT_TRUE(selector.Params()->FindParam(QStringLiteral("Name")));
    selector.Params()->ParamByName(QStringLiteral("Name"))->SetValue(QStringLiteral("sea"));
    selector.Params()->ParamByName(QStringLiteral("Code"))->SetValue(99);
    SetCommandText(selector, QStringLiteral("SELECT * FROM TPresItem WHERE Name = :Name"));
    // The new text names one parameter, so Code goes, while Name keeps the value "sea" given under
    // the old text. That value selects C below.
    ASSERT_EQ(selector.Params()->Count(), 1);
    EXPECT_EQ(selector.Params()->ParamByName(QStringLiteral("Name"))->Value(), QVariant(QStringLiteral("sea")));
    selector.Open();
    ASSERT_EQ(selector.RecordCount(), 1);
    EXPECT_EQ(qobject_cast<TPresItem *>(selector.CurrentObject())->Id(), QStringLiteral("C"));
}

TEST_F(VorantExposerTest, FreeingTheConnectorClosesTheSelector)
{
    auto files = std::make_unique<TXMLFilesAccessor>();
    files->SetRootFolder(Temporary.path() + QStringLiteral("/root"));
    // A connector separate from Xml, so that it can be destroyed during the test. The accessor it
    // uses is declared first and is still alive then.
    auto connector = std::make_unique<TVorantXMLConnector>();
    connector->SetConnection(files.get());
    TVorantSelector selector;
    selector.SetConnector(connector.get());
    SetCommandText(selector, QStringLiteral("SELECT * FROM TPresItem"));
    selector.Open();
    ASSERT_TRUE(selector.Active());
    // The selector hears of the destruction: it closes and clears its pointer, so it cannot reach
    // the freed connector later.
    connector.reset();
    EXPECT_FALSE(selector.Active());
    EXPECT_EQ(selector.Connector(), nullptr);
}

TEST_F(VorantExposerTest, ADetailFollowsTheSelectorsScrollingAndClosesWithIt)
{
    // Sends the holders to the same storage folder as the items, so that the command on
    // TPresHolder finds them there.
    HolderModel->Metadata()->SetStorageName(QStringLiteral("XMLClasses"));
    for (const char *id : {"H1", "H2"}) {
        TVorantRef<TPresHolder> holder = VorantCreate<TPresHolder>(&Xml);
        holder->SetId(QString::fromLatin1(id));
        for (const char *suffix : {"a", "b"}) {
            TVorantRef<TPresItem> item = VorantCreate<TPresItem>(&Xml);
            item->SetName(QString::fromLatin1(id) + QLatin1String(suffix));
            holder->_Items->Add(item.Detach());
        }
        // A single Store writes the holder together with the items it contains; the items are not
        // stored one by one.
        holder->Store();
    }
    TVorantSelector master;
    master.SetConnector(&Xml);
    SetCommandText(master, QStringLiteral("SELECT * FROM TPresHolder"));
    master.Open();
    TDataSource source;
    source.SetDataSet(&master);
    TVorantExposer detail;
    detail.SetMode(amContent);
    detail.SetContainerName(QStringLiteral("Items"));
    detail.SetMasterSource(&source);
    EXPECT_EQ(NamesOf(detail), QStringList({"H1a", "H1b"}));
    // Scrolling the master gives the detail another subject: from H1 with H1a and H1b to H2 with
    // H2a and H2b, without touching the detail itself.
    master.Next();
    EXPECT_EQ(NamesOf(detail), QStringList({"H2a", "H2b"}));
    master.Close();
    EXPECT_FALSE(detail.Active());
}

TEST_F(VorantExposerTest, ProviderOperationsReachCommandParametersAndTransactions)
{
    TVorantSelector selector;
    selector.SetConnector(&Xml);
    // The provider's way of setting a command has to do the same as SetCommand, including the
    // creation of the parameters checked below.
    selector.PSSetCommandText(QStringLiteral("SELECT * FROM TPresItem WHERE Name = :Name"));
    // Compared by its beginning, because text kept as a list of lines may end with a line break.
    EXPECT_TRUE(selector.Command()->Text().startsWith(QStringLiteral("SELECT * FROM TPresItem")));
    ASSERT_TRUE(selector.PSGetParams());
    EXPECT_TRUE(selector.PSGetParams()->FindParam(QStringLiteral("Name")));
    EXPECT_EQ(selector.PSGetTableName(), QStringLiteral("TPresItem"));
    // Transactions are tried on the memory connector, with a selector that needs neither a command
    // nor to be open.
    TVorantSelector transacting;
    transacting.SetConnector(&Connector);
    EXPECT_FALSE(transacting.PSInTransaction());
    transacting.PSStartTransaction();
    EXPECT_TRUE(transacting.PSInTransaction());
    // False ends the transaction without committing it; either way the selector must no longer
    // report one as running.
    transacting.PSEndTransaction(false);
    EXPECT_FALSE(transacting.PSInTransaction());
}

#include "VorantExposerTest.moc"
