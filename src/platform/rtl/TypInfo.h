#pragma once

// Published properties by name, over Qt's meta-object system: every Q_PROPERTY of a
// QObject class except QObject's own objectName. A property has a type kind in the
// original's terms (integer, enumeration, set, float, string, class...), enumerations
// and sets (Q_ENUM, Q_FLAG) are read and written by their value names, and booleans act
// as the enumeration False, True.
//
// A property may declare a default value, the value that the component writer leaves
// out of a stream. Qt has no such attribute, so the class declares it as class info:
//     Q_CLASSINFO("Default:Size", "0")
// The text is read like a value written by name ("0", "False", "atUnknown", "[a,b]").
// A property without a declared default is always written (a text: when not empty).
//
// A property whose name begins with "_" is a hidden field, not a published property: no
// walk or look-up here lists or finds it (persistent objects keep their attributes in
// such fields and reach them through the meta-object directly).

#include "Exceptions.h"

#include <QMetaEnum>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The original's type kinds; their names ("tkInteger") appear in error texts.
enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString,
    tkClassRef,
    tkPointer,
    tkProcedure,
};

QString TypeKindName(TTypeKind kind);

// What a float property holds. Scoped: the dataset field types use the names ftSingle
// and ftExtended too.
enum class TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// The description of one published property.
class TPropInfo
{
public:
    TPropInfo() = default;
    explicit TPropInfo(const QMetaObject *ownerClass, const QMetaProperty &property);

    bool IsValid() const { return m_property.isValid(); }
    explicit operator bool() const { return IsValid(); }

    QString Name() const { return QString::fromLatin1(m_property.name()); }
    TTypeKind Kind() const { return m_kind; }
    // The declared type's name without its scope: "int", "QString", "TDateTime",
    // "Currency", "TSample*", and for enumerations and sets their own name ("TColor").
    QString TypeName() const;
    const QMetaProperty &Property() const { return m_property; }
    // The class whose meta-object lists the property (the class asked, not the declaring one).
    const QMetaObject *OwnerClass() const { return m_ownerClass; }

    bool IsReadable() const { return m_property.isReadable(); }
    bool IsWritable() const { return m_property.isWritable(); }
    bool IsStored() const { return m_property.isStored(); }

    bool IsBoolean() const;
    bool IsCurrency() const;
    // TDateTime, TDate or TTime.
    bool IsDateTime() const;
    TFloatType FloatType() const;
    // tkClass: the declared class of the property (not the run-time class of its value).
    const QMetaObject *ClassType() const;
    // tkEnumeration (not boolean) and tkSet: the enumerator.
    QMetaEnum Enumerator() const { return m_property.enumerator(); }

    // The declared default (see the file comment); invalid when none.
    QVariant DefaultValue() const { return m_default; }
    bool HasDefault() const { return m_default.isValid(); }

    bool operator==(const TPropInfo &other) const;

private:
    QVariant ReadDeclaredDefault() const;

    const QMetaObject *m_ownerClass = nullptr;
    QMetaProperty m_property;
    TTypeKind m_kind = tkUnknown;
    QVariant m_default;
};

using TPropList = std::vector<TPropInfo>;

// The published properties of a class: base class first, each class's in declaration
// order; objectName is not published. Kept per class after the first call: a class's
// properties never change while the program runs.
const TPropList &GetPropInfos(const QMetaObject *aClass);
// The published property of that name (exact name first, then ignoring ASCII case);
// invalid when there is none.
TPropInfo GetPropInfo(const QMetaObject *aClass, const QString &name);
TPropInfo GetPropInfo(const QObject *instance, const QString &name);
bool IsPublishedProp(const QMetaObject *aClass, const QString &name);

// Enumeration and set names. For a boolean property the names are False and True.
QString GetEnumName(const TPropInfo &prop, qint64 value);
// -1 when the name is no value of the enumeration (ASCII case ignored).
qint64 GetEnumValue(const TPropInfo &prop, const QString &name);
// The names of an enumeration in value order.
QStringList GetEnumNames(const TPropInfo &prop);
// Member names joined by ",", in brackets when asked.
QString SetToString(const TPropInfo &prop, qint64 value, bool brackets = false);
// Names separated by "," with optional brackets and blanks; EPropertyError for an unknown name.
qint64 StringToSet(const TPropInfo &prop, const QString &text);
QStringList SetMemberNames(const TPropInfo &prop, qint64 value);

// Typed reads and writes. Writes raise EPropertyError naming property and value when the
// property refuses the value (read-only, unknown name, a value that does not convert).
qint64 GetOrdProp(const QObject *instance, const TPropInfo &prop);
void SetOrdProp(QObject *instance, const TPropInfo &prop, qint64 value);
QString GetEnumProp(const QObject *instance, const TPropInfo &prop);
void SetEnumProp(QObject *instance, const TPropInfo &prop, const QString &name);
QString GetSetProp(const QObject *instance, const TPropInfo &prop, bool brackets = false);
void SetSetProp(QObject *instance, const TPropInfo &prop, const QString &text);
QString GetStrProp(const QObject *instance, const TPropInfo &prop);
void SetStrProp(QObject *instance, const TPropInfo &prop, const QString &value);
double GetFloatProp(const QObject *instance, const TPropInfo &prop);
void SetFloatProp(QObject *instance, const TPropInfo &prop, double value);
QObject *GetObjectProp(const QObject *instance, const TPropInfo &prop);
// Takes only nil or an object of the property's declared class.
void SetObjectProp(QObject *instance, const TPropInfo &prop, QObject *value);

// The value as a variant: booleans as booleans, enumerations and sets as their names
// when preferStrings (else as numbers), currency and date-times as their own types,
// class-typed values as the object pointer (QObject*).
QVariant GetPropValue(const QObject *instance, const TPropInfo &prop, bool preferStrings = true);
// Stores a variant, converting texts to enumeration and set values by name.
void SetPropValue(QObject *instance, const TPropInfo &prop, const QVariant &value);

// Whether the value equals the property's declared default (false when none is declared).
bool IsDefaultPropValue(const QObject *instance, const TPropInfo &prop);

// Implemented by a class some of whose properties are written to a stream only under a
// condition of their own: a Qt 6 property declares STORED true or false, never a function.
class IStoredProperties
{
public:
    virtual ~IStoredProperties() = default;
    // False keeps the named property out of the stream.
    virtual bool IsPropertyStored(const QString &name) const = 0;
};

// The property is declared stored and, when the instance has a condition of its own
// (IStoredProperties), the condition holds.
bool IsStoredProp(const QObject *instance, const TPropInfo &prop);

// A variant holding an object pointer, and the pointer back (nullptr for anything else).
QVariant VarFromObject(QObject *object);
QObject *VarToObject(const QVariant &value);
bool VarIsObject(const QVariant &value);
