// Metadata macros and path macros. The input's first three lines become the values of the
// tree macros %T:V1% to %T:V3% (so that values may name each other); the rest is the text
// expanded, by the default engine with the tree's expander and by the path expander alone.

#include "FuzzTarget.h"

#include "QFMacros.h"
#include "QFTree.h"
#include "QFUtils.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    return 0;
}

namespace {

void ExpandWithTree(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    TQFTree tree;
    for (int i = 0; i < 3 && lines.size() > 1; ++i)
        tree.SetString(QStringLiteral("V%1").arg(i + 1), lines.takeFirst());
    TQFMacroExpansionEngine engine(DefaultMacroEngine());
    engine.AddExpander(std::make_unique<TQFTreeMacroExpander>(&tree, QStringLiteral("T")));
    QString text = lines.join(QLatin1Char('\n'));
    engine.Expand(text);
    FuzzCheck(text.size() <= QFMaxExpandedLength, "an expansion passed its length bound");
}

void ExpandPaths(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    TQFPathMacroExpander expander;
    expander.Expand(text);
    ExpandEnvironmentMacros(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {ExpandWithTree, ExpandPaths});
    return 0;
}
