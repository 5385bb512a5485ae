// Times persistent objects: "objects-100k" creates 100,000 objects of twelve simple
// attributes, stores them in an in-memory broker, retrieves each from the cache, writes
// each as XML text and reads it back, and frees them. The baseline is the same twelve
// values as the published properties of a named item, written and read as XML text.

#include "BenchItem.h"
#include "BenchTiming.h"
#include "MemoryConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantSimpleAttributes.h"

#include "DateUtils.h"
#include "Streams.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

// Measures the life of 100,000 persistent objects stage by stage, with the XML round trip set
// against plain items. RunObjects100k registers the classes, describes TBenchObject in the model,
// then alternates RunRound and RunBaseline. The stages of RunRound work on one vector of objects,
// so their order is fixed: filled, stored, retrieved, streamed, freed. TTimes carries the lowest
// time of each stage from round to round. The consistency result of the rounds decides the exit
// code.
class TBenchObject : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Code MEMBER _Code)
    Q_PROPERTY(TVorantString *_Name MEMBER _Name)
    Q_PROPERTY(TVorantString *_Note MEMBER _Note)
    Q_PROPERTY(TVorantInteger *_Count MEMBER _Count)
    Q_PROPERTY(TVorantInteger *_Size MEMBER _Size)
    Q_PROPERTY(TVorantFloat *_Ratio MEMBER _Ratio)
    Q_PROPERTY(TVorantCurrency *_Price MEMBER _Price)
    Q_PROPERTY(TVorantBoolean *_Active MEMBER _Active)
    Q_PROPERTY(TVorantDateTime *_Stamp MEMBER _Stamp)
    Q_PROPERTY(TVorantDate *_Day MEMBER _Day)
    Q_PROPERTY(TVorantTime *_Hour MEMBER _Hour)
    Q_PROPERTY(TVorantEnum *_Kind MEMBER _Kind)

public:
    // Create receives only the meta-object, and Q_INVOKABLE is what makes a constructor reachable
    // through it.
    Q_INVOKABLE explicit TBenchObject(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    // The attribute pointers start null and this class never assigns them. Fill dereferences them
    // straight after Create, so they must be set by then; the MEMBER properties make them writable
    // by name.
    TVorantString *_Code = nullptr;
    TVorantString *_Name = nullptr;
    TVorantString *_Note = nullptr;
    TVorantInteger *_Count = nullptr;
    TVorantInteger *_Size = nullptr;
    TVorantFloat *_Ratio = nullptr;
    TVorantCurrency *_Price = nullptr;
    TVorantBoolean *_Active = nullptr;
    TVorantDateTime *_Stamp = nullptr;
    TVorantDate *_Day = nullptr;
    TVorantTime *_Hour = nullptr;
    TVorantEnum *_Kind = nullptr;
};

namespace {

constexpr int ObjectCount = 100000;
constexpr int Rounds = 3;

struct TAttributeEntry
{
    const char *Name;
    TVorantAttributeType Type;
    bool Required;
};

// The names are those of the TBenchObject properties without the leading underscore: "Code" goes
// with _Code. An attribute added here needs its member and property there, and a value in Fill.
constexpr TAttributeEntry Attributes[] = {
    {"Code", atString, true},     {"Name", atString, false},  {"Note", atString, false},
    {"Count", atInteger, false},  {"Size", atInteger, false}, {"Ratio", atFloat, false},
    {"Price", atCurrency, false}, {"Active", atBoolean, false}, {"Stamp", atDateTime, false},
    {"Day", atDate, false},       {"Hour", atTime, false},    {"Kind", atEnum, false},
};

// Must run once, before the first object is created; a second call would add another TBenchObject
// entry to the model.
void AddModel()
{
    TVorantClassMetadata *classMetadata = VorantModel().ClassMetadatas()->Add();
    classMetadata->SetName(QStringLiteral("TBenchObject"));
    classMetadata->SetPersistence(peStored);
    for (const TAttributeEntry &entry : Attributes) {
        TVorantAttributeMetadata *attribute = classMetadata->AttributeMetadatas()->Add();
        attribute->SetName(QString::fromLatin1(entry.Name));
        attribute->SetAttributeType(entry.Type);
        attribute->SetIsRequired(entry.Required);
    }
}

// Derives each value from i alone, so the rounds work on identical data and their times can be
// compared.
void Fill(TBenchObject &object, int i)
{
    // Padding to six digits gives ids of equal width: 42 becomes OBJ000042. The largest index,
    // 99999, still fits, so the ids stay distinct.
    object.SetId(QStringLiteral("OBJ%1").arg(i, 6, 10, QLatin1Char('0')));
    object._Code->SetValue(QStringLiteral("C%1").arg(i));
    // The degree sign, the ampersand and the angle brackets make the XML writer handle non-ASCII
    // text and escaping, not just plain letters.
    object._Name->SetValue(QStringLiteral("Oggetto n\u00B0 %1 & <altro>").arg(i));
    object._Note->SetValue(QStringLiteral("FIELD_%1").arg(i));
    object._Count->SetValue(i);
    object._Size->SetValue(i % 400);
    // Up to 15 significant digits: what the XML form carries exactly.
    object._Ratio->SetValue(i * 0.125);
    // The raw amount comes from integer arithmetic, so no binary rounding enters: i = 3 gives 375
    // raw units.
    object._Price->SetValue(Currency::FromRaw(qint64(i) * 125));
    object._Active->SetValue(i % 2 == 0);
    // The remainders keep the parts in range, and days stop at 28 so that they exist in February
    // too. For i = 59 this is 4 December 2024, 11:59:59.059.
    object._Stamp->SetValue(EncodeDateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, i % 1000));
    object._Day->SetValue(EncodeDate(2024, 1 + i % 12, 1 + i % 28));
    object._Hour->SetValue(EncodeTime(i % 24, i % 60, 0, 0));
    object._Kind->SetValue(i % 3);
}

// Follows Fill so that both sides stream similar text: ten values correspond, while Options and
// IsRequired take the place of the separate date and time.
void FillItem(TBenchItem &item, int i)
{
    item.SetName(QStringLiteral("C%1").arg(i));
    item.Size = i % 400;
    item.Kind = TBenchItem::TKind(i % 3);
    item.IsIndexed = i % 2 == 0;
    item.DisplayLabel = QStringLiteral("Oggetto n\u00B0 %1 & <altro>").arg(i);
    item.Ratio = i * 0.125;
    item.Price = Currency::FromRaw(qint64(i) * 125);
    item.Options = TBenchItem::TOptions(i % 8);
    item.Stamp = EncodeDateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, i % 1000);
    item.StorageName = QStringLiteral("FIELD_%1").arg(i);
    item.Counter = i;
    item.IsRequired = i % 3 == 0;
}

// Best times in milliseconds. The huge start value lets the first measured round replace it
// through std::min.
struct TTimes
{
    double Create = 1e300;
    double Store = 1e300;
    double Retrieve = 1e300;
    double Xml = 1e300;
    double Free = 1e300;
    double Baseline = 1e300;
};

// Runs the work once only, because stages such as creating and freeing cannot be repeated on the
// same objects; the best of several rounds is picked by the callers.
double Elapsed(const std::function<void()> &work)
{
    return BestOfRounds(1, work);
}

// One round of the whole life of the objects; each step's time is kept when it is the best.
bool RunRound(TTimes &times)
{
    // A new connector per round starts with an empty broker, so the record count below covers this
    // round alone. It outlives the objects, which are freed before the function returns.
    TMemoryConnector connector;
    std::vector<TBenchObject *> objects;
    // Reserving up front keeps the vector's regrowth out of the creation time.
    objects.reserve(ObjectCount);
    times.Create = std::min(times.Create, Elapsed([&] {
        for (int i = 0; i < ObjectCount; ++i) {
            auto *object = static_cast<TBenchObject *>(TVorantObject::Create(&TBenchObject::staticMetaObject, &connector));
            Fill(*object, i);
            objects.push_back(object);
        }
    }));
    times.Store = std::min(times.Store, Elapsed([&] {
        for (TBenchObject *object : objects)
            object->Store();
    }));
    int found = 0;
    times.Retrieve = std::min(times.Retrieve, Elapsed([&] {
        for (TBenchObject *object : objects) {
            TVorantObject *cached = TVorantObject::Retrieve(&TBenchObject::staticMetaObject, object->Id(), false, false,
                                                            &connector);
            // Comparing pointers, not ids, shows that the very same instance came back and not a
            // second copy of it.
            found += cached == object ? 1 : 0;
            // The objects are used again below, so this gives up just the reference obtained from
            // Retrieve.
            cached->Free();
        }
    }));
    bool unchanged = true;
    times.Xml = std::min(times.Xml, Elapsed([&] {
        for (TBenchObject *object : objects) {
            TMemoryStream stream;
            VorantWriteObject(&stream, sfXML, object);
            // Writing leaves the position at the end of the stream; reading has to start from the
            // beginning.
            stream.SetPosition(0);
            VorantReadObject(&stream, sfXML, object);
            // The text is read back into the object it came from, so a value altered by the round
            // trip shows up as a change. After a first failure the flag stays false while the
            // streaming goes on.
            unchanged = unchanged && !object->IsChanged();
        }
    }));
    // Counted before the objects are freed and outside the timed stages.
    const int stored = connector.MemoryBroker()->RecordCount();
    times.Free = std::min(times.Free, Elapsed([&] {
        for (TBenchObject *object : objects)
            object->Free();
    }));
    return found == ObjectCount && stored == ObjectCount && unchanged;
}

// Filling the collection stays outside the measurement; only writing and reading the XML is timed,
// as in the Xml stage of RunRound.
double RunBaseline()
{
    TVorantCollection items(&TBenchItem::staticMetaObject);
    for (int i = 0; i < ObjectCount; ++i)
        FillItem(*qobject_cast<TBenchItem *>(items.Add()), i);
    return Elapsed([&] {
        for (int i = 0; i < items.Count(); ++i) {
            TMemoryStream stream;
            VorantWriteObject(&stream, sfXML, items.Items(i));
            stream.SetPosition(0);
            VorantReadObject(&stream, sfXML, items.Items(i));
        }
    });
}

// Turns the milliseconds of a whole stage into microseconds for one object: 250 ms over 100,000
// objects is 2.5 us.
double PerObject(double milliseconds)
{
    return milliseconds * 1000.0 / ObjectCount;
}

int RunObjects100k()
{
    VorantRegisterStreamClasses();
    VorantRegisterMetadataClasses();
    VorantRegisterObjectClasses();
    VorantRegisterSimpleAttributeClasses();
    VorantRegisterClass<TBenchObject>();
    RegisterClass<TBenchItem>();
    AddModel();

    TTimes times;
    bool consistent = true;
    for (int round = 0; round < Rounds; ++round) {
        // RunRound stands on the left of && so that it still runs after an inconsistent round;
        // swapped, the remaining rounds would be skipped and their times lost.
        consistent = RunRound(times) && consistent;
        times.Baseline = std::min(times.Baseline, RunBaseline());
    }
    std::printf("workload objects-100k: %d objects x 12 simple attributes, best of %d rounds (per object)\n",
                ObjectCount, Rounds);
    std::printf("  create and fill          %8.2f us\n", PerObject(times.Create));
    std::printf("  store (in-memory broker) %8.2f us\n", PerObject(times.Store));
    std::printf("  retrieve from the cache  %8.2f us\n", PerObject(times.Retrieve));
    std::printf("  write and read as XML    %8.2f us   baseline (named item, 12 properties) %8.2f us   ratio %.2f\n",
                PerObject(times.Xml), PerObject(times.Baseline), times.Xml / times.Baseline);
    std::printf("  free                     %8.2f us\n", PerObject(times.Free));
    std::printf("  consistent               %s\n", consistent ? "yes" : "NO");
    // Comes after the last round, when the objects and their connectors are already gone.
    VorantPersistenceFinalize();
    return consistent ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString workload = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("objects-100k");
    if (workload != QLatin1String("objects-100k")) {
        std::fprintf(stderr, "unknown workload: %s (known: objects-100k)\n", qPrintable(workload));
        // Code 2 marks a wrong argument, apart from 1 for an inconsistent run.
        return 2;
    }
    return RunObjects100k();
}

#include "ObjectsBench.moc"
