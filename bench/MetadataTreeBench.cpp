// Times the configuration tree, "tree-100k": about 100,000 nodes set by ten-level paths
// (fan-out 3, and 4 at the last level), read back by path, cloned, merged, and turned into
// JSON and XML texts node by node. The baseline builds the same tree child by child,
// without paths.

#include "BenchTiming.h"
#include "Metadata.h"
#include "QFTree.h"
#include "QFUtils.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>

namespace {

// Builds one tree in two ways, child by child and by full path, and times both; every later step
// works on the tree built by path. ForEachLeaf hands the same paths in the same order to the
// writing and the reading pass, while WalkNodes drives the two text conversions. The tree and its
// clone live outside the timed lambdas, so a step finds what the last round of an earlier step
// left.
constexpr int Levels = 10;
constexpr int Rounds = 3;

// Levels count from 0: levels 0 to 8 have three children per parent and level 9 has four. That
// gives 3^9 * 4 = 78,732 leaves, and 108,255 nodes with the inner ones.
int FanOut(int level)
{
    return level == Levels - 1 ? 4 : 3;
}

// Every leaf path with its number.
void ForEachLeaf(const std::function<void(const QString &path, int number)> &visit)
{
    int indexes[Levels] = {};
    int number = 0;
    for (;;) {
        QString path;
        for (int level = 0; level < Levels; ++level) {
            if (level > 0)
                path += QLatin1Char('/');
            path += QStringLiteral("Level%1_%2").arg(level).arg(indexes[level]);
        }
        visit(path, number++);
        // Counts up like an odometer whose last digit is the deepest level. An index that reaches
        // its fan-out returns to 0 and carries upwards: with 2 at level 8 and 3 at level 9, both
        // become 0 and level 7 goes up by one. A carry out of level 0 leaves level at -1, which
        // ends the walk.
        int level = Levels - 1;
        while (level >= 0 && ++indexes[level] == FanOut(level))
            indexes[level--] = 0;
        if (level < 0)
            return;
    }
}

void BuildDirectly(TQFTree *tree, int level)
{
    for (int i = 0; i < FanOut(level); ++i) {
        TQFNode *child = tree->AddChild(QStringLiteral("Level%1_%2").arg(level).arg(i));
        if (level + 1 < Levels)
            BuildDirectly(child, level + 1);
        else
            child->SetAsString(QStringLiteral("value"));
    }
}

// The node passed in is not counted, so a leaf gives 0 and the root is missing from the total.
int CountNodes(TQFTree *tree)
{
    int count = tree->ChildCount();
    for (int i = 0; i < tree->ChildCount(); ++i)
        count += CountNodes(tree->GetChild(i));
    return count;
}

void WalkNodes(TQFTree *tree, const std::function<void(TQFNode *)> &visit)
{
    for (int i = 0; i < tree->ChildCount(); ++i) {
        TQFNode *node = tree->GetChild(i);
        visit(node);
        WalkNodes(node, visit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MetadataInitialize();
    std::printf("workload tree-100k\n");

    const double direct = BestOfRounds(Rounds, [] {
        TQFTree tree;
        BuildDirectly(&tree, 0);
    });

    std::unique_ptr<TQFTree> tree;
    const double build = BestOfRounds(Rounds, [&] {
        // Gives each round an empty tree; from the second round on, the time includes freeing the
        // previous one.
        tree = std::make_unique<TQFTree>();
        ForEachLeaf([&](const QString &path, int number) {
            if (number % 2)
                tree->SetInteger(path, number);
            else
                tree->SetString(path, QStringLiteral("value %1 <&>").arg(number));
        });
    });
    const int nodeCount = CountNodes(tree.get());
    std::printf("%d nodes\n", nodeCount);
    ReportAgainstBaseline("build directly (baseline)", direct, direct);
    ReportAgainstBaseline("set every leaf by path", build, direct);

    qint64 checksum = 0;
    ReportAgainstBaseline("read every leaf by path", BestOfRounds(Rounds, [&] {
               ForEachLeaf([&](const QString &path, int) { checksum += tree->GetString(path).size(); });
           }), direct);

    std::unique_ptr<TQFTree> copy;
    ReportAgainstBaseline("clone", BestOfRounds(Rounds, [&] { copy = TQFTree::Clone(TQFTree::StaticClass(), tree.get()); }), direct);
    ReportAgainstBaseline("merge the clone back", BestOfRounds(Rounds, [&] { tree->Merge(copy.get()); }), direct);

    const TFormatSettings settings = FrameworkFormatSettings();
    ReportAgainstBaseline("JSON text of every node", BestOfRounds(Rounds, [&] {
               WalkNodes(tree.get(), [&](TQFNode *node) {
                   checksum += node->DataType()->NodeToJSONValue(false, node, settings, true, false).size();
               });
           }), direct);
    ReportAgainstBaseline("XML text of every node", BestOfRounds(Rounds, [&] {
               WalkNodes(tree.get(), [&](TQFNode *node) {
                   checksum += node->DataType()->NodeToXMLValue(false, node, settings, false).size();
               });
           }), direct);
    std::printf("checksum %lld\n", static_cast<long long>(checksum));
    // Both trees must be freed before MetadataFinalize; left to their scope, they would be
    // destroyed after it.
    tree.reset();
    copy.reset();
    MetadataFinalize();
    return 0;
}
