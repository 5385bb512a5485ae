// Times the release step of the program's model objects: "release-2k" drops a reference
// 10,000 times on a master whose 2,000 details, loaded in memory, point back at it; each
// drop counts those details to learn whether only they still hold the master. Baseline,
// measured in the same run: the same drops on a master of a class without detail lists.

#include "BenchTiming.h"
#include "MemoryConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "ZBVorantPersistence.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

class TBenchDetail;

// The member _Details is the list object behind the attribute "Details" that RunRelease2k enters
// in the model; the names used here, there and in GetDetailReference have to stay in step.
class TBenchMaster : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantReferences *_Details MEMBER _Details)

public:
    Q_INVOKABLE explicit TBenchMaster(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TZBVorantReferences *_Details = nullptr;

    // Tells the release step which list to count and which attribute of a detail points back. The
    // base answers first, then index 0 is replaced. "Master" must match the attribute name given
    // to TBenchDetail in RunRelease2k.
    void GetDetailReference(int index, TZBVorantReferences *&references, QString &masterAttribName) override
    {
        TZBVorantObject::GetDetailReference(index, references, masterAttribName);
        if (index == 0) {
            references = _Details;
            masterAttribName = QStringLiteral("Master");
        }
    }

protected:
    // _Details is null until MakeAttribute has run, and MasterWithDetails adds to it without a
    // check.
    void BeforeCreateAttributes() override
    {
        TZBVorantObject::BeforeCreateAttributes();
        MakeAttribute(_Details);
    }
};

// The same master without detail lists: its release step has nothing to count.
class TBenchPlainMaster : public TBenchMaster
{
    Q_OBJECT

public:
    // Inherits the list and is loaded with the same 2,000 details, so the two masters differ only
    // in the DetailReferencesCount override: 0 here, 1 for the parent.
    Q_INVOKABLE explicit TBenchPlainMaster(TVorantConnector *connector = nullptr) : TBenchMaster(connector) {}
};

class TBenchDetail : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantReference *_Master MEMBER _Master)

public:
    Q_INVOKABLE explicit TBenchDetail(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TZBVorantReference *_Master = nullptr;

protected:
    void BeforeCreateAttributes() override
    {
        TZBVorantObject::BeforeCreateAttributes();
        MakeAttribute(_Master);
    }
};

namespace {

constexpr int DetailCount = 2000;
constexpr int DropCount = 10000;
constexpr int Rounds = 3;

// With a null attribute the class is entered without attributes of its own, and type and
// objectClass are not read.
void AddClass(const char *name, const char *parent, const char *attribute, TVorantAttributeType type,
              const char *objectClass)
{
    TVorantClassMetadata *metadata = VorantModel().ClassMetadatas()->Add();
    metadata->SetName(QString::fromLatin1(name));
    metadata->SetParentName(QString::fromLatin1(parent));
    metadata->SetPersistence(peStored);
    if (!attribute)
        return;
    TVorantAttributeMetadata *item = metadata->AttributeMetadatas()->Add();
    item->SetName(QString::fromLatin1(attribute));
    item->SetAttributeType(type);
    item->SetObjectClassName(QString::fromLatin1(objectClass));
}

// A master with its loaded details pointing back, held once by the answer.
TVorantRef<TBenchMaster> MasterWithDetails(TClass masterClass, TVorantConnector *connector)
{
    // Adopt takes over the reference the new object comes with instead of adding one. An extra one
    // here would break the count of DetailCount + 1 checked later.
    auto master = TVorantRef<TBenchMaster>::Adopt(
        qobject_cast<TBenchMaster *>(TVorantObject::Create(masterClass, connector)));
    master->SetId(QStringLiteral("M"));
    for (int i = 0; i < DetailCount; ++i) {
        // This reference ends with each pass of the loop; from then on the master's list keeps the
        // detail alive.
        const TVorantRef<TBenchDetail> detail = VorantCreate<TBenchDetail>(connector);
        detail->SetId(QStringLiteral("D%1").arg(i));
        // Each back reference counts on the master: 2,000 details and the returned holder make
        // 2,001.
        detail->_Master->SetValue(master.Get());
        master->_Details->Add(detail.Get());
    }
    return master;
}

// The time of the drops: each adds a reference and drops it again.
double TimeDrops(TBenchMaster *master)
{
    // AddRef comes first, so the count goes from 2,001 to 2,002 and back. The master survives each
    // drop, and each round starts from the same state.
    return BestOfRounds(Rounds, [master] {
        for (int i = 0; i < DropCount; ++i) {
            master->AddRef();
            master->Free();
        }
    });
}

int RunRelease2k()
{
    VorantPersistenceInitialize();
    ZBVorantPersistenceInitialize();
    VorantRegisterClass<TBenchMaster>();
    VorantRegisterClass<TBenchPlainMaster>();
    VorantRegisterClass<TBenchDetail>();
    AddClass("TBenchMaster", "TZBVorantObject", "Details", atReferences, "TBenchDetail");
    AddClass("TBenchPlainMaster", "TBenchMaster", nullptr, atUnknown, "");
    AddClass("TBenchDetail", "TZBVorantObject", "Master", atReference, "TBenchMaster");
    // The plain class needs its own answer of 0 because it derives from TBenchMaster, whose answer
    // is 1.
    ZBVorantClassMethods().DetailReferencesCount.Override(&TBenchMaster::staticMetaObject, [](TClass) { return 1; });
    ZBVorantClassMethods().DetailReferencesCount.Override(&TBenchPlainMaster::staticMetaObject,
                                                          [](TClass) { return 0; });

    // Declared ahead of both masters, so it is destroyed after their holders.
    TMemoryConnector connector;
    TVorantRef<TBenchMaster> master = MasterWithDetails(&TBenchMaster::staticMetaObject, &connector);
    TVorantRef<TBenchMaster> plain = MasterWithDetails(&TBenchPlainMaster::staticMetaObject, &connector);
    const double drops = TimeDrops(master.Get());
    const double baseline = TimeDrops(plain.Get());
    // Checked after the timing: a drop that lost or kept a reference would move the count away
    // from 2,001.
    const bool consistent = master->RefCount() == DetailCount + 1 && plain->RefCount() == DetailCount + 1;

    // The last outside reference frees the master and its details.
    const QPointer<TBenchMaster> watched(master.Get());
    // Leaves only the 2,000 references of the details. The master and its details hold each other,
    // so it goes away only if the release step sees that no one else holds it; the QPointer then
    // turns null.
    master.Free();
    const bool freed = watched.isNull();

    std::printf("workload release-2k: %d reference drops on a master with %d loaded details, best of %d rounds\n",
                DropCount, DetailCount, Rounds);
    ReportAgainstBaseline("10,000 drops, details counted", drops, baseline);
    // The times are in milliseconds: 50 ms over 10,000 drops gives 50 * 1000 / 10000 = 5 us per
    // drop.
    std::printf("  per drop: %.2f us (baseline %.3f us)\n", drops * 1000.0 / DropCount,
                baseline * 1000.0 / DropCount);
    std::printf("  consistent: %s, master freed by its last reference: %s\n", consistent ? "yes" : "NO",
                freed ? "yes" : "NO");
    // Dropped by hand because the holder's destructor would run only after both finalizers, which
    // go in the reverse order of the initializers.
    plain.Free();
    ZBVorantPersistenceFinalize();
    VorantPersistenceFinalize();
    return consistent && freed ? 0 : 1;
}

} // namespace

// Exit codes: 0 when the checks hold, 1 when one fails, 2 for an unknown workload.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString workload = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("release-2k");
    if (workload != QLatin1String("release-2k")) {
        std::fprintf(stderr, "unknown workload: %s (known: release-2k)\n", qPrintable(workload));
        return 2;
    }
    return RunRelease2k();
}

#include "ZBReleaseBench.moc"
