#pragma once

// The object explorer: a graph of persistent objects browsed as a tree, with the selected
// node shown beside it. A root object is given; its published properties, its containers
// and their items become nodes, built level by level as the user expands them (a node
// whose children are not built yet holds one placeholder child). The detail area shows the
// selected object's properties in an editor of labelled data-aware controls, or the items
// of the selected container or query in a data grid; both views stand on one exposer.
// Every step that builds a part is virtual or an event, so that a descendant or the window
// hosting the explorer can replace nodes, texts, editors and grids.

#include "DBCtrls.h"
#include "DBGrids.h"
#include "ExtCtrls.h"
#include "MouseEvents.h"
#include "TreeView.h"

#include "VorantRef.h"

#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>

class TDataSource;
class TImageList;
class TScrollBox;
class TPropInfo;
class TStrings;
class TVorantContainer;
class TVorantExposer;
class TVorantQuery;

enum TVorantExplorerNodeType { ntProperty, ntObject, ntContainer };

// A set of node types.
class TVorantExplorerNodeTypes
{
public:
    constexpr TVorantExplorerNodeTypes() = default;
    constexpr TVorantExplorerNodeTypes(std::initializer_list<TVorantExplorerNodeType> types)
    {
        for (TVorantExplorerNodeType type : types)
            m_bits |= 1u << type;
    }
    constexpr bool Contains(TVorantExplorerNodeType type) const { return m_bits & (1u << type); }
    constexpr bool operator==(const TVorantExplorerNodeTypes &) const = default;

private:
    unsigned m_bits = 0;
};

enum TVorantExplorerLayout { loTreeOnly, loDetailOnly, loVertical, loHorizontal };

// What a node stands for: an object (a query too), or a container of a persistent object.
// Containers are attributes, not objects, so they travel apart.
struct TVorantExplorerInstance
{
    QObject *Object = nullptr;
    TVorantContainer *Container = nullptr;

    bool IsEmpty() const { return !Object && !Container; }
    bool operator==(const TVorantExplorerInstance &) const = default;
};

// The data of one tree node, owned by the node. An object node of a persistent object
// holds one counted reference to it, given back when the node goes.
class TVorantExplorerNodeData
{
public:
    TVorantExplorerNodeData(TVorantExplorerNodeType nodeType, const QString &name,
                            const TVorantExplorerInstance &instance, const QString &value, int level);
    virtual ~TVorantExplorerNodeData();
    TVorantExplorerNodeData(const TVorantExplorerNodeData &) = delete;
    TVorantExplorerNodeData &operator=(const TVorantExplorerNodeData &) = delete;

    // The name, then ": " and the instance's class with what identifies it, then " = " and
    // the value.
    virtual QString Caption() const;
    // The ordinal of the node type.
    virtual int ImageIndex() const;

    TVorantExplorerInstance Instance() const { return {m_object.data(), m_container}; }
    QObject *Object() const { return m_object.data(); }
    TVorantContainer *Container() const { return m_container; }
    // The instance as a query or a persistent object; nullptr when it is none.
    TVorantQuery *Query() const;
    TVorantObject *PersistentObject() const;
    QString Name() const { return m_name; }
    TVorantExplorerNodeType NodeType() const { return m_nodeType; }
    QString Value() const { return m_value; }
    // The level of the parent node; 0 at the top.
    int Level() const { return m_level; }

private:
    QString InstanceCaption() const;

    TVorantExplorerNodeType m_nodeType;
    QString m_name;
    QPointer<QObject> m_object;
    TVorantContainer *m_container;
    TVorantRef<TVorantObject> m_reference;
    QString m_value;
    int m_level;
};

// The caption of an identifier: a blank before every character that upper-casing leaves
// as it is (capitals, digits, "_"), but never two breaks in a row ("FirstName" gives
// " First Name", "ABCD" gives " AB CD").
QString CaptionFromIdentifier(const QString &identifier);

// The grid of the content view: its last column takes the rest of the width.
class TVorantExplorerDBGrid : public TDBGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TVorantExplorerDBGrid(TComponentCore *owner = nullptr);

    // Width: the client width less the other columns, a vertical scroll bar and 11.
    static void StretchLastColumn(TDBGrid &grid);

protected:
    void Resize() override;
};

// The content view: a panel filled by the grid its CreateGrid makes.
class TVorantExplorerContentEditor : public TPanel
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TVorantExplorerContentEditor(TComponentCore *owner = nullptr);

    TDBGrid *Grid();
    virtual TDataSource *DataSource();
    virtual void SetDataSource(TDataSource *dataSource);
    // Stretches the last column of a TVorantExplorerDBGrid.
    void Setup();

protected:
    // A TVorantExplorerDBGrid owned by the editor.
    virtual TDBGrid *CreateGrid();

private:
    TDBGrid *m_grid = nullptr;
};

// The combo box of the object editor: a pick goes into the field at once; when the field
// refuses it, the text is selected, the control takes the focus and the error goes on.
class TVorantExplorerDBComboBox : public TDBComboBox
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TVorantExplorerDBComboBox(TComponentCore *owner = nullptr);

    // The data link's record update.
    void WriteField();
};

class TVorantExplorer;

using TVorantExplorerNodeEvent = std::function<void(QObject *Sender, TTreeNode *Node)>;
using TVorantExplorerCreateNodeEvent = std::function<void(QObject *Sender, TTreeNodes *Nodes, TTreeNode *Parent,
                                                          TVorantExplorerNodeData *NodeData, TTreeNode *&Node)>;
using TVorantExplorerCreateNodeDataEvent =
    std::function<void(QObject *Sender, TVorantExplorerNodeType NodeType, const QString &Name,
                       const TVorantExplorerInstance &AObject, const QString &Value,
                       std::unique_ptr<TVorantExplorerNodeData> &NodeData)>;
using TVorantExplorerGetAllowedValuesEvent =
    std::function<void(QObject *Sender, QObject *AObject, const QString &APropName, TStrings *AAllowedValues)>;
using TVorantExplorerGetFieldNamesEvent =
    std::function<void(QObject *Sender, QObject *AObject, TStrings *AFieldNames)>;
using TVorantExplorerGetNodeTextEvent =
    std::function<void(QObject *Sender, TVorantExplorerNodeData *NodeData, QString &Text)>;
using TVorantExplorerIncludeNodeEvent =
    std::function<void(QObject *Sender, TVorantExplorerNodeData *NodeData, bool &Include)>;

class TVorantExplorer : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(bool AutoAdjust READ AutoAdjust WRITE SetAutoAdjust)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool ShowRoot READ ShowRoot WRITE SetShowRoot)

public:
    Q_INVOKABLE explicit TVorantExplorer(TComponentCore *owner = nullptr);
    // The tree goes first, each node giving back what it holds.
    ~TVorantExplorer() override;

    bool AutoAdjust() const { return m_autoAdjust; }
    // True applies the half split at once.
    void SetAutoAdjust(bool value);
    // The tree view's border: bsNone (0) or bsSingle (1).
    virtual int BorderStyle() const;
    virtual void SetBorderStyle(int value);
    TImageList *Images() const;
    virtual void SetImages(TImageList *images);
    TVorantExplorerLayout Layout() const { return m_layout; }
    void SetLayout(TVorantExplorerLayout value);
    TVorantExplorerNodeTypes NodeTypes() const { return m_nodeTypes; }
    virtual void SetNodeTypes(TVorantExplorerNodeTypes value);
    bool ShowRoot() const { return m_showRoot; }
    void SetShowRoot(bool value);

    QObject *RootObject() const { return m_rootObject.data(); }
    // A different object rebuilds the tree; a persistent root is held while shown.
    virtual void SetRootObject(QObject *value);
    // The object of the selected node; nullptr without a selection, node data or object
    // (a container node: see CurrentContainer).
    QObject *CurrentObject() const;
    TVorantContainer *CurrentContainer() const;
    TVorantExplorerNodeData *CurrentNodeData() const;
    // Selects the first node of the object and shows it; nullptr or an empty tree clears
    // the selection; an object the tree does not hold changes nothing.
    void SetCurrentObject(QObject *value);

    TVorantExplorerContentEditor *ContentEditor() const { return m_contentEditor; }
    TPanel *ContentView() const { return m_contentView; }
    TPanel *DetailPanel() const { return m_detailPanel; }
    TControl *DetailView() const { return m_detailView; }
    virtual void SetDetailView(TControl *view);
    // The object editor while an object is shown; nullptr otherwise.
    TControl *ObjectEditor() const;
    TVorantExposer *ObjectExposer() const { return m_exposer.get(); }
    TDataSource *ObjectSource() const { return m_objectSource.get(); }
    TPanel *ObjectView() const { return m_objectView; }
    TSplitter *Splitter() const { return m_splitter; }
    TPanel *TreePanel() const { return m_treePanel; }
    TTreeView *TreeView() const { return m_treeView; }

    // RootObject := nullptr.
    void Clear();
    // Builds the tree again from the root object.
    void Refresh();
    // Builds the node's children again, keeping it expanded when it was.
    void RefreshNode(TTreeNode *node);
    // The node data of a node; nullptr for a placeholder or a node without data.
    static TVorantExplorerNodeData *NodeDataOf(const TTreeNode *node);
    static bool IsPlaceholder(const TTreeNode *node);

    void Loaded() override;

    TVorantExplorerNodeEvent OnChangeNode;
    TVorantExplorerCreateNodeEvent OnCreateNode;
    TVorantExplorerCreateNodeDataEvent OnCreateNodeData;
    TVorantExplorerGetAllowedValuesEvent OnGetAllowedValues;
    TVorantExplorerGetFieldNamesEvent OnGetFieldNames;
    TVorantExplorerNodeEvent OnGetImageIndex;
    TVorantExplorerGetNodeTextEvent OnGetNodeText;
    TVorantExplorerIncludeNodeEvent OnIncludeNode;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    // For a descendant that overrides the creation steps: the parts are built by its own
    // constructor calling BuildParts, when its overrides are in place.
    struct TDeferredBuild
    {
    };
    TVorantExplorer(TComponentCore *owner, TDeferredBuild);
    void BuildParts();

    virtual TTreeNode *AddNode(TVorantExplorerNodeType nodeType, TTreeNode *parent, const QString &name,
                               const TVorantExplorerInstance &instance, const QString &value);
    virtual void NotifyNodeChanged(TTreeNode *node);
    virtual TVorantExplorerContentEditor *CreateContentEditor(TComponentCore *owner, TDataSource *dataSource);
    virtual std::unique_ptr<TVorantExposer> CreateObjectExposer();
    virtual TTreeNode *CreateNode(TTreeNodes *nodes, TTreeNode *parent, TVorantExplorerNodeData *nodeData);
    virtual std::unique_ptr<TVorantExplorerNodeData> CreateNodeData(TVorantExplorerNodeType nodeType,
                                                                    const QString &name,
                                                                    const TVorantExplorerInstance &instance,
                                                                    const QString &value, int level);
    virtual TControl *CreateObjectEditor(TComponentCore *owner, TDataSource *dataSource);
    virtual TTreeView *CreateTreeView(TComponentCore *owner);
    virtual void NotifyGetImageIndex(TTreeNode *node);
    virtual void GetNodeText(TVorantExplorerNodeData *nodeData, QString &text);
    virtual bool IncludeNode(TVorantExplorerNodeData *nodeData);
    // The number of members of the object's class.
    virtual int ContainerCount(TVorantObject *object);
    // The container of the member at the index; empty for another member or beyond the map.
    virtual TVorantExplorerInstance GetContainer(TVorantObject *object, int index);
    // The content grid's columns from the exposer's fields.
    virtual void SetupContentEditor();

    // The names of the exposer's fields, as OnGetFieldNames leaves them.
    void GetFieldNames(TStrings &fieldNames);
    // Shows the current node in the detail area; refreshing re-reads the shown container.
    void UpdateDetail(bool refresh);
    // The object editor is the explorer's to free from now on.
    void AdoptObjectEditor(TControl *editor);
    // The tree panel's size as the layout's split leaves it: half the height or width.
    virtual void AdjustSplit();
    void ApplyLayout();
    // The tree view's own changes run this.
    void TreeChange(TTreeNode *node);
    // Shows the node in the detail, then OnChangeNode; nothing more when a post rebuilt
    // the tree meanwhile (the rebuild has shown its own selection).
    void SelectionChanged(TTreeNode *node);
    int RebuildCount() const { return m_rebuildCount; }
    // Builds the node's children (not for a placeholder); expanding adds them, otherwise
    // they are only counted and a placeholder stands for them.
    void PopulateNode(TTreeNode *node, bool expanding);

    void Resize() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void ConnectTreeView();
    void RebuildTree(QObject *root);
    int PopulateInstance(TTreeNode *node, QObject *instance, bool expanding);
    void AddPlaceholder(TTreeNode *node);
    TTreeNode *FindObjectNode(QObject *object) const;
    void FreeObjectEditor();
    void ShowContainer(TVorantContainer *container, bool refresh);
    void ShowQuery(TVorantQuery *query);
    void ShowObject(QObject *object);
    // Shows the content view; its columns are built when it was not shown or shows
    // another content now.
    void ShowContentView(bool contentChanged);
    // The data-aware control of one property in the object editor, at the running top.
    TControl *CreatePropertyControl(TComponentCore *owner, TScrollBox *box, TDataSource *dataSource,
                                    const TPropInfo &property, int top);
    void ObjectPosted();

    TPanel *m_treePanel = nullptr;
    TTreeView *m_treeView = nullptr;
    TSplitter *m_splitter = nullptr;
    TPanel *m_detailPanel = nullptr;
    TPanel *m_objectView = nullptr;
    TPanel *m_contentView = nullptr;
    TVorantExplorerContentEditor *m_contentEditor = nullptr;
    QPointer<QWidget> m_objectEditor;
    TControl *m_detailView = nullptr;
    std::unique_ptr<TVorantExposer> m_exposer;
    std::unique_ptr<TDataSource> m_objectSource;
    QPointer<QObject> m_rootObject;
    TVorantRef<TVorantObject> m_rootReference;
    TVorantExplorerLayout m_layout = loTreeOnly;
    TVorantExplorerNodeTypes m_nodeTypes{ntObject, ntContainer};
    bool m_autoAdjust = true;
    bool m_showRoot = true;
    bool m_changeAttached = true;
    int m_rebuildCount = 0;
};
