/*
 * Builds explorer trees over stored root objects and reads back the node texts, the content grid
 * and the settings passed on to the exposer. Tests that look at the tree store a root, take an
 * explorer in a shown window from NewExplorer, configure it and set the root object last, which
 * fills the tree. A dictionary whose resolver knows no field is the default while a test runs, so
 * the expected texts come from the classes. The window owns the explorer and therefore goes first
 * on the way out, before the default dictionary and its resolver.
 */
#include "ExplorerFixtures.h"
#include "ZBVorantExplorer.h"

#include "VorantConnector.h"
#include "ZBDictionary.h"
#include "VorantContainers.h"
#include "ZBVorantPresentation.h"
#include "ZBXDBCtrls.h"

#include <memory>

namespace {

// The using declaration makes SetupContentEditor callable from a test body, so it can be run once
// more on a grid that a selection has already filled.
class TTestZBExplorer : public TZBVorantExplorer
{
public:
    explicit TTestZBExplorer(TComponentCore *owner = nullptr) : TZBVorantExplorer(owner) {}

    using TZBVorantExplorer::SetupContentEditor;
};

// A dictionary that connects and knows no field: the class texts stand.
class TEmptyResolver : public TZBDictionaryResolver
{
public:
    using TZBDictionaryResolver::TZBDictionaryResolver;

    // Connecting and disconnecting report success without opening anything, so no dictionary has
    // to exist on disk.
    bool ConnectDictionary(const QString &, bool) override { return true; }
    bool DisconnectDictionary() override { return true; }
    void InitResolver() override {}
    void DoneResolver() override {}
    // The name passed by reference stays as it came in, so a class resolves to itself.
    bool ResolveClassName(QString &) override { return true; }
    bool FindProperties(TAttributeAndFieldProperties &, const QString &, const QString &, TNameType, TNameType, int,
                        int) override
    {
        // The properties argument is left untouched; false alone tells the caller that the
        // dictionary has nothing on the field.
        return false;
    }
};

// Covers the direct children in tree order, not deeper levels, and gives an empty list for a leaf.
// The parent must not be null.
QStringList NodeTexts(const TTreeNode *parent)
{
    QStringList texts;
    for (int index = 0; index < parent->Count(); ++index)
        texts << parent->Item(index)->Text();
    return texts;
}

class ZBVorantExplorerTest : public ExplorerTest
{
protected:
    ZBVorantExplorerTest()
    {
        // The pointer is kept because the fixture frees the resolver itself in its destructor.
        Resolver = TZBDictionaryResolver::Create<TEmptyResolver>();
        Dictionary.SetDictionaryResolver(Resolver);
        // Made the default only once the resolver is attached, so a lookup through the default
        // dictionary already finds it.
        Dictionary.SetIsDefault(true);
    }
    ~ZBVorantExplorerTest() override
    {
        // Destroys the explorer while the dictionary it may consult is still complete.
        Window.reset();
        Dictionary.SetIsDefault(false);
        // Dictionary is a member and outlives this body, so it has to let go of the resolver
        // before that is freed.
        Dictionary.SetDictionaryResolver(nullptr);
        Resolver->Free();
    }

    // A second call in one test replaces Window and so destroys the explorer returned before; the
    // earlier reference must not be used after that.
    TTestZBExplorer &NewExplorer()
    {
        Window = std::make_unique<TWinControl>();
        Window->SetBounds(0, 0, 400, 300);
        auto *explorer = new TTestZBExplorer(Window.get());
        explorer->SetParent(Window.get());
        explorer->SetBounds(0, 0, 400, 300);
        Window->Widget()->show();
        return *explorer;
    }

    // The command is set but the query is not opened here. It selects the root class, and the
    // caller owns the result.
    std::unique_ptr<TVorantQuery> PartsQuery()
    {
        std::unique_ptr<TVorantQuery> query(Connector.CreateQuery());
        query->SetCommand(QStringLiteral("SELECT * FROM TExplorerRoot"));
        return query;
    }

    TZBDictionary Dictionary;
    TZBDictionaryResolver *Resolver = nullptr;
    std::unique_ptr<TWinControl> Window;
};

} // namespace

TEST_F(ZBVorantExplorerTest, ModelObjectsShowTheirDetailDescriptionAndPropertiesNoValue)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TTestZBExplorer &explorer = NewExplorer();
    explorer.SetNodeTypes({ntProperty, ntObject, ntContainer});
    explorer.SetRootObject(root.Get());
    TTreeNode *rootNode = explorer.TreeView()->Items().GetFirstNode();
    EXPECT_EQ(rootNode->Text(), QStringLiteral("Root R1"));
    const QStringList texts = NodeTexts(rootNode);
    // Looks for single texts because the property node has further siblings here; on failure the
    // message lists them all, joined with a bar.
    EXPECT_TRUE(texts.contains(QStringLiteral("Enabled"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Part A"))) << texts.join(QLatin1Char('|')).toStdString();
    // Nothing above sets these tree flags or the field options, so these lines pin the values an
    // explorer starts with.
    EXPECT_TRUE(explorer.TreeView()->ShowRoot());
    EXPECT_TRUE(explorer.TreeView()->HotTrack());
    EXPECT_TRUE(explorer.TreeView()->RightClickSelect());
    EXPECT_EQ(explorer.ExposerFieldOptions(), foObjects | foThorough);
}

TEST_F(ZBVorantExplorerTest, ContainersShowTheirOwnersEditCaption)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TTestZBExplorer &explorer = NewExplorer();
    // The node types stay at their default here. The full ordered list is compared, and other
    // tests rely on that order when they take the parts container as Item(1).
    explorer.SetRootObject(root.Get());
    // The fixture's class names its parts "Le parti" and nothing else.
    EXPECT_EQ(NodeTexts(explorer.TreeView()->Items().GetFirstNode()),
              QStringList({QStringLiteral("Part A"), QStringLiteral("Le parti"),
                           QStringLiteral("Links: TZBVorantReferences(TExplorerRoot)")}));
}

TEST_F(ZBVorantExplorerTest, LimitedLeavesOutWhatOnLimitRefusesAndAsksOnlyForObjects)
{
    TVorantRef<TExplorerRoot> root =
        StoredRoot(QStringLiteral("R1"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    TTestZBExplorer &explorer = NewExplorer();
    QList<QObject *> asked;
    explorer.SetOnLimit([&asked](QObject *, QObject *object, bool &accept) {
        asked << object;
        auto *part = qobject_cast<TExplorerPart *>(object);
        // An object that is no part fails the cast and is accepted, so B alone is refused: from A,
        // B and C the nodes A and C remain.
        accept = !part || part->Code() != QLatin1String("B");
    });
    explorer.SetRootObject(root.Get());
    TTreeNode *parts = explorer.TreeView()->Items().GetFirstNode()->Item(1);
    EXPECT_EQ(parts->Count(), 3);
    // The handler is installed but Limited is still off, so it must not be consulted while the
    // tree is built.
    EXPECT_TRUE(asked.isEmpty());

    explorer.SetLimited(true);
    // Looked up again because switching Limited rebuilds the children, and the node fetched before
    // may be gone.
    parts = explorer.TreeView()->Items().GetFirstNode()->Item(1);
    EXPECT_EQ(NodeTexts(parts), QStringList({QStringLiteral("Part A"), QStringLiteral("Part C")}));
    for (QObject *object : asked)
        EXPECT_TRUE(qobject_cast<TVorantObject *>(object)) << "asked about something else than an object";
    // The root goes through the handler as well, not only the objects below it.
    EXPECT_TRUE(asked.contains(root.Get()));

    explorer.SetLimited(false);
    EXPECT_EQ(explorer.TreeView()->Items().GetFirstNode()->Item(1)->Count(), 3);
}

TEST_F(ZBVorantExplorerTest, QueriesShowAfterTheClassContainersInRegistrationOrder)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {});
    std::unique_ptr<TVorantQuery> first = PartsQuery();
    std::unique_ptr<TVorantQuery> second = PartsQuery();
    std::unique_ptr<TVorantQuery> elsewhere = PartsQuery();
    TTestZBExplorer &explorer = NewExplorer();
    explorer.AddCustomNode(QStringLiteral("TExplorerRoot"), first.get());
    explorer.AddCustomNode(QStringLiteral("TOtherClass"), elsewhere.get());
    // Differs from the class name in case only and must still match, while the query registered
    // for another class in between must leave no gap.
    explorer.AddCustomNode(QStringLiteral("texplorerroot"), second.get());
    explorer.OnGetMasterObject = [&](TVorantQuery *query, QString &caption) -> TVorantObject * {
        // Null without a caption leaves the query with its default text; the second query supplies
        // both a master object and a caption.
        if (query != second.get())
            return nullptr;
        caption = QStringLiteral("Second list");
        return root.Get();
    };
    explorer.SetRootObject(root.Get());
    TTreeNode *rootNode = explorer.TreeView()->Items().GetFirstNode();
    // Two queries match, so three class nodes come first at 0 to 2 and the queries take 3 and 4.
    // Stops here on another count, since the indexing below depends on it.
    ASSERT_EQ(rootNode->Count(), 5);
    EXPECT_EQ(TVorantExplorer::NodeDataOf(rootNode->Item(3))->Object(), first.get());
    EXPECT_EQ(TVorantExplorer::NodeDataOf(rootNode->Item(4))->Object(), second.get());
    EXPECT_EQ(rootNode->Item(3)->Text(),
              QStringLiteral("TExplorerRoot: ") + first->ClassName() + QStringLiteral("(TExplorerRoot)"));
    EXPECT_EQ(rootNode->Item(4)->Text(), QStringLiteral("Second list"));
}

TEST_F(ZBVorantExplorerTest, SetupContentEditorLeavesTheLayoutColumnsAlone)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TTestZBExplorer &explorer = NewExplorer();
    explorer.SetLayout(loVertical);
    explorer.SetRootObject(root.Get());
    // Selecting the parts container is what gives the content grid its columns.
    explorer.TreeView()->SetSelected(explorer.TreeView()->Items().GetFirstNode()->Item(1));
    TZBXDbGrid *grid = explorer.ContentGrid();
    ASSERT_EQ(explorer.ContentEditor()->Grid(), grid);
    // Without columns the two lists compared below would both be empty and equal.
    ASSERT_GT(grid->Columns().Count(), 0);
    // Field and title are kept together in column order, so a renamed title, a dropped column or a
    // changed order all show up.
    QStringList before;
    for (int index = 0; index < grid->Columns().Count(); ++index)
        before << grid->Columns()[index]->FieldName() + QLatin1Char('=') + grid->Columns()[index]->Title().Caption();
    explorer.SetupContentEditor();
    QStringList after;
    for (int index = 0; index < grid->Columns().Count(); ++index)
        after << grid->Columns()[index]->FieldName() + QLatin1Char('=') + grid->Columns()[index]->Title().Caption();
    EXPECT_EQ(after, before);
}

TEST_F(ZBVorantExplorerTest, SplitsAtAQuarterWithoutFiringOnResize)
{
    TTestZBExplorer &explorer = NewExplorer();
    int resized = 0;
    // Installed before the first layout change, so every later change of layout or bounds would be
    // counted.
    explorer.OnResize = [&resized](QObject *) { ++resized; };
    explorer.SetLayout(loVertical);
    explorer.SetBounds(0, 0, 400, 200);
    // A vertical layout splits the height, 200 / 4 = 50; the horizontal one below splits the
    // width, 320 / 4 = 80.
    EXPECT_EQ(explorer.TreePanel()->Height(), 50);
    explorer.SetLayout(loHorizontal);
    explorer.SetBounds(0, 0, 320, 200);
    EXPECT_EQ(explorer.TreePanel()->Width(), 80);
    EXPECT_EQ(resized, 0);
}

TEST_F(ZBVorantExplorerTest, SuppressedBordersLeaveTheExplorerWithoutBorder)
{
    TTestZBExplorer &framed = NewExplorer();
    EXPECT_EQ(framed.BorderStyle(), 1);
    SetSuppressBorders(true);
    // Created after the switch is set, unlike the framed one above, and held by the test since it
    // has neither owner nor parent.
    auto explorer = std::make_unique<TZBVorantExplorer>();
    EXPECT_EQ(explorer->BorderStyle(), 0);
    EXPECT_EQ(explorer->TreeView()->frameShape(), QFrame::NoFrame);
    // Suppression wins over an explicit style: the value set is 1 and the value read stays 0.
    explorer->SetBorderStyle(1);
    EXPECT_EQ(explorer->BorderStyle(), 0);
}

TEST_F(ZBVorantExplorerTest, ReadOnlyReachesTheExposer)
{
    TTestZBExplorer &explorer = NewExplorer();
    explorer.SetReadOnly(true);
    EXPECT_TRUE(explorer.ObjectExposer()->ReadOnly());
    explorer.SetGetDictionaryAttributes(false);
    EXPECT_FALSE(explorer.Exposer()->GetDictionaryAttributes());
    explorer.SetExposerFieldOptions(foObjects);
    // The option set replaces the default as a whole, so foThorough is gone and not merely joined
    // by foObjects.
    EXPECT_EQ(explorer.ObjectExposer()->FieldOptions(), TVorantExposerFieldOptions(foObjects));
}
