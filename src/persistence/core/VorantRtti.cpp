/*
 * Reaches published properties of objects by name at run time. A dotted path is walked name by
 * name over declared classes, then the last property is read or written through the TypInfo
 * functions. VorantPropertyValue repeats this walk at each call, while a TVorantPropertyPath keeps
 * the steps, so that Read only follows object pointers; VorantSharedPropertyPath hands such paths
 * out from a cache guarded by a mutex. TVorantProperties instead lists a class's properties once,
 * at construction, and reads values by index into that sorted list.
 */
#include "VorantRtti.h"

#include "DateText.h"
#include "StringList.h"
#include "SysUtils.h"
#include "Variants.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

QString SIndexOutOfRange() { return QStringLiteral("%1: Index out of range"); }
QString SInstanceUnassigned() { return QStringLiteral("%1: Instance unassigned"); }
const QString PropertiesClassName = QStringLiteral("TVorantProperties");

bool IsListedKind(TTypeKind kind)
{
    return kind != tkMethod && kind != tkInterface && kind != tkClassRef && kind != tkPointer && kind != tkProcedure;
}

// Texts, integers and booleans, the values datasets read most, read into their own type
// straight from the reader of the class that declares them: what GetPropValue answers for
// them, without the general read and its conversions at every field of every record. False
// for every other property (and for a reader that answers elsewhere, which moc's never do).
bool ReadPlainValue(QObject *instance, const TPropInfo &prop, QVariant &value)
{
    const QMetaProperty &property = prop.Property();
    const QMetaObject *declaring = property.enclosingMetaObject();
    if (!declaring || !declaring->d.static_metacall)
        return false;
    // Follows moc's convention for ReadProperty: argv[0] points at storage of the property's exact
    // type, and the getter's result is assigned there. A reader may instead set status or redirect
    // argv[0], so the target counts as filled only when both are untouched.
    const auto read = [instance, declaring, &property](void *target) {
        int status = -1;
        QVariant elsewhere;
        void *argv[] = {target, &elsewhere, &status};
        // static_metacall numbers properties from the first one its own class declares, so the
        // relative index belongs with the declaring meta-object, not with the instance's class.
        declaring->d.static_metacall(instance, QMetaObject::ReadProperty, property.relativePropertyIndex(), argv);
        return status == -1 && argv[0] == target;
    };
    switch (property.metaType().id()) {
    case QMetaType::QString: {
        QString text;
        if (prop.Kind() != tkUString || !read(&text))
            return false;
        value = QVariant(std::move(text));
        return true;
    }
    case QMetaType::Int: {
        int number = 0;
        if (prop.Kind() != tkInteger || !read(&number))
            return false;
        // The int is widened, so a caller that tests the variant's type finds qint64, not int.
        value = QVariant(qint64(number));
        return true;
    }
    case QMetaType::Bool: {
        bool flag = false;
        if (prop.Kind() != tkEnumeration || !prop.IsBoolean() || !read(&flag))
            return false;
        value = QVariant(flag);
        return true;
    }
    default:
        return false;
    }
}

void StoreValue(QObject *instance, const TPropInfo &prop, const QVariant &value)
{
    const bool emptyText = VarIsStr(value) && VarToStr(value).isEmpty();
    if (prop.Kind() == tkEnumeration && emptyText)
        SetOrdProp(instance, prop, 0);
    else if (prop.Kind() == tkSet && emptyText)
        SetSetProp(instance, prop, QStringLiteral("[]"));
    else
        SetPropValue(instance, prop, value);
}

} // namespace

TPropInfo VorantFindPropInfo(TClass aClass, const QString &path, QObject **instance)
{
    TClass current = aClass;
    QString rest = path;
    // For "Owner.Parent.Name" the loop resolves Owner, then Parent on Owner's declared class, and
    // leaves Name for the lookup after it. A path without a dot skips the loop.
    for (qsizetype dot = rest.indexOf(QLatin1Char('.')); dot >= 0; dot = rest.indexOf(QLatin1Char('.'))) {
        const TPropInfo step = GetPropInfo(current, rest.left(dot));
        // A failed step leaves instance at the last object reached, so the pointer alone does not
        // tell that the path was found.
        if (!step.IsValid() || step.Kind() != tkClass)
            return TPropInfo();
        if (instance && *instance)
            *instance = GetObjectProp(*instance, step);
        current = step.ClassType();
        rest = rest.mid(dot + 1);
    }
    return GetPropInfo(current, rest);
}

QVariant VorantPropertyValue(QObject *object, const QString &path, const QVariant &value)
{
    if (!object)
        return QVariant();
    if (SameText(path, QStringLiteral("Self")))
        return VarFromObject(object);
    QObject *instance = object;
    const TPropInfo prop = VorantFindPropInfo(object->metaObject(), path, &instance);
    // Tested before the property, so a nil object on the way answers unassigned even when the rest
    // of the path names nothing.
    if (!instance)
        return QVariant();
    if (!prop.IsValid())
        return Null();
    // Null doubles as the request to read only, which is how VorantReadProperty uses it, so null
    // itself cannot be stored this way. A property without write access skips the store without an
    // error.
    if (!VarIsNull(value) && prop.IsWritable())
        StoreValue(instance, prop, value);
    // Read back after the store, so the answer is what the setter kept, which may differ from the
    // value passed.
    return GetPropValue(instance, prop, true);
}

QVariant VorantReadProperty(QObject *object, const QString &path)
{
    return VorantPropertyValue(object, path, Null());
}

TVorantPropertyPath::TVorantPropertyPath(TClass aClass, const QString &path)
    : m_class(aClass), m_self(SameText(path, QStringLiteral("Self")))
{
    if (m_self)
        return;
    // The walk of VorantFindPropInfo, with the steps kept.
    TClass current = aClass;
    QString rest = path;
    for (qsizetype dot = rest.indexOf(QLatin1Char('.')); dot >= 0; dot = rest.indexOf(QLatin1Char('.'))) {
        const TPropInfo step = GetPropInfo(current, rest.left(dot));
        // The steps found so far stay and m_prop stays invalid. Read then follows those steps and
        // answers unassigned for a nil object, otherwise null, just as VorantPropertyValue does.
        if (!step.IsValid() || step.Kind() != tkClass)
            return;
        m_steps.push_back(step);
        current = step.ClassType();
        rest = rest.mid(dot + 1);
    }
    m_prop = GetPropInfo(current, rest);
}

QVariant TVorantPropertyPath::Read(QObject *object) const
{
    if (!object)
        return QVariant();
    if (m_self)
        return VarFromObject(object);
    QObject *instance = object;
    for (const TPropInfo &step : m_steps) {
        if (!instance)
            break;
        instance = GetObjectProp(instance, step);
    }
    if (!instance)
        return QVariant();
    if (!m_prop.IsValid())
        return Null();
    QVariant value;
    if (ReadPlainValue(instance, m_prop, value))
        return value;
    return GetPropValue(instance, m_prop, true);
}

std::shared_ptr<const TVorantPropertyPath> VorantSharedPropertyPath(TClass aClass, const QString &path)
{
    using TKey = std::pair<TClass, QString>;
    struct THash
    {
        // The class seeds the hash of the text, so one path on two classes gets two entries. Keys
        // compare the text by case: "Name" and "name" are kept apart, though both may resolve to
        // one property.
        std::size_t operator()(const TKey &key) const { return qHash(key.second, std::size_t(key.first)); }
    };
    static std::mutex guard;
    static std::unordered_map<TKey, std::shared_ptr<const TVorantPropertyPath>, THash> paths;
    const std::lock_guard<std::mutex> lock(guard);
    // A new key gets an empty pointer here, filled below under the same lock, so threads asking
    // for the same new path share one object.
    std::shared_ptr<const TVorantPropertyPath> &found = paths[TKey(aClass, path)];
    if (!found)
        found = std::make_shared<const TVorantPropertyPath>(aClass, path);
    return found;
}

void VorantWriteProperty(QObject *object, const QString &path, const QVariant &value)
{
    VorantPropertyValue(object, path, value);
}

QString VorantPropName(const TPropInfo &prop)
{
    return prop.Name();
}

void VorantGetEnumNames(const QMetaEnum &enumerator, TStrings &strings, int prefixLength)
{
    std::vector<std::pair<int, QString>> values;
    for (int i = 0; i < enumerator.keyCount(); ++i)
        values.emplace_back(enumerator.value(i), QString::fromLatin1(enumerator.key(i)));
    // Meta-enum keys come in declaration order, hence the sort by value. It is stable, so names
    // sharing one value keep their declared order, and none is dropped.
    std::stable_sort(values.begin(), values.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    TStringsUpdateGuard guard(strings);
    strings.Clear();
    for (const auto &entry : values)
        strings.Add(entry.second.mid(prefixLength));
}

TVorantProperties::TVorantProperties(QObject *instance)
    : TVorantProperties(instance ? instance->metaObject() : nullptr, instance)
{
}

TVorantProperties::TVorantProperties(TClass aClass, QObject *instance) : m_class(aClass), m_instance(instance)
{
    for (const TPropInfo &prop : GetPropInfos(aClass)) {
        if (IsListedKind(prop.Kind()))
            m_props.push_back(prop);
    }
    std::stable_sort(m_props.begin(), m_props.end(),
                     [](const TPropInfo &a, const TPropInfo &b) { return CompareText(a.Name(), b.Name()) < 0; });
}

const TPropInfo &TVorantProperties::PropInfos(int index) const
{
    // Names, Types, Values and Texts pass through this check first, so a bad index is reported
    // even when there is no instance.
    if (index < 0 || index >= Count())
        throw Exception(SIndexOutOfRange().arg(PropertiesClassName));
    return m_props[size_t(index)];
}

QVariant TVorantProperties::Values(int index) const
{
    const TPropInfo &prop = PropInfos(index);
    if (!m_instance)
        return QVariant();
    // Currency and date-times share the kind tkFloat but are left to GetPropValue, because Texts
    // recognises a date by its variant type.
    if (prop.Kind() == tkFloat && !prop.IsCurrency() && !prop.IsDateTime())
        return QVariant(GetFloatProp(m_instance, prop));
    return GetPropValue(m_instance, prop, true);
}

QString TVorantProperties::Texts(int index) const
{
    const TPropInfo &prop = PropInfos(index);
    if (!m_instance)
        throw Exception(SInstanceUnassigned().arg(PropertiesClassName));
    const TTypeKind kind = prop.Kind();
    if (kind == tkString || kind == tkLString || kind == tkWString)
        return QLatin1Char('\'') + GetStrProp(m_instance, prop) + QLatin1Char('\'');
    const QVariant value = Values(index);
    // A date-time counts days, with the time as the fraction: 0.5 is shown as a time alone, 1.5 as
    // date and time.
    if (VarType(value) == varDate) {
        const TDateTime dateTime = VarAsDateTime(value);
        if (dateTime.Value == 0)
            return QString();
        return dateTime.Value >= 1 ? DateTimeToStr(dateTime) : TimeToStr(dateTime);
    }
    if (VarIsObject(value)) {
        // Shows the class of the object actually held, which may descend from the property's
        // declared class.
        const QObject *object = VarToObject(value);
        return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
    }
    return VarToStr(value);
}
