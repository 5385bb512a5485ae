// The unit's process-wide settings, the class-level operations of TZBVorantObject, and
// the class-name and lookup helpers.

#include "ZBVorantPersistence.h"

#include "ZBVorantFilter.h"
#include "ZBVorantMessages.h"

#include "Format.h"
#include "Params.h"
#include "SysUtils.h"
#include "VorantPersistence.h"
#include "ZBClasses.h"
#include "ZBStrUtils.h"

#include <QMetaProperty>

namespace {

// The settings that live between initialisation and finalisation; recreating the struct puts them
// all back to their defaults.
struct TGlobals
{
    QString ClassPrefix;
    TAppLanguage AppLanguage = mlItalian;
    TZBVorantClock Clock;
    TZBObjectStringList<QObject> NameList;
    TZBGroupedClassList GroupedClassList;
    TStringList ClassAliasList;
    bool RetrieveCapture = false;
    std::vector<TVorantRef<TVorantObject>> CapturedObjects;
};

// Null before initialisation and after finalisation. Code that must answer in those phases tests
// it directly; the rest goes through G().
std::unique_ptr<TGlobals> Globals;

// Raises an error instead of following a null pointer, so each accessor built on it can be used
// only between initialisation and finalisation.
TGlobals &G()
{
    if (!Globals)
        throw EVorantError(QStringLiteral("ZBVorantPersistence non inizializzato"));
    return *Globals;
}

bool StartsWithT(const QString &name)
{
    return name.startsWith(QLatin1Char('T')) || name.startsWith(QLatin1Char('t'));
}

// Installs the answers a model class gets when it has no override of its own. Entries that need
// another entry call it through ZBVorantClassMethods() with the actual class, not the base class,
// so that overrides further down still take effect.
void RegisterBaseClassMethods()
{
    TZBVorantClassMethods &methods = ZBVorantClassMethods();
    const TClass base = &TZBVorantObject::staticMetaObject;
    methods.GetHiddenFilterParam.Override(base, [](TClass, const QString &) { return true; });
    methods.ReferenceToMasterCount.Override(base, [](TClass) { return 0; });
    // Both names are emptied so that the caller cannot go on with values left from an earlier
    // call.
    methods.GetReferenceToMasterName.Override(base, [](TClass, int, QString &className, QString &attributeName) {
        className.clear();
        attributeName.clear();
    });
    methods.HasMultiLanguageAttributes.Override(base, [](TClass) { return false; });
    methods.HasDescriptionLocalized.Override(base, [](TClass) { return false; });
    methods.isDictionarySystemClass.Override(base, [](TClass) { return false; });
    methods.GetClassDescription.Override(base, [](TClass aClass) { return QString::fromLatin1(aClass->className()); });
    methods.GetPropHelpContext.Override(base, [](TClass, const QString &) { return 0; });
    methods.GetIDSize.Override(base, [](TClass) { return 32; });
    methods.GetDescriptionSize.Override(base, [](TClass) { return 200; });
    // Property names are compared with exact case, and any other property gets an empty label.
    methods.GetDisplayLabel.Override(base, [](TClass, const QString &propertyName) {
        if (propertyName == QLatin1String("Id"))
            return ZBVorantMessages::STR_ID_DESC();
        if (propertyName == QLatin1String("Description"))
            return ZBVorantMessages::STR_DX_DESC();
        return QString();
    });
    methods.GetEditCaption.Override(base, [](TClass, const QString &) { return QString(); });
    methods.GetColumnTitle.Override(base, [](TClass, const QString &) { return QString(); });
    // Every parameter gets its standard value, hidden or not. The hidden names start with a
    // separator: A and B give ";A;B". As the base entry hides everything, a class must override
    // GetHiddenFilterParam to show a parameter.
    methods.AssignParamValues.Override(base, [](TClass aClass, TParams *params, QString &hiddenParams) {
        hiddenParams.clear();
        for (int i = 0; i < params->Count(); ++i) {
            TParam *param = params->Items(i);
            if (ZBVorantClassMethods().GetHiddenFilterParam(aClass, param->Name()))
                hiddenParams += QLatin1Char(';') + param->Name();
            ZBVorantClassMethods().AssignStandardParamValue(aClass, param);
        }
    });
    methods.AssignStandardParamValue.Override(base, [](TClass, TParam *param) { ZBAssignStandardParamValue(param); });
    methods.GetAllowedValues.Override(base, [](TClass, const QString &, TStrings *) {});
    methods.GetAllowedValueDescriptions.Override(base, [](TClass, const QString &, TStrings *) {});
    methods.GetFileDialogFilter.Override(base, [](TClass, const QString &, QString &) {});
    // Only the class's own name and the root name match, ignoring case; the names of classes in
    // between do not.
    methods.IsClassOrBaseName.Override(base, [](TClass aClass, const QString &name) {
        return SameText(name, QString::fromLatin1(aClass->className())) ||
               SameText(name, QStringLiteral("TZBVorantObject"));
    });
    methods.IsClassName.Override(base, [](TClass aClass, const QString &name) {
        return !name.isEmpty() && SameText(name, QString::fromLatin1(aClass->className()));
    });
    methods.GetLinkedClass.Override(base, [](TClass, const QString &) -> TClass { return nullptr; });
    methods.GetLinkedClassDescription.Override(base, [](TClass aClass, const QString &argument) {
        const TClass linked = ZBVorantClassMethods().GetLinkedClass(aClass, argument);
        return linked ? ZBVorantClassMethods().GetClassDescription(linked) : QString();
    });
    methods.DetailReferencesCount.Override(base, [](TClass) { return 0; });
    methods.ContainerCount.Override(base, [](TClass) { return 0; });
    // The node pointer is stored as an integer in the action's Tag, which does not keep the node
    // alive.
    methods.PrepareNodeAction.Override(base, [](TClass aClass, void *node, QObject *action) {
        action->setProperty("Category", QString::fromLatin1(aClass->className()));
        action->setProperty("Tag", QVariant::fromValue(qintptr(node)));
    });
    methods.GetRefreshLayoutFields.Override(base, [](TClass, QString &) {});
    // Does nothing on purpose: the caller's starting value is the answer, which is false in
    // TZBSelectObject::GetClassSelectOption.
    methods.GetSelectOption.Override(base, [](TClass, QObject *, bool &) {});
    methods.GetObjectOption.Override(base, [](TClass, QObject *, bool &) {});
    methods.GetModelURL.Override(base, [](TClass aClass, const QStringList &names, const QStringList &values) {
        return BuildURL(QStringLiteral("model"), QString::fromLatin1(aClass->className()), names, values, false);
    });
}

} // namespace

// ---------------------------------------------------------------------------------------
// Process-wide settings

QString VOClassPrefix()
{
    return G().ClassPrefix;
}

void SetVOClassPrefix(const QString &prefix)
{
    G().ClassPrefix = prefix;
}

// Answers Italian instead of raising an error when there are no globals; the setter does need
// them.
TAppLanguage VOAppLanguage()
{
    return Globals ? Globals->AppLanguage : mlItalian;
}

void SetVOAppLanguage(TAppLanguage language)
{
    G().AppLanguage = language;
}

TAppLanguage VODbLanguage()
{
    return mlItalian;
}

void SetZBVorantClock(TZBVorantClock clock)
{
    G().Clock = std::move(clock);
}

// An empty clock function counts as no clock, so the system time is used then as well as outside
// initialisation.
TDateTime ZBVorantNow()
{
    return Globals && Globals->Clock ? Globals->Clock() : Now();
}

// Derived from ZBVorantNow, so a replaced clock moves the date and the time together.
TDateTime ZBVorantToday()
{
    return DateOf(ZBVorantNow());
}

// For the process-wide instance this runs when the globals are released. The entries are still
// there at this point, because the base class part is destroyed afterwards.
TZBGroupedClassList::~TZBGroupedClassList()
{
    FreeStringListObjects<QObject>(this);
}

TZBGroupedClassList *ZBGroupedClassList()
{
    return &G().GroupedClassList;
}

TStringList *ZBClassAliasList()
{
    return &G().ClassAliasList;
}

bool ZBRetrieveCapture()
{
    return Globals && Globals->RetrieveCapture;
}

void SetZBRetrieveCapture(bool capture)
{
    G().RetrieveCapture = capture;
}

std::vector<TVorantRef<TVorantObject>> &ZBCapturedObjects()
{
    return G().CapturedObjects;
}

// Made on the first call and kept apart from the globals, so the entries outlast finalisation and
// can be reached without initialisation.
TZBVorantClassMethods &ZBVorantClassMethods()
{
    static TZBVorantClassMethods methods;
    return methods;
}

void ZBVorantPersistenceInitialize()
{
    Globals = std::make_unique<TGlobals>();
    // GetNamedObject looks names up with Find, which needs a sorted list.
    Globals->NameList.SetSorted(true);
    ZBVorantRegisterAttributeClasses();
    VorantRegisterClass<TZBVorantObject>();
    VorantRegisterClass<TZBSelectObject>();
    RegisterBaseClassMethods();
}

// Does nothing without globals, so a second call is harmless.
void ZBVorantPersistenceFinalize()
{
    if (!Globals)
        return;
    // The captured objects go first: freeing them may still read the settings.
    Globals->CapturedObjects.clear();
    Globals.reset();
}

// A known name gives its object and leaves the position untouched. A new name is added without an
// object, and the position tells the caller where to put one. Use it at once: the list is sorted,
// so a later insertion can shift it.
QObject *TZBVorantObject::GetNamedObject(const QString &name, int *position)
{
    TZBObjectStringList<QObject> &list = G().NameList;
    int index = 0;
    if (list.Find(name, index))
        return static_cast<QObject *>(list.Objects(index));
    index = list.Add(name);
    if (position)
        *position = index;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Class names and lookups

QString PrefixedClassName(const QString &className)
{
    // With the prefix HV, "Customer" first becomes "TCustomer" and then "THVCustomer"; mid(1)
    // drops the T that the typed prefix already supplies.
    const QString name = StartsWithT(className) ? className : QLatin1Char('T') + className;
    const QString prefix = VOClassPrefix();
    const QString typed = QLatin1Char('T') + prefix;
    if (IsSameTextN(name, typed, int(typed.size())))
        return name;
    const QString result = typed + name.mid(1);
    // The alias is looked up under the full prefixed name, and only when the prefix was added
    // here; a name that already had it has returned above.
    const QString alias = ZBClassAliasList()->Values(result);
    return alias.isEmpty() ? result : alias;
}

QString UnprefixedClassName(const QString &className)
{
    const QString typed = QLatin1Char('T') + VOClassPrefix();
    // Compares three characters, the T and a two-letter prefix, so a prefix of another length is
    // not removed. With HV, "THVCustomer" gives "TCustomer".
    if (className.left(3) == typed)
        return QLatin1Char('T') + className.mid(3);
    return className;
}

// The first character goes whatever it is: "THVCustomer" gives "Customer", but a name without a
// leading T loses its first letter.
QString ShortClassName(const QString &className)
{
    return UnprefixedClassName(className).mid(1);
}

QString ResolveModelClassName(const QString &className)
{
    const QString prefixed = PrefixedClassName(className);
    // A class registered under the prefixed name settles the answer: if it is not a persistent
    // class the result is empty, and the plain name is not tried.
    if (FindClass(prefixed))
        return VorantFindClass(prefixed) ? prefixed : QString();
    if (FindClass(className))
        return VorantFindClass(className) ? className : QString();
    return QString();
}

// Takes the name as given, without adding the prefix. The two lookups are separate so that an
// unknown class and a registered class that is not persistent get different messages.
TClass FindModelClass(const QString &className)
{
    const TClass found = FindClass(className);
    if (!found)
        throw EZBLookupException(Format(QStringLiteral("la classe %s non è registrata"), {className}));
    if (!VorantFindClass(className))
        throw EZBLookupException(
            Format(QStringLiteral("la classe %s non deriva da TVorantObject"), {QLatin1Char('T') + className}));
    return found;
}

// An unknown class raises the lookup error of FindModelClass before the id is touched.
QString ReformatModelId(const QString &id, const QString &className)
{
    return VorantReformatID()(FindModelClass(className), id);
}

// Reaches the class's own override through the virtual call; the object must not be null.
void UpdateObjectAttributes(TZBVorantObject *object)
{
    object->UpdateAttributes();
}
