// Times containers of persistent objects: "parts-5k" adds 5,000 embedded parts of ten
// simple attributes to one owner, writes the owner and reads it back in the binary object
// stream and its XML text form, sorts the parts by name, and saves and loads 10,000
// references as XML. Baselines, measured in the same run: the same 5,000 objects written
// and read one by one as objects of their own, the same order reached with std::sort on
// the objects, and the same references saved and loaded in the binary form.

#include "BenchTiming.h"
#include "MemoryConnector.h"
#include "VorantContainers.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "VorantSimpleAttributes.h"

#include "DateUtils.h"
#include "Streams.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

class TBenchPart : public TVorantObject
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
    Q_PROPERTY(TVorantEnum *_Kind MEMBER _Kind)

public:
    Q_INVOKABLE explicit TBenchPart(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    // These pointers start as null and no code here sets them, yet Fill uses them straight after
    // Make. They therefore have to be filled while TVorantObject::Create builds the object, which
    // is why each is exposed as a property.
    TVorantString *_Code = nullptr;
    TVorantString *_Name = nullptr;
    TVorantString *_Note = nullptr;
    TVorantInteger *_Count = nullptr;
    TVorantInteger *_Size = nullptr;
    TVorantFloat *_Ratio = nullptr;
    TVorantCurrency *_Price = nullptr;
    TVorantBoolean *_Active = nullptr;
    TVorantDateTime *_Stamp = nullptr;
    TVorantEnum *_Kind = nullptr;
};

class TBenchOwner : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantParts *_Parts MEMBER _Parts)
    Q_PROPERTY(TVorantReferences *_Refs MEMBER _Refs)

public:
    Q_INVOKABLE explicit TBenchOwner(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    TVorantParts *_Parts = nullptr;
    TVorantReferences *_Refs = nullptr;
};

namespace {

// Also the modulus in ScrambledName. A new value must share no factor with 7919, or part names
// would repeat, and must stay within five digits, or the padded names would no longer sort by
// number.
constexpr int PartCount = 5000;
constexpr int ReferenceCount = 10000;
// Each round builds its own connector, owner and parts; only the best times carry over from one to
// the next.
constexpr int Rounds = 3;

struct TAttributeEntry
{
    const char *Name;
    TVorantAttributeType Type;
    bool Required;
};

// Each name is that of a TBenchPart property without its leading underscore, so "Code" stands for
// _Code. An attribute added here needs a matching property and field there, and a value in Fill.
constexpr TAttributeEntry PartAttributes[] = {
    {"Code", atString, true},  {"Name", atString, false},     {"Note", atString, false},
    {"Count", atInteger, false}, {"Size", atInteger, false},  {"Ratio", atFloat, false},
    {"Price", atCurrency, false}, {"Active", atBoolean, false}, {"Stamp", atDateTime, false},
    {"Kind", atEnum, false},
};

TVorantClassMetadata *AddClass(const char *name)
{
    TVorantClassMetadata *classMetadata = VorantModel().ClassMetadatas()->Add();
    classMetadata->SetName(QString::fromLatin1(name));
    classMetadata->SetPersistence(peStored);
    return classMetadata;
}

// Describes both classes in the shared model. RunParts5k calls it once, before any object is
// created, since a second call would add both classes again.
void AddModel()
{
    TVorantClassMetadata *part = AddClass("TBenchPart");
    for (const TAttributeEntry &entry : PartAttributes) {
        TVorantAttributeMetadata *attribute = part->AttributeMetadatas()->Add();
        attribute->SetName(QString::fromLatin1(entry.Name));
        attribute->SetAttributeType(entry.Type);
        attribute->SetIsRequired(entry.Required);
    }
    TVorantClassMetadata *owner = AddClass("TBenchOwner");
    TVorantAttributeMetadata *parts = owner->AttributeMetadatas()->Add();
    parts->SetName(QStringLiteral("Parts"));
    parts->SetAttributeType(atParts);
    parts->SetObjectClassName(QStringLiteral("TBenchPart"));
    TVorantAttributeMetadata *refs = owner->AttributeMetadatas()->Add();
    refs->SetName(QStringLiteral("Refs"));
    refs->SetAttributeType(atReferences);
    refs->SetObjectClassName(QStringLiteral("TBenchPart"));
    refs->SetStorageKind(skExternal);
    // Names the Parts attribute added above, so the two strings have to change together.
    owner->SetDefaultContainerName(QStringLiteral("Parts"));
}

// Names in a scrambled order, so that sorting has work to do.
QString ScrambledName(int i)
{
    // 7919 is a prime that does not divide 5,000, so the 5,000 indexes give 5,000 different names.
    // Index 1 gives "Part 02919" and index 2 gives 15838 % 5000, "Part 00838". The zero padding
    // makes text order equal number order.
    return QStringLiteral("Part %1").arg((i * 7919) % PartCount, 5, 10, QLatin1Char('0'));
}

// Every value is derived from the index alone, so each round works on identical data.
void Fill(TBenchPart &part, int i)
{
    part._Code->SetValue(QStringLiteral("C%1").arg(i));
    part._Name->SetValue(ScrambledName(i));
    // The ampersand and angle brackets have to be escaped in the XML form, and the degree sign
    // lies outside ASCII, so the text costs more than plain letters would.
    part._Note->SetValue(QStringLiteral("Nota n\u00B0 %1 & <altro>").arg(i));
    part._Count->SetValue(i);
    part._Size->SetValue(i % 400);
    part._Ratio->SetValue(i * 0.125);
    part._Price->SetValue(Currency::FromRaw(qint64(i) * 125));
    part._Active->SetValue(i % 2 == 0);
    // The day stops at 28 so that it exists in every month. Index 4999 gives month 1 + 7 and day 1
    // + 15, that is 16 August 2024, 07:19:19.999.
    part._Stamp->SetValue(EncodeDateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, i % 1000));
    part._Kind->SetValue(i % 3);
}

// A three-way comparison in the form that the container's Sort takes. The first argument is
// ignored, so IsSorted and the std::sort baseline pass null. The casts are unchecked: both objects
// must be TBenchPart. Names compare by character code, not by the rules of the locale.
int ByName(TVorantObject *, TVorantObject *a, TVorantObject *b)
{
    return QString::compare(static_cast<TBenchPart *>(a)->_Name->Value(), static_cast<TBenchPart *>(b)->_Name->Value());
}

struct TTimes
{
    // All times are in milliseconds and start at a huge value, so the first measurement replaces
    // it in KeepBest.
    double Add = 1e300;
    double WriteBinary = 1e300;
    double ReadBinary = 1e300;
    double WriteXML = 1e300;
    double ReadXML = 1e300;
    double Sort = 1e300;
    double SaveReferences = 1e300;
    double LoadReferences = 1e300;
    double BaselineBinary = 1e300;
    double BaselineXML = 1e300;
    double BaselineSort = 1e300;
    double BaselineSaveReferences = 1e300;
    double BaselineLoadReferences = 1e300;
};

// Runs the work once and keeps the smaller time. As RunRound is called repeatedly with the same
// TTimes, the best builds up over the rounds: 12 ms measured after 10 ms leaves 10 ms.
void KeepBest(double &best, const std::function<void()> &work)
{
    best = std::min(best, BestOfRounds(1, work));
}

template <typename T>
TVorantRef<T> Make(TVorantConnector &connector)
{
    // The cast holds because the object is created from the meta-object of T itself.
    return TVorantRef<T>::Adopt(static_cast<T *>(TVorantObject::Create(&T::staticMetaObject, &connector)));
}

// The owner written and read back in one form; whether it came back with every part.
bool RoundTrip(TBenchOwner &owner, TVorantStreamFormat format, TVorantConnector &connector, double &writeTime,
               double &readTime)
{
    TMemoryStream stream;
    KeepBest(writeTime, [&] { VorantWriteObject(&stream, format, &owner); });
    // The target is created outside the timed work, so the read time covers filling the owner but
    // not making it.
    TVorantRef<TBenchOwner> read = Make<TBenchOwner>(connector);
    KeepBest(readTime, [&] {
        // Writing leaves the position at the end of the stream; without the rewind there would be
        // nothing to read.
        stream.SetPosition(0);
        VorantReadObject(&stream, format, read.Get());
    });
    // Compares the number of parts only, not their attribute values.
    return read->_Parts->Count() == PartCount;
}

// The parts one by one, as objects of their own, each written in one form and read back
// into a new object of the default connector.
double OneByOne(const std::vector<TBenchPart *> &parts, TVorantStreamFormat format)
{
    return BestOfRounds(1, [&] {
        for (TBenchPart *part : parts) {
            TMemoryStream stream;
            VorantWriteObject(&stream, format, part);
            stream.SetPosition(0);
            // The read returns a new object that nothing else here holds, so it is freed at once.
            // The cost of creating and freeing it is thus part of the baseline.
            static_cast<TVorantObject *>(VorantReadObject(&stream, format))->Free();
        }
    });
}

bool IsSorted(TVorantContainer &container)
{
    // Starts at the second item and compares neighbours, so an empty or one-item container counts
    // as sorted, and equal names are accepted.
    for (int i = 1; i < container.Count(); ++i) {
        if (ByName(nullptr, container.Items(i - 1), container.Items(i)) > 0)
            return false;
    }
    return true;
}

// Saves and loads the references in one form; whether all came back.
bool ReferencesRoundTrip(TBenchOwner &owner, TVorantStreamFormat format, TMemoryConnector &connector, double &save,
                         double &load)
{
    // The save and load calls take no format, so it is chosen through the connector, and must be
    // set before both of them.
    connector.SetBlobStreamFormat(format);
    TMemoryStream stream;
    KeepBest(save, [&] { owner._Refs->SaveReferencesToStream(&stream); });
    // Loading goes into a fresh owner, so the count checked at the end comes from the stream and
    // not from the references already held by the source.
    TVorantRef<TBenchOwner> loaded = Make<TBenchOwner>(connector);
    KeepBest(load, [&] {
        stream.SetPosition(0);
        loaded->_Refs->LoadReferencesFromStream(&stream);
    });
    // Back to binary whatever the format was, so an XML pass does not affect the steps after it.
    connector.SetBlobStreamFormat(sfBinary);
    return loaded->_Refs->Count() == ReferenceCount;
}

// One pass over all steps, in an order that matters: the round trips and all baselines on the
// parts run before the container is sorted, so both sorts start from the same scrambled order.
bool RunRound(TTimes &times)
{
    // Declared before the owner so that it is destroyed after it; the objects made below are tied
    // to this connector.
    TMemoryConnector connector;
    // OneByOne reads objects back without naming a connector, so they depend on there being a
    // default one.
    connector.SetIsDefault(true);
    TVorantRef<TBenchOwner> owner = Make<TBenchOwner>(connector);
    KeepBest(times.Add, [&] {
        for (int i = 0; i < PartCount; ++i) {
            // Detach takes the pointer out of the temporary reference, which ends with this
            // statement, so that the part lives on to be filled and added.
            TBenchPart *part = Make<TBenchPart>(connector).Detach();
            Fill(*part, i);
            owner->_Parts->Add(part);
        }
    });
    bool consistent = owner->_Parts->Count() == PartCount;
    // The call stands on the left of && so that it runs even after an earlier failure. The other
    // way round, a failed check would skip the later steps and leave their times at the starting
    // value.
    consistent = RoundTrip(*owner, sfBinary, connector, times.WriteBinary, times.ReadBinary) && consistent;
    consistent = RoundTrip(*owner, sfXML, connector, times.WriteXML, times.ReadXML) && consistent;

    // Borrowed pointers in the container's order before sorting; the owner has to stay alive while
    // they are used.
    std::vector<TBenchPart *> parts;
    for (int i = 0; i < owner->_Parts->Count(); ++i)
        parts.push_back(static_cast<TBenchPart *>(owner->_Parts->Items(i)));
    KeepBest(times.BaselineBinary, [&] { OneByOne(parts, sfBinary); });
    KeepBest(times.BaselineXML, [&] { OneByOne(parts, sfXML); });
    KeepBest(times.BaselineSort, [&] {
        // Sorts a copy, so the list itself keeps its order. Copying the 5,000 pointers is included
        // in the baseline time.
        std::vector<TBenchPart *> sorted = parts;
        // std::sort needs a strict "comes before" test, so equal names must give false; hence the
        // comparison with zero.
        std::sort(sorted.begin(), sorted.end(),
                  [](TBenchPart *a, TBenchPart *b) { return ByName(nullptr, a, b) < 0; });
    });
    KeepBest(times.Sort, [&] { owner->_Parts->Sort(ByName); });
    consistent = IsSorted(*owner->_Parts) && consistent;

    // Adding the references is not timed. They run from REF000000 to REF009999 and are added once,
    // then used by both the XML and the binary pass.
    for (int i = 0; i < ReferenceCount; ++i)
        owner->_Refs->AddReference(QStringLiteral("TBenchPart"), QStringLiteral("REF%1").arg(i, 6, 10, QLatin1Char('0')));
    consistent = ReferencesRoundTrip(*owner, sfXML, connector, times.SaveReferences, times.LoadReferences) && consistent;
    consistent = ReferencesRoundTrip(*owner, sfBinary, connector, times.BaselineSaveReferences,
                                     times.BaselineLoadReferences)
        && consistent;
    return consistent;
}

// A ratio above 1 means slower than the baseline: 30 ms against 20 ms prints 1.50.
void PrintRatio(const char *step, double time, const char *baselineName, double baseline)
{
    std::printf("  %-34s %8.2f ms   baseline (%s) %8.2f ms   ratio %.2f\n", step, time, baselineName, baseline,
                time / baseline);
}

int RunParts5k()
{
    // Classes are registered and the model is described before the first round, because the rounds
    // create objects of these classes.
    VorantRegisterStreamClasses();
    VorantRegisterMetadataClasses();
    VorantRegisterObjectClasses();
    VorantRegisterSimpleAttributeClasses();
    VorantRegisterContainerClasses();
    VorantRegisterClass<TBenchPart>();
    VorantRegisterClass<TBenchOwner>();
    AddModel();

    TTimes times;
    bool consistent = true;
    // As in RunRound, the call comes first so that a failed round does not stop the remaining
    // ones.
    for (int round = 0; round < Rounds; ++round)
        consistent = RunRound(times) && consistent;
    std::printf("workload parts-5k: %d embedded parts x 10 simple attributes, %d references, best of %d rounds\n",
                PartCount, ReferenceCount, Rounds);
    std::printf("  %-34s %8.2f ms\n", "add 5,000 parts", times.Add);
    // The sum adds the best write to the best read, which may come from different rounds, whereas
    // the baseline is the best of whole write-and-read passes.
    PrintRatio("write + read, binary", times.WriteBinary + times.ReadBinary, "one by one", times.BaselineBinary);
    std::printf("    write %.2f ms, read %.2f ms\n", times.WriteBinary, times.ReadBinary);
    PrintRatio("write + read, XML", times.WriteXML + times.ReadXML, "one by one", times.BaselineXML);
    std::printf("    write %.2f ms, read %.2f ms\n", times.WriteXML, times.ReadXML);
    PrintRatio("sort by name (quicksort, Exchange)", times.Sort, "std::sort", times.BaselineSort);
    PrintRatio("10,000 references save + load XML", times.SaveReferences + times.LoadReferences, "binary",
               times.BaselineSaveReferences + times.BaselineLoadReferences);
    std::printf("    save %.2f ms, load %.2f ms\n", times.SaveReferences, times.LoadReferences);
    std::printf("  %-34s %s\n", "consistent", consistent ? "yes" : "NO");
    VorantPersistenceFinalize();
    return consistent ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString workload = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("parts-5k");
    if (workload != QLatin1String("parts-5k")) {
        std::fprintf(stderr, "unknown workload: %s (known: parts-5k)\n", qPrintable(workload));
        // Keeps a wrong argument apart from a failed consistency check, which exits with 1.
        return 2;
    }
    return RunParts5k();
}

#include "ContainersBench.moc"
