/*
 * Stores, retrieves, disposes, builds and queries objects through an XML connector and checks the
 * files this leaves under a temporary root. The base fixture registers the model, names its
 * storage folder and ties an accessor to the connector; the tests then act on objects and look at
 * the folder. Reading back usually goes through a second accessor and connector on the same root,
 * since the first connector keeps a store of its live objects. The derived fixtures fill the
 * folder first, then run queries or compare a query's reading with that of single files. The last
 * test converts a record through a plan noted from an earlier reading.
 */
#include "ModelFixtures.h"
#include "VorantScheme.h"
#include "VorantXMLQuery.h"
#include "VorantObjectStore.h"
#include "VorantRef.h"
#include "VorantXML.h"
#include "VorantBlobAttributes.h"
#include "VorantConverters.h"

#include "FilePaths.h"
#include "TestSupport.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A class derived from TTestItem and stored in a folder of its own.
class TTestSubItem : public TTestItem
{
    Q_OBJECT

public:
    // Invokable, so that an object can be made through the meta-object when just the class is
    // known.
    Q_INVOKABLE explicit TTestSubItem(TVorantConnector *connector = nullptr) : TTestItem(connector) {}
};

// A class with a memo, stored in a folder of its own.
class TTestNote : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Title MEMBER _Title)
    Q_PROPERTY(TVorantMemo *_Text MEMBER _Text)

public:
    Q_INVOKABLE explicit TTestNote(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    // Nothing in this class assigns the two pointers, yet the test uses them straight after
    // VorantCreate. Creation fills them through the MEMBER properties above, so a new attribute
    // needs both its field and its property.
    TVorantString *_Title = nullptr;
    TVorantMemo *_Text = nullptr;
};

// An XML connector over a root inside a temporary folder; TTestItem stored as "XMLClasses".
class VorantXML : public ::testing::Test
{
protected:
    VorantXML()
    {
        VorantXMLInitialize();
        // The hooks are static and would outlast a test. They are reset here and again in the
        // destructor, so none reaches the next test.
        TTestItem::ResetHooks();
        // The storage name is the folder under the root, and FileOf relies on it. It has to be set
        // before the first object is stored.
        Model->Metadata()->SetStorageName(QStringLiteral("XMLClasses"));
        Accessor.SetRootFolder(Root());
        Connector.SetConnection(&Accessor);
    }
    // Clears hooks a test may have set, even when that test stopped early at a failed assertion.
    ~VorantXML() override { TTestItem::ResetHooks(); }

    QString Root() const { return Temporary.path() + QStringLiteral("/root"); }
    QString FileOf(const QString &id) const
    {
        return Root() + QStringLiteral("/XMLClasses/TTestItem.") + id + QStringLiteral(".1.xml");
    }
    QStringList StoredFiles() const { return QDir(Root() + QStringLiteral("/XMLClasses")).entryList(QDir::Files); }
    // Unlike a write through the bare accessor, Store also sets the persistent id, so an object
    // from here can be changed, renamed or disposed at once.
    TVorantRef<TTestItem> StoredItem(const QString &id, const QString &name)
    {
        TVorantRef<TTestItem> item = VorantCreate<TTestItem>(&Connector);
        item->SetId(id);
        item->_Code->SetValue(QStringLiteral("C-") + id);
        item->_Name->SetValue(name);
        item->Store();
        return item;
    }

    // Members are destroyed in reverse order, so the order here matters: the connector goes first,
    // then the accessor it points to, then the folder, and the class model last.
    std::unique_ptr<TModelClassScope> Model = AddTestItemModel();
    QTemporaryDir Temporary;
    TXMLFilesAccessor Accessor;
    TVorantXMLConnector Connector;
};

} // namespace

TEST_F(VorantXML, ObjectsAreStoredRetrievedRenamedAndDisposedAsFiles)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("A1B2"), QStringLiteral("Città"));
    EXPECT_TRUE(FileExists(FileOf(QStringLiteral("A1B2"))));
    EXPECT_EQ(item->PersistentId(), QStringLiteral("A1B2"));

    {
        TXMLFilesAccessor accessor;
        accessor.SetRootFolder(Root());
        TVorantXMLConnector other;
        other.SetConnection(&accessor);
        // Retrieved through another connector, whose store is empty, so the values have to come
        // from the file and not from the object in memory.
        TVorantRef<TTestItem> read = VorantRetrieve<TTestItem>(QStringLiteral("A1B2"), false, false, &other);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->_Name->Value(), QStringLiteral("Città"));
        EXPECT_EQ(read->_Code->Value(), QStringLiteral("C-A1B2"));
        // An unknown id gives an empty reference, not an exception.
        EXPECT_FALSE(VorantRetrieve<TTestItem>(QStringLiteral("NONE"), false, false, &other));
    }

    item->SetId(QStringLiteral("A1B3"));
    // Storing under a changed id is a rename: the new file appears and the old one goes.
    item->Store();
    EXPECT_EQ(StoredFiles(), QStringList({"TTestItem.A1B3.1.xml"}));
    // The connector's own store must follow the rename, or a later lookup of A1B3 would miss the
    // live object.
    EXPECT_EQ(Connector.EnsureObjectStore(&TTestItem::staticMetaObject)->Find(QStringLiteral("A1B3")), item.Get());

    item->Dispose();
    EXPECT_EQ(StoredFiles(), QStringList());
    // Disposal removes the file, but the object in memory stays usable and merely counts as not
    // stored.
    EXPECT_FALSE(item->IsPersistent());
}

TEST_F(VorantXML, MemoKeepsItsLineEndsAndAccentsThroughTheFile)
{
    VorantRegisterClass<TTestNote>();
    // The base fixture knows nothing of this class, so its model is added here. It is declared
    // before the objects and therefore outlives them.
    TModelClassScope model("TTestNote", {{.Name = "Title", .Type = atString}, {.Name = "Text", .Type = atMemo}});
    model.Metadata()->SetStorageName(QStringLiteral("XMLNotes"));
    // Markup characters, both kinds of quotes, a blank line, leading spaces, a tab and a closing
    // CRLF: what escaping or trimming could spoil.
    const QString text = QStringLiteral("Perché <sì> & \"no\"\r\nseconda riga\r\n\r\n  rientro\tfine\r\n");
    TVorantRef<TTestNote> note = VorantCreate<TTestNote>(&Connector);
    note->SetId(QStringLiteral("N1"));
    note->_Title->SetValue(QStringLiteral("Città"));
    note->_Text->SetValue(text);
    note->Store();
    const QString file = Root() + QStringLiteral("/XMLNotes/TTestNote.N1.1.xml");
    ASSERT_TRUE(FileExists(file));
    // The line ends are in the file as CRLF. A standard XML parser turns CRLF into a plain line
    // feed when reading, so getting the same text back below is not a matter of course.
    EXPECT_TRUE(ReadFileBytes(file).contains(QStringLiteral("seconda riga\r\n\r\n  rientro").toUtf8()));

    TXMLFilesAccessor accessor;
    accessor.SetRootFolder(Root());
    TVorantXMLConnector other;
    other.SetConnection(&accessor);
    TVorantRef<TTestNote> read = VorantRetrieve<TTestNote>(QStringLiteral("N1"), false, false, &other);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->_Title->Value(), QStringLiteral("Città"));
    EXPECT_EQ(read->_Text->Value(), text);
}

TEST_F(VorantXML, DisposingAnObjectWhoseFileIsGone)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("A1B2"), QStringLiteral("x"));
    // Takes the file away behind the connector's back, as another session would.
    ASSERT_TRUE(DeleteFile(FileOf(QStringLiteral("A1B2"))));
    // Disposing an object whose file is gone is an error by default, because somebody else has
    // acted on it in the meantime.
    EXPECT_EQ(ErrorMessageOf([&] { item->Dispose(); }),
              QStringLiteral("L'oggetto TTestItem('A1B2') è stato cancellato da un'altra sessione"));
    // The failed attempt leaves the object fit to be disposed again, and caIgnore accepts that
    // there is no file to delete.
    EXPECT_NO_THROW(item->Dispose(caIgnore));
    EXPECT_EQ(StoredFiles(), QStringList());
}

TEST_F(VorantXML, StoringOntoAnotherObjectsIdIsAConflict)
{
    TVorantRef<TTestItem> first = StoredItem(QStringLiteral("K1"), QStringLiteral("first"));
    const QByteArray kept = ReadFileBytes(FileOf(QStringLiteral("K1")));
    TVorantRef<TTestItem> second = VorantCreate<TTestItem>(&Connector);
    second->SetId(QStringLiteral("K2"));
    second->_Code->SetValue(QStringLiteral("C2"));
    second->Store();
    second->SetId(QStringLiteral("K1"));
    // The id of another stored object is refused. The persistent id stays K2, so the object is
    // still tied to its own file, and both files remain.
    EXPECT_THROW(second->Store(), EVorantConflict);
    EXPECT_EQ(second->PersistentId(), QStringLiteral("K2"));
    EXPECT_EQ(ReadFileBytes(FileOf(QStringLiteral("K1"))), kept);
    EXPECT_EQ(StoredFiles(), QStringList({"TTestItem.K1.1.xml", "TTestItem.K2.1.xml"}));
}

TEST_F(VorantXML, ASaveHandlerThatWritesNothingFailsTheStore)
{
    TVorantRef<TTestItem> item = StoredItem(QStringLiteral("H1"), QStringLiteral("kept"));
    const QByteArray kept = ReadFileBytes(FileOf(QStringLiteral("H1")));
    item->_Name->SetValue(QStringLiteral("changed"));
    QStringList asked;
    // Answering false says that the object was not written. The accessor does not fall back on a
    // save of its own, so the store has to fail.
    Accessor.OnCustomSaveToXMLFile = [&asked](TVorantObject *, const QString &fileName) {
        asked << fileName;
        return false;
    };
    // The store's own failure, naming the file the handler did not write.
    EXPECT_EQ(ErrorMessageOf([&] { item->Store(); }),
              QStringLiteral("Errore durante la memorizzazione dell'oggetto TTestItem('H1'): "
                             "\"Errore nel salvataggio del file \"%1\"\"")
                  .arg(FileOf(QStringLiteral("H1"))));
    // Asked a single time, with the full path of the object's file.
    EXPECT_EQ(asked, QStringList{FileOf(QStringLiteral("H1"))});
    // The change is still there to store again.
    EXPECT_TRUE(item->IsChanged());
    // The old content survives the failed store.
    EXPECT_EQ(ReadFileBytes(FileOf(QStringLiteral("H1"))), kept);

    // A new object is not taken for stored either.
    TVorantRef<TTestItem> fresh = VorantCreate<TTestItem>(&Connector);
    fresh->SetId(QStringLiteral("H2"));
    // The refusing handler is still set, so this store fails as well, and the new object must not
    // end up marked as persistent.
    EXPECT_THROW(fresh->Store(), EVorantError);
    EXPECT_FALSE(fresh->IsPersistent());

    // A handler that wrote the object itself answers True: the store goes on as usual.
    Accessor.OnCustomSaveToXMLFile = [](TVorantObject *object, const QString &fileName) {
        // This is not a readable object file, just the declaration and the id. The store takes the
        // handler's answer and does not check what was written.
        WriteFileBytes(fileName, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + object->Id().toUtf8());
        return true;
    };
    item->Store();
    EXPECT_FALSE(item->IsChanged());
    // The last two bytes are the id the handler appended, so the content is the handler's and was
    // not written over afterwards.
    EXPECT_EQ(ReadFileBytes(FileOf(QStringLiteral("H1"))).right(2), QByteArray("H1"));
    Accessor.OnCustomSaveToXMLFile = nullptr;
}

TEST_F(VorantXML, BuildingMakesTheRootWithItsParentsOnly)
{
    // Neither a nor b exists. Building makes both, whereas opening the accessor makes a single
    // level.
    Accessor.SetRootFolder(Temporary.path() + QStringLiteral("/a/b"));
    Connector.BuildDatabase(QList<TClass>{&TTestItem::staticMetaObject});
    EXPECT_TRUE(DirectoryExists(Temporary.path() + QStringLiteral("/a/b")));
    // The class passed to the build gets no folder yet; the new root is empty.
    EXPECT_EQ(QDir(Temporary.path() + QStringLiteral("/a/b")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(Connector.DatabaseName(), Temporary.path() + QStringLiteral("/a/b/"));

    // A plain file stands where a parent folder would be needed, so the path cannot be made and
    // the build must say so.
    WriteFileBytes(Temporary.path() + QStringLiteral("/file"), "x");
    Accessor.SetRootFolder(Temporary.path() + QStringLiteral("/file/root"));
    EXPECT_EQ(ErrorMessageOf([&] { Connector.BuildDatabase(QList<TClass>{&TTestItem::staticMetaObject}); }),
              QStringLiteral("Cannot create directory %1/file/root/").arg(Temporary.path()));
}

TEST_F(VorantXML, BuildStepsMakeTheRootAndDropATableFolder)
{
    std::unique_ptr<TVorantDBBuildCommand> add(Connector.Broker()->CreateDBBuildCommand(ctAddTable));
    // The broker hands out the general build command. The cast checks that it is the XML kind,
    // whose command list is tested next.
    auto *xmlAdd = dynamic_cast<TVorantDBBuildXMLCommand *>(add.get());
    ASSERT_TRUE(xmlAdd);
    EXPECT_EQ(xmlAdd->CommandCount(), 1);
    // There is one command and its text is empty, since the step works on folders and has no
    // statement to show.
    EXPECT_EQ(xmlAdd->CommandText(0), QString());
    // The list has index 0 alone, so 1 is just past its end and -1 just before its start.
    for (int index : {1, -1}) {
        try {
            xmlAdd->CommandText(index);
            ADD_FAILURE() << "no error for " << index;
        } catch (const EVorantDBBuildError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Command index out of bounds."));
        }
    }
    // Adding a table makes the root and nothing more is checked. The table's folder comes with the
    // first object stored, just below.
    add->Execute();
    EXPECT_TRUE(DirectoryExists(Root()));

    StoredItem(QStringLiteral("D1"), QStringLiteral("x"));
    std::unique_ptr<TVorantDBBuildCommand> drop(Connector.Broker()->CreateDBBuildCommand(ctDropTable));
    // Metadata without a table name. Joined to the root an empty name would give the root itself,
    // and dropping it would remove the whole archive, so the step must refuse.
    TVorantTableMetadata empty;
    drop->SetOldMetadata(&empty);
    EXPECT_ANY_THROW(drop->Execute());
    EXPECT_TRUE(FileExists(FileOf(QStringLiteral("D1"))));
    TVorantTableMetadata table;
    table.SetName(QStringLiteral("XMLClasses"));
    drop->SetOldMetadata(&table);
    drop->Execute();
    // With a name set, the folder goes together with the object file in it, and the root stays.
    EXPECT_FALSE(DirectoryExists(Root() + QStringLiteral("/XMLClasses")));
    EXPECT_TRUE(DirectoryExists(Root()));
}

TEST_F(VorantXML, ConnectionDefinitionMakesAnXMLConnector)
{
    TVorantXMLConnectionDef definition;
    definition.SetRootFolder(Root());
    definition.SetXMLFileFormat(xffIso);
    // The function returns the hook, and the second pair of parentheses calls it with the class.
    EXPECT_EQ(VorantConnectionTypeName()(definition.metaObject()), QStringLiteral("XML"));
    EXPECT_EQ(VorantConnectionDefClass()(&TVorantXMLConnector::staticMetaObject),
              &TVorantXMLConnectionDef::staticMetaObject);
    EXPECT_TRUE(VorantConnectorClasses().contains(&TVorantXMLConnector::staticMetaObject));
    // The caller owns the connector that the definition makes.
    std::unique_ptr<TVorantConnector> made(definition.CreateConnector());
    auto *connector = qobject_cast<TVorantXMLConnector *>(made.get());
    ASSERT_TRUE(connector);
    // The new connector comes with an accessor already attached, which has taken over the root
    // folder and the file format of the definition.
    EXPECT_EQ(connector->XMLConnection()->RootFolder(), Root() + QLatin1Char('/'));
    EXPECT_EQ(connector->XMLConnection()->XMLFileFormat(), xffIso);
    EXPECT_FALSE(connector->UseTransactions());
    // The caption shows the folder with its closing delimiter, though it was set without one.
    EXPECT_EQ(definition.Caption(), Root() + QLatin1Char('/'));

    // Without an editor installed, Edit reports that the function is not supported.
    VorantSetXMLConnectionDefEditor(nullptr);
    EXPECT_EQ(ErrorMessageOf([&] { definition.Edit(); }), QStringLiteral("Funzionalità non supportata"));
    // The editor receives the definition itself and changes it in place; its result becomes that
    // of Edit.
    VorantSetXMLConnectionDefEditor([](TVorantXMLConnectionDef *edited) {
        edited->SetRootFolder(QStringLiteral("/elsewhere"));
        return true;
    });
    EXPECT_TRUE(definition.Edit());
    EXPECT_EQ(definition.RootFolder(), QStringLiteral("/elsewhere"));
    // The editor is held outside the definition, so it would otherwise stay installed for later
    // tests.
    VorantSetXMLConnectionDefEditor(nullptr);

    TVorantXMLConnector bare;
    EXPECT_FALSE(bare.LoginPrompt());
    // Without an accessor there is no root to name, so this is an error and not an empty string.
    EXPECT_EQ(ErrorMessageOf([&] { bare.DatabaseName(); }), QStringLiteral("Connessione non assegnata"));
}

TEST_F(VorantXML, CatalogHasOneTablePerFolderOfTheRoot)
{
    // Made in reverse order: the catalog below must still list XMLClasses first.
    ForceDirectories(Root() + QStringLiteral("/XMLModules"));
    ForceDirectories(Root() + QStringLiteral("/XMLClasses"));
    WriteFileBytes(Root() + QStringLiteral("/loose.xml"), "x");
    WriteFileBytes(Root() + QStringLiteral("/notes.txt"), "x");
    EXPECT_TRUE(Connector.Broker()->IsCatalogSupported());
    const std::unique_ptr<TVorantScheme> scheme(Connector.Broker()->ReadDatabaseScheme({}));
    // Two folders make two tables; the loose files beside them do not count, not even the .xml
    // one.
    ASSERT_EQ(scheme->TableMetadatas()->Count(), 2);
    EXPECT_EQ(scheme->TableMetadatas(0)->Name(), QStringLiteral("XMLClasses"));
    EXPECT_EQ(scheme->TableMetadatas(1)->Name(), QStringLiteral("XMLModules"));
    EXPECT_EQ(scheme->Catalog()->Features(), TVorantCatalogFeatures(cfReadTableInfo));
}

// ---------------------------------------------------------------------------------------
// Queries

namespace {

class VorantXMLQuery : public VorantXML
{
protected:
    VorantXMLQuery()
    {
        // The derived class has TTestItem as its parent but a storage of its own, so its files lie
        // in XMLSubs while the attributes it inherits belong to a class stored in XMLClasses.
        VorantRegisterClass<TTestSubItem>();
        SubModel->Metadata()->SetParentName(QStringLiteral("TTestItem"));
        SubModel->Metadata()->SetStorageName(QStringLiteral("XMLSubs"));
        // A has name X and code 1, B has Y and 2, C has Y and 3. The results expected in the tests
        // follow from this table.
        Items = {Stored("A", "X", "1"), Stored("B", "Y", "2"), Stored("C", "Y", "3")};
    }

    TVorantRef<TTestItem> Stored(const char *id, const char *name, const char *code)
    {
        // StoredItem has already stored the object with a code such as C-A. Setting a bare number
        // and storing again rewrites the same file, so conditions can compare the code with
        // numbers.
        TVorantRef<TTestItem> item = StoredItem(QLatin1String(id), QLatin1String(name));
        item->_Code->SetValue(QLatin1String(code));
        item->Store();
        return item;
    }
    // The ids of the query's results in order.
    QStringList Ids(const QString &command, TParams *params = nullptr)
    {
        // The query is dropped on return, so the ids are copied out as text. Errors from opening
        // it or from reading an object pass to the caller.
        std::unique_ptr<TVorantQuery> query(Connector.CreateQuery());
        query->SetCommand(command);
        if (params)
            query->SetParams(params);
        query->Open();
        QStringList ids;
        for (int i = 0; i < query->ObjectCount(); ++i)
            ids << qobject_cast<TVorantObject *>(query->Objects(i))->Id();
        return ids;
    }

    // No attributes of its own: what the queries ask of this class is inherited.
    std::unique_ptr<TModelClassScope> SubModel =
        std::make_unique<TModelClassScope>("TTestSubItem", std::initializer_list<TTestAttributeSpec>{});
    QList<TVorantRef<TTestItem>> Items;
};

} // namespace

TEST_F(VorantXMLQuery, WhereClauseIsEvaluatedOnEachObject)
{
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem")), QStringList({"A", "B", "C"}));
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem WHERE Name = 'X'")), QStringList({"A"}));
    // The parameter is bound by the name N and stands for the same text as the literal above.
    TParams params;
    params.CreateParam(ftString, QStringLiteral("N"), ptInput)->SetValue(QStringLiteral("X"));
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem WHERE Name = :N"), &params), QStringList({"A"}));
    // AND binds tighter than OR: A matches by its code, B by code and name together. Grouped from
    // left to right the condition would lose A, whose name is X.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem WHERE Code = 1 OR Code = 2 AND Name = 'Y'")),
              QStringList({"A", "B"}));
    // NOT covers the one comparison after it. A passes because its name is not Y and C passes by
    // its id; a NOT over the whole condition would leave A alone.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem WHERE NOT Name = 'Y' OR Id IN ['C']")),
              QStringList({"A", "C"}));
    // The pattern takes B and C, and the second condition then drops B, whose code is 2.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem WHERE Name LIKE 'Y%' AND Code <> '2'")),
              QStringList({"C"}));
    // Class is no attribute of the model, but a condition can still compare it with the class
    // name. The stored text codes compare with the number 2.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem WHERE Class = 'TTestItem' AND Code >= 2")),
              QStringList({"B", "C"}));
    // Arithmetic is not evaluated. The message quotes the part that could not be handled, not the
    // whole condition.
    EXPECT_EQ(ErrorMessageOf([&] { Ids(QStringLiteral("SELECT * FROM TTestItem WHERE Code + 1 = 2")); }),
              QStringLiteral("Condizione non supportata dall'archivio XML: Code + 1"));
    // A negation with nothing to negate.
    for (const char *where : {"NOT", "Name = 'X' AND NOT", "NOT NOT"})
        EXPECT_TRUE(ErrorMessageOf([&] {
                        Ids(QStringLiteral("SELECT * FROM TTestItem WHERE ") + QString::fromLatin1(where));
                    }).startsWith(QStringLiteral("Condizione non supportata dall'archivio XML: ")))
            << where;
}

TEST_F(VorantXMLQuery, AListedFileWithAnUnsafeIdIsRefusedByItsName)
{
    // A backslash is an ordinary character in a POSIX file name, so the listing can meet an id
    // that a store would have refused.
    WriteFileBytes(Root() + QStringLiteral("/XMLClasses/TTestItem.a\\b.1.xml"), "<x/>");
    // The file is listed and then fails when it is read. The refusal of the id is wrapped in a
    // message naming the file, here without its folder.
    EXPECT_EQ(ErrorMessageOf([&] { Ids(QStringLiteral("SELECT * FROM TTestItem")); }),
              QStringLiteral("Errore nel caricamento del file \"TTestItem.a\\b.1.xml\": "
                             "Id non valido ('a\\b') per l'oggetto della classe TTestItem"));
}

TEST_F(VorantXMLQuery, OrderByKeepsEqualKeysInFileOrder)
{
    // B and C share the name Y. Descending order puts them before A but leaves B ahead of C, as in
    // the listing; simply reversing an ascending result would swap them.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem ORDER BY Name DESC")), QStringList({"B", "C", "A"}));
    // DESC belongs to Code alone: names ascend, so A comes first, and within Y code 3 comes before
    // 2.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem ORDER BY Name, Code DESC")), QStringList({"A", "C", "B"}));
}

TEST_F(VorantXMLQuery, AnyListsTheFoldersOfDerivedClassesAndOnlyListedClasses)
{
    TVorantRef<TTestSubItem> sub = VorantCreate<TTestSubItem>(&Connector);
    sub->SetId(QStringLiteral("S1"));
    sub->_Code->SetValue(QStringLiteral("9"));
    sub->Store();
    EXPECT_TRUE(FileExists(Root() + QStringLiteral("/XMLSubs/TTestSubItem.S1.1.xml")));
    // A file of another class in the same folder. It appears in none of the results below, so the
    // class part of the file name decides what is taken.
    WriteFileBytes(Root() + QStringLiteral("/XMLClasses/TOther.Q1.1.xml"), "<x/>");
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestItem")), QStringList({"A", "B", "C"}));
    // ANY adds the derived classes with their folders, so S1 comes in from XMLSubs after the
    // objects of the base folder.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM ANY TTestItem")), QStringList({"A", "B", "C", "S1"}));
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestSubItem")), QStringList({"S1"}));
}

// Name and Code are declared by TTestItem, whose storage is XMLClasses, but the derived objects
// are whole files in XMLSubs. A condition on them has to be checked against those files and not
// looked up in the parent's folder.
TEST_F(VorantXMLQuery, WhereOnAnAttributeAnAncestorStoresElsewhereFindsDerivedObjects)
{
    for (const char *id : {"S1", "S2"}) {
        TVorantRef<TTestSubItem> sub = VorantCreate<TTestSubItem>(&Connector);
        sub->SetId(QLatin1String(id));
        sub->_Name->SetValue(QStringLiteral("Y"));
        sub->_Code->SetValue(QLatin1String(id) == QLatin1String("S1") ? QStringLiteral("7") : QStringLiteral("8"));
        sub->Store();
    }
    // Makes sure both objects really lie in the folder of the derived class before it is queried.
    ASSERT_EQ(QDir(Root() + QStringLiteral("/XMLSubs")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestSubItem WHERE Name = 'Y'")), QStringList({"S1", "S2"}));
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM TTestSubItem WHERE Name = 'Y' AND Code = 8")), QStringList({"S2"}));
    // The codes are 8, 7, 3 and 2 in this order, across both folders. A is left out because its
    // name is X.
    EXPECT_EQ(Ids(QStringLiteral("SELECT * FROM ANY TTestItem WHERE Name = 'Y' ORDER BY Code DESC")),
              QStringList({"S2", "S1", "C", "B"}));
}

TEST_F(VorantXMLQuery, FilterWildCardReopensAnOpenQuery)
{
    std::unique_ptr<TVorantQuery> made(Connector.CreateQuery());
    auto *query = qobject_cast<TVorantXMLQuery *>(made.get());
    ASSERT_TRUE(query);
    query->SetCommand(QStringLiteral("SELECT * FROM TTestItem"));
    query->Open();
    EXPECT_EQ(query->StorageNames(), QStringList({"XMLClasses"}));
    EXPECT_EQ(query->ObjectClassNames(), QStringList({"TTestItem"}));
    EXPECT_EQ(query->ObjectCount(), 3);
    // The wildcard is matched against file names, so it finds TTestItem.B.1.xml alone. Setting it
    // on an open query runs the query again and leaves it open.
    query->SetFilterWildCard(QStringLiteral("*.B.*"));
    EXPECT_TRUE(query->Active());
    EXPECT_EQ(query->ObjectCount(), 1);
    query->SetMaxCount(0);
    query->Close();
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(query->ObjectCount(), 0);
}

// Reading a folder through a query, whose files are read ahead, gives what reading each
// file on its own gives: the same objects, and a bad file in the middle fails at that file
// with the same error, nothing after it read.
namespace {

struct TFolderRead
{
    // What was read before the error, if there was one; without an error the message stays empty.
    QStringList Objects;
    QString Error;
};

class VorantXMLReadAhead : public VorantXML
{
protected:
    static constexpr int Count = 12;
    // Five files come before the bad one and six after it, so a reading that stops too early or
    // too late gives a different count.
    static constexpr int Bad = 5;

    VorantXMLReadAhead()
    {
        for (int i = 0; i < Count; ++i)
            Items << StoredItem(Id(i), QStringLiteral("Name ") + QString::number(i));
    }

    // Two digits keep the order of the file names equal to the order of the numbers. Without the
    // padding I10 would be listed before I2, and the two ways of reading would differ in order
    // alone.
    static QString Id(int i) { return QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')); }

    // Puts id, name and code in one string to compare. A missing object becomes "nil", so it shows
    // up as a difference and not as a crash.
    static QString Described(TVorantObject *object)
    {
        auto *item = qobject_cast<TTestItem *>(object);
        return item ? item->Id() + QLatin1Char('=') + item->_Name->Value() + QLatin1Char('/') + item->_Code->Value()
                    : QStringLiteral("nil");
    }

    TFolderRead ReadByQuery()
    {
        return ReadThrough([](TVorantXMLConnector &connector, QStringList &objects) {
            std::unique_ptr<TVorantQuery> query(connector.CreateQuery());
            query->SetCommand(QStringLiteral("SELECT * FROM TTestItem"));
            query->Open();
            // Objects are asked for one at a time and noted at once, so those before a bad file
            // are kept when the next one throws.
            for (int i = 0; i < query->ObjectCount(); ++i)
                objects << Described(qobject_cast<TVorantObject *>(query->Objects(i)));
        });
    }

    TFolderRead ReadOneByOne()
    {
        // Retrieves by id in the order the query lists the files, and so gives the result the
        // query has to match.
        return ReadThrough([](TVorantXMLConnector &connector, QStringList &objects) {
            for (int i = 0; i < Count; ++i)
                objects << Described(VorantRetrieve<TTestItem>(Id(i), false, false, &connector).Get());
        });
    }

    // On a connector of its own, so that every object is read from its file: the objects
    // described up to an error, and its message.
    template <typename Read>
    TFolderRead ReadThrough(Read read)
    {
        TXMLFilesAccessor accessor;
        accessor.SetRootFolder(Root());
        TVorantXMLConnector connector;
        connector.SetConnection(&accessor);
        TFolderRead result;
        // The list is filled by reference while reading, so an exception leaves in it what had
        // been read up to then.
        try {
            read(connector, result.Objects);
        } catch (const Exception &error) {
            result.Error = error.Message();
        }
        return result;
    }

    QList<TVorantRef<TTestItem>> Items;
};

} // namespace

TEST_F(VorantXMLReadAhead, AFolderReadsAsItsFilesOneByOneAlsoWithABadFileInTheMiddle)
{
    const QString badFile = FileOf(Id(Bad));
    // The good content, from which each case starts again.
    const QByteArray stored = ReadFileBytes(badFile);
    struct TCase
    {
        const char *Name;
        // Changes the bad file after it has been restored.
        std::function<void()> Spoil;
        // False as well for the file that is not UTF-8: its odd byte is read as a character and
        // stops nothing.
        bool Fails;
    };
    const std::vector<TCase> cases = {
        {"intact", [] {}, false},
        {"cut short", [&] { WriteFileBytes(badFile, stored.left(stored.size() - 20)); }, true},
        {"a folder", [&] {
             QFile::remove(badFile);
             QDir().mkdir(badFile);
         }, true},
        {"not UTF-8", [&] { WriteFileBytes(badFile, QByteArray(stored).replace("Name 5", "Nam\xE9 5")); }, false},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Name);
        // Clears the empty folder left by the case before. On an ordinary file rmdir fails and
        // changes nothing, so it can run for each case.
        QDir().rmdir(badFile);
        WriteFileBytes(badFile, stored);
        test.Spoil();
        const TFolderRead expected = ReadOneByOne();
        const TFolderRead read = ReadByQuery();
        EXPECT_EQ(read.Objects, expected.Objects);
        EXPECT_EQ(read.Error, expected.Error);
        // A failing case must give exactly the objects I00 to I04.
        EXPECT_EQ(read.Objects.size(), test.Fails ? Bad : Count);
        // The message names the bad file when the case fails, and is free of its name when it does
        // not.
        EXPECT_EQ(read.Error.contains(ExtractFileName(badFile)), test.Fails) << qPrintable(read.Error);
    }
}

TEST_F(VorantXMLReadAhead, TextsOfVeryDifferentSizesReadWholeAroundOddAndBadFiles)
{
    // The worker decodes each file into the string of a text read before it: a long text
    // followed by short ones, a file with a byte-order mark, one that is no UTF-8 and one
    // that cannot be read each read as on their own, whatever string held what before.
    const std::vector<int> lengths = {90000, 1, 30000, 2, 70000, 3, 5, 60000, 4, 40000, 6, 7};
    // The list is indexed by file number below, so it needs one length per file.
    ASSERT_EQ(int(lengths.size()), Count);
    for (int i = 0; i < Count; ++i) {
        // The number and a letter of its own per file make leftovers of another text visible. The
        // closing emoji takes four bytes in UTF-8 and two units in a QString, so a miscounted
        // length would show at the end.
        const QString name = QStringLiteral("N%1-").arg(i) + QString(lengths[std::size_t(i)], QChar(u'a' + i)) +
                             QStringLiteral("\U0001F600");
        Items[i]->_Name->SetValue(name);
        Items[i]->Store();
    }
    const QString markedFile = FileOf(Id(3));
    const QString oddFile = FileOf(Id(6));
    const QString badFile = FileOf(Id(9));
    const QByteArray marked = ReadFileBytes(markedFile);
    const QByteArray odd = ReadFileBytes(oddFile);
    const QByteArray bad = ReadFileBytes(badFile);
    // The mark must be dropped on reading, and file 3 is expected to give the same name as without
    // it.
    WriteFileBytes(markedFile, QByteArray("\xEF\xBB\xBF") + marked);
    // E9 followed by a hyphen is no UTF-8, but the emoji in the same text is. The stray byte is
    // therefore read as U+00E9 and the rest still as UTF-8.
    WriteFileBytes(oddFile, QByteArray(odd).replace("N6-", "N\xE9-"));
    struct TCase
    {
        const char *Name;
        QByteArray BadFile;
        // Cutting file 9 short leaves nine objects, numbers 0 to 8.
        int ObjectCount;
    };
    const std::vector<TCase> cases = {
        {"every file read", bad, Count},
        {"the tenth cut short", bad.left(bad.size() / 2), 9},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Name);
        WriteFileBytes(badFile, test.BadFile);
        const TFolderRead expected = ReadOneByOne();
        const TFolderRead read = ReadByQuery();
        EXPECT_EQ(read.Objects, expected.Objects);
        EXPECT_EQ(read.Error, expected.Error);
        // Stops here if the count is wrong, as the loop below indexes the list.
        ASSERT_EQ(read.Objects.size(), test.ObjectCount);
        for (int i = 0; i < test.ObjectCount; ++i) {
            const QString prefix = i == 6 ? QStringLiteral("N\u00E9-") : QStringLiteral("N%1-").arg(i);
            const QString name = prefix + QString(lengths[std::size_t(i)], QChar(u'a' + i)) + QStringLiteral("\U0001F600");
            // Checked against the known value too, since both ways of reading could agree on the
            // same wrong text.
            EXPECT_EQ(read.Objects[i], Id(i) + QLatin1Char('=') + name + QStringLiteral("/C-") + Id(i)) << i;
        }
    }
}

TEST_F(VorantXMLReadAhead, AFileStoredWhileTheQueryReadsIsReadAsStored)
{
    // One accessor under two connectors: the second stores a file the first's query has
    // listed, and maybe read ahead, but not yet read.
    TXMLFilesAccessor accessor;
    // The accessor is shared on purpose: the store made through one connector passes through the
    // same object that serves the other's query.
    accessor.SetRootFolder(Root());
    TVorantXMLConnector reading;
    reading.SetConnection(&accessor);
    TVorantXMLConnector writing;
    writing.SetConnection(&accessor);
    // Retrieved before the query opens, so that the later store needs no reading in between.
    TVorantRef<TTestItem> changed = VorantRetrieve<TTestItem>(Id(3), false, false, &writing);
    std::unique_ptr<TVorantQuery> query(reading.CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM TTestItem"));
    query->Open();
    ASSERT_EQ(query->ObjectCount(), Count);
    // Reading the first two objects gets the query going, so file 3 may already have been read
    // ahead when it is stored anew.
    EXPECT_EQ(Described(qobject_cast<TVorantObject *>(query->Objects(0))), QStringLiteral("I00=Name 0/C-I00"));
    EXPECT_EQ(Described(qobject_cast<TVorantObject *>(query->Objects(1))), QStringLiteral("I01=Name 1/C-I01"));
    changed->_Name->SetValue(QStringLiteral("Changed"));
    changed->Store();
    for (int i = 2; i < Count; ++i) {
        // Object 3 must show the new name. Content read ahead before the store would still say
        // "Name 3".
        const QString name = i == 3 ? QStringLiteral("Changed") : QStringLiteral("Name ") + QString::number(i);
        EXPECT_EQ(Described(qobject_cast<TVorantObject *>(query->Objects(i))),
                  Id(i) + QLatin1Char('=') + name + QStringLiteral("/C-") + Id(i));
    }
}

TEST_F(VorantXML, RecordsConvertedThroughAPlanReadAsFromTheirTextUntilTheirClassChanges)
{
    // What the reading thread notes converting a record serves another thread converting
    // the next records of that class; the values read as the text would, and no longer
    // once an attribute of the class is named otherwise.
    const TVorantRef<TTestItem> stored = StoredItem(QStringLiteral("P1"), QStringLiteral("Planned"));
    const QString text = VorantDecodeXMLText(ReadFileBytes(FileOf(QStringLiteral("P1"))));
    TVorantStreamValues values;
    std::vector<std::shared_ptr<const TVorantPlannedRecord>> used;

    const TVorantConversionPlan empty;
    // A record of a class that the plan has no notes on is a miss, reported by its own exception
    // type.
    EXPECT_THROW(VorantConvertXMLTextThroughPlan(text, empty, values, used), TVorantConversionPlan::TMiss);

    TVorantConversionPlan notes;
    const TVorantRef<TTestItem> fromText = VorantCreate<TTestItem>(&Connector);
    // The ordinary reading of the text, which also fills the plan with what it found out about the
    // class.
    VorantReadObjectFromXMLText(text, fromText.Get(), notes);
    ASSERT_FALSE(notes.IsEmpty());
    ASSERT_TRUE(notes.Find(QStringLiteral("TTestItem")));
    // Class names are looked up with their exact case.
    EXPECT_FALSE(notes.Find(QStringLiteral("TTESTITEM")));
    EXPECT_TRUE(notes.Covers(notes));
    EXPECT_FALSE(empty.Covers(notes));
    // Merging hands back another plan that covers the notes; the empty one is const and stays as
    // it is.
    EXPECT_TRUE(empty.MergedWith(notes)->Covers(notes));

    // This step needs just the text and the plan, neither a connector nor an object, which is what
    // allows it to run on another thread.
    VorantConvertXMLTextThroughPlan(text, notes, values, used);
    // One record, as the text holds a single object.
    ASSERT_EQ(used.size(), 1u);
    const TVorantRef<TTestItem> fromValues = VorantCreate<TTestItem>(&Connector);
    // True means that the class still matches what the plan noted and that the values were put
    // into the object.
    ASSERT_TRUE(VorantReadObjectFromPlannedValues(values, used, fromValues.Get()));
    for (const TTestItem *item : {fromText.Get(), fromValues.Get()}) {
        EXPECT_EQ(item->Id(), QStringLiteral("P1"));
        EXPECT_EQ(item->_Name->Value(), QStringLiteral("Planned"));
        EXPECT_EQ(item->_Code->Value(), QStringLiteral("C-P1"));
    }

    // A record the plan does not hold, such as a text with two roots, is not converted.
    EXPECT_THROW(VorantConvertXMLTextThroughPlan(text + QStringLiteral("<TTestItem></TTestItem>"), notes, values, used),
                 EVorantStreamError);

    // Converted afresh, because the failed conversion above used the same two containers.
    VorantConvertXMLTextThroughPlan(text, notes, values, used);
    TVorantAttributeMetadata *name = Model->Attribute("Name");
    name->SetName(QStringLiteral("Nome"));
    const TVorantRef<TTestItem> untouched = VorantCreate<TTestItem>(&Connector);
    // The attribute was renamed after the conversion, so the values no longer fit the class and
    // are refused.
    EXPECT_FALSE(VorantReadObjectFromPlannedValues(values, used, untouched.Get()));
    // The refusal comes before anything is set, so the object is still blank and could be read
    // from the text instead.
    EXPECT_EQ(untouched->Id(), QString());
    // Puts the name back, so the model is as the fixture made it.
    name->SetName(QStringLiteral("Name"));
}

#include "VorantXMLTest.moc"
