#pragma once

// The library's object explorer for the program's model objects. Field captions, display
// settings and field security come from the model classes through the program's exposer;
// the content shows in the library's data grid with a named layout; model objects show by
// their description and containers by their owner's edit captions. Queries registered for
// a class show as extra container nodes under each object of it, the objects shown can be
// limited, and the whole explorer can be made read-only.

#include "VorantExplorer.h"

#include "VorantCustomExposer.h"
#include "VorantPresentation.h"

#include <vector>

class TZBXDbGrid;
class TZBVorantExposer;

// A query shown under the objects of a class.
class TZBVorantQueryInfo
{
public:
    TZBVorantQueryInfo(TVorantQuery *query, const QString &objectClassName)
        : m_query(query), m_objectClassName(objectClassName)
    {
    }

    // Borrowed: the query belongs to whoever registered it.
    TVorantQuery *VorantQuery() const { return m_query; }
    QString ObjectClassName() const { return m_objectClassName; }
    // The member index of its node, given while the nodes are built.
    int Position() const { return m_position; }
    void SetPosition(int value) { m_position = value; }

private:
    TVorantQuery *m_query;
    QString m_objectClassName;
    int m_position = -1;
};

// The content view with the library's data grid.
class TZBVorantExplorerContentEditor : public TVorantExplorerContentEditor
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBVorantExplorerContentEditor(TComponentCore *owner = nullptr);

protected:
    TDBGrid *CreateGrid() override;
};

// The object a query node stands for, and its node's caption; nullptr for none.
using TGetMasterObjectEvent = std::function<TVorantObject *(TVorantQuery *VorantQuery, QString &NodeCaption)>;

class TZBVorantExplorer : public TVorantExplorer
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool GetDictionaryAttributes READ GetDictionaryAttributes WRITE SetGetDictionaryAttributes)
    Q_PROPERTY(QString FormLayoutName READ FormLayoutName WRITE SetFormLayoutName)
    Q_PROPERTY(QString GridLayoutName READ GridLayoutName WRITE SetGridLayoutName)
    Q_PROPERTY(bool Limited READ Limited WRITE SetLimited)

public:
    Q_INVOKABLE explicit TZBVorantExplorer(TComponentCore *owner = nullptr);
    ~TZBVorantExplorer() override;

    TVorantExposerFieldOptions ExposerFieldOptions() const { return m_exposerFieldOptions; }
    void SetExposerFieldOptions(TVorantExposerFieldOptions value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    bool GetDictionaryAttributes() const { return m_getDictionaryAttributes; }
    void SetGetDictionaryAttributes(bool value);
    QString FormLayoutName() const { return m_formLayoutName; }
    void SetFormLayoutName(const QString &value);
    QString GridLayoutName() const { return m_gridLayoutName; }
    void SetGridLayoutName(const QString &value);
    // A change rebuilds the tree.
    bool Limited() const { return m_limited; }
    void SetLimited(bool value);
    const TVorantLimitObjectsEvent &OnLimit() const { return m_onLimit; }
    void SetOnLimit(const TVorantLimitObjectsEvent &value);
    // Always bsNone while the library suppresses borders.
    void SetBorderStyle(int value) override;

    // Shows the query as an extra container node under every object whose class is named
    // so (case ignored), after the class's own containers, in registration order.
    void AddCustomNode(const QString &masterObjectClassName, TVorantQuery *vorantQuery);
    // OnGetMasterObject's answer (the caption cleared first); nullptr without a handler.
    TVorantObject *GetMasterObject(TVorantQuery *vorantQuery, QString &nodeCaption);

    // The object editor while an object is shown.
    TControl *ObjectEditor() const { return TVorantExplorer::ObjectEditor(); }
    TZBXDbGrid *ContentGrid() const { return m_contentGrid; }
    TZBVorantExposer *Exposer() const;

    void Loaded() override;

    TGetMasterObjectEvent OnGetMasterObject;

protected:
    TTreeNode *AddNode(TVorantExplorerNodeType nodeType, TTreeNode *parent, const QString &name,
                       const TVorantExplorerInstance &instance, const QString &value) override;
    void NotifyNodeChanged(TTreeNode *node) override;
    TVorantExplorerContentEditor *CreateContentEditor(TComponentCore *owner, TDataSource *dataSource) override;
    std::unique_ptr<TVorantExposer> CreateObjectExposer() override;
    TTreeNode *CreateNode(TTreeNodes *nodes, TTreeNode *parent, TVorantExplorerNodeData *nodeData) override;
    TControl *CreateObjectEditor(TComponentCore *owner, TDataSource *dataSource) override;
    TTreeView *CreateTreeView(TComponentCore *owner) override;
    void GetNodeText(TVorantExplorerNodeData *nodeData, QString &text) override;
    bool IncludeNode(TVorantExplorerNodeData *nodeData) override;
    int ContainerCount(TVorantObject *object) override;
    TVorantExplorerInstance GetContainer(TVorantObject *object, int index) override;
    // The grid builds its columns from its layout.
    void SetupContentEditor() override {}
    // A quarter of the height or width.
    void AdjustSplit() override;
    // Only the quarter split; no OnResize.
    void Resize() override;

private:
    void ApplyDictionaryAttributes();
    // The registered query of the object's class holding that member index.
    TZBVorantQueryInfo *QueryAt(const QString &className, int index) const;
    const TZBVorantQueryInfo *RegisteredQuery(const TVorantQuery *query) const;

    TZBXDbGrid *m_contentGrid = nullptr;
    bool m_readOnly = false;
    bool m_getDictionaryAttributes = true;
    TVorantExposerFieldOptions m_exposerFieldOptions = foObjects | foThorough;
    QString m_gridLayoutName;
    QString m_formLayoutName;
    bool m_limited = false;
    TVorantLimitObjectsEvent m_onLimit;
    std::vector<std::unique_ptr<TZBVorantQueryInfo>> m_queries;
};
