// Times CompressPathMacros on a path of 100 folders under the dictionary folder, beside a
// path of the same length in one folder, and the two paths expanded back: compression that
// is linear in the path's folders takes about as long for both.

#include "BenchTiming.h"
#include "ZBWin32.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int Folders = 100;
constexpr int Calls = 100;

double CompressTime(const QString &path, QString &compressed)
{
    return BestOfRounds(5, [&] {
        for (int i = 0; i < Calls; ++i) {
            compressed = path;
            CompressPathMacros(0, compressed);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    InitializeZBWin32();
    SetDictionaryPath(QStringLiteral("/srv/dictionary"));
    const QString deep = QStringLiteral("/srv/dictionary/") + QStringLiteral("folder/").repeated(Folders - 1)
                         + QStringLiteral("file.txt");
    const QString flat = QStringLiteral("/srv/dictionary/") + QString(deep.size() - 16, QLatin1Char('f'));
    QString deepCompressed;
    QString flatCompressed;
    const double flatTime = CompressTime(flat, flatCompressed);
    const double deepTime = CompressTime(deep, deepCompressed);
    std::printf("workload path-macros: %d compressions of a path of %lld characters\n", Calls,
                static_cast<long long>(deep.size()));
    ReportAgainstBaseline("one folder under {Dictionary} (baseline)", flatTime, flatTime);
    ReportAgainstBaseline("100 folders under {Dictionary}", deepTime, flatTime);
    if (ExpandPathMacros(0, deepCompressed) != deep + QLatin1Char('/')
        || !deepCompressed.startsWith(QStringLiteral("{Dictionary}/"))) {
        std::fprintf(stderr, "wrong compression: %s\n", qPrintable(deepCompressed));
        return 1;
    }
    FinalizeZBWin32();
    return 0;
}
