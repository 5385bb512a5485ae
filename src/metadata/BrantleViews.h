#pragma once

// Views describe what an application shows: one YAML file each in the folder "Views" of the
// metadata folder, with the layouts of forms and grids in its subfolder "Layouts". A view's
// "Type" (or its name) picks its class from the view registry: "Tree" gives a menu-like tree
// of folders and views. A node may also ask for a view to be built, "Build <builder id>".

#include "BrantleMetadata.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TBLayouts;
class TBModels;
class TBViews;

class TBView : public TBMetadata
{
    QF_CLASS(TBView, TBMetadata)

public:
    // "View", whatever the class: every view's URI is "metadata://View/<name>".
    QString KindName() const override;

    // Makes sure the process-wide configuration exists first.
    virtual QString DisplayLabel();
    // "ImageName", else the default image.
    virtual QString ImageName();
    virtual QString DefaultImageName();
    // The expanded "Controller".
    QString ControllerType();
    // The views catalog that holds the view, if any.
    TBViews *Catalog() const;
};

class TBLayout : public TBMetadata
{
    QF_CLASS(TBLayout, TBMetadata)

public:
    TBLayouts *Layouts() const { return m_layouts; }
    void SetLayouts(TBLayouts *layouts) { m_layouts = layouts; }

    // The name ends in "_Form" or "_Grid", letter case ignored.
    bool IsFormLayout() const;
    bool IsGridLayout() const;

private:
    TBLayouts *m_layouts = nullptr;
};

// ---------------------------------------------------------------------------------------
// Tree views

// A view or folder of a tree view. A child "Folder" is a folder, a child "View" a view node,
// any other child a plain setting.
class TBTreeViewNode : public TQFNode
{
    QF_CLASS(TBTreeViewNode, TQFNode)

public:
    using TQFNode::TQFNode;

    TQFClass GetChildClass(const QString &name) const override;
    // The children that are view or folder nodes, in child order.
    int TreeViewNodeCount() const;
    // None beyond the last.
    TBTreeViewNode *GetTreeViewNode(int index) const;

    // The view the node's value names, the one its children describe, or the one "Build
    // <builder id>" builds; the catalog keeps it.
    virtual TBView *FindView(TBViews *views);
    // The view's URI + "/" + the node's "ACName" (else "ResourceName"); empty without either.
    QString GetACURI(TBView *view);
};

class TBTreeViewFolder : public TBTreeViewNode
{
    QF_CLASS(TBTreeViewFolder, TBTreeViewNode)

public:
    using TBTreeViewNode::TBTreeViewNode;

    bool IsInitiallyCollapsed();
    // A folder is no view.
    TBView *FindView(TBViews *views) override;
};

// Registered as "Sys$Tree".
class TBTreeView : public TBView
{
    QF_CLASS(TBTreeView, TBView)

public:
    TQFClass GetChildClass(const QString &name) const override;
    int TreeViewNodeCount() const;
    TBTreeViewNode *GetTreeViewNode(int index) const;
};

// ---------------------------------------------------------------------------------------
// Builders

// Makes a view from a node. The base keeps what it is given and makes none.
class TBViewBuilder : public TBMetadata
{
    QF_CLASS(TBViewBuilder, TBMetadata)

public:
    // The catalog and its models catalog must be given.
    virtual std::unique_ptr<TBView> BuildView(TBViews *views, const QString &persistentName, TQFNode *node);

    TBViews *Views() const { return m_views; }
    QString BuildPersistentName() const { return m_persistentName; }
    TQFNode *BuildNode() const { return m_node; }

private:
    TBViews *m_views = nullptr;
    QString m_persistentName;
    TQFNode *m_node = nullptr;
};

class TBViewBuilderRegistry : public TQFRegistry
{
    QF_CLASS(TBViewBuilderRegistry, TQFRegistry)
};

class TBViewBuilderFactory : public TQFFactory
{
    QF_CLASS(TBViewBuilderFactory, TQFFactory)

public:
    using TQFFactory::TQFFactory;
    // Raises the registry's "Class %s not found." for an unknown id.
    std::unique_ptr<TBViewBuilder> CreateObject(const QString &classId);
};

// ---------------------------------------------------------------------------------------
// Registries and catalogs

// View classes by id; registering any other class raises EBError.
class TBViewRegistry : public TBMetadataRegistry
{
    QF_CLASS(TBViewRegistry, TBMetadataRegistry)

public:
    // Whether the process-wide registry has been made yet.
    static bool HasInstance();

protected:
    TQFClass RequiredClass() const override;
};

class TBLayoutRegistry : public TBMetadataRegistry
{
    QF_CLASS(TBLayoutRegistry, TBMetadataRegistry)

protected:
    TQFClass RequiredClass() const override;
};

// The catalog of the folder "Layouts" of the views folder.
class TBLayouts : public TBMetadataCatalog
{
    QF_CLASS(TBLayouts, TBMetadataCatalog)

public:
    TBLayout *FindLayout(const QString &name);
    TBLayout *LayoutByName(const QString &name);
    TBLayout *FindLayoutByNode(TQFNode *node);
    TBLayout *LayoutByNode(TQFNode *node);
    TBLayout *GetLayout(int index);
    int LayoutCount() const { return ObjectCount(); }

protected:
    void SetObjectCatalog(TBMetadata *object) override;
    TQFClass ObjectClassType() const override;
    TBMetadataRegistry *ObjectRegistry() const override;
};

// The catalog of the folder "Views", with the layouts catalog of its subfolder "Layouts".
class TBViews : public TBMetadataCatalog
{
    QF_CLASS(TBViews, TBMetadataCatalog)

public:
    explicit TBViews(TBModels *models = nullptr);
    ~TBViews() override;

    TBModels *Models() const { return m_models; }
    // Made at first use.
    TBLayouts *Layouts();

    // The layouts' path follows: this path, a delimiter and "Layouts".
    void SetPath(const QString &path) override;
    // Both catalogs.
    void Open() override;
    void Close() override;

    TBView *FindView(const QString &name);
    TBView *ViewByName(const QString &name);
    TBView *ViewByName(const QStringList &names);
    // A node whose expanded value is "Build" and a builder id gets a view built by that
    // builder, kept by this catalog until it closes; any other node is looked up as the
    // catalog looks up objects by node.
    TBView *FindViewByNode(TQFNode *node);
    // Raises "Object %s not found." with the node's name and expanded value.
    TBView *ViewByNode(TQFNode *node);
    TBView *GetView(int index);
    int ViewCount() const { return ObjectCount(); }

protected:
    TQFClass ObjectClassType() const override;
    TBMetadataRegistry *ObjectRegistry() const override;

private:
    TBView *BuildView(TQFNode *node, const QString &builderId);

    TBModels *m_models;
    std::unique_ptr<TBLayouts> m_layouts;
    std::vector<std::unique_ptr<TBView>> m_builtViews;
};

// The process-wide registries and the builder factory, made at first use.
TBViewRegistry *ViewRegistry();
TBLayoutRegistry *LayoutRegistry();
TBViewBuilderRegistry *ViewBuilderRegistry();
TBViewBuilderFactory *ViewBuilderFactory();

// Registers the tree view as "Sys$Tree"; the end frees the registries.
void BrantleViewsInitialize();
void BrantleViewsFinalize();
