/*
 * Turns the settings of one attribute into class members and one-line Pascal routines. Apply
 * throws away what the last run made, then makes the field, the value property and, for a
 * container, the count property and the list methods. Each routine is a pair, a method in the
 * class and a proc in the implementation section, opened by MakeMethod and closed by FinishMethod
 * once its parameters are known. The members are held through QPointer, so one deleted elsewhere
 * reads as null here. The setters store a setting and call TailorChanged but rebuild nothing
 * themselves.
 */
#include "VorantCodeAttributeTailor.h"

#include "VorantCodeClass.h"
#include "VorantCodeModule.h"
#include "VorantCodeProc.h"

#include <QScopeGuard>

namespace {

// One row describes both the header of a list method and the call in its body, so the declared
// parameters and the passed arguments cannot drift apart.
struct TContainerMethodForm
{
    TVorantCodeContainerMethodType MethodType;
    const char *Prefix;
    bool TakesIndex;
    bool TakesItem;
    bool ReturnsIndex;
};

// For a field F and an item named Item, the mtInsert row gives "F.Insert(Index, Item);" without a
// result, and the mtRemove row gives "Result := F.Remove(Item);".
constexpr TContainerMethodForm ContainerMethodForms[] = {
    {mtAdd, "Add", false, true, true},       {mtClear, "Clear", false, false, false},
    {mtDelete, "Delete", true, false, false}, {mtIndexOf, "IndexOf", false, true, true},
    {mtInsert, "Insert", true, true, false},  {mtRemove, "Remove", false, true, true},
};

// A type without a row falls back to the first one, "Add", so the returned reference is valid for
// whatever value comes in.
const TContainerMethodForm &FormOf(TVorantCodeContainerMethodType methodType)
{
    for (const TContainerMethodForm &form : ContainerMethodForms)
        if (form.MethodType == methodType)
            return form;
    return ContainerMethodForms[0];
}

const QString IntegerType = QStringLiteral("Integer");
const QString IndexName = QStringLiteral("Index");

// Knows small letters only; a capital vowel counts as a consonant.
bool IsVowel(QChar ch)
{
    return QStringLiteral("aeiou").contains(ch);
}

// Accepts null, which is what a QPointer gives once its object is gone or was never set.
void DiscardMember(TVorantCodeObject *member)
{
    if (!member)
        return;
    member->Delete();
    delete member;
}

} // namespace

QString VorantCodeContainerMethodPrefix(TVorantCodeContainerMethodType methodType)
{
    return QString::fromLatin1(FormOf(methodType).Prefix);
}

// The rules run from the most special ending to the plainest, and the first that fits decides. A
// name without a small "s" at its end comes back unchanged.
QString VorantCodeSingularName(const QString &name)
{
    const qsizetype length = name.size();
    if (!name.endsWith(QLatin1Char('s')))
        return name;
    // The length test makes sure there is a letter before the ending to look at. "Categories" has
    // an "r" there, so three letters go and a "y" is added: "Category".
    if (length > 3 && name.endsWith(QLatin1String("ies")) && !IsVowel(name.at(length - 4)))
        return name.left(length - 3) + QLatin1Char('y');
    if (length > 3 && name.endsWith(QLatin1String("es"))) {
        const QChar before = name.at(length - 3);
        if (before == QLatin1Char('h') || before == QLatin1Char('s') || before == QLatin1Char('x')) {
            const QChar second = name.at(length - 4);
            // An "h" keeps its "e" unless it belongs to "ch" or "sh": "Clothes" gives "Clothe",
            // while "Branches" goes on to lose both letters and gives "Branch".
            if (before == QLatin1Char('h') && second != QLatin1Char('c') && second != QLatin1Char('s'))
                return name.left(length - 1);
            return name.left(length - 2);
        }
    }
    // Names that end in "es" after another letter also land here: "Names" gives "Name".
    return name.left(length - 1);
}

TVorantCodeAttributeTailor::TVorantCodeAttributeTailor(TVorantCodeAttribute *attribute) : m_attribute(attribute)
{
}

// A method with an owner belongs to the class and stays. The methods go before the loose routines,
// and a routine that went along with its method reads as null in the second loop, so it is not
// freed twice.
TVorantCodeAttributeTailor::~TVorantCodeAttributeTailor()
{
    for (const QPointer<TVorantCodeMethod> &method : std::as_const(m_methodList))
        if (method && !method->Owner())
            DiscardMember(method.data());
    for (const QPointer<TVorantCodeProc> &proc : std::as_const(m_looseProcs))
        if (proc && !proc->Owner())
            delete proc.data();
}

TVorantCodeClass *TVorantCodeAttributeTailor::HostClass() const
{
    return m_attribute->HostClass();
}

QString TVorantCodeAttributeTailor::FieldName() const
{
    return m_attribute->FieldName();
}

// Gives "F[Index]" for a container and "F.Value" otherwise, for a field F. The first form needs a
// parameter called Index in each routine that uses it.
QString TVorantCodeAttributeTailor::FieldValueName() const
{
    return FieldName() + (m_attribute->IsContainer() ? QStringLiteral("[Index]") : QStringLiteral(".Value"));
}

QString TVorantCodeAttributeTailor::SingularName() const
{
    return m_attribute->SingularName();
}

QString TVorantCodeAttributeTailor::CountGetterCode() const
{
    return QStringLiteral("Result := %1.Count;").arg(FieldName());
}

// Enumerations are stored as ordinals and cast back: "Result := TKind(F.Value);". A complex type
// is narrowed with "as", and other values are returned as they are. The enumeration test comes
// first and wins if both hold.
QString TVorantCodeAttributeTailor::ValueGetterCode() const
{
    QString value;
    if (m_attribute->IsEnum())
        value = QStringLiteral("%1(%2)").arg(m_attribute->PropTypeName(), FieldValueName());
    else if (m_attribute->IsComplex())
        value = QStringLiteral("%1 as %2").arg(FieldValueName(), m_attribute->PropTypeName());
    else
        value = FieldValueName();
    return QStringLiteral("Result := %1;").arg(value);
}

// The counterpart of the getter: Ord undoes its enumeration cast, and a complex value needs no
// cast on the way in.
QString TVorantCodeAttributeTailor::ValueSetterCode() const
{
    return QStringLiteral("%1 := %2;").arg(FieldValueName(),
                                           m_attribute->IsEnum() ? QStringLiteral("Ord(Value)") : QStringLiteral("Value"));
}

void TVorantCodeAttributeTailor::SetIsArray(bool isArray)
{
    if (isArray == m_isArray)
        return;
    m_isArray = isArray;
    // The setting is stored before the hook runs, so an override that calls Apply already builds
    // with the new value.
    TailorChanged();
}

// Members already made stay as they are until the next Apply.
void TVorantCodeAttributeTailor::SetMethodTypes(TVorantCodeContainerMethodTypes methodTypes)
{
    if (methodTypes == m_methodTypes)
        return;
    m_methodTypes = methodTypes;
    TailorChanged();
}

// Decides only whether the value property gets a setter; the list methods follow MethodTypes
// alone.
void TVorantCodeAttributeTailor::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    TailorChanged();
}

// Null when the type was not asked for, no Apply has run, or the method has since been deleted.
TVorantCodeMethod *TVorantCodeAttributeTailor::GetMethodByType(TVorantCodeContainerMethodType methodType) const
{
    switch (methodType) {
    case mtAdd: return m_addMethod.data();
    case mtClear: return m_clearMethod.data();
    case mtDelete: return m_deleteMethod.data();
    case mtIndexOf: return m_indexOfMethod.data();
    case mtInsert: return m_insertMethod.data();
    case mtRemove: return m_removeMethod.data();
    }
    return nullptr;
}

// Changes the slot only: the method that was there is not freed and stays in m_methodList.
void TVorantCodeAttributeTailor::SetMethodByType(TVorantCodeContainerMethodType methodType, TVorantCodeMethod *method)
{
    switch (methodType) {
    case mtAdd: m_addMethod = method; break;
    case mtClear: m_clearMethod = method; break;
    case mtDelete: m_deleteMethod = method; break;
    case mtIndexOf: m_indexOfMethod = method; break;
    case mtInsert: m_insertMethod = method; break;
    case mtRemove: m_removeMethod = method; break;
    }
}

void TVorantCodeAttributeTailor::Apply()
{
    // Has to come first, since the Ensure methods return a member that already bears the name and
    // would hand back the old ones.
    DiscardMembers();
    // Without a class there is no place for a field or property, so just the list methods are
    // made, as standalone pairs and without asking IsContainer.
    if (!HostClass()) {
        BuildContainerMethods();
        return;
    }
    m_field = EnsureField();
    m_valueProp = EnsureValueProperty();
    if (m_attribute->IsContainer()) {
        m_countProp = EnsureCountProperty();
        BuildContainerMethods();
    }
}

void TVorantCodeAttributeTailor::DiscardMembers()
{
    DiscardMember(m_field.data());
    DiscardMember(m_valueProp.data());
    DiscardMember(m_countProp.data());
    for (const TVorantCodeContainerMethodType methodType : VorantCodeContainerMethodTypes) {
        DiscardMember(GetMethodByType(methodType));
        // The slots are emptied by hand so that a type missing from the next run does not show a
        // leftover.
        SetMethodByType(methodType, nullptr);
    }
    m_methodList.clear();
}

// A field that already bears the name is taken as it stands, with its type untouched. It lands in
// m_field all the same, so the next Apply discards it like one made here.
TVorantCodeField *TVorantCodeAttributeTailor::EnsureField()
{
    TVorantCodeClass *host = HostClass();
    if (TVorantCodeField *field = host->FindField(FieldName()))
        return field;
    TVorantCodeField *field = host->AddField(viDefault);
    field->SetName(FieldName());
    field->SetTypeName(m_attribute->AttributeClassName());
    return field;
}

TVorantCodeProperty *TVorantCodeAttributeTailor::EnsureValueProperty()
{
    TVorantCodeClass *host = HostClass();
    const QString name = m_attribute->ValuePropName();
    // An existing property is returned before any accessor is made, so it keeps the getter and
    // setter it has.
    if (TVorantCodeProperty *property = host->FindProperty(name))
        return property;
    const QString typeName = m_attribute->PropTypeName();
    const bool isArray = m_attribute->IsContainer();
    TVorantCodeProperty *property = host->AddProperty(m_attribute->Visibility());
    property->SetName(name);
    property->SetTypeName(typeName);
    property->SetIsArray(isArray);

    // The accessors are private whatever the attribute's visibility. For a container property
    // Items of type TItem the getter's routine becomes GetItems(Index: Integer): TItem.
    TVorantCodeMethod *getter = MakeMethod(QStringLiteral("Get") + name, viPrivate);
    TVorantCodeProc *getterProc = getter->Proc();
    getterProc->SetResultTypeName(typeName);
    if (isArray)
        getterProc->Parameters()->AddParameter(IndexName, IntegerType);
    FinishMethod(getter, ValueGetterCode());
    property->SetGetter(getter);

    if (!m_readOnly) {
        TVorantCodeMethod *setter = MakeMethod(QStringLiteral("Set") + name, viPrivate);
        TVorantCodeProc *setterProc = setter->Proc();
        if (isArray)
            setterProc->Parameters()->AddParameter(IndexName, IntegerType);
        // Value follows Index. Only a type spelled exactly "string" is passed as const; other
        // types go by value.
        setterProc->Parameters()->AddParameter(QStringLiteral("Value"), typeName,
                                               typeName == QLatin1String("string") ? TVorantCodeParameterOptions(poConst)
                                                                                   : TVorantCodeParameterOptions());
        FinishMethod(setter, ValueSetterCode());
        property->SetSetter(setter);
    }
    return property;
}

// Never gets a setter, so the count is read-only whatever ReadOnly says.
TVorantCodeProperty *TVorantCodeAttributeTailor::EnsureCountProperty()
{
    TVorantCodeClass *host = HostClass();
    const QString name = m_attribute->CountPropName();
    if (TVorantCodeProperty *property = host->FindProperty(name))
        return property;
    TVorantCodeProperty *property = host->AddProperty(m_attribute->Visibility());
    property->SetName(name);
    property->SetTypeName(IntegerType);
    TVorantCodeMethod *getter = MakeMethod(QStringLiteral("Get") + name, viPrivate);
    getter->Proc()->SetResultTypeName(IntegerType);
    FinishMethod(getter, CountGetterCode());
    property->SetGetter(getter);
    return property;
}

// Each method is recorded twice, in its slot for access by type and in m_methodList for access by
// position.
void TVorantCodeAttributeTailor::BuildContainerMethods()
{
    for (const TVorantCodeContainerMethodType methodType : VorantCodeContainerMethodTypes) {
        if (!m_methodTypes.testFlag(methodType))
            continue;
        TVorantCodeMethod *method = CreateMethod(methodType);
        SetMethodByType(methodType, method);
        m_methodList.append(method);
    }
}

// Parameters and call arguments grow side by side, Index before the item. Without arguments the
// parentheses are left out, as in "F.Clear;". The new method is not recorded here;
// BuildContainerMethods does that, and another caller has to keep the pointer itself.
TVorantCodeMethod *TVorantCodeAttributeTailor::CreateMethod(TVorantCodeContainerMethodType methodType)
{
    const TContainerMethodForm &form = FormOf(methodType);
    TVorantCodeMethod *method = MakeMethod(m_attribute->ContainerMethodName(methodType), m_attribute->Visibility());
    TVorantCodeProc *proc = method->Proc();
    QStringList arguments;
    if (form.TakesIndex) {
        proc->Parameters()->AddParameter(IndexName, IntegerType);
        arguments << IndexName;
    }
    if (form.TakesItem) {
        proc->Parameters()->AddParameter(SingularName(), m_attribute->PropTypeName());
        arguments << SingularName();
    }
    if (form.ReturnsIndex)
        proc->SetResultTypeName(IntegerType);
    QString body = form.ReturnsIndex ? QStringLiteral("Result := ") : QString();
    body += FieldName() + QLatin1Char('.') + QLatin1String(form.Prefix);
    if (!arguments.isEmpty())
        body += QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
    FinishMethod(method, body + QLatin1Char(';'));
    return method;
}

TVorantCodeMethod *TVorantCodeAttributeTailor::MakeMethod(const QString &name, TVorantCodeVisibility visibility)
{
    TVorantCodeClass *host = HostClass();
    TVorantCodeModule *module = host ? host->Module() : nullptr;
    TVorantCodeSection *implementation = module ? module->ImplementationSection() : nullptr;
    TVorantCodeMethod *method = host ? host->AddMethod(visibility) : new TVorantCodeMethod();
    TVorantCodeProc *proc = implementation ? implementation->AddProc() : new TVorantCodeProc();
    // Holds both halves until they are linked, so an exception while naming or linking leaves
    // neither behind.
    auto freeBoth = qScopeGuard([method, proc] {
        delete proc;
        delete method;
    });
    // In the implementation a method's routine bears the class name, as in "TItem.GetName"; the
    // class itself declares plain "GetName".
    proc->SetName(host ? host->Name() + QLatin1Char('.') + name : name);
    method->SetName(name);
    method->SetProc(proc);
    freeBoth.dismiss();
    // No owner means no implementation section took the routine in, either for want of a class or
    // because the class is in no module. The destructor then has to free it.
    if (!proc->Owner())
        m_looseProcs.append(proc);
    return method;
}

// Call it after the parameters and the result type are set: the method's header is taken from the
// routine at this moment, and later changes would not reach it.
void TVorantCodeAttributeTailor::FinishMethod(TVorantCodeMethod *method, const QString &body)
{
    method->Proc()->Body()->SetText(body);
    method->UpdatePrototype();
}
