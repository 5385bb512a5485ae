/*
 * Two small model classes, a master with a list of details and a detail that points back at it,
 * plus the test case that gives them storage. The model layer reaches both ends of the link
 * through virtual answers here and class-level overrides in RegisterZBVorantFixtures, which must
 * agree on index 0 and on the names "Master" and "Details". The constructor builds language, class
 * prefix, metadata and connector for a case, and the destructor resets the process-wide part.
 * StoredMaster then uses that connector to put a linked master and its details on disk.
 */
#include "ZBVorantFixtures.h"

#include "FormatSettings.h"
#include "VorantPersistence.h"

// ---------------------------------------------------------------------------------------
// Classes

void TTestMaster::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_Details);
    MakeAttribute(_Qty);
}

void TTestMaster::GetDetailReference(int index, TZBVorantReferences *&references, QString &masterAttribName)
{
    // The base answers first and index 0 then replaces its answer; with the two swapped the base
    // could overwrite the pair set here.
    TZBVorantObject::GetDetailReference(index, references, masterAttribName);
    if (index == 0) {
        references = _Details;
        masterAttribName = QStringLiteral("Master");
    }
}

void TTestMaster::CanCloneAttribute(TVorantAttribute *attribute, bool &canClone)
{
    TZBVorantObject::CanCloneAttribute(attribute, canClone);
    // Only raises the answer to true for the list; other attributes keep what the base decided.
    if (attribute == _Details)
        canClone = true;
}

TVorantAttribute *TTestMaster::GetAttribute(const QString &propertyName)
{
    if (propertyName == QLatin1String("Details"))
        return _Details;
    return TZBVorantObject::GetAttribute(propertyName);
}

void TTestDetail::BeforeCreateAttributes()
{
    TZBVorantObject::BeforeCreateAttributes();
    MakeAttribute(_Master);
    MakeAttribute(_Qty);
}

void TTestDetail::GetReferenceToMaster(int index, TZBVorantReference *&masterReference, QString &masterContainerName)
{
    TZBVorantObject::GetReferenceToMaster(index, masterReference, masterContainerName);
    if (index == 0) {
        masterReference = _Master;
        masterContainerName = QStringLiteral("Details");
    }
}

QString &TTestDetail::FailDispose()
{
    // One string for the whole process, returned by reference so a test can assign to it; it
    // outlives the test, which is why the fixture's constructor clears it.
    static QString id;
    return id;
}

TVorantOperationVerdict TTestDetail::CheckOperation(TVorantOperationType operationType)
{
    // Without the isEmpty test a detail whose id is empty would equal the cleared string and fail
    // its dispose.
    if (operationType == otDispose && !FailDispose().isEmpty() && Id() == FailDispose())
        return ovFail;
    return TZBVorantObject::CheckOperation(operationType);
}

void RegisterZBVorantFixtures()
{
    VorantRegisterClass<TTestMaster>();
    VorantRegisterClass<THVTestMaster>();
    VorantRegisterClass<TTestDetail>();
    VorantRegisterClass<THVTestDetail>();
    TZBVorantClassMethods &methods = ZBVorantClassMethods();
    // The count of 1 has to match GetDetailReference, which fills in an answer for index 0 alone.
    methods.DetailReferencesCount.Override(&TTestMaster::staticMetaObject, [](TClass) { return 1; });
    methods.ReferenceToMasterCount.Override(&TTestDetail::staticMetaObject, [](TClass) { return 1; });
    methods.GetIDSize.Override(&TTestDetail::staticMetaObject, [](TClass) { return 0; });
    methods.GetDisplayLabel.Override(&TTestDetail::staticMetaObject, [](TClass aClass, const QString &name) {
        if (name == QLatin1String("Master"))
            return QStringLiteral("il documento");
        // Passes the question to the superclass; asking for aClass again would come straight back
        // to this lambda without end.
        return ZBVorantClassMethods().GetDisplayLabel(aClass->superClass(), name);
    });
}

// ---------------------------------------------------------------------------------------
// ZBVorantTest

namespace {

std::unique_ptr<TModelClassScope> ClassScope(const char *name, const char *parent,
                                             std::initializer_list<TTestAttributeSpec> attributes,
                                             const char *storage)
{
    auto scope = std::make_unique<TModelClassScope>(name, attributes);
    scope->Metadata()->SetParentName(QString::fromLatin1(parent));
    scope->Metadata()->SetStorageName(QString::fromLatin1(storage));
    return scope;
}

} // namespace

ZBVorantTest::ZBVorantTest()
{
    InitializeMultiLanguage();
    VorantXMLInitialize();
    SetVOClassPrefix(QStringLiteral("HV"));
    TTestDetail::FailDispose().clear();
    MasterModel = ClassScope("TTestMaster", "TZBVorantObject",
                             {{"Details", atReferences, "", false, "", false, "TTestDetail"}, {"Qty", atInteger}},
                             "MASTER");
    // The program's class adds no attributes and names its parent's storage, so files of both
    // would lie in the MASTER folder.
    ProgramMasterModel = ClassScope("THVTestMaster", "TTestMaster", {}, "MASTER");
    DetailModel = ClassScope("TTestDetail", "TZBVorantObject",
                             {{"Master", atReference, "", false, "", false, "TTestMaster"}, {"Qty", atInteger}},
                             "DETAIL");
    ProgramDetailModel = ClassScope("THVTestDetail", "TTestDetail", {}, "DETAIL");
    Accessor.SetRootFolder(Root());
    // The connector is given the address of a member. Accessor is declared before Connector, so it
    // is destroyed after it.
    Connector.SetConnection(&Accessor);
}

ZBVorantTest::~ZBVorantTest()
{
    // Clock, prefix and language are global, and tests change them; without this reset the next
    // test would start with them.
    SetZBVorantClock({});
    SetVOClassPrefix(QString());
    SetVOAppLanguage(mlItalian);
    FinalizeMultiLanguage();
}

QString ZBVorantTest::FileOf(const char *storage, const QString &className, const QString &id) const
{
    // For storage DETAIL, class THVTestDetail and id A this gives
    // root/DETAIL/THVTestDetail.A.1.xml.
    return Root() + QLatin1Char('/') + QLatin1String(storage) + QLatin1Char('/') + className + QLatin1Char('.') + id +
           QStringLiteral(".1.xml");
}

TVorantRef<THVTestMaster> ZBVorantTest::StoredMaster(const QString &id, std::initializer_list<int> detailQuantities)
{
    TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    master->SetId(id);
    master->SetDescription(QStringLiteral("Master ") + id);
    master->Store();
    for (int quantity : detailQuantities) {
        TVorantRef<THVTestDetail> detail = VorantCreate<THVTestDetail>(&Connector);
        detail->SetDescription(QStringLiteral("Detail %1").arg(quantity));
        detail->_Qty->SetValue(quantity);
        detail->SetMaster(master.Get());
        detail->Store();
        master->_Details->Add(detail.Get());
    }
    // The first Store came before the list was filled; this second one saves the master with its
    // details.
    master->Store();
    return master;
}
