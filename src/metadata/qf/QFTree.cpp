/*
 * Keeps an ordered tree in which each level owns its child nodes and a node is itself a tree.
 * Lookups by path go down one level per name, and nodes made by name get their class from the
 * level they are added to. Copying runs through Clone, Assign and AppendCopy, which call each
 * other down the levels. Storing a value goes through two hooks, one that may refuse it before and
 * one that is told afterwards, and updates the node's data type unless that is locked. Methods
 * hand out plain pointers, which last until the node is removed or its tree is cleared or
 * destroyed.
 */
#include "QFTree.h"

#include "QFUtils.h"

#include "Format.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

QString SNodeNotFound() { return QStringLiteral("Node %s not found."); }
QString SNoNode() { return QStringLiteral("A node must be given"); }
QString SNodeInAList() { return QStringLiteral("The node already belongs to a tree"); }
QString SEmptyName() { return QStringLiteral("A child needs a name"); }
QString SNoPredicate() { return QStringLiteral("A predicate must be given"); }
QString SNoCompare() { return QStringLiteral("A compare function must be given"); }
QString SUnlockWithoutLock() { return QStringLiteral("Unlock without a Lock"); }
QString SCloneSource() { return QStringLiteral("A node is cloned from a node"); }
QString SNotATree() { return QStringLiteral("%1 is not a tree class"); }
QString SIndexOutOfRange() { return QStringLiteral("Argument out of range"); }
QString SListIndex() { return QStringLiteral("List index out of bounds (%1)"); }

// Holds a tree's lock for a scope, released also when an error leaves it.
class TTreeLockGuard
{
public:
    explicit TTreeLockGuard(TQFTree *tree) : m_tree(tree) { m_tree->Lock(); }
    ~TTreeLockGuard() { m_tree->Unlock(); }
    TTreeLockGuard(const TTreeLockGuard &) = delete;
    TTreeLockGuard &operator=(const TTreeLockGuard &) = delete;

private:
    // Not owned; the tree has to outlive the guard.
    TQFTree *m_tree;
};

// A node value as text for the value searches; Null never matches.
bool ValueTextMatches(const QVariant &nodeValue, const QVariant &wanted)
{
    if (VarIsNull(nodeValue) || VarIsNull(wanted))
        return false;
    return SameText(VarAsString(nodeValue), VarAsString(wanted));
}

// Arrays never count as the same, so storing one is always reported as a change.
bool SameValues(const QVariant &a, const QVariant &b)
{
    return !VarIsArray(a) && !VarIsArray(b) && VarSameValue(a, b);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TQFTree

TQFTree::TQFTree() = default;

TQFTree::~TQFTree() = default;

std::unique_ptr<TQFTree> TQFTree::Clone(TQFClass treeClass, const TQFTree *source, const TAssignNodeProc &proc)
{
    if (!treeClass->InheritsFrom(TQFTree::StaticClass()))
        Assert(false, QString(SNotATree()).arg(treeClass->ClassName()));
    // A node takes its name and value from its source, so a plain tree is refused as the source of
    // a node class. A null source is allowed and gives an empty object.
    if (treeClass->InheritsFrom(TQFNode::StaticClass()))
        Assert(!source || dynamic_cast<const TQFNode *>(source), SCloneSource());
    std::unique_ptr<TQFTree> tree(static_cast<TQFTree *>(treeClass->CreateInstance().release()));
    tree->Assign(source, proc);
    return tree;
}

// Overriding this gives a tree its own node types; the result must inherit from TQFNode, which
// CreateNode checks.
TQFClass TQFTree::GetChildClass(const QString &) const
{
    return TQFNode::StaticClass();
}

// The mutex is made on the first use and is recursive, so a thread that holds the lock can still
// call FindNode, which locks again. Adding, removing and sorting children take no lock of their
// own.
void TQFTree::Lock()
{
    if (!m_lock)
        m_lock = std::make_unique<std::recursive_mutex>();
    m_lock->lock();
    ++m_lockCount;
}

void TQFTree::Unlock()
{
    Assert(m_lock && m_lockCount > 0, SUnlockWithoutLock());
    // The count changes only while the mutex is held, so it drops before the release.
    --m_lockCount;
    m_lock->unlock();
}

void TQFTree::BeforeSave()
{
    for (const std::unique_ptr<TQFNode> &node : m_nodes)
        node->BeforeSave();
}

TQFTree *TQFTree::GetRoot()
{
    return this;
}

void TQFTree::Clear()
{
    ClearChildren();
}

void TQFTree::Assign(const TQFTree *source, const TAssignNodeProc &proc)
{
    // The old children are destroyed before the source is read, so the source must not be this
    // tree or a part of it.
    Clear();
    if (source)
        AssignTree(source, proc);
}

void TQFTree::AssignTree(const TQFTree *source, const TAssignNodeProc &proc)
{
    if (source->AnnotationCount() > 0)
        AssignAnnotations(source->Annotations());
    for (const std::unique_ptr<TQFNode> &child : source->m_nodes)
        AppendCopy(child.get(), proc);
}

void TQFTree::AppendCopy(const TQFNode *source, const TAssignNodeProc &proc)
{
    // The copy's class comes from this tree's GetChildClass, not from the source node. The copy
    // joins its parent only after Clone is done, so the assign procedure sees a destination
    // without a parent, and sees children before the node that holds them.
    std::unique_ptr<TQFTree> copy = Clone(GetChildClass(source->Name()), source, proc);
    AddChild(std::unique_ptr<TQFNode>(static_cast<TQFNode *>(copy.release())));
}

void TQFTree::Merge(const TQFTree *source)
{
    if (!source)
        return;
    for (const std::unique_ptr<TQFNode> &child : source->m_nodes) {
        // A match is replaced whole, not merged further: "a" with children x and y, merged with an
        // "a" that has only z, ends up with z alone.
        if (TQFNode *target = FindNode(child->Name(), false))
            target->Assign(child.get());
        else
            AppendCopy(child.get(), {});
    }
}

TQFNode *TQFTree::FindNode(const QString &path, bool createMissingNodes)
{
    if (path.isEmpty())
        return nullptr;
    // The lock taken is that of the object the search starts from, not of the levels below, and it
    // is released before the caller uses the node.
    TTreeLockGuard guard(this);
    TQFTree *level = this;
    TQFNode *node = nullptr;
    for (const QStringView part : QStringView(path).tokenize(u'/')) {
        node = level->FindChildNamed(part);
        // Adding through the level lets its own GetChildClass choose the class. For "a/b/c" with
        // only "a" present, "b" and then "c" are made. An empty part, as in "a//b", fails the name
        // check in AddChild, and levels made before it stay.
        if (!node && createMissingNodes)
            node = level->AddChild(part.toString());
        if (!node)
            return nullptr;
        level = node;
    }
    return node;
}

QString TQFTree::GetPath() const
{
    return QString();
}

// Takes ownership of a node that has no parent yet. Names are not checked for duplicates; a lookup
// by name gives the first match. Growing the list moves only the owning pointers, so node
// addresses stay the same.
TQFNode *TQFTree::AddChild(std::unique_ptr<TQFNode> node)
{
    Assert(node != nullptr, SNoNode());
    Assert(node->m_parent == nullptr, SNodeInAList());
    node->m_parent = this;
    m_nodes.push_back(std::move(node));
    return m_nodes.back().get();
}

TQFNode *TQFTree::AddChild(const QString &name)
{
    return AddChild(name, Null());
}

TQFNode *TQFTree::AddChild(const QString &name, const QVariant &value)
{
    Assert(!name.isEmpty(), SEmptyName());
    // The value is stored before the node is attached, so a ValueChanged override finds no parent
    // at that moment.
    return AddChild(TQFNode::CreateNode(GetChildClass(name), name, value));
}

void TQFTree::RemoveChild(TQFNode *node)
{
    const int index = IndexOfChild(node);
    // Erasing destroys the node with its whole subtree; a node that is not a direct child is
    // ignored.
    if (index >= 0)
        m_nodes.erase(m_nodes.begin() + index);
}

void TQFTree::ClearChildren()
{
    // Taken out first: a node's destruction never sees a half-emptied list.
    std::vector<std::unique_ptr<TQFNode>> nodes;
    nodes.swap(m_nodes);
}

void TQFTree::DeleteNode(const QString &path)
{
    // FindNode is virtual: an empty path finds nothing on a tree but the node itself on a node,
    // which is then deleted.
    if (TQFNode *node = FindNode(path, false))
        node->Delete();
}

TQFNode *TQFTree::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount())
        throw EInvalidArgument(SIndexOutOfRange());
    return m_nodes[size_t(index)].get();
}

int TQFTree::IndexOfChild(const TQFNode *node) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].get() == node)
            return int(i);
    }
    return -1;
}

TQFNode *TQFTree::FindChildWhere(const std::function<bool(TQFNode *)> &test, bool recursively)
{
    // A child is tested before its descendants, and those before its next sibling: with a/b and a
    // later top-level "b", a recursive search for "b" gives a/b.
    for (const std::unique_ptr<TQFNode> &child : m_nodes) {
        if (test(child.get()))
            return child.get();
        if (recursively) {
            if (TQFNode *found = child->FindChildWhere(test, true))
                return found;
        }
    }
    return nullptr;
}

TQFNode *TQFTree::FindChildNamed(QStringView name) const
{
    for (const std::unique_ptr<TQFNode> &child : m_nodes) {
        // Compares the virtual GetName, so a node class that computes its name is found by that
        // name.
        if (TCaseInsEqualityComparer::Equals(QStringView(child->GetName()), name))
            return child.get();
    }
    return nullptr;
}

TQFNode *TQFTree::FindChild(const QString &name, bool createMissingNode, bool recursively)
{
    TQFNode *found = recursively
                         ? FindChildWhere(
                               [&](TQFNode *node) { return TCaseInsEqualityComparer::Equals(node->Name(), name); }, true)
                         : FindChildNamed(name);
    if (!found && createMissingNode)
        found = AddChild(name);
    return found;
}

TQFNode *TQFTree::ChildByName(const QString &name)
{
    TQFNode *node = FindChild(name, false, false);
    if (!node)
        throw EQFError(Format(TranslateText(SNodeNotFound()), {name}));
    return node;
}

TQFNode *TQFTree::FindChildByNameAndValue(const QString &name, const QVariant &value, bool recursively)
{
    return FindChildWhere(
        [&](TQFNode *node) {
            return TCaseInsEqualityComparer::Equals(node->Name(), name) && ValueTextMatches(node->Value(), value);
        },
        recursively);
}

TQFNode *TQFTree::FindChildByValue(const QVariant &value, bool recursively)
{
    return FindChildWhere([&](TQFNode *node) { return ValueTextMatches(node->Value(), value); }, recursively);
}

TQFNode *TQFTree::FindChildByPredicate(const TPredicate &predicate, bool recursively)
{
    Assert(bool(predicate), SNoPredicate());
    return FindChildWhere(predicate, recursively);
}

bool TQFTree::HasChild(const QString &name, bool recursively)
{
    return FindChild(name, false, recursively) != nullptr;
}

// Looks for the same object, not an equal one; the given pointer is compared but never followed.
bool TQFTree::HasChild(const TQFNode *child, bool recursively) const
{
    for (const std::unique_ptr<TQFNode> &node : m_nodes) {
        if (node.get() == child || (recursively && node->HasChild(child, true)))
            return true;
    }
    return false;
}

void TQFTree::EnumChildren(const TPredicate &predicate, const TNodeProc &proc)
{
    Assert(bool(predicate), SNoPredicate());
    // By index: a procedure that removes children ends the walk early, never in freed nodes.
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        TQFNode *node = m_nodes[i].get();
        if (predicate(node) && proc)
            proc(node);
    }
}

TQFNode *TQFTree::FindNode(const QStringList &paths)
{
    // The order of the list is the order of preference, and no nodes are created on the way.
    for (const QString &path : paths) {
        if (TQFNode *node = FindNode(path, false))
            return node;
    }
    return nullptr;
}

TQFNode *TQFTree::GetNode(const QString &path, bool createMissingNodes)
{
    TQFNode *node = FindNode(path, createMissingNodes);
    // With createMissingNodes set, an empty path on a tree still ends here, because there is no
    // name to create.
    if (!node)
        throw EQFError(Format(TranslateText(SNodeNotFound()), {path}));
    return node;
}

void TQFTree::Sort(const TCompareFunc &compareFunc)
{
    Assert(bool(compareFunc), SNoCompare());
    // Only this level is sorted. The function must order nodes consistently, as std::sort
    // requires; nodes keep their addresses, but their Index changes.
    std::sort(m_nodes.begin(), m_nodes.end(),
              [&](const std::unique_ptr<TQFNode> &a, const std::unique_ptr<TQFNode> &b) {
                  return compareFunc(a.get(), b.get()) < 0;
              });
}

int TQFTree::AddAnnotation(const QString &annotation)
{
    if (!m_annotations)
        m_annotations = std::make_unique<QStringList>();
    m_annotations->append(annotation);
    return int(m_annotations->size()) - 1;
}

QString TQFTree::GetAnnotation(int index) const
{
    if (index < 0 || index >= AnnotationCount())
        throw EListError(SListIndex().arg(index));
    return m_annotations->at(index);
}

void TQFTree::SetAnnotation(int index, const QString &value)
{
    if (!m_annotations)
        m_annotations = std::make_unique<QStringList>();
    // Replaces an existing line only; an index equal to the count does not append.
    if (index < 0 || index >= AnnotationCount())
        throw EListError(SListIndex().arg(index));
    (*m_annotations)[index] = value;
}

void TQFTree::AssignAnnotations(const QStringList &annotations)
{
    m_annotations = std::make_unique<QStringList>(annotations);
}

// ---------------------------------------------------------------------------------------
// TQFNode

TQFNode::TQFNode() : m_value(Null()) {}

TQFNode::TQFNode(const QString &name) : m_value(Null()), m_name(name) {}

TQFNode::TQFNode(const QString &name, const QVariant &value) : m_value(Null()), m_name(name)
{
    // During construction the hooks of TQFNode itself run, not those of a derived class.
    // CreateNode stores the value after construction and so reaches the overrides.
    SetValue(value);
}

TQFNode::~TQFNode() = default;

std::unique_ptr<TQFNode> TQFNode::CreateNode(TQFClass nodeClass, const QString &name, const QVariant &value)
{
    if (!nodeClass->InheritsFrom(TQFNode::StaticClass()))
        Assert(false, QString(SNotATree()).arg(nodeClass->ClassName()));
    std::unique_ptr<TQFNode> node(static_cast<TQFNode *>(nodeClass->NewInstance().release()));
    node->m_name = name;
    node->SetValue(value);
    // Called here, after name and value are set, so an override can rely on both; the value hooks
    // have already run by then.
    node->AfterConstruction();
    return node;
}

int TQFNode::Index() const
{
    return m_parent ? m_parent->IndexOfChild(this) : -1;
}

void TQFNode::Delete()
{
    // Destroys this object when it has a parent, so nothing of the node may be used afterwards. A
    // node without a parent is left alone.
    if (m_parent)
        m_parent->RemoveChild(this);
}

// The list is a snapshot that owns nothing: children may be added or removed while it is walked,
// but the pointer of a removed child is dead.
std::vector<TQFNode *> TQFNode::ToArray() const
{
    std::vector<TQFNode *> nodes;
    nodes.reserve(m_nodes.size());
    for (const std::unique_ptr<TQFNode> &node : m_nodes)
        nodes.push_back(node.get());
    return nodes;
}

QString TQFNode::GetName() const
{
    return m_name;
}

void TQFNode::SetValue(const QVariant &value)
{
    bool doIt = true;
    ValueChanging(m_value, value, doIt);
    if (!doIt)
        return;
    // Kept as a copy because the hook receives both values after the old one was overwritten.
    const QVariant oldValue = m_value;
    m_value = value;
    // A lock counts only once a type is set, so a locked node without one still gets its type from
    // the value.
    if (!IsDataTypeLocked())
        m_dataType = DataTypeForValue(m_value);
    // Equal values of different data types also count as a change. Under a lock the comparison
    // uses the locked type, so storing the same value again can notify too.
    if (DataTypeForValue(oldValue) != ValueDataType() || !SameValues(oldValue, m_value))
        ValueChanged(oldValue, m_value);
}

// ValueChanging is not asked, so nulling cannot be refused, and the data type stays. Without the
// force flag a node that is already null does nothing.
void TQFNode::SetToNull(bool forceChangeNotification)
{
    if (!forceChangeNotification && IsNull())
        return;
    const QVariant oldValue = m_value;
    m_value = Null();
    ValueChanged(oldValue, m_value);
}

void TQFNode::AssignValue(const TQFNode *source)
{
    if (source)
        SetValue(source->Value());
    else
        SetToNull(false);
}

bool TQFNode::IsNull() const
{
    return VarIsNull(m_value);
}

bool TQFNode::EqualsNode(const TQFNode *node) const
{
    // Names are compared with their case here, unlike in the lookups; children, data type and
    // attributes play no part.
    if (!node || m_name != node->m_name)
        return false;
    return EqualsValue(node->m_value);
}

bool TQFNode::EqualsValue(const QVariant &value) const
{
    if (VarIsNull(m_value) && VarIsNull(value))
        return true;
    return VarSameValue(m_value, value);
}

TQFDataType *TQFNode::ValueDataType() const
{
    // The type is worked out on first need and kept, which is why the field is mutable.
    if (!m_dataType)
        m_dataType = DataTypeForValue(m_value);
    return m_dataType;
}

TQFDataType *TQFNode::GetDataType() const
{
    return ValueDataType();
}

void TQFNode::SetDataType(TQFDataType *dataType)
{
    // The type is set first, so a ValueChanged override already sees the new one. A lock does not
    // prevent this call.
    m_dataType = dataType;
    SetToNull(false);
}

int TQFNode::LockDataType()
{
    // Locks are counted, so nested guards release the type only when the outermost one ends.
    return ++m_dataTypeLockCount;
}

int TQFNode::UnlockDataType()
{
    return --m_dataTypeLockCount;
}

bool TQFNode::GetEmptyAsNull() const
{
    return GetDataType()->GetDefaultEmptyAsNull();
}

bool TQFNode::IsMultiLineWithNLValue() const
{
    // In YAML "|" marks a block that keeps its line breaks and ">" one that folds them. Without a
    // marker only "\r\n" in a string counts, not a lone "\n".
    return m_valueAttributes.contains(u'|')
           || (m_value.typeId() == QMetaType::QString && m_value.toString().contains(QStringLiteral("\r\n")));
}

bool TQFNode::IsMultiLineValue() const
{
    return IsMultiLineWithNLValue() || m_valueAttributes.contains(u'>');
}

TQFTree *TQFNode::GetRoot()
{
    return m_parent ? m_parent->GetRoot() : this;
}

void TQFNode::Clear()
{
    // Name and value are emptied without calling the hooks; parent, data type, attributes and
    // annotations stay.
    ClearChildren();
    m_name.clear();
    m_value = QVariant();
}

void TQFNode::Assign(const TQFTree *source, const TAssignNodeProc &proc)
{
    // This calls the node's own Clear, so the name is gone until it is copied below. With a plain
    // tree as source only children and annotations come over, and the procedure is not called.
    TQFTree::Assign(source, proc);
    const auto *sourceNode = dynamic_cast<const TQFNode *>(source);
    if (!sourceNode)
        return;
    m_name = sourceNode->m_name;
    SetDataType(sourceNode->ValueDataType());
    {
        // SetValue would otherwise derive the type from the value and lose the one just copied
        // from the source.
        TQFDataTypeLockGuard lock(this);
        AssignValue(sourceNode);
    }
    m_valueAttributes = sourceNode->m_valueAttributes;
    if (proc)
        proc(sourceNode, this);
}

TQFNode *TQFNode::FindNode(const QString &path, bool createMissingNodes)
{
    // An empty path means the node itself, whereas on a tree it finds nothing.
    if (path.isEmpty())
        return this;
    return TQFTree::FindNode(path, createMissingNodes);
}

QString TQFNode::GetPath() const
{
    // Goes up parent by parent until a tree, whose path is empty, or a node without a parent ends
    // it.
    return ConcatWithSeparator(m_parent ? m_parent->GetPath() : QString(), QStringLiteral("/"), GetName());
}

// Accepts every value, since the flag arrives as true and is left alone.
void TQFNode::ValueChanging(const QVariant &, const QVariant &, bool &) {}

void TQFNode::ValueChanged(const QVariant &, const QVariant &) {}

// ---------------------------------------------------------------------------------------
// TQFPersistentTree

void TQFPersistentTree::Assign(const TQFTree *source, const TAssignNodeProc &proc)
{
    TQFTree::Assign(source, proc);
    // A source that is no persistent tree, or none at all, leaves this tree's own persistent name
    // in place although its content was replaced.
    if (const auto *persistent = dynamic_cast<const TQFPersistentTree *>(source))
        m_persistentName = persistent->m_persistentName;
}
