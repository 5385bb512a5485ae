/*
 * Turns named metadata objects and the nodes of a tree view into views and layouts. A tree creates
 * typed child nodes as it is read, and each node asks the views catalog for its view by passing
 * itself. The catalog looks for an object registered for that node, then for a build request, then
 * among its named objects. It owns the views it builds and the layouts catalog, which opens and
 * closes with it. Registries and the builder factory live in one process-wide holder, filled at
 * first use and refilled by the initialize function.
 */
#include "BrantleViews.h"

#include "BrantleConfig.h"
#include "BrantleModels.h"
#include "QFUtils.h"

#include "FilePaths.h"
#include "SysUtils.h"

namespace {

QString SNoView() { return QStringLiteral("A view must be given"); }
QString SNoViews() { return QStringLiteral("A views catalog with its models must be given"); }

const QString TreeViewId = QStringLiteral("Sys$Tree");
const QString BuildWord = QStringLiteral("Build");

// Members are destroyed in reverse order, so at process exit the factory goes before the builder
// registry it was given. Keep the registry declared above the factory.
struct TViewSlots
{
    std::unique_ptr<TBViewRegistry> ViewRegistry;
    std::unique_ptr<TBLayoutRegistry> LayoutRegistry;
    std::unique_ptr<TBViewBuilderRegistry> BuilderRegistry;
    std::unique_ptr<TBViewBuilderFactory> BuilderFactory;
};

// The holder is a local static, constructed at the first call, so code running during static
// initialization of another unit can already use it.
TViewSlots &Slots()
{
    static TViewSlots held;
    return held;
}

// Gives null both for a null object and for one of another class, so callers handle one "no such
// object" result.
template <typename T>
T *As(TQFObject *object)
{
    return dynamic_cast<T *>(object);
}

// The class of a tree view's child by its name: folders and views, else a plain node.
TQFClass TreeChildClass(const QString &name)
{
    // The comparison is exact, letter case included: a child named "folder" becomes a plain node
    // and is not counted as part of the tree.
    if (name == QLatin1String("Folder"))
        return TBTreeViewFolder::StaticClass();
    if (name == QLatin1String("View"))
        return TBTreeViewNode::StaticClass();
    return nullptr;
}

// Folders count too, because their class derives from the view node class; plain settings are
// skipped.
int CountTreeViewNodes(const TQFTree *tree)
{
    int count = 0;
    for (int i = 0; i < tree->ChildCount(); ++i) {
        if (dynamic_cast<TBTreeViewNode *>(tree->GetChild(i)))
            ++count;
    }
    return count;
}

// The index counts tree nodes, not children. With the children Caption, Folder, View and index 1,
// Caption is skipped, Folder lowers the index to 0 and View is returned. A negative index never
// meets 0 and gives null.
TBTreeViewNode *NthTreeViewNode(const TQFTree *tree, int index)
{
    for (int i = 0; i < tree->ChildCount(); ++i) {
        if (auto *node = dynamic_cast<TBTreeViewNode *>(tree->GetChild(i))) {
            if (index-- == 0)
                return node;
        }
    }
    return nullptr;
}

bool HasSuffixIgnoringCase(const QString &name, QLatin1String suffix)
{
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TBView and TBLayout

QString TBView::KindName() const
{
    return QStringLiteral("View");
}

QString TBView::DisplayLabel()
{
    ConfigInstance();
    return GetString(QStringLiteral("DisplayLabel"));
}

QString TBView::ImageName()
{
    const QString name = GetString(QStringLiteral("ImageName"));
    return name.isEmpty() ? DefaultImageName() : name;
}

QString TBView::DefaultImageName()
{
    return QStringLiteral("default_view");
}

QString TBView::ControllerType()
{
    return GetExpandedString(QStringLiteral("Controller"));
}

// Null as well when the holding catalog is of another kind, so check the result before use.
TBViews *TBView::Catalog() const
{
    return dynamic_cast<TBViews *>(TBMetadata::Catalog());
}

bool TBLayout::IsFormLayout() const
{
    return HasSuffixIgnoringCase(PersistentName(), QLatin1String("_Form"));
}

bool TBLayout::IsGridLayout() const
{
    return HasSuffixIgnoringCase(PersistentName(), QLatin1String("_Grid"));
}

// ---------------------------------------------------------------------------------------
// Tree views

TQFClass TBTreeViewNode::GetChildClass(const QString &name) const
{
    const TQFClass childClass = TreeChildClass(name);
    return childClass ? childClass : TQFNode::GetChildClass(name);
}

int TBTreeViewNode::TreeViewNodeCount() const
{
    return CountTreeViewNodes(this);
}

TBTreeViewNode *TBTreeViewNode::GetTreeViewNode(int index) const
{
    return NthTreeViewNode(this, index);
}

TBView *TBTreeViewNode::FindView(TBViews *views)
{
    // The lookup goes through the raising variant: a node whose view cannot be found raises here,
    // while a folder answers null through its override.
    return views->ViewByNode(this);
}

QString TBTreeViewNode::GetACURI(TBView *view)
{
    Assert(view != nullptr, SNoView());
    QString name = GetString(QStringLiteral("ACName"));
    if (name.isEmpty())
        name = GetString(QStringLiteral("ResourceName"));
    return name.isEmpty() ? QString() : view->GetACURI() + QLatin1Char('/') + name;
}

bool TBTreeViewFolder::IsInitiallyCollapsed()
{
    return GetBoolean(QStringLiteral("IsInitiallyCollapsed"), false);
}

TBView *TBTreeViewFolder::FindView(TBViews *)
{
    return nullptr;
}

TQFClass TBTreeView::GetChildClass(const QString &name) const
{
    const TQFClass childClass = TreeChildClass(name);
    return childClass ? childClass : TBView::GetChildClass(name);
}

int TBTreeView::TreeViewNodeCount() const
{
    return CountTreeViewNodes(this);
}

TBTreeViewNode *TBTreeView::GetTreeViewNode(int index) const
{
    return NthTreeViewNode(this, index);
}

// ---------------------------------------------------------------------------------------
// Builders

std::unique_ptr<TBView> TBViewBuilder::BuildView(TBViews *views, const QString &persistentName, TQFNode *node)
{
    // An override that wants Views(), BuildPersistentName() and BuildNode() filled must call this
    // base first. The catalog and node are kept as plain pointers and are not owned.
    Assert(views != nullptr && views->Models() != nullptr, SNoViews());
    m_views = views;
    m_persistentName = persistentName;
    m_node = node;
    return nullptr;
}

std::unique_ptr<TBViewBuilder> TBViewBuilderFactory::CreateObject(const QString &classId)
{
    // Every class of the builder registry is a builder.
    return std::unique_ptr<TBViewBuilder>(static_cast<TBViewBuilder *>(TQFFactory::CreateObject(classId).release()));
}

// ---------------------------------------------------------------------------------------
// Registries

bool TBViewRegistry::HasInstance()
{
    // Reads the slot directly, since asking ViewRegistry() would create the very object being
    // tested for.
    return Slots().ViewRegistry != nullptr;
}

TQFClass TBViewRegistry::RequiredClass() const
{
    return TBView::StaticClass();
}

TQFClass TBLayoutRegistry::RequiredClass() const
{
    return TBLayout::StaticClass();
}

// ---------------------------------------------------------------------------------------
// TBLayouts

TBLayout *TBLayouts::FindLayout(const QString &name)
{
    return As<TBLayout>(FindObject(name));
}

TBLayout *TBLayouts::LayoutByName(const QString &name)
{
    return As<TBLayout>(ObjectByName(name));
}

TBLayout *TBLayouts::FindLayoutByNode(TQFNode *node)
{
    return As<TBLayout>(FindObjectByNode(node));
}

TBLayout *TBLayouts::LayoutByNode(TQFNode *node)
{
    return As<TBLayout>(ObjectByNode(node));
}

TBLayout *TBLayouts::GetLayout(int index)
{
    return As<TBLayout>(GetObject(index));
}

void TBLayouts::SetObjectCatalog(TBMetadata *object)
{
    // The base links the object to the catalog first; a layout then also gets its typed back
    // pointer, which Layouts() returns.
    TBMetadataCatalog::SetObjectCatalog(object);
    if (auto *layout = As<TBLayout>(object))
        layout->SetLayouts(this);
}

TQFClass TBLayouts::ObjectClassType() const
{
    return TBLayout::StaticClass();
}

TBMetadataRegistry *TBLayouts::ObjectRegistry() const
{
    return LayoutRegistry();
}

// ---------------------------------------------------------------------------------------
// TBViews

TBViews::TBViews(TBModels *models) : m_models(models) {}

TBViews::~TBViews()
{
    // Built views point back to this catalog, so they go while it is still whole. The base Close
    // is called by name because the views and layouts are already released here.
    m_builtViews.clear();
    m_layouts.reset();
    if (IsOpen())
        TBMetadataCatalog::Close();
}

TBLayouts *TBViews::Layouts()
{
    if (!m_layouts) {
        m_layouts = std::make_unique<TBLayouts>();
        m_layouts->AfterConstruction();
    }
    return m_layouts.get();
}

void TBViews::SetPath(const QString &path)
{
    TBMetadataCatalog::SetPath(path);
    // A path of "meta/Views" gives the layouts "meta/Views/Layouts"; a delimiter already at the
    // end is not doubled.
    Layouts()->SetPath(IncludeTrailingPathDelimiter(path) + QStringLiteral("Layouts"));
}

void TBViews::Open()
{
    TBMetadataCatalog::Open();
    // Opening is all or nothing: if the layouts fail to open, the views catalog is closed again
    // and the error passes on to the caller.
    try {
        Layouts()->Open();
    } catch (...) {
        TBMetadataCatalog::Close();
        throw;
    }
}

void TBViews::Close()
{
    // Pointers to built views that callers still hold become invalid here.
    m_builtViews.clear();
    TBMetadataCatalog::Close();
    // The member is tested instead of calling Layouts(), which would create a catalog just to
    // close it.
    if (m_layouts && m_layouts->IsOpen())
        m_layouts->Close();
}

TBView *TBViews::FindView(const QString &name)
{
    return As<TBView>(FindObject(name));
}

TBView *TBViews::ViewByName(const QString &name)
{
    return As<TBView>(ObjectByName(name));
}

TBView *TBViews::ViewByName(const QStringList &names)
{
    return As<TBView>(ObjectByName(names));
}

TBView *TBViews::FindViewByNode(TQFNode *node)
{
    if (!node)
        return nullptr;
    // An object registered for the node wins before its text is read. If it is not a view the
    // result is null, and the search does not go on.
    if (TBMetadata *registered = FindNonpersistentObject(node))
        return As<TBView>(registered);
    const QStringList words = SplitText(node->AsExpandedString(), QStringLiteral(" "));
    // "Build Menu" calls the builder "Menu"; the first word matches in any letter case and words
    // after the second are ignored. "Build" alone is looked up like any other value.
    if (words.size() > 1 && SameText(words.first(), BuildWord))
        return BuildView(node, words.at(1));
    return As<TBView>(FindObjectByNode(node));
}

TBView *TBViews::ViewByNode(TQFNode *node)
{
    TBView *view = FindViewByNode(node);
    // A node "View" with the value "Orders" is reported as "View:Orders".
    if (!view)
        RaiseObjectNotFound(node ? node->Name() + QLatin1Char(':') + node->AsExpandedString() : NilObjectName());
    return view;
}

TBView *TBViews::GetView(int index)
{
    return As<TBView>(GetObject(index));
}

TQFClass TBViews::ObjectClassType() const
{
    return TBView::StaticClass();
}

TBMetadataRegistry *TBViews::ObjectRegistry() const
{
    return ViewRegistry();
}

TBView *TBViews::BuildView(TQFNode *node, const QString &builderId)
{
    // The builder lives only for this call, so a view must not keep a pointer to it.
    const std::unique_ptr<TBViewBuilder> builder = ViewBuilderFactory()->CreateObject(builderId);
    builder->Assign(node);
    std::unique_ptr<TBView> view = builder->BuildView(this, QString(), node);
    if (!view)
        return nullptr;
    view->SetCatalog(this);
    // The vector holds owning pointers, so its growth moves those and not the views; pointers
    // handed out earlier stay valid.
    m_builtViews.push_back(std::move(view));
    return m_builtViews.back().get();
}

// ---------------------------------------------------------------------------------------
// Process-wide state

TBViewRegistry *ViewRegistry()
{
    return MadeAtFirstUse(Slots().ViewRegistry);
}

TBLayoutRegistry *LayoutRegistry()
{
    return MadeAtFirstUse(Slots().LayoutRegistry);
}

TBViewBuilderRegistry *ViewBuilderRegistry()
{
    return MadeAtFirstUse(Slots().BuilderRegistry);
}

TBViewBuilderFactory *ViewBuilderFactory()
{
    // Asking for the registry here creates it first, so the factory always receives an existing
    // one.
    return MadeAtFirstUse(Slots().BuilderFactory, ViewBuilderRegistry());
}

void BrantleViewsInitialize()
{
    // Starting from empty slots lets this run again without registering the id twice. Classes
    // registered earlier are dropped, so register your own afterwards.
    BrantleViewsFinalize();
    ViewRegistry()->RegisterClass(TreeViewId, TBTreeView::StaticClass());
}

void BrantleViewsFinalize()
{
    TViewSlots &held = Slots();
    // The factory goes first because it was given the builder registry. A later accessor call
    // makes a new registry, without the tree view until initialization runs again.
    held.BuilderFactory.reset();
    held.BuilderRegistry.reset();
    held.LayoutRegistry.reset();
    held.ViewRegistry.reset();
}
