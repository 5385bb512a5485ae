#pragma once

// Published properties of any object by a dotted path ("Owner.Name"), and the list of a
// class's published properties with their values and texts (for object inspector views).

#include "ClassRegistry.h"
#include "TypInfo.h"

#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TStrings;

// The published property a dotted path names; invalid when there is none. Every step but
// the last must be a property of class type; when instance points to an object, it is
// replaced step by step by that property's value (which may be nil). The rest of the path
// is resolved on the declared class of the step, not on the class of its value.
TPropInfo VorantFindPropInfo(TClass aClass, const QString &path, QObject **instance = nullptr);

// The value at the path: unassigned without object or when an object on the way is nil;
// null when the path names no property; "Self" answers the object itself (a variant
// holding the pointer). A value that is not null is stored first when the property can be
// written: an empty text stores ordinal 0 into an enumeration and "[]" into a set; a
// class-typed property takes only nil or an object of its declared class. The answer
// gives enumerations and sets as their names. Refused writes raise EPropertyError.
QVariant VorantPropertyValue(QObject *object, const QString &path, const QVariant &value);
QVariant VorantReadProperty(QObject *object, const QString &path);
void VorantWriteProperty(QObject *object, const QString &path, const QVariant &value);
QString VorantPropName(const TPropInfo &prop);

// A dotted path resolved once for one class: Read answers what VorantReadProperty answers
// for an object of that class, without finding each name again. A path depends only on
// the declared classes, so it holds as long as the class exists.
class TVorantPropertyPath
{
public:
    TVorantPropertyPath() = default;
    TVorantPropertyPath(TClass aClass, const QString &path);

    TClass Class() const { return m_class; }
    QVariant Read(QObject *object) const;

private:
    TClass m_class = nullptr;
    bool m_self = false;
    // The class-typed steps found before the last name (or before the step that failed).
    std::vector<TPropInfo> m_steps;
    // Invalid when a step or the last name names no property.
    TPropInfo m_prop;
};

// The path of that class and text, made at the first request and shared by every later one
// (datasets open and close at each step of a browse; their fields keep their paths).
std::shared_ptr<const TVorantPropertyPath> VorantSharedPropertyPath(TClass aClass, const QString &path);

// Clears the list and adds the enumeration's names from its lowest value to its highest,
// each without its first prefixLength characters ("atString" with 2: "String").
void VorantGetEnumNames(const QMetaEnum &enumerator, TStrings &strings, int prefixLength);
template <typename Enum>
void VorantGetEnumNames(TStrings &strings, int prefixLength)
{
    VorantGetEnumNames(QMetaEnum::fromType<Enum>(), strings, prefixLength);
}

// The published properties of a class (all kinds but methods, interfaces, class
// references, pointers and procedures), sorted by name, with values read from an instance.
class TVorantProperties
{
public:
    // The properties of the instance's class (none without instance).
    explicit TVorantProperties(QObject *instance);
    TVorantProperties(TClass aClass, QObject *instance);

    TClass Class() const { return m_class; }
    QObject *Instance() const { return m_instance; }
    int Count() const { return int(m_props.size()); }
    // Exception "TVorantProperties: Index out of range" outside 0..Count - 1.
    const TPropInfo &PropInfos(int index) const;
    QString Names(int index) const { return PropInfos(index).Name(); }
    TTypeKind Types(int index) const { return PropInfos(index).Kind(); }
    // Unassigned without instance; currency and date-times as their own variants.
    QVariant Values(int index) const;
    // Exception "TVorantProperties: Instance unassigned" without instance. Short, ANSI and
    // wide strings in single quotes; a date-time 0 as empty text, from 1 on as date and
    // time, below as time.
    QString Texts(int index) const;

private:
    TClass m_class = nullptr;
    QObject *m_instance = nullptr;
    TPropList m_props;
};
