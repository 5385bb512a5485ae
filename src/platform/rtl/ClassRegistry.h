#pragma once

// The streaming class registry: classes registered by name, found again by name when a
// stream names them, and created by that name. A class reference is the class's
// QMetaObject. Class-level virtual operations (operations of the class itself, not of an
// instance, that descendants override) are per-class entries in a TClassMethod: a class
// without an entry of its own uses the entry of its nearest ancestor that has one.

#include "Exceptions.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

using TClass = const QMetaObject *;

// What a class-level constructor is given: an object (the collection of a new item, the
// connector of a new persistent object...) or a class (the item class of a new collection).
struct TInstanceArg
{
    TInstanceArg() = default;
    TInstanceArg(std::nullptr_t) {}
    TInstanceArg(QObject *object) : Object(object) {}
    TInstanceArg(TClass aClass) : Class(aClass) {}

    QObject *Object = nullptr;
    TClass Class = nullptr;
};

// Makes a new instance of one class; the caller owns it (unless the argument adopts it).
using TClassConstructor = std::function<QObject *(const TInstanceArg &arg)>;
// The same for a class that is no QObject but a gadget (a class with a static meta-object
// and no object machinery, for objects made by the million). The answer points at the
// new instance as its family's root class, which the family documents; the caller owns it.
using TGadgetConstructor = std::function<void *(const TInstanceArg &arg)>;

// Registers a class under its class name; registering it again replaces its constructor
// when one is given. Classes.h offers RegisterClass<T>() that finds the constructor itself.
void RegisterClass(TClass aClass, TClassConstructor constructor = {});
// Registers a gadget class the same way, by name, with its constructor.
void RegisterGadgetClass(TClass aClass, TGadgetConstructor constructor);
void UnRegisterClass(TClass aClass);
// The registered class of that name, ASCII case ignored; nullptr when there is none.
TClass FindClass(const QString &className);
// FindClass, raising EClassNotFound "Class %s not found" when there is none.
TClass GetClass(const QString &className);
bool IsClassRegistered(TClass aClass);

// The class name without its namespace ("Vcl::TMenuItem" gives "TMenuItem").
QString ClassName(TClass aClass);
// The class is aBase or derives from it.
bool InheritsFrom(TClass aClass, TClass aBase);
bool InheritsFrom(const QObject *object, TClass aBase);

// A new instance made by the constructor registered with exactly this class (a
// constructor makes one class only); EClassNotFound when the class has none.
QObject *ConstructClass(TClass aClass, const TInstanceArg &arg = {});
// A new instance of a gadget class, as its family's root class; EClassNotFound when the
// class has no gadget constructor.
void *ConstructGadget(TClass aClass, const TInstanceArg &arg = {});
// Whether the class has a constructor of either kind.
bool HasConstructor(TClass aClass);
bool IsGadgetClass(TClass aClass);

// One class-level virtual operation. The first argument of every call is the class the
// operation is called for ("Self" of a class method).
template <typename Signature>
class TClassMethod;

template <typename Result, typename... Args>
class TClassMethod<Result(TClass, Args...)>
{
public:
    using Function = std::function<Result(TClass, Args...)>;

    // The entry of aClass and, unless they override it, of its descendants.
    void Override(TClass aClass, Function function) { m_entries.insert(aClass, std::move(function)); }
    void Remove(TClass aClass) { m_entries.remove(aClass); }

    // The entry that a call for aClass runs; nullptr when neither it nor an ancestor has one.
    const Function *Find(TClass aClass) const
    {
        for (TClass current = aClass; current; current = current->superClass()) {
            const auto found = m_entries.constFind(current);
            if (found != m_entries.constEnd())
                return &found.value();
        }
        return nullptr;
    }

    bool Has(TClass aClass) const { return Find(aClass) != nullptr; }

    // Runs the entry for aClass; without one, a default-made result.
    Result operator()(TClass aClass, Args... args) const
    {
        if (const Function *function = Find(aClass))
            return (*function)(aClass, std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<Result>)
            return Result();
    }

private:
    QHash<TClass, Function> m_entries;
};
