// Times the metadata catalog, "catalog-2000": a folder of 2,000 model-sized files opened
// (every file indexed and loaded), each object found by its lower-cased name, SaveAll of the
// unchanged catalog, then SaveAll with every object changed. The baselines read the same
// files into plain trees with the YAML reader, and write those trees, changed, to files of
// their own (each file written safely, so every write waits for the disk).

#include "BenchModelFiles.h"
#include "BenchTiming.h"
#include "BrantleMetadata.h"
#include "Metadata.h"
#include "QFYAML.h"

#include "TextFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int ModelCount = 2000;
constexpr int Rounds = 3;

class TBBenchObject : public TBMetadata
{
    QF_CLASS(TBBenchObject, TBMetadata)
};

class TBBenchCatalog : public TBMetadataCatalog
{
    QF_CLASS(TBBenchCatalog, TBMetadataCatalog)

protected:
    TQFClass ObjectClassType() const override { return TBBenchObject::StaticClass(); }
    TBMetadataRegistry *ObjectRegistry() const override { return &m_registry; }

private:
    mutable TBMetadataRegistry m_registry;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MetadataInitialize();
    std::printf("workload catalog-2000\n");
    QTemporaryDir folder;
    QStringList files;
    QStringList lowerNames;
    for (int model = 0; model < ModelCount; ++model) {
        const QString name = QStringLiteral("Model%1").arg(model);
        files << folder.filePath(name + QStringLiteral(".yaml"));
        lowerNames << name.toLower();
        WriteFileBytes(files.last(), BenchModelText(model));
    }

    const TPlainYamlTimes plain = PlainYamlTimes(files, Rounds, [](TQFTree *tree, int round) {
        tree->SetString(QStringLiteral("Caption"), QStringLiteral("Changed in round %1").arg(round));
    });
    const double baseline = plain.Read;
    const double plainWrite = plain.Write;
    TBBenchCatalog catalog;
    catalog.SetPath(folder.path());
    double open = 0;
    for (int opening = 0; opening < Rounds; ++opening) {
        if (catalog.IsOpen())
            catalog.Close();
        const double time = BestOfRounds(1, [&] { catalog.Open(); });
        open = opening == 0 ? time : std::min(open, time);
    }
    int found = 0;
    const double find = BestOfRounds(Rounds, [&] {
        found = 0;
        for (const QString &name : lowerNames)
            found += catalog.FindObject(name) ? 1 : 0;
    });
    const double unchanged = BestOfRounds(Rounds, [&] { catalog.SaveAll(); });
    int round = 0;
    const double changed = BestOfRounds(Rounds, [&] {
        ++round;
        for (int i = 0; i < catalog.ObjectCount(); ++i)
            catalog.GetObject(i)->SetString(QStringLiteral("Caption"), QStringLiteral("Changed in round %1").arg(round));
        catalog.SaveAll();
    });
    ReportAgainstBaseline("plain YAML read of the files (baseline)", baseline, baseline);
    ReportAgainstBaseline("open: index and load every file", open, baseline);
    ReportAgainstBaseline("find each by its lower-cased name", find, baseline);
    ReportAgainstBaseline("SaveAll unchanged", unchanged, baseline);
    ReportAgainstBaseline("plain YAML write of changed trees (baseline)", plainWrite, plainWrite);
    ReportAgainstBaseline("SaveAll with every object changed", changed, plainWrite);
    std::printf("%d objects, %d found\n", catalog.ObjectCount(), found);
    catalog.Close();
    MetadataFinalize();
    return 0;
}
