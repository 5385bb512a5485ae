#pragma once

// The accessors of the framework's own subjects: a persistent object (itself, or one of
// its containers in content mode), a plain list of objects, and a collection.

#include "VorantPresentation.h"

#include <memory>
#include <vector>

class TCollection;
class TList;
class TVorantContainer;
class TVorantObjectReference;

// Over a persistent object. It holds one counted reference on its subject while it
// lives; its view holds one owning reference per object, so only persistent objects can
// enter it.
class TVorantObjectAccessor : public TVorantAccessor
{
    Q_OBJECT

public:
    explicit TVorantObjectAccessor(QObject *subject = nullptr);
    ~TVorantObjectAccessor() override;
    static TClass SubjectClass();

    TVorantConnector *Connector() const override;

protected:
    int AddToSubject(QObject *object) override;
    int AppendToView(QObject *object) override;
    void ApplySubjectChanges() override;
    void ClearSubject() override;
    bool SubjectIsChanged() const override;
    QString SubjectObjectClassName() const override;
    int SubjectObjectCount() const override;
    QObject *SubjectObject(int index) const override;
    QObject *ViewObject(int index) const override;
    int SubjectIndexOfInstance(QObject *instance) const override;
    int SubjectIndexOfObject(QObject *object) const override;
    void InsertIntoView(int index, QObject *object) override;
    int InsertIntoSubject(int index, QObject *object) override;
    int RemoveFromView(QObject *object) override;
    int RemoveFromSubject(QObject *object) override;
    int ViewIndexOfObject(QObject *object) const override;
    int ViewCount() const override { return int(m_references.size()); }
    void ClearView() override;
    void ReserveView(int count) override;

private:
    TVorantObject *SubjectAsObject() const;
    // The container named ContainerName (the default one for an empty name); raises when
    // the subject has none.
    TVorantContainer *Container() const;
    // EVorantError "Classe %s non valida. Attesa %s" for an object that is not persistent.
    std::unique_ptr<TVorantObjectReference> Wrap(QObject *object) const;

    std::vector<std::unique_ptr<TVorantObjectReference>> m_references;
    // The subject as a persistent object, cast once: the subject never changes and the
    // counted reference keeps it alive, while counting and reading records ask for it at
    // every step.
    TVorantObject *const m_subjectObject;
    // The container last found: counting and reading records ask for it at every step. An
    // object keeps the attributes it was made with, so the container is looked up again
    // only for another object or name, or after some attribute was renamed.
    mutable TVorantContainer *m_container = nullptr;
    mutable const TVorantObject *m_containerOwner = nullptr;
    mutable QString m_containerNameFound;
    mutable unsigned m_containerNameGeneration = 0;
};

// The subject that stands for a plain list of objects: TList is no QObject, and every
// named list and attribute map is one, so lists are shown through this holder instead of
// giving each list a QObject's weight. It does not own the list.
class TVorantListSubject : public QObject
{
    Q_OBJECT

public:
    explicit TVorantListSubject(TList *list, QObject *parent = nullptr) : QObject(parent), m_list(list) {}
    TList *List() const { return m_list; }

private:
    TList *m_list;
};

// Over a TVorantListSubject, whose list holds QObjects. In object mode the holder itself is
// the only object.
class TVorantListAccessor : public TVorantAccessor
{
    Q_OBJECT

public:
    explicit TVorantListAccessor(QObject *subject = nullptr);
    static TClass SubjectClass();

protected:
    int AddToSubject(QObject *object) override;
    void ClearSubject() override;
    int SubjectObjectCount() const override;
    QObject *SubjectObject(int index) const override;
    int SubjectIndexOfObject(QObject *object) const override;
    int InsertIntoSubject(int index, QObject *object) override;
    int RemoveFromSubject(QObject *object) override;

private:
    TList *List() const;
};

// Over a collection; always its items.
class TVorantCollectionAccessor : public TVorantAccessor
{
    Q_OBJECT

public:
    explicit TVorantCollectionAccessor(QObject *subject = nullptr);
    static TClass SubjectClass();

protected:
    int AddToSubject(QObject *object) override;
    void ClearSubject() override;
    QObject *MakeObject() override;
    TClass SubjectObjectClass() const override;
    int SubjectObjectCount() const override;
    QObject *SubjectObject(int index) const override;
    int SubjectIndexOfObject(QObject *object) const override;
    int InsertIntoSubject(int index, QObject *object) override;
    int RemoveFromSubject(QObject *object) override;

private:
    TCollection *Collection() const;
};
