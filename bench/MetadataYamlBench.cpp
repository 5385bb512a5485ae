// Times the YAML reader and writer, "models-2000": 2,000 model files of 30 fields with five
// settings each, comments and one literal block, read into trees and written back; beside
// yaml-cpp loading the same files.

#include "BenchModelFiles.h"
#include "BenchTiming.h"
#include "Metadata.h"
#include "QFYAML.h"

#include "TextFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <yaml-cpp/yaml.h>

#include <cstdio>

namespace {

// Writes generated model files to a temporary folder, then times yaml-cpp loading them, the reader
// building trees, and the writer saving those trees to files and to memory. Position links the
// passes: file i gives tree i, which is saved as output i. Reading must come before both writing
// passes, because they use the trees its last round left.
constexpr int ModelCount = 2000;
constexpr int Rounds = 3;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MetadataInitialize();
    std::printf("workload models-2000\n");
    QTemporaryDir folder;
    QStringList files;
    qint64 totalBytes = 0;
    for (int model = 0; model < ModelCount; ++model) {
        const QString fileName = folder.filePath(QStringLiteral("Model%1.yaml").arg(model));
        const QByteArray bytes = BenchModelText(model);
        WriteFileBytes(fileName, bytes);
        files << fileName;
        totalBytes += bytes.size();
    }
    std::printf("%d files, %.1f MB\n", ModelCount, double(totalBytes) / 1e6);

    size_t checksum = 0;
    const double yamlCpp = BestOfRounds(Rounds, [&] {
        for (const QString &fileName : files)
            checksum += YAML::LoadFile(fileName.toStdString())["Fields"].size();
    });
    // Sized beforehand so that every round fills the same slots; a later round also pays for
    // freeing the tree it replaces.
    std::vector<std::unique_ptr<TQFTree>> trees(files.size());
    const double read = BestOfRounds(Rounds, [&] {
        for (qsizetype i = 0; i < files.size(); ++i)
            trees[size_t(i)] = TQFYAMLReader::LoadTree(files[i]);
    });
    QTemporaryDir outFolder;
    const double write = BestOfRounds(Rounds, [&] {
        for (qsizetype i = 0; i < files.size(); ++i)
            TQFYAMLWriter::SaveTree(trees[size_t(i)].get(), outFolder.filePath(QStringLiteral("Out%1.yaml").arg(i)));
    });
    const double bytes = BestOfRounds(Rounds, [&] {
        for (const std::unique_ptr<TQFTree> &tree : trees)
            checksum += size_t(TQFYAMLWriter().TreeBytes(tree.get()).size());
    });
    ReportAgainstBaseline("yaml-cpp loads the files (baseline)", yamlCpp, yamlCpp);
    ReportAgainstBaseline("read into trees", read, yamlCpp);
    ReportAgainstBaseline("write back to new files", write, yamlCpp);
    ReportAgainstBaseline("write back to memory", bytes, yamlCpp);
    // Compares the first model alone, Model0.yaml with Out0.yaml. A difference changes the printed
    // word, not the exit code.
    const bool same = ReadFileBytes(files.first()) == ReadFileBytes(outFolder.filePath(QStringLiteral("Out0.yaml")));
    std::printf("written back byte for byte: %s; checksum %zu\n", same ? "yes" : "no", checksum);
    // The trees have to go before MetadataFinalize; otherwise the vector would destroy them at the
    // end of main, after it.
    trees.clear();
    MetadataFinalize();
    return 0;
}
