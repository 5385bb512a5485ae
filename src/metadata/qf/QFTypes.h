#pragma once

// The metadata framework's base types: its error class, class descriptors (the framework
// creates its objects by registered name), the case-insensitive registries and factories
// behind every pluggable kind, interfaces without reference counting, the translation hook
// every message passes, and the small XML and JSON text functions of the data types.

#include "AbstractError.h"
#include "Exceptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <vector>

class TComponent;

// ---------------------------------------------------------------------------------------
// Errors

// Every error the framework raises itself; it may carry an additional information text.
class EQFError : public Exception
{
public:
    using Exception::Exception;
    static EQFError CreateWithAdditionalInfo(const QString &message, const QString &additionalInfo);

    QString AdditionalInfo() const { return m_additionalInfo; }

    QString ClassName() const override { return QStringLiteral("EQFError"); }
    std::shared_ptr<Exception> Clone() const override { return std::make_shared<EQFError>(*this); }
    [[noreturn]] void Raise() const override { throw *this; }

protected:
    void SetAdditionalInfo(const QString &info) { m_additionalInfo = info; }

private:
    QString m_additionalInfo;
};

// ---------------------------------------------------------------------------------------
// Class descriptors

class TQFObject;

// What the framework knows of one of its classes: the name, the base class and how to make
// an instance (the parameterless constructor, then AfterConstruction). Abstract classes and
// classes without a parameterless constructor have no creator.
class TQFClassInfo
{
public:
    using TCreator = TQFObject *(*)();

    TQFClassInfo(const char *name, const TQFClassInfo *base, TCreator creator);

    QString ClassName() const { return m_name; }
    const TQFClassInfo *Base() const { return m_base; }
    // True for this class itself and for every class it derives from.
    bool InheritsFrom(const TQFClassInfo *other) const;
    bool CanCreate() const { return m_creator != nullptr; }
    // A new instance from the parameterless constructor, before its AfterConstruction: for
    // callers that set it up first. An assertion failure without a creator.
    std::unique_ptr<TQFObject> NewInstance() const;
    // A new instance after its AfterConstruction.
    std::unique_ptr<TQFObject> CreateInstance() const;

private:
    QString m_name;
    const TQFClassInfo *m_base;
    TCreator m_creator;
};

// A class reference: the descriptor of a class, or nullptr for none.
using TQFClass = const TQFClassInfo *;

template <typename T>
TQFClassInfo::TCreator QFCreatorOf()
{
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
        return nullptr;
    } else {
        return []() -> TQFObject * { return new T(); };
    }
}

// Declares the descriptor of a framework class; put it first in the class body.
#define QF_CLASS(Name, BaseName)                                                          \
public:                                                                                    \
    static TQFClass StaticClass()                                                          \
    {                                                                                      \
        static const TQFClassInfo info(#Name, BaseName::StaticClass(), QFCreatorOf<Name>()); \
        return &info;                                                                      \
    }                                                                                      \
    TQFClass ClassType() const override { return StaticClass(); }                          \
                                                                                           \
private:

// The root of the framework's classes: plain C++ objects that know their class descriptor.
class TQFObject
{
public:
    TQFObject() = default;
    TQFObject(const TQFObject &) = delete;
    TQFObject &operator=(const TQFObject &) = delete;
    virtual ~TQFObject();

    static TQFClass StaticClass();
    virtual TQFClass ClassType() const { return StaticClass(); }
    QString ClassName() const { return ClassType()->ClassName(); }
    bool InheritsFrom(TQFClass aClass) const { return ClassType()->InheritsFrom(aClass); }

    // The object's own initialisation after the constructor, when a factory made it.
    virtual void AfterConstruction() {}
};

// ---------------------------------------------------------------------------------------
// Interfaces without reference counting

// The base of the framework's interfaces; an interface never owns the object behind it.
class IQFInterface
{
public:
    virtual ~IQFInterface() = default;
    virtual TQFObject *AsObject() = 0;
};

// An object that implements framework interfaces; its owner decides its lifetime.
class TQFNoRefCountObject : public TQFObject, public virtual IQFInterface
{
    QF_CLASS(TQFNoRefCountObject, TQFObject)

public:
    TQFObject *AsObject() override { return this; }
};

// Empties the variable first, then destroys the object behind the interface.
template <typename TIntf>
void FreeAndNilIntf(TIntf *&intf)
{
    IQFInterface *held = intf;
    intf = nullptr;
    if (held)
        delete held->AsObject();
}

template <typename TIntf>
void NilIntf(TIntf *&intf)
{
    intf = nullptr;
}

// ---------------------------------------------------------------------------------------
// Registries and factories

// Compares ids ignoring the case of the ASCII letters a-z only; hashes alike what it
// finds equal. Serves as both hash and equality of the registries' dictionaries.
struct TCaseInsEqualityComparer
{
    static bool Equals(const QString &left, const QString &right);
    static bool Equals(QStringView left, QStringView right);
    static size_t GetHashCode(const QString &value);

    bool operator()(const QString &left, const QString &right) const { return Equals(left, right); }
    size_t operator()(const QString &value) const { return GetHashCode(value); }
};

// Classes registered under text ids, found again in any letter case.
class TQFRegistry : public TQFObject
{
    QF_CLASS(TQFRegistry, TQFObject)

public:
    TQFRegistry();
    ~TQFRegistry() override;

    // Raises EListError for an id already registered in any letter case.
    void RegisterClass(const QString &id, TQFClass aClass);
    void UnregisterClass(const QString &id);
    bool HasClass(const QString &id) const;
    // Raises EQFError "Class %s not found." for an unknown id.
    TQFClass GetClass(const QString &id) const;
    TQFClass FindClass(const QString &id) const;
    // The first id, in registration order, registered with exactly this class.
    QString FindClassId(TQFClass aClass) const;
    // Every id in registration order.
    QStringList GetClassIds() const;

protected:
    virtual void BeforeRegisterClass(const QString &id, TQFClass aClass);
    virtual void AfterRegisterClass(const QString &id, TQFClass aClass);

private:
    std::unordered_map<QString, TQFClass, TCaseInsEqualityComparer, TCaseInsEqualityComparer> m_classes;
    QStringList m_order;
};

// Makes new objects of the classes a registry holds; the caller owns each.
class TQFFactory : public TQFObject
{
    QF_CLASS(TQFFactory, TQFObject)

public:
    explicit TQFFactory(TQFRegistry *registry);
    ~TQFFactory() override;

    // Raises the registry's error for an unknown id and EQFError for an empty class.
    std::unique_ptr<TQFObject> CreateObject(const QString &id);
    bool HasClass(const QString &id) const;
    TQFRegistry *Registry() const { return m_registry; }

protected:
    virtual std::unique_ptr<TQFObject> DoCreateObject(TQFClass aClass);
    virtual void BeforeCreateObject(const QString &id);
    virtual void AfterCreateObject(const QString &id, TQFClass aClass, TQFObject *object);

private:
    TQFRegistry *m_registry;
};

// The object a process-wide slot holds, made with the arguments at its first use.
template <typename T, typename... TArgs>
T *MadeAtFirstUse(std::unique_ptr<T> &slot, TArgs &&...args)
{
    if (!slot)
        slot = std::make_unique<T>(std::forward<TArgs>(args)...);
    return slot.get();
}

// ---------------------------------------------------------------------------------------
// Translation

class IQFLocalizationTool : public virtual IQFInterface
{
public:
    virtual QString TranslateString(const QString &text, const QString &idString = QString()) = 0;
    virtual void TranslateComponent(TComponent *component) = 0;
    virtual void ForceLanguage(const QString &languageId) = 0;
    virtual QString GetCurrentLanguageId() = 0;
};

// The tool in place while no language is chosen: every text stays as it is.
class TQFNullLocalizationTool : public TQFNoRefCountObject, public IQFLocalizationTool
{
    QF_CLASS(TQFNullLocalizationTool, TQFNoRefCountObject)

public:
    QString TranslateString(const QString &text, const QString &idString = QString()) override;
    void TranslateComponent(TComponent *component) override;
    void ForceLanguage(const QString &languageId) override;
    QString GetCurrentLanguageId() override;
};

// Holds the process-wide current tool; never owns it.
class TQFLocalizationToolRegistry
{
public:
    static void RegisterTool(IQFLocalizationTool *tool);
    static void UnregisterTool();
    static IQFLocalizationTool *CurrentTool();
};

IQFLocalizationTool *CurrentLocalizationTool();

// The translation of a message or of a text wrapped as "_(" text ")", by the current tool.
QString TranslateText(const QString &text, const QString &idString = QString());

// Unit start and end: the null tool becomes the current one, and goes again.
void QFTypesInitialize();
void QFTypesFinalize();

// ---------------------------------------------------------------------------------------
// Key and value pairs

struct TQFPair
{
    QString Key;
    QString Value;

    bool operator==(const TQFPair &other) const = default;
};
using TQFPairs = QList<TQFPair>;

// ---------------------------------------------------------------------------------------
// XML and JSON texts

// Every line break (CR LF, LF, CR) becomes the two characters "\n".
QString EscapeLineBreaks(const QString &text);
QString XMLEscape(const QString &text);
// 1-based position of the UTF-8 XML declaration's start, 0 when absent.
int FindXMLHeader(const QString &text);
bool StripXMLHeader(QString &text);
bool StripXMLDoctype(QString &text);
bool StripXMLNamespaces(QString &text);
