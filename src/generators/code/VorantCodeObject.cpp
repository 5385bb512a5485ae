/*
 * Keeps a source file as a tree of owned objects, each with a start and end position in the text,
 * and reads and writes that tree. An edit does not visit the objects it shifts: Move notes it in a
 * list at the root, and an object applies the entries it has not seen when its positions are next
 * used. Entries are matched against the current owners and locks, so code that changes either must
 * catch up first. Reading tries a list of classes at the reader's place through replaceable class
 * operations, registered at the end. Links refer to an object by name and look it up on demand.
 */
#include "VorantCodeObject.h"

#include "VorantCodeModule.h"
#include "VorantCodeProject.h"

#include "SysUtils.h"

#include <algorithm>

namespace {

// CompareText ignores case, so "Foo" and "foo" compare equal; the stable sorts below then keep
// them in their present order.
int CompareNames(TVorantCodeObject *a, TVorantCodeObject *b)
{
    return CompareText(a->Name(), b->Name());
}

// Moves one position if it lies behind the origin. With origin offset 10 and delta offset 3,
// offset 11 becomes 14, offset 9 stays, and offset 10 becomes 13 only with moveOrigin.
void Shift(TVorantTextPos &position, const TVorantTextPos &origin, const TVorantTextPos &delta, bool moveOrigin)
{
    // Offset 0 stays where it is, even when the origin is 0 and moveOrigin is set.
    if (position.Offset == 0)
        return;
    if (position.Offset > origin.Offset || (moveOrigin && position.Offset == origin.Offset)) {
        position.Column += delta.Column;
        position.Line += delta.Line;
        position.Offset += delta.Offset;
    }
}

} // namespace

TVorantCodeIdentifierMethod &VorantCodeIdentifier()
{
    // A function-local static is made on the first call, so classes can register from other static
    // initialisers without depending on their order. The three functions below work the same way.
    static TVorantCodeIdentifierMethod method;
    return method;
}

TVorantCodeIsIdentifierMethod &VorantCodeIsIdentifier()
{
    static TVorantCodeIsIdentifierMethod method;
    return method;
}

TVorantCodeTestIdentifierMethod &VorantCodeTestIdentifier()
{
    static TVorantCodeTestIdentifierMethod method;
    return method;
}

TVorantCodeTestInstanceMethod &VorantCodeTestInstance()
{
    static TVorantCodeTestInstanceMethod method;
    return method;
}

// ---------------------------------------------------------------------------------------
// TVorantCodeObject

TVorantCodeObject::TVorantCodeObject(const TInstanceArg &owner)
{
    // The object joins its owner before the derived constructors have run, so whatever the owner
    // does on this change sees only the base part. An owner of another type, or none, leaves the
    // object a root.
    if (auto *ownerObject = qobject_cast<TVorantCodeObject *>(owner.Object))
        ownerObject->AddChild(this);
}

TVorantCodeObject::~TVorantCodeObject()
{
    // The children go first, while this object can still be reached as their owner. The derived
    // parts of this object are already gone here.
    FreeChildren();
    // No catching up, since the positions die with the object.
    if (m_owner)
        m_owner->TakeOut(this, false);
}

// Copies the name and the positions, not the children. A source that is no code object is left to
// TPersistent.
void TVorantCodeObject::Assign(const TPersistent *source)
{
    const auto *other = qobject_cast<const TVorantCodeObject *>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    SetName(other->Name());
    SetStartPos(other->StartPos());
    SetEndPos(other->EndPos());
}

TVorantTextPos TVorantCodeObject::StartPos() const
{
    CatchUp();
    return m_startPos;
}

TVorantTextPos TVorantCodeObject::EndPos() const
{
    CatchUp();
    return m_endPos;
}

void TVorantCodeObject::SetStartPos(const TVorantTextPos &position)
{
    // Moves noted earlier must be applied to the old value first; otherwise the next look would
    // shift the new position by them as well.
    CatchUp();
    m_startPos = position;
}

void TVorantCodeObject::SetEndPos(const TVorantTextPos &position)
{
    CatchUp();
    m_endPos = position;
}

TVorantCodeModule *TVorantCodeObject::Module() const
{
    // The walk up ends at a module, which overrides this to return itself; a tree without one
    // gives nil.
    return m_owner ? m_owner->Module() : nullptr;
}

TVorantCodeProject *TVorantCodeObject::Project() const
{
    const TVorantCodeModule *module = Module();
    return module ? qobject_cast<TVorantCodeProject *>(module->Owner()) : nullptr;
}

QString TVorantCodeObject::AsString()
{
    TVorantCodeWriter writer;
    WriteText(writer);
    return writer.Text();
}

void TVorantCodeObject::SetAsString(const QString &text)
{
    TVorantCodeReader reader(text);
    Read(reader);
}

int TVorantCodeObject::AddChild(TVorantCodeObject *child)
{
    if (!child)
        return -1;
    // In TakeIn a negative index means append, so the new child is the last one and its index is
    // the size less one.
    TakeIn(child, -1);
    return int(m_objects.size()) - 1;
}

void TVorantCodeObject::InsertChild(int index, TVorantCodeObject *child)
{
    // A negative index is raised to 0 because TakeIn would take it as append. One past the end is
    // lowered there: with 3 children, 9 becomes 3.
    if (child)
        TakeIn(child, qMax(index, 0));
}

void TVorantCodeObject::TakeIn(TVorantCodeObject *child, int index)
{
    // The old owner lets go first, so the child never stands in two lists and its moves there are
    // applied while it still belongs to that tree.
    if (child->m_owner && child->m_owner != this)
        child->m_owner->RemoveChild(child);
    // A tree that joins takes its own moves first; from now on the root's are its own.
    child->CatchUpTree();
    child->m_moves.reset();
    child->m_owner = this;
    if (index < 0)
        m_objects.append(child);
    else
        m_objects.insert(qMin(index, int(m_objects.size())), child);
    // Moves already noted at the new root were made before the child came, so the whole subtree
    // counts them as seen. With 4 noted moves, it starts at the fifth.
    const TMoves *moves = NotedMoves();
    child->MarkMovesSeen(moves ? moves->size() : 0);
    Changed();
}

void TVorantCodeObject::RemoveChild(TVorantCodeObject *child)
{
    TakeOut(child, true);
}

// Takes the child out of the list without freeing it. The destructor passes catchUp as false,
// RemoveChild as true, because only a child that lives on needs its positions.
void TVorantCodeObject::TakeOut(TVorantCodeObject *child, bool catchUp)
{
    // The child FreeChildren is freeing is out of the list already: no search for it.
    if (child == m_freeingChild)
        return;
    const qsizetype index = m_objects.lastIndexOf(child);
    if (index < 0)
        return;
    // Must come before the owner is cleared: the moves are found at the root, which is reached
    // through the owner.
    if (catchUp)
        child->CatchUpTree();
    m_objects.removeAt(index);
    child->m_owner = nullptr;
    // The child is a root now, with no moves of its own yet.
    if (catchUp)
        child->MarkMovesSeen(0);
    Changed();
}

void TVorantCodeObject::DeleteChild(TVorantCodeObject *child)
{
    if (!child)
        return;
    child->Delete();
    delete child;
}

void TVorantCodeObject::Changed()
{
    // Tells this object first, then each owner up to the root.
    for (TVorantCodeObject *object = this; object; object = object->m_owner)
        object->NotifyChanged();
}

void TVorantCodeObject::Clear()
{
    // The hook runs while the children still exist.
    ClearHook();
    FreeChildren();
}

void TVorantCodeObject::FreeChildren()
{
    // The child still knows its owner while it is freed, so that it can leave the owner's
    // indexes; it is out of the children already.
    TVorantCodeObject *const outer = m_freeingChild;
    // Takes from the end, so the rest of the list need not shift. The list is read afresh each
    // round, which allows for a child's destructor changing it.
    while (!m_objects.isEmpty()) {
        m_freeingChild = m_objects.takeLast();
        delete m_freeingChild;
    }
    // Puts back the earlier value, so a nested call does not make an outer one forget the child it
    // is freeing.
    m_freeingChild = outer;
}

TVorantCodeObject *TVorantCodeObject::Find(const QString &name) const
{
    for (TVorantCodeObject *child : m_objects) {
        if (SameText(child->Name(), name))
            return child;
    }
    return nullptr;
}

TVorantCodeObject *TVorantCodeObject::FindFirst(TVorantCodeObjectClass aClass) const
{
    // Matches the exact class, not descendants: asking for TVorantCodeSection does not find a
    // TVorantCodeInterfaceSection.
    const auto found = std::find_if(m_objects.cbegin(), m_objects.cend(),
                                    [aClass](const TVorantCodeObject *child) { return child->metaObject() == aClass; });
    return found == m_objects.cend() ? nullptr : *found;
}

TVorantCodeObject *TVorantCodeObject::FindLast(TVorantCodeObjectClass aClass) const
{
    const auto found = std::find_if(m_objects.crbegin(), m_objects.crend(),
                                    [aClass](const TVorantCodeObject *child) { return child->metaObject() == aClass; });
    return found == m_objects.crend() ? nullptr : *found;
}

QString TVorantCodeObject::Identifier(TVorantCodeObjectClass aClass)
{
    return VorantCodeIdentifier()(aClass);
}

bool TVorantCodeObject::IsIdentifier(TVorantCodeObjectClass aClass, const QString &text)
{
    return VorantCodeIsIdentifier()(aClass, text);
}

bool TVorantCodeObject::TestIdentifier(TVorantCodeObjectClass aClass, TVorantCodeReader &reader)
{
    return VorantCodeTestIdentifier()(aClass, reader);
}

bool TVorantCodeObject::TestInstance(TVorantCodeObjectClass aClass, TVorantCodeReader &reader, QString &name)
{
    return VorantCodeTestInstance()(aClass, reader, name);
}

bool TVorantCodeObject::AtIdentifier(TVorantCodeObjectClass aClass, TVorantCodeReader &reader)
{
    const TVorantTextPos start = reader.Position();
    const bool found = TestIdentifier(aClass, reader);
    // The test consumes what it reads; setting the position back turns it into a mere look ahead.
    reader.SetPosition(start);
    return found;
}

bool TVorantCodeObject::AtInstance(TVorantCodeObjectClass aClass, TVorantCodeReader &reader)
{
    QString name;
    return AtInstance(aClass, reader, name);
}

bool TVorantCodeObject::AtInstance(TVorantCodeObjectClass aClass, TVorantCodeReader &reader, QString &name)
{
    const TVorantTextPos start = reader.Position();
    bool found = false;
    try {
        found = TestInstance(aClass, reader, name);
    } catch (...) {
        // A failed test also leaves the reader where it was, so the error handler finds it at the
        // start of the object.
        reader.SetPosition(start);
        throw;
    }
    reader.SetPosition(start);
    return found;
}

TVorantCodeObject *TVorantCodeObject::CreateObject(TVorantCodeObjectClass aClass, TVorantCodeObject *owner)
{
    // The owner goes in through the constructor, so a code object is already its child on return.
    // Anything else that was made is freed and nil returned.
    QObject *made = ConstructClass(aClass, TInstanceArg(owner));
    auto *object = qobject_cast<TVorantCodeObject *>(made);
    if (!object)
        delete made;
    return object;
}

void TVorantCodeObject::Read(TVorantCodeReader &reader)
{
    CatchUp();
    m_startPos = reader.Position();
    ReadContent(reader);
    m_endPos = reader.Position();
}

void TVorantCodeObject::Write(TVorantCodeWriter &writer)
{
    CatchUp();
    if (IsEmpty()) {
        // An empty object writes not even the margin, and its start and end fall on the same
        // place.
        m_startPos = writer.Position();
    } else {
        writer.WriteMargin();
        // Taken after the margin, so the indentation does not belong to the object.
        m_startPos = writer.Position();
        WriteContent(writer);
    }
    m_endPos = writer.Position();
}

void TVorantCodeObject::ReadContent(TVorantCodeReader &) {}

void TVorantCodeObject::WriteContent(TVorantCodeWriter &) {}

void TVorantCodeObject::ReadObjects(TVorantCodeReader &reader, const TVorantCodeObjectClasses &classes)
{
    while (!reader.Finished()) {
        const TVorantTextPos before = reader.Position();
        reader.SkipBlanks();
        // The first class that recognises the text wins, so the order of the list decides between
        // classes that would both accept it.
        const auto found = std::find_if(classes.cbegin(), classes.cend(),
                                        [&reader](TVorantCodeObjectClass aClass) { return AtInstance(aClass, reader); });
        if (found == classes.cend()) {
            // Gives back the blanks too, so the caller continues exactly behind the last object
            // read.
            reader.SetPosition(before);
            return;
        }
        TVorantCodeObject *child = CreateObject(*found, this);
        if (!child)
            return;
        child->Read(reader);
        // A recognised object that reads nothing would be recognised again forever.
        if (reader.Position().Offset == before.Offset)
            return;
    }
}

void TVorantCodeObject::WriteObjects(TVorantCodeWriter &writer)
{
    // Runs over a copy of the list, so a child may add or reorder siblings meanwhile. It must not
    // free a later one, whose pointer the copy still holds. Fixup, Organize and Reset below do the
    // same.
    for (TVorantCodeObject *child : TVorantCodeObjectList(m_objects))
        child->Write(writer);
}

void TVorantCodeObject::Fixup()
{
    for (TVorantCodeObject *child : TVorantCodeObjectList(m_objects))
        child->Fixup();
}

void TVorantCodeObject::Organize()
{
    for (TVorantCodeObject *child : TVorantCodeObjectList(m_objects))
        child->Organize();
}

void TVorantCodeObject::Reset()
{
    for (TVorantCodeObject *child : TVorantCodeObjectList(m_objects))
        child->Reset();
}

void TVorantCodeObject::Sort()
{
    SortChildren(nullptr);
}

void TVorantCodeObject::SortList(TVorantCodeObjectList &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](TVorantCodeObject *a, TVorantCodeObject *b) { return CompareNames(a, b) < 0; });
}

void TVorantCodeObject::SortChildren(const TVorantCodeCompare &compare)
{
    if (!compare) {
        SortList(m_objects);
        return;
    }
    std::stable_sort(m_objects.begin(), m_objects.end(),
                     [&compare](TVorantCodeObject *a, TVorantCodeObject *b) { return compare(a, b) < 0; });
}

void TVorantCodeObject::Lock()
{
    // The moves made so far reached the object; those made while it is locked will not.
    CatchUp();
    // The children come before this object's own count: each catches up in its own Lock, and a
    // lock already set here would make it skip the moves made before.
    for (TVorantCodeObject *child : m_objects)
        child->Lock();
    ++m_lockCount;
}

void TVorantCodeObject::Unlock()
{
    // Done while still locked, so moves made from above during the lock are counted as seen but
    // not applied. The children are unlocked before the count drops for the same reason.
    CatchUp();
    if (!IsLocked())
        return;
    for (TVorantCodeObject *child : m_objects)
        child->Unlock();
    --m_lockCount;
}

// Only notes the move, so its cost is the walk to the root, however many objects lie below. On a
// locked object it does nothing.
void TVorantCodeObject::Move(const TVorantTextPos &origin, const TVorantTextPos &delta, bool moveOrigin)
{
    if (IsLocked())
        return;
    auto *root = const_cast<TVorantCodeObject *>(Root());
    if (!root->m_moves)
        root->m_moves = std::make_unique<TMoves>();
    root->m_moves->push_back(TMove{this, origin, delta, moveOrigin});
}

const TVorantCodeObject *TVorantCodeObject::Root() const
{
    const TVorantCodeObject *root = this;
    while (root->m_owner)
        root = root->m_owner;
    return root;
}

const TVorantCodeObject::TMoves *TVorantCodeObject::NotedMoves() const
{
    return Root()->m_moves.get();
}

void TVorantCodeObject::CatchUp() const
{
    const TMoves *moves = NotedMoves();
    if (!moves || m_movesSeen >= moves->size())
        return;
    // Applies the unseen moves in the order they were made, since each origin refers to the text
    // as it was then. With 5 noted and 3 seen, entries 3 and 4 are applied. The count is an index
    // into the list, so entries must not be removed from its front.
    for (std::size_t i = m_movesSeen; i < moves->size(); ++i) {
        const TMove &move = (*moves)[i];
        if (IsReachedFrom(move.Target)) {
            Shift(m_startPos, move.Origin, move.Delta, move.MoveOrigin);
            Shift(m_endPos, move.Origin, move.Delta, move.MoveOrigin);
        }
    }
    m_movesSeen = moves->size();
}

// True when target is this object or one of its owners and no lock lies on the way, target
// included. A lock above target does not matter.
bool TVorantCodeObject::IsReachedFrom(const TVorantCodeObject *target) const
{
    // A move stops at a locked object, the one it was made on included.
    for (const TVorantCodeObject *object = this; object; object = object->m_owner) {
        if (object->IsLocked())
            return false;
        if (object == target)
            return true;
    }
    return false;
}

void TVorantCodeObject::CatchUpTree() const
{
    CatchUp();
    for (const TVorantCodeObject *child : m_objects)
        child->CatchUpTree();
}

void TVorantCodeObject::MarkMovesSeen(std::size_t count) const
{
    m_movesSeen = count;
    for (const TVorantCodeObject *child : m_objects)
        child->MarkMovesSeen(count);
}

bool TVorantCodeObject::FindNearestObjects(const TVorantCodeObjectList &list, TVorantCodeObject *instance,
                                           const TVorantCodeCompare &compare, const TVorantCodeFilter &filter,
                                           TVorantCodeObject *&prior, TVorantCodeObject *&next)
{
    // Sorts a copy of the list and takes the neighbours of instance; the list itself stays as it
    // is. For B and D with instance C, prior is B and next is D.
    prior = nullptr;
    next = nullptr;
    TVorantCodeObjectList candidates;
    for (TVorantCodeObject *object : list) {
        if (!filter || filter(object))
            candidates.append(object);
    }
    // The instance needs a place even when it is new or the filter drops it. Appended last, it
    // lands behind the objects that compare equal to it.
    if (!candidates.contains(instance))
        candidates.append(instance);
    const TVorantCodeCompare &order = compare ? compare : TVorantCodeCompare(CompareNames);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&order](TVorantCodeObject *a, TVorantCodeObject *b) { return order(a, b) < 0; });
    const qsizetype index = candidates.indexOf(instance);
    if (index > 0)
        prior = candidates.at(index - 1);
    if (index + 1 < candidates.size())
        next = candidates.at(index + 1);
    return prior || next;
}

// ---------------------------------------------------------------------------------------
// TVorantCodeObjectLink

TVorantCodeObjectLink::TVorantCodeObjectLink(TVorantCodeObject *owner) : m_owner(owner) {}

TVorantCodeObjectLink::~TVorantCodeObjectLink() = default;

TVorantCodeModule *TVorantCodeObjectLink::Module() const
{
    return m_owner ? m_owner->Module() : nullptr;
}

TVorantCodeObject *TVorantCodeObjectLink::Instance()
{
    // While nothing is found the name stays, so each call looks again; the target may be declared
    // later.
    if (!m_instance && !m_name.isEmpty())
        Resolve();
    return m_instance.data();
}

void TVorantCodeObjectLink::SetInstance(TVorantCodeObject *instance)
{
    if (instance != m_instance.data())
        SetLinkInstance(instance);
    // Without this the next Instance call would look the old name up and link again.
    if (!instance)
        m_name.clear();
}

QString TVorantCodeObjectLink::Name() const
{
    // The linked object's own name comes first, so the link follows a rename.
    return m_instance ? m_instance->Name() : m_name;
}

void TVorantCodeObjectLink::SetName(const QString &name)
{
    // A name that differs only in case keeps the link; any other one drops it, and the next
    // Instance call looks for the new name.
    if (!SameText(name, Name()) && m_instance)
        SetLinkInstance(nullptr);
    m_name = name;
}

void TVorantCodeObjectLink::Resolve()
{
    if (TVorantCodeObject *target = FindLinkTarget(m_name))
        SetLinkInstance(target);
}

void TVorantCodeObjectLink::SetLinkInstance(TVorantCodeObject *instance)
{
    if (m_instance) {
        // Called while m_instance still points to the old object, so an override can reach it.
        // When that object has already been freed there is no call.
        LinkDetached();
        m_instance = nullptr;
    }
    m_instance = instance;
    if (instance) {
        // The name stays known when the linked object is freed.
        m_name = instance->Name();
        LinkAttached();
    }
}

TVorantCodeObject *TVorantCodeObjectLink::FindLinkTarget(const QString &) const
{
    return nullptr;
}

TVorantCodeObject *TVorantCodeTypeLink::FindLinkTarget(const QString &name) const
{
    // Searches the types of the module the link's owner stands in; without a module nothing is
    // found.
    const TVorantCodeModule *module = Module();
    return module ? module->FindType(name) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Registration

void VorantCodeRegisterObjectClasses()
{
    const TClass base = &TVorantCodeObject::staticMetaObject;
    RegisterClass<TVorantCodeObject>();
    // The base answers build on each other: TestInstance asks TestIdentifier, which reads one
    // token and asks IsIdentifier, which compares it with Identifier in any case. Each passes on
    // the class it was asked about, not the base, so an override of one step also takes effect in
    // the steps that use it.
    VorantCodeIdentifier().Override(base, [](TClass) { return QString(); });
    VorantCodeIsIdentifier().Override(base, [](TClass aClass, const QString &text) {
        return SameText(text, TVorantCodeObject::Identifier(aClass));
    });
    VorantCodeTestIdentifier().Override(base, [](TClass aClass, TVorantCodeReader &reader) {
        return TVorantCodeObject::IsIdentifier(aClass, reader.ReadToken());
    });
    VorantCodeTestInstance().Override(base, [](TClass aClass, TVorantCodeReader &reader, QString &name) {
        // Cleared first, so the caller does not keep a name from an earlier test; this base answer
        // finds none.
        name.clear();
        return TVorantCodeObject::TestIdentifier(aClass, reader);
    });
}
