// Times the model: "model-500" builds 500 classes of 20 attributes each, saves them as a
// model resource file, loads the file into a new model, and builds every class's member
// map and storage maps.

#include "BenchTiming.h"
#include "VorantPersistence.h"

#include "DateUtils.h"
#include "TextFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Fills a model with generated classes, saves it, loads the file into a second model and builds
// the maps from that loaded copy. The steps depend on each other in this order: the save takes the
// model of the last fill, and the load takes the file of the last save. Figures are printed once
// all timing is done, and the exit code tells whether the loaded class count is right.
constexpr int ClassCount = 500;
constexpr int AttributeCount = 20;
constexpr int Rounds = 5;

// Indexed by a % 10, so an entry's position matters: Fill relies on 0 being the string type and on
// 6 and 7 being the reference and parts types.
const TVorantAttributeType AttributeTypes[] = {atString, atInteger, atBoolean, atMemo, atDateTime,
                                               atFloat,  atReference, atParts, atBlob, atCurrency};

// Chains of ten classes under one embedded base: each chain starts at a stored class with a
// table of its own, and every other class is stored in its parent's table or embedded.
void Fill(TVorantClassMetadatas &classes)
{
    TCollectionUpdateGuard guard(classes);
    for (int i = 0; i < ClassCount; ++i) {
        TVorantClassMetadata *classMetadata = classes.Add();
        classMetadata->SetName(QStringLiteral("TBenchClass%1").arg(i));
        // Class 0 has no parent. Classes 1, 11, 21 and so on descend directly from it, and the
        // others from the class before: 12 from 11, 20 from 19.
        if (i > 0)
            classMetadata->SetParentName(QStringLiteral("TBenchClass%1").arg(i % 10 == 1 ? 0 : i - 1));
        const bool stored = i > 0 && i % 3 != 2;
        classMetadata->SetPersistence(stored ? peStored : peEmbedded);
        // Classes 1 to 10 give table 0 and classes 11 to 20 table 1, so the stored classes of one
        // chain share a table.
        if (stored)
            classMetadata->SetStorageName(QStringLiteral("BENCH_TABLE_%1").arg((i - 1) / 10));
        TVorantAttributeMetadatas *attributes = classMetadata->AttributeMetadatas();
        for (int a = 0; a < AttributeCount; ++a) {
            TVorantAttributeMetadata *attribute = attributes->Add();
            // Every fifth attribute redeclares one of the ancestors'.
            attribute->SetName(a % 5 == 0 ? QStringLiteral("Shared%1").arg(a) : QStringLiteral("Attr%1_%2").arg(i).arg(a));
            attribute->SetAttributeType(AttributeTypes[a % 10]);
            attribute->SetSize(a % 10 == 0 ? 80 : 0);
            attribute->SetIsIndexed(a == 1);
            attribute->SetIsRequired(a < 3);
            // The name leaves out the class number, so attributes at the same position in classes
            // sharing a table also share a storage name.
            attribute->SetStorageName(QStringLiteral("F%1").arg(a));
            // The target is the next class, which is added only in the next pass, so it is given
            // by name; the last class, 499, wraps round to class 0.
            if (a % 10 == 6 || a % 10 == 7)
                attribute->SetObjectClassName(QStringLiteral("TBenchClass%1").arg((i + 1) % ClassCount));
        }
    }
}

int RunModel500()
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("Bench.res"));
    TVorantModel model;
    const double fill = BestOfRounds(Rounds, [&] {
        // Without this, each round would add another 500 classes to the same model.
        model.ClassMetadatas()->Clear();
        Fill(*model.ClassMetadatas());
    });
    const double save = BestOfRounds(Rounds, [&] { model.SaveToResFile(fileName); });
    TVorantModel loaded;
    const double load = BestOfRounds(Rounds, [&] { loaded.LoadFromResFile(fileName); });

    TVorantClassMetadatas *classes = loaded.ClassMetadatas();
    qint64 members = 0;
    qint64 storageMaps = 0;
    const double maps = BestOfRounds(Rounds, [&] {
        // Drops the maps of the previous round so that each round builds them anew; the two
        // counters restart for the same reason and end up with one round's totals.
        classes->FreeMaps();
        members = 0;
        storageMaps = 0;
        for (int i = 0; i < classes->Count(); ++i) {
            const TVorantClassMetadata *classMetadata = classes->Items(i);
            members += classMetadata->MemberMap()->Count();
            // A class may have no storage maps; a null result adds nothing to the count.
            if (const TVorantAttributeMaps *tables = classMetadata->StorageMaps())
                storageMaps += tables->Count();
        }
    });
    const double merged = BestOfRounds(Rounds, [&] { VorantCreateStorageMaps(classes); });

    const qint64 bytes = ReadFileBytes(fileName).size();
    std::printf("workload model-500: %d classes x %d attributes, best of %d rounds\n", ClassCount, AttributeCount,
                Rounds);
    std::printf("  fill model             %8.1f ms\n", fill);
    std::printf("  save .res              %8.1f ms  (%lld bytes)\n", save, static_cast<long long>(bytes));
    std::printf("  load .res              %8.1f ms  (%d classes)\n", load, classes->Count());
    std::printf("  member + storage maps  %8.1f ms  (%lld members, %lld storage maps)\n", maps,
                static_cast<long long>(members), static_cast<long long>(storageMaps));
    std::printf("  merged storage maps    %8.1f ms\n", merged);
    return classes->Count() == ClassCount ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RegisterRtlMetaTypes();
    VorantRegisterMetadataClasses();
    const QString workload = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("model-500");
    if (workload != QLatin1String("model-500")) {
        std::fprintf(stderr, "unknown workload: %s (known: model-500)\n", qPrintable(workload));
        // Keeps a wrong argument apart from the 1 that RunModel500 returns for a wrong class
        // count.
        return 2;
    }
    return RunModel500();
}
