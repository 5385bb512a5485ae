// Times the query language and the object cache. "where-2000" parses a command whose WHERE
// holds 2,000 comparisons joined by AND and OR and writes it back, beside the baseline of
// reading the same text token by token with the plain text reader.

#include "BenchTiming.h"
#include "VorantCommand.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr int ComparisonCount = 2000;
constexpr int Rounds = 5;

// Comparisons of every operator kind, over paths, numbers, texts and parameters, joined
// by AND and OR in turn.
QString Where2000Command()
{
    static const char *const comparisons[] = {"Name = 'Table %1'", "Module.Code <> %1", "Size >= :Low%1",
                                              "Price * 2 + %1.5 < Total", "NOT Kind IN [ 1 , %1 ]",
                                              "Caption LIKE 'A%1%'"};
    QString text = QStringLiteral("SELECT DISTINCT Name FROM ANY TBenchTable WHERE ");
    for (int i = 0; i < ComparisonCount; ++i) {
        if (i > 0)
            text += i % 2 ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        text += QString::fromLatin1(comparisons[i % std::size(comparisons)]).arg(i);
    }
    return text + QStringLiteral(" ORDER BY Name DESC");
}

int RunWhere2000()
{
    const QString text = Where2000Command();
    int tokenCount = 0;
    const double tokens = BestOfRounds(Rounds, [&] {
        TVorantTextReader reader(text);
        tokenCount = 0;
        while (!reader.ReadToken().isEmpty())
            ++tokenCount;
    });
    TVorantVQLCommand command;
    const double parse = BestOfRounds(Rounds, [&] { command.SetText(text); });
    QString written;
    const double write = BestOfRounds(Rounds, [&] { written = command.Text(); });

    std::printf("workload where-2000: %d comparisons, %lld characters, %d tokens, best of %d rounds\n",
                ComparisonCount, static_cast<long long>(text.size()), tokenCount, Rounds);
    std::printf("  baseline: read tokens  %8.2f ms\n", tokens);
    std::printf("  parse                  %8.2f ms  (%.1f x baseline, %.2f us per comparison)\n", parse,
                parse / tokens, parse * 1000.0 / ComparisonCount);
    std::printf("  write back             %8.2f ms  (%.1f x baseline)\n", write, write / tokens);
    if (written != text) {
        std::fprintf(stderr, "the command was not written back as read\n");
        return 1;
    }
    return 0;
}

struct TWorkload
{
    const char *Name;
    int (*Run)();
};

// "cache-100k" (ids added to one store's cache in random order, found, walked, removed)
// joins this table with the object store.
constexpr TWorkload Workloads[] = {
    {"where-2000", &RunWhere2000},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        int result = 0;
        for (const TWorkload &workload : Workloads)
            result |= workload.Run();
        return result;
    }
    for (const TWorkload &workload : Workloads) {
        if (std::strcmp(argv[1], workload.Name) == 0)
            return workload.Run();
    }
    std::fprintf(stderr, "unknown workload: %s (known:", argv[1]);
    for (const TWorkload &workload : Workloads)
        std::fprintf(stderr, " %s", workload.Name);
    std::fprintf(stderr, ")\n");
    return 2;
}
