#pragma once

// The tree of the source-code model: every code object knows its owner, owns its children,
// remembers where its text began and ended, and reads itself from a code reader and
// writes itself to a code writer. Class-level operations (the keyword that opens an object
// of a class, the test whether the text at the reader starts one) are class methods of
// the class registry, and objects are made by their class's registered constructor.

#include "VorantCodeReader.h"

#include "Classes.h"
#include "ClassRegistry.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TVorantCodeModule;
class TVorantCodeObject;
class TVorantCodeProject;

// The class of a code object: its meta-object.
using TVorantCodeObjectClass = TClass;
using TVorantCodeObjectClasses = QList<TVorantCodeObjectClass>;
using TVorantCodeObjectList = QList<TVorantCodeObject *>;

// The class operations of code objects.
using TVorantCodeIdentifierMethod = TClassMethod<QString(TClass)>;
using TVorantCodeIsIdentifierMethod = TClassMethod<bool(TClass, const QString &)>;
using TVorantCodeTestIdentifierMethod = TClassMethod<bool(TClass, TVorantCodeReader &)>;
using TVorantCodeTestInstanceMethod = TClassMethod<bool(TClass, TVorantCodeReader &, QString &)>;
// The keyword that opens an object of the class; empty in the base.
TVorantCodeIdentifierMethod &VorantCodeIdentifier();
// Whether a text is that keyword (any case).
TVorantCodeIsIdentifierMethod &VorantCodeIsIdentifier();
// Reads one token and answers whether it is the keyword.
TVorantCodeTestIdentifierMethod &VorantCodeTestIdentifier();
// Reads as far as needed to tell whether an object of the class starts at the reader,
// giving its name when it knows one.
TVorantCodeTestInstanceMethod &VorantCodeTestInstance();

// Orders two code objects (<0, 0, >0) and picks code objects out of a list.
using TVorantCodeCompare = std::function<int(TVorantCodeObject *, TVorantCodeObject *)>;
using TVorantCodeFilter = std::function<bool(TVorantCodeObject *)>;

// The common base of the source-code model's objects. An object made with an owner joins
// the owner's children and is freed by it; freeing an object frees its children and takes
// it out of its owner's children. There is no QObject parent: the child list owns.
class TVorantCodeObject : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)

public:
    // The argument's object, when it is a code object, becomes the owner.
    explicit TVorantCodeObject(const TInstanceArg &owner = {});
    ~TVorantCodeObject() override;

    // Name and text positions from any code object.
    void Assign(const TPersistent *source) override;

    virtual QString Name() const { return m_name; }
    virtual void SetName(const QString &name) { m_name = name; }
    TVorantCodeObject *Owner() const { return m_owner; }
    int ObjectCount() const { return int(m_objects.size()); }
    TVorantCodeObject *Objects(int index) const { return m_objects.at(index); }
    const TVorantCodeObjectList &ObjectList() const { return m_objects; }

    TVorantTextPos StartPos() const;
    TVorantTextPos EndPos() const;
    void SetStartPos(const TVorantTextPos &position);
    void SetEndPos(const TVorantTextPos &position);
    // An object without text writes nothing but its position.
    virtual bool IsEmpty() const { return false; }
    // Read or written at a place: its start offset is not 0.
    bool IsFiled() const { return StartPos().Offset != 0; }
    // The unit the object stands in: its owner's; nil outside a unit.
    virtual TVorantCodeModule *Module() const;
    // The project of the object's unit; nil outside a project.
    TVorantCodeProject *Project() const;

    // The object written alone; assigning a text reads the object from it.
    QString AsString();
    void SetAsString(const QString &text);

    // Appends the child and becomes its owner; nil is ignored (-1).
    int AddChild(TVorantCodeObject *child);
    void InsertChild(int index, TVorantCodeObject *child);
    // Takes the child out of the children without freeing it.
    void RemoveChild(TVorantCodeObject *child);
    // Runs the child's Delete, then frees it; nil is ignored.
    void DeleteChild(TVorantCodeObject *child);
    // NotifyChanged here and up to the root.
    void Changed();
    // ClearHook, then frees every child.
    void Clear();
    // The first child of that name (any case).
    TVorantCodeObject *Find(const QString &name) const;
    // The first or last child of exactly that class.
    TVorantCodeObject *FindFirst(TVorantCodeObjectClass aClass) const;
    TVorantCodeObject *FindLast(TVorantCodeObjectClass aClass) const;

    // Class operations through the class methods above.
    static QString Identifier(TVorantCodeObjectClass aClass);
    static bool IsIdentifier(TVorantCodeObjectClass aClass, const QString &text);
    static bool TestIdentifier(TVorantCodeObjectClass aClass, TVorantCodeReader &reader);
    static bool TestInstance(TVorantCodeObjectClass aClass, TVorantCodeReader &reader, QString &name);
    // The tests with the reader put back where it was: the text is only looked at.
    static bool AtIdentifier(TVorantCodeObjectClass aClass, TVorantCodeReader &reader);
    static bool AtInstance(TVorantCodeObjectClass aClass, TVorantCodeReader &reader);
    static bool AtInstance(TVorantCodeObjectClass aClass, TVorantCodeReader &reader, QString &name);
    // A new object of the class by its registered constructor, owned by owner.
    static TVorantCodeObject *CreateObject(TVorantCodeObjectClass aClass, TVorantCodeObject *owner);

    // StartPos, ReadContent, EndPos.
    void Read(TVorantCodeReader &reader);
    // The margin, StartPos, WriteContent and EndPos; only the positions for an empty object.
    void Write(TVorantCodeWriter &writer);
    virtual void WriteText(TVorantCodeWriter &writer) { Write(writer); }
    // Reads children while one of the classes, tried in order, recognises the text.
    void ReadObjects(TVorantCodeReader &reader, const TVorantCodeObjectClasses &classes);
    void WriteObjects(TVorantCodeWriter &writer);

    // Run on every child: Fixup resolves links after reading, Organize puts objects in
    // order, Reset drops what was read.
    virtual void Fixup();
    virtual void Organize();
    virtual void Reset();
    // Orders the children by name (any case).
    virtual void Sort();
    static void SortList(TVorantCodeObjectList &list);
    // Run before the object is deleted from its owner: subclasses drop what depends on it.
    virtual void Delete() {}

    // A locked object, with its children, keeps its positions when text moves.
    void Lock();
    void Unlock();
    bool IsLocked() const { return m_lockCount > 0; }
    // Shifts the positions that lie behind origin (at origin too with moveOrigin) by delta,
    // here and in every child. An edit of a large unit moves every object behind it, many
    // times over: the move is noted at the root of the tree, and each object takes the
    // moves noted since it last looked when its positions are next asked for or set.
    virtual void Move(const TVorantTextPos &origin, const TVorantTextPos &delta, bool moveOrigin);

    // The objects of the list just before and after instance in the order of compare (by
    // name without one), among those that pass the filter; True when either exists.
    static bool FindNearestObjects(const TVorantCodeObjectList &list, TVorantCodeObject *instance,
                                   const TVorantCodeCompare &compare, const TVorantCodeFilter &filter,
                                   TVorantCodeObject *&prior, TVorantCodeObject *&next);

protected:
    virtual void NotifyChanged() {}
    virtual void ClearHook() {}
    virtual void ReadContent(TVorantCodeReader &reader);
    virtual void WriteContent(TVorantCodeWriter &writer);
    // Frees every child; subclasses whose children call back into them run it first.
    void FreeChildren();
    // Orders the children by compare, by name (any case) without one.
    void SortChildren(const TVorantCodeCompare &compare);

private:
    // A move noted at the root, for the object it was made on and its children.
    struct TMove
    {
        const TVorantCodeObject *Target;
        TVorantTextPos Origin;
        TVorantTextPos Delta;
        bool MoveOrigin;
    };
    using TMoves = std::vector<TMove>;

    const TVorantCodeObject *Root() const;
    // The moves noted at the root of the tree; nil when none was made.
    const TMoves *NotedMoves() const;
    // Applies the moves noted since the object last looked that reached it: those made on
    // itself or an owner with nothing locked in between.
    void CatchUp() const;
    bool IsReachedFrom(const TVorantCodeObject *target) const;
    // CatchUp here and in every child; then every one counts the root's moves as seen.
    void CatchUpTree() const;
    void MarkMovesSeen(std::size_t count) const;
    // Makes the child this object's, at the index (appended when negative).
    void TakeIn(TVorantCodeObject *child, int index);
    // Takes the child out of the children; a child that is being freed needs no catching up.
    void TakeOut(TVorantCodeObject *child, bool catchUp);

    mutable TVorantTextPos m_endPos{0, 0, 0};
    TVorantCodeObject *m_freeingChild = nullptr;
    int m_lockCount = 0;
    QString m_name;
    TVorantCodeObjectList m_objects;
    TVorantCodeObject *m_owner = nullptr;
    mutable TVorantTextPos m_startPos{0, 0, 0};
    // At the root: the moves made in the tree. In every object: how many of its root's
    // moves it has taken.
    std::unique_ptr<TMoves> m_moves;
    mutable std::size_t m_movesSeen = 0;
};

// A link by name from a code object to another code object. The target is looked up on
// first use; a target that is freed is forgotten, its name kept.
class TVorantCodeObjectLink
{
public:
    explicit TVorantCodeObjectLink(TVorantCodeObject *owner);
    virtual ~TVorantCodeObjectLink();
    TVorantCodeObjectLink(const TVorantCodeObjectLink &) = delete;
    TVorantCodeObjectLink &operator=(const TVorantCodeObjectLink &) = delete;

    TVorantCodeObject *Owner() const { return m_owner; }
    TVorantCodeModule *Module() const;
    // The linked object, looked up by the stored name when none is linked.
    TVorantCodeObject *Instance();
    // Linking nil clears the name too.
    void SetInstance(TVorantCodeObject *instance);
    // The linked object's name, else the stored one.
    QString Name() const;
    // A different name (any case) drops the linked object; the name is kept in every case.
    void SetName(const QString &name);
    // Looks the target up by the stored name.
    void Resolve();
    // The object linked now, without a look-up.
    TVorantCodeObject *LinkedInstance() const { return m_instance.data(); }

protected:
    // Detaches the old object, keeps the new one and attaches it.
    virtual void SetLinkInstance(TVorantCodeObject *instance);
    virtual void LinkAttached() {}
    virtual void LinkDetached() {}
    virtual TVorantCodeObject *FindLinkTarget(const QString &name) const;

private:
    TVorantCodeObject *m_owner;
    QPointer<TVorantCodeObject> m_instance;
    QString m_name;
};

// A link to a type of the owner's unit.
class TVorantCodeTypeLink : public TVorantCodeObjectLink
{
public:
    using TVorantCodeObjectLink::TVorantCodeObjectLink;

protected:
    TVorantCodeObject *FindLinkTarget(const QString &name) const override;
};

// Registers the base object's class and class operations.
void VorantCodeRegisterObjectClasses();
