// Times macro expansion, "macros-1mb": a text of 1 MB holding 10,000 standard macros
// expanded by the default engine, beside the same size of text without macros; and the
// whole-word search over 1 MB of rejected hits, beside a plain search of the same text.

#include "BenchTiming.h"
#include "Metadata.h"
#include "QFMacros.h"
#include "QFUtils.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int MacroCount = 10000;
constexpr qsizetype TextSize = 1024 * 1024;
constexpr int Rounds = 5;

const char *const Macros[] = {
    "%SPACE%",         "%Q%TAB%",           "%DATE%",        "%TIME%",        "%YYYYMMDD_DATE%",
    "%WEEKDAYNAME_LONG%", "%APP_NAME%",     "%APP_VERSION%", "%GUID%",        "%HV_BENCH_USER%",
    "%Cmd:home%",      "%FILENAME_TO_URL(c:\\data\\file.txt)%", "x _(Save)",
};

// Prose without percent signs, cut to the size.
QString Filler(qsizetype size)
{
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog; ");
    return sentence.repeated(size / sentence.size() + 1).left(size);
}

QString TextWithMacros()
{
    const qsizetype chunk = TextSize / MacroCount;
    QString text;
    text.reserve(TextSize + chunk);
    for (int i = 0; text.size() < TextSize; ++i) {
        text += QLatin1String(i < MacroCount ? Macros[i % std::size(Macros)] : "");
        text += Filler(chunk - 20);
    }
    return text.left(TextSize);
}

double ExpandTime(const QString &source)
{
    return BestOfRounds(Rounds, [&] {
        QString text = source;
        DefaultMacroEngine()->Expand(text);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetCommandLine({QStringLiteral("hv_bench_metadata_macros"), QStringLiteral("-home"), QStringLiteral("/srv/home"),
                    QStringLiteral("-v")});
    qputenv("HV_BENCH_USER", "bench");
    MetadataInitialize();
    std::printf("workload macros-1mb\n");

    const QString plain = Filler(TextSize);
    const QString withMacros = TextWithMacros();
    const double plainTime = ExpandTime(plain);
    const double macroTime = ExpandTime(withMacros);
    ReportAgainstBaseline("expand 1 MB without macros (baseline)", plainTime, plainTime);
    ReportAgainstBaseline("expand 1 MB with 10,000 standard macros", macroTime, plainTime);

    const QString rejected = QStringLiteral("nowhere ").repeated(TextSize / 8 - 1) + QStringLiteral("where");
    int found = 0;
    const double searchTime = BestOfRounds(Rounds, [&] {
        found = int(rejected.indexOf(QStringLiteral("where x"), 0, Qt::CaseInsensitive));
    });
    const double wordTime = BestOfRounds(Rounds, [&] { found = FindWord(QStringLiteral("where"), rejected); });
    ReportAgainstBaseline("case-insensitive search of 1 MB (baseline)", searchTime, searchTime);
    ReportAgainstBaseline("FindWord over 1 MB of rejected hits", wordTime, searchTime);
    std::printf("found at %d of %lld\n", found, static_cast<long long>(rejected.size()));

    MetadataFinalize();
    return 0;
}
