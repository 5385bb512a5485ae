/*
 * Reads and writes the properties of QObject instances at run time through descriptors built from
 * Qt's meta-objects. GetPropInfos builds the descriptor list of a class on first request and
 * GetPropInfo finds a name in it; each descriptor carries a kind, derived from the property's
 * type, and a default parsed from the class info. The typed getters and setters check that kind,
 * then read through ReadVariant or write through WriteVariant. GetPropValue and SetPropValue sit
 * above them, choose the accessor by kind and take or return variants; refused writes surface as
 * EPropertyError. The lists and the name lookups live in function-local static maps without a
 * lock, so calls that may fill them must not run at the same time.
 */
#include "TypInfo.h"

#include "Currency.h"
#include "DateUtils.h"
#include "FloatText.h"
#include "SysUtils.h"
#include "Variants.h"

#include <QHash>
#include <QMetaType>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// A property whose name starts with "_" is a field the meta-object system must reach
// (the attribute holders of persistent objects) but that is no published property.
bool IsHiddenField(const QMetaProperty &property)
{
    // The property must be valid: an invalid QMetaProperty has a null name, and this reads the
    // first character.
    return property.name()[0] == '_';
}

// TypeKindName uses the numeric value of TTypeKind as the index here, so the entries must stay in
// the order of that enumeration. A kind inserted in the middle of one must be inserted at the same
// place in the other.
constexpr std::array<const char *, 22> TypeKindNames = {
    "tkUnknown", "tkInteger", "tkChar", "tkEnumeration", "tkFloat", "tkString",
    "tkSet", "tkClass", "tkMethod", "tkWChar", "tkLString", "tkWString",
    "tkVariant", "tkArray", "tkRecord", "tkInterface", "tkInt64", "tkDynArray",
    "tkUString", "tkClassRef", "tkPointer", "tkProcedure",
};

QString SPropertyReadOnly() { return QStringLiteral("Property %1 is read-only: cannot assign '%2'"); }
// The value is %1 and the property %2, the reverse of SPropertyReadOnly. The two messages below
// keep this order too.
QString SInvalidPropertyWrite() { return QStringLiteral("Invalid value '%1' for property %2"); }
QString SInvalidEnumName() { return QStringLiteral("'%1' is no value of the enumeration of property %2"); }
QString SInvalidSetElement() { return QStringLiteral("Invalid set element '%1' for property %2"); }
QString SInvalidPropertyKind() { return QStringLiteral("Property %1 of kind %2 cannot be read or written this way"); }

bool IsType(const QMetaType &type, const QMetaType &other) { return type == other; }

// Sorts a property's C++ type into the kind that steers the accessors below. The order of the
// tests matters, because one type can satisfy several of them.
TTypeKind KindOfType(const QMetaProperty &property)
{
    const QMetaType type = property.metaType();
    if (type.id() == QMetaType::Bool)
        return tkEnumeration;
    // Qt reports a flag property as an enumeration as well, so flags must be tested first or sets
    // would come out as tkEnumeration.
    if (property.isFlagType())
        return tkSet;
    if (property.isEnumType())
        return tkEnumeration;
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return tkInteger;
    case QMetaType::Long:
    case QMetaType::ULong:
        // The width of long depends on the platform: 8 bytes on 64-bit Linux gives tkInt64, 4
        // bytes on Windows gives tkInteger.
        return sizeof(long) > 4 ? tkInt64 : tkInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return tkInt64;
    case QMetaType::Char:
        return tkChar;
    case QMetaType::QChar:
        return tkWChar;
    case QMetaType::Double:
    case QMetaType::Float:
        return tkFloat;
    case QMetaType::QString:
        return tkUString;
    case QMetaType::QByteArray:
        return tkDynArray;
    case QMetaType::QVariant:
        return tkVariant;
    case QMetaType::VoidStar:
        return tkPointer;
    default:
        break;
    }
    // These classes have no built-in type id that the switch could name, so they are compared as
    // meta-types. The test stands before the gadget test, so such a type counts as a number even
    // if it is declared as a gadget.
    if (IsType(type, QMetaType::fromType<Currency>()) || IsType(type, QMetaType::fromType<TDateTime>())
        || IsType(type, QMetaType::fromType<TDate>()) || IsType(type, QMetaType::fromType<TTime>()))
        return tkFloat;
    if (type.flags() & QMetaType::PointerToQObject)
        return tkClass;
    if (type.flags() & QMetaType::IsGadget)
        return tkRecord;
    return tkUnknown;
}

// The kinds that GetOrdProp and SetOrdProp carry as a qint64. Booleans are among them, since
// KindOfType makes them tkEnumeration.
bool IsOrdinalKind(TTypeKind kind)
{
    return kind == tkInteger || kind == tkInt64 || kind == tkChar || kind == tkWChar
        || kind == tkEnumeration || kind == tkSet;
}

bool IsStringKind(TTypeKind kind)
{
    return kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString;
}

// Renders a value for an error message. It is called while another error is being reported, so a
// value that VarToStr refuses is shown by its type name instead of raising a second error.
QString ValueText(const QVariant &value)
{
    // Objects are tested first and shown by class name. A variant holding a null object pointer is
    // still valid and gives "nil", while an invalid variant gives empty text below.
    if (VarIsObject(value)) {
        const QObject *object = VarToObject(value);
        return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("nil");
    }
    if (!value.isValid())
        return QString();
    if (value.metaType().id() == QMetaType::QVariantList)
        return QStringLiteral("(array)");
    try {
        return VarToStr(value);
    } catch (const Exception &) {
        return QString::fromLatin1(value.typeName());
    }
}

[[noreturn]] void RaiseRefused(const TPropInfo &prop, const QVariant &value, const Exception *inner = nullptr)
{
    // Both texts go into a single arg call, so a "%2" inside the value is not taken for a place
    // marker.
    EPropertyError error(SInvalidPropertyWrite().arg(ValueText(value), prop.Name()));
    if (inner)
        error.SetInnerException(*inner);
    throw error;
}

// The caller works out the condition and passes the result, so one function serves checks for a
// single kind and for a group of kinds.
void CheckKind(const TPropInfo &prop, bool accepted)
{
    if (!accepted)
        throw EPropertyError(SInvalidPropertyKind().arg(prop.Name(), TypeKindName(prop.Kind())));
}

// Enumerations and flags are read and written through their raw storage: Qt's
// variant conversions between enums and integers depend on how the type was declared.
qint64 RawOrdinal(const QVariant &value)
{
    const QMetaType type = value.metaType();
    // Bool does not carry the enumeration flag, so it is settled before the signedness is worked
    // out.
    if (type.id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    const bool isEnum = (type.flags() & QMetaType::IsEnumeration) != 0;
    // Signedness decides how a narrow value widens: a stored byte 0xFF is -1 for a signed
    // enumeration and 255 for an unsigned one. Getting it wrong would make negative keys fail to
    // match in GetEnumName.
    const bool isSigned = isEnum && !(type.flags() & QMetaType::IsUnsignedEnumeration);
    const void *data = value.constData();
    switch (type.sizeOf()) {
    case 1: {
        quint8 raw;
        std::memcpy(&raw, data, 1);
        return isSigned ? qint64(qint8(raw)) : qint64(raw);
    }
    case 2: {
        quint16 raw;
        std::memcpy(&raw, data, 2);
        return isSigned ? qint64(qint16(raw)) : qint64(raw);
    }
    case 4: {
        quint32 raw;
        std::memcpy(&raw, data, 4);
        return isSigned ? qint64(qint32(raw)) : qint64(raw);
    }
    case 8: {
        qint64 raw;
        std::memcpy(&raw, data, 8);
        return raw;
    }
    // Sizes other than the four above end here. That includes the invalid variant that a read from
    // a null object gives: its size is 0 and the result is 0.
    default:
        return value.toLongLong();
    }
}

// The reverse of RawOrdinal. It keeps the low bytes that the type has room for, so 257 in a
// one-byte type becomes 1; range checks belong to the caller.
QVariant FromRawOrdinal(const QMetaType &type, qint64 value)
{
    switch (type.sizeOf()) {
    case 1: {
        // The value is narrowed into a variable of the exact size before its address is passed,
        // because the variant copies raw bytes from there. Pointing at the qint64 itself would
        // pick the wrong bytes on a big-endian machine.
        const quint8 raw = quint8(value);
        return QVariant(type, &raw);
    }
    case 2: {
        const quint16 raw = quint16(value);
        return QVariant(type, &raw);
    }
    case 4: {
        const quint32 raw = quint32(value);
        return QVariant(type, &raw);
    }
    default:
        return QVariant(type, &value);
    }
}

// Takes the same value twice: stored is already in the form the property expects, shown is what
// the caller passed and appears only in error messages.
void WriteVariant(QObject *instance, const TPropInfo &prop, const QVariant &stored, const QVariant &shown)
{
    if (!prop.IsWritable())
        throw EPropertyError(SPropertyReadOnly().arg(prop.Name(), ValueText(shown)));
    // The write also reports failure when the variant cannot be converted to the property's type.
    if (!prop.Property().write(instance, stored))
        RaiseRefused(prop, shown);
}

// Straight to the reader of the class that declares the property, as QMetaProperty::read
// does for gadgets: the virtual meta-call of every class between adds nothing for objects
// without a dynamic meta-object (this program makes none), and datasets read every field of
// every record through here.
QVariant ReadVariant(const QObject *instance, const TPropInfo &prop)
{
    const QMetaProperty &property = prop.Property();
    const QMetaObject *declaring = property.enclosingMetaObject();
    const QMetaType type = property.metaType();
    // The direct call needs an object, a generated accessor function and a known type. A QVariant
    // property is left to Qt as well, because there the result slot must be the variant itself and
    // not the data inside it.
    if (!instance || !declaring || !declaring->d.static_metacall || !type.isValid()
        || type == QMetaType::fromType<QVariant>())
        return property.read(instance);
    // Builds a default value of the property's type, which gives the getter initialised storage to
    // write into.
    QVariant value(type, nullptr);
    int status = -1;
    // The argument layout that Qt's generated code expects for a property read: the place for the
    // result, the variant around it, and a status that stays -1 unless the callee sets it.
    void *argv[] = {value.data(), &value, &status};
    // The accessor function of a class knows just the properties declared in that class, hence the
    // relative index. The cast is there because the function's signature takes a non-const object
    // for reads too.
    declaring->d.static_metacall(const_cast<QObject *>(instance), QMetaObject::ReadProperty,
                                 property.relativePropertyIndex(), argv);
    // The callee may point the first slot at storage of its own instead of filling the value; the
    // result is then copied from that place.
    if (status == -1 && argv[0] != value.data())
        return QVariant(type, argv[0]);
    return value;
}

// Whether the value fits an integer property's declared type (a conversion would cut it).
bool FitsIntegerType(const QMetaType &type, qint64 value)
{
    // The limits are compared as qint64, so that the 32-bit unsigned maximum 4294967295 keeps its
    // value. For a short, 40000 is outside -32768 to 32767 and is refused; cut to 16 bits it would
    // have become -25536.
    const auto within = [value](qint64 low, qint64 high) { return value >= low && value <= high; };
    switch (type.id()) {
    case QMetaType::Int:
        return within(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case QMetaType::UInt:
        return within(0, std::numeric_limits<quint32>::max());
    case QMetaType::Short:
        return within(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case QMetaType::UShort:
        return within(0, std::numeric_limits<quint16>::max());
    case QMetaType::SChar:
        return within(std::numeric_limits<qint8>::min(), std::numeric_limits<qint8>::max());
    case QMetaType::UChar:
        return within(0, std::numeric_limits<quint8>::max());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return value >= 0;
    default:
        return true;
    }
}

// Tells whether a number is one of the declared values. A boolean has no enumerator to search, so
// 0 and 1 are named directly.
bool IsKnownEnumValue(const TPropInfo &prop, qint64 value)
{
    if (prop.IsBoolean())
        return value == 0 || value == 1;
    const QMetaEnum enumerator = prop.Enumerator();
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        if (enumerator.value(i) == value)
            return true;
    }
    return false;
}

// Turns the declared default text into the form IsDefaultPropValue compares with: qint64 for
// ordinal kinds, double for floats, text for strings. An invalid variant means that there is no
// usable default.
QVariant ParseDefault(const TPropInfo &prop, const QString &text)
{
    switch (prop.Kind()) {
    case tkInteger:
    case tkInt64: {
        qint64 value = 0;
        return TryStrToInt64(text, value) ? QVariant(value) : QVariant();
    }
    case tkChar:
    case tkWChar:
        // A character default is kept as its code: "A" becomes 65 and empty text becomes 0.
        return text.isEmpty() ? QVariant(qint64(0)) : QVariant(qint64(text.at(0).unicode()));
    case tkEnumeration: {
        // The text is tried as a key name first and as a number second, so a default may be
        // written either way.
        qint64 value = GetEnumValue(prop, text);
        if (value < 0 && !TryStrToInt64(text, value))
            return QVariant();
        return QVariant(value);
    }
    case tkSet: {
        qint64 value = 0;
        if (TryStrToInt64(text, value))
            return QVariant(value);
        // An unknown member yields no default rather than an error. This runs inside the TPropInfo
        // constructor, so an exception here would stop the property list of the whole class from
        // being built.
        try {
            return QVariant(StringToSet(prop, text));
        } catch (const EPropertyError &) {
            return QVariant();
        }
    }
    case tkFloat: {
        double value = 0;
        return TryInvariantStrToFloat(text, value) ? QVariant(value) : QVariant();
    }
    default:
        if (IsStringKind(prop.Kind()))
            return QVariant(text);
        return QVariant();
    }
}

} // namespace

QString TypeKindName(TTypeKind kind)
{
    // The conversion turns a negative kind into a very large index, so the single comparison below
    // catches values beyond either end of the table.
    const auto index = size_t(kind);
    return index < TypeKindNames.size() ? QString::fromLatin1(TypeKindNames[index]) : QString::number(int(kind));
}

TPropInfo::TPropInfo(const QMetaObject *ownerClass, const QMetaProperty &property)
    : m_ownerClass(ownerClass), m_property(property), m_kind(KindOfType(property))
{
    // This must come after the members are set, because ParseDefault asks this same object for its
    // kind and its enumerator.
    m_default = ReadDeclaredDefault();
}

QString TPropInfo::TypeName() const
{
    // Enumerations and sets give the bare name of the enumerator, while Qt's type name may carry
    // the scope of the class.
    if ((m_kind == tkEnumeration && !IsBoolean()) || m_kind == tkSet)
        return QString::fromLatin1(m_property.enumerator().name());
    return QString::fromLatin1(m_property.typeName());
}

bool TPropInfo::IsBoolean() const
{
    return m_property.metaType().id() == QMetaType::Bool;
}

bool TPropInfo::IsCurrency() const
{
    return m_property.metaType() == QMetaType::fromType<Currency>();
}

bool TPropInfo::IsDateTime() const
{
    const QMetaType type = m_property.metaType();
    return type == QMetaType::fromType<TDateTime>() || type == QMetaType::fromType<TDate>()
        || type == QMetaType::fromType<TTime>();
}

TFloatType TPropInfo::FloatType() const
{
    if (IsCurrency())
        return TFloatType::ftCurr;
    if (m_property.metaType().id() == QMetaType::Float)
        return TFloatType::ftSingle;
    // Dates and times end here too, since their value is a double.
    return TFloatType::ftDouble;
}

// The class a tkClass property is declared with. It can be null even then, if the meta-type has no
// meta-object; SetObjectProp skips its class check in that case.
const QMetaObject *TPropInfo::ClassType() const
{
    return m_kind == tkClass ? m_property.metaType().metaObject() : nullptr;
}

QVariant TPropInfo::ReadDeclaredDefault() const
{
    if (!m_ownerClass || !IsValid())
        return QVariant();
    // The default is declared as class info: an entry "Default:Width" with the value "100" gives
    // an integer property Width the default 100.
    const QByteArray key = QByteArrayLiteral("Default:") + m_property.name();
    // Qt searches the class itself before its bases, so a derived class can replace the default of
    // a property it inherits.
    const int index = m_ownerClass->indexOfClassInfo(key.constData());
    if (index < 0)
        return QVariant();
    return ParseDefault(*this, QString::fromUtf8(m_ownerClass->classInfo(index).value()));
}

// The owner class is part of the identity: the same property listed for a base and for a derived
// class compares unequal, as the two may have different defaults.
bool TPropInfo::operator==(const TPropInfo &other) const
{
    return m_ownerClass == other.m_ownerClass && m_property.propertyIndex() == other.m_property.propertyIndex()
        && m_property.enclosingMetaObject() == other.m_property.enclosingMetaObject();
}

// Returns the published properties of a class, built once and kept for the life of the program.
// The reference stays valid, but for a null class it refers to an empty list.
const TPropList &GetPropInfos(const QMetaObject *aClass)
{
    // Node-based, so that a list handed out stays in place while others are added.
    static std::unordered_map<const QMetaObject *, TPropList> lists;
    const auto found = lists.find(aClass);
    if (found != lists.end())
        return found->second;
    TPropList &result = lists[aClass];
    if (!aClass)
        return result;
    // The meta-object numbers the properties of its base classes first, each class's in
    // declaration order; QObject's own (objectName) are not published.
    const int first = QObject::staticMetaObject.propertyCount();
    // A meta-object that does not derive from QObject may have fewer properties than QObject. The
    // lower bound keeps that negative difference from turning into an enormous size.
    result.reserve(size_t(std::max(0, aClass->propertyCount() - first)));
    for (int i = first; i < aClass->propertyCount(); ++i) {
        const QMetaProperty property = aClass->property(i);
        if (!IsHiddenField(property))
            result.emplace_back(aClass, property);
    }
    return result;
}

namespace {

// The place in the class's published list of the property of that name; -1 for none.
int PropPosition(const QMetaObject *aClass, const TPropList &props, const QString &name)
{
    const int first = QObject::staticMetaObject.propertyCount();
    // Qt's lookup is exact and also sees hidden fields and objectName. Its index is not a position
    // in props, because the list leaves those out, so the matching entry is searched for by
    // property index.
    const int exact = aClass->indexOfProperty(name.toLatin1().constData());
    // The looser SameText comparison applies if there is no exact match past QObject's own
    // properties. It takes the first hit, and the list starts with the properties of the base
    // classes. A hidden field matched exactly is not in the list and ends as -1.
    const auto found = exact >= first
        ? std::find_if(props.begin(), props.end(),
                       [exact](const TPropInfo &prop) { return prop.Property().propertyIndex() == exact; })
        : std::find_if(props.begin(), props.end(),
                       [&name](const TPropInfo &prop) { return SameText(prop.Name(), name); });
    return found == props.end() ? -1 : int(found - props.begin());
}

} // namespace

TPropInfo GetPropInfo(const QMetaObject *aClass, const QString &name)
{
    // A property that is not found gives a default-constructed descriptor, the same answer as a
    // null class or an empty name; callers test it with IsValid.
    if (!aClass || name.isEmpty())
        return TPropInfo();
    const TPropList &props = GetPropInfos(aClass);
    // Datasets and property paths ask a class for the same few dozen names at every open,
    // and a meta-object never changes: each name's answer is kept, per class and exactly
    // as asked. Names beyond the limit (no program has that many) are searched each time.
    constexpr qsizetype KeptNames = 4096;
    static std::unordered_map<const QMetaObject *, QHash<QString, int>> positions;
    QHash<QString, int> &known = positions[aClass];
    auto found = known.constFind(name);
    if (found == known.cend()) {
        const int position = PropPosition(aClass, props, name);
        if (known.size() >= KeptNames)
            return position < 0 ? TPropInfo() : props[size_t(position)];
        // Misses are stored too, as -1, so asking again for an unknown name costs one hash lookup.
        // Positions are kept rather than descriptors, and they hold because a finished list does
        // not change.
        found = known.insert(name, position);
    }
    return *found < 0 ? TPropInfo() : props[size_t(*found)];
}

TPropInfo GetPropInfo(const QObject *instance, const QString &name)
{
    return instance ? GetPropInfo(instance->metaObject(), name) : TPropInfo();
}

bool IsPublishedProp(const QMetaObject *aClass, const QString &name)
{
    return GetPropInfo(aClass, name).IsValid();
}

// If several keys share a value, the first declared one names it. A value without a key comes back
// as its number in text form.
QString GetEnumName(const TPropInfo &prop, qint64 value)
{
    if (prop.IsBoolean())
        return value == 0 ? QStringLiteral("False") : QStringLiteral("True");
    const QMetaEnum enumerator = prop.Enumerator();
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        if (enumerator.value(i) == value)
            return QString::fromLatin1(enumerator.key(i));
    }
    return QString::number(value);
}

// Returns -1 if no key matches, but -1 can also be the value of a key. SetEnumProp therefore asks
// IsKnownEnumValue before it refuses a negative result.
qint64 GetEnumValue(const TPropInfo &prop, const QString &name)
{
    if (prop.IsBoolean()) {
        if (SameText(name, QStringLiteral("False")))
            return 0;
        if (SameText(name, QStringLiteral("True")))
            return 1;
        return -1;
    }
    const QMetaEnum enumerator = prop.Enumerator();
    // Exact matches are tried over the whole enumeration first, so that two keys SameText holds
    // equal can still be told apart.
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        if (QLatin1String(enumerator.key(i)) == name)
            return enumerator.value(i);
    }
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        if (SameText(QString::fromLatin1(enumerator.key(i)), name))
            return enumerator.value(i);
    }
    return -1;
}

QStringList GetEnumNames(const TPropInfo &prop)
{
    if (prop.IsBoolean())
        return {QStringLiteral("False"), QStringLiteral("True")};
    const QMetaEnum enumerator = prop.Enumerator();
    std::vector<std::pair<int, QString>> values;
    for (int i = 0; i < enumerator.keyCount(); ++i)
        values.emplace_back(enumerator.value(i), QString::fromLatin1(enumerator.key(i)));
    // Names come out in order of value: keys B=2, A=0, C=1 give A, C, B. The stable sort keeps
    // keys of equal value in declaration order.
    std::stable_sort(values.begin(), values.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &entry : values)
        names.append(entry.second);
    return names;
}

QStringList SetMemberNames(const TPropInfo &prop, qint64 value)
{
    QStringList names;
    const QMetaEnum enumerator = prop.Enumerator();
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        // The key goes through quint32 before it is widened. A key using bit 31 is a negative int;
        // widened directly it would fill the upper 32 bits as well and fail the single-bit test.
        const auto bit = quint64(quint32(enumerator.value(i)));
        // Only single-bit keys are members; combinations are shorthands.
        if (bit != 0 && (bit & (bit - 1)) == 0 && (quint64(value) & bit) == bit)
            names.append(QString::fromLatin1(enumerator.key(i)));
    }
    return names;
}

// With keys 1, 2, 4 and a combination 7, the value 5 lists the names of 1 and 4. Bits without a
// key do not show in the text, and 0 gives "[]" or, without brackets, empty text.
QString SetToString(const TPropInfo &prop, qint64 value, bool brackets)
{
    const QString text = SetMemberNames(prop, value).join(QLatin1Char(','));
    return brackets ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

// Accepts the text of SetToString with or without its brackets. Empty parts are skipped, so "[]"
// and empty text both give 0.
qint64 StringToSet(const TPropInfo &prop, const QString &text)
{
    QString body = Trim(text);
    if (body.startsWith(QLatin1Char('[')))
        body.remove(0, 1);
    if (body.endsWith(QLatin1Char(']')))
        body.chop(1);
    const QMetaEnum enumerator = prop.Enumerator();
    qint64 value = 0;
    for (const QString &part : body.split(QLatin1Char(','))) {
        const QString name = Trim(part);
        if (name.isEmpty())
            continue;
        bool found = false;
        for (int i = 0; i < enumerator.keyCount() && !found; ++i) {
            if (SameText(QString::fromLatin1(enumerator.key(i)), name)) {
                // Combination keys are accepted here, although SetToString writes single-bit
                // names. The step through quint32 keeps a key on bit 31 from setting the upper
                // half of the result.
                value |= qint64(quint32(enumerator.value(i)));
                found = true;
            }
        }
        if (!found)
            throw EPropertyError(SInvalidSetElement().arg(name, prop.Name()));
    }
    return value;
}

qint64 GetOrdProp(const QObject *instance, const TPropInfo &prop)
{
    CheckKind(prop, IsOrdinalKind(prop.Kind()));
    const QVariant value = ReadVariant(instance, prop);
    if (prop.Kind() == tkEnumeration || prop.Kind() == tkSet)
        return RawOrdinal(value);
    if (prop.Kind() == tkWChar)
        return value.value<QChar>().unicode();
    // The step through quint8 keeps the code in 0 to 255 where char is signed: the byte 0xE9 reads
    // as 233, not -23.
    if (prop.Kind() == tkChar)
        return quint8(value.value<char>());
    return value.toLongLong();
}

void SetOrdProp(QObject *instance, const TPropInfo &prop, qint64 value)
{
    CheckKind(prop, IsOrdinalKind(prop.Kind()));
    const QVariant shown(value);
    switch (prop.Kind()) {
    case tkEnumeration:
        if (prop.IsBoolean()) {
            WriteVariant(instance, prop, QVariant(value != 0), shown);
            return;
        }
        // An enumeration takes declared values only. A set, below, takes its bits unchecked, since
        // combinations need not have a key of their own.
        if (!IsKnownEnumValue(prop, value))
            RaiseRefused(prop, shown);
        WriteVariant(instance, prop, FromRawOrdinal(prop.Property().metaType(), value), shown);
        return;
    case tkSet:
        WriteVariant(instance, prop, FromRawOrdinal(prop.Property().metaType(), value), shown);
        return;
    case tkWChar:
        WriteVariant(instance, prop, QVariant::fromValue(QChar(char16_t(value))), shown);
        return;
    case tkChar:
        WriteVariant(instance, prop, QVariant::fromValue(char(value)), shown);
        return;
    default: {
        QVariant stored(value);
        // The range is checked before the conversion, while the full value is still there to
        // compare. The conversion then gives the variant the property's exact type.
        if (!FitsIntegerType(prop.Property().metaType(), value) || !stored.convert(prop.Property().metaType()))
            RaiseRefused(prop, shown);
        WriteVariant(instance, prop, stored, shown);
        return;
    }
    }
}

QString GetEnumProp(const QObject *instance, const TPropInfo &prop)
{
    CheckKind(prop, prop.Kind() == tkEnumeration);
    return GetEnumName(prop, GetOrdProp(instance, prop));
}

void SetEnumProp(QObject *instance, const TPropInfo &prop, const QString &name)
{
    CheckKind(prop, prop.Kind() == tkEnumeration);
    const qint64 value = GetEnumValue(prop, name);
    if (value < 0 && !IsKnownEnumValue(prop, value))
        throw EPropertyError(SInvalidEnumName().arg(name, prop.Name()));
    SetOrdProp(instance, prop, value);
}

QString GetSetProp(const QObject *instance, const TPropInfo &prop, bool brackets)
{
    CheckKind(prop, prop.Kind() == tkSet);
    return SetToString(prop, GetOrdProp(instance, prop), brackets);
}

void SetSetProp(QObject *instance, const TPropInfo &prop, const QString &text)
{
    CheckKind(prop, prop.Kind() == tkSet);
    qint64 value = 0;
    try {
        value = StringToSet(prop, text);
    } catch (const EPropertyError &error) {
        // The refusal shows the whole text given, and the inner error names the element that was
        // not recognised.
        RaiseRefused(prop, QVariant(text), &error);
    }
    SetOrdProp(instance, prop, value);
}

QString GetStrProp(const QObject *instance, const TPropInfo &prop)
{
    const QVariant value = ReadVariant(instance, prop);
    switch (prop.Kind()) {
    case tkWChar:
        return QString(value.value<QChar>());
    case tkChar:
        // Each byte is taken as the Latin-1 character of the same code; without quint8 a byte
        // above 127 could turn negative first.
        return QString(QChar(quint8(value.value<char>())));
    case tkDynArray:
        return QString::fromLatin1(value.toByteArray());
    default:
        // The kind is checked in this branch because the character and byte array kinds, handled
        // above, are readable as text without being string kinds.
        CheckKind(prop, IsStringKind(prop.Kind()));
        return value.toString();
    }
}

// A character property takes the first character of the text, so "abc" writes "a" and empty text
// writes the null character.
void SetStrProp(QObject *instance, const TPropInfo &prop, const QString &value)
{
    const QVariant shown(value);
    switch (prop.Kind()) {
    case tkWChar:
        WriteVariant(instance, prop, QVariant::fromValue(value.isEmpty() ? QChar() : value.at(0)), shown);
        return;
    case tkChar:
        WriteVariant(instance, prop, QVariant::fromValue(value.isEmpty() ? char(0) : char(value.at(0).toLatin1())),
                     shown);
        return;
    case tkDynArray:
        WriteVariant(instance, prop, QVariant(value.toLatin1()), shown);
        return;
    default:
        CheckKind(prop, IsStringKind(prop.Kind()));
        WriteVariant(instance, prop, shown, shown);
        return;
    }
}

double GetFloatProp(const QObject *instance, const TPropInfo &prop)
{
    CheckKind(prop, prop.Kind() == tkFloat);
    const QVariant value = ReadVariant(instance, prop);
    if (prop.IsCurrency())
        return value.value<Currency>().ToDouble();
    if (prop.IsDateTime())
        return VarAsDateTime(value).Value;
    return value.toDouble();
}

void SetFloatProp(QObject *instance, const TPropInfo &prop, double value)
{
    CheckKind(prop, prop.Kind() == tkFloat);
    const QVariant shown(value);
    const QMetaType type = prop.Property().metaType();
    // Each branch wraps the number in the property's own type, so the write does not depend on a
    // conversion being registered with Qt.
    if (prop.IsCurrency()) {
        WriteVariant(instance, prop, QVariant::fromValue(Currency::FromDouble(value)), shown);
    } else if (type == QMetaType::fromType<TDate>()) {
        WriteVariant(instance, prop, QVariant::fromValue(TDate(value)), shown);
    } else if (type == QMetaType::fromType<TTime>()) {
        WriteVariant(instance, prop, QVariant::fromValue(TTime(value)), shown);
    } else if (type == QMetaType::fromType<TDateTime>()) {
        WriteVariant(instance, prop, QVariant::fromValue(TDateTime(value)), shown);
    } else if (type.id() == QMetaType::Float) {
        WriteVariant(instance, prop, QVariant(float(value)), shown);
    } else {
        WriteVariant(instance, prop, shown, shown);
    }
}

QObject *GetObjectProp(const QObject *instance, const TPropInfo &prop)
{
    CheckKind(prop, prop.Kind() == tkClass);
    return VarToObject(ReadVariant(instance, prop));
}

void SetObjectProp(QObject *instance, const TPropInfo &prop, QObject *value)
{
    CheckKind(prop, prop.Kind() == tkClass);
    const QVariant shown = VarFromObject(value);
    const QMetaObject *declared = prop.ClassType();
    // A null pointer passes, which clears the property. Any other object must be of the declared
    // class: the variant below is built from the raw pointer without a cast, so a wrong class
    // would go unnoticed there.
    if (value && declared && !value->metaObject()->inherits(declared))
        RaiseRefused(prop, shown);
    // A pointer to a class derived from QObject alone holds the same address as its QObject.
    WriteVariant(instance, prop, QVariant(prop.Property().metaType(), &value), shown);
}

// Returns a value in a common form for its kind: integers as qint64, characters as text, dates and
// times as TDateTime. preferStrings affects sets and enumerations other than booleans, which
// otherwise come back as numbers.
QVariant GetPropValue(const QObject *instance, const TPropInfo &prop, bool preferStrings)
{
    if (!instance || !prop.IsValid())
        return QVariant();
    switch (prop.Kind()) {
    case tkInteger:
    case tkInt64:
        return QVariant(GetOrdProp(instance, prop));
    case tkEnumeration:
        if (prop.IsBoolean())
            return QVariant(GetOrdProp(instance, prop) != 0);
        return preferStrings ? QVariant(GetEnumProp(instance, prop)) : QVariant(GetOrdProp(instance, prop));
    case tkSet:
        return preferStrings ? QVariant(GetSetProp(instance, prop)) : QVariant(GetOrdProp(instance, prop));
    case tkFloat:
        // Currency is taken straight from the property rather than through GetFloatProp, so it
        // does not pass through a double.
        if (prop.IsCurrency())
            return VarFromCurrency(ReadVariant(instance, prop).value<Currency>());
        if (prop.IsDateTime())
            return VarFromDateTime(TDateTime(GetFloatProp(instance, prop)));
        return QVariant(GetFloatProp(instance, prop));
    case tkClass:
        return VarFromObject(GetObjectProp(instance, prop));
    case tkChar:
    case tkWChar:
        return QVariant(GetStrProp(instance, prop));
    default:
        return ReadVariant(instance, prop);
    }
}

void SetPropValue(QObject *instance, const TPropInfo &prop, const QVariant &value)
{
    // A null object or an unknown property is passed over silently, unlike a read-only property,
    // which raises.
    if (!instance || !prop.IsValid())
        return;
    // Tested before the value is converted, so that a read-only property reports just that and not
    // a conversion error.
    if (!prop.IsWritable())
        throw EPropertyError(SPropertyReadOnly().arg(prop.Name(), ValueText(value)));
    try {
        switch (prop.Kind()) {
        case tkInteger:
        case tkInt64:
            SetOrdProp(instance, prop, VarAsInt64(value));
            return;
        case tkEnumeration:
            if (prop.IsBoolean())
                SetOrdProp(instance, prop, VarAsBoolean(value) ? 1 : 0);
            else if (VarIsStr(value))
                SetEnumProp(instance, prop, VarToStr(value));
            else
                SetOrdProp(instance, prop, VarAsInt64(value));
            return;
        case tkSet:
            if (VarIsStr(value))
                SetSetProp(instance, prop, VarToStr(value));
            else
                SetOrdProp(instance, prop, VarAsInt64(value));
            return;
        case tkFloat:
            if (prop.IsCurrency())
                WriteVariant(instance, prop, QVariant::fromValue(VarAsCurrency(value)), value);
            else
                SetFloatProp(instance, prop, prop.IsDateTime() ? VarAsDateTime(value).Value : VarAsFloat(value));
            return;
        case tkClass:
            // To clear the property, pass a variant holding a null object pointer, as
            // VarFromObject(nullptr) gives. An invalid variant holds no object and is refused.
            if (!VarIsObject(value))
                RaiseRefused(prop, value);
            SetObjectProp(instance, prop, VarToObject(value));
            return;
        case tkChar:
        case tkWChar:
            SetStrProp(instance, prop, VarAsString(value));
            return;
        case tkVariant:
            WriteVariant(instance, prop, value, value);
            return;
        case tkDynArray:
            WriteVariant(instance, prop, QVariant(value.toByteArray()), value);
            return;
        default:
            if (IsStringKind(prop.Kind())) {
                SetStrProp(instance, prop, VarAsString(value));
                return;
            }
            WriteVariant(instance, prop, value, value);
            return;
        }
    } catch (const EPropertyError &) {
        // This error already carries its message about the property. Without this handler the next
        // one would catch it too and wrap it a second time.
        throw;
    } catch (const Exception &error) {
        // Conversion errors name neither property nor value; the caller needs both.
        RaiseRefused(prop, value, &error);
    }
}

bool IsDefaultPropValue(const QObject *instance, const TPropInfo &prop)
{
    const QVariant defaultValue = prop.DefaultValue();
    // A property without a declared default never counts as being at its default.
    if (!defaultValue.isValid())
        return false;
    if (IsOrdinalKind(prop.Kind()))
        return GetOrdProp(instance, prop) == defaultValue.toLongLong();
    if (prop.Kind() == tkFloat) {
        // The declared default is rounded to Currency before the comparison, so both sides have
        // the same precision.
        if (prop.IsCurrency())
            return ReadVariant(instance, prop).value<Currency>() == Currency::FromDouble(defaultValue.toDouble());
        return GetFloatProp(instance, prop) == defaultValue.toDouble();
    }
    if (IsStringKind(prop.Kind()))
        return GetStrProp(instance, prop) == defaultValue.toString();
    return false;
}

QVariant VarFromObject(QObject *object)
{
    // A null object still gives a valid variant of an object type, so VarIsObject can tell "no
    // object" from "no value". The variant holds a bare pointer and does not own the object.
    return QVariant::fromValue(object);
}

QObject *VarToObject(const QVariant &value)
{
    if (!VarIsObject(value))
        return nullptr;
    QObject *object = nullptr;
    // The variant may hold a pointer to a derived class, so its bytes are copied out as a QObject
    // pointer. This relies on QObject being the first base, which Qt's meta-object compiler
    // requires.
    std::memcpy(&object, value.constData(), sizeof(object));
    return object;
}

// Judges by the type held and not by the pointer, so a null object pointer counts as an object
// here.
bool VarIsObject(const QVariant &value)
{
    return value.isValid() && (value.metaType().flags() & QMetaType::PointerToQObject);
}

bool IsStoredProp(const QObject *instance, const TPropInfo &prop)
{
    if (!prop.IsStored())
        return false;
    // The declared flag comes first; an object that implements IStoredProperties can then still
    // decline for its current state. Without that interface, or with a null instance, the cast
    // gives null and the flag alone decides.
    const auto *condition = dynamic_cast<const IStoredProperties *>(instance);
    return !condition || condition->IsPropertyStored(prop.Name());
}
