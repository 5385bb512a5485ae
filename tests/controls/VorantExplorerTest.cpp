/*
 * Exercises an explorer that shows a persistent object as a tree and the selected node in a detail
 * pane. SetRootObject builds the nodes from the object's properties and containers, deeper levels
 * being filled when a node is expanded. Selecting a node feeds the object exposer, which shows a
 * container as a grid and an object as a column of editors. Posting in the exposer changes the
 * object and rebuilds the tree, so the tests count the change events to see that such a round trip
 * reports the selection once. Options and events that shape the nodes are set before the root
 * object.
 */
#include "ExplorerFixtures.h"
#include "VorantExplorer.h"

#include "DataSource.h"
#include "Fields.h"
#include "ImageList.h"
#include "ScrollBox.h"
#include "StdCtrls.h"
#include "VorantConnector.h"
#include "VorantContainers.h"
#include "VorantExposer.h"

#include <QStyle>

#include <memory>

namespace {

// The explorer with its protected steps reachable and its selection handling counted.
class TTestExplorer : public TVorantExplorer
{
public:
    // The count also includes the changes made while a tree is built, so the tests note its value
    // first and compare the difference.
    explicit TTestExplorer(TComponentCore *owner = nullptr) : TVorantExplorer(owner)
    {
        OnChangeNode = [this](QObject *, TTreeNode *) { ++ChangeCount; };
    }

    using TVorantExplorer::PopulateNode;
    using TVorantExplorer::SetupContentEditor;

    int ChangeCount = 0;
};

// Covers the direct children only. A placeholder is listed under a marker text of its own, so a
// test can tell a node whose children are not built yet from one that has none.
QStringList Captions(const TTreeNode *parent)
{
    QStringList captions;
    for (int index = 0; index < parent->Count(); ++index)
        captions << (TVorantExplorer::IsPlaceholder(parent->Item(index)) ? QStringLiteral("<placeholder>")
                                                                           : parent->Item(index)->Text());
    return captions;
}

// Searches the direct children by the name in the node data and not by the text shown: "Parts"
// finds the node that reads "Parts: TZBVorantParts(TExplorerPart)", even when an event has changed
// that text. Nodes without data are passed over, and nullptr means there is no such child.
TTreeNode *ChildNamed(const TTreeNode *parent, const QString &name)
{
    for (int index = 0; index < parent->Count(); ++index) {
        const TVorantExplorerNodeData *data = TVorantExplorer::NodeDataOf(parent->Item(index));
        if (data && data->Name() == name)
            return parent->Item(index);
    }
    return nullptr;
}

// Keeps the window of the explorer under test. Window owns the explorer, so the reference from
// NewExplorer is good until the window is replaced by a second call or the fixture goes.
class VorantExplorerTest : public ExplorerTest
{
protected:
    // An explorer on a shown window of 400 x 300.
    TTestExplorer &NewExplorer(TVorantExplorerLayout layout = loTreeOnly)
    {
        Window = std::make_unique<TWinControl>();
        Window->SetBounds(0, 0, 400, 300);
        auto *explorer = new TTestExplorer(Window.get());
        explorer->SetParent(Window.get());
        explorer->SetBounds(0, 0, 400, 300);
        // The size is set before the layout, so a split starts from the full 400 x 300; the layout
        // test counts on half of 300 for the tree.
        explorer->SetLayout(layout);
        Window->Widget()->show();
        return *explorer;
    }

    std::unique_ptr<TWinControl> Window;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Texts

TEST(CaptionFromIdentifierTest, BreaksBeforeCapitalsButNeverTwiceInARow)
{
    // A break goes before a capital, a digit or an underscore unless the character before it was
    // itself given one. In "ABCD" the A gets a break, B follows one and gets none, C gets the next
    // and D none, which makes " AB CD". A leading capital therefore yields a leading space, which
    // the labels of the object editor show as well.
    const struct
    {
        const char *Identifier;
        const char *Caption;
    } cases[] = {
        {"FirstName", " First Name"}, {"ID", " ID"}, {"ABCD", " AB CD"},
        {"name", "name"},             {"Id_help", " Id _help"}, {"Field1", " Field 1"},
        {"", ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(CaptionFromIdentifier(QString::fromLatin1(row.Identifier)), QString::fromLatin1(row.Caption))
            << row.Identifier;
}

// A caption is built from the parts that are present: the name and a colon, the class, the id in
// brackets, then the description in quotes. Without a name the colon goes too, and without a
// description the text ends after the id, as in "0: TExplorerRoot('XY')".
TEST_F(VorantExplorerTest, NodeCaptionsNameTheInstanceAndItsValue)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("ABC"), {QStringLiteral("P1")});
    root->SetDescription(QStringLiteral("Customers"));
    TVorantRef<TExplorerRoot> plain = VorantCreate<TExplorerRoot>(&Connector);
    plain->SetId(QStringLiteral("XY"));
    // For a query the class in brackets is the one its command selects from. The query's own class
    // name is asked for at run time, so the expectation does not tie itself to one connector.
    std::unique_ptr<TVorantQuery> query(Connector.CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM TExplorerPart"));
    // A plain QObject has no id to show; its object name takes that place.
    QObject named;
    named.setObjectName(QStringLiteral("Helper"));
    const struct
    {
        TVorantExplorerNodeType Type;
        QString Name;
        TVorantExplorerInstance Instance;
        QString Value;
        QString Caption;
    } cases[] = {
        {ntObject, QStringLiteral("Tables"), {root.Get(), nullptr}, {},
         QStringLiteral("Tables: TExplorerRoot('ABC'), 'Customers'")},
        {ntObject, {}, {root.Get(), nullptr}, {}, QStringLiteral("TExplorerRoot('ABC'), 'Customers'")},
        {ntObject, QStringLiteral("0"), {plain.Get(), nullptr}, {}, QStringLiteral("0: TExplorerRoot('XY')")},
        {ntContainer, QStringLiteral("Parts"), {nullptr, root->_Parts}, {},
         QStringLiteral("Parts: TZBVorantParts(TExplorerPart)")},
        {ntContainer, QStringLiteral("TExplorerPart"), {query.get(), nullptr}, {},
         QStringLiteral("TExplorerPart: ") + query->ClassName() + QStringLiteral("(TExplorerPart)")},
        {ntObject, QStringLiteral("Other"), {&named, nullptr}, {}, QStringLiteral("Other: QObject('Helper')")},
        {ntProperty, QStringLiteral("Code"), {}, QStringLiteral("'P1'"), QStringLiteral("Code = 'P1'")},
    };
    for (const auto &row : cases) {
        // The instance is a pair of which one side is set. The query goes into the first side
        // although its node is a container, while the parts go into the second.
        const TVorantExplorerNodeData data(row.Type, row.Name, row.Instance, row.Value, 0);
        EXPECT_EQ(data.Caption(), row.Caption);
        // The node type doubles as the image index: 0 for a property, 1 for an object and 2 for a
        // container.
        EXPECT_EQ(data.ImageIndex(), int(row.Type));
    }
}

// A node shares ownership of its object. If it kept its reference too long the object would never
// be freed; if it took none, the tree could point at an object that is gone.
TEST_F(VorantExplorerTest, AnObjectNodeHoldsOneReferenceUntilItGoes)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {});
    // The count is compared with this starting value, since the references held by the fixture and
    // the connector are not this test's concern.
    const int before = root->RefCount();
    {
        const TVorantExplorerNodeData data(ntObject, {}, {root.Get(), nullptr}, {}, 0);
        EXPECT_EQ(root->RefCount(), before + 1);
    }
    EXPECT_EQ(root->RefCount(), before);
    TTestExplorer &explorer = NewExplorer();
    explorer.SetRootObject(root.Get());
    // How many references the filled explorer holds is left open; what matters is that Clear gives
    // back all of them.
    EXPECT_GT(root->RefCount(), before);
    explorer.Clear();
    EXPECT_EQ(root->RefCount(), before);
}

// ---------------------------------------------------------------------------------------
// The tree

TEST_F(VorantExplorerTest, ARootWithoutContainersOrObjectPropertiesHasNoExpandMark)
{
    TVorantRef<TExplorerPart> part = VorantCreate<TExplorerPart>(&Connector);
    TTestExplorer &explorer = NewExplorer();
    explorer.SetRootObject(part.Get());
    TTreeNode *rootNode = explorer.TreeView()->Items().GetFirstNode();
    ASSERT_NE(rootNode, nullptr);
    EXPECT_FALSE(rootNode->HasChildren());
    // One node in all means that no placeholder was put under the root either.
    EXPECT_EQ(explorer.TreeView()->Items().Count(), 1);
}

// Without a call to SetNodeTypes the tree lists object properties and containers but no plain
// values. The root is expanded and selected as soon as it is set.
TEST_F(VorantExplorerTest, TheRootShowsItsObjectPropertiesThenItsContainers)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A"), QStringLiteral("B")});
    TTestExplorer &explorer = NewExplorer();
    explorer.SetRootObject(root.Get());
    TTreeNode *rootNode = explorer.TreeView()->Items().GetFirstNode();
    EXPECT_TRUE(rootNode->Expanded());
    EXPECT_EQ(Captions(rootNode), QStringList({QStringLiteral("Favourite: TExplorerPart, 'Part A'"),
                                               QStringLiteral("Parts: TZBVorantParts(TExplorerPart)"),
                                               QStringLiteral("Links: TZBVorantReferences(TExplorerRoot)")}));
    // A container's items come at once, named by their index.
    EXPECT_EQ(Captions(ChildNamed(rootNode, QStringLiteral("Parts"))),
              QStringList({QStringLiteral("0: TExplorerPart, 'Part A'"), QStringLiteral("1: TExplorerPart, 'Part B'")}));
    // Setting the root selects its node, so the detail pane has something to show from the start.
    EXPECT_EQ(explorer.TreeView()->Selected(), rootNode);
}

TEST_F(VorantExplorerTest, WithoutShowRootTheRootsChildrenStandAtTheTop)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TTestExplorer &explorer = NewExplorer();
    explorer.SetShowRoot(false);
    explorer.SetRootObject(root.Get());
    TTreeNodes &nodes = explorer.TreeView()->Items();
    // The three are Favourite, Parts and Links, the same nodes in the same order that otherwise
    // stand under the root.
    ASSERT_EQ(explorer.TreeView()->topLevelItemCount(), 3);
    EXPECT_EQ(TVorantExplorer::NodeDataOf(nodes.GetFirstNode())->Name(), QStringLiteral("Favourite"));
}

TEST_F(VorantExplorerTest, PropertyNodesReadNameEqualsValueAndHaveNoChildren)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    root->SetEnabled(true);
    TTestExplorer &explorer = NewExplorer();
    // Plain values are shown only when ntProperty is among the types, and the types have to be
    // known before the tree is built.
    explorer.SetNodeTypes({ntProperty, ntObject, ntContainer});
    explorer.SetRootObject(root.Get());
    TTreeNode *rootNode = explorer.TreeView()->Items().GetFirstNode();
    const QStringList captions = Captions(rootNode);
    EXPECT_TRUE(captions.contains(QStringLiteral("Description = Root R1"))) << captions.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Enabled = True"))) << captions.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Id = R1")));
    TTreeNode *enabled = ChildNamed(rootNode, QStringLiteral("Enabled"));
    EXPECT_EQ(TVorantExplorer::NodeDataOf(enabled)->NodeType(), ntProperty);
    EXPECT_EQ(enabled->Count(), 0);
    // Asking directly for the children of a property node must add nothing, not even a
    // placeholder, or the node would get an expand mark that leads nowhere.
    explorer.PopulateNode(enabled, true);
    EXPECT_EQ(enabled->Count(), 0);
    // Each item of a container carries a placeholder for its own properties.
    TTreeNode *parts = ChildNamed(rootNode, QStringLiteral("Parts"));
    ASSERT_EQ(parts->Count(), 1);
    EXPECT_EQ(Captions(parts->Item(0)), QStringList({QStringLiteral("<placeholder>")}));
    // Expanding swaps the placeholder for the real children, among them the part's code.
    parts->Item(0)->SetExpanded(true);
    EXPECT_TRUE(Captions(parts->Item(0)).contains(QStringLiteral("Code = A")));
}

// Objects may link to each other in circles, so children are built only on demand. The linked root
// R2 serves as an item that has children of its own.
TEST_F(VorantExplorerTest, ExpandingAnObjectNodeBuildsItsChildrenOnce)
{
    TVorantRef<TExplorerRoot> linked = StoredRoot(QStringLiteral("R2"), {QStringLiteral("X")});
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {});
    root->_Links->Add(linked.Get());
    TTestExplorer &explorer = NewExplorer();
    explorer.SetRootObject(root.Get());
    TTreeNode *item = ChildNamed(explorer.TreeView()->Items().GetFirstNode(), QStringLiteral("Links"))->Item(0);
    EXPECT_EQ(Captions(item), QStringList({QStringLiteral("<placeholder>")}));
    item->SetExpanded(true);
    const QStringList built = Captions(item);
    EXPECT_EQ(built, QStringList({QStringLiteral("Favourite: TExplorerPart, 'Part X'"),
                                  QStringLiteral("Parts: TZBVorantParts(TExplorerPart)"),
                                  QStringLiteral("Links: TZBVorantReferences(TExplorerRoot)")}));
    // The second expansion must find the children already there; building again on top of them
    // would list each one twice.
    item->SetExpanded(false);
    item->SetExpanded(true);
    EXPECT_EQ(Captions(item), built);
}

TEST_F(VorantExplorerTest, NodeImagesFollowTheNodeType)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TTestExplorer &explorer = NewExplorer();
    // The handler only counts and sets no index, so the images checked below are the ones the
    // explorer chooses itself.
    int asked = 0;
    explorer.OnGetImageIndex = [&asked](QObject *, TTreeNode *) { ++asked; };
    explorer.SetNodeTypes({ntProperty, ntObject, ntContainer});
    explorer.SetRootObject(root.Get());
    TTreeNode *rootNode = explorer.TreeView()->Items().GetFirstNode();
    EXPECT_EQ(rootNode->DisplayedImageIndex(), 1);
    EXPECT_EQ(ChildNamed(rootNode, QStringLiteral("Enabled"))->DisplayedImageIndex(), 0);
    EXPECT_EQ(ChildNamed(rootNode, QStringLiteral("Parts"))->DisplayedImageIndex(), 2);
    // Three requests for three questions: each DisplayedImageIndex call raises the event once and
    // building the tree raises none.
    EXPECT_EQ(asked, 3);
}

TEST_F(VorantExplorerTest, IncludeNodeAndNodeTextEventsShapeTheTree)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TTestExplorer &explorer = NewExplorer();
    // The include flag is an output parameter, and a node refused here never enters the tree, so
    // looking for "Links" gives nullptr.
    explorer.OnIncludeNode = [](QObject *, TVorantExplorerNodeData *data, bool &include) {
        include = data->Name() != QLatin1String("Links");
    };
    explorer.OnGetNodeText = [](QObject *, TVorantExplorerNodeData *data, QString &text) {
        // The text arrives holding the usual caption, which lets a handler extend it instead of
        // composing it anew. The plus sign shows the level the node data carries: the root has 0
        // and gets none, the part below the container gets one.
        text = QStringLiteral("[") + text + QStringLiteral("]") + (data->Level() > 0 ? QStringLiteral("+") : QString());
    };
    explorer.SetRootObject(root.Get());
    TTreeNode *rootNode = explorer.TreeView()->Items().GetFirstNode();
    EXPECT_EQ(rootNode->Text(), QStringLiteral("[TExplorerRoot('R1'), 'Root R1']"));
    EXPECT_EQ(ChildNamed(rootNode, QStringLiteral("Links")), nullptr);
    EXPECT_EQ(ChildNamed(ChildNamed(rootNode, QStringLiteral("Parts")), QStringLiteral("0"))->Text(),
              QStringLiteral("[0: TExplorerPart, 'Part A']+"));
}

// ---------------------------------------------------------------------------------------
// Selection

TEST_F(VorantExplorerTest, AnObjectNotInTheTreeLeavesTheSelectionAlone)
{
    // The stranger is stored by the same connector but belongs to no node under R1. Asking for it
    // must not clear the selection, and no change may be reported.
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TVorantRef<TExplorerRoot> stranger = StoredRoot(QStringLiteral("R9"), {});
    TTestExplorer &explorer = NewExplorer(loVertical);
    explorer.SetRootObject(root.Get());
    explorer.SetCurrentObject(root->Part(0));
    TTreeNode *selected = explorer.TreeView()->Selected();
    // Selecting the part has already raised events, so later counts are measured from here.
    const int changes = explorer.ChangeCount;
    explorer.SetCurrentObject(stranger.Get());
    EXPECT_EQ(explorer.TreeView()->Selected(), selected);
    EXPECT_EQ(explorer.CurrentObject(), root->Part(0));
    EXPECT_EQ(explorer.ChangeCount, changes);
    // A null object, unlike an unknown one, is a request to select nothing, and that counts as one
    // change.
    explorer.SetCurrentObject(nullptr);
    EXPECT_EQ(explorer.TreeView()->Selected(), nullptr);
    EXPECT_EQ(explorer.ChangeCount, changes + 1);
}

TEST_F(VorantExplorerTest, APostRebuildsTheTreeKeepingTheObjectSelectedAndShowsItOnce)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A"), QStringLiteral("B")});
    TTestExplorer &explorer = NewExplorer(loVertical);
    explorer.SetRootObject(root.Get());
    // The rebuild replaces the nodes but not the objects, so this pointer still identifies the
    // part afterwards.
    TExplorerPart *second = root->Part(1);
    explorer.SetCurrentObject(second);
    // Kept for comparison only. The post deletes the old nodes, so this pointer must not be
    // dereferenced after it.
    TTreeNode *before = explorer.TreeView()->Selected();
    const int changes = explorer.ChangeCount;
    TVorantExposer *exposer = explorer.ObjectExposer();
    exposer->Edit();
    exposer->FieldByName(QStringLiteral("Code"))->SetAsString(QStringLiteral("B2"));
    exposer->Post();
    EXPECT_EQ(second->Code(), QStringLiteral("B2"));
    EXPECT_EQ(explorer.CurrentObject(), second);
    EXPECT_NE(explorer.TreeView()->Selected(), before);
    // Emptying the tree and selecting again are steps of one rebuild, and listeners hear of them
    // once.
    EXPECT_EQ(explorer.ChangeCount, changes + 1);
}

// The part selected under R1 does not occur under R2, so the selection cannot be kept and falls
// back to the first node, the new root. This too is reported once.
TEST_F(VorantExplorerTest, ARebuildWithoutTheObjectSelectsTheFirstNode)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TVorantRef<TExplorerRoot> other = StoredRoot(QStringLiteral("R2"), {});
    TTestExplorer &explorer = NewExplorer();
    explorer.SetRootObject(root.Get());
    explorer.SetCurrentObject(root->Part(0));
    const int changes = explorer.ChangeCount;
    explorer.SetRootObject(other.Get());
    EXPECT_EQ(explorer.TreeView()->Selected(), explorer.TreeView()->Items().GetFirstNode());
    EXPECT_EQ(explorer.CurrentObject(), other.Get());
    EXPECT_EQ(explorer.ChangeCount, changes + 1);
}

// ---------------------------------------------------------------------------------------
// Detail

TEST_F(VorantExplorerTest, APartsNodeListsItsItemsInTheGridWithThePartClassColumns)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A"), QStringLiteral("B")});
    TTestExplorer &explorer = NewExplorer(loVertical);
    explorer.SetRootObject(root.Get());
    TTreeNode *parts = ChildNamed(explorer.TreeView()->Items().GetFirstNode(), QStringLiteral("Parts"));
    // Selecting a container switches the detail pane to the grid view, and the editor for single
    // objects does not exist then. The exposer holds one record for each part, two here.
    explorer.TreeView()->SetSelected(parts);
    EXPECT_EQ(explorer.DetailView(), explorer.ContentView());
    EXPECT_EQ(explorer.ObjectEditor(), nullptr);
    EXPECT_EQ(explorer.ObjectExposer()->RecordCount(), 2);
    TDBGridColumns &columns = explorer.ContentEditor()->Grid()->Columns();
    QStringList fields;
    for (int index = 0; index < columns.Count(); ++index)
        fields << columns[index]->FieldName();
    EXPECT_TRUE(fields.contains(QStringLiteral("Code")));
    TColumn *active = nullptr;
    for (int index = 0; index < columns.Count(); ++index) {
        TColumn *column = columns[index];
        // Notes is kept out of sight in the grid.
        if (column->FieldName() == QLatin1String("Notes"))
            EXPECT_FALSE(column->Visible());
        if (column->FieldName() == QLatin1String("Active"))
            active = column;
    }
    // Stops the test before the pointer is used if the grid has no such column.
    ASSERT_NE(active, nullptr);
    // The column offers its two values as a list to pick from, with exactly as many rows as there
    // are values.
    EXPECT_EQ(active->PickList(), QStringList({QStringLiteral("True"), QStringLiteral("False")}));
    EXPECT_EQ(active->DropDownRows(), 2);
    // Grid titles go through the same splitting of identifiers as the labels of the object editor,
    // leading space included.
    EXPECT_EQ(active->Title().Caption(), CaptionFromIdentifier(active->Field()->DisplayLabel()));
}

// One grid serves all containers, so its columns must be replaced when the selection moves from
// parts to links. Enabled belongs to the linked roots and Code to the parts; a Code column left
// over would have no field in the new records.
TEST_F(VorantExplorerTest, AnotherContainerGetsItsOwnColumns)
{
    TVorantRef<TExplorerRoot> linked = StoredRoot(QStringLiteral("R2"), {});
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    root->_Links->Add(linked.Get());
    TTestExplorer &explorer = NewExplorer(loVertical);
    explorer.SetRootObject(root.Get());
    TTreeNode *rootNode = explorer.TreeView()->Items().GetFirstNode();
    explorer.TreeView()->SetSelected(ChildNamed(rootNode, QStringLiteral("Parts")));
    explorer.TreeView()->SetSelected(ChildNamed(rootNode, QStringLiteral("Links")));
    TDBGridColumns &columns = explorer.ContentEditor()->Grid()->Columns();
    QStringList fields;
    for (int index = 0; index < columns.Count(); ++index)
        fields << columns[index]->FieldName();
    EXPECT_TRUE(fields.contains(QStringLiteral("Enabled"))) << fields.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(fields.contains(QStringLiteral("Code")));
}

TEST_F(VorantExplorerTest, AnItemShowsItsPropertiesInTheObjectEditor)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TTestExplorer &explorer = NewExplorer(loVertical);
    explorer.SetRootObject(root.Get());
    explorer.SetCurrentObject(root->Part(0));
    ASSERT_EQ(explorer.DetailView(), explorer.ObjectView());
    // The editor is built at run time and handed out as a general control; the checks need the
    // scroll box to reach its children.
    auto *box = dynamic_cast<TScrollBox *>(explorer.ObjectEditor());
    ASSERT_NE(box, nullptr);
    QStringList labels;
    TControl *summary = nullptr;
    TControl *code = nullptr;
    // Labels lead to the editors: each label's FocusControl is the control it describes, so the
    // editors are found without relying on names or on the order of creation.
    for (QObject *child : box->ClientArea()->children()) {
        if (auto *label = qobject_cast<TLabel *>(child)) {
            labels << label->Caption();
            // The labels fill 8 to 136 and are right-aligned, so their texts end close to the
            // editors, which begin at 140.
            EXPECT_EQ(label->Left(), 8);
            EXPECT_EQ(label->Width(), 128);
            EXPECT_EQ(label->Alignment(), taRightJustify);
            // The caption is the split identifier with a colon, and the leading space comes from
            // the capital it starts with.
            if (label->Caption() == QLatin1String(" Summary:"))
                summary = label->FocusControl();
            if (label->Caption() == QLatin1String(" Code:"))
                code = label->FocusControl();
        }
    }
    EXPECT_TRUE(labels.contains(QStringLiteral(" Code:"))) << labels.join(QLatin1Char('|')).toStdString();
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->Left(), 140);
    // The editor takes the width that remains after its left edge and a right margin of 8, the
    // same as the margin left of the labels. A box 400 wide would give 252.
    EXPECT_EQ(code->Width(), box->Width() - 140 - 8);
    auto *summaryEdit = dynamic_cast<TDBEdit *>(summary);
    ASSERT_NE(summaryEdit, nullptr);
    // A property that cannot be written is still shown, but locked and in the face color of a
    // button, so the user sees that it takes no input.
    EXPECT_TRUE(summaryEdit->ReadOnly());
    EXPECT_EQ(summaryEdit->Color(), clBtnFace);
    EXPECT_FALSE(dynamic_cast<TDBEdit *>(code)->ReadOnly());
    EXPECT_EQ(dynamic_cast<TDBEdit *>(code)->Text(), QStringLiteral("A"));
}

TEST_F(VorantExplorerTest, TheObjectEditorOffersAllowedValuesAndChecksBooleans)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TTestExplorer &explorer = NewExplorer(loVertical);
    // The handler fills the list for Code alone. An empty list leaves the normal editor in place,
    // and a filled one turns it into a combo box.
    explorer.OnGetAllowedValues = [](QObject *, QObject *, const QString &name, TStrings *values) {
        if (name == QLatin1String("Code"))
            values->AddStrings(QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    };
    explorer.SetRootObject(root.Get());
    explorer.SetCurrentObject(root->Part(0));
    auto *box = dynamic_cast<TScrollBox *>(explorer.ObjectEditor());
    ASSERT_NE(box, nullptr);
    TVorantExplorerDBComboBox *combo = box->ClientArea()->findChild<TVorantExplorerDBComboBox *>();
    ASSERT_NE(combo, nullptr);
    // This style allows only a choice from the list, so a value outside the allowed ones cannot be
    // typed.
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_EQ(combo->Items().Count(), 2);
    EXPECT_EQ(combo->Left(), 140);
    TDBCheckBox *check = box->ClientArea()->findChild<TDBCheckBox *>();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Left(), 140);
    // The check box is only as wide as its mark, since the label at the left already carries the
    // text.
    EXPECT_EQ(check->Width(), 16);
}

TEST_F(VorantExplorerTest, TheLastGridColumnTakesTheRestOfTheWidth)
{
    TVorantRef<TExplorerRoot> root = StoredRoot(QStringLiteral("R1"), {QStringLiteral("A")});
    TTestExplorer &explorer = NewExplorer(loVertical);
    explorer.SetRootObject(root.Get());
    explorer.TreeView()->SetSelected(ChildNamed(explorer.TreeView()->Items().GetFirstNode(), QStringLiteral("Parts")));
    TDBGrid *grid = explorer.ContentEditor()->Grid();
    TDBGridColumns &columns = grid->Columns();
    // With a single column there would be no other widths to subtract and the test would prove
    // little.
    ASSERT_GT(columns.Count(), 1);
    // Recomputes the width from the grid's present state, so one formula serves before and after
    // resizing. The scroll bar's extent is subtracted whether or not the bar is shown. With a
    // client width of 390, other visible columns of 200 in all and a bar of 16, the last column
    // gets 390 - 200 - 16 - 11 = 163.
    const auto expected = [&] {
        int others = 0;
        for (int index = 0; index < columns.Count() - 1; ++index)
            others += columns[index]->Visible() ? columns[index]->Width() : 0;
        return grid->ClientWidth() - others - grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) -
               11;
    };
    EXPECT_EQ(columns[columns.Count() - 1]->Width(), expected());
    Window->SetBounds(0, 0, 500, 300);
    // The explorer is given its new size explicitly as well, so the result does not hang on it
    // following the window.
    explorer.SetBounds(0, 0, 500, 300);
    EXPECT_EQ(columns[columns.Count() - 1]->Width(), expected());
}

// ---------------------------------------------------------------------------------------
// Layouts

TEST_F(VorantExplorerTest, SplitLayoutsKeepTheTreeAtHalfWhileResized)
{
    TTestExplorer &explorer = NewExplorer(loVertical);
    // The vertical layout puts the tree above the detail and divides the height: half of 300 is
    // 150, and half of 260 below is 130.
    EXPECT_EQ(explorer.TreePanel()->Height(), 150);
    EXPECT_TRUE(explorer.Splitter()->Visible());
    explorer.SetBounds(0, 0, 400, 260);
    EXPECT_EQ(explorer.TreePanel()->Height(), 130);
    explorer.SetLayout(loHorizontal);
    // The horizontal layout divides the width instead, 400 at this point, and takes effect without
    // another resize.
    EXPECT_EQ(explorer.TreePanel()->Width(), 200);
    explorer.SetBounds(0, 0, 300, 260);
    EXPECT_EQ(explorer.TreePanel()->Width(), 150);
    explorer.SetAutoAdjust(false);
    explorer.SetBounds(0, 0, 500, 260);
    // With the adjustment off the tree keeps its 150 although half of the new width would be 250.
    EXPECT_EQ(explorer.TreePanel()->Width(), 150);
    explorer.SetAutoAdjust(true);
    // Switching it on again applies the half at once, without waiting for the next resize.
    EXPECT_EQ(explorer.TreePanel()->Width(), 250);
    explorer.SetLayout(loTreeOnly);
    EXPECT_FALSE(explorer.DetailPanel()->Visible());
    EXPECT_FALSE(explorer.Splitter()->Visible());
    // With the detail and the splitter hidden, the tree takes the whole width and no longer half
    // of it.
    EXPECT_EQ(explorer.TreePanel()->Width(), 500);
    explorer.SetLayout(loDetailOnly);
    EXPECT_FALSE(explorer.TreePanel()->Visible());
    // The same holds the other way round for the detail alone.
    EXPECT_EQ(explorer.DetailPanel()->Width(), 500);
}
