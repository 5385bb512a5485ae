/*
 * Fills an object tree and a content grid by overriding the steps of TVorantExplorer. The
 * overridden factories supply the exposer, the grid and the editors, and the settings these need
 * are kept in members, so that a part made later starts with the current values. Extra queries
 * join a class's containers in two steps: ContainerCount numbers them, then GetContainer finds
 * them by that number. Node texts come from the model or the OnGetMasterObject handler, and from
 * the base class when those give none.
 */
#include "ZBVorantExplorer.h"

#include "DataSource.h"
#include "ExceptionGuard.h"
#include "SysUtils.h"
#include "VorantConnector.h"
#include "VorantContainers.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantPresentation.h"
#include "ZBXDBCtrls.h"
#include "ZBXTypes.h"

// ---------------------------------------------------------------------------------------
// TZBVorantExplorerContentEditor

TZBVorantExplorerContentEditor::TZBVorantExplorerContentEditor(TComponentCore *owner)
    : TVorantExplorerContentEditor(owner)
{
}

TDBGrid *TZBVorantExplorerContentEditor::CreateGrid()
{
    // CreateContentEditor casts the editor's grid to TZBXDbGrid without a check, so the type made
    // here must stay that one or a descendant.
    return new TZBXDbGrid(this);
}

// ---------------------------------------------------------------------------------------
// TZBVorantExplorer

TZBVorantExplorer::TZBVorantExplorer(TComponentCore *owner) : TVorantExplorer(owner, TDeferredBuild())
{
    // Called here because, while the base constructor runs, virtual calls do not reach the
    // overrides of this class, and members such as m_readOnly, which CreateObjectExposer reads,
    // have no value yet.
    BuildParts();
    TTreeView *tree = TreeView();
    // The explorer's own OnDblClick is looked up at each double click, so a handler set or
    // replaced later still counts.
    tree->OnDblClick = [this](QObject *sender) {
        if (OnDblClick)
            OnDblClick(sender);
    };
    tree->OnMouseDown = [tree](QObject *, TMouseButton button, TShiftState, int x, int y) {
        if (button != mbRight)
            return;
        // A right click on empty space finds no node and leaves the selection alone.
        if (TTreeNode *node = tree->GetNodeAt(x, y))
            tree->SetSelected(node);
    };
    tree->SetHotTrack(true);
    tree->SetRightClickSelect(true);
    SetExposerFieldOptions(foObjects | foThorough);
    SetBorderStyle(bsSingle);
}

TZBVorantExplorer::~TZBVorantExplorer()
{
    // An exception leaving a destructor would end the program, so the close runs through Guarded.
    Guarded([this] { ObjectExposer()->Close(); });
    m_queries.clear();
}

TZBVorantExposer *TZBVorantExplorer::Exposer() const
{
    // The unchecked cast holds because CreateObjectExposer makes a TZBVorantExposer; the two must
    // change together.
    return static_cast<TZBVorantExposer *>(ObjectExposer());
}

void TZBVorantExplorer::Loaded()
{
    TVorantExplorer::Loaded();
    // Loaded runs after the stored properties are read, so the quarter is taken from the stored
    // size.
    AdjustSplit();
}

void TZBVorantExplorer::SetExposerFieldOptions(TVorantExposerFieldOptions value)
{
    if (m_exposerFieldOptions == value)
        return;
    m_exposerFieldOptions = value;
    ObjectExposer()->SetFieldOptions(value);
}

void TZBVorantExplorer::SetReadOnly(bool value)
{
    m_readOnly = value;
    ObjectExposer()->SetReadOnly(value);
}

void TZBVorantExplorer::SetGetDictionaryAttributes(bool value)
{
    m_getDictionaryAttributes = value;
    Exposer()->SetGetDictionaryAttributes(value);
}

void TZBVorantExplorer::SetFormLayoutName(const QString &value)
{
    // Kept for the layout-driven field editor; the property editor has no layouts.
    m_formLayoutName = value;
}

void TZBVorantExplorer::SetGridLayoutName(const QString &value)
{
    m_gridLayoutName = value;
    // There is no grid before CreateContentEditor, which then takes the name from the member.
    if (m_contentGrid)
        m_contentGrid->SetLayoutName(value);
}

void TZBVorantExplorer::SetLimited(bool value)
{
    m_limited = value;
    ObjectExposer()->SetLimited(value);
    // The rebuild comes last, because IncludeNode reads m_limited to decide which objects get a
    // node.
    Refresh();
}

void TZBVorantExplorer::SetOnLimit(const TVorantLimitObjectsEvent &value)
{
    m_onLimit = value;
    ObjectExposer()->SetOnLimit(value);
    Refresh();
}

void TZBVorantExplorer::SetBorderStyle(int value)
{
    TVorantExplorer::SetBorderStyle(SuppressibleBorderStyle(value));
}

void TZBVorantExplorer::AddCustomNode(const QString &masterObjectClassName, TVorantQuery *vorantQuery)
{
    // The new record has position -1, which matches no member index, until ContainerCount next
    // numbers it. The tree is not rebuilt here.
    m_queries.push_back(std::make_unique<TZBVorantQueryInfo>(vorantQuery, masterObjectClassName));
}

TVorantObject *TZBVorantExplorer::GetMasterObject(TVorantQuery *vorantQuery, QString &nodeCaption)
{
    if (!OnGetMasterObject)
        return nullptr;
    nodeCaption.clear();
    return OnGetMasterObject(vorantQuery, nodeCaption);
}

// Runs before the grid layout or the object editor is built, so that the fields already carry
// their attributes by then.
void TZBVorantExplorer::ApplyDictionaryAttributes()
{
    if (!RootObject() || !m_getDictionaryAttributes)
        return;
    Exposer()->LoadDictionaryAttributes();
    Exposer()->SetFieldSecurityAttributes();
}

// ---------------------------------------------------------------------------------------
// The explorer's steps

TTreeNode *TZBVorantExplorer::AddNode(TVorantExplorerNodeType nodeType, TTreeNode *parent, const QString &name,
                                      const TVorantExplorerInstance &instance, const QString &)
{
    // The value text is dropped: the base gets an empty string whatever the caller passed.
    return TVorantExplorer::AddNode(nodeType, parent, name, instance, QString());
}

void TZBVorantExplorer::NotifyNodeChanged(TTreeNode *node)
{
    TVorantExplorer::NotifyNodeChanged(node);
    // SetupContentEditor is empty in this class, so the columns are laid out here, once the base
    // has handled the change.
    m_contentGrid->CreateStandardLayout();
}

TVorantExplorerContentEditor *TZBVorantExplorer::CreateContentEditor(TComponentCore *owner, TDataSource *dataSource)
{
    dataSource->SetAutoEdit(false);
    auto *editor = new TZBVorantExplorerContentEditor(owner);
    editor->SetDataSource(dataSource);
    auto *grid = static_cast<TZBXDbGrid *>(editor->Grid());
    grid->SetLayout(clCustomLayout);
    grid->SetLayoutName(m_gridLayoutName);
    if (!ComponentState().testFlag(csLoading))
        ApplyDictionaryAttributes();
    grid->CreateStandardLayout();
    m_contentGrid = grid;
    return editor;
}

std::unique_ptr<TVorantExposer> TZBVorantExplorer::CreateObjectExposer()
{
    auto exposer = std::make_unique<TZBVorantExposer>();
    exposer->SetReadOnly(m_readOnly);
    exposer->SetGetDictionaryAttributes(m_getDictionaryAttributes);
    exposer->SetFieldOptions(m_exposerFieldOptions);
    exposer->SetLimited(m_limited);
    exposer->SetOnLimit(m_onLimit);
    return exposer;
}

TTreeNode *TZBVorantExplorer::CreateNode(TTreeNodes *nodes, TTreeNode *parent, TVorantExplorerNodeData *nodeData)
{
    TTreeNode *node = TVorantExplorer::CreateNode(nodes, parent, nodeData);
    // A node made by OnCreateNode shows the explorer's text too.
    if (node && nodeData) {
        QString text;
        GetNodeText(nodeData, text);
        node->SetText(text);
    }
    return node;
}

TControl *TZBVorantExplorer::CreateObjectEditor(TComponentCore *owner, TDataSource *dataSource)
{
    // Shown, not edited: the source never puts the exposer in edit state.
    dataSource->SetAutoEdit(false);
    ApplyDictionaryAttributes();
    return TVorantExplorer::CreateObjectEditor(owner, dataSource);
}

TTreeView *TZBVorantExplorer::CreateTreeView(TComponentCore *owner)
{
    TTreeView *tree = TVorantExplorer::CreateTreeView(owner);
    tree->SetShowRoot(true);
    return tree;
}

// Tries the object, then the container, then the query, and asks the base class if the text is
// still empty. An object that is no TZBVorantObject falls through to the next test. For a
// registered query the caption counts only when OnGetMasterObject also returns an object; a
// caption given with nullptr is ignored.
void TZBVorantExplorer::GetNodeText(TVorantExplorerNodeData *nodeData, QString &text)
{
    text.clear();
    if (auto *object = qobject_cast<TZBVorantObject *>(nodeData->Object())) {
        text = object->GetDetailDescription();
    } else if (const TVorantContainer *container = nodeData->Container()) {
        if (auto *owner = qobject_cast<TZBVorantObject *>(container->Owner()))
            text = ZBVorantClassMethods().GetEditCaption(owner->ClassType(), nodeData->Name());
    } else if (TVorantQuery *query = nodeData->Query(); query && RegisteredQuery(query)) {
        QString caption;
        if (GetMasterObject(query, caption))
            text = caption;
    }
    if (text.isEmpty())
        TVorantExplorer::GetNodeText(nodeData, text);
}

bool TZBVorantExplorer::IncludeNode(TVorantExplorerNodeData *nodeData)
{
    if (!TVorantExplorer::IncludeNode(nodeData))
        return false;
    if (!m_limited || !m_onLimit || nodeData->NodeType() != ntObject || !nodeData->PersistentObject())
        return true;
    // Starts true, so a handler that leaves it alone keeps the object.
    bool accept = true;
    m_onLimit(this, nodeData->PersistentObject(), accept);
    return accept;
}

// Numbers the matching queries after the class's own containers. With 3 own containers and 2
// matching queries, these get positions 3 and 4 and the result is 5. The position is kept per
// query, not per object, and is written anew on each call, so GetContainer depends on this having
// run for the same class.
int TZBVorantExplorer::ContainerCount(TVorantObject *object)
{
    int count = TVorantExplorer::ContainerCount(object);
    const QString className = object->ClassName();
    for (const auto &info : m_queries) {
        if (SameText(info->ObjectClassName(), className))
            info->SetPosition(count++);
    }
    return count;
}

TVorantExplorerInstance TZBVorantExplorer::GetContainer(TVorantObject *object, int index)
{
    TVorantExplorerInstance member = TVorantExplorer::GetContainer(object, index);
    // An empty answer from the base means the index may belong to a query: index 3 after 3 own
    // containers gives the first one registered for the class.
    if (member.IsEmpty()) {
        if (const TZBVorantQueryInfo *info = QueryAt(object->ClassName(), index))
            member.Object = info->VorantQuery();
    }
    return member;
}

TZBVorantQueryInfo *TZBVorantExplorer::QueryAt(const QString &className, int index) const
{
    for (auto info = m_queries.rbegin(); info != m_queries.rend(); ++info) {
        // Queries of different classes can hold the same position, so the class name has to match
        // as well. Within one class, ContainerCount gives out each position once.
        if ((*info)->Position() == index && SameText((*info)->ObjectClassName(), className))
            return info->get();
    }
    return nullptr;
}

// Compares addresses. A query registered for two classes has two records; the first is returned,
// which is enough for GetNodeText, as it only asks whether there is one.
const TZBVorantQueryInfo *TZBVorantExplorer::RegisteredQuery(const TVorantQuery *query) const
{
    for (const auto &info : m_queries) {
        if (info->VorantQuery() == query)
            return info.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Layout

void TZBVorantExplorer::AdjustSplit()
{
    // Whole-number division: a height of 402 gives the tree 100. Any other layout is left as it
    // is.
    if (Layout() == loVertical)
        TreePanel()->SetHeight(Height() / 4);
    else if (Layout() == loHorizontal)
        TreePanel()->SetWidth(Width() / 4);
}

void TZBVorantExplorer::Resize()
{
    if (AutoAdjust() && TreePanel())
        AdjustSplit();
}
