// Times the exposers, workload "exposer-10k": an exposer over a 10,000-item parts
// container walked from the first record to the last; Locate of the last item by name;
// 1,000 bookmarks resolved after the first item was removed; after Remember, 1,000 edits
// posted, 1,000 deletes and a Revert of all of them; a selector over an XML repository
// of 10,000 objects opened and walked. Baselines, measured in the same run: the same
// property reads without a dataset, the same search as a loop over the items, the same
// look-ups of each object in the container, the same changes made straight on the objects
// and the container and put back by hand, and the XML query alone retrieving every result.

#include "BenchTiming.h"
#include "VorantContainers.h"
#include "VorantExposer.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantRtti.h"
#include "VorantSimpleAttributes.h"
#include "VorantXML.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

// The attribute pointers start null and nothing in this class assigns them, yet the accessors
// dereference them unchecked. Items are therefore made through TVorantObject::Create, after main
// has registered the class and added its metadata.
class TBenchItem : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Name MEMBER _Name)
    Q_PROPERTY(TVorantInteger *_Code MEMBER _Code)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Code READ Code WRITE SetCode)

public:
    Q_INVOKABLE explicit TBenchItem(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    QString Name() const { return _Name->Value(); }
    void SetName(const QString &value) { _Name->SetValue(value); }
    int Code() const { return _Code->Value(); }
    void SetCode(int value) { _Code->SetValue(value); }

    TVorantString *_Name = nullptr;
    TVorantInteger *_Code = nullptr;
};

// Has no accessors for its container; the benchmarks work on _Items directly, both to fill it and
// for the baselines.
class TBenchBox : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantParts *_Items MEMBER _Items)

public:
    Q_INVOKABLE explicit TBenchBox(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}
    TVorantParts *_Items = nullptr;
};

namespace {

constexpr int ItemCount = 10000;
// The edits touch every second record, so twice this count must fit in ItemCount. ItemCount /
// ChangeCount, here 10, is also the step between bookmarks and must not become zero.
constexpr int ChangeCount = 1000;
constexpr int Rounds = 3;

// Five padded digits keep all names equally long: 42 gives "Name 00042".
QString NameOf(int i)
{
    return QStringLiteral("Name %1").arg(i, 5, 10, QLatin1Char('0'));
}

// Describes both classes to the library and has to run before any object is created. Only the item
// is marked as stored, and its storage name "Items" is the folder BenchSelector later reads. The
// box serves in memory only.
void AddModel()
{
    TVorantClassMetadata *item = VorantModel().ClassMetadatas()->Add();
    item->SetName(QStringLiteral("TBenchItem"));
    item->SetStorageName(QStringLiteral("Items"));
    item->SetPersistence(peStored);
    // The attribute names repeat the property names of TBenchItem.
    for (const auto &[name, type] : {std::pair{"Name", atString}, {"Code", atInteger}}) {
        TVorantAttributeMetadata *attribute = item->AttributeMetadatas()->Add();
        attribute->SetName(QString::fromLatin1(name));
        attribute->SetAttributeType(type);
    }
    TVorantClassMetadata *box = VorantModel().ClassMetadatas()->Add();
    box->SetName(QStringLiteral("TBenchBox"));
    TVorantAttributeMetadata *items = box->AttributeMetadatas()->Add();
    items->SetName(QStringLiteral("Items"));
    items->SetAttributeType(atParts);
    items->SetObjectClassName(QStringLiteral("TBenchItem"));
    box->SetDefaultContainerName(QStringLiteral("Items"));
}

// Creates box and items with a null connector, so main must have set the default connector first.
// Item i has code i and the name NameOf(i), which the expected results of the benchmarks rest on.
TVorantRef<TBenchBox> FilledBox()
{
    // Adopt takes over the reference that Create returns. The items below go to the container as
    // raw pointers in the same way, without a local reference to release.
    auto box = TVorantRef<TBenchBox>::Adopt(
        static_cast<TBenchBox *>(TVorantObject::Create(&TBenchBox::staticMetaObject, nullptr)));
    for (int i = 0; i < ItemCount; ++i) {
        auto *item = static_cast<TBenchItem *>(TVorantObject::Create(&TBenchItem::staticMetaObject, nullptr));
        item->SetName(NameOf(i));
        item->SetCode(i);
        box->_Items->Add(item);
    }
    return box;
}

// Options and mode are set before the subject. Callers start reading records straight afterwards,
// without a call to Open.
void Show(TVorantExposer &exposer, TBenchBox *box, TVorantExposerOptions options)
{
    exposer.SetOptions(options);
    exposer.SetMode(amContent);
    exposer.SetSubject(box);
}

// The three measurements share one box and run in this order because the last one removes an item.
// The walk makes its own exposer in each round, while Locate and the bookmarks share one that is
// set up outside the timing.
void BenchWalkAndLocate()
{
    TVorantRef<TBenchBox> box = FilledBox();
    const TVorantExposerOptions options(eoAutoRemember | eoNotDisposeReferences);
    int records = 0;
    const double walk = BestOfRounds(Rounds, [&] {
        TVorantExposer exposer;
        Show(exposer, box.Get(), options);
        records = 0;
        for (exposer.First(); !exposer.Eof(); exposer.Next())
            ++records;
    });
    const QStringList names{QStringLiteral("Code"), QStringLiteral("Id"), QStringLiteral("Name")};
    const double walkBaseline = BestOfRounds(Rounds, [&] {
        int read = 0;
        for (int i = 0; i < box->_Items->Count(); ++i) {
            for (const QString &name : names)
                read += VorantReadProperty(box->_Items->Items(i), name).isValid();
        }
        // Three valid reads per item make 30,000 / 3 = 10,000 records. The printed count is the
        // larger of this and the exposer's own, and using it gives the reads a visible result.
        records = std::max(records, read / int(names.size()));
    });
    ReportAgainstBaseline("exposer over 10,000 parts walked first to last", walk, walkBaseline);
    std::printf("  %d records\n", records);

    TVorantExposer exposer;
    Show(exposer, box.Get(), options);
    const QString last = NameOf(ItemCount - 1);
    bool found = false;
    const double locate = BestOfRounds(Rounds, [&] {
        // Going back to the first record gives every round the same starting point; otherwise
        // later rounds would begin on the record already found.
        exposer.First();
        found = exposer.Locate(QStringLiteral("Name"), last, TLocateOptions());
    });
    const double locateBaseline = BestOfRounds(Rounds, [&] {
        // The match is the last item, so the loop looks at all 10,000 before it breaks.
        for (int i = 0; i < box->_Items->Count(); ++i) {
            if (VorantReadProperty(box->_Items->Items(i), QStringLiteral("Name")).toString() == last)
                break;
        }
    });
    ReportAgainstBaseline("Locate of the last by name", locate, locateBaseline);
    std::printf("  found %s at record %d\n", found ? "yes" : "no", exposer.RecNo());

    std::vector<TBookmark> bookmarks;
    std::vector<TVorantObject *> marked;
    // Record numbers start at 1, so this visits records 1, 11, 21 up to 9991, which are items 0,
    // 10, 20 up to 9990: 1,000 bookmarks, with the matching object at the same position in marked.
    for (int i = 1; i <= ItemCount; i += ItemCount / ChangeCount) {
        exposer.SetRecNo(i);
        bookmarks.push_back(exposer.Bookmark());
        marked.push_back(qobject_cast<TVorantObject *>(exposer.CurrentObject()));
    }
    exposer.Close();
    // This reference keeps the removed item alive, since marked[0] still points to it. The exposer
    // is closed around the removal and reopened, so the bookmarks are checked against a new
    // opening of the dataset.
    TVorantRef<TVorantObject> first(box->_Items->Items(0));
    box->_Items->Remove(first.Get());
    exposer.Open();
    int valid = 0;
    const double resolve = BestOfRounds(Rounds, [&] {
        valid = 0;
        for (const TBookmark &bookmark : bookmarks)
            valid += exposer.BookmarkValid(bookmark);
    });
    const double resolveBaseline = BestOfRounds(Rounds, [&] {
        int present = 0;
        // Item 0 has left the container, so 999 of the 1,000 objects are found. As above, the
        // printed number is the larger of both counts.
        for (TVorantObject *object : marked)
            present += box->_Items->IndexOf(object) >= 0;
        valid = std::max(valid, present);
    });
    ReportAgainstBaseline("1,000 bookmarks resolved after the first left", resolve, resolveBaseline);
    std::printf("  %d of %zu still valid\n", valid, bookmarks.size());
}

// Each side changes its own freshly filled box and is timed once, without rounds. Filling the box
// and setting up the exposer stay outside the timer, while undoing the changes is inside it on
// both sides.
void BenchEditAndRevert()
{
    const TVorantExposerOptions options(eoAutoRemember | eoNotDisposeReferences);
    double revertable = 0;
    {
        TVorantRef<TBenchBox> box = FilledBox();
        TVorantExposer exposer;
        Show(exposer, box.Get(), options);
        QElapsedTimer timer;
        timer.start();
        TField *name = exposer.FieldByName(QStringLiteral("Name"));
        for (int i = 1; i <= ChangeCount; ++i) {
            // Edits records 2, 4 up to 2000, which are items 1, 3 up to 1999. The baseline reaches
            // the same items with i * 2 - 1.
            exposer.SetRecNo(i * 2);
            exposer.Edit();
            name->SetAsString(QStringLiteral("changed"));
            exposer.Post();
        }
        exposer.First();
        // After each delete the next record becomes the current one, so this removes items 0 to
        // 999. Half of them were edited above, so Revert has to undo both kinds of change on the
        // same objects.
        for (int i = 0; i < ChangeCount; ++i)
            exposer.Delete();
        exposer.Revert();
        revertable = double(timer.nsecsElapsed()) / 1e6;
        // The second item was renamed by the first edit and then deleted, so a complete revert
        // prints 10000 items and "Name 00001".
        std::printf("  after Revert: %d items, item 2 named \"%s\"\n", box->_Items->Count(),
                    qPrintable(qobject_cast<TBenchItem *>(box->_Items->Items(1))->Name()));
    }
    double baseline = 0;
    {
        TVorantRef<TBenchBox> box = FilledBox();
        QElapsedTimer timer;
        timer.start();
        std::vector<std::pair<TBenchItem *, QString>> old;
        for (int i = 1; i <= ChangeCount; ++i) {
            auto *item = static_cast<TBenchItem *>(box->_Items->Items(i * 2 - 1));
            old.emplace_back(item, item->Name());
            item->SetName(QStringLiteral("changed"));
        }
        std::vector<TVorantRef<TVorantObject>> removed;
        for (int i = 0; i < ChangeCount; ++i) {
            // The reference is taken before Remove, so the object outlives its place in the
            // container. The raw pointers in old stay valid for the same reason.
            removed.emplace_back(box->_Items->Items(0));
            box->_Items->Remove(removed.back().Get());
        }
        // Inserting at the front in reverse order of removal, item 999 first and item 0 last,
        // restores the original sequence. The copied reference is detached for the container,
        // while removed keeps its own.
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            box->_Items->Insert(0, TVorantRef<TVorantObject>(*it).Detach());
        for (auto &[item, name] : old)
            item->SetName(name);
        // Read before the vectors go out of scope, so releasing them is not counted.
        baseline = double(timer.nsecsElapsed()) / 1e6;
    }
    ReportAgainstBaseline("1,000 edits posted, 1,000 deletes, Revert", revertable, baseline);
}

// Lets the library store one item, then writes the other 9,999 files as text copies of it, which
// avoids storing every object through the connector. None of this preparation is timed.
void BenchSelector()
{
    QTemporaryDir folder;
    const QString root = folder.path() + QStringLiteral("/root");
    TXMLFilesAccessor files;
    files.SetRootFolder(root);
    TVorantXMLConnector connector;
    connector.SetConnection(&files);
    {
        TVorantRef<TBenchItem> item = TVorantRef<TBenchItem>::Adopt(
            static_cast<TBenchItem *>(TVorantObject::Create(&TBenchItem::staticMetaObject, &connector)));
        item->SetId(QStringLiteral("R00000"));
        item->SetName(NameOf(0));
        item->Store();
    }
    // The other files are the first one with its id and name replaced.
    const QString folderPath = root + QStringLiteral("/Items/");
    // The path has to agree with the storage name set in AddModel, the class name and the id given
    // above. If the file cannot be opened, the contents of the root folder are printed and the
    // measurement is skipped.
    QFile model(folderPath + QStringLiteral("TBenchItem.R00000.1.xml"));
    if (!model.open(QIODevice::ReadOnly)) {
        std::printf("  the stored file is missing: %s\n",
                    qPrintable(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' '))));
        return;
    }
    const QString text = QString::fromUtf8(model.readAll());
    for (int i = 1; i < ItemCount; ++i) {
        const QString id = QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
        QString copy = text;
        // For i = 42 the copy holds R00042 and "Name 00042". The id is replaced first without
        // touching the name, because "Name 00000" does not contain "R00000".
        copy.replace(QStringLiteral("R00000"), id).replace(NameOf(0), NameOf(i));
        QFile file(folderPath + QStringLiteral("TBenchItem.") + id + QStringLiteral(".1.xml"));
        if (file.open(QIODevice::WriteOnly))
            file.write(copy.toUtf8());
    }
    const QString command = QStringLiteral("SELECT * FROM TBenchItem");
    int records = 0;
    const double selector = BestOfRounds(Rounds, [&] {
        // A new connector per round has no objects from an earlier one, so each round retrieves
        // them again. The baseline does the same.
        TVorantXMLConnector fresh;
        fresh.SetConnection(&files);
        TVorantSelector dataSet;
        dataSet.SetConnector(&fresh);
        TStringList lines;
        lines.SetText(command);
        dataSet.SetCommand(lines);
        dataSet.Open();
        records = 0;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            ++records;
    });
    const double baseline = BestOfRounds(Rounds, [&] {
        TVorantXMLConnector fresh;
        fresh.SetConnection(&files);
        // The caller owns the query. It is declared after the connector and therefore destroyed
        // before it.
        std::unique_ptr<TVorantQuery> query(fresh.CreateQuery());
        query->SetCommand(command);
        query->Open();
        int read = 0;
        // Asks for each object, so that the baseline covers retrieving the results and not just
        // opening the query.
        for (int i = 0; i < query->ObjectCount(); ++i)
            read += query->Objects(i) != nullptr;
        records = std::max(records, read);
    });
    ReportAgainstBaseline("selector over 10,000 XML objects opened and walked", selector, baseline);
    std::printf("  %d records\n", records);
}

} // namespace

// The library is initialized and the classes registered before AddModel describes them, and the
// default connector is in place before the first benchmark creates objects. BenchSelector uses a
// folder and connectors of its own.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    VorantPersistenceInitialize();
    VorantXMLInitialize();
    VorantRegisterClass<TBenchItem>();
    VorantRegisterClass<TBenchBox>();
    AddModel();
    // The objects made in memory belong to a default connector that never stores them.
    QTemporaryDir scratch;
    TXMLFilesAccessor scratchFiles;
    scratchFiles.SetRootFolder(scratch.path());
    TVorantXMLConnector scratchConnector;
    scratchConnector.SetConnection(&scratchFiles);
    scratchConnector.SetIsDefault(true);
    std::printf("exposer-10k\n");
    BenchWalkAndLocate();
    BenchEditAndRevert();
    BenchSelector();
    VorantPersistenceFinalize();
    return 0;
}

#include "ExposerBench.moc"
