// Times the object explorer, workload "explorer-10k": a root whose parts container holds
// 10,000 objects is shown with the parts node expanded, one item is selected (its property
// editor built) and edited, and the post rebuilds the whole tree with the item selected
// again. Baseline, measured in the same run: a plain QTreeWidget filled with the same
// 10,001 captions and painted, once per tree the step builds (the total builds two). A
// store of the root with one part changed, outside the explorer, is printed beside them.

#include "BenchTiming.h"
#include "ExplorerModel.h"
#include "VorantExplorer.h"

#include "Fields.h"
#include "VorantContainers.h"
#include "VorantExposer.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

// The codes made from this count are padded to five digits, P00000 to P09999. The "explorer-10k"
// label is fixed text and does not follow a change here.
constexpr int PartCount = 10000;
constexpr int Rounds = 3;

// Adds the parts in index order and stores the root once, after the last one. The returned
// reference keeps the tree alive for the caller, which also has to keep the connector alive.
TVorantRef<TExplorerRoot> BuildRoot(TVorantConnector &connector)
{
    TVorantRef<TExplorerRoot> root = VorantCreate<TExplorerRoot>(&connector);
    root->SetId(QStringLiteral("ROOT"));
    root->SetDescription(QStringLiteral("Bench root"));
    for (int index = 0; index < PartCount; ++index) {
        TVorantRef<TExplorerPart> part = VorantCreate<TExplorerPart>(&connector);
        part->SetCode(QStringLiteral("P%1").arg(index, 5, 10, QLatin1Char('0')));
        part->SetDescription(QStringLiteral("Part %1").arg(index));
        // Detach gives up the local reference, so the container takes it over and the end of the
        // iteration does not release the part.
        root->_Parts->Add(part.Detach());
    }
    root->Store();
    return root;
}

// Searches direct children only, skipping nodes without explorer data, and returns null when no
// name matches. RunExplorer expands the result directly, so the root must show a "Parts" node.
TTreeNode *ChildNamed(const TTreeNode *parent, const QString &name)
{
    for (int index = 0; index < parent->Count(); ++index) {
        const TVorantExplorerNodeData *data = TVorantExplorer::NodeDataOf(parent->Item(index));
        if (data && data->Name() == name)
            return parent->Item(index);
    }
    return nullptr;
}

// Milliseconds of one round. main compares rounds by Total, so the three reported steps come from
// the same round rather than being the best of each.
struct TExplorerTimes
{
    double Show = 0;
    double Select = 0;
    double EditAndRebuild = 0;
    double Total() const { return Show + Select + EditAndRebuild; }
};

// Each round gets a new window and explorer over the same root. The steps build on each other:
// selecting needs the shown tree, and the edit goes to the selected item. Each is therefore timed
// once per call, and main repeats the whole sequence.
TExplorerTimes RunExplorer(TExplorerRoot *root, int round)
{
    TExplorerTimes times;
    TWinControl window;
    window.SetBounds(0, 0, 900, 700);
    auto *explorer = new TVorantExplorer(&window);
    explorer->SetParent(&window);
    explorer->SetBounds(0, 0, 900, 700);
    explorer->SetLayout(loVertical);
    window.Widget()->show();
    // Index 5000, the part first coded P05000. Later rounds find it with the previous round's
    // EDITED code.
    TExplorerPart *item = root->Part(PartCount / 2);
    times.Show = BestOfRounds(1, [&] {
        explorer->SetRootObject(root);
        ChildNamed(explorer->TreeView()->Items().GetFirstNode(), QStringLiteral("Parts"))->SetExpanded(true);
        // Grabbing renders the widget at once, so layout and painting fall inside the measured
        // step instead of waiting for the event loop.
        window.Widget()->grab();
    });
    times.Select = BestOfRounds(1, [&] {
        explorer->SetCurrentObject(item);
        window.Widget()->grab();
    });
    times.EditAndRebuild = BestOfRounds(1, [&] {
        TVorantExposer *exposer = explorer->ObjectExposer();
        exposer->Edit();
        // The round number gives a new value each time, EDITED0 to EDITED2, so no post repeats the
        // value already there.
        exposer->FieldByName(QStringLiteral("Code"))->SetAsString(QStringLiteral("EDITED%1").arg(round));
        exposer->Post();
        window.Widget()->grab();
    });
    // Compares the object pointer as well as the code. A mismatch only prints to stderr, and the
    // times are still returned.
    if (explorer->CurrentObject() != item || item->Code() != QStringLiteral("EDITED%1").arg(round))
        std::fprintf(stderr, "the edited item is not selected again after the rebuild\n");
    return times;
}

// Whether a stored file of the folder holds the text.
bool StoredFileHolds(const QString &folder, const QString &text)
{
    // Reads each file whole and stops at the first match; files that cannot be opened are passed
    // over.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

// The tree is built anew inside the timed work, so its destruction counts too. The items belong to
// the tree through their parents and are freed with it.
double PlainTree(TExplorerRoot *root)
{
    return BestOfRounds(Rounds, [&] {
        QTreeWidget tree;
        tree.resize(900, 350);
        tree.setHeaderHidden(true);
        tree.show();
        auto *top = new QTreeWidgetItem(&tree, QStringList(root->Caption()));
        for (int index = 0; index < PartCount; ++index)
            new QTreeWidgetItem(top, QStringList(QString::number(index) + QStringLiteral(": ") +
                                                 root->Part(index)->Caption()));
        top->setExpanded(true);
        tree.grab();
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first.
    // The run then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StartExplorerPersistence();
    {
        // The inner block destroys the root, connector and accessor before
        // FinishExplorerPersistence runs. Within it the root is declared last and so goes first.
        TExplorerModelScope model;
        QTemporaryDir folder;
        TXMLFilesAccessor accessor;
        accessor.SetRootFolder(folder.path() + QStringLiteral("/root"));
        TVorantXMLConnector connector;
        connector.SetConnection(&accessor);
        TVorantRef<TExplorerRoot> root = BuildRoot(connector);

        TExplorerTimes best;
        for (int round = 0; round < Rounds; ++round) {
            const TExplorerTimes times = RunExplorer(root.Get(), round);
            // Round 0 is taken unconditionally, because the zeros that best starts with could
            // never be beaten.
            if (round == 0 || times.Total() < best.Total())
                best = times;
        }
        // Looks for EDITED2, the last round's code. This must precede the store timing below,
        // which renames the same part.
        if (!StoredFileHolds(folder.path(), QStringLiteral("EDITED%1").arg(Rounds - 1)))
            std::fprintf(stderr, "the post did not store the edited item\n");
        const double plainTree = PlainTree(root.Get());
        int stores = 0;
        const double store = BestOfRounds(Rounds, [&] {
            // The counter lives outside the lambda, so each round stores a different code and
            // there is always a change to write.
            root->Part(PartCount / 2)->SetCode(QStringLiteral("STORED%1").arg(stores++));
            root->Store();
        });
        // One plain tree for the first showing and one for the rebuild after the post. The single
        // steps are compared with one tree each.
        const double baseline = 2 * plainTree;
        std::printf("explorer-10k: %d parts, best of %d rounds\n", PartCount, Rounds);
        std::printf("  plain QTreeWidget of the same captions: %.1f ms; root stored with one part changed: %.1f ms\n", plainTree, store);
        ReportAgainstBaseline("show root, expand parts", best.Show, plainTree);
        ReportAgainstBaseline("select one item (property editor)", best.Select, plainTree);
        ReportAgainstBaseline("edit, post, rebuild, select again", best.EditAndRebuild, plainTree);
        ReportAgainstBaseline("explorer-10k total", best.Total(), baseline);
    }
    FinishExplorerPersistence();
    return 0;
}
