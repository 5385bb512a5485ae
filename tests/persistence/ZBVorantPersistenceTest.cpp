// The program's base model class: ids, description and time stamp, validation, class
// names, parameters, masters and details, cloning, files and lookups.

#include "ZBVorantFixtures.h"

#include "Params.h"
#include "ReadOnlyFolder.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// ---------------------------------------------------------------------------------------
// Identity, description and time stamp

TEST_F(ZBVorantTest, AGuidIdClassGetsAnIdAtCreation)
{
    // TTestDetail overrides GetIDSize with 0 and gets 32 upper-case hex digits when created; the
    // master class has no such override and starts with an empty id.
    const TVorantRef<THVTestDetail> detail = VorantCreate<THVTestDetail>(&Connector);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(detail->Id()).hasMatch()) << qPrintable(detail->Id());
    const TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    EXPECT_EQ(master->Id(), QString());
    // An object made for a requested id keeps it.
    const TVorantRef<THVTestDetail> asked =
        VorantRetrieve<THVTestDetail>(QStringLiteral("ABC"), true, false, &Connector);
    EXPECT_EQ(asked->Id(), QStringLiteral("ABC"));
}

TEST_F(ZBVorantTest, IdsAreUpperCaseAndDescriptionsTrimmed)
{
    const TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    master->SetId(QStringLiteral("abc"));
    EXPECT_EQ(master->Id(), QStringLiteral("ABC"));
    master->SetDescription(QStringLiteral(" x "));
    EXPECT_EQ(master->GetDescription(), QStringLiteral("x"));
    // Caption prefers the description and falls back to the id once the description is emptied, as
    // the last check shows.
    EXPECT_EQ(master->Caption(), QStringLiteral("x"));
    master->SetDescription(QString());
    EXPECT_EQ(master->Caption(), QStringLiteral("ABC"));
}

TEST_F(ZBVorantTest, ValidationReportsEveryFaultAtOnce)
{
    const TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    // Both missing values arrive in one exception, each message closed by CR LF; the quantity is
    // unset as well but is not required.
    EXPECT_EQ(ErrorMessageOf([&] { master->ValidateValues(); }),
              QStringLiteral("Il campo \"Codice\" è obbligatorio!\r\nIl campo \"Descrizione\" è obbligatorio!\r\n"));
    // The list stays filled after the throw, with one entry per fault and the faulty object
    // attached to it.
    EXPECT_EQ(master->ErrorList()->Count(), 2);
    EXPECT_EQ(master->ErrorList()->Objects(0), master.Get());

    // A part needs no id of its own.
    const TVorantRef<THVTestMaster> owner = VorantCreate<THVTestMaster>(&Connector);
    // With an owner the object counts as a part, so the id message drops out and the description
    // message stays. The owner is taken away again below, or the later id check would find
    // nothing.
    master->SetOwnerInfo(owner.Get(), nullptr);
    EXPECT_EQ(ErrorMessageOf([&] { master->ValidateValues(); }),
              QStringLiteral("Il campo \"Descrizione\" è obbligatorio!\r\n"));
    master->SetOwnerInfo(nullptr, nullptr);

    // The switch changes the field label along with the sentence: "Codice" becomes "Id".
    SetCurrentLanguage(mlEnglish);
    master->SetDescription(QStringLiteral("x"));
    EXPECT_EQ(ErrorMessageOf([&] { master->ValidateValues(); }), QStringLiteral("Field \"Id\" is required!\r\n"));
    master->SetId(QStringLiteral("M"));
    EXPECT_NO_THROW(master->ValidateValues());
    // The failed call just before left an entry in the list; a validation that succeeds must empty
    // it.
    EXPECT_EQ(master->ErrorList()->Count(), 0);
}

TEST_F(ZBVorantTest, OnlyAChangedObjectGetsANewTimeStamp)
{
    const TDateTime first = EncodeDateTime(2025, 1, 15, 10, 0, 0, 0);
    SetZBVorantClock([&] { return first; });
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {});
    EXPECT_EQ(master->UpdateTimeStamp(), first);
    EXPECT_FALSE(master->_UpdateTimeStamp->Visible());
    EXPECT_TRUE(master->_Description->Required());

    // The clock moves on by almost a day, so a stamp wrongly renewed by the next Store would
    // differ from the first one.
    SetZBVorantClock([] { return EncodeDateTime(2025, 1, 16, 9, 0, 0, 0); });
    master->Store();
    EXPECT_EQ(master->UpdateTimeStamp(), first);
    // Changing the quantity is what lets the following Store take the new time; the Store before
    // it had nothing changed and kept 15 January, 10:00.
    master->_Qty->SetValue(3);
    master->Store();
    EXPECT_EQ(master->UpdateTimeStamp(), EncodeDateTime(2025, 1, 16, 9, 0, 0, 0));
    EXPECT_TRUE(master->WasPersistent());
}

TEST_F(ZBVorantTest, TextsOfTheBaseClass)
{
    const TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    master->SetId(QStringLiteral("M1"));
    master->SetDescription(QStringLiteral("Uno"));
    EXPECT_EQ(master->GetHTMLDescription(),
              QStringLiteral("<html>\r\n<body>\r\n  <h1>Codice: M1</h1>\r\n  <p>Descrizione: Uno</p>\r\n</body>\r\n</html>\r\n"));
    // The whole "THV" goes, not just the "T", because the fixture set the class prefix to "HV".
    EXPECT_EQ(master->GetShortClassName(), QStringLiteral("TestMaster"));
    EXPECT_EQ(master->GetURL(), QStringLiteral("model://THVTestMaster/?Id=M1"));
    // Names and values are two lists matched by position, and each pair is added after the id as
    // "&a=1".
    EXPECT_EQ(master->GetURL({QStringLiteral("a")}, {QStringLiteral("1")}),
              QStringLiteral("model://THVTestMaster/?Id=M1&a=1"));
    master->SetId(QString());
    // "Id=" stays in the address even when the id is empty, so the added pair can still begin with
    // "&".
    EXPECT_EQ(master->GetURL({QStringLiteral("a")}, {QStringLiteral("1")}),
              QStringLiteral("model://THVTestMaster/?Id=&a=1"));
    std::array<QString, 5> texts;
    master->GetImportExportTexts(texts);
    EXPECT_EQ(texts[0], QStringLiteral("Importazione Dati in formato XML"));
    EXPECT_EQ(texts[4], QStringLiteral("*.xml"));
    // The name is two levels above THVTestMaster and in lower case, so this covers the walk up the
    // base classes and the case-insensitive comparison together.
    EXPECT_TRUE(ZBVorantClassMethods().IsClassOrBaseName(&THVTestMaster::staticMetaObject,
                                                         QStringLiteral("tzbvorantobject")));
    EXPECT_FALSE(ZBVorantClassMethods().IsClassName(&THVTestMaster::staticMetaObject, QString()));
    QObject action;
    // A bare QObject declares neither Category nor GroupIndex, so both come back as dynamic
    // properties written by name.
    master->PrepareGroupNodeAction(3, nullptr, &action);
    EXPECT_EQ(action.property("Category").toString(), QStringLiteral("THVTestMaster"));
    EXPECT_EQ(action.property("GroupIndex").toInt(), 3);
}

TEST_F(ZBVorantTest, RetrievedObjectsAreCapturedOnlyWhileAsked)
{
    StoredMaster(QStringLiteral("M1"), {});
    StoredMaster(QStringLiteral("M2"), {});
    // A second connector over the same root has not created M1 or M2 itself, so both have to be
    // retrieved from what StoredMaster saved.
    TXMLFilesAccessor accessor;
    accessor.SetRootFolder(Root());
    TVorantXMLConnector fresh;
    fresh.SetConnection(&accessor);
    SetZBRetrieveCapture(true);
    // The returned reference is dropped at the end of the statement. The capture list then holds
    // the only count, hence the RefCount of 1 below.
    VorantRetrieve<THVTestMaster>(QStringLiteral("M1"), false, false, &fresh);
    SetZBRetrieveCapture(false);
    // Capture is already off here, so M2 must not join the list, which keeps its size of 1.
    VorantRetrieve<THVTestMaster>(QStringLiteral("M2"), false, false, &fresh);
    ASSERT_EQ(ZBCapturedObjects().size(), 1u);
    EXPECT_EQ(ZBCapturedObjects()[0]->Id(), QStringLiteral("M1"));
    EXPECT_EQ(ZBCapturedObjects()[0]->RefCount(), 1);
    // The list is shared and outlives the test; emptying it here releases M1 while the local
    // connector it was read through still exists.
    ZBCapturedObjects().clear();

    QString description;
    TZBVorantObject::GetObjectDescription(&fresh, &THVTestMaster::staticMetaObject, QStringLiteral("M2"), description);
    EXPECT_EQ(description, QStringLiteral("Master M2"));
    // The variable still holds "Master M2" at this point. An unknown id has to overwrite it with
    // an empty text and must not throw.
    TZBVorantObject::GetObjectDescription(&fresh, &THVTestMaster::staticMetaObject, QStringLiteral("M9"), description);
    EXPECT_EQ(description, QString());
}

// ---------------------------------------------------------------------------------------
// Class names and lookups

TEST_F(ZBVorantTest, ClassNamesWithAndWithoutThePrefix)
{
    // A leading "T" is taken for the class letter and replaced by "THV", which is why "Table"
    // becomes "THVable", while "Module" has none and gets "THV" in front. "thvmodule" counts as
    // prefixed already, whatever its case.
    const struct
    {
        const char *Name;
        const char *Prefixed;
    } prefixed[] = {{"Module", "THVModule"}, {"TModule", "THVModule"}, {"THVModule", "THVModule"},
                    {"thvmodule", "thvmodule"}, {"Table", "THVable"}};
    for (const auto &item : prefixed)
        EXPECT_EQ(PrefixedClassName(QLatin1String(item.Name)), QLatin1String(item.Prefixed)) << item.Name;
    EXPECT_EQ(UnprefixedClassName(QStringLiteral("THVTable")), QStringLiteral("TTable"));
    // Removing the prefix is case-sensitive, unlike adding it: "thvTable" comes back unchanged.
    EXPECT_EQ(UnprefixedClassName(QStringLiteral("thvTable")), QStringLiteral("thvTable"));
    EXPECT_EQ(ShortClassName(QStringLiteral("THVTable")), QStringLiteral("Table"));
    // The generated class name leads to the program's class derived from it; a name with no class
    // gives an empty string, not an error.
    EXPECT_EQ(ResolveModelClassName(QStringLiteral("TTestMaster")), QStringLiteral("THVTestMaster"));
    EXPECT_EQ(ResolveModelClassName(QStringLiteral("Nope")), QString());
    SetVOClassPrefix(QString());
    EXPECT_EQ(PrefixedClassName(QStringLiteral("Module")), QStringLiteral("TModule"));
}

TEST_F(ZBVorantTest, AnUnknownModelClassIsALookupError)
{
    // A try block is used because the message text is checked too; FAIL catches the case where
    // nothing is thrown.
    try {
        FindModelClass(QStringLiteral("Nope"));
        FAIL() << "no error";
    } catch (const EZBLookupException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("la classe Nope non è registrata"));
    }
    EXPECT_EQ(FindModelClass(QStringLiteral("THVTestMaster")), &THVTestMaster::staticMetaObject);
    EXPECT_EQ(ReformatModelId(QStringLiteral("x"), QStringLiteral("THVTestMaster")), QStringLiteral("x"));
}

// ---------------------------------------------------------------------------------------
// Parameters

TEST_F(ZBVorantTest, StandardParametersFollowTheClock)
{
    // A day in January makes the previous month fall in the previous year: 1 and 31 December 2024.
    SetZBVorantClock([] { return EncodeDateTime(2025, 1, 15, 10, 30, 0, 0); });
    TParams params;
    const struct
    {
        const char *Name;
        TFieldType Type;
        double Value; // -1: Null
    } cases[] = {
        {"today", ftDate, EncodeDate(2025, 1, 15)},
        {"Oggi", ftDate, EncodeDate(2025, 1, 15)},
        {"Adesso", ftDateTime, EncodeDateTime(2025, 1, 15, 10, 30, 0, 0)},
        {"NullDate", ftDateTime, -1},
        {"Al", ftDate, -1},
        {"InizioMese", ftDate, EncodeDate(2025, 1, 1)},
        {"FineMese", ftDate, EncodeDate(2025, 1, 31)},
        {"StartOfPrecMonth", ftDate, EncodeDate(2024, 12, 1)},
        {"FineMesePrec", ftDate, EncodeDate(2024, 12, 31)},
    };
    for (const auto &item : cases) {
        // Each parameter starts as ftUnknown, so the type checked below can only come from the
        // assignment, for Null values as well.
        TParam *param = params.CreateParam(ftUnknown, QLatin1String(item.Name), ptInput);
        ZBAssignStandardParamValue(param);
        EXPECT_EQ(param->DataType(), item.Type) << item.Name;
        if (item.Value < 0) {
            EXPECT_TRUE(param->IsNull()) << item.Name;
        } else {
            // "Oggi" holds the bare date and "Adesso" keeps 10:30, so a time part left in or cut
            // off fails here.
            EXPECT_EQ(param->AsDateTime(), TDateTime(item.Value)) << item.Name;
        }
    }
    TParam *yes = params.CreateParam(ftUnknown, QStringLiteral("SI"), ptInput);
    TParam *other = params.CreateParam(ftUnknown, QStringLiteral("Customer"), ptInput);
    QString hidden;
    // The class-level call goes through the whole parameter list at once. "SI" becomes true, while
    // "Customer" is no standard name and stays unbound.
    ZBVorantClassMethods().AssignParamValues(&THVTestMaster::staticMetaObject, &params, hidden);
    EXPECT_TRUE(yes->AsBoolean());
    EXPECT_FALSE(other->Bound());
    // The recognised names are collected in the order the parameters were created, with a
    // semicolon before the first one too.
    EXPECT_TRUE(hidden.startsWith(QStringLiteral(";today;Oggi;")));
}

TEST_F(ZBVorantTest, ParametersNamedAfterAttributes)
{
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {4});
    // Holds a count on the detail, so the typed pointer taken from it stays valid through the
    // test.
    TVorantRef<TVorantObject> detail(master->_Details->Items(0));
    auto *typed = qobject_cast<THVTestDetail *>(detail.Get());
    TParams params;
    // Makes a new parameter on each call, so no value from an earlier name can be mistaken for a
    // result.
    const auto valueOf = [&](const char *name) {
        TParam *param = params.CreateParam(ftUnknown, QLatin1String(name), ptInput);
        typed->AssignParamValue(param);
        return param->Value();
    };
    // The name is the attribute "Master" followed by "Id" and yields the id of the referenced
    // object; "MasterClass" yields its class name in the same way.
    EXPECT_EQ(valueOf("MasterId").toString(), QStringLiteral("M1"));
    EXPECT_EQ(valueOf("MasterClass").toString(), QStringLiteral("THVTestMaster"));
    EXPECT_EQ(valueOf("id").toString(), typed->Id());
    EXPECT_EQ(valueOf("ClassName").toString(), QStringLiteral("THVTestDetail"));
    EXPECT_EQ(valueOf("Qty").toInt(), 4);
    TParam *nothing = params.CreateParam(ftUnknown, QStringLiteral("Nothing"), ptInput);
    typed->AssignParamValue(nothing);
    // A name that fits no attribute leaves the parameter untouched and raises no error.
    EXPECT_FALSE(nothing->Bound());
    // An empty, not required date-time is passed as a typed Null.
    TParam *stamp = params.CreateParam(ftUnknown, QStringLiteral("UpdateTimeStamp"), ptInput);
    typed->SetUpdateTimeStamp(0);
    typed->AssignParamValue(stamp);
    EXPECT_TRUE(stamp->IsNull());
    EXPECT_EQ(stamp->DataType(), ftDateTime);
    // With the reference cleared there is no id to pass, yet the parameter still gets a string
    // type along with its Null.
    typed->SetMaster(nullptr);
    TParam *none = params.CreateParam(ftUnknown, QStringLiteral("MasterId"), ptInput);
    typed->AssignParamValue(none);
    EXPECT_TRUE(none->IsNull());
    EXPECT_EQ(none->DataType(), ftWideString);
}

// ---------------------------------------------------------------------------------------
// Masters and details

TEST_F(ZBVorantTest, AMasterHeldOnlyByItsLoadedDetailsIsFreed)
{
    TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    master->SetId(QStringLiteral("M1"));
    std::vector<TVorantRef<THVTestDetail>> details;
    for (int i = 0; i < 2; ++i) {
        details.push_back(VorantCreate<THVTestDetail>(&Connector));
        details.back()->SetMaster(master.Get());
        master->_Details->Add(details.back().Get());
    }
    // One count is the local reference and the other two are the Master references of the details.
    EXPECT_EQ(master->RefCount(), 3);
    EXPECT_EQ(master->GetCountDetails(master->_Details, QStringLiteral("Master")), 2);

    const QPointer<THVTestMaster> watched(master.Get());
    // Free takes the count from 3 to 2, and what remains belongs to the master's own loaded
    // details. Such a cycle would never reach zero by itself, so the master has to notice it and
    // let go.
    master.Free();
    EXPECT_TRUE(watched.isNull());
    for (const auto &detail : details) {
        EXPECT_FALSE(detail->_Master->HasValue());
        // Only the vector's count is left, so the freed master's list has given back its own.
        EXPECT_EQ(detail->RefCount(), 1);
    }
}

TEST_F(ZBVorantTest, AnOutsideReferenceKeepsTheMasterAlive)
{
    TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    master->SetId(QStringLiteral("M1"));
    TVorantRef<THVTestDetail> detail = VorantCreate<THVTestDetail>(&Connector);
    detail->SetMaster(master.Get());
    master->_Details->Add(detail.Get());
    // This makes three counts: master, second and the detail. After Free two are left, and since
    // one of them comes from outside the details the master must live on.
    TVorantRef<THVTestMaster> second = master;
    master.Free();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->RefCount(), 2);
    EXPECT_TRUE(detail->_Master->HasValue());
}

TEST_F(ZBVorantTest, RememberedDetailsAreDisposedAndARetryFinishes)
{
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {1, 2, 3});
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        auto *detail = qobject_cast<TZBVorantObject *>(master->_Details->Items(i));
        ids << detail->Id();
        master->AddDetailToDispose(detail);
    }
    // The middle one of three fails, so there is one detail before it that succeeds and one after
    // it that is not reached.
    TTestDetail::FailDispose() = ids[1];
    EXPECT_THROW(master->DisposeRememberedDetails(), Exception);
    // The first detail has left the list and the failing one now leads it, which lets a retry go
    // on from there without disposing the first again.
    ASSERT_EQ(master->DetailsToDispose().size(), 2);
    EXPECT_EQ(master->DetailsToDispose()[0]->Id(), ids[1]);
    EXPECT_FALSE(QFile::exists(FileOf("DETAIL", QStringLiteral("THVTestDetail"), ids[0])));
    EXPECT_TRUE(QFile::exists(FileOf("DETAIL", QStringLiteral("THVTestDetail"), ids[1])));

    // With the failure lifted the second call deals with the two details still listed.
    TTestDetail::FailDispose().clear();
    master->DisposeRememberedDetails();
    EXPECT_TRUE(master->DetailsToDispose().isEmpty());
    for (const QString &id : ids)
        EXPECT_FALSE(QFile::exists(FileOf("DETAIL", QStringLiteral("THVTestDetail"), id))) << qPrintable(id);
}

TEST_F(ZBVorantTest, RememberedDetailsAreStoredWithTheirMaster)
{
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {1});
    auto *detail = qobject_cast<TZBVorantObject *>(master->_Details->Items(0));
    detail->SetDescription(QStringLiteral("changed"));
    master->AddDetailToStore(detail);
    // Changes the master as well, so Store has its own data to save beside the remembered detail.
    master->_Qty->SetValue(2);
    master->Store();
    EXPECT_TRUE(master->DetailsToStore().isEmpty());
    // The test never stores the detail directly, so a cleared change flag shows that the master's
    // Store did it.
    EXPECT_FALSE(detail->IsChanged());
}

TEST_F(ZBVorantTest, ClearingADetailListDisposesTheDetailsWithTheNextStore)
{
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {1, 2});
    master->_Details->Clear();
    EXPECT_EQ(master->DetailsToDispose().size(), 2);
    // Clear only queues the two details; their files stay on disk until the master is stored.
    EXPECT_EQ(QDir(Root() + QStringLiteral("/DETAIL")).entryList(QDir::Files).size(), 2);
    master->Store();
    EXPECT_TRUE(master->DetailsToDispose().isEmpty());
    EXPECT_EQ(QDir(Root() + QStringLiteral("/DETAIL")).entryList(QDir::Files), QStringList());
}

TEST_F(ZBVorantTest, ACopyNeverSharesNorDisposesTheSourcesDetails)
{
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {1, 2});
    const TVorantRef<THVTestMaster> copy = VorantCreate<THVTestMaster>(&Connector);
    copy->Assign(master.Get());
    // Assign takes over even the id, but the list stays empty, as a detail can point back at one
    // master only.
    EXPECT_EQ(copy->Id(), QStringLiteral("M1"));
    EXPECT_EQ(copy->_Details->Count(), 0);
    // Had the copy queued the source's details, storing the copy would delete files that the
    // source still needs.
    EXPECT_TRUE(copy->DetailsToDispose().isEmpty());
    EXPECT_EQ(master->_Details->Count(), 2);
}

TEST_F(ZBVorantTest, MastersListsFollowTheDetailsReference)
{
    TVorantRef<THVTestMaster> first = StoredMaster(QStringLiteral("M1"), {1});
    TVorantRef<THVTestMaster> second = StoredMaster(QStringLiteral("M2"), {});
    // Keeps the detail alive on its own count while it is taken out of one master's list and put
    // into another.
    TVorantRef<TVorantObject> item(first->_Details->Items(0));
    auto *detail = qobject_cast<THVTestDetail *>(item.Get());
    // Has to run before SetMaster: afterwards the attribute knows only the new master, and the
    // remembered one is what tells which list to leave.
    detail->RememberMasterReferences();
    EXPECT_EQ(detail->_Master->OldReferencedObject(), first.Get());
    detail->SetMaster(second.Get());
    // With false the detail leaves the remembered master's list and joins the current one's.
    detail->UpdateMasterReferences(false);
    EXPECT_EQ(first->_Details->Count(), 0);
    ASSERT_EQ(second->_Details->Count(), 1);
    EXPECT_EQ(second->_Details->Items(0), detail);
    // Moving a detail between lists must not mark either master as changed, or both would be due
    // for another store.
    EXPECT_FALSE(first->IsChanged());
    EXPECT_FALSE(second->IsChanged());

    // With true the detail is taken out of the current master's list and put into none.
    detail->UpdateMasterReferences(true);
    EXPECT_EQ(second->_Details->Count(), 0);
    detail->ForgetMasterReferences();
    EXPECT_EQ(detail->_Master->OldReferencedObject(), nullptr);
}

// The remembered master is counted and kept beside the reference's other settings kept
// apart, whichever comes first; a copy takes the settings but not the remembered master,
// and the attribute gives the count back when it goes.
TEST_F(ZBVorantTest, RememberedMasterIsCountedBesideTheOtherSettingsKeptApart)
{
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {});
    // The count is compared with this starting value, so the checks do not depend on how many
    // references StoredMaster leaves behind.
    const int count = master->RefCount();
    for (const bool rememberFirst : {true, false}) {
        SCOPED_TRACE(rememberFirst);
        auto reference = std::make_unique<TZBVorantReference>();
        if (rememberFirst)
            reference->SetOldReferencedObject(master.Get());
        reference->SetPosition(5);
        // In the first pass the same master is set for the second time; the count must still be
        // only one above the start.
        reference->SetOldReferencedObject(master.Get());
        EXPECT_EQ(master->RefCount(), count + 1);
        EXPECT_EQ(reference->Position(), 5);
        EXPECT_EQ(reference->OldReferencedObject(), master.Get());

        TZBVorantReference copy;
        copy.Assign(reference.get());
        EXPECT_EQ(copy.Position(), 5);
        EXPECT_EQ(copy.OldReferencedObject(), nullptr);
        EXPECT_EQ(master->RefCount(), count + 1);

        reference->SetOldReferencedObject(nullptr);
        EXPECT_EQ(master->RefCount(), count);
        // Dropping the remembered master must leave the position, which is kept beside it, as it
        // was.
        EXPECT_EQ(reference->Position(), 5);
        reference->SetOldReferencedObject(master.Get());
        reference.reset();
        EXPECT_EQ(master->RefCount(), count);
    }
}

TEST_F(ZBVorantTest, DisposeReferencesEmptiesTheListFromTheEnd)
{
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {1, 2});
    // Unlike clearing the list, this disposes at once: the files are gone with no Store of the
    // master.
    DisposeReferences(master->_Details, caFail);
    EXPECT_EQ(master->_Details->Count(), 0);
    EXPECT_EQ(QDir(Root() + QStringLiteral("/DETAIL")).entryList(QDir::Files), QStringList());
}

TEST_F(ZBVorantTest, CloneWithDetailsStoresClonedDetailsPointingAtTheClone)
{
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {1, 2});
    // The value is neither a default nor one of the detail quantities, so finding 7 in the clone
    // shows that it was copied.
    master->_Qty->SetValue(7);
    master->Store();
    auto clone = TVorantRef<TZBVorantObject>::Adopt(master->CloneWithDetails());
    ASSERT_TRUE(clone);
    auto *typed = qobject_cast<THVTestMaster *>(clone.Get());
    ASSERT_TRUE(typed);
    EXPECT_TRUE(typed->IsPersistent());
    // The master class gets no id at creation, so the clone's must be assigned while cloning; a
    // shared id would make both claim the same file.
    EXPECT_NE(typed->Id(), master->Id());
    EXPECT_EQ(typed->GetDescription(), QStringLiteral("Master M1"));
    EXPECT_EQ(typed->_Qty->Value(), 7);
    ASSERT_EQ(typed->_Details->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        auto *detail = qobject_cast<THVTestDetail *>(typed->_Details->Items(i));
        EXPECT_EQ(detail->Master(), typed);
        EXPECT_TRUE(detail->IsPersistent());
        // The sources were made with 1 and 2, so i + 1 checks both the copied values and their
        // order.
        EXPECT_EQ(detail->_Qty->Value(), i + 1);
    }
    // Two source files plus two cloned ones. The next check makes sure that the source's detail
    // was not redirected to the clone.
    EXPECT_EQ(QDir(Root() + QStringLiteral("/DETAIL")).entryList(QDir::Files).size(), 4);
    EXPECT_EQ(qobject_cast<THVTestDetail *>(master->_Details->Items(0))->Master(), master.Get());
}

TEST_F(ZBVorantTest, CloningNeedsTheParentClassMetadata)
{
    // Uses the base class itself, whose parent has no metadata here; cloning must then stop with
    // this message and not return a partial copy.
    const TVorantRef<TZBVorantObject> base = VorantCreate<TZBVorantObject>(&Connector);
    EXPECT_EQ(ErrorMessageOf([&] { base->CloneObject(); }),
              QStringLiteral("[LoadParentMetadata]: Failed to load MetaData"));
}

// ---------------------------------------------------------------------------------------
// Files and lookups

TEST_F(ZBVorantTest, XmlFilesRoundTripEveryCharacter)
{
    const TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    master->SetId(QStringLiteral("M1"));
    // The accented letter takes two bytes in UTF-8 and the euro sign three, and the latter is not
    // in Latin-1, so a wrong encoding on either side shows.
    master->SetDescription(QStringLiteral("Perché €"));
    const QString fileName = Folder.File(QStringLiteral("m1.xml"));
    master->WriteXMLFile(fileName, false);
    EXPECT_TRUE(ReadFileBytes(fileName).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Read into a new object, so id and description can only come from the file.
    const TVorantRef<THVTestMaster> read = VorantCreate<THVTestMaster>(&Connector);
    read->LoadFromXMLFile(fileName);
    EXPECT_EQ(read->GetDescription(), QStringLiteral("Perché €"));
    EXPECT_EQ(read->Id(), QStringLiteral("M1"));

    const QString binary = Folder.File(QStringLiteral("m1.bin"));
    master->SaveToBinaryFile(binary);
    const TVorantRef<THVTestMaster> fromBinary = VorantCreate<THVTestMaster>(&Connector);
    fromBinary->LoadFromBinaryFile(binary);
    EXPECT_EQ(fromBinary->GetDescription(), QStringLiteral("Perché €"));
}

TEST_F(ZBVorantTest, AFailedFileWriteKeepsTheOldFile)
{
    const TVorantRef<THVTestMaster> master = VorantCreate<THVTestMaster>(&Connector);
    master->SetId(QStringLiteral("M1"));
    master->SetDescription(QStringLiteral("Uno"));
    // The old file has to be written before the folder is locked, since afterwards nothing can be
    // created in it.
    const QString fileName = Folder.Write(QStringLiteral("locked/m1.xml"), "old");
    const TReadOnlyFolder locked(Folder.File(QStringLiteral("locked")));
    // Permissions do not bind every account, a superuser for one; the writes would then succeed
    // and the checks below mean nothing, so the test is skipped.
    if (!locked.Effective())
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    // The XML path reports a translated message with class, id and description, while the binary
    // path lets EWriteError through.
    EXPECT_EQ(ErrorMessageOf([&] { master->WriteXMLFile(fileName, true); }),
              QStringLiteral("Errore durante la memorizzazione dell'oggetto THVTestMaster('M1'): \"Uno\""));
    EXPECT_THROW(master->SaveToBinaryFile(fileName), EWriteError);
    // Two failed writes went to this name, and neither may have truncated or replaced the
    // contents.
    EXPECT_EQ(ReadFileBytes(fileName), QByteArray("old"));
}

TEST_F(ZBVorantTest, SetReferenceByIdFindsTheObjectOrLeavesThePropertyAlone)
{
    TVorantRef<THVTestMaster> master = StoredMaster(QStringLiteral("M1"), {5});
    // The id of a stored detail, used further down to ask for an object that exists but has the
    // wrong class.
    const QString storedDetail = master->_Details->Items(0)->Id();
    const TVorantRef<THVTestDetail> detail = VorantCreate<THVTestDetail>(&Connector);
    SetReferenceById(detail.Get(), QStringLiteral("M1"), QStringLiteral("Master"), &Connector,
                     QStringLiteral("THVTestMaster"));
    // Compares pointers: the lookup has to return the very object already loaded through this
    // connector, not a second copy of M1.
    EXPECT_EQ(detail->Master(), master.Get());

    try {
        SetReferenceById(detail.Get(), QStringLiteral("X"), QStringLiteral("Master"), &Connector,
                         QStringLiteral("THVTestMaster"));
        FAIL() << "no error";
    } catch (const EZBLookupException &error) {
        // "il documento" is the label that RegisterZBVorantFixtures gives to the Master property,
        // so the message speaks of the property and not of the class.
        EXPECT_EQ(error.Message(), QStringLiteral("Non esiste il documento avente codice \"X\""));
    }
    EXPECT_EQ(detail->Master(), master.Get());

    // The listing is taken first to show that an id with path characters is refused without
    // leaving a new entry in the root folder.
    const QStringList before = QDir(Root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_THROW(SetReferenceById(detail.Get(), QStringLiteral("../X"), QStringLiteral("Master"), &Connector,
                                  QStringLiteral("THVTestMaster")),
                 Exception);
    EXPECT_EQ(detail->Master(), master.Get());
    EXPECT_EQ(QDir(Root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    EXPECT_EQ(ErrorMessageOf([&] {
                  // The object can be found but is no TTestMaster, so the property cannot take it;
                  // the message names the property's type, the property and the class asked for.
                  SetReferenceById(detail.Get(), storedDetail, QStringLiteral("Master"), &Connector,
                                   QStringLiteral("THVTestDetail"));
              }),
              QStringLiteral("Errato riferimento alla classe TTestMaster per la proprietà Master di tipo "
                             "THVTestDetail. Correggere la definizione!"));
    EXPECT_EQ(detail->Master(), master.Get());
    // An empty id is not looked up: it clears the reference, where an unknown id throws and keeps
    // the old one.
    SetReferenceById(detail.Get(), QString(), QStringLiteral("Master"), &Connector, QStringLiteral("THVTestMaster"));
    EXPECT_EQ(detail->Master(), nullptr);
}

} // namespace
