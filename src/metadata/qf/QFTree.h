#pragma once

// The configuration tree: an ordered tree of named nodes, each holding one typed value,
// the comment lines written before it in YAML and markers of how its value was written.
// Every YAML file of the framework is read into one. Lookups by name ignore the case of the
// ASCII letters; paths separate names with "/". Nodes are typed by their value until their
// data type is locked. The typed access of values and by path is in QFTreeValues.cpp.

#include "QFDataTypes.h"
#include "QFMacros.h"
#include "QFTypes.h"

#include "Variants.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TField;
class TFields;
class TParam;
class TStrings;
class TQFNode;

class TQFTree : public TQFObject
{
    QF_CLASS(TQFTree, TQFObject)

public:
    using TPredicate = std::function<bool(TQFNode *node)>;
    using TNodeProc = std::function<void(TQFNode *node)>;
    // Called with the source and its copy after a node was copied.
    using TAssignNodeProc = std::function<void(const TQFNode *source, TQFNode *dest)>;
    using TCompareFunc = std::function<int(TQFNode *a, TQFNode *b)>;

    TQFTree();
    ~TQFTree() override;

    // A new object of the class (a tree or node class) made from the source by Assign.
    static std::unique_ptr<TQFTree> Clone(TQFClass treeClass, const TQFTree *source,
                                          const TAssignNodeProc &proc = {});

    // The node class for a child of that name, whenever one is made by name.
    virtual TQFClass GetChildClass(const QString &name) const;
    virtual void Lock();
    virtual void Unlock();
    // Before the tree is written out; the base passes it on to every child.
    virtual void BeforeSave();
    virtual TQFTree *GetRoot();
    // Removes the children; annotations stay.
    virtual void Clear();
    virtual void Assign(const TQFTree *source, const TAssignNodeProc &proc = {});
    // Each source child replaces the node its name finds, or is appended; one level deep.
    virtual void Merge(const TQFTree *source);
    virtual TQFNode *FindNode(const QString &path, bool createMissingNodes = false);
    virtual QString GetPath() const;

    // Children
    TQFNode *AddChild(std::unique_ptr<TQFNode> node);
    TQFNode *AddChild(const QString &name);
    TQFNode *AddChild(const QString &name, const QVariant &value);
    void RemoveChild(TQFNode *node);
    void ClearChildren();
    void DeleteNode(const QString &path);
    // Raises the platform's argument-out-of-range error for a bad index.
    TQFNode *GetChild(int index) const;
    int ChildCount() const { return int(m_nodes.size()); }
    int IndexOfChild(const TQFNode *node) const;

    // Lookups, depth first when recursive
    TQFNode *FindChild(const QString &name, bool createMissingNode = false, bool recursively = false);
    // Raises EQFError "Node %s not found." when no child has the name.
    TQFNode *ChildByName(const QString &name);
    TQFNode *FindChildByNameAndValue(const QString &name, const QVariant &value, bool recursively = false);
    TQFNode *FindChildByValue(const QVariant &value, bool recursively = false);
    TQFNode *FindChildByPredicate(const TPredicate &predicate, bool recursively = false);
    bool HasChild(const QString &name, bool recursively = false);
    bool HasChild(const TQFNode *child, bool recursively = false) const;
    void EnumChildren(const TPredicate &predicate, const TNodeProc &proc);

    // Paths
    TQFNode *FindNode(const QStringList &paths);
    // Raises EQFError "Node %s not found." when the path does not resolve.
    TQFNode *GetNode(const QString &path, bool createMissingNodes = false);

    // Not stable: children that compare equal may change places.
    void Sort(const TCompareFunc &compareFunc);

    // Annotations: comment and empty lines written before the tree's own line.
    int AddAnnotation(const QString &annotation);
    QString GetAnnotation(int index) const;
    void SetAnnotation(int index, const QString &value);
    int AnnotationCount() const { return m_annotations ? int(m_annotations->size()) : 0; }
    void AssignAnnotations(const QStringList &annotations);
    QStringList Annotations() const { return m_annotations ? *m_annotations : QStringList(); }

    // Values by path: getters give the default for a missing node and create nothing;
    // setters create the missing levels.
    QVariant GetValue(const QString &path);
    QVariant GetValue(const QString &path, const QVariant &defaultValue);
    // A value wrapped as "_(" text ")" comes back translated; a default never is.
    QString GetString(const QString &path, const QString &defaultValue = QString());
    QString GetExpandedString(const QString &path, const QString &defaultValue = QString());
    int GetInteger(const QString &path, int defaultValue = 0);
    bool GetBoolean(const QString &path, bool defaultValue = false);
    double GetFloat(const QString &path, double defaultValue = 0);
    TDateTime GetDate(const QString &path, TDateTime defaultValue = TDateTime());
    QChar GetChar(const QString &path, QChar defaultValue = QChar());
    TQFObject *GetObject(const QString &path, TQFObject *defaultValue = nullptr);
    QStringList GetStringArray(const QString &path, const QStringList &defaultValue = QStringList());
    TQFPairs GetPairs(const QString &path, const TQFPairs &defaultValue = TQFPairs());
    QString GetChildrenAsStrings(const QString &path, const QString &separator, const QString &connector,
                                 const QString &defaultValue = QString());
    QString GetChildrenAsExpandedStrings(const QString &path, const QString &separator, const QString &connector,
                                         const QString &defaultValue = QString());
    int GetChildrenAsStrings(const QString &path, TStrings *strings);
    TQFPairs GetChildrenAsPairs(const QString &path, bool expandMacrosInValues,
                                const TQFPairs &defaultValue = TQFPairs());

    TQFNode *SetString(const QString &path, const QString &value);
    TQFNode *SetFloat(const QString &path, double value);
    TQFNode *SetValue(const QString &path, const QVariant &value);
    void SetInteger(const QString &path, int value);
    void SetBoolean(const QString &path, bool value);
    void SetObject(const QString &path, TQFObject *value);
    void SetChildrenAsStrings(const QString &path, TStrings *strings);
    // Each field's value goes to the node its name finds or creates.
    void AddFieldsAsChildren(TFields *fields);

protected:
    // Copies the annotations (when the source has any) and every child.
    void AssignTree(const TQFTree *source, const TAssignNodeProc &proc);
    void AppendCopy(const TQFNode *source, const TAssignNodeProc &proc);

private:
    friend class TQFNode;
    TQFNode *FindChildWhere(const std::function<bool(TQFNode *)> &test, bool recursively);
    TQFNode *FindChildNamed(QStringView name) const;

    std::unique_ptr<std::recursive_mutex> m_lock;
    int m_lockCount = 0;
    std::vector<std::unique_ptr<TQFNode>> m_nodes;
    std::unique_ptr<QStringList> m_annotations;
};

// A named node with one typed value; itself a tree of child nodes.
class TQFNode : public TQFTree
{
    QF_CLASS(TQFNode, TQFTree)

public:
    TQFNode();
    explicit TQFNode(const QString &name);
    TQFNode(const QString &name, const QVariant &value);
    ~TQFNode() override;

    // A node of the class with the name and value, after its AfterConstruction.
    static std::unique_ptr<TQFNode> CreateNode(TQFClass nodeClass, const QString &name,
                                               const QVariant &value = Null());

    TQFTree *Parent() const { return m_parent; }
    int Index() const;
    void Delete();
    std::vector<TQFNode *> ToArray() const;

    virtual QString GetName() const;
    QString Name() const { return GetName(); }
    void SetName(const QString &name) { m_name = name; }
    void Rename(const QString &newName) { m_name = newName; }

    QVariant Value() const { return m_value; }
    using TQFTree::SetValue;
    virtual void SetValue(const QVariant &value);
    virtual void SetToNull(bool forceChangeNotification = false);
    void AssignValue(const TQFNode *source);
    bool IsNull() const;
    bool EqualsNode(const TQFNode *node) const;
    bool EqualsValue(const QVariant &value) const;

    // The type of the value as stored: the one it was set with, or the one its kind gives.
    // The typed getters and setters convert with it.
    TQFDataType *ValueDataType() const;
    // The type the node stands for; the value's own unless a node class says otherwise.
    virtual TQFDataType *GetDataType() const;
    TQFDataType *DataType() const { return GetDataType(); }
    // Setting a type discards the value.
    void SetDataType(TQFDataType *dataType);
    int LockDataType();
    int UnlockDataType();
    bool IsDataTypeLocked() const { return m_dataTypeLockCount > 0 && m_dataType; }
    virtual bool GetEmptyAsNull() const;

    QString ValueAttributes() const { return m_valueAttributes; }
    void SetValueAttributes(const QString &attributes) { m_valueAttributes = attributes; }
    bool IsMultiLineWithNLValue() const;
    bool IsMultiLineValue() const;

    TQFTree *GetRoot() override;
    void Clear() override;
    void Assign(const TQFTree *source, const TAssignNodeProc &proc = {}) override;
    TQFNode *FindNode(const QString &path, bool createMissingNodes = false) override;
    using TQFTree::FindNode;
    QString GetPath() const override;

    // Typed values
    QString AsString() const;
    void SetAsString(const QString &value);
    QString AsExpandedString() const;
    int AsInteger() const;
    void SetAsInteger(int value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    double AsFloat() const;
    void SetAsFloat(double value);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    double AsDecimal() const;
    void SetAsDecimal(double value);
    TDateTime AsDate() const;
    void SetAsDate(TDateTime value);
    TDateTime AsTime() const;
    void SetAsTime(TDateTime value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &value);
    TQFObject *AsObject() const;
    void SetAsObject(TQFObject *value);
    QStringList AsStringArray() const;
    void SetAsStringArray(const QStringList &value);
    TQFPairs AsPairs() const;
    void SetAsPairs(const TQFPairs &value);
    QChar AsChar() const;
    void SetAsChar(QChar value);
    TQFPair AsPair() const;
    void SetAsPair(const TQFPair &pair);
    TQFPair AsExpandedPair() const;

    TQFNode *SetAsYamlValue(const QString &value, const TFormatSettings &settings);
    TQFNode *SetAsJSONValue(const QString &value, bool useJSDateFormat, const TFormatSettings &settings);
    void AssignFieldValue(TField *field);
    void AssignValueToField(TField *field);
    void AssignValueToParam(TParam *param);
    void AssignToParam(TParam *param);

    // Child lists as "name<connector>value" items
    QString GetChildStrings(const QString &separator, const QString &connector) const;
    QString GetExpandedChildStrings(const QString &separator, const QString &connector) const;
    int GetChildStrings(TStrings *strings) const;
    int GetChildValues(TStrings *strings) const;
    int GetChildNames(TStrings *strings) const;
    QStringList GetChildNames() const;
    TQFPairs GetChildPairs(bool expandMacrosInValues) const;
    // Replaces the children by one per "name=value" line.
    void SetChildStrings(TStrings *strings);

protected:
    // Before a value is stored; clearing doIt refuses it.
    virtual void ValueChanging(const QVariant &oldValue, const QVariant &newValue, bool &doIt);
    // After a value was stored or nulled.
    virtual void ValueChanged(const QVariant &oldValue, const QVariant &newValue);

private:
    friend class TQFTree;
    // Fixes the data type for a typed setter unless it is locked, then stores.
    void SetTyped(const QString &typeName, const std::function<QVariant(TQFDataType *)> &convert);

    TQFTree *m_parent = nullptr;
    QVariant m_value;
    QString m_name;
    mutable TQFDataType *m_dataType = nullptr;
    QString m_valueAttributes;
    int m_dataTypeLockCount = 0;
};

// Keeps a node's data type locked for its lifetime.
class TQFDataTypeLockGuard
{
public:
    explicit TQFDataTypeLockGuard(TQFNode *node) : m_node(node) { m_node->LockDataType(); }
    ~TQFDataTypeLockGuard() { m_node->UnlockDataType(); }
    TQFDataTypeLockGuard(const TQFDataTypeLockGuard &) = delete;
    TQFDataTypeLockGuard &operator=(const TQFDataTypeLockGuard &) = delete;

private:
    TQFNode *m_node;
};

// A tree that belongs to a file.
class TQFPersistentTree : public TQFTree
{
    QF_CLASS(TQFPersistentTree, TQFTree)

public:
    QString PersistentName() const { return m_persistentName; }
    void SetPersistentName(const QString &name) { m_persistentName = name; }
    bool IsPersistent() const { return !m_persistentName.isEmpty(); }
    virtual QString PersistentFileName() const { return m_persistentName; }
    // Whoever loads the tree from its file calls it afterwards.
    void AfterLoad() { InternalAfterLoad(); }

    void Assign(const TQFTree *source, const TAssignNodeProc &proc = {}) override;

protected:
    virtual void InternalAfterLoad() {}

private:
    QString m_persistentName;
};

// Makes the nodes of a tree macros: "%<namespace>:<path>%", or "%<path>%" without a
// namespace, becomes the expanded value of the node at the path.
class TQFTreeMacroExpander : public TQFMacroExpander
{
    QF_CLASS(TQFTreeMacroExpander, TQFMacroExpander)

public:
    TQFTreeMacroExpander(TQFTree *tree, const QString &nameSpace);

protected:
    void DoExpand(QString &text) override;

private:
    TQFTree *m_tree;
    QString m_prefix;
};
