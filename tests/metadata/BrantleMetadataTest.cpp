/*
 * Checks catalogs that index a folder of YAML files as metadata objects, the registry that picks
 * the class of each object, and the URIs and access answers of the objects. The fixture sets the
 * catalog's path but leaves it closed: a test writes its files, opens the catalog, changes objects
 * or files, and then calls Refresh, SaveAll or Close. Results are read from the index, from the
 * files on disk and from a log attached as observer. Errors are compared by their full message,
 * and after a failed call the tests check that index and files are as before.
 */
#include "BrantleConfig.h"
#include "BrantleMetadata.h"
#include "MetadataTestSupport.h"

#include "QFUtils.h"
#include "QFYAML.h"

#include "FilePaths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The class the catalog falls back to. URIs contain its name without the leading TB, as
// TestObject.
class TBTestObject : public TBMetadata
{
    QF_CLASS(TBTestObject, TBMetadata)
};

// Adds nothing to its base. A second class is needed so that ClassName can show whether an object
// came from the registry or from the catalog's fallback.
class TBSpecialObject : public TBMetadata
{
    QF_CLASS(TBSpecialObject, TBMetadata)
};

class TBTestItem : public TBMetadataItem
{
    QF_CLASS(TBTestItem, TBMetadataItem)

public:
    using TBMetadataItem::TBMetadataItem;
};

// Each test fills a registry object of its own, so the ids of one test are not known to the next.
class TBTestRegistry : public TBMetadataRegistry
{
    QF_CLASS(TBTestRegistry, TBMetadataRegistry)
};

// A catalog of test objects over the registry its test fills.
class TBTestCatalog : public TBMetadataCatalog
{
    QF_CLASS(TBTestCatalog, TBMetadataCatalog)

public:
    // Keeps only the pointer, so the registry has to outlive the catalog.
    explicit TBTestCatalog(TBMetadataRegistry *registry) : m_registry(registry) {}

protected:
    // Used when neither the Type nor the name of an object is registered.
    TQFClass ObjectClassType() const override { return TBTestObject::StaticClass(); }
    TBMetadataRegistry *ObjectRegistry() const override { return m_registry; }

private:
    TBMetadataRegistry *m_registry;
};

// Puts the UTF-8 byte order mark in front of the text. Tests that compare whole files must build
// the expected bytes with this function too.
QByteArray Yaml(const char *text)
{
    return QByteArray("\xEF\xBB\xBF") + QByteArray(text);
}

// A folder "Objects" of files inside a folder of its own, and a catalog over it.
class CatalogTest : public ::testing::Test
{
protected:
    // Sets the path without opening, so that each test can write its files first. Registry is
    // declared before Catalog and therefore exists when its address is passed here, and is
    // destroyed after it.
    CatalogTest() : Catalog(&Registry) { Catalog.SetPath(Folder()); }

    QString Folder() const { return Root.File(QStringLiteral("Objects")); }
    // Returns the full path of the file, which is also the text that the notifications about
    // removed and disposed objects carry.
    QString Write(const QString &name, const char *text = "Caption: x\r\n")
    {
        return Root.Write(QStringLiteral("Objects/") + name, Yaml(text));
    }
    QString FileOf(const QString &name) const { return Folder() + QLatin1Char('/') + name; }
    // The object is in memory only and belongs to the caller. Its caption is its name, so a file
    // written from it later can be told from one that a test wrote.
    std::unique_ptr<TBMetadata> NewObject(const QString &name)
    {
        auto object = std::make_unique<TBTestObject>();
        object->SetPersistentName(name);
        object->SetString(QStringLiteral("Caption"), name);
        return object;
    }
    // Lists the names in index order, so comparing the result checks order as well as content.
    QStringList Names()
    {
        QStringList names;
        for (int i = 0; i < Catalog.ObjectCount(); ++i)
            names << Catalog.GetObject(i)->PersistentName();
        return names;
    }

    TTestFolder Root;
    TBTestRegistry Registry;
    TBTestCatalog Catalog;
};

} // namespace

TEST_F(CatalogTest, EmptyFolderOpensEmpty)
{
    // No test file is written here, so the folder has to be made by hand.
    QDir().mkpath(Folder());
    Catalog.Open();
    EXPECT_TRUE(Catalog.IsOpen());
    EXPECT_EQ(Catalog.ObjectCount(), 0);
    // A position out of range raises and does not give null; in an empty catalog that goes for 0
    // too.
    EXPECT_EQ(ErrorMessageOf([&] { Catalog.GetObject(0); }), QStringLiteral("Object 0 not found."));
    Catalog.Close();
    EXPECT_FALSE(Catalog.IsOpen());
}

TEST_F(CatalogTest, IndexesFilesByNameIgnoringCase)
{
    Write(QStringLiteral("Order.yaml"));
    Write(QStringLiteral("Customer.yaml"), "Caption: The customers\r\n");
    Write(QStringLiteral("notes.txt"));
    Catalog.Open();
    // Order was written first but comes second: the index is sorted by name. notes.txt is left out
    // because of its extension.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Customer"), QStringLiteral("Order")}));
    TBMetadata *customer = Catalog.FindObject(QStringLiteral("customer"));
    ASSERT_NE(customer, nullptr);
    // The search ignores case, but the object keeps the spelling of its file name.
    EXPECT_EQ(customer->PersistentName(), QStringLiteral("Customer"));
    EXPECT_EQ(customer->GetString(QStringLiteral("Caption")), QStringLiteral("The customers"));
    EXPECT_EQ(customer->Catalog(), &Catalog);
    EXPECT_EQ(customer->PersistentFileName(), FileOf(QStringLiteral("Customer.yaml")));
    EXPECT_EQ(Catalog.FindObject(QStringLiteral("Missing")), nullptr);

    TBMetadata *order = Catalog.GetObject(1);
    // ORDER differs from Order only in case and so counts as a duplicate. The refused object must
    // not take the place of the one already there.
    EXPECT_EQ(ErrorMessageOf([&] { Catalog.AddObject(NewObject(QStringLiteral("ORDER"))); }),
              QStringLiteral("Duplicate object ORDER."));
    EXPECT_EQ(Catalog.ObjectCount(), 2);
    EXPECT_EQ(Catalog.GetObject(1), order);
}

TEST_F(CatalogTest, ObjectsTakeTheClassTheirTypeOrNameIsRegisteredWith)
{
    struct TCase
    {
        const char *FileName;
        const char *Text;
        const char *RegisteredId;
    };
    // An id may be registered as it stands or with Sys$ in front, and both are found. The Invoice
    // rows match by their Type; the Home rows have none and match by the file name.
    const TCase cases[] = {
        {"Invoice.yaml", "Type: Special\r\nCaption: x\r\n", "Special"},
        {"Invoice.yaml", "Type: Special\r\n", "Sys$Special"},
        {"Home.yaml", "Caption: x\r\n", "Home"},
        {"Home.yaml", "Caption: x\r\n", "Sys$Home"},
    };
    for (const TCase &row : cases) {
        SCOPED_TRACE(row.RegisteredId);
        // Every row gets its own folder, registry and catalog, so an id registered for one row
        // cannot answer for another.
        TTestFolder root;
        root.Write(QString::fromLatin1(row.FileName), Yaml(row.Text));
        TBTestRegistry registry;
        registry.RegisterClass(QString::fromLatin1(row.RegisteredId), TBSpecialObject::StaticClass());
        TBTestCatalog catalog(&registry);
        catalog.SetPath(root.Path());
        catalog.Open();
        TBMetadata *object = catalog.GetObject(0);
        EXPECT_EQ(object->ClassName(), QStringLiteral("TBSpecialObject"));
        EXPECT_EQ(object->PersistentName(), ChangeFileExt(QString::fromLatin1(row.FileName), QString()));
        EXPECT_EQ(object->Catalog(), &catalog);
        // Only the rows whose text starts with "Type:" have a value to read; for the others the
        // node is absent and the text is empty.
        EXPECT_EQ(object->GetString(QStringLiteral("Type")), row.Text[0] == 'T' ? QStringLiteral("Special") : QString());
    }
}

TEST_F(CatalogTest, RegistryRefusesClassesThatAreNoMetadata)
{
    EXPECT_EQ(ErrorMessageOf([&] { Registry.RegisterClass(QStringLiteral("Foo"), TQFNode::StaticClass()); }),
              QStringLiteral("Cannot register class TQFNode (Id Foo). Class is not a TBMetadata subclass."));
    // The refused class left no entry behind. FindClass answers null for an unknown id, where
    // GetClass below raises.
    EXPECT_EQ(Registry.FindClass(QStringLiteral("Foo"), QString()), nullptr);
    EXPECT_EQ(ErrorMessageOf([&] { Registry.GetClass(QString(), QStringLiteral("Bar")); }),
              QStringLiteral("Class Bar not found."));
}

TEST_F(CatalogTest, DisposedFileGoesWithSaveAllAndStaysWithClose)
{
    const QString file = Write(QStringLiteral("Customer.yaml"));
    TNotificationLog log;
    Catalog.Open();
    Catalog.AttachObserver(&log);
    // Disposing takes the object out of the index at once but only marks its file. SaveAll deletes
    // the file; Close forgets the mark.
    Catalog.MarkObjectAsDisposed(Catalog.ObjectByName(QStringLiteral("Customer")));
    EXPECT_EQ(Catalog.ObjectCount(), 0);
    EXPECT_EQ(log.Contexts, QStringList{QStringLiteral("ObjectDisposed\t") + file});
    Catalog.Close();
    EXPECT_TRUE(QFileInfo::exists(file));

    // The file survived Close, so opening again brings the object back and it can be disposed a
    // second time, now followed by SaveAll.
    Catalog.Open();
    Catalog.MarkObjectAsDisposed(Catalog.GetObject(0));
    Catalog.SaveAll();
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(CatalogTest, DeletedObjectKeepsItsFileAndRefreshFindsItAgain)
{
    const QString file = Write(QStringLiteral("Customer.yaml"));
    TNotificationLog log;
    Catalog.Open();
    Catalog.AttachObserver(&log);
    // Unlike disposing, this touches only the index. The file is still in the folder, so Refresh
    // takes it for a new one.
    Catalog.DeleteObject(0);
    EXPECT_EQ(Catalog.ObjectCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(file));
    Catalog.Refresh();
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Customer")});
    // The contexts differ: a removal names the full path, while an object added by Refresh is
    // reported by its bare name.
    EXPECT_EQ(log.Contexts, (QStringList{QStringLiteral("ObjectRemoved\t") + file,
                                         QStringLiteral("ObjectAdded\tCustomer")}));
}

TEST_F(CatalogTest, RefreshDropsObjectsWhoseFileWasDeletedAndRereadsTheOthers)
{
    const QString customer = Write(QStringLiteral("Customer.yaml"));
    const QString order = Write(QStringLiteral("Order.yaml"), "Caption: old\r\n");
    TNotificationLog log;
    Catalog.Open();
    TBMetadata *kept = Catalog.ObjectByName(QStringLiteral("Order"));
    // Attached after Open, so the log holds only what Refresh reports.
    Catalog.AttachObserver(&log);
    QFile::remove(customer);
    Write(QStringLiteral("Order.yaml"), "Caption: new\r\n");
    Catalog.Refresh();
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Order")});
    EXPECT_EQ(log.Contexts, QStringList{QStringLiteral("ObjectRemoved\t") + customer});
    // A changed file is read into the object that already exists, so pointers held by callers stay
    // good over a Refresh. The log above has no entry for it either.
    EXPECT_EQ(Catalog.ObjectByName(QStringLiteral("Order")), kept);
    EXPECT_EQ(kept->GetString(QStringLiteral("Caption")), QStringLiteral("new"));
}

TEST_F(CatalogTest, ObjectByNameAndByNodeNameWhatWasNotFound)
{
    QDir().mkpath(Folder());
    Catalog.Open();
    // The names tried are joined by "|" in the message, which therefore tells all of them and not
    // just the last.
    EXPECT_EQ(ErrorMessageOf([&] { Catalog.ObjectByName(QStringList{QStringLiteral("A"), QStringLiteral("B")}); }),
              QStringLiteral("Object A|B not found."));
    EXPECT_EQ(ErrorMessageOf([&] { Catalog.ObjectByNode(nullptr); }), QStringLiteral("Object <nil> not found."));
    TQFNode node(QStringLiteral("Model"), QStringLiteral("Nobody"));
    EXPECT_EQ(ErrorMessageOf([&] { Catalog.ObjectByNode(&node); }), QStringLiteral("Object Model:Nobody not found."));
}

TEST_F(CatalogTest, NodesFindObjectsByValueOrDescribeThemInline)
{
    Write(QStringLiteral("Customer.yaml"));
    Catalog.Open();
    // A node with a value is a reference by name and gives the indexed object.
    TQFNode named(QStringLiteral("Model"), QStringLiteral("Customer"));
    EXPECT_EQ(Catalog.FindObjectByNode(&named), Catalog.FindObject(QStringLiteral("Customer")));

    TQFNode inline_(QStringLiteral("Model"));
    inline_.SetString(QStringLiteral("Caption"), QStringLiteral("Inline"));
    // A node without a value but with children describes the object itself. The object is built
    // once for the node, so asking again gives the same pointer. It is not persistent and not
    // indexed, so the count stays at the one file.
    TBMetadata *built = Catalog.FindObjectByNode(&inline_);
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->IsPersistent());
    EXPECT_EQ(built->ClassName(), QStringLiteral("TBTestObject"));
    EXPECT_EQ(built->GetString(QStringLiteral("Caption")), QStringLiteral("Inline"));
    EXPECT_EQ(built->Catalog(), &Catalog);
    EXPECT_EQ(Catalog.FindObjectByNode(&inline_), built);
    EXPECT_EQ(Catalog.ObjectCount(), 1);

    // Neither a value nor children: there is nothing to find or build, and the answer is null.
    TQFNode empty(QStringLiteral("Model"));
    EXPECT_EQ(Catalog.FindObjectByNode(&empty), nullptr);
}

TEST_F(CatalogTest, RegisteredNamesGiveDynamicObjects)
{
    Registry.RegisterClass(QStringLiteral("Sys$Tree"), TBSpecialObject::StaticClass());
    QDir().mkpath(Folder());
    Catalog.Open();
    // No file has this name, so the object is made from the registered class. It is kept apart
    // from the index, whose count stays 0, and is found again in any case.
    TBMetadata *tree = Catalog.FindObject(QStringLiteral("Tree"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->ClassName(), QStringLiteral("TBSpecialObject"));
    EXPECT_EQ(tree->PersistentName(), QStringLiteral("Tree"));
    EXPECT_EQ(Catalog.FindObject(QStringLiteral("tree")), tree);
    EXPECT_EQ(Catalog.ObjectCount(), 0);
    Catalog.DeleteDynamicObject(QStringLiteral("Tree"));
    // The class is still registered, so this also shows that FindDynamicObject only looks and does
    // not create the object anew.
    EXPECT_EQ(Catalog.FindDynamicObject(QStringLiteral("Tree")), nullptr);
}

TEST_F(CatalogTest, PredicateVisitsTheIndexInOrder)
{
    // Both files match the predicate and B is written first, so finding A shows that the index
    // order decides.
    Write(QStringLiteral("B.yaml"), "Size: 2\r\n");
    Write(QStringLiteral("A.yaml"), "Size: 2\r\n");
    Catalog.Open();
    TBMetadata *found = Catalog.FindObjectByPredicate([](TBMetadata *object) {
        return object->GetInteger(QStringLiteral("Size")) == 2;
    });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->PersistentName(), QStringLiteral("A"));
}

TEST_F(CatalogTest, ResourceAndAccessURIs)
{
    struct TCase
    {
        const char *Text;
        const char *ResourceURI;
        const char *ACURI;
    };
    // Without a ResourceName the URI uses the object's name. An empty ResourceName means that the
    // object has no URI at all. ACName replaces the last part for access checks only and leaves
    // the resource URI alone.
    const TCase cases[] = {
        {"Caption: x\r\n", "metadata://TestObject/Customer", "metadata://TestObject/Customer"},
        {"ResourceName:\r\n", "", ""},
        {"ResourceName: Clients\r\n", "metadata://TestObject/Clients", "metadata://TestObject/Clients"},
        {"ResourceName: Clients\r\nACName: Guarded\r\n", "metadata://TestObject/Clients",
         "metadata://TestObject/Guarded"},
    };
    for (const TCase &row : cases) {
        SCOPED_TRACE(row.Text);
        TBTestObject object;
        TQFYAMLReader::ReadTree(&object, QString::fromLatin1(row.Text));
        object.SetPersistentName(QStringLiteral("Customer"));
        EXPECT_EQ(object.GetResourceURI(), QString::fromLatin1(row.ResourceURI));
        EXPECT_EQ(object.GetACURI(), QString::fromLatin1(row.ACURI));
    }
    TBTestObject owner;
    owner.SetPersistentName(QStringLiteral("Customer"));
    // AddChild takes ownership and returns the child, which lives as long as owner. Its URI is the
    // owner's with the item's class name behind it; the node name Field does not appear.
    auto *item = static_cast<TBTestItem *>(owner.AddChild(std::make_unique<TBTestItem>(QStringLiteral("Field"))));
    EXPECT_EQ(item->GetResourceURI(), QStringLiteral("metadata://TestObject/Customer/TestItem"));
    TBTestItem loose(QStringLiteral("Field"));
    EXPECT_EQ(loose.GetACURI(), QStringLiteral("metadata://TestItem"));
}

TEST_F(CatalogTest, AccessIsAskedOfTheConfiguration)
{
    TBTestObject object;
    object.SetPersistentName(QStringLiteral("Customer"));
    EXPECT_TRUE(object.IsAccessGranted(QStringLiteral("VIEW")));
    EXPECT_FALSE(object.IsAccessGranted(QStringLiteral("FOO")));
    EXPECT_EQ(ErrorMessageOf([&] { object.CheckAccessGranted(QStringLiteral("FOO")); }),
              QStringLiteral("Access denied. The user is not allowed to perform this operation."));
    // An empty ResourceName takes the URI away. An object without one is not guarded, so even FOO,
    // refused above, is granted.
    object.SetString(QStringLiteral("ResourceName"), QString());
    EXPECT_TRUE(object.IsAccessGranted(QStringLiteral("FOO")));
}

// The mends

TEST_F(CatalogTest, NamesThatLeaveTheFolderRaiseAndTouchNothing)
{
    Write(QStringLiteral("Customer.yaml"));
    const QString outside = Root.Write(QStringLiteral("x.yaml"), Yaml("Caption: outside\r\n"));
    // Kept to compare at the end: "../x" seen from Objects is exactly this file.
    const QByteArray outsideBytes = Root.Read(QStringLiteral("x.yaml"));
    // Steps to the parent, both kinds of separator, the empty name, the two dot names, and a name
    // with a null character in the middle, where a C string would end.
    const QString names[] = {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QString(),
                             QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")};
    Catalog.Open();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString message = QStringLiteral("Object name \"%1\" is not valid.").arg(name);
        EXPECT_EQ(ErrorMessageOf([&] { Catalog.GetFullFileName(name); }), message);
        EXPECT_EQ(ErrorMessageOf([&] { Catalog.AddObject(NewObject(name)); }), message);
        EXPECT_EQ(Names(), QStringList{QStringLiteral("Customer")});

        std::unique_ptr<TBMetadata> loose = NewObject(name);
        // The empty name is left out here and below; for it the test makes only the two checks
        // above.
        if (!name.isEmpty()) {
            EXPECT_EQ(ErrorMessageOf([&] { Catalog.SaveObject(loose.get()); }), message);
        }

        // SaveAll is tried in a folder and catalog made anew for each name, so the fixture's
        // Catalog keeps its one object for the next round.
        TTestFolder other;
        other.Write(QStringLiteral("Objects/Customer.yaml"), Yaml("Caption: x\r\n"));
        const QString otherOutside = other.Write(QStringLiteral("x.yaml"), Yaml("Caption: outside\r\n"));
        TBTestCatalog catalog(&Registry);
        catalog.SetPath(other.File(QStringLiteral("Objects")));
        catalog.Open();
        // A change that waits to be saved. It shows below whether SaveAll wrote anything before it
        // met the bad name.
        catalog.GetObject(0)->SetString(QStringLiteral("Caption"), QStringLiteral("changed"));
        if (!name.isEmpty()) {
            // loose is handed over here, so its last use as a plain pointer has to come before.
            catalog.MarkObjectAsDisposed(std::move(loose));
            EXPECT_EQ(ErrorMessageOf([&] { catalog.SaveAll(); }), message);
            EXPECT_TRUE(QFileInfo::exists(otherOutside));
            // The old text means that names are checked before the first write. If the check came
            // only at the bad name, Customer.yaml would already hold "changed".
            EXPECT_EQ(other.Read(QStringLiteral("Objects/Customer.yaml")), Yaml("Caption: x\r\n"));
        }
    }
    EXPECT_EQ(Root.Read(QStringLiteral("x.yaml")), outsideBytes);
    EXPECT_EQ(QDir(Root.Path()).entryList(QDir::Files), QStringList{QStringLiteral("x.yaml")});
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{QStringLiteral("Customer.yaml")});
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(CatalogTest, AddedObjectSurvivesRefreshAndIsWrittenBySaveAll)
{
    QDir().mkpath(Folder());
    TNotificationLog log;
    Catalog.Open();
    Catalog.AttachObserver(&log);
    // The catalog owns the object from here on and the returned pointer only refers to it. Here
    // the notification has the full path, though no file exists until SaveAll.
    TBMetadata *added = Catalog.AddObject(NewObject(QStringLiteral("Invoice")));
    EXPECT_EQ(log.Contexts, QStringList{QStringLiteral("ObjectAdded\t") + FileOf(QStringLiteral("Invoice.yaml"))});
    EXPECT_FALSE(QFileInfo::exists(FileOf(QStringLiteral("Invoice.yaml"))));
    // An object that was never saved has no file to miss, so Refresh must not take it for one
    // whose file was deleted.
    Catalog.Refresh();
    EXPECT_EQ(Catalog.FindObject(QStringLiteral("Invoice")), added);
    Catalog.SaveAll();
    EXPECT_EQ(TextFileToString(FileOf(QStringLiteral("Invoice.yaml"))), QStringLiteral("Caption: Invoice\r\n"));

    // Saved once, the object belongs to its file: when that goes, Refresh drops it.
    QFile::remove(FileOf(QStringLiteral("Invoice.yaml")));
    Catalog.Refresh();
    EXPECT_EQ(Catalog.ObjectCount(), 0);
}

TEST_F(CatalogTest, NamesDifferingOnlyInCaseCannotBeIndexed)
{
    Write(QStringLiteral("Customer.yaml"));
    // Needs a file system that tells case apart. On one that does not, this writes the first file
    // again and no duplicate arises.
    Write(QStringLiteral("customer.yaml"));
    EXPECT_EQ(ErrorMessageOf([&] { Catalog.Open(); }), QStringLiteral("Duplicate object customer."));
    // A failed Open leaves the catalog closed and not open with part of an index.
    EXPECT_FALSE(Catalog.IsOpen());

    QFile::remove(FileOf(QStringLiteral("customer.yaml")));
    Catalog.Open();
    TBMetadata *customer = Catalog.GetObject(0);
    Write(QStringLiteral("customer.yaml"));
    Write(QStringLiteral("Order.yaml"));
    // Refresh fails as a whole: Order.yaml is new and has no conflict, but it is not added either,
    // and the object held from before is still the indexed one.
    EXPECT_EQ(ErrorMessageOf([&] { Catalog.Refresh(); }), QStringLiteral("Duplicate object customer."));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Customer")});
    EXPECT_EQ(Catalog.GetObject(0), customer);
}

TEST_F(CatalogTest, SaveAllOfAnUnchangedCatalogTouchesNoFile)
{
    for (const char *name : {"A", "B", "C"})
        Write(QString::fromLatin1(name) + QStringLiteral(".yaml"), "# kept as written\r\nCaption: \"x\"\r\n");
    // Three days back, so that any write during the test shows even when times are compared in
    // whole seconds.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    for (const QString &file : QDir(Folder()).entryList(QDir::Files)) {
        QFile handle(FileOf(file));
        // Qt sets file times only on an open file.
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(past, QFileDevice::FileModificationTime));
    }
    Catalog.Open();
    Catalog.SaveAll();
    for (const QString &file : QDir(Folder()).entryList(QDir::Files))
        EXPECT_EQ(QFileInfo(FileOf(file)).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch()) << file.toStdString();
}

TEST_F(CatalogTest, UpperCaseExtensionIsIndexedAndWrittenBackInPlace)
{
    Write(QStringLiteral("Invoice.YAML"), "Caption: old\r\n");
    Catalog.Open();
    TBMetadata *invoice = Catalog.ObjectByName(QStringLiteral("invoice"));
    invoice->SetString(QStringLiteral("Caption"), QStringLiteral("new"));
    Catalog.SaveAll();
    // The object is written to the file it was read from. Building the name anew with a lower-case
    // extension would leave a second file, Invoice.yaml, on a file system that tells case apart.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{QStringLiteral("Invoice.YAML")});
    EXPECT_EQ(TextFileToString(FileOf(QStringLiteral("Invoice.YAML"))), QStringLiteral("Caption: new\r\n"));
}

TEST_F(CatalogTest, DisposedObjectLeavesTheFileToANewObjectOfItsName)
{
    Write(QStringLiteral("Customer.yaml"), "Caption: old\r\n");
    Catalog.Open();
    // Disposing frees the name at once, so the next line can add a Customer without a duplicate.
    // Both then stand for the same file, and the deletion must not come after the write or the new
    // object would be lost.
    Catalog.MarkObjectAsDisposed(Catalog.GetObject(0));
    Catalog.AddObject(NewObject(QStringLiteral("Customer")));
    Catalog.SaveAll();
    EXPECT_EQ(TextFileToString(FileOf(QStringLiteral("Customer.yaml"))), QStringLiteral("Caption: Customer\r\n"));
}

TEST_F(CatalogTest, RemovedObjectIsHandedBack)
{
    Write(QStringLiteral("Customer.yaml"));
    Catalog.Open();
    TBMetadata *customer = Catalog.GetObject(0);
    // Ownership comes back to the caller. removed keeps the object alive, so the second call below
    // passes a valid pointer that is no longer indexed and gets null.
    std::unique_ptr<TBMetadata> removed = Catalog.RemoveObject(customer);
    EXPECT_EQ(removed.get(), customer);
    EXPECT_EQ(Catalog.ObjectCount(), 0);
    EXPECT_EQ(Catalog.RemoveObject(customer), nullptr);
}
