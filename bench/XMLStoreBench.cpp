// Timings of the XML file store: "xmlstore-20k" stores 20,000 objects of three classes
// (10,000 articles, 6,000 suppliers, 4,000 categories; ten attributes each, among them an
// accented memo of several lines and a reference to a category) in two folders of an
// empty root; then, on a fresh connector, opens "SELECT * FROM TBenchArticle ORDER BY Name"
// and retrieves every result. The baseline is libxml2 alone parsing the same article files
// into its trees, read from disk the same way.

#include "BenchTiming.h"
#include "VorantBlobAttributes.h"
#include "VorantElements.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantSimpleAttributes.h"
#include "VorantXML.h"

#include "DateUtils.h"
#include "TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// The attribute members start as null and nothing here assigns them, yet Fill uses them straight
// after TVorantObject::Create. They have to be filled in through the properties by then, so a new
// attribute needs its member, its property and an entry in the Attributes table.
class TBenchRecord : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Code MEMBER _Code)
    Q_PROPERTY(TVorantString *_Name MEMBER _Name)
    Q_PROPERTY(TVorantMemo *_Notes MEMBER _Notes)
    Q_PROPERTY(TVorantInteger *_Count MEMBER _Count)
    Q_PROPERTY(TVorantFloat *_Ratio MEMBER _Ratio)
    Q_PROPERTY(TVorantCurrency *_Price MEMBER _Price)
    Q_PROPERTY(TVorantBoolean *_Active MEMBER _Active)
    Q_PROPERTY(TVorantDateTime *_Stamp MEMBER _Stamp)
    Q_PROPERTY(TVorantDate *_Day MEMBER _Day)
    Q_PROPERTY(TVorantReference *_Category MEMBER _Category)

public:
    // Invokable so that an object can be made from the meta object alone, which is all
    // TVorantObject::Create is given in StoreAll.
    Q_INVOKABLE explicit TBenchRecord(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    TVorantString *_Code = nullptr;
    TVorantString *_Name = nullptr;
    TVorantMemo *_Notes = nullptr;
    TVorantInteger *_Count = nullptr;
    TVorantFloat *_Ratio = nullptr;
    TVorantCurrency *_Price = nullptr;
    TVorantBoolean *_Active = nullptr;
    TVorantDateTime *_Stamp = nullptr;
    TVorantDate *_Day = nullptr;
    TVorantReference *_Category = nullptr;
};

// Adds nothing but a class of its own: the three derived classes share every attribute and differ
// in their meta object, their metadata and their number of objects.
class TBenchArticle : public TBenchRecord
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBenchArticle(TVorantConnector *connector = nullptr) : TBenchRecord(connector) {}
};

class TBenchSupplier : public TBenchRecord
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBenchSupplier(TVorantConnector *connector = nullptr) : TBenchRecord(connector) {}
};

class TBenchCategory : public TBenchRecord
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBenchCategory(TVorantConnector *connector = nullptr) : TBenchRecord(connector) {}
};

namespace {

// One row per stored class: its meta object for creating, its name for the model and the ids, the
// folder its files go to, and how many objects to store. Articles and suppliers share a folder, so
// whoever wants the articles must pick them by file name.
struct TBenchClass
{
    const QMetaObject *Class;
    const char *Name;
    const char *StorageName;
    int Count;
};

// Categories first, so that every reference finds its object stored.
const TBenchClass BenchClasses[] = {
    {&TBenchCategory::staticMetaObject, "TBenchCategory", "XMLModules", 4000},
    {&TBenchSupplier::staticMetaObject, "TBenchSupplier", "XMLClasses", 6000},
    {&TBenchArticle::staticMetaObject, "TBenchArticle", "XMLClasses", 10000},
};
// Must equal the count in the article row above; main compares the number of articles read with
// it.
constexpr int ArticleCount = 10000;
// Only printed beside the measured ratio; missing it does not change the exit code.
constexpr double AimRatio = 1.5;

struct TAttributeEntry
{
    const char *Name;
    TVorantAttributeType Type;
};

// Each name is that of a TBenchRecord member without its leading underscore.
constexpr TAttributeEntry Attributes[] = {
    {"Code", atString},     {"Name", atString},    {"Notes", atMemo},     {"Count", atInteger},
    {"Ratio", atFloat},     {"Price", atCurrency}, {"Active", atBoolean}, {"Stamp", atDateTime},
    {"Day", atDate},        {"Category", atReference},
};

// Describes the ten attributes once, on TBenchRecord, and lets the three stored classes name it as
// their parent. Only the derived classes get a storage name. It must run before the first
// connector stores or reads these classes.
void AddModel()
{
    TVorantClassMetadata *record = VorantModel().ClassMetadatas()->Add();
    record->SetName(QStringLiteral("TBenchRecord"));
    record->SetPersistence(peStored);
    for (const TAttributeEntry &entry : Attributes) {
        TVorantAttributeMetadata *attribute = record->AttributeMetadatas()->Add();
        attribute->SetName(QString::fromLatin1(entry.Name));
        attribute->SetAttributeType(entry.Type);
        // A reference also has to say which class it points to.
        if (entry.Type == atReference)
            attribute->SetObjectClassName(QStringLiteral("TBenchCategory"));
    }
    for (const TBenchClass &benchClass : BenchClasses) {
        TVorantClassMetadata *metadata = VorantModel().ClassMetadatas()->Add();
        metadata->SetName(QLatin1String(benchClass.Name));
        metadata->SetParentName(QStringLiteral("TBenchRecord"));
        metadata->SetPersistence(peStored);
        metadata->SetStorageName(QLatin1String(benchClass.StorageName));
    }
}

// Skips the six letters of "TBench", takes the next three and adds the number in six digits:
// TBenchArticle and 42 give "Art000042". The class name must therefore begin with that prefix, and
// two classes must not share the three letters.
QString IdOf(const char *className, int i)
{
    return QStringLiteral("%1%2").arg(QLatin1String(className + 6).left(3)).arg(i, 6, 10, QLatin1Char('0'));
}

// Derives all values from i, so each run stores the same data. The names take (i * 7919) % 5000,
// which goes through all 5,000 values before it repeats: articles 1 and 5,001 both get 2919, and
// each article name occurs twice.
void Fill(TBenchRecord &record, const TBenchClass &benchClass, int i, TVorantConnector &connector)
{
    record.SetId(IdOf(benchClass.Name, i));
    record._Code->SetValue(QStringLiteral("C%1").arg(i));
    // Names repeat, so that the sort meets equal keys.
    record._Name->SetValue(QStringLiteral("Voce n\u00B0 %1 \u00E8 <pi\u00F9> & altro").arg((i * 7919) % 5000));
    // Line breaks, an empty line, leading spaces, quotes, an ampersand and accents make the memo a
    // text that XML must escape or keep with care.
    record._Notes->SetValue(QStringLiteral("Perch\u00E9 questa voce %1:\r\n- prima riga, citt\u00E0 & \"virgolette\"\r\n"
                                           "- seconda riga\r\n\r\n  fine.")
                                .arg(i));
    record._Count->SetValue(i);
    // Multiples of an eighth are exact in binary, so the stored ratios carry no rounding of their
    // own.
    record._Ratio->SetValue(i * 0.125);
    record._Price->SetValue(Currency::FromRaw(qint64(i) * 125));
    record._Active->SetValue(i % 2 == 0);
    // Days stop at 28, so every month gives a valid date: i = 100 becomes 17 May 2024, 04:40:40.
    record._Stamp->SetValue(EncodeDateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, 0));
    record._Day->SetValue(EncodeDate(2024, 1 + i % 12, 1 + i % 28));
    // Categories get no reference themselves, so they can be stored before anything else exists.
    if (benchClass.Class != &TBenchCategory::staticMetaObject) {
        // The 4,000 is the count of the category row: article 4,500 refers to "Cat000500". A
        // larger number here would ask for categories that were not stored.
        TVorantObject *category = TVorantObject::Retrieve(&TBenchCategory::staticMetaObject,
                                                          IdOf("TBenchCategory", i % 4000), false, false, &connector);
        // The category is set before it is freed, so the reference takes it while this function
        // still holds it. When none was found, null is set and there is nothing to free.
        record._Category->SetValue(category);
        if (category)
            category->Free();
    }
}

// Stores every object into the root; answers the files written.
int StoreAll(const QString &root)
{
    // Declared before the connector, which is given its address, and therefore destroyed after it.
    TXMLFilesAccessor accessor;
    accessor.SetRootFolder(root);
    TVorantXMLConnector connector;
    connector.SetConnection(&accessor);
    int stored = 0;
    for (const TBenchClass &benchClass : BenchClasses) {
        for (int i = 0; i < benchClass.Count; ++i) {
            // The cast needs every class in BenchClasses to derive from TBenchRecord.
            auto *record = static_cast<TBenchRecord *>(TVorantObject::Create(benchClass.Class, &connector));
            Fill(*record, benchClass, i, connector);
            record->Store();
            // Freed one by one, so that this loop does not hold on to all 20,000 objects.
            record->Free();
            ++stored;
        }
    }
    return stored;
}

// The times of one read round, with the number of articles that came back and whether their names
// were in order.
struct TReadTimes
{
    double Open = 0;
    double Retrieve = 0;
    int Found = 0;
    bool Sorted = true;
};

// Makes a new accessor, connector and query for each call, so that a round does not profit from
// objects an earlier one had loaded. For the same reason both steps are timed in a single pass.
TReadTimes OpenAndRetrieve(const QString &root)
{
    TReadTimes times;
    TXMLFilesAccessor accessor;
    accessor.SetRootFolder(root);
    TVorantXMLConnector connector;
    connector.SetConnection(&accessor);
    std::unique_ptr<TVorantQuery> query(connector.CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM TBenchArticle ORDER BY Name"));
    times.Open = BestOfRounds(1, [&] { query->Open(); });
    times.Retrieve = BestOfRounds(1, [&] {
        QString previous;
        for (int i = 0; i < query->ObjectCount(); ++i) {
            auto *record = qobject_cast<TBenchRecord *>(query->Objects(i));
            // A result that is not a TBenchRecord is left out of Found, so main reports the run as
            // not in order.
            if (!record)
                continue;
            ++times.Found;
            const QString name = record->_Name->Value();
            // Equal names pass, and one step backwards turns the flag off for good. The comparison
            // is by character code, so "10" comes before "2" within the names; the query's order
            // has to agree with that.
            times.Sorted = times.Sorted && previous <= name;
            previous = name;
        }
    });
    query->Close();
    return times;
}

// libxml2 parsing the article files into trees, each file read whole first.
double ParseWithLibxml2(const QString &root, int &parsed)
{
    const QString folder = root + QStringLiteral("/XMLClasses");
    // Listed before the timing starts. The pattern leaves out the suppliers stored in the same
    // folder.
    const QStringList names = QDir(folder).entryList({QStringLiteral("TBenchArticle.*.xml")}, QDir::Files, QDir::Name);
    return BestOfRounds(1, [&] {
        parsed = 0;
        for (const QString &name : names) {
            const QByteArray bytes = ReadFileBytes(folder + QLatin1Char('/') + name);
            // Given no encoding, libxml2 finds it from the document itself; the option forbids
            // network access. A file that is not well-formed gives null and is missing from the
            // parsed count.
            xmlDocPtr document = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
            if (document) {
                ++parsed;
                xmlFreeDoc(document);
            }
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    VorantPersistenceInitialize();
    VorantXMLInitialize();
    VorantRegisterClass<TBenchRecord>();
    VorantRegisterClass<TBenchArticle>();
    VorantRegisterClass<TBenchSupplier>();
    VorantRegisterClass<TBenchCategory>();
    AddModel();
    xmlInitParser();

    // A folder named as the first argument keeps the stored files, and a later run reads
    // them again without storing (before and after figures on the very same files); the
    // second argument is the number of read rounds (default 3).
    QTemporaryDir folder;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : folder.filePath(QStringLiteral("root"));
    // A second argument that is not a number reads as 0 and is raised to 1 round.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    int stored = 0;
    double storeMs = 0;
    // Only the presence of the folder is checked, not what is in it. The -1 tells the report below
    // that no storing was timed.
    if (argc > 1 && QDir(root + QStringLiteral("/XMLClasses")).exists())
        stored = -1;
    else
        storeMs = BestOfRounds(1, [&] { stored = StoreAll(root); });
    // Warm the file cache the same way for both readers.
    int parsed = 0;
    ParseWithLibxml2(root, parsed);
    TReadTimes best;
    double bestRead = 1e300;
    double libxmlMs = 1e300;
    for (int round = 0; round < rounds; ++round) {
        const TReadTimes times = OpenAndRetrieve(root);
        // The round with the smallest sum is kept whole, so the open and retrieve times printed
        // belong together, and the count and the order reported are from that round too.
        if (times.Open + times.Retrieve < bestRead) {
            bestRead = times.Open + times.Retrieve;
            best = times;
        }
        // Runs in each round next to the store's own reading, so both have the same number of
        // tries and meet similar conditions.
        libxmlMs = std::min(libxmlMs, ParseWithLibxml2(root, parsed));
    }
    qint64 bytes = 0;
    for (const QFileInfo &info : QDir(root + QStringLiteral("/XMLClasses")).entryInfoList({QStringLiteral("TBenchArticle.*")}))
        bytes += info.size();
    std::printf("xmlstore-20k  %d objects stored, %d articles read (%s), %d parsed by libxml2, %.1f MB of articles\n",
                stored, best.Found, best.Sorted && best.Found == ArticleCount ? "in order" : "NOT IN ORDER", parsed,
                double(bytes) / 1e6);
    if (stored < 0)
        std::printf("%-52s %12s\n", "xmlstore-20k store 20,000 objects", "files kept");
    else
        std::printf("%-52s %9.1f ms\n", "xmlstore-20k store 20,000 objects", storeMs);
    std::printf("%-52s %9.1f ms\n", "xmlstore-20k open ORDER BY Name", best.Open);
    std::printf("%-52s %9.1f ms\n", "xmlstore-20k retrieve every result", best.Retrieve);
    // Compares the best sum of open and retrieve with the best parse: 300 ms against 200 ms is a
    // ratio of 1.5.
    ReportAgainstBaseline("xmlstore-20k open + retrieve vs libxml2 parsing", bestRead, libxmlMs);
    std::printf("%-52s %9.2f x (aim %.1f x)\n", "xmlstore-20k ratio to libxml2", bestRead / libxmlMs, AimRatio);
    // Comes after the last parse; the two layers below are then closed in the reverse order of
    // their start.
    xmlCleanupParser();
    VorantXMLFinalize();
    VorantPersistenceFinalize();
    return 0;
}

#include "XMLStoreBench.moc"
