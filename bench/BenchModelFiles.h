#pragma once

// Model-sized YAML files for the metadata benchmarks: 30 fields with five settings each,
// comments and one literal block; and the baselines the catalog benchmarks compare with.

#include "BenchTiming.h"
#include "QFYAML.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

inline constexpr int BenchModelFieldCount = 30;

inline QByteArray BenchModelText(int model)
{
    QString text;
    text += QStringLiteral("# Model %1, written for the benchmark\r\n").arg(model);
    text += QStringLiteral("PhysicalName: T_MODEL%1\r\n").arg(model);
    text += QStringLiteral("Caption: Model number %1\r\n").arg(model);
    text += QStringLiteral("Notes: |\r\n  First line of the notes of model %1\r\n  Second line, with more words\r\n").arg(model);
    text += QStringLiteral("\r\nFields:\r\n");
    for (int field = 0; field < BenchModelFieldCount; ++field) {
        text += QStringLiteral("  # Field %1 of the model\r\n").arg(field);
        text += QStringLiteral("  Field%1:\r\n").arg(field);
        text += QStringLiteral("    Type: String(%1)\r\n").arg(10 + field);
        text += QStringLiteral("    Caption: Caption of field %1\r\n").arg(field);
        text += QStringLiteral("    Required: %1\r\n").arg(field % 2 ? QStringLiteral("True") : QStringLiteral("False"));
        text += QStringLiteral("    Size: %1\r\n").arg(field * 3);
        text += QStringLiteral("    DefaultValue: 1.5\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

struct TPlainYamlTimes
{
    double Read = 0;
    double Write = 0;
};

// The files read into plain trees with the YAML reader, then those trees, changed by
// change(tree, round), written to files of their own (each file written safely, so every
// write waits for the disk). The best of the rounds, in milliseconds.
inline TPlainYamlTimes PlainYamlTimes(const QStringList &files, int rounds,
                                      const std::function<void(TQFTree *tree, int round)> &change)
{
    TPlainYamlTimes times;
    std::vector<std::unique_ptr<TQFTree>> trees(size_t(files.size()));
    times.Read = BestOfRounds(rounds, [&] {
        for (qsizetype i = 0; i < files.size(); ++i)
            trees[size_t(i)] = TQFYAMLReader::LoadTree(files[i]);
    });
    int round = 0;
    QTemporaryDir plainFolder;
    times.Write = BestOfRounds(rounds, [&] {
        ++round;
        for (qsizetype i = 0; i < files.size(); ++i) {
            change(trees[size_t(i)].get(), round);
            TQFYAMLWriter::SaveTree(trees[size_t(i)].get(), plainFolder.filePath(QStringLiteral("Model%1.yaml").arg(i)));
        }
    });
    return times;
}
