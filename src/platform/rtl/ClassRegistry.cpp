#include "ClassRegistry.h"

#include "SysUtils.h"

namespace {

QString SClassNotFound() { return QStringLiteral("Class %1 not found"); }
QString SClassWithoutConstructor() { return QStringLiteral("Class %1 cannot be created"); }

// A class's constructor: an object class has the first, a gadget class the second.
struct TConstructors
{
    TClassConstructor Object;
    TGadgetConstructor Gadget;

    explicit operator bool() const { return Object || Gadget; }
};

// The process-wide registry. Names are keyed in lower case (ASCII letters); the classes are
// also kept by their meta-object, since objects are made and checked by class far more often
// than they are named, and lower-casing a name per object showed in every load.
struct TRegistry
{
    QHash<QString, TClass> ByName;
    // Every class ByName holds, with its constructor (both empty when it has none).
    QHash<TClass, TConstructors> ByClass;
    // The same classes by their names exactly as written: names asked in their own letter
    // case (attribute classes, once per attribute made) are found without lower-casing.
    QHash<QString, TClass> ByExactName;
};

TRegistry &Registry()
{
    static TRegistry registry;
    return registry;
}

QString KeyOf(const QString &className)
{
    return LowerCase(className);
}

const TConstructors *ConstructorsOf(TClass aClass)
{
    const auto found = Registry().ByClass.constFind(aClass);
    return found == Registry().ByClass.constEnd() ? nullptr : &found.value();
}

void Register(TClass aClass, TConstructors constructors)
{
    if (!aClass)
        return;
    TRegistry &registry = Registry();
    const QString key = KeyOf(ClassName(aClass));
    // A class registered under a name already taken replaces the other and keeps its
    // constructor unless it brings its own.
    const TClass previous = registry.ByName.value(key);
    TConstructors kept = previous == aClass ? registry.ByClass.value(aClass) : registry.ByClass.take(previous);
    if (previous && previous != aClass)
        registry.ByExactName.remove(ClassName(previous));
    registry.ByName.insert(key, aClass);
    registry.ByExactName.insert(ClassName(aClass), aClass);
    registry.ByClass.insert(aClass, constructors ? std::move(constructors) : std::move(kept));
}

} // namespace

void RegisterClass(TClass aClass, TClassConstructor constructor)
{
    Register(aClass, TConstructors{std::move(constructor), {}});
}

void RegisterGadgetClass(TClass aClass, TGadgetConstructor constructor)
{
    Register(aClass, TConstructors{{}, std::move(constructor)});
}

void UnRegisterClass(TClass aClass)
{
    TRegistry &registry = Registry();
    if (aClass && registry.ByClass.remove(aClass)) {
        registry.ByName.remove(KeyOf(ClassName(aClass)));
        registry.ByExactName.remove(ClassName(aClass));
    }
}

TClass FindClass(const QString &className)
{
    const TRegistry &registry = Registry();
    if (const TClass exact = registry.ByExactName.value(className))
        return exact;
    return registry.ByName.value(KeyOf(className));
}

TClass GetClass(const QString &className)
{
    TClass found = FindClass(className);
    if (!found)
        throw EClassNotFound(SClassNotFound().arg(className));
    return found;
}

bool IsClassRegistered(TClass aClass)
{
    return aClass && Registry().ByClass.contains(aClass);
}

QString ClassName(TClass aClass)
{
    if (!aClass)
        return QString();
    // A class in a namespace keeps the name the original gave it, without the scope.
    const QString name = QString::fromLatin1(aClass->className());
    const qsizetype scope = name.lastIndexOf(QStringLiteral("::"));
    return scope < 0 ? name : name.mid(scope + 2);
}

bool InheritsFrom(TClass aClass, TClass aBase)
{
    return aClass && aBase && aClass->inherits(aBase);
}

bool InheritsFrom(const QObject *object, TClass aBase)
{
    return object && InheritsFrom(object->metaObject(), aBase);
}

QObject *ConstructClass(TClass aClass, const TInstanceArg &arg)
{
    const TConstructors *found = ConstructorsOf(aClass);
    if (!found || !found->Object)
        throw EClassNotFound(SClassWithoutConstructor().arg(ClassName(aClass)));
    return found->Object(arg);
}

void *ConstructGadget(TClass aClass, const TInstanceArg &arg)
{
    const TConstructors *found = ConstructorsOf(aClass);
    if (!found || !found->Gadget)
        throw EClassNotFound(SClassWithoutConstructor().arg(ClassName(aClass)));
    return found->Gadget(arg);
}

bool HasConstructor(TClass aClass)
{
    const TConstructors *found = ConstructorsOf(aClass);
    return found && *found;
}

bool IsGadgetClass(TClass aClass)
{
    const TConstructors *found = ConstructorsOf(aClass);
    return found && found->Gadget;
}
