// Times the text reader on one long token. "number-80k" reads a number of 80,000 digits
// beside the baseline of an identifier of the same length in the same run: both should
// take time linear in their length, so the ratio stays small as the length grows. The
// same pair at 20,000 characters shows how each grows.

#include "BenchTiming.h"
#include "VorantTextFiler.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int Rounds = 5;

double TimeToken(const QString &text)
{
    return BestOfRounds(Rounds, [&] {
        TVorantTextReader reader(text);
        reader.SetConstAware(true);
        if (reader.ReadToken().size() != text.size())
            std::fprintf(stderr, "the token was not read whole\n");
    });
}

void RunLength(int length)
{
    const QString number = QString(length, QLatin1Char('7'));
    const QString identifier = QString(length, QLatin1Char('a'));
    const double numberMs = TimeToken(number);
    const double identifierMs = TimeToken(identifier);
    char what[64];
    std::snprintf(what, sizeof what, "number of %d digits (baseline: identifier)", length);
    ReportAgainstBaseline(what, numberMs, identifierMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("workload number-80k: one token read by the text reader, best of %d rounds\n", Rounds);
    RunLength(20000);
    RunLength(80000);
    return 0;
}
