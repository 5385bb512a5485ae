#pragma once

// The ordered list of object references behind a container of references. The list owns
// its references and makes one for each object put into it; an entry loads its object
// only when it is read. A list whose references own their instances counts each loaded
// object once; one that does not only records the class name and id of the objects put
// into it, and reads them back by retrieval (a retrieved object is then counted by its
// entry all the same, so that it is freed with it).

#include "VorantConnector.h"
#include "VorantObjectReference.h"

#include <QPointer>

#include <memory>
#include <vector>

class TVorantComplex;
class TVorantObject;

class TVorantObjectReferenceList
{
public:
    // The connector loads the objects (nil: the default connector at each retrieval); the
    // owner attribute and the owns-instance flag are given to every reference made.
    TVorantObjectReferenceList(bool refOwnsInstance, TVorantConnector *connector, TVorantComplex *refOwner);
    // Frees the references; a failing destruction of an instance is reported, not raised.
    ~TVorantObjectReferenceList();
    TVorantObjectReferenceList(const TVorantObjectReferenceList &) = delete;
    TVorantObjectReferenceList &operator=(const TVorantObjectReferenceList &) = delete;

    TVorantConnector *Connector() const { return m_connector; }
    bool RefOwnsInstance() const { return m_refOwnsInstance; }
    TVorantComplex *RefOwner() const { return m_refOwner; }
    int Count() const { return int(m_list.size()); }
    int Capacity() const { return int(m_list.capacity()); }
    void SetCapacity(int value);

    // A new empty reference, appended.
    TVorantObjectReference *Add();
    // A reference made for the object, appended; its index.
    int Add(TVorantObject *item);
    void Insert(int index, TVorantObject *item);
    // The entry's object: the loaded one, or the one retrieved through the list's connector;
    // nil when the entry names nothing or its object is gone. EListError outside the list.
    TVorantObject *Items(int index);
    // A reference made for the object replaces the entry; the old reference is freed.
    void SetItems(int index, TVorantObject *item);
    TVorantObjectReference *RefItems(int index) const;

    // The first entry naming the object (the same instance, or the same class and id),
    // with needInstance only among loaded ones; -1 when none.
    int IndexOf(const TVorantObject *item, bool needInstance = false) const;
    int IndexOfInstance(const TVorantObject *item) const { return IndexOf(item, true); }
    int IndexOfReference(const TVorantObjectReference *reference) const;
    // Deletes IndexOf(item); its former index, -1 when none.
    int Remove(const TVorantObject *item);
    // Deleting and clearing free the references, and with them the instances they own; a
    // failing destruction is raised once every reference is gone.
    void Delete(int index);
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    void Clear();

private:
    // A reference with the list's owner and flag; an owning one holds the object, another
    // only its class name and current id.
    std::unique_ptr<TVorantObjectReference> MakeReference(TVorantObject *item) const;
    void CheckIndex(int index) const;

    QPointer<TVorantConnector> m_connector;
    std::vector<std::unique_ptr<TVorantObjectReference>> m_list;
    TVorantComplex *m_refOwner = nullptr;
    bool m_refOwnsInstance = false;
};
