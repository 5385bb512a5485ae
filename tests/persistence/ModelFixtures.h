#pragma once

// Fixtures of the model and object tests: the small test model (tests/fixtures/
// persistence/TestModel.xml), an attribute class that counts its initialisations, a
// persistent class whose objects can be made parts of another, classes added to the
// process-wide model for as long as a test runs, and TTestItem, a persistent class with
// one attribute of each simple kind whose hooks report to a log.

#include "VorantClasses.h"
#include "VorantMetadata.h"
#include "VorantPersistence.h"
#include "VorantSimpleAttributes.h"

#include "Params.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>

// TZBVorantObject (embedded: Description, UpdateTimeStamp), TMenuItem (stored as
// MENUITEM, 9 attributes), THVMenuItem (from TMenuItem, stored as MENUITEM, none),
// TDictField (embedded), TDictTable (stored as XMLClasses, redeclares Description,
// default container Fields) and TOrphan (its parent TMissing is not in the model).
QString TestModelFile();
QByteArray TestModelText();
std::unique_ptr<TVorantModel> LoadTestModel();

// The names of a map's attributes in order.
QStringList MapNames(const TVorantAttributeMap *map);

class TTestAttribute : public TVorantAbstractAttribute
{
    Q_GADGET
    VORANT_ATTRIBUTE

public:
    using TVorantAbstractAttribute::TVorantAbstractAttribute;

    int InitializeCount = 0;

protected:
    void Initialize() override { ++InitializeCount; }
};

class TTestPart : public TVorantObject
{
    Q_OBJECT

public:
    using TVorantObject::TVorantObject;
};

// One attribute of a class added to the model.
struct TTestAttributeSpec
{
    const char *Name;
    TVorantAttributeType Type;
    const char *DefaultValue = "";
    bool IsRequired = false;
    const char *EditMask = "";
    bool UseNull = false;
    const char *ObjectClassName = "";
    TVorantStorageKind StorageKind = skEmbedded;
    const char *ValidChars = "";
};

// Adds a class with its attributes to the process-wide model; takes it out again when it
// ends (every object of the class must be gone by then).
class TModelClassScope
{
public:
    TModelClassScope(const char *className, std::initializer_list<TTestAttributeSpec> attributes,
                     TVorantPersistence persistence = peStored);
    ~TModelClassScope();
    TModelClassScope(const TModelClassScope &) = delete;
    TModelClassScope &operator=(const TModelClassScope &) = delete;

    TVorantClassMetadata *Metadata() const;
    TVorantAttributeMetadata *Attribute(const char *name) const;

private:
    QString m_className;
};

// A persistent class with one attribute of each simple kind. Its hooks append their names
// to Log(); Finalize raises FinalizeError() when that is set, and CheckOperation answers
// Verdict().
class TTestItem : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TVorantString *_Code MEMBER _Code)
    Q_PROPERTY(TVorantString *_Name MEMBER _Name)
    Q_PROPERTY(TVorantInteger *_Count MEMBER _Count)
    Q_PROPERTY(TVorantFloat *_Ratio MEMBER _Ratio)
    Q_PROPERTY(TVorantCurrency *_Price MEMBER _Price)
    Q_PROPERTY(TVorantBoolean *_Flag MEMBER _Flag)
    Q_PROPERTY(TVorantDateTime *_Born MEMBER _Born)
    Q_PROPERTY(TVorantDate *_Day MEMBER _Day)
    Q_PROPERTY(TVorantTime *_Hour MEMBER _Hour)
    Q_PROPERTY(TVorantEnum *_Kind MEMBER _Kind)
    Q_PROPERTY(TVorantString *_Unmodelled MEMBER _Unmodelled)

public:
    Q_INVOKABLE explicit TTestItem(TVorantConnector *connector = nullptr) : TVorantObject(connector) {}

    static QStringList &Log();
    static QString &FinalizeError();
    static TVorantOperationVerdict &Verdict();
    // IsCreatedForReading as each AfterCreate saw it, in order.
    static QList<bool> &CreatedForReading();
    // Clears the log, the finalize error, the verdict and the creation flags.
    static void ResetHooks();

    // Answers "Hello " and the parameter Who's value.
    Q_INVOKABLE QString Greet(TParams *params);
    // Not a text: Invoke does not call it.
    Q_INVOKABLE int Count(TParams *params);

    TVorantString *_Code = nullptr;
    TVorantString *_Name = nullptr;
    TVorantInteger *_Count = nullptr;
    TVorantFloat *_Ratio = nullptr;
    TVorantCurrency *_Price = nullptr;
    TVorantBoolean *_Flag = nullptr;
    TVorantDateTime *_Born = nullptr;
    TVorantDate *_Day = nullptr;
    TVorantTime *_Hour = nullptr;
    TVorantEnum *_Kind = nullptr;
    // A field the model has no attribute for.
    TVorantString *_Unmodelled = nullptr;

protected:
    void AfterAddRef() override { Log().append(QStringLiteral("AfterAddRef")); }
    void AfterAssign() override { Log().append(QStringLiteral("AfterAssign")); }
    void AfterCreate() override
    {
        Log().append(QStringLiteral("AfterCreate"));
        CreatedForReading().append(IsCreatedForReading());
    }
    void AfterCreateAttributes() override { Log().append(QStringLiteral("AfterCreateAttributes")); }
    void AfterDispose() override { Log().append(QStringLiteral("AfterDispose")); }
    void AfterRefresh() override { Log().append(QStringLiteral("AfterRefresh")); }
    void AfterRetrieve() override { Log().append(QStringLiteral("AfterRetrieve")); }
    void AfterStore() override { Log().append(QStringLiteral("AfterStore")); }
    void AfterAttributeChange(TVorantAttribute *attribute) override;
    void BeforeAssign() override { Log().append(QStringLiteral("BeforeAssign")); }
    void BeforeCreateAttributes() override { Log().append(QStringLiteral("BeforeCreateAttributes")); }
    void BeforeDispose() override { Log().append(QStringLiteral("BeforeDispose")); }
    void BeforeRefresh() override { Log().append(QStringLiteral("BeforeRefresh")); }
    void BeforeStore() override { Log().append(QStringLiteral("BeforeStore")); }
    void Finalize() override;
    void FinalizeNonPersistent() override { Log().append(QStringLiteral("FinalizeNonPersistent")); }
    void Initialize() override { Log().append(QStringLiteral("Initialize")); }
    TVorantOperationVerdict CheckOperation(TVorantOperationType) override { return Verdict(); }
};

// The model of TTestItem, stored: Code (string, required), Name, Count (integer, default
// "7"), Ratio (float), Price (currency), Flag (boolean), Born (date-time), Day (date),
// Hour (time), Kind (enumeration).
std::unique_ptr<TModelClassScope> AddTestItemModel();

// Registers the classes above by name.
void RegisterModelFixtures();
