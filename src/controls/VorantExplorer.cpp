/*
 * Shows an object as a tree of its properties, object references and containers, beside or above a
 * detail area for the selected node. RebuildTree starts the tree; from there AddNode creates the
 * data and the node, and PopulateNode adds its children, which for plain objects are put off
 * behind a placeholder until the node is expanded. A selection change runs through
 * SelectionChanged, which updates the detail area and then tells the OnChangeNode handler. Two
 * members keep this in order: m_changeAttached silences the tree's own change event while code
 * moves the selection, and m_rebuildCount reveals that the tree was replaced during an update. A
 * post or delete in the exposer rebuilds the whole tree.
 */
#include "VorantExplorer.h"

#include "ClassRegistry.h"
#include "DataSource.h"
#include "ExceptionGuard.h"
#include "TypInfo.h"
#include "VorantConnector.h"
#include "VorantContainers.h"
#include "VorantExposer.h"
#include "VorantMetadata.h"
#include "VorantRtti.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>

namespace {

// The data of a node whose children are not built yet.
void *const PlaceholderData = reinterpret_cast<void *>(intptr_t(-1));

} // namespace

// ---------------------------------------------------------------------------------------
// TVorantExplorerNodeData

TVorantExplorerNodeData::TVorantExplorerNodeData(TVorantExplorerNodeType nodeType, const QString &name,
                                                 const TVorantExplorerInstance &instance, const QString &value,
                                                 int level)
    : m_nodeType(nodeType), m_name(name), m_object(instance.Object), m_container(instance.Container),
      m_value(value), m_level(level)
{
    // An object node also takes a reference to its persistent object. The cast gives null for an
    // object of another kind, and the reference then stays empty.
    if (nodeType == ntObject)
        m_reference = TVorantRef<TVorantObject>(qobject_cast<TVorantObject *>(instance.Object));
}

TVorantExplorerNodeData::~TVorantExplorerNodeData() = default;

TVorantQuery *TVorantExplorerNodeData::Query() const
{
    return qobject_cast<TVorantQuery *>(m_object.data());
}

TVorantObject *TVorantExplorerNodeData::PersistentObject() const
{
    return qobject_cast<TVorantObject *>(m_object.data());
}

QString TVorantExplorerNodeData::Caption() const
{
    // The parts appear as they are present: a property "Age" with value 42 reads "Age = 42", an
    // object adds its class after a colon, and an object property that is null shows its bare
    // name.
    QString caption = m_name;
    if (!Instance().IsEmpty()) {
        if (!m_name.isEmpty())
            caption += QStringLiteral(": ");
        caption += InstanceCaption();
    }
    if (!m_value.isEmpty())
        caption += QStringLiteral(" = ") + m_value;
    return caption;
}

QString TVorantExplorerNodeData::InstanceCaption() const
{
    if (m_container) {
        // The required class can be null; the class name that the container states is shown
        // instead.
        const TClass required = m_container->RequiredClass();
        return m_container->ClassName() + QLatin1Char('(') +
               (required ? ClassName(required) : m_container->RequiredClassName()) + QLatin1Char(')');
    }
    // Without a container the object is dereferenced unchecked, so this must not be called for an
    // empty instance; Caption tests that first.
    QString caption = ClassName(m_object->metaObject());
    if (const TVorantObject *object = PersistentObject()) {
        const QString id = object->Id();
        const QString objectCaption = object->Caption();
        if (!id.isEmpty())
            caption += QStringLiteral("('") + id + QStringLiteral("')");
        // A caption equal to the id would repeat it, so it is left out.
        if (!objectCaption.isEmpty() && objectCaption != id)
            caption += QStringLiteral(", '") + objectCaption + QLatin1Char('\'');
    } else if (const TVorantQuery *query = Query()) {
        caption += QLatin1Char('(') + const_cast<TVorantQuery *>(query)->ObjectClassName() + QLatin1Char(')');
    } else if (!m_object->objectName().isEmpty()) {
        caption += QStringLiteral("('") + m_object->objectName() + QStringLiteral("')");
    }
    return caption;
}

int TVorantExplorerNodeData::ImageIndex() const
{
    // The image is the ordinal of the node type, so an assigned image list has to follow the order
    // of TVorantExplorerNodeType.
    return int(m_nodeType);
}

QString CaptionFromIdentifier(const QString &identifier)
{
    QString caption;
    caption.reserve(identifier.size() * 2);
    bool brokeBefore = false;
    for (const QChar character : identifier) {
        const bool breaks = character.toUpper() == character && !brokeBefore;
        if (breaks)
            caption += QLatin1Char(' ');
        brokeBefore = breaks;
        caption += character;
    }
    return caption;
}

// ---------------------------------------------------------------------------------------
// TVorantExplorerDBGrid and TVorantExplorerContentEditor

TVorantExplorerDBGrid::TVorantExplorerDBGrid(TComponentCore *owner) : TDBGrid(owner) {}

void TVorantExplorerDBGrid::StretchLastColumn(TDBGrid &grid)
{
    TDBGridColumns &columns = grid.Columns();
    const int count = columns.Count();
    if (count == 0)
        return;
    // Hidden columns take no room and are left out of the sum. The last column gets what remains:
    // a client width of 400 with 250 in the others and a scroll bar of 16 leaves 400 - 250 - 16 -
    // 11 = 123.
    int others = 0;
    for (int index = 0; index < count - 1; ++index) {
        if (columns[index]->Visible())
            others += columns[index]->Width();
    }
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    columns[count - 1]->SetWidth(grid.ClientWidth() - others - scrollBar - 11);
}

void TVorantExplorerDBGrid::Resize()
{
    TDBGrid::Resize();
    StretchLastColumn(*this);
}

TVorantExplorerContentEditor::TVorantExplorerContentEditor(TComponentCore *owner) : TPanel(owner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetShowCaption(false);
}

// The data source accessors and Setup all reach the grid through here, so whichever is called
// first creates it.
TDBGrid *TVorantExplorerContentEditor::Grid()
{
    // Made on first use, when a descendant's CreateGrid is in place.
    if (!m_grid) {
        m_grid = CreateGrid();
        m_grid->SetParent(this);
        m_grid->SetAlign(alClient);
    }
    return m_grid;
}

TDataSource *TVorantExplorerContentEditor::DataSource()
{
    return Grid()->DataSource();
}

void TVorantExplorerContentEditor::SetDataSource(TDataSource *dataSource)
{
    Grid()->SetDataSource(dataSource);
}

void TVorantExplorerContentEditor::Setup()
{
    // A grid of another class, made by a different CreateGrid, keeps its own column widths.
    if (auto *grid = qobject_cast<TVorantExplorerDBGrid *>(Grid()))
        TVorantExplorerDBGrid::StretchLastColumn(*grid);
}

TDBGrid *TVorantExplorerContentEditor::CreateGrid()
{
    return new TVorantExplorerDBGrid(this);
}

// ---------------------------------------------------------------------------------------
// TVorantExplorer: construction and settings

TVorantExplorer::TVorantExplorer(TComponentCore *owner) : TVorantExplorer(owner, TDeferredBuild())
{
    BuildParts();
}

// Leaves the parts unbuilt. Whoever constructs this way must call BuildParts before using the
// tree, since accessors such as BorderStyle and CurrentNodeData dereference m_treeView without a
// test.
TVorantExplorer::TVorantExplorer(TComponentCore *owner, TDeferredBuild) : TControlOf<QWidget>(owner)
{
    SetBounds(0, 0, 200, 200);
}

TVorantExplorer::~TVorantExplorer()
{
    // Clearing the tree can move its selection; with the flag down, TreeChange ignores that and no
    // handler is called on an explorer that is going away.
    m_changeAttached = false;
    // Clearing here frees the node data through OnDeletion while the tree and its handlers still
    // exist. The tree is null if BuildParts was never run.
    if (m_treeView)
        m_treeView->Items().Clear();
    // The grid and the editors go before the data source and the exposer they show.
    DestroyOwned();
    // The source lets go of the exposer before either is destroyed, so the order of the members
    // does not matter.
    if (m_objectSource)
        m_objectSource->SetDataSet(nullptr);
}

void TVorantExplorer::BuildParts()
{
    m_exposer = CreateObjectExposer();
    // Captions and property texts are copied into the nodes when they are built, so a stored or
    // deleted object shows correctly only after a rebuild.
    m_exposer->AfterPost = [this](TDataSet *) { ObjectPosted(); };
    m_exposer->AfterDelete = [this](TDataSet *) { ObjectPosted(); };
    m_objectSource = std::make_unique<TDataSource>();
    m_objectSource->SetDataSet(m_exposer.get());

    m_treePanel = new TPanel(this);
    m_treePanel->SetBevelOuter(bvNone);
    m_treePanel->SetShowCaption(false);
    m_treePanel->SetParent(this);
    m_treePanel->SetBounds(0, 0, Width(), Height() / 2);
    m_treeView = CreateTreeView(this);
    m_treeView->SetParent(m_treePanel);
    m_treeView->SetAlign(alClient);
    ConnectTreeView();

    m_splitter = new TSplitter(this);
    m_splitter->SetAutoSnap(false);
    m_splitter->SetMinSize(30);
    m_splitter->SetParent(this);

    m_detailPanel = new TPanel(this);
    m_detailPanel->SetBevelOuter(bvNone);
    m_detailPanel->SetShowCaption(false);
    m_detailPanel->SetParent(this);
    m_objectView = new TPanel(this);
    m_contentView = new TPanel(this);
    // Nothing is selected yet, so both detail views start hidden.
    for (TPanel *view : {m_objectView, m_contentView}) {
        view->SetBevelOuter(bvNone);
        view->SetShowCaption(false);
        view->SetParent(m_detailPanel);
        view->Hide();
    }
    // The editor is handed the data source, which therefore has to be created before it.
    m_contentEditor = CreateContentEditor(this, m_objectSource.get());
    m_contentEditor->SetParent(m_contentView);
    m_contentEditor->SetAlign(alClient);
    // Comes last because it aligns the tree panel, the splitter and the detail panel without
    // testing them for null.
    ApplyLayout();
}

void TVorantExplorer::ConnectTreeView()
{
    m_treeView->OnChange = [this](QObject *, TTreeNode *node) { TreeChange(node); };
    // Only a node whose first child is the placeholder is filled. Once real children are there,
    // collapsing and expanding again reuses them.
    m_treeView->OnExpanding = [this](QObject *, TTreeNode *node, bool &) {
        if (IsPlaceholder(node->GetFirstChild()))
            PopulateNode(node, true);
    };
    m_treeView->OnGetImageIndex = [this](QObject *, TTreeNode *node) {
        const TVorantExplorerNodeData *data = NodeDataOf(node);
        // A node on its way out, or one without data such as the placeholder, has no type to take
        // an image from.
        if (node->Deleting() || !data)
            return;
        node->SetImageIndex(data->ImageIndex());
        node->SetSelectedIndex(data->ImageIndex());
        // Called after the default indexes are set, so that a handler can replace them.
        NotifyGetImageIndex(node);
    };
    // The tree owns the node data and frees it here. The node is marked as a placeholder before
    // the delete, so NodeDataOf answers null instead of a dangling pointer from then on. For a
    // real placeholder the data is already null and the delete does nothing.
    m_treeView->OnDeletion = [](QObject *, TTreeNode *node) {
        TVorantExplorerNodeData *data = NodeDataOf(node);
        node->SetData(PlaceholderData);
        delete data;
    };
}

void TVorantExplorer::Loaded()
{
    TControlOf<QWidget>::Loaded();
    ApplyLayout();
}

void TVorantExplorer::SetAutoAdjust(bool value)
{
    m_autoAdjust = value;
    // Turning the setting on splits the area evenly at once; after that Resize keeps it so.
    if (value)
        AdjustSplit();
}

int TVorantExplorer::BorderStyle() const
{
    return m_treeView->FrameBorderStyle();
}

void TVorantExplorer::SetBorderStyle(int value)
{
    m_treeView->SetFrameBorderStyle(value);
}

TImageList *TVorantExplorer::Images() const
{
    return m_treeView->Images();
}

void TVorantExplorer::SetImages(TImageList *images)
{
    m_treeView->SetImages(images);
}

void TVorantExplorer::SetLayout(TVorantExplorerLayout value)
{
    if (m_layout == value)
        return;
    m_layout = value;
    UpdateDetail(false);
    ApplyLayout();
}

void TVorantExplorer::SetNodeTypes(TVorantExplorerNodeTypes value)
{
    if (m_nodeTypes == value)
        return;
    m_nodeTypes = value;
    Refresh();
}

void TVorantExplorer::SetShowRoot(bool value)
{
    if (m_showRoot == value)
        return;
    m_showRoot = value;
    Refresh();
}

void TVorantExplorer::SetRootObject(QObject *value)
{
    if (m_rootObject == value)
        return;
    RebuildTree(value);
}

void TVorantExplorer::Clear()
{
    SetRootObject(nullptr);
}

void TVorantExplorer::Refresh()
{
    // Goes straight to RebuildTree because SetRootObject returns early when the root is unchanged.
    RebuildTree(m_rootObject.data());
}

// ---------------------------------------------------------------------------------------
// Layout

void TVorantExplorer::ApplyLayout()
{
    DisableAlign();
    // The old alignments are dropped first, or they would interfere with the bounds set below.
    // Alignment stays suspended until all three parts have their new places.
    for (TControl *part : std::initializer_list<TControl *>{m_treePanel, m_splitter, m_detailPanel})
        part->SetAlign(alNone);
    m_treePanel->SetVisible(m_layout != loDetailOnly);
    m_detailPanel->SetVisible(m_layout != loTreeOnly);
    m_splitter->SetVisible(m_layout == loVertical || m_layout == loHorizontal);
    switch (m_layout) {
    case loTreeOnly:
        m_treePanel->SetAlign(alClient);
        break;
    case loDetailOnly:
        m_detailPanel->SetAlign(alClient);
        break;
    case loVertical:
        // Bounds are set before each alignment so that the splitter lies below the tree panel when
        // both align to the top. At a height of 200 the tree gets 100, the splitter runs from 100
        // to 103 and the detail panel has the remaining 97.
        m_treePanel->SetBounds(0, 0, Width(), Height() / 2);
        m_treePanel->SetAlign(alTop);
        m_splitter->SetBounds(0, m_treePanel->Height(), Width(), 3);
        m_splitter->SetAlign(alTop);
        m_detailPanel->SetBounds(0, m_treePanel->Height() + 3, Width(), Height() - m_treePanel->Height() - 3);
        m_detailPanel->SetAlign(alClient);
        break;
    case loHorizontal:
        // The same division sideways: a width of 200 gives 100 to the tree, 3 to the splitter and
        // 97 to the detail panel.
        m_treePanel->SetBounds(0, 0, Width() / 2, Height());
        m_treePanel->SetAlign(alLeft);
        m_splitter->SetBounds(m_treePanel->Width(), 0, 3, Height());
        m_splitter->SetAlign(alLeft);
        m_detailPanel->SetBounds(m_treePanel->Width() + 3, 0, Width() - m_treePanel->Width() - 3, Height());
        m_detailPanel->SetAlign(alClient);
        break;
    }
    EnableAlign();
}

void TVorantExplorer::AdjustSplit()
{
    // Setting the tree panel is enough, as the detail panel is aligned to the client area and
    // takes the rest. With a single visible part there is nothing to split.
    if (m_layout == loVertical)
        m_treePanel->SetHeight(Height() / 2);
    else if (m_layout == loHorizontal)
        m_treePanel->SetWidth(Width() / 2);
}

void TVorantExplorer::Resize()
{
    TControlOf<QWidget>::Resize();
    // The constructor sets the bounds before the parts exist, so a resize can arrive while the
    // panel is still null.
    if (m_autoAdjust && m_treePanel)
        AdjustSplit();
}

void TVorantExplorer::mousePressEvent(QMouseEvent *event)
{
    // The handler runs before the inherited processing and gets the position relative to this
    // control, rounded to whole pixels.
    if (OnMouseDown)
        OnMouseDown(this, MouseButtonOf(event->button()), MouseShiftOf(*event), event->position().toPoint().x(),
                    event->position().toPoint().y());
    TControlOf<QWidget>::mousePressEvent(event);
}

void TVorantExplorer::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnMouseUp)
        OnMouseUp(this, MouseButtonOf(event->button()), MouseShiftOf(*event), event->position().toPoint().x(),
                  event->position().toPoint().y());
    TControlOf<QWidget>::mouseReleaseEvent(event);
}

void TVorantExplorer::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouseMove)
        OnMouseMove(this, MouseShiftOf(*event), event->position().toPoint().x(), event->position().toPoint().y());
    TControlOf<QWidget>::mouseMoveEvent(event);
}

// ---------------------------------------------------------------------------------------
// The tree

TVorantExplorerNodeData *TVorantExplorer::NodeDataOf(const TTreeNode *node)
{
    // The placeholder's value is a marker and no address, so node data has to be read through here
    // and not by casting Data() directly.
    if (!node || !node->Data() || node->Data() == PlaceholderData)
        return nullptr;
    return static_cast<TVorantExplorerNodeData *>(node->Data());
}

bool TVorantExplorer::IsPlaceholder(const TTreeNode *node)
{
    return node && node->Data() == PlaceholderData;
}

TVorantExplorerNodeData *TVorantExplorer::CurrentNodeData() const
{
    return NodeDataOf(m_treeView->Selected());
}

QObject *TVorantExplorer::CurrentObject() const
{
    const TVorantExplorerNodeData *data = CurrentNodeData();
    // Null for property and container nodes as well as for no selection; a query has an object,
    // the query itself.
    return data ? data->Object() : nullptr;
}

TVorantContainer *TVorantExplorer::CurrentContainer() const
{
    const TVorantExplorerNodeData *data = CurrentNodeData();
    return data ? data->Container() : nullptr;
}

TTreeNode *TVorantExplorer::FindObjectNode(QObject *object) const
{
    // Walks the nodes in tree order and gives the first match when an object appears more than
    // once. Children still behind a placeholder are not found. A null object would match the first
    // node without one, such as a property, so both callers test for null beforehand.
    for (TTreeNode *node = m_treeView->Items().GetFirstNode(); node; node = node->GetNext()) {
        const TVorantExplorerNodeData *data = NodeDataOf(node);
        if (data && data->Object() == object)
            return node;
    }
    return nullptr;
}

void TVorantExplorer::SetCurrentObject(QObject *value)
{
    TTreeNode *node = nullptr;
    // A null value, or an empty tree, goes on with no node and clears the selection. An object
    // that has no node leaves the selection as it was.
    if (value && m_treeView->Items().GetFirstNode()) {
        node = FindObjectNode(value);
        if (!node)
            return;
    }
    {
        // With the tree's change event silenced, the call below reports the change exactly once,
        // even if the node was selected already.
        const QScopedValueRollback<bool> detached(m_changeAttached, false);
        m_treeView->SetSelected(node);
    }
    SelectionChanged(node);
}

void TVorantExplorer::TreeChange(TTreeNode *node)
{
    if (m_changeAttached)
        SelectionChanged(node);
}

void TVorantExplorer::SelectionChanged(TTreeNode *node)
{
    // If UpdateDetail causes a post, ObjectPosted rebuilds the tree and the node passed in is
    // gone. The changed count shows this, and the notice is dropped because RebuildTree has dealt
    // with the new selection itself.
    const int rebuilds = m_rebuildCount;
    UpdateDetail(false);
    if (rebuilds == m_rebuildCount)
        NotifyNodeChanged(node);
}

void TVorantExplorer::ObjectPosted()
{
    Refresh();
}

void TVorantExplorer::RebuildTree(QObject *root)
{
    TTreeNodes &nodes = m_treeView->Items();
    // Both are read before the nodes are cleared, since clearing frees the data they come from.
    // The guarded pointer turns null if the object is destroyed along the way.
    const bool hadSelection = m_treeView->Selected() != nullptr;
    const QPointer<QObject> previous = CurrentObject();
    {
        const QScopedValueRollback<bool> detached(m_changeAttached, false);
        nodes.BeginUpdate();
        try {
            nodes.Clear();
            // On a refresh of the same root the old m_rootReference is still held while the nodes
            // are cleared, and is replaced here by another to the same object.
            m_rootObject = root;
            m_rootReference = TVorantRef<TVorantObject>(qobject_cast<TVorantObject *>(root));
            ++m_rebuildCount;
            if (root && m_showRoot) {
                // AddNode gives null when a handler leaves the root out, and the tree then stays
                // empty. Otherwise the real children are built before the node is expanded, so
                // OnExpanding finds no placeholder to fill.
                if (TTreeNode *rootNode = AddNode(ntObject, nullptr, QString(), {root, nullptr}, QString())) {
                    PopulateNode(rootNode, true);
                    rootNode->SetExpanded(true);
                }
            } else if (root) {
                // Without a parent node the root's members become the top level of the tree.
                PopulateInstance(nullptr, root, true);
            }
        } catch (...) {
            // BeginUpdate needs its EndUpdate even when a getter or a handler throws.
            nodes.EndUpdate();
            throw;
        }
        nodes.EndUpdate();
    }
    // The object selected before stays selected while the tree holds it; otherwise the
    // first node is. Either way the selection is shown once.
    TTreeNode *selected = previous ? FindObjectNode(previous.data()) : nullptr;
    if (!selected)
        selected = nodes.GetFirstNode();
    // Nothing was selected and nothing can be, so there is no change to report. If a selection was
    // lost, the call below reports a null node.
    if (!selected && !hadSelection)
        return;
    {
        const QScopedValueRollback<bool> detached(m_changeAttached, false);
        m_treeView->SetSelected(selected);
    }
    SelectionChanged(selected);
}

TTreeNode *TVorantExplorer::AddNode(TVorantExplorerNodeType nodeType, TTreeNode *parent, const QString &name,
                                    const TVorantExplorerInstance &instance, const QString &value)
{
    const int level = parent ? parent->Level() : 0;
    std::unique_ptr<TVorantExplorerNodeData> data = CreateNodeData(nodeType, name, instance, value, level);
    // A refused node returns early, and the unique pointer frees its data.
    if (!data || !IncludeNode(data.get()))
        return nullptr;
    TTreeNode *node = CreateNode(&m_treeView->Items(), parent, data.get());
    if (!node)
        return nullptr;
    // Ownership passes to the tree only if the node really carries this data. A handler may have
    // stored something else in the node, and then the data is freed here.
    if (node->Data() == data.get())
        data.release();
    PopulateNode(node, false);
    return node;
}

void TVorantExplorer::AddPlaceholder(TTreeNode *node)
{
    // Added directly and not through AddNode, so the handlers for data, filtering and text do not
    // see it.
    m_treeView->Items().AddChildObject(node, QString(), PlaceholderData);
}

void TVorantExplorer::PopulateNode(TTreeNode *node, bool expanding)
{
    if (IsPlaceholder(node))
        return;
    // Removes the placeholder or the earlier children, so that filling a node again does not
    // double them.
    node->DeleteChildren();
    const TVorantExplorerNodeData *data = NodeDataOf(node);
    if (!data)
        return;
    int count = 0;
    // Items of containers and queries are added at once, whether expanding or not. The depth stays
    // limited because each item is an object, which gets at most a placeholder. The count stays 0
    // here, so no placeholder joins the items.
    if (TVorantContainer *container = data->Container()) {
        for (int index = 0; index < container->Count(); ++index)
            AddNode(ntObject, node, QString::number(index), {container->Items(index), nullptr}, QString());
    } else if (TVorantQuery *query = data->Query()) {
        for (int index = 0; index < query->ObjectCount(); ++index)
            AddNode(ntObject, node, QString::number(index), {query->Objects(index), nullptr}, QString());
    } else {
        count = PopulateInstance(node, data->Object(), expanding);
    }
    // The placeholder gives the node its expand button. An object with three listed properties is
    // counted as 1 and gets one placeholder; expanding it replaces that with three nodes.
    if (!expanding && count > 0)
        AddPlaceholder(node);
}

// Adds the children when expanding, else stops at the first. The count is taken before AddNode
// applies IncludeNode, so it covers children that a handler then leaves out. A null node adds at
// the top level.
int TVorantExplorer::PopulateInstance(TTreeNode *node, QObject *instance, bool expanding)
{
    if (!instance)
        return 0;
    int count = 0;
    const TVorantProperties properties(instance);
    for (int index = 0; index < properties.Count(); ++index) {
        const TTypeKind kind = properties.Types(index);
        // The attribute members of a persistent object are no properties of its own.
        if (kind == tkUnknown)
            continue;
        const TVorantExplorerNodeType nodeType = kind == tkClass ? ntObject : ntProperty;
        if (!m_nodeTypes.Contains(nodeType))
            continue;
        ++count;
        // Counting stops at the first child: only whether there is one matters.
        if (!expanding)
            return count;
        if (nodeType == ntObject)
            AddNode(ntObject, node, properties.Names(index),
                    {GetObjectProp(instance, properties.PropInfos(index)), nullptr}, QString());
        else
            AddNode(ntProperty, node, properties.Names(index), {}, properties.Texts(index));
    }
    auto *persistent = qobject_cast<TVorantObject *>(instance);
    if (!persistent || !m_nodeTypes.Contains(ntContainer))
        return count;
    const int members = ContainerCount(persistent);
    // The index runs over all mapped members. GetContainer answers an empty instance for those
    // that are no containers, and the loop passes over them.
    for (int index = 0; index < members; ++index) {
        const TVorantExplorerInstance member = GetContainer(persistent, index);
        QString memberName;
        if (member.Container)
            memberName = member.Container->Name();
        else if (auto *query = qobject_cast<TVorantQuery *>(member.Object))
            memberName = query->ObjectClassName();
        else
            continue;
        ++count;
        if (!expanding)
            return count;
        AddNode(ntContainer, node, memberName, member, QString());
    }
    return count;
}

void TVorantExplorer::RefreshNode(TTreeNode *node)
{
    if (!node)
        return;
    // Read before PopulateNode deletes the children. An expanded node is filled in full and opened
    // again, one level deep; a collapsed object node goes back to a placeholder.
    const bool wasExpanded = node->Expanded();
    const TVorantExplorerNodeData *data = NodeDataOf(node);
    if (data && data->Container() && VorantAttributeCast<TVorantReferences>(data->Container()) &&
        data->Container()->isVirtual())
        UpdateDetail(true);
    PopulateNode(node, wasExpanded);
    if (wasExpanded)
        node->Expand(false);
}

void TVorantExplorer::NotifyNodeChanged(TTreeNode *node)
{
    if (OnChangeNode)
        OnChangeNode(this, node);
}

TTreeNode *TVorantExplorer::CreateNode(TTreeNodes *nodes, TTreeNode *parent, TVorantExplorerNodeData *nodeData)
{
    // The handler replaces the default completely, including GetNodeText. It has to store the data
    // in the node it makes, or AddNode frees it; leaving the node null leaves it out of the tree.
    if (OnCreateNode) {
        TTreeNode *node = nullptr;
        OnCreateNode(this, nodes, parent, nodeData, node);
        return node;
    }
    QString text;
    GetNodeText(nodeData, text);
    return nodes->AddChildObject(parent, text, nodeData);
}

std::unique_ptr<TVorantExplorerNodeData> TVorantExplorer::CreateNodeData(TVorantExplorerNodeType nodeType,
                                                                         const QString &name,
                                                                         const TVorantExplorerInstance &instance,
                                                                         const QString &value, int level)
{
    // A handler that sets no data keeps the node out of the tree. The level is not passed to it.
    if (OnCreateNodeData) {
        std::unique_ptr<TVorantExplorerNodeData> nodeData;
        OnCreateNodeData(this, nodeType, name, instance, value, nodeData);
        return nodeData;
    }
    return std::make_unique<TVorantExplorerNodeData>(nodeType, name, instance, value, level);
}

TTreeView *TVorantExplorer::CreateTreeView(TComponentCore *owner)
{
    auto *treeView = new TTreeView(owner);
    treeView->SetReadOnly(true);
    // The selected node stays visible while the focus is in the detail area.
    treeView->SetHideSelection(false);
    treeView->SetShowRoot(m_showRoot);
    return treeView;
}

void TVorantExplorer::NotifyGetImageIndex(TTreeNode *node)
{
    if (OnGetImageIndex)
        OnGetImageIndex(this, node);
}

void TVorantExplorer::GetNodeText(TVorantExplorerNodeData *nodeData, QString &text)
{
    text = nodeData->Caption();
    if (OnGetNodeText)
        OnGetNodeText(this, nodeData, text);
}

bool TVorantExplorer::IncludeNode(TVorantExplorerNodeData *nodeData)
{
    bool include = true;
    if (OnIncludeNode)
        OnIncludeNode(this, nodeData, include);
    return include;
}

int TVorantExplorer::ContainerCount(TVorantObject *object)
{
    // Counts every mapped member, not just containers, so that the index matches the one
    // GetContainer expects.
    return object->Metadata()->MemberMap()->Count();
}

TVorantExplorerInstance TVorantExplorer::GetContainer(TVorantObject *object, int index)
{
    const TVorantAttributeMap *members = object->Metadata()->MemberMap();
    // An index out of range and a member of another category both give an empty instance, which
    // the caller skips.
    if (index < 0 || index >= members->Count())
        return {};
    const TVorantAttributeMetadata *member = members->Items(index);
    if (member->Category() != acContainer)
        return {};
    return {nullptr, object->ContainerByName(member->Name())};
}
