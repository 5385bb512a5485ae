#include "ClassRegistry.h"

#include "SysUtils.h"

namespace {

QString SClassNotFound() { return QStringLiteral("Class %1 not found"); }
QString SClassWithoutConstructor() { return QStringLiteral("Class %1 cannot be created"); }

struct TRegisteredClass
{
    TClass Class = nullptr;
    TClassConstructor Constructor;
};

// The process-wide registry, keyed by the class name in lower case (ASCII letters).
QHash<QString, TRegisteredClass> &Registry()
{
    static QHash<QString, TRegisteredClass> registry;
    return registry;
}

QString KeyOf(const QString &className)
{
    return LowerCase(className);
}

const TRegisteredClass *FindEntry(TClass aClass)
{
    if (!aClass)
        return nullptr;
    const auto found = Registry().constFind(KeyOf(ClassName(aClass)));
    return (found != Registry().constEnd() && found->Class == aClass) ? &found.value() : nullptr;
}

} // namespace

void RegisterClass(TClass aClass, TClassConstructor constructor)
{
    if (!aClass)
        return;
    TRegisteredClass &entry = Registry()[KeyOf(ClassName(aClass))];
    entry.Class = aClass;
    if (constructor)
        entry.Constructor = std::move(constructor);
}

void UnRegisterClass(TClass aClass)
{
    if (FindEntry(aClass))
        Registry().remove(KeyOf(ClassName(aClass)));
}

TClass FindClass(const QString &className)
{
    const auto found = Registry().constFind(KeyOf(className));
    return found != Registry().constEnd() ? found->Class : nullptr;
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
    return FindEntry(aClass) != nullptr;
}

QString ClassName(TClass aClass)
{
    return aClass ? QString::fromLatin1(aClass->className()) : QString();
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
    const TRegisteredClass *entry = FindEntry(aClass);
    if (!entry || !entry->Constructor)
        throw EClassNotFound(SClassWithoutConstructor().arg(ClassName(aClass)));
    return entry->Constructor(arg);
}

bool HasConstructor(TClass aClass)
{
    const TRegisteredClass *entry = FindEntry(aClass);
    return entry && entry->Constructor;
}
