/*
 * Supplies the models and objects of the persistence tests: a model loaded from XML, classes added
 * to the shared model at run time, and a test class whose hooks write to static state. A
 * TModelClassScope adds its class on construction and finds it again by name for every later
 * access and for the removal. The hook state outlives the single object, so tests that read it
 * call ResetHooks to start from empty.
 */
#include "ModelFixtures.h"

#include "TextFiles.h"

#include <QString>

QString TestModelFile()
{
    // HV_TEST_FIXTURES must expand to a string literal, because it is joined with the path at
    // compile time.
    return QStringLiteral(HV_TEST_FIXTURES "/persistence/TestModel.xml");
}

QByteArray TestModelText()
{
    return ReadFileBytes(TestModelFile());
}

std::unique_ptr<TVorantModel> LoadTestModel()
{
    auto model = std::make_unique<TVorantModel>();
    model->LoadFromFile(TestModelFile(), sfXML);
    return model;
}

QStringList MapNames(const TVorantAttributeMap *map)
{
    QStringList names;
    // The map is tested before Count() is called, so a null map gives an empty list.
    for (int i = 0; map && i < map->Count(); ++i)
        names.append(map->Items(i)->Name());
    return names;
}

// ---------------------------------------------------------------------------------------
// TModelClassScope

TModelClassScope::TModelClassScope(const char *className, std::initializer_list<TTestAttributeSpec> attributes,
                                   TVorantPersistence persistence)
    : m_className(QString::fromLatin1(className))
{
    TVorantClassMetadata *classMetadata = VorantModel().ClassMetadatas()->Add();
    classMetadata->SetName(m_className);
    classMetadata->SetPersistence(persistence);
    // Attributes enter the model in list order. Members a spec leaves out take the defaults of
    // TTestAttributeSpec: {"Name", atString} becomes an optional attribute with an empty default
    // value and embedded storage.
    for (const TTestAttributeSpec &spec : attributes) {
        TVorantAttributeMetadata *attribute = classMetadata->AttributeMetadatas()->Add();
        attribute->SetName(QString::fromLatin1(spec.Name));
        attribute->SetAttributeType(spec.Type);
        attribute->SetDefaultValue(QString::fromUtf8(spec.DefaultValue));
        attribute->SetIsRequired(spec.IsRequired);
        attribute->SetEditMask(QString::fromUtf8(spec.EditMask));
        attribute->SetUseNull(spec.UseNull);
        attribute->SetObjectClassName(QString::fromLatin1(spec.ObjectClassName));
        attribute->SetStorageKind(spec.StorageKind);
        attribute->SetValidCharsString(QString::fromUtf8(spec.ValidChars));
    }
}

TModelClassScope::~TModelClassScope()
{
    TVorantClassMetadatas *classes = VorantModel().ClassMetadatas();
    // The lookup goes by name, so the class must not be renamed while the scope lives.
    classes->Remove(classes->Find(m_className));
}

TVorantClassMetadata *TModelClassScope::Metadata() const
{
    return VorantModel().ClassMetadatas()->Find(m_className);
}

TVorantAttributeMetadata *TModelClassScope::Attribute(const char *name) const
{
    // Metadata() is dereferenced unchecked, so the class must still be in the model.
    return Metadata()->AttributeMetadatas()->Find(QString::fromLatin1(name));
}

// ---------------------------------------------------------------------------------------
// TTestItem

QStringList &TTestItem::Log()
{
    // Created on the first call and shared by all objects of the class; the reference lets a test
    // read or clear it in place.
    static QStringList log;
    return log;
}

QString &TTestItem::FinalizeError()
{
    static QString error;
    return error;
}

TVorantOperationVerdict &TTestItem::Verdict()
{
    static TVorantOperationVerdict verdict = ovProceed;
    return verdict;
}

QList<bool> &TTestItem::CreatedForReading()
{
    static QList<bool> flags;
    return flags;
}

void TTestItem::ResetHooks()
{
    Log().clear();
    CreatedForReading().clear();
    FinalizeError().clear();
    Verdict() = ovProceed;
}

QString TTestItem::Greet(TParams *params)
{
    // With Who set to "Ann" the answer is "Hello Ann".
    return QStringLiteral("Hello ") + params->ParamByName(QStringLiteral("Who"))->AsString();
}

int TTestItem::Count(TParams *)
{
    return 1;
}

void TTestItem::AfterAttributeChange(TVorantAttribute *attribute)
{
    Log().append(QStringLiteral("AfterAttributeChange:") + attribute->Name());
}

void TTestItem::Finalize()
{
    // Logged before the possible throw, so a Finalize that fails still leaves its entry.
    Log().append(QStringLiteral("Finalize"));
    if (!FinalizeError().isEmpty())
        throw Exception(FinalizeError());
}

// The caller has to keep the returned scope: once the pointer is destroyed, the class leaves the
// model.
std::unique_ptr<TModelClassScope> AddTestItemModel()
{
    // Code spells out its empty default only to reach the fourth member, IsRequired.
    return std::make_unique<TModelClassScope>("TTestItem", std::initializer_list<TTestAttributeSpec>{
                                                               {"Code", atString, "", true},
                                                               {"Name", atString},
                                                               {"Count", atInteger, "7"},
                                                               {"Ratio", atFloat},
                                                               {"Price", atCurrency},
                                                               {"Flag", atBoolean},
                                                               {"Born", atDateTime},
                                                               {"Day", atDate},
                                                               {"Hour", atTime},
                                                               {"Kind", atEnum},
                                                           });
}

void RegisterModelFixtures()
{
    // The attribute class is not a TVorantObject and goes through RegisterClass, while the two
    // object classes use VorantRegisterClass.
    RegisterClass<TTestAttribute>();
    VorantRegisterClass<TTestPart>();
    VorantRegisterClass<TTestItem>();
}
