// Times macro expansion, "macros-900kb": a text of 900 KB holding 10,000 standard macros
// expanded by the default engine, beside the same size of text without macros; and the
// whole-word search over 900 KB of rejected hits, beside a plain search of the same text.
// Then values of a tree that name each other in levels (each level names the one below it
// ten times, or twice at depth 20), expanded by the tree's expander on its own and inside
// the default engine as a configuration's is, beside a tree of values of the same sizes
// that name nothing. A level expanded at every use costs ten times the level below.

#include "BenchTiming.h"
#include "Metadata.h"
#include "QFMacros.h"
#include "QFTree.h"
#include "QFUtils.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int MacroCount = 10000;
// Expanded, the text grows by about 10%: it must stay within the expansion limit.
constexpr qsizetype TextSize = 900 * 1024;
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

// Levels V1 (the top) to V<depth>, each naming the next uses times; the last is "x".
// Plain, each value is as long but names nothing.
void FillLevels(TQFTree &tree, int depth, int uses, bool plain)
{
    for (int level = 1; level <= depth; ++level) {
        const QString named = QStringLiteral("%T:V%1%").arg(level + 1);
        const QString value = level < depth ? named.repeated(uses) : QStringLiteral("x");
        tree.SetString(QStringLiteral("V%1").arg(level), plain ? QString(value.size(), QLatin1Char('p')) : value);
    }
}

// The expansion of the top level, or the error that ended it: the time either way.
double TreeExpandTime(TQFMacroExpansionEngine &engine, qsizetype &length)
{
    return BestOfRounds(3, [&] {
        QString text = QStringLiteral("%T:V1%");
        try {
            engine.Expand(text);
            length = text.size();
        } catch (const EQFError &) {
            length = -1;
        }
    });
}

void ReportTreeLevels(const char *how, bool insideDefault)
{
    struct TShape
    {
        int Depth;
        int Uses;
    };
    for (const TShape shape : {TShape{1, 10}, TShape{2, 10}, TShape{3, 10}, TShape{4, 10}, TShape{20, 2}}) {
        double times[2] = {0, 0};
        qsizetype length = 0;
        for (const bool plain : {true, false}) {
            TQFTree tree;
            FillLevels(tree, shape.Depth, shape.Uses, plain);
            auto expander = std::make_unique<TQFTreeMacroExpander>(&tree, QStringLiteral("T"));
            TQFMacroExpander *added = expander.get();
            if (insideDefault) {
                DefaultMacroEngine()->AddExpander(std::move(expander));
                times[plain ? 0 : 1] = TreeExpandTime(*DefaultMacroEngine(), length);
                DefaultMacroEngine()->RemoveExpander(added);
            } else {
                TQFMacroExpansionEngine engine(DefaultMacroEngine());
                engine.AddExpander(std::move(expander));
                times[plain ? 0 : 1] = TreeExpandTime(engine, length);
            }
        }
        const QByteArray what = QStringLiteral("%1, depth %2 x %3 (%4)")
                                    .arg(QLatin1String(how))
                                    .arg(shape.Depth)
                                    .arg(shape.Uses)
                                    .arg(length < 0 ? QStringLiteral("refused") : QStringLiteral("%1 chars").arg(length))
                                    .toUtf8();
        ReportAgainstBaseline(what.constData(), times[1], times[0]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetCommandLine({QStringLiteral("hv_bench_metadata_macros"), QStringLiteral("-home"), QStringLiteral("/srv/home"),
                    QStringLiteral("-v")});
    qputenv("HV_BENCH_USER", "bench");
    MetadataInitialize();
    std::printf("workload macros-900kb\n");

    const QString plain = Filler(TextSize);
    const QString withMacros = TextWithMacros();
    const double plainTime = ExpandTime(plain);
    const double macroTime = ExpandTime(withMacros);
    ReportAgainstBaseline("expand 900 KB without macros (baseline)", plainTime, plainTime);
    ReportAgainstBaseline("expand 900 KB with 10,000 standard macros", macroTime, plainTime);

    const QString rejected = QStringLiteral("nowhere ").repeated(TextSize / 8 - 1) + QStringLiteral("where");
    int found = 0;
    const double searchTime = BestOfRounds(Rounds, [&] {
        found = int(rejected.indexOf(QStringLiteral("where x"), 0, Qt::CaseInsensitive));
    });
    const double wordTime = BestOfRounds(Rounds, [&] { found = FindWord(QStringLiteral("where"), rejected); });
    ReportAgainstBaseline("case-insensitive search of 900 KB (baseline)", searchTime, searchTime);
    ReportAgainstBaseline("FindWord over 900 KB of rejected hits", wordTime, searchTime);
    std::printf("found at %d of %lld\n", found, static_cast<long long>(rejected.size()));

    std::printf("workload tree-levels: baseline the same tree of values naming nothing\n");
    ReportTreeLevels("tree expander", false);
    ReportTreeLevels("inside the default engine", true);

    MetadataFinalize();
    return 0;
}
