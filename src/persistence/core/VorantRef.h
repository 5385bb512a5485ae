#pragma once

// A counted reference to a persistent object, held for a scope or a member's lifetime.
// Copying adds a reference, destruction frees one; adopting the reference that Create or
// Retrieve hands over adds none. A destructor cannot raise: a failing destruction of the
// object is reported as a critical message instead.

#include "VorantObject.h"

#include <QString>

#include <type_traits>
#include <utility>

template <typename T>
class TVorantRef
{
    static_assert(std::is_base_of_v<TVorantObject, T>, "TVorantRef holds persistent objects");

public:
    TVorantRef() = default;
    TVorantRef(std::nullptr_t) {}
    // Adds a reference of its own.
    explicit TVorantRef(T *object) : m_object(object) { AddRef(); }
    TVorantRef(const TVorantRef &other) : m_object(other.m_object) { AddRef(); }
    TVorantRef(TVorantRef &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U *, T *>>>
    TVorantRef(const TVorantRef<U> &other) : m_object(other.Get())
    {
        AddRef();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U *, T *>>>
    TVorantRef(TVorantRef<U> &&other) noexcept : m_object(other.Detach())
    {
    }
    ~TVorantRef() { VorantFreeQuietly(m_object); }

    TVorantRef &operator=(TVorantRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Takes over the one reference the caller holds (from Create or Retrieve).
    static TVorantRef Adopt(T *object)
    {
        TVorantRef ref;
        ref.m_object = object;
        return ref;
    }

    T *Get() const { return m_object; }
    T *operator->() const { return m_object; }
    T &operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Frees the reference now; unlike the destructor, a failing destruction is raised.
    void Free()
    {
        if (T *object = Detach())
            object->Free();
    }
    // Hands the reference over to the caller, who then frees it.
    T *Detach() { return std::exchange(m_object, nullptr); }

private:
    void AddRef()
    {
        if (m_object)
            m_object->AddRef();
    }

    T *m_object = nullptr;
};

template <typename T, typename U>
bool operator==(const TVorantRef<T> &a, const TVorantRef<U> &b)
{
    return a.Get() == b.Get();
}

// A new, unstored object of the class, held.
template <typename T>
TVorantRef<T> VorantCreate(TVorantConnector *connector = nullptr)
{
    return TVorantRef<T>::Adopt(qobject_cast<T *>(TVorantObject::Create(&T::staticMetaObject, connector)));
}

// The object of the class with that id (TVorantObject::Retrieve), held; empty when none.
template <typename T>
TVorantRef<T> VorantRetrieve(const QString &objectId, bool createIfMissing = false, bool refresh = false,
                             TVorantConnector *connector = nullptr, TVorantAbstractObjectData *objectData = nullptr)
{
    return TVorantRef<T>::Adopt(qobject_cast<T *>(
        TVorantObject::Retrieve(&T::staticMetaObject, objectId, createIfMissing, refresh, connector, objectData)));
}
